#include "tools/season_check/new_season.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/calendar.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tools/season_check/season_change_lock.h"

namespace season_tools {
namespace {

constexpr int kHighestRace = 255;

// The reports and copies that each scored race leaves, after its NN.
std::vector<std::string> RaceOutputSuffixes() {
  return {engine::ReportName("", engine::RaceReport::kQualifying),
          engine::ReportName("", engine::RaceReport::kRace),
          engine::ReportName("", engine::RaceReport::kStandings), engine::PointsBackupName(""),
          engine::PointsUndoneName("")};
}

using Show = std::function<std::string(std::string_view)>;

// The number of races of the calendar, or nothing without a readable one.
std::optional<int> CalendarRaces(const std::string& utilDir) {
  engine::CalendarFile calendar;
  std::string line;
  if (!calendar.Open(engine::InUtilFolder(utilDir, engine::kCalendarFileName)) ||
      !calendar.ReadLine(line)) {
    return std::nullopt;
  }
  return engine::ReadDecimal(line);
}

// A season file that names a race still to run, told in `why`.
bool SeasonGoesOn(const std::string& utilDir, std::string& why) {
  const std::optional<int> races = CalendarRaces(utilDir);
  if (!races) return false;
  for (const char* name : engine::kSeasonFileNames) {
    const std::string path = engine::InUtilFolder(utilDir, name);
    if (!platform::Exists(path)) continue;
    std::optional<engine::SeasonFileData> d = engine::PeekSeasonFile(path);
    if (d && d->raceNumber >= 1 && d->raceNumber <= *races) {
      why = std::string(name) + " names race " + engine::RaceText(d->raceNumber) + " of " +
            std::to_string(*races) + " as the next one";
      return true;
    }
  }
  return false;
}

// The name of a new folder util\seasons\<date> (or <date>-2, <date>-3
// ...), with the seasons folder made; nothing when there is none. An
// existing folder is never taken, nor one behind a link. The folder itself
// is made once the journal names it.
std::optional<std::string> ChooseSeasonFolder(const std::string& utilDir, const std::string& date,
                                              const Show& show, std::string& report) {
  const std::string seasons = engine::InUtilFolder(utilDir, engine::kSeasonsFolderName);
  if (platform::IsLink(seasons)) {
    report += show(seasons) + " is a link or on no drive; nothing is moved through it.\n";
    return std::nullopt;
  }
  std::vector<platform::FolderEntry> entries;
  if (!platform::MakeFolder(seasons) && !platform::ListFolder(seasons, entries)) {
    report += show(seasons) + " could not be made.\n";
    return std::nullopt;
  }
  for (int n = 1; n < 1000; ++n) {
    const std::string name = n == 1 ? date : date + "-" + std::to_string(n);
    const std::string folder = engine::InUtilFolder(seasons, name);
    if (platform::Exists(folder) || platform::IsLink(folder)) continue;
    return std::string(engine::kSeasonsFolderName) + "\\" + name;
  }
  report += "No new folder could be made in " + show(seasons) + ".\n";
  return std::nullopt;
}

// The move out of the journal; one that cannot leave it is finished by the
// next run or start, which moves nothing more then.
void EndPutAway(const engine::SeasonContext& season) {
  engine::ForgetInJournal(season, [](engine::Journal& j) { j.putAway.reset(); });
}

}  // namespace

std::vector<std::string> SeasonOutputs(const std::string& utilDir) {
  // The folder is listed once; its names are matched as the programs look
  // them up, ignoring case.
  struct Found {
    int rank;  // the season files, the points files, then race by race
    std::string name;
  };
  std::vector<Found> found;
  const std::vector<std::string> suffixes = RaceOutputSuffixes();
  std::vector<platform::FolderEntry> entries;
  static_cast<void>(platform::ListFolder(utilDir, entries));  // FIXME: unlisted reads as empty
  for (const platform::FolderEntry& e : entries) {
    if (e.folder) continue;
    const std::string& name = e.name;
    const std::string lower = engine::ToLower(name);
    const char* const fixed[] = {engine::kKaldoraSeasonFileName, engine::kVelmarSeasonFileName,
                                 engine::kPointsFileName, engine::kPointsTempName};
    for (int k = 0; k < 4; ++k) {
      if (lower == fixed[k]) found.push_back({k, name});
    }
    for (int k = 0; k < static_cast<int>(suffixes.size()); ++k) {
      const std::string_view suffix = suffixes[static_cast<std::size_t>(k)];
      if (!lower.ends_with(suffix)) continue;
      const std::string digits = lower.substr(0, lower.size() - suffix.size());
      if (digits.empty() || digits.size() > 3 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      const int race = std::stoi(digits);
      if (race >= 1 && race <= kHighestRace && engine::RaceText(race) == digits) {
        found.push_back({4 + race * 8 + k, name});
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
  });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const Found& f : found) names.push_back(f.name);
  return names;
}

int NewSeason(const NewSeasonInput& input, std::string& report) {
  const Show show = input.show ? input.show : [](std::string_view dos) { return std::string(dos); };
  // The programs' own lock: no season is put away while a program runs it,
  // and no program starts while it is being put away.
  const std::unique_ptr<platform::FolderLock> lock = LockSeasonForChange(input.utilDir, report);
  if (!lock) return 1;
  // A put-away that a killed run left open goes on into its own folder, so
  // that one season is never split over two.
  engine::CommandSteps earlier;
  if (!FinishEarlierRun(input.utilDir, show, report, earlier)) return 1;
  if (earlier.putAway == engine::StepEnd::kDone) return 0;
  // What a dead run left on loan is put back by the next start of a
  // program, from the journal; moved away, it would be lost.
  const std::string journal = engine::InUtilFolder(input.utilDir, engine::kJournalFileName);
  if (platform::Exists(journal)) {
    report += "The last run of a program did not end: " + show(journal) +
              " holds what it lent from the\nsimulator or a scoring to finish. Start kaldora "
              "or velmar once, so that it puts\nthem right, then put the season away.\n"
              "Nothing was changed.\n";
    return 1;
  }
  const std::vector<std::string> names = SeasonOutputs(input.utilDir);
  if (names.empty()) {
    report += "There is no season to put away in " + show(input.utilDir) +
              ": no season file, points file or report.\nNothing was changed.\n";
    return 1;
  }
  std::string why;
  if (!input.force && SeasonGoesOn(input.utilDir, why)) {
    report += "The season is not over: " + why + ".\nNothing was changed. To put it away " +
              "all the same, add --force.\n";
    return 1;
  }
  const std::optional<std::string> below =
      ChooseSeasonFolder(input.utilDir, input.date, show, report);
  if (!below) {
    report += "Nothing was changed.\n";
    return 1;
  }
  // The move is noted before the folder is made: a run killed anywhere in
  // it is finished, into this folder, by the next run or start.
  engine::SeasonContext season(engine::KaldoraWindowsProfile());
  season.utilDir = input.utilDir;
  if (!engine::UpdateJournal(season, [&](engine::Journal& j) { j.putAway = {*below, names}; })) {
    report += show(journal) + " could not be written.\nNothing was changed.\n";
    return 1;
  }
  const std::optional<std::string> folder = engine::InUtilFolder(input.utilDir, *below);
  if (!platform::MakeFolder(*folder)) {
    EndPutAway(season);
    report += "No new folder could be made in " +
              show(engine::InUtilFolder(input.utilDir, engine::kSeasonsFolderName)) +
              ".\nNothing was changed.\n";
    return 1;
  }

  report += "The season was put away in " + show(*folder) + ":\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string from = engine::InUtilFolder(input.utilDir, names[i]);
    const std::string to = engine::InUtilFolder(*folder, names[i]);
    // The folder is new, so a name there can only be one this loop moved.
    if (platform::Exists(to) || !platform::RenameReplace(from, to)) {
      report += "  " + names[i] + " could not be moved; it and the files after it stay:\n";
      for (std::size_t k = i; k < names.size(); ++k) report += "    " + names[k] + "\n";
      report +=
          "Nothing else was changed. Run the command again to put them away (in a new\n"
          "folder), or move them by hand.\n";
      EndPutAway(season);
      return 1;
    }
    report += "  " + names[i] + "\n";
  }
  EndPutAway(season);
  // The cars' own strengths that a race left on loan go with the cars, not
  // with the season: they are written back after the next saved race.
  if (platform::Exists(engine::InUtilFolder(input.utilDir, engine::kKeptStrengthsName))) {
    report += std::string(engine::kKeptStrengthsName) +
              " stays: it keeps the cars' own strengths until they are written back.\n";
  }
  report +=
      "Nothing was deleted. The next start of kaldora or velmar begins a new season at "
      "race 01\n(the simulator's path is asked again).\n";
  return 0;
}

}  // namespace season_tools
