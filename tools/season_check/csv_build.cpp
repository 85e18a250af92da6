// The build's side on disk: the CSV folder read, the season written into a
// new folder beside its place, checked, and moved into place, all through
// the platform layer (so that it runs on any drive and fails where the
// fault seam says).
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season_layout.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "tools/season_check/csv_season.h"
#include "tools/season_check/folder_files.h"
#include "tools/season_check/season_change_lock.h"
#include "tools/season_check/season_check.h"

#ifdef _WIN32
#include <process.h>
#define KV_GETPID _getpid
#else
#include <unistd.h>
#define KV_GETPID getpid
#endif

namespace season_tools {
namespace {

constexpr const char* kCalendarSheet = "calendar.csv";
constexpr const char* kRacesFolder = "races";
constexpr const char* kStagedPrefix = engine::kBuildStagedPrefix;
constexpr const char* kSetAside = engine::kBuildSetAsideName;

// A folder by its DOS path, and as the build's messages show it: the host
// path of the folder the user gave, with the names below it.
struct Place {
  std::string dos;
  std::string shown;

  Place Below(std::string_view name) const {
    return {DosBelow(dos, name), (std::filesystem::path(shown) / std::string(name)).string()};
  }
};

// The CSV folder's files that a build reads.
std::optional<FileSet> ReadSheets(const Place& dir, std::string& out) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(dir.dos, entries)) {
    out += "season_check: no such CSV folder: " + dir.shown + "\n";
    return std::nullopt;
  }
  FileSet files;
  if (std::optional<std::string> cal = engine::ReadWholeFile(dir.Below(kCalendarSheet).dos)) {
    files[kCalendarSheet] = std::move(*cal);
  }
  const Place races = dir.Below(kRacesFolder);
  for (const std::string& name : FilesIn(races.dos).value_or(std::vector<std::string>())) {
    if (!name.ends_with(".csv") && !name.ends_with("grid.txt")) continue;
    std::optional<std::string> bytes = engine::ReadWholeFile(races.Below(name).dos);
    if (!bytes) {
      out += "season_check: cannot read " + races.Below(name).shown + "\n";
      return std::nullopt;
    }
    files[std::string(kRacesFolder) + "/" + name] = std::move(*bytes);
  }
  return files;
}

// The written season checked as the programs will find it, with the
// simulator's car files and tracks; the problems are told with the paths
// that the season will have.
bool CheckStaged(const BuildRequest& request, const Place& staged, const Place& util,
                 std::string& out) {
  // A first race that needs the points file finds the util folder's.
  if (std::optional<std::string> points =
          engine::ReadWholeFile(util.Below(engine::kPointsFileName).dos)) {
    FolderWriter(staged.dos).Write(engine::kPointsFileName, *points);
  }
  // Paths in the temporary folder are shown as the season will have them.
  const std::string from = engine::ToLower(staged.dos), to = engine::ToLower(util.dos);
  auto show = [&](std::string_view dos) {
    std::string path = engine::ToLower(dos);
    if (path.starts_with(from)) path = to + path.substr(from.size());
    return request.show ? request.show(path) : path;
  };
  CheckReport report = CheckSeason({staged.dos, request.simExePath, request.profile, show});
  if (report.problems.empty()) {
    out += FormatReport(report);
    return true;
  }
  out += FormatReport(report) +
         "The season's files are sound, but the simulator's cars and tracks do not fit them:\n"
         "nothing was written.\n";
  return false;
}

// Moves one of the season's names: the race folders as a folder, the
// calendar (or a link in the place of either) as a file.
bool MoveName(std::string_view name, const Place& from, const Place& to) {
  if (name == kRacesFolder && !platform::IsLink(from.dos)) {
    return platform::MoveFolder(from.dos, to.dos);
  }
  return platform::RenameReplace(from.dos, to.dos);
}

bool IsThere(const Place& place) {
  return platform::Exists(place.dos) || platform::IsLink(place.dos);
}

const std::string kSeasonNames[] = {engine::kCalendarFileName, kRacesFolder};

// Puts back what a failed swap had moved, as the folders show it: a new
// name no more in the staged folder is in place and goes back; an old one
// set aside goes back into its place. The step then leaves the journal.
bool PutBack(const engine::SeasonContext& season, const Place& staged, const Place& util,
             std::string& out) {
  const Place aside = staged.Below(kSetAside);
  bool putBack = true;
  for (const std::string& n : kSeasonNames) {
    if (!IsThere(staged.Below(n)) && IsThere(util.Below(n))) {
      putBack = MoveName(n, util.Below(n), staged.Below(n)) && putBack;
    }
  }
  std::string stillAside;
  for (const std::string& n : kSeasonNames) {
    if (!IsThere(aside.Below(n))) continue;
    if (IsThere(util.Below(n)) || !MoveName(n, aside.Below(n), util.Below(n))) {
      stillAside += (stillAside.empty() ? "" : " and ") + n;
    }
  }
  if (!putBack || !stillAside.empty()) {
    // The step stays in the journal: the next run or start finishes the
    // swap from the folders as they are.
    out += "season_check: the old season could not be put back whole" +
           (stillAside.empty() ? std::string() : ": its " + stillAside + " are in " + aside.shown) +
           "\n";
    return false;
  }
  out += "The season in " + util.shown + " is as it was.\n";
  // The new season goes only once the journal has forgotten the swap: a
  // step left open with it still there is finished forward, never told
  // done over the old season.
  if (engine::UpdateJournal(season, [](engine::Journal& j) { j.buildSwap.reset(); })) {
    RemoveFolderTree(staged.dos);
  }
  return false;
}

// Moves the written season from `staged` into the util folder: the
// calendar and the race folders, the old ones set aside first. The swap is
// noted in the journal before anything moves, so that a run killed part
// way is finished by the next run or start; a step that fails puts the old
// season back.
bool MoveIntoPlace(const Place& staged, const Place& util, std::string& out) {
  engine::SeasonContext season(engine::KaldoraWindowsProfile());
  season.utilDir = util.dos;
  const engine::BuildSwapStep step{staged.dos.substr(util.Below("").dos.size())};
  if (!engine::UpdateJournal(season, [&](engine::Journal& j) { j.buildSwap = step; })) {
    out += "season_check: could not write " + util.Below(engine::kJournalFileName).shown +
           "; nothing changed.\n";
    RemoveFolderTree(staged.dos);
    return false;
  }
  std::string failed;
  const engine::StepEnd end = engine::FinishBuildSwap(season, step, failed);
  const bool inPlace = std::none_of(std::begin(kSeasonNames), std::end(kSeasonNames),
                                    [&](const std::string& n) { return IsThere(staged.Below(n)); });
  if (end != engine::StepEnd::kDone && !inPlace) {
    out += "season_check: could not move the season into " + util.shown + "\n";
    return PutBack(season, staged, util, out);
  }
  // In place; a staged folder that could not be removed keeps the step for
  // the next run or start to remove.
  if (end == engine::StepEnd::kDone) {
    engine::ForgetInJournal(season, [](engine::Journal& j) { j.buildSwap.reset(); });
  }
  return true;
}

// A build that could not put the old season back left it in a temporary
// folder of the util folder: no build goes on over it. A temporary folder
// without an old season in it is what a killed run wrote before it moved
// anything: it is removed.
bool LeftAside(const Place& util, std::string& out) {
  std::vector<platform::FolderEntry> entries;
  static_cast<void>(platform::ListFolder(util.dos, entries));  // FIXME: unlisted reads as empty
  for (const platform::FolderEntry& e : entries) {
    if (!e.folder || !e.name.starts_with(kStagedPrefix)) continue;
    const Place aside = util.Below(e.name).Below(kSetAside);
    std::vector<platform::FolderEntry> old;
    if (!platform::ListFolder(aside.dos, old) || old.empty()) {
      RemoveFolderTree(util.Below(e.name).dos);
      continue;
    }
    out += "An earlier build could not put the old season back: it is in " + aside.shown +
           ".\nMove it back or away first; nothing was written.\n";
    return true;
  }
  return false;
}

// A new folder of our own named `prefix` and a number: never one that is
// there.
std::optional<Place> MakeTemporaryFolder(const Place& beside, const std::string& prefix) {
  const std::string base = prefix + std::to_string(KV_GETPID());
  for (int n = 0; n < 100; ++n) {
    const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
    Place place{beside.dos + name, beside.shown + name};
    if (platform::MakeFolder(place.dos)) return place;
    if (!platform::Exists(place.dos)) break;
  }
  return std::nullopt;
}

// The season's files written into the temporary folder; false (told, the
// folder removed) when one cannot be.
bool WriteStaged(const FileSet& season, const Place& staged, std::string& out) {
  FolderWriter writer(staged.dos, /*own=*/true);
  for (const auto& [name, bytes] : season) {
    if (!writer.Write(name, bytes)) {
      out += "season_check: could not write " + staged.Below(name).shown + "; nothing changed.\n";
      RemoveFolderTree(staged.dos);
      return false;
    }
  }
  return true;
}

// The sheets turned into the season's files; nothing, with the problems
// told, when they cannot be.
std::optional<FileSet> SeasonOfSheets(const BuildRequest& request, const Place& csv,
                                      std::string& out) {
  std::optional<FileSet> sheets = ReadSheets(csv, out);
  if (!sheets) return std::nullopt;
  std::vector<SheetProblem> problems;
  FileSet season = SeasonFromSheets(*sheets, request.maxRaces, problems);
  if (problems.empty()) return season;
  for (const SheetProblem& p : problems) out += FormatProblem(p);
  out += std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
         " found; nothing was written.\n";
  return std::nullopt;
}

}  // namespace

int BuildSeason(const BuildRequest& request, std::string& out) {
  const Place csv{request.csvDir, request.csvShown};
  const Place util{request.utilDir, request.utilShown};
  const std::optional<FileSet> season = SeasonOfSheets(request, csv, out);
  if (!season) return 1;

  std::vector<platform::FolderEntry> entries;
  const bool utilExists = platform::ListFolder(util.dos, entries);
  const bool hadSeason =
      utilExists && (platform::Exists(util.Below(engine::kCalendarFileName).dos) ||
                     platform::Exists(util.Below(kRacesFolder).dos));
  if (hadSeason && !request.replace) {
    out += util.shown +
           " already holds a season (kaldora.cal or races): nothing was written.\n"
           "Give --replace to replace its calendar and race folders; the season file, the\n"
           "points file and the reports stay.\n";
    return 1;
  }
  // A fresh util folder is written whole beside its place and renamed into
  // it in one step; an existing one gets the calendar and race folders. The
  // temporary folder is a new one of our own, never a folder that is there.
  // The programs' own lock, held until the new season is in place: no
  // build under a running program, no program start during the swap.
  std::unique_ptr<platform::FolderLock> lock;
  if (utilExists) {
    lock = LockSeasonForChange(util.dos, out);
    if (!lock) return 1;
    // A swap that a killed build left open is finished first.
    engine::CommandSteps earlier;
    const auto show = [&](std::string_view dos) {
      return request.show ? request.show(dos) : std::string(dos);
    };
    if (!FinishEarlierRun(util.dos, show, out, earlier)) return 1;
  }
  if (utilExists && LeftAside(util, out)) return 1;
  const std::size_t up = util.dos.find_last_of('\\');
  if (!utilExists && up != std::string::npos && up > 2)
    MakeFolderAndParents(util.dos.substr(0, up));
  const std::optional<Place> staged = utilExists
                                          ? MakeTemporaryFolder(util.Below(""), kStagedPrefix)
                                          : MakeTemporaryFolder(util, ".build-");
  if (!staged) {
    out += "season_check: could not make a temporary folder beside " + util.shown +
           "; nothing was written.\n";
    return 1;
  }
  if (!WriteStaged(*season, *staged, out)) return 1;
  if (!request.simExePath.empty() && !CheckStaged(request, *staged, util, out)) {
    RemoveFolderTree(staged->dos);
    return 1;
  }
  if (!utilExists) {
    if (!platform::MoveFolder(staged->dos, util.dos)) {
      out += "season_check: could not create " + util.shown + "\n";
      RemoveFolderTree(staged->dos);
      return 1;
    }
  } else if (!MoveIntoPlace(*staged, util, out)) {
    return 1;
  }
  const std::size_t races = std::count_if(season->begin(), season->end(), [](const auto& f) {
    return f.first.ends_with(std::string("/") + engine::kCarSetListName);
  });
  out += std::string(hadSeason ? "Replaced the season in " : "Wrote the season into ") +
         util.shown + ": kaldora.cal and " + std::to_string(races) +
         (races == 1 ? " race folder" : " race folders") + ".\n";
  return 0;
}

}  // namespace season_tools
