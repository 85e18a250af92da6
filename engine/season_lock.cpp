#include "engine/season_lock.h"

#include "engine/paths.h"
#include "engine/texts.h"

namespace engine {
namespace {

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return ToLower(path + std::string(name));
}

SeasonLocks& Locks(SeasonContext& context) {
  if (!context.locks) context.locks = std::make_shared<SeasonLocks>();
  return *context.locks;
}

// Takes the lock of `folder` into `held`; kEnded after telling why it
// could not.
LockResult Take(SeasonContext& context, std::string_view folder, bool simulator,
                std::unique_ptr<platform::FolderLock>& held, UserDialog& dialog) {
  const SafetyTexts& texts = context.profile->texts->safety;
  const std::string path = InFolder(folder, kLockFileName);
  platform::LockAttempt attempt = platform::TryLockFolder(path, LockHolderName(*context.profile));
  if (attempt.outcome == platform::LockOutcome::kTaken) {
    held = std::move(attempt.lock);
    return LockResult::kLocked;
  }
  const std::string holder = attempt.holder.empty() ? "?" : attempt.holder;
  if (attempt.outcome == platform::LockOutcome::kHeld) {
    dialog.Tell(simulator ? Compose(texts.simulatorInUse, {holder, folder})
                          : Compose(texts.seasonInUse, {holder}));
  } else {
    dialog.Tell(Compose(texts.lockNotWritable, {path}));
  }
  dialog.EndProgram(1);
  return LockResult::kEnded;
}

}  // namespace

const char* LockHolderName(const SeasonProfile& profile) {
  return profile.program == Program::kVelmar ? "velmar" : "kaldora";
}

LockResult LockSeason(SeasonContext& context, UserDialog& dialog) {
  SeasonLocks& locks = Locks(context);
  if (locks.util) return LockResult::kLocked;
  return Take(context, context.utilDir, false, locks.util, dialog);
}

LockResult LockSimulator(SeasonContext& context, std::string_view simDir, UserDialog& dialog) {
  SeasonLocks& locks = Locks(context);
  const std::string dir = ToLower(simDir);
  if (locks.sim && locks.simDir == dir) return LockResult::kLocked;
  locks.sim.reset();
  if (Take(context, dir, true, locks.sim, dialog) == LockResult::kEnded) return LockResult::kEnded;
  locks.simDir = dir;
  return LockResult::kLocked;
}

}  // namespace engine
