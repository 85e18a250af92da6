// What a start does with the journal a dead run left, and the checks
// around it.
#include "engine/recovery.h"

#include <gtest/gtest.h>

#include "engine/season_lock.h"
#include "tests/engine/race_season.h"

namespace {

using testing_support::Backing;
using testing_support::RaceSeason;
using testing_support::RecordingDialog;

// ---- the simulator lent elsewhere

// The check before the simulator's lock takes none: it answers that the
// simulator is not lent, and the simulator is still free.
TEST(SeasonLock, TheCheckForASimulatorLentElsewhereLocksNothing) {
  RaceSeason s(engine::KaldoraWindowsProfile(), Backing::kMemory);
  s.drive.Enter("util");
  RecordingDialog dialog;
  engine::SeasonContext context(engine::KaldoraWindowsProfile());
  context.utilDir = "C:\\util";
  EXPECT_EQ(engine::RefuseSimulatorLentElsewhere(context, "c:\\sim\\", dialog),
            engine::LentElsewhereResult::kNotLent);
  EXPECT_EQ(context.locks, nullptr);
  EXPECT_FALSE(s.drive.Has("sim/kaldora.lck"));
}

}  // namespace
