#include "tools/season_check/season_change_lock.h"

#include "engine/paths.h"
#include "engine/season_layout.h"

namespace season_tools {

std::unique_ptr<platform::FolderLock> LockSeasonForChange(const std::string& utilDir,
                                                          std::string& report) {
  const std::string lockPath =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::kLockFileName));
  platform::LockAttempt lock = platform::TryLockFolder(lockPath, "season_check");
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

}  // namespace season_tools
