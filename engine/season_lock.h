// One season at a time: each program holds the lock of the util folder and
// of the simulator folder (a "kaldora.lck" in each, see
// platform/folder_lock.h) from before it changes anything until it ends, so
// that a second copy of a program, the other program, or season_check's
// undo never works on the same season or simulator at the same time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/season.h"
#include "engine/season_layout.h"
#include "platform/folder_lock.h"

namespace engine {

// The locks a run holds; they are let go when the last copy of the
// context's pointer goes.
struct SeasonLocks {
  std::unique_ptr<platform::FolderLock> util;
  std::unique_ptr<platform::FolderLock> sim;
  std::string simDir;  // the folder `sim` locks, lower case
};

// The name a program writes into the lock files it holds.
const char* LockHolderName(const SeasonProfile& profile);

// Locks context.utilDir. kLocked when the lock is held (now or already);
// kEnded after telling who holds the season, or that the lock file cannot
// be written, and calling EndProgram(1).
LockResult LockSeason(SeasonContext& context, UserDialog& dialog);

// Locks the simulator folder `simDir` (with its trailing backslash), the
// same way. A run holds one simulator folder: a lock taken on another one
// before is let go.
// The simulator's lock file also names the util folder of the run that
// took it last.
LockResult LockSimulator(SeasonContext& context, std::string_view simDir, UserDialog& dialog);

// Before this season's run takes the simulator folder `simDir`: when the
// util folder of the run that held it last is another one whose journal
// still lends the simulator's files (that season was stopped before it had
// finished), this run would take the lent race settings and strengths for
// the simulator's own. kEnded after naming that util folder and calling
// EndProgram(1); kNotLent when that is not so. It takes no lock: that is
// LockSimulator's.
LentElsewhereResult RefuseSimulatorLentElsewhere(SeasonContext& context, std::string_view simDir,
                                                 UserDialog& dialog);

}  // namespace engine
