/*
 * Prepares a season for a command that changes it: one function takes the season's lock or tells
 * why it could not, the other completes what a killed run left half done. A caller takes the lock
 * first and keeps the returned pointer until its own writes are over. Both functions append to the
 * caller's report, so their messages stand in the order of the calls. A null pointer or false
 * means the command has to stop, with the reason already told.
 */
#include "tools/season_check/season_change_lock.h"

#include "engine/paths.h"
#include "engine/season.h"
#include "engine/season_layout.h"

namespace season_tools {

std::unique_ptr<platform::FolderLock> LockSeasonForChange(const std::string& utilDir,
                                                          std::string& report) {
  const std::string lockPath =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::kLockFileName));
  platform::LockAttempt lock = platform::TryLockFolder(lockPath, "season_check");
  // The pointer is a member of a local, which a return does not move by itself, and a unique_ptr
  // cannot be copied.
  if (lock.outcome == platform::LockOutcome::kTaken) return std::move(lock.lock);
  if (lock.outcome == platform::LockOutcome::kHeld) {
    report += "The season is in use by " + (lock.holder.empty() ? "another program" : lock.holder) +
              ".\n";
  } else {
    report += lockPath + " cannot be written.\n";
  }
  report += "Nothing was changed.\n";
  return nullptr;
}

bool FinishEarlierRun(const std::string& utilDir,
                      const std::function<std::string(std::string_view)>& show, std::string& report,
                      engine::CommandSteps& steps) {
  engine::SeasonContext season(engine::KaldoraWindowsProfile());
  season.utilDir = utilDir;
  // Handed to the caller before the outcome is judged, so the steps are set on a false return too.
  steps = engine::FinishCommandSteps(season);
  const std::string util = show(utilDir);
  if (steps.buildSwap == engine::StepEnd::kDone) {
    report +=
        "An earlier --build --replace did not end; it is finished now: the season built\n"
        "from the CSV files is in place in " +
        util + ".\n";
  }
  if (steps.putAway == engine::StepEnd::kDone) {
    report +=
        "An earlier --new-season did not end; it is finished now: the season was put\n"
        "away in " +
        show(engine::InUtilFolder(utilDir, steps.putAwayFolder)) + ".\n";
  }
  if (steps.rebuild == engine::StepEnd::kDone) {
    report +=
        "An earlier --rebuild did not end; it is finished now: the points file and the\n"
        "standings reports are the ones it rebuilt from the race archives.\n";
  }
  const std::string race = engine::RaceText(steps.takeBackRace);
  if (steps.takeBack == engine::StepEnd::kDone) {
    report += "An earlier --undo of race " + race +
              " did not end; it is finished now: the race is taken back,\n"
              "the season files name it as the next race.\n";
  } else if (steps.takeBack == engine::StepEnd::kNotDone) {
    // Not a failure by itself: with steps.failed empty the result is still true and the command
    // goes on.
    report += "An earlier --undo of race " + race +
              " did not end before the points file was put back;\n"
              "the season is as it was before it.\n";
  }
  // Only steps.failed decides the result. If a build swap was finished but another step failed,
  // the report tells both, and "Nothing else" means beyond the steps told above.
  if (steps.failed.empty()) return true;
  report += "An earlier run of season_check did not end, and " + show(steps.failed) +
            " could not be\nmoved or written to finish it. Nothing else was changed; run the "
            "command again.\n";
  return false;
}

}  // namespace season_tools
