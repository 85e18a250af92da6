#include "engine/open_season.h"

#include <string>

#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/season_lock.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

class Startup {
 public:
  Startup(SeasonContext& context, UserDialog& dialog)
      : c_(context), p_(*context.profile), texts_(p_.texts->startup), dialog_(dialog) {}

  OpenResult Run();

 private:
  void Show(StartupFailure failure, std::initializer_list<std::string_view> args = {}) {
    dialog_.Tell(Compose(StartupFailureText(texts_, failure), args));
  }
  OpenResult End(StartupFailure failure, std::initializer_list<std::string_view> args = {}) {
    calendar_.Close();
    Show(failure, args);
    dialog_.EndProgram(1);
    return OpenResult::kEnded;
  }
  OpenResult ReadCalendar(std::string& raceLine);
  OpenResult RefuseLinks(std::initializer_list<std::string> paths);

  SeasonContext& c_;
  const SeasonProfile& p_;
  const StartupTexts& texts_;
  UserDialog& dialog_;
  CalendarFile calendar_;
};

}  // namespace

bool UtilDirFits(const SeasonContext& context) {
  const SeasonProfile& p = *context.profile;
  if (context.utilDir.size() > p.utilDirBufferSize - 1) return false;
  return RaceFilePath(context, p.maxRaceCount, kQualFileSuffix).size() <= p.pathBufferSize - 1;
}

namespace {

// A link where one of the files that the run writes should be could lead a
// write out of the season: the run does not start.
OpenResult Startup::RefuseLinks(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) {
    if (!platform::IsLink(path)) continue;
    calendar_.Close();
    dialog_.Tell(Compose(p_.texts->safety.fileIsLink, {path}));
    dialog_.EndProgram(1);
    return OpenResult::kEnded;
  }
  return OpenResult::kOpened;
}

// Checks the count of races and reads the current race's line.
OpenResult Startup::ReadCalendar(std::string& raceLine) {
  if (!platform::Exists(kCalendarFileName) || !calendar_.Open(kCalendarFileName)) {
    return End(StartupFailure::kCalendarMissing);
  }
  std::string line;
  // An empty calendar reads as a count of 0: too few races, told below.
  static_cast<void>(calendar_.ReadLine(line));
  const std::int32_t count = ReadDecimal(line);
  if (count > p_.maxRaceCount) {
    return End(StartupFailure::kTooManyRaces, {std::to_string(p_.maxRaceCount)});
  }
  std::int32_t read = 0;
  while (read < count + 1 && calendar_.ReadLine(line)) ++read;
  // A negative count is no races at all.
  if (count < 0 || read < count + 1) return End(StartupFailure::kTooFewRaces);
  c_.raceCount = count;

  if (c_.raceNumber > c_.raceCount) return End(StartupFailure::kSeasonOver);
  // The lines were all there a moment ago: one that cannot be read again
  // is a calendar that cannot be read, not a race without its data.
  bool reread = calendar_.Rewind() && calendar_.ReadLine(line);
  for (int i = 0; reread && i <= c_.raceNumber; ++i) reread = calendar_.ReadLine(raceLine);
  if (!reread) return End(StartupFailure::kCalendarMissing);
  return OpenResult::kOpened;
}

OpenResult Startup::Run() {
  c_.utilDir = platform::CurrentDirectory();
  if (!UtilDirFits(c_)) return End(StartupFailure::kUtilDirTooLong, {c_.utilDir});
  SaveCurrentDir(c_);
  // Before anything changes: the season is ours alone, and what a dead run
  // left is put back.
  if (LockSeason(c_, dialog_) == LockResult::kEnded ||
      RecoverLoans(c_, dialog_) == RecoveryResult::kEnded) {
    return OpenResult::kEnded;
  }
  RemoveLeftovers(c_);
  if (OpenResult r =
          RefuseLinks({UtilFilePath(c_, p_.seasonFileName), UtilFilePath(c_, kPointsFileName),
                       UtilFilePath(c_, kJournalFileName), KeptStrengthsPath(c_)});
      r != OpenResult::kOpened) {
    return r;
  }
  if (OpenSeasonFile(c_, dialog_) == SeasonFileResult::kEnded) return OpenResult::kEnded;

  DeriveSimulatorPaths(c_);
  if (!platform::Exists(c_.carSetPath)) return End(StartupFailure::kCarSetMissing);
  if (RefuseSimulatorLentElsewhere(c_, c_.simDir, dialog_) == LentElsewhereResult::kEnded ||
      LockSimulator(c_, c_.simDir, dialog_) == LockResult::kEnded) {
    return OpenResult::kEnded;
  }
  if (OpenResult r = RefuseLinks({c_.carSetPath, c_.raceCfgPath}); r != OpenResult::kOpened) {
    return r;
  }
  RemoveSimulatorLeftovers(c_);

  // The file-open dialog may have moved the current directory; the files
  // below are read from the util directory or not at all.
  if (!ChangeToDir(c_.savedDir)) {
    dialog_.Tell(Compose(p_.texts->safety.utilDirNotRestored, {c_.savedDir}));
    dialog_.EndProgram(1);
    return OpenResult::kEnded;
  }

  std::string raceLine;
  if (OpenResult r = ReadCalendar(raceLine); r != OpenResult::kOpened) return r;

  ParsedRaceLine race = ParseRaceLine(raceLine);
  if (race.track == TrackField::kNoData) return End(StartupFailure::kRaceDataMissing);
  // The name becomes a folder below the simulator's tracks folder and must
  // not lead out of it. An empty name leads nowhere: its track file is
  // simply not there.
  const std::string& track = race.entry.trackName;
  if (race.track != TrackField::kName || (!track.empty() && !IsPlainName(track))) {
    return End(StartupFailure::kBadTrackName);
  }
  c_.currentRace = race.entry;
  DeriveRacePaths(c_);
  if (!platform::Exists(TrackFilePath(c_))) {
    return End(StartupFailure::kTrackFileMissing, {c_.currentRace.trackName});
  }
  if (c_.currentRace.carCount > kMaxCars) {
    return End(StartupFailure::kTooManyCars,
               {std::to_string(c_.currentRace.carCount), std::to_string(kMaxCars)});
  }

  bool failed = false;
  // A file that cannot be opened (a FIFO or a folder in its place) is as
  // missing as one that is not there.
  auto need = [&](const std::string& path, StartupFailure failure, bool shownPath) {
    if (platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary)) return;
    if (shownPath) {
      Show(failure, {path});
    } else {
      Show(failure);
    }
    failed = true;
  };
  // Other numbers need no file of the race folder.
  switch (static_cast<RaceType>(c_.currentRace.raceType)) {
    case RaceType::kGridAndQual:
      need(c_.gridPath, StartupFailure::kGridMissing, true);
      need(c_.qualPath, StartupFailure::kQualMissing, true);
      break;
    case RaceType::kQualOnly:
      need(c_.qualPath, StartupFailure::kQualMissing, true);
      break;
    case RaceType::kPointsOnly:
      need(kPointsFileName, StartupFailure::kPointsMissing, false);
      break;
  }
  calendar_.Close();
  if (failed) {
    // The DOS program leaves by its own way out after these checks.
    if (p_.program == Program::kVelmar) return OpenResult::kRaceFolderIncomplete;
    dialog_.EndProgram(1);
    return OpenResult::kEnded;
  }
  return OpenResult::kOpened;
}

}  // namespace

const MessageText& StartupFailureText(const StartupTexts& texts, StartupFailure failure) {
  switch (failure) {
    case StartupFailure::kUtilDirTooLong:
      return texts.utilDirTooLong;
    case StartupFailure::kCarSetMissing:
      return texts.carSetMissing;
    case StartupFailure::kCalendarMissing:
      return texts.calendarMissing;
    case StartupFailure::kTooFewRaces:
      return texts.tooFewRaces;
    case StartupFailure::kTooManyRaces:
      return texts.tooManyRaces;
    case StartupFailure::kSeasonOver:
      return texts.seasonOver;
    case StartupFailure::kRaceDataMissing:
      return texts.raceDataMissing;
    case StartupFailure::kBadTrackName:
      return texts.badTrackName;
    case StartupFailure::kTrackFileMissing:
      return texts.trackFileMissing;
    case StartupFailure::kTooManyCars:
      return texts.tooManyCars;
    case StartupFailure::kGridMissing:
      return texts.gridMissing;
    case StartupFailure::kQualMissing:
      return texts.qualMissing;
    case StartupFailure::kPointsMissing:
      break;
  }
  return texts.pointsMissing;
}

OpenResult OpenSeason(SeasonContext& context, UserDialog& dialog) {
  return Startup(context, dialog).Run();
}

}  // namespace engine
