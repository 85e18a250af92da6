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

// Takes the lock of `folder` into `held`; 1 after telling why it could not.
int Take(SeasonContext& context, std::string_view folder, bool simulator,
         std::unique_ptr<platform::FolderLock>& held, UserDialog& dialog) {
  const SafetyTexts& texts = context.profile->texts->safety;
  const std::string path = InFolder(folder, kLockFileName);
  platform::LockAttempt attempt = platform::TryLockFolder(path, LockHolderName(*context.profile));
  if (attempt.outcome == platform::LockOutcome::kTaken) {
    held = std::move(attempt.lock);
    return 0;
  }
  const std::string holder = attempt.holder.empty() ? "?" : attempt.holder;
  if (attempt.outcome == platform::LockOutcome::kHeld) {
    dialog.Tell(simulator ? Compose(texts.simulatorInUse, {holder, folder})
                          : Compose(texts.seasonInUse, {holder}));
  } else {
    dialog.Tell(Compose(texts.lockNotWritable, {path}));
  }
  dialog.EndProgram(1);
  return 1;
}

}  // namespace

const char* LockHolderName(const SeasonProfile& profile) {
  return profile.program == Program::kVelmar ? "velmar" : "kaldora";
}

int LockSeason(SeasonContext& context, UserDialog& dialog) {
  SeasonLocks& locks = Locks(context);
  if (locks.util) return 0;
  return Take(context, context.utilDir, false, locks.util, dialog);
}

int LockSimulator(SeasonContext& context, std::string_view simDir, UserDialog& dialog) {
  SeasonLocks& locks = Locks(context);
  const std::string dir = ToLower(simDir);
  if (locks.sim && locks.simDir == dir) return 0;
  locks.sim.reset();
  if (Take(context, dir, true, locks.sim, dialog) != 0) return 1;
  locks.simDir = dir;
  return 0;
}

}  // namespace engine
