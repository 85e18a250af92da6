#include "engine/open_season.h"

#include <string>

#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/season_lock.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr const char* kPointsFileName = "kaldora.pts";

enum RaceType { kQualOnly = 0, kGridAndQual = 1, kPointsOnly = 2 };

class Startup {
 public:
  Startup(SeasonContext& context, UserDialog& dialog)
      : c_(context), p_(*context.profile), texts_(p_.texts->startup), dialog_(dialog) {}

  int Run();

 private:
  void Show(StartupFailure failure, std::initializer_list<std::string_view> args = {}) {
    dialog_.Tell(Compose(StartupFailureText(texts_, failure), args));
  }
  int End(StartupFailure failure, std::initializer_list<std::string_view> args = {}) {
    calendar_.Close();
    Show(failure, args);
    dialog_.EndProgram(1);
    return 1;
  }
  int ReadCalendar(std::string& raceLine);
  int RefuseLinks(std::initializer_list<std::string> paths);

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
  return RaceFilePath(context, p.maxRaceCount, "qual.txt").size() <= p.pathBufferSize - 1;
}

namespace {

// A link where one of the files that the run writes should be could lead a
// write out of the season: the run does not start.
int Startup::RefuseLinks(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) {
    if (!platform::IsLink(path)) continue;
    calendar_.Close();
    dialog_.Tell(Compose(p_.texts->safety.fileIsLink, {path}));
    dialog_.EndProgram(1);
    return 1;
  }
  return 0;
}

// Checks the count of races and reads the current race's line.
int Startup::ReadCalendar(std::string& raceLine) {
  if (!platform::Exists(kCalendarFileName) || !calendar_.Open(kCalendarFileName)) {
    return End(StartupFailure::kCalendarMissing);
  }
  std::string line;
  calendar_.ReadLine(line);
  const std::int32_t count = ReadDecimal(line);
  if (count > p_.maxRaceCount) {
    return End(StartupFailure::kTooManyRaces, {std::to_string(p_.maxRaceCount)});
  }
  std::int32_t read = 0;
  while (read < count + 1 && calendar_.ReadLine(line)) ++read;
  // A negative count is no races at all.
  if (count < 0 || read < count + 1) return End(StartupFailure::kTooFewRaces);
  c_.raceCount = count;

  calendar_.Rewind();
  calendar_.ReadLine(line);
  if (c_.raceNumber > c_.raceCount) return End(StartupFailure::kSeasonOver);
  for (int i = 0; i <= c_.raceNumber; ++i) calendar_.ReadLine(raceLine);
  return 0;
}

int Startup::Run() {
  c_.utilDir = platform::CurrentDirectory();
  if (!UtilDirFits(c_)) return End(StartupFailure::kUtilDirTooLong, {c_.utilDir});
  SaveCurrentDir(c_);
  // Before anything changes: the season is ours alone, and what a dead run
  // left is put back.
  if (LockSeason(c_, dialog_) != 0 || RecoverLoans(c_, dialog_) != 0) return 1;
  if (RefuseLinks({UtilFilePath(c_, p_.seasonFileName), UtilFilePath(c_, kPointsFileName),
                   UtilFilePath(c_, kJournalFileName), KeptStrengthsPath(c_)}) != 0) {
    return 1;
  }
  if (OpenSeasonFile(c_, dialog_) != 0) return 1;

  const std::size_t cut = AfterLastSeparator(c_.simExePath, "\\");
  c_.simExeName = c_.simExePath.substr(cut);
  c_.simDir = c_.simExePath.substr(0, cut);
  ConcatInto(c_.carSetPath, c_.simDir, "cars\\kaldora.lst");
  if (!platform::Exists(c_.carSetPath)) return End(StartupFailure::kCarSetMissing);
  if (RefuseSimulatorLentElsewhere(c_, c_.simDir, dialog_) != 0 ||
      LockSimulator(c_, c_.simDir, dialog_) != 0) {
    return 1;
  }
  if (RefuseLinks({c_.carSetPath, ToLower(c_.simDir + "race.cfg")}) != 0) return 1;

  // The file-open dialog may have moved the current directory.
  ChangeToDir(c_.savedDir);

  std::string raceLine;
  if (int r = ReadCalendar(raceLine); r != 0) return r;

  ParsedRaceLine race = ParseRaceLine(raceLine);
  if (race.track == TrackField::kNoData) return End(StartupFailure::kRaceDataMissing);
  // The name becomes a folder below the simulator's tracks folder and must
  // not lead out of it. An empty name leads nowhere: its track file is
  // simply not there.
  const std::string& track = race.entry.trackName;
  if (race.track != TrackField::kName || (!track.empty() && !IsPlainName(track))) {
    return End(StartupFailure::kBadTrackName);
  }
  c_.trackDir = ToLower(c_.simDir + "tracks\\" + race.entry.trackName + "\\");
  if (!platform::Exists(ToLower(c_.trackDir + race.entry.trackName + ".dat"))) {
    return End(StartupFailure::kTrackFileMissing, {race.entry.trackName});
  }
  c_.currentRace = race.entry;
  if (c_.currentRace.carCount > kMaxCars) {
    return End(StartupFailure::kTooManyCars,
               {std::to_string(c_.currentRace.carCount), std::to_string(kMaxCars)});
  }

  c_.gridPath = RaceFilePath(c_, c_.raceNumber, "grid.txt");
  c_.qualPath = RaceFilePath(c_, c_.raceNumber, "qual.txt");
  bool failed = false;
  auto need = [&](const std::string& path, StartupFailure failure, bool shown_path) {
    if (platform::Exists(path)) return;
    if (shown_path) {
      Show(failure, {path});
    } else {
      Show(failure);
    }
    failed = true;
  };
  switch (c_.currentRace.raceType) {
    case kGridAndQual:
      need(c_.gridPath, StartupFailure::kGridMissing, true);
      need(c_.qualPath, StartupFailure::kQualMissing, true);
      break;
    case kQualOnly:
      need(c_.qualPath, StartupFailure::kQualMissing, true);
      break;
    case kPointsOnly:
      need(kPointsFileName, StartupFailure::kPointsMissing, false);
      break;
    default:
      break;
  }
  calendar_.Close();
  if (failed) {
    // The DOS program leaves by its own way out after these checks.
    if (p_.program == Program::kVelmar) return 2;
    dialog_.EndProgram(1);
    return 1;
  }

  c_.raceText = RaceText(c_.raceNumber);
  ConcatInto(c_.raceCfgPath, c_.simDir, "race.cfg");
  ConcatInto(c_.savedGamePath, c_.trackDir, p_.savedGameName);
  ConcatInto(c_.simQualResultPath, c_.simDir, c_.raceText + "qual.stn");
  ConcatInto(c_.simRaceResultPath, c_.simDir, c_.raceText + "race.stn");
  return 0;
}

}  // namespace

const MessageText& StartupFailureText(const StartupTexts& texts, StartupFailure failure) {
  switch (failure) {
    case StartupFailure::kSimNotFound:
      return texts.simNotFound;
    case StartupFailure::kSeasonFileDamaged:
      return texts.seasonFileDamaged;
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

int OpenSeason(SeasonContext& context, UserDialog& dialog) {
  return Startup(context, dialog).Run();
}

}  // namespace engine
