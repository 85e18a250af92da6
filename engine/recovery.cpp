#include "engine/recovery.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "engine/cars.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/season_lock.h"
#include "engine/standings.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "platform/leftovers.h"

namespace engine {
namespace {

// The most bytes the slots of a field span.
constexpr std::size_t kMostSlotBytes = std::size_t{4} * kMaxCars;

// Whether the file is the one of `length` and `checksum` as the programs
// wrote it (CR LF after every line). An editor that saved it since with
// other line ends, or without the last one, has not made it another file:
// it is compared with its lines ended as the programs end them too.
bool FileIs(const std::string& path, std::uint32_t length, std::uint32_t checksum) {
  std::optional<std::string> raw = ReadWholeFile(path);
  if (!raw) return false;
  if (raw->size() == length && Checksum(*raw) == checksum) return true;
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!f) return false;
  std::string text, piece;
  while (f.ReadLine(piece, 4096)) text += piece;
  if (f.Failed()) return false;
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::string own;
  for (char c : text) {
    if (c == '\n') own += '\r';
    own += c;
  }
  return own.size() == length && Checksum(own) == checksum;
}

// Writes lent bytes back over the file from `offset` and puts them on disk.
bool WriteBack(const std::string& path, std::uint32_t offset, const std::string& bytes) {
  platform::File f =
      platform::Open(path, platform::OpenFor::kReadWrite, platform::FileMode::kBinary);
  if (!f) return false;
  bool ok = f.Seek(offset) && f.Write(bytes) && f.Sync();
  return f.Close() && ok;
}

std::optional<std::uint8_t> SeasonFileRace(const SeasonContext& context) {
  std::optional<SeasonFileData> season =
      PeekSeasonFile(UtilFilePath(context, context.profile->seasonFileName));
  if (!season) return std::nullopt;
  return season->raceNumber;
}

// The saved game of a track of that simulator: "SIM\tracks\NAME\" and the
// program's saved game name.
bool IsSavedGameOf(const SeasonContext& sim, const std::string& path) {
  const std::string tracks = ToLower(sim.simDir + kTracksFolderName + "\\");
  const std::string name = ToLower(sim.profile->savedGameName);
  if (path.size() <= tracks.size() + name.size() + 1 ||
      path.compare(0, tracks.size(), tracks) != 0 ||
      path.compare(path.size() - name.size(), name.size(), name) != 0) {
    return false;
  }
  const std::string track =
      path.substr(tracks.size(), path.size() - tracks.size() - name.size() - 1);
  return path[path.size() - name.size() - 1] == '\\' && IsPlainName(track);
}

// A journal names files to write: it is only acted on when every one of
// them is the simulator's own file of a season file in this folder, and
// each loan is one that a run of this season could have made, so that a
// journal that came with a season package (or was changed by hand) cannot
// send bytes anywhere else.
bool NamesOnlyTheSimulatorsFiles(const SeasonContext& context, const Journal& j) {
  if (!j.LendsSimulatorFiles()) return true;
  bool seasonNamesIt = false;
  for (const char* name : kSeasonFileNames) {
    std::optional<SeasonFileData> season = PeekSeasonFile(UtilFilePath(context, name));
    if (!season) continue;
    SeasonContext named(*context.profile);
    named.simExePath = season->simExePath;
    DeriveSimulatorPaths(named);
    seasonNamesIt |= named.simDir == j.simDir;
  }
  // The simulator's own files, as a run in that folder names them.
  SeasonContext sim(*context.profile);
  sim.simExePath = j.simDir;
  DeriveSimulatorPaths(sim);
  const LentSlots* slots = j.savedGame ? &*j.savedGame : nullptr;
  return seasonNamesIt && !j.simDir.empty() &&
         (!j.raceCfg ||
          (j.raceCfg->path == sim.raceCfgPath && j.raceCfg->bytes.size() == kRaceConfigSize)) &&
         (!j.strengthsCarsDir || *j.strengthsCarsDir == CarsDirectory(sim)) &&
         (!j.carSet || j.carSet->path == sim.carSetPath) &&
         (!slots ||
          (IsSavedGameOf(sim, slots->path) && slots->offset == context.profile->savedGameSlotBase &&
           !slots->bytes.empty() && slots->bytes.size() <= kMostSlotBytes &&
           slots->bytes.size() % 4 == 0 && SeasonFileRace(context) == slots->raceNumber));
}

// "NNsuffix" of a race 1 to 255, as the programs name a race's files.
bool IsRaceFileName(const std::string& lower, std::string_view suffix) {
  if (!lower.ends_with(suffix)) return false;
  const std::string digits = lower.substr(0, lower.size() - suffix.size());
  if (digits.empty() || digits.size() > 3 ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int race = std::stoi(digits);
  return race >= 1 && race <= 255 && RaceText(race) == digits;
}

// A name that putting a season away moves: a season file, the points file
// and its merge's file, and a race's reports and points copies.
bool IsMovableName(std::string_view name) {
  const std::string lower = ToLower(name);
  if (!IsPlainName(name)) return false;
  for (const char* fixed :
       {kKaldoraSeasonFileName, kVelmarSeasonFileName, kPointsFileName, kPointsTempName}) {
    if (lower == fixed) return true;
  }
  for (const std::string& suffix :
       {ReportName("", RaceReport::kQualifying), ReportName("", RaceReport::kRace),
        ReportName("", RaceReport::kStandings), PointsBackupName(""), PointsUndoneName("")}) {
    if (IsRaceFileName(lower, suffix)) return true;
  }
  return false;
}

bool IsOwnPutAway(const PutAwayStep& step) {
  const std::string prefix = std::string(kSeasonsFolderName) + "\\";
  if (!ToLower(step.folder).starts_with(prefix)) return false;
  const std::string date = step.folder.substr(prefix.size());
  if (!IsPlainName(date) || date == "." || step.names.empty()) return false;
  for (const std::string& name : step.names) {
    if (!IsMovableName(name)) return false;
  }
  return true;
}

bool IsOwnBuildSwap(const BuildSwapStep& step) {
  return IsPlainName(step.staged) && step.staged.starts_with(kBuildStagedPrefix) &&
         step.staged.size() > std::string_view(kBuildStagedPrefix).size();
}

// A file that a rebuild writes: the points file or a race's standings
// report.
bool IsRebuiltName(std::string_view name) {
  const std::string lower = ToLower(name);
  return lower == kPointsFileName || IsRaceFileName(lower, ReportName("", RaceReport::kStandings));
}

// No race scored yet: every season file there names race 1 (a rebuild
// removes the points file only then).
bool NoRaceScored(const SeasonContext& context) {
  for (const char* name : kSeasonFileNames) {
    const std::string path = UtilFilePath(context, name);
    if (!platform::Exists(path)) continue;
    std::optional<SeasonFileData> season = PeekSeasonFile(path);
    if (!season || season->raceNumber > 1) return false;
  }
  return true;
}

// A rebuild of this season: its own files only, and a points file removed
// only where no race has been scored.
bool IsOwnRebuild(const SeasonContext& context, const RebuildStep& step) {
  return !step.entries.empty() &&
         std::all_of(step.entries.begin(), step.entries.end(), [&](const RebuildStep::Entry& e) {
           return IsRebuiltName(e.name) &&
                  (e.replace || ToLower(e.name) != kPointsFileName || NoRaceScored(context));
         });
}

// A folder made where it is missing (never through a link).
bool FolderThere(const std::string& path) {
  if (platform::IsLink(path)) return false;
  return platform::Exists(path) || platform::MakeFolder(path);
}

// Removes a folder with everything in it; a link in it is removed, not
// followed.
bool RemoveTree(const std::string& dir) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(dir, entries)) return false;
  bool all = true;
  for (const platform::FolderEntry& e : entries) {
    const std::string path = InUtilFolder(dir, e.name);
    all = (e.folder ? RemoveTree(path) : platform::Remove(path)) && all;
  }
  return platform::RemoveEmptyFolder(dir) && all;
}

bool IsThere(const std::string& path) {
  return platform::Exists(path) || platform::IsLink(path);
}

// The race folders move as a folder; the calendar, or a link in the place
// of either, as a name.
bool MoveSeasonName(std::string_view name, const std::string& from, const std::string& to) {
  if (name == kRacesFolderName && !platform::IsLink(from)) return platform::MoveFolder(from, to);
  return platform::RenameReplace(from, to);
}

// The recovery of one start: each step tells what stopped it (and ends the
// program) and returns false, or adds what it put back or finished to the
// list that the start tells at the end.
class Recovery {
 public:
  Recovery(SeasonContext& context, UserDialog& dialog)
      : c_(context),
        texts_(context.profile->texts->safety),
        dialog_(dialog),
        path_(UtilFilePath(context, kJournalFileName)) {}

  RecoveryResult Run();

 private:
  bool Fail(std::string_view file) {
    dialog_.Tell(Compose(texts_.notRecovered, {file}));
    dialog_.EndProgram(1);
    return false;
  }
  bool RefuseLink(const std::string& file) {
    if (!platform::IsLink(file)) return false;
    dialog_.Tell(Compose(texts_.fileIsLink, {file}));
    dialog_.EndProgram(1);
    return true;
  }
  std::string RaceItem(const char* text, std::uint8_t race) const {
    return ComposeText(text, {RaceText(race)});
  }

  bool ReadTrusted(Journal& j);
  bool RefuseLinks(const Journal& j);
  bool PutBackLoans(const Journal& j);
  bool PutBackSlots(const LentSlots& slots);
  bool FinishScoring(const ScoringIntent& intent);
  bool FinishUndo(const UndoIntent& intent);
  bool FinishCommandStep(StepEnd end, const std::string& failed, std::string item);
  void TellDone(const Journal& j);

  SeasonContext& c_;
  const SafetyTexts& texts_;
  UserDialog& dialog_;
  const std::string path_;
  std::vector<std::string> done_;
};

// The journal as far as it can be trusted: one that cannot be read, or
// names files that are not this season's, is kept aside for the user
// rather than acted on.
bool Recovery::ReadTrusted(Journal& j) {
  std::optional<Journal> read = ReadJournal(c_);
  if (read && NamesOnlyTheSimulatorsFiles(c_, *read)) {
    j = std::move(*read);
    return true;
  }
  const std::string aside = path_ + ".bad";
  if (!platform::RenameReplace(path_, aside)) return Fail(path_);
  dialog_.Tell(Compose(texts_.journalSetAside, {aside}));
  // A whole journal that names other simulator files (the season file now
  // names another simulator) still holds this season's own steps: they
  // touch only the util folder and are checked against its points file,
  // and dropping one would score or take back a race twice.
  j = Journal{};
  if (read) {
    j.scoring = read->scoring;
    j.undo = read->undo;
    j.putAway = read->putAway;
    j.buildSwap = read->buildSwap;
    j.rebuild = read->rebuild;
  }
  return j.Empty() || WriteJournal(c_, j) || Fail(path_);
}

// What the steps read or write must be the season's and the simulator's own
// files: a link in the place of one would lead a restore (or the bytes it
// restores) out of the season.
bool Recovery::RefuseLinks(const Journal& j) {
  std::vector<std::string> written;
  if (j.raceCfg) written.push_back(j.raceCfg->path);
  if (j.strengthsCarsDir) written.push_back(KeptStrengthsPath(c_));
  if (j.carSet) written.push_back(j.carSet->path);
  if (j.savedGame) written.push_back(j.savedGame->path);
  if (j.scoring || j.undo || j.savedGame) {
    for (const char* name : kSeasonFileNames) written.push_back(UtilFilePath(c_, name));
  }
  for (const std::string& file : written) {
    if (RefuseLink(file)) return false;
  }
  return true;
}

bool Recovery::PutBackLoans(const Journal& j) {
  if (j.LendsSimulatorFiles() && !j.simDir.empty() &&
      LockSimulator(c_, j.simDir, dialog_) != LockResult::kLocked) {
    return false;
  }
  if (j.raceCfg) {
    if (!WriteBack(j.raceCfg->path, 0, j.raceCfg->bytes)) return Fail(j.raceCfg->path);
    done_.push_back(j.raceCfg->path);
  }
  if (j.strengthsCarsDir) {
    // Only a kept file holds strengths to put back.
    const bool kept = platform::Exists(KeptStrengthsPath(c_));
    if (!RestoreKeptStrengths(c_, *j.strengthsCarsDir)) return Fail(KeptStrengthsPath(c_));
    if (kept) done_.push_back(texts_.recoveredStrengths);
  }
  if (j.carSet) {
    // The list is replaced in one step, so it is the old or the new one;
    // only a list that a power cut left missing or empty is put back.
    std::optional<std::string> now = ReadWholeFile(j.carSet->path);
    if (!now || now->empty()) {
      if (!platform::ReplaceFileAtomically(j.carSet->path, j.carSet->bytes,
                                           platform::FileMode::kBinary)) {
        return Fail(j.carSet->path);
      }
      done_.push_back(j.carSet->path);
    }
  }
  return !j.savedGame || PutBackSlots(*j.savedGame);
}

// The grid is written when its report is on disk: the slots then hold the
// grid's times, which the race needs. Otherwise they go back to what the
// simulator saved, so that the next qualifying computes from those, and a
// report of an earlier grid of the race goes too, for it is not the grid
// of this saved game.
bool Recovery::PutBackSlots(const LentSlots& slots) {
  const std::string report =
      UtilFilePath(c_, ReportName(RaceText(slots.raceNumber), RaceReport::kQualifying));
  if (FileIs(report, slots.reportLength, slots.reportChecksum)) return true;
  if (platform::Exists(report) && !platform::Remove(report)) return Fail(report);
  // A saved game that is gone holds nothing to put back.
  if (!platform::Exists(slots.path)) return true;
  if (!WriteBack(slots.path, slots.offset, slots.bytes)) return Fail(slots.path);
  done_.push_back(slots.path);
  return true;
}

// A scoring is finished only for the race that the season file names, when
// the points file is the new one and the race's standings report lists
// that season: a record that the season's own run could not have written
// moves nothing.
bool Recovery::FinishScoring(const ScoringIntent& intent) {
  const std::string points = UtilFilePath(c_, kPointsFileName);
  const bool scored = FileIs(points, intent.pointsLength, intent.pointsChecksum);
  if (!scored) {
    done_.push_back(RaceItem(texts_.recoveredNotScored, intent.raceNumber));
    return true;
  }
  const std::string seasonFile = UtilFilePath(c_, c_.profile->seasonFileName);
  if (SeasonFileRace(c_) != intent.raceNumber || !StandingsReportAgrees(c_, intent.raceNumber)) {
    return true;
  }
  // The points file holds the race: the season moves on past it.
  if (!SetSeasonFileRace(seasonFile, static_cast<std::uint8_t>(intent.raceNumber + 1))) {
    return Fail(seasonFile);
  }
  done_.push_back(RaceItem(texts_.recoveredScored, intent.raceNumber));
  return true;
}

bool Recovery::FinishUndo(const UndoIntent& intent) {
  std::string failed;
  switch (FinishTakeBack(c_, intent, failed)) {
    case StepEnd::kFailed:
      return Fail(failed);
    case StepEnd::kNotDone:
      done_.push_back(RaceItem(texts_.recoveredNotTakenBack, intent.raceNumber));
      return true;
    case StepEnd::kDone:
      done_.push_back(RaceItem(texts_.recoveredTakenBack, intent.raceNumber));
      return true;
    case StepEnd::kSkipped:
      return true;
  }
  return true;
}

bool Recovery::FinishCommandStep(StepEnd end, const std::string& failed, std::string item) {
  if (end == StepEnd::kFailed) return Fail(failed);
  if (end == StepEnd::kDone) done_.push_back(std::move(item));
  return true;
}

void Recovery::TellDone(const Journal& j) {
  if (!done_.empty()) {
    std::string list;
    for (const std::string& d : done_) {
      if (!list.empty()) list += texts_.recoveredSeparator;
      list += d;
    }
    dialog_.Tell(Compose(texts_.recovered, {list}));
  }
  if (!j.unknown.empty()) {
    std::string kinds;
    for (const UnknownRecord& u : j.unknown) {
      if (!kinds.empty()) kinds += texts_.recoveredSeparator;
      const unsigned char k = static_cast<unsigned char>(u.kind);
      if (k >= 0x21 && k < 0x7F) {
        kinds += u.kind;
      } else {
        kinds += '#';
        kinds += std::to_string(k);
      }
    }
    dialog_.Tell(Compose(texts_.journalStepsUnknown, {kinds}));
  }
}

RecoveryResult Recovery::Run() {
  if (RefuseLink(path_)) return RecoveryResult::kEnded;
  Journal j;
  if (!ReadTrusted(j)) return RecoveryResult::kEnded;
  if (j.Empty()) {
    if (platform::Exists(path_) && !platform::Remove(path_)) {
      Fail(path_);
      return RecoveryResult::kEnded;
    }
    return RecoveryResult::kRecovered;
  }
  if (!RefuseLinks(j) || !PutBackLoans(j) || (j.scoring && !FinishScoring(*j.scoring)) ||
      (j.undo && !FinishUndo(*j.undo))) {
    return RecoveryResult::kEnded;
  }
  // season_check's own steps: a build swapped in, a rebuild and a season
  // put away are finished, so that the util folder holds the one season or
  // the other.
  std::string failed;
  if (j.buildSwap && !FinishCommandStep(FinishBuildSwap(c_, *j.buildSwap, failed), failed,
                                        texts_.recoveredBuilt)) {
    return RecoveryResult::kEnded;
  }
  if (j.rebuild &&
      !FinishCommandStep(FinishRebuild(c_, *j.rebuild, failed), failed, texts_.recoveredRebuilt)) {
    return RecoveryResult::kEnded;
  }
  if (j.putAway && !FinishCommandStep(FinishPutAway(c_, *j.putAway, failed), failed,
                                      ComposeText(texts_.recoveredPutAway,
                                                  {InUtilFolder(c_.utilDir, j.putAway->folder)}))) {
    return RecoveryResult::kEnded;
  }
  if (!WriteJournal(c_, Journal{})) {
    Fail(path_);
    return RecoveryResult::kEnded;
  }
  TellDone(j);
  return RecoveryResult::kRecovered;
}

// "NAME.~PID": the process id, or 0 for another name.
unsigned long TemporaryFileProcess(std::string_view name) {
  const std::size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos || mark == 0) return 0;
  const std::string_view digits = name.substr(mark + 2);
  unsigned long pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
      digits.front() == '+' || pid > 0x7FFFFFFFul) {
    return 0;
  }
  return pid;
}

}  // namespace

RecoveryResult RecoverLoans(SeasonContext& context, UserDialog& dialog) {
  return Recovery(context, dialog).Run();
}

namespace {

// A temporary file "NAME.~PID" (ReplaceFileAtomically's) that a process
// now gone left at `path`: removed, unless it is a link or no file.
void RemoveIfItsProcessIsGone(const std::string& path, std::string_view name) {
  const unsigned long pid = TemporaryFileProcess(name);
  if (pid == 0 || pid == platform::OwnProcessId() || !platform::ProcessIsGone(pid)) return;
  if (!platform::IsLink(path) && platform::Exists(path)) static_cast<void>(platform::Remove(path));
}

// A rebuild's file that no journal puts into place: its rebuild was killed
// before it noted the step, and the next one writes it anew.
bool IsRebuiltLeftover(std::string_view lower) {
  return lower.ends_with(kRebuiltSuffix) &&
         IsRebuiltName(lower.substr(0, lower.size() - std::string_view(kRebuiltSuffix).size()));
}

// A build's folder that no journal names was written by a build killed
// before it moved anything: with the season locked, no build is at work on
// it. One that holds an old season set aside stays for the user.
void RemoveBuildLeftover(const SeasonContext& context, const std::string& name) {
  if (!IsOwnBuildSwap({name})) return;
  const std::string staged = InUtilFolder(context.utilDir, name);
  std::vector<platform::FolderEntry> old;
  if (!platform::ListFolder(InUtilFolder(staged, kBuildSetAsideName), old) || old.empty()) {
    RemoveTree(staged);
  }
}

}  // namespace

void RemoveLeftovers(const SeasonContext& context) {
  const std::string temp = UtilFilePath(context, kPointsTempName);
  if (platform::Exists(temp)) static_cast<void>(platform::Remove(temp));  // best effort
  std::vector<platform::FolderEntry> entries;
  // A folder that cannot be listed has nothing to remove; whatever cannot
  // be removed stays, for nothing reads it.
  static_cast<void>(platform::ListFolder(context.utilDir, entries));
  for (const platform::FolderEntry& e : entries) {
    const std::string path = UtilFilePath(context, e.name);
    if (e.folder) {
      RemoveBuildLeftover(context, e.name);
    } else if (IsRebuiltLeftover(ToLower(e.name))) {
      if (!platform::IsLink(path)) static_cast<void>(platform::Remove(path));
    } else {
      RemoveIfItsProcessIsGone(path, e.name);
    }
  }
}

void RemoveSimulatorLeftovers(const SeasonContext& context) {
  // The one file a run replaces there is the car set list.
  const std::string folder = CarsDirectory(context);
  const std::string_view list = std::string_view(context.carSetPath).substr(folder.size());
  std::vector<platform::FolderEntry> entries;
  static_cast<void>(platform::ListFolder(folder, entries));
  for (const platform::FolderEntry& e : entries) {
    const std::string_view name = e.name;
    if (e.folder || name.size() <= list.size() + 2 ||
        ToLower(name.substr(0, list.size() + 2)) != ToLower(std::string(list) + ".~")) {
      continue;
    }
    RemoveIfItsProcessIsGone(folder + e.name, name);
  }
}

TakeBackResult TakeBackPoints(const SeasonContext& context, std::uint8_t race,
                              const std::optional<std::string>& pointsBefore) {
  // The points file and the season files change one after the other: the
  // journal notes the step first, so that a start after a dead undo sets
  // the season files back when the points file already is (and never
  // scores the race on top of the season before it, nor leaves it lost).
  const bool noted = UpdateJournal(context, [&](Journal& j) {
    j.undo = UndoIntent{race, pointsBefore.has_value(),
                        pointsBefore ? static_cast<std::uint32_t>(pointsBefore->size()) : 0u,
                        pointsBefore ? Checksum(*pointsBefore) : 0u};
  });
  if (!noted) return TakeBackResult::kJournalNotWritten;
  const std::string points = UtilFilePath(context, kPointsFileName);
  const bool changed =
      pointsBefore
          ? platform::ReplaceFileAtomically(points, *pointsBefore, platform::FileMode::kBinary)
          : platform::RenameReplace(points,
                                    UtilFilePath(context, PointsUndoneName(RaceText(race))));
  if (changed) return TakeBackResult::kTakenBack;
  EndTakeBack(context);
  return TakeBackResult::kNotWritten;
}

void EndTakeBack(const SeasonContext& context) {
  ForgetInJournal(context, [](Journal& j) { j.undo.reset(); });
}

}  // namespace engine

namespace engine {

StepEnd FinishPutAway(const SeasonContext& context, const PutAwayStep& step, std::string& failed) {
  if (!IsOwnPutAway(step)) return StepEnd::kSkipped;
  const std::string seasons = InUtilFolder(context.utilDir, kSeasonsFolderName);
  const std::string folder = InUtilFolder(context.utilDir, step.folder);
  if (!FolderThere(seasons)) {
    failed = seasons;
    return StepEnd::kFailed;
  }
  if (!FolderThere(folder)) {
    failed = folder;
    return StepEnd::kFailed;
  }
  for (const std::string& name : step.names) {
    const std::string from = InUtilFolder(context.utilDir, name);
    const std::string to = InUtilFolder(folder, name);
    // Moved already, or no more there; a name in the folder is never
    // replaced.
    if (!platform::Exists(from) || IsThere(to)) continue;
    if (!platform::RenameReplace(from, to)) {
      failed = from;
      return StepEnd::kFailed;
    }
  }
  return StepEnd::kDone;
}

StepEnd FinishBuildSwap(const SeasonContext& context, const BuildSwapStep& step,
                        std::string& failed) {
  if (!IsOwnBuildSwap(step)) return StepEnd::kSkipped;
  const std::string staged = InUtilFolder(context.utilDir, step.staged);
  // Swapped and removed already.
  if (!platform::Exists(staged) || platform::IsLink(staged)) return StepEnd::kDone;
  const std::string aside = InUtilFolder(staged, kBuildSetAsideName);
  if (!FolderThere(aside)) {
    failed = aside;
    return StepEnd::kFailed;
  }
  // A new name still in the staged folder has not moved yet: what is in
  // its place is the old one, which goes aside first.
  for (const char* name : {kCalendarFileName, kRacesFolderName}) {
    const std::string fresh = InUtilFolder(staged, name);
    if (!IsThere(fresh)) continue;
    const std::string here = InUtilFolder(context.utilDir, name);
    const std::string old = InUtilFolder(aside, name);
    if (IsThere(here) && (IsThere(old) || !MoveSeasonName(name, here, old))) {
      failed = here;
      return StepEnd::kFailed;
    }
    if (!MoveSeasonName(name, fresh, here)) {
      failed = fresh;
      return StepEnd::kFailed;
    }
  }
  if (!RemoveTree(staged)) {
    failed = staged;
    return StepEnd::kFailed;
  }
  return StepEnd::kDone;
}

StepEnd FinishRebuild(const SeasonContext& context, const RebuildStep& step, std::string& failed) {
  if (!IsOwnRebuild(context, step)) return StepEnd::kSkipped;
  for (const RebuildStep::Entry& e : step.entries) {
    const std::string target = InUtilFolder(context.utilDir, e.name);
    const std::string written = target + kRebuiltSuffix;
    const bool ok = e.replace
                        ? !platform::Exists(written) || platform::RenameReplace(written, target)
                        : !platform::Exists(target) || platform::Remove(target);
    if (!ok) {
      failed = e.replace ? written : target;
      return StepEnd::kFailed;
    }
  }
  return StepEnd::kDone;
}

// A race is taken back only when the points file is the copy that scoring
// it kept (or, for race 1, was moved aside): then the season files go back
// to the race too.
StepEnd FinishTakeBack(const SeasonContext& context, const UndoIntent& intent,
                       std::string& failed) {
  const std::string raceText = RaceText(intent.raceNumber);
  const std::string points = UtilFilePath(context, kPointsFileName);
  const bool putBack =
      intent.pointsRemain ? FileIs(points, intent.pointsLength, intent.pointsChecksum) &&
                                FileIs(UtilFilePath(context, PointsBackupName(raceText)),
                                       intent.pointsLength, intent.pointsChecksum)
                          : !platform::Exists(points) &&
                                platform::Exists(UtilFilePath(context, PointsUndoneName(raceText)));
  if (!putBack) return StepEnd::kNotDone;
  for (const char* name : kSeasonFileNames) {
    const std::string seasonFile = UtilFilePath(context, name);
    std::optional<SeasonFileData> season = PeekSeasonFile(seasonFile);
    if (!season || season->raceNumber <= intent.raceNumber) continue;
    if (!SetSeasonFileRace(seasonFile, intent.raceNumber)) {
      failed = seasonFile;
      return StepEnd::kFailed;
    }
  }
  return StepEnd::kDone;
}

CommandSteps FinishCommandSteps(const SeasonContext& context) {
  CommandSteps steps;
  std::optional<Journal> read = ReadJournal(context);
  if (!read) {
    steps.unreadable = true;
    return steps;
  }
  Journal j = std::move(*read);
  steps.loansRemain = j.LendsSimulatorFiles() || j.scoring || !j.unknown.empty();
  if (!j.HoldsCommandSteps()) return steps;
  if (j.buildSwap) {
    steps.buildSwap = FinishBuildSwap(context, *j.buildSwap, steps.failed);
    if (steps.buildSwap != StepEnd::kFailed) j.buildSwap.reset();
  }
  if (j.putAway && steps.failed.empty()) {
    steps.putAwayFolder = j.putAway->folder;
    steps.putAway = FinishPutAway(context, *j.putAway, steps.failed);
    if (steps.putAway != StepEnd::kFailed) j.putAway.reset();
  }
  if (j.rebuild && steps.failed.empty()) {
    steps.rebuild = FinishRebuild(context, *j.rebuild, steps.failed);
    if (steps.rebuild != StepEnd::kFailed) j.rebuild.reset();
  }
  if (j.undo && steps.failed.empty()) {
    steps.takeBackRace = j.undo->raceNumber;
    steps.takeBack = FinishTakeBack(context, *j.undo, steps.failed);
    if (steps.takeBack != StepEnd::kFailed) j.undo.reset();
  }
  if (j.Empty()) j.simDir.clear();
  if (!WriteJournal(context, j) && steps.failed.empty()) {
    steps.failed = UtilFilePath(context, kJournalFileName);
  }
  return steps;
}

}  // namespace engine
