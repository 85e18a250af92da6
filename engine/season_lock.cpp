/*
 * Locks the season's util folder and the simulator folder through one common routine, which tells
 * the user and ends the program when a lock cannot be had. The locks are kept in an object the
 * context points to, so asking again for a held folder succeeds at once. The simulator's lock text
 * also carries the util folder, which the lent check reads back to find the other season's
 * journal. That check has to run before LockSimulator, which records this run's folder there.
 */
#include "engine/season_lock.h"

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/texts.h"
#include "engine/whole_file.h"

namespace engine {
namespace {

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return ToLower(path + std::string(name));
}

SeasonLocks& Locks(SeasonContext& context) {
  // Made on first use; context copies that share this pointer then share the locks.
  if (!context.locks) context.locks = std::make_shared<SeasonLocks>();
  return *context.locks;
}

// Takes the lock of `folder` into `held`; kEnded after telling why it
// could not.
LockResult Take(SeasonContext& context, std::string_view folder, bool simulator,
                std::unique_ptr<platform::FolderLock>& held, UserDialog& dialog) {
  const SafetyTexts& texts = context.profile->texts->safety;
  const std::string path = InFolder(folder, kLockFileName);
  std::string holderLines = LockHolderName(*context.profile);
  // The second line is what RefuseSimulatorLentElsewhere later reads.
  if (simulator) holderLines += "\r\n" + context.utilDir;
  platform::LockAttempt attempt = platform::TryLockFolder(path, holderLines);
  if (attempt.outcome == platform::LockOutcome::kTaken) {
    held = std::move(attempt.lock);
    return LockResult::kLocked;
  }
  const std::string name = attempt.holder.substr(0, attempt.holder.find_first_of("\r\n"));
  const std::string holder = name.empty() ? "?" : name;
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
  // The old lock goes before the new one is tried. If that fails, sim stays null, so the stale
  // simDir cannot match in the test above.
  locks.sim.reset();
  if (Take(context, dir, true, locks.sim, dialog) == LockResult::kEnded) return LockResult::kEnded;
  locks.simDir = dir;
  return LockResult::kLocked;
}

LentElsewhereResult RefuseSimulatorLentElsewhere(SeasonContext& context, std::string_view simDir,
                                                 UserDialog& dialog) {
  std::optional<std::string> lock = ReadWholeFile(InFolder(simDir, kLockFileName));
  if (!lock) return LentElsewhereResult::kNotLent;
  const std::size_t first = lock->find("\r\n");
  // Without a line end there is no util folder to look up, so nothing can be shown to be lent.
  if (first == std::string::npos) return LentElsewhereResult::kNotLent;
  const std::string rest = lock->substr(first + 2);
  SeasonContext other(*context.profile);
  other.utilDir = rest.substr(0, rest.find_first_of("\r\n"));
  // This season's own folder is no reason to refuse: what its journal lends belongs to this same
  // season.
  if (other.utilDir.empty() || ToLower(other.utilDir) == ToLower(context.utilDir)) {
    return LentElsewhereResult::kNotLent;
  }
  std::optional<Journal> j = ReadJournal(other);
  // The journal must name this very simulator, as the other season may since have lent files of a
  // different one.
  if (!j || j->simDir != ToLower(simDir) || !j->LendsSimulatorFiles()) {
    return LentElsewhereResult::kNotLent;
  }
  dialog.Tell(Compose(context.profile->texts->safety.simulatorLent, {other.utilDir}));
  dialog.EndProgram(1);
  return LentElsewhereResult::kEnded;
}

}  // namespace engine
