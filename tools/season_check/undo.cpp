#include "tools/season_check/undo.h"

#include <optional>
#include <vector>

#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tools/season_check/season_change_lock.h"

namespace season_tools {
namespace {

using Show = std::function<std::string(std::string_view)>;

// A season file that has gone past the race, and the race it names.
struct SeasonFile {
  std::string path;
  int next = 0;
};

// The season files that have gone past the race; anySeasonFile tells
// whether there is a sound one at all (a damaged one is told and left).
std::vector<SeasonFile> SeasonFilesPast(const std::string& utilDir, int race, const Show& show,
                                        std::string& report, bool& anySeasonFile) {
  std::vector<SeasonFile> past;
  for (const char* name : engine::kSeasonFileNames) {
    const std::string path = engine::ToLower(engine::InUtilFolder(utilDir, name));
    if (!platform::Exists(path)) continue;
    std::optional<engine::SeasonFileData> d = engine::PeekSeasonFile(path);
    if (!d) {
      report += show(path) + " is damaged; it is left as it is.\n";
      continue;
    }
    anySeasonFile = true;
    if (d->raceNumber > race) past.push_back({path, d->raceNumber});
  }
  return past;
}

// Sets each season file back to the race: 0, or 1 when one could not be.
int SetSeasonFilesBack(const std::vector<SeasonFile>& files, int race, const Show& show,
                       std::string& report) {
  const std::string raceText = engine::RaceText(race);
  int result = 0;
  for (const SeasonFile& f : files) {
    if (!engine::SetSeasonFileRace(f.path, static_cast<std::uint8_t>(race))) {
      report += show(f.path) + " could not be changed: it still names race " +
                engine::RaceText(f.next) + ". Set it back by hand or delete it.\n";
      result = 1;
      continue;
    }
    report += show(f.path) + ": the next race is " + raceText + " again (it was " +
              engine::RaceText(f.next) + ").\n";
    if (f.next > race + 1) {
      report += "  Races " + raceText + " to " + engine::RaceText(f.next - 1) +
                " are all taken back: they must be scored again.\n";
    }
  }
  return result;
}

}  // namespace

int UndoRace(const std::string& utilDir, int race, std::string& report,
             const std::function<std::string(std::string_view)>& show) {
  const std::string raceText = engine::RaceText(race);
  const std::string points =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::kPointsFileName));
  const std::string backup =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::PointsBackupName(raceText)));
  const std::string pointsShown = show(points), backupShown = show(backup);
  if (race < 1 || race > 255) {
    report += "There is no race " + std::to_string(race) + " in a season.\n";
    return 1;
  }
  // The programs' own lock: no undo while a program runs the season, and
  // no program starts while the undo changes it.
  const std::unique_ptr<platform::FolderLock> lock = LockSeasonForChange(utilDir, report);
  if (!lock) return 1;
  // An undo that a killed run left open is finished first, as a start of a
  // program would: the season files then agree with the points file, and
  // an undo of that same race is done.
  engine::CommandSteps earlier;
  if (!FinishEarlierRun(utilDir, show, report, earlier)) return 1;
  if (earlier.takeBack == engine::StepEnd::kDone && earlier.takeBackRace == race) return 0;

  bool anySeasonFile = false;
  const std::vector<SeasonFile> toSetBack =
      SeasonFilesPast(utilDir, race, show, report, anySeasonFile);
  if (anySeasonFile && toSetBack.empty()) {
    report += "Race " + raceText + " has not been scored yet: no season file is past it.\n" +
              "Nothing was changed.\n";
    return 1;
  }

  // The engine notes the step in the journal before the points file
  // changes, so that a start after a dead undo finishes it.
  engine::SeasonContext season(engine::KaldoraWindowsProfile());
  season.utilDir = utilDir;
  auto journalNotWritten = [&] {
    report += show(engine::UtilFilePath(season, engine::kJournalFileName)) +
              " could not be written.\nNothing was changed.\n";
    return 1;
  };

  if (platform::Exists(backup)) {
    std::optional<std::string> bytes = engine::ReadWholeFile(backup);
    const engine::TakeBackResult taken =
        bytes ? engine::TakeBackPoints(season, static_cast<std::uint8_t>(race), bytes)
              : engine::TakeBackResult::kNotWritten;
    if (taken == engine::TakeBackResult::kJournalNotWritten) return journalNotWritten();
    if (taken == engine::TakeBackResult::kNotWritten) {
      report += "The points file could not be put back from " + backupShown + ".\n" +
                "Nothing was changed.\n";
      return 1;
    }
    report += pointsShown + " was put back as it was before race " + raceText +
              " was scored (from " + backupShown + ").\n";
  } else if (race == 1 && platform::Exists(points)) {
    // Scoring the first race created the points file; it is moved aside,
    // not deleted.
    const std::string aside =
        engine::ToLower(engine::InUtilFolder(utilDir, engine::PointsUndoneName(raceText)));
    const engine::TakeBackResult taken =
        engine::TakeBackPoints(season, static_cast<std::uint8_t>(race), std::nullopt);
    if (taken == engine::TakeBackResult::kJournalNotWritten) return journalNotWritten();
    if (taken == engine::TakeBackResult::kNotWritten) {
      report +=
          "The points file could not be moved to " + show(aside) + ".\nNothing was changed.\n";
      return 1;
    }
    report +=
        "Race 01 created the points file: " + pointsShown + " was moved to " + show(aside) + ".\n";
  } else {
    report += "No copy of the points file was kept before race " + raceText + " was scored (" +
              backupShown + " is missing).\nNothing was changed.\n";
    return 1;
  }

  const int result = SetSeasonFilesBack(toSetBack, race, show, report);
  if (!anySeasonFile) report += "No season file was found; only the points file was put back.\n";
  // A season file that could not be set back keeps the step, for the next
  // start of a program to finish.
  if (result == 0) engine::EndTakeBack(season);
  return result;
}

}  // namespace season_tools
