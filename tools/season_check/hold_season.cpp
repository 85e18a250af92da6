/*
 * Tries once, without a retry loop, to take the util directory's lock under the name
 * "season_check", and turns each failure into one line of report and a null result.
 */
#include "tools/season_check/hold_season.h"

#include "engine/paths.h"
#include "engine/season_layout.h"
#include "platform/folder_lock.h"

namespace season_tools {

std::unique_ptr<platform::FolderLock> HoldSeason(
    const std::string& utilDir, std::string& report,
    const std::function<std::string(std::string_view)>& show) {
  const std::string lockPath =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::kLockFileName));
  platform::LockAttempt lock = platform::TryLockFolder(lockPath, "season_check");
  // The lock is a member of a local, so returning it needs std::move to hand over ownership.
  if (lock.outcome == platform::LockOutcome::kTaken) return std::move(lock.lock);
  if (lock.outcome == platform::LockOutcome::kHeld) {
    report += "The season is in use by " + (lock.holder.empty() ? "another program" : lock.holder) +
              ".\n";
  } else {
    report += show(lockPath) + " cannot be written.\n";
  }
  return nullptr;
}

}  // namespace season_tools
