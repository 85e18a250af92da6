// Scoring cut by a power loss at every file operation, on a memory drive:
// whatever reached the disk, the season's points file is the old one or the
// new one, whole, and never missing.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "engine/season.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "platform/memory_drive.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::Backing;
using testing_support::TempDrive;

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

std::string Race(const char* number) {
  return std::string("Race results\n Race No ") + number +
         " at 'Daytona 500' ('daytona' track)\n\r\n"
         "Nascar Racing\r\n\r\nUnofficial results\r\nDaytona\r\n\r\n"
         "Fin St  Car  Driver                     Laps Led\r\n"
         "--- --- ---- -------------------------- ---- ---\r\n"
         "1  2    24   Jeff Gordon                200 150\r\n"
         "2  1    3    Dale Earnhardt             200 50\r\n"
         "3  3    6    Mark Martin                199 0\r\n";
}

// Counts the operations, and at the chosen one cuts the power: the drive
// crashes and that operation and every later one fail, as for a program
// that stopped there.
class PowerCut : public platform::FaultInjector {
 public:
  PowerCut(int at, platform::PowerLoss loss) : at_(at), loss_(loss) {}
  bool ShouldFail(platform::FsOp, std::string_view) override {
    if (cut_) return true;
    if (seen_++ != at_) return false;
    platform::CrashMemoryDrive('C', loss_);
    cut_ = true;
    return true;
  }
  int seen() const { return seen_; }

 private:
  int at_;
  platform::PowerLoss loss_;
  int seen_ = 0;
  bool cut_ = false;
};

struct InjectorScope {
  explicit InjectorScope(platform::FaultInjector* f) { platform::SetFaultInjector(f); }
  ~InjectorScope() { platform::SetFaultInjector(nullptr); }
};

// Race 1 scored, everything on the disk; race 2 scored through `cut`.
// Returns the points file after race 1 and after race 2 uncut.
struct TwoRaces {
  TempDrive drive{'C', Backing::kMemory};
  engine::SeasonContext ctx{engine::KaldoraWindowsProfile()};
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  testing_support::RecordingDialog dialog;

  TwoRaces() {
    drive.Write("util/01race.stn", Race("01"));
    drive.Write("util/02race.stn", Race("02"));
    drive.Enter("util");
    ctx.utilDir = "C:\\util";
    ctx.currentRace.eventName = "Daytona 500";
    ctx.currentRace.trackName = "daytona";
    ctx.currentRace.carCount = 3;
    EXPECT_EQ(Score(1), 0);
    // A crash that keeps everything: all of it is on the disk now.
    platform::CrashMemoryDrive('C', {kAll, true});
  }
  int Score(int race) {
    ctx.raceNumber = static_cast<std::uint8_t>(race);
    ctx.raceText = race == 1 ? "01" : "02";
    return engine::ScoreRace(ctx, *table, dialog);
  }
};

TEST(ScoringPowerLoss, LeavesTheOldPointsFileOrTheNewOneWhole) {
  std::string before;
  std::string after;
  int operations = 0;
  {
    TwoRaces s;
    before = s.drive.Read("util/kaldora.pts");
    PowerCut count(-1, {});
    {
      InjectorScope scope(&count);
      ASSERT_EQ(s.Score(2), 0);
    }
    after = s.drive.Read("util/kaldora.pts");
    operations = count.seen();
  }
  ASSERT_NE(before, after);
  ASSERT_GT(operations, 10);
  const platform::PowerLoss losses[] = {{0, false}, {1, false}, {kAll, false},
                                        {0, true},  {7, true},  {kAll, true}};
  for (int at = 0; at < operations; ++at) {
    for (const platform::PowerLoss& loss : losses) {
      SCOPED_TRACE(testing::Message() << "cut at operation " << at << ", " << loss.kept_bytes
                                      << " bytes kept, folders kept " << loss.folder_changes_kept);
      TwoRaces s;
      PowerCut cut(at, loss);
      {
        InjectorScope scope(&cut);
        s.Score(2);
      }
      ASSERT_TRUE(s.drive.Has("util/kaldora.pts"));
      const std::string points = s.drive.Read("util/kaldora.pts");
      EXPECT_TRUE(points == before || points == after);
      // The copy kept before the change is the old file whole, when there.
      if (s.drive.Has("util/02points.bak")) {
        EXPECT_EQ(s.drive.Read("util/02points.bak"), before);
      }
    }
  }
}

}  // namespace
