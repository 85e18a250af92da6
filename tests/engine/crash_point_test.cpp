// A whole race (car set, qualifying, race, standings), as each program runs
// it through the engine, killed before every one of its file operations in
// turn and started again as a user would. The run is counted once; then,
// for every N, a child process runs it and dies at operation N through the
// platform's fault seam (_exit: operation N and everything after it never
// happen, and what the C library had not yet handed to the system is
// lost, as in a kill -9). The parent checks the files the kill left, starts
// the program afresh and finishes the race, and checks the season:
//   - the points file is the old season or the new one, never half;
//   - the race number agrees with the points file after the start;
//   - the race is scored exactly once;
//   - race.cfg and every car file hold their own bytes again;
//   - the simulator's car set list is there and whole;
//   - nothing is left on loan (no journal, no kept strengths).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/open_season.h"
#include "engine/season_file.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "platform/memory_drive.h"
#include "tests/engine/race_season.h"
#include "tests/support/power_cut.h"

namespace {

using testing_support::Backing;
using testing_support::kField;
using testing_support::kSeasonAfterRace1;
using testing_support::RaceSeason;
using testing_support::RecordingDialog;
using testing_support::RunProgram;

#ifndef _WIN32
constexpr int kKilled = 77;

// Counts the operations; with a kill point, ends the process at it.
class Seam : public platform::FaultInjector {
 public:
  explicit Seam(int kill_at = 0) : kill_at_(kill_at) {}
  bool ShouldFail(platform::FsOp, std::string_view) override {
    if (++seen_ == kill_at_) _exit(kKilled);
    return false;
  }
  int seen() const { return seen_; }

 private:
  int kill_at_;
  int seen_ = 0;
};

class SeamScope {
 public:
  explicit SeamScope(platform::FaultInjector* f) { platform::SetFaultInjector(f); }
  ~SeamScope() { platform::SetFaultInjector(nullptr); }
};
#endif  // _WIN32

// The kill points of one program are shared among a few test cases, which
// ctest runs side by side: case k takes N = k + 1, k + 1 + kShares, ...
constexpr int kShares = 4;

struct Program {
  const char* name;
  const engine::SeasonProfile& (*profile)();
  int share;
};

// Without it GoogleTest prints a parameter as its raw bytes, the struct's
// uninitialised padding too: valgrind's errors, and noise in the listing.
void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name << ", share " << program.share + 1 << " of " << kShares;
}

#ifndef _WIN32
// The seasons are built in memory where the host has a memory file system:
// kills lose nothing that a sync would keep, so the disk's syncs only cost
// time here.
class MemoryTempDir {
 public:
  MemoryTempDir() {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 1);
  }
  ~MemoryTempDir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};
#endif  // _WIN32

class CrashPoint : public ::testing::TestWithParam<Program> {};

TEST_P(CrashPoint, AKillAtAnyOperationLeavesTheSeasonWholeAndTheRaceScoredOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "the kill points are played by child processes (fork)";
#else
  const engine::SeasonProfile& profile = GetParam().profile();
  MemoryTempDir memory;

  // The run without a kill: what the race leaves, and how many operations
  // it takes.
  std::string points_after, standings_after;
  int operations = 0;
  {
    RaceSeason s(profile);
    s.drive.Enter("util");
    Seam count;
    RecordingDialog dialog;
    {
      SeamScope scope(&count);
      ASSERT_TRUE(RunProgram(profile, dialog));
    }
    operations = count.seen();
    points_after = s.Util("kaldora.pts");
    standings_after = s.Util("02stand.stn");
    ASSERT_NE(points_after, kSeasonAfterRace1);
    ASSERT_EQ(s.RaceInSeasonFile(), 3);
    for (std::size_t i = 0; i < kField.size(); ++i) {
      ASSERT_EQ(s.drive.Read("sim/cars/" + kField[i].file), s.cars[i]);
    }
  }
  ASSERT_GT(operations, 50);
  if (GetParam().share == 0) {
    std::printf("%s: %d file operations in a whole race\n", GetParam().name, operations);
  }

  for (int n = 1 + GetParam().share; n <= operations; n += kShares) {
    SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(operations));
    RaceSeason s(profile);
    s.drive.Enter("util");
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Seam kill(n);
      platform::SetFaultInjector(&kill);
      RecordingDialog dialog;
      RunProgram(profile, dialog);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kKilled) << "the run ended before its operation " << n;

    // What the kill left.
    const std::string points = s.Util("kaldora.pts");
    EXPECT_TRUE(points == kSeasonAfterRace1 || points == points_after) << "a half points file";
    const std::string list = s.drive.Read("sim/cars/kaldora.lst");
    EXPECT_TRUE(list == s.old_list || list == s.new_list) << "the car set list is not whole";
    const int race = s.RaceInSeasonFile();
    EXPECT_TRUE(race == 2 || race == 3) << race;

    // The program started again; the race finished where it is not scored.
    s.Script();
    RecordingDialog dialog;
    int race_at_start = -1;
    RunProgram(profile, dialog, [&](const engine::SeasonContext& context) {
      race_at_start = context.raceNumber;
      const bool scored = s.Util("kaldora.pts") == points_after;
      EXPECT_EQ(race_at_start == 3, scored) << "race number and points file disagree";
      EXPECT_TRUE(scored || s.Util("kaldora.pts") == kSeasonAfterRace1);
      // Whatever the kill left on loan is back.
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), std::string(100, '\x11'));
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
      return race_at_start == 2;
    });
    ASSERT_TRUE(race_at_start == 2 || race_at_start == 3) << race_at_start;

    EXPECT_EQ(s.RaceInSeasonFile(), 3);
    EXPECT_EQ(s.Util("kaldora.pts"), points_after) << "not scored exactly once";
    EXPECT_EQ(s.Util("02stand.stn"), standings_after);
    EXPECT_EQ(s.drive.Read("sim/race.cfg"), std::string(100, '\x11'));
    for (std::size_t i = 0; i < kField.size(); ++i) {
      EXPECT_EQ(s.drive.Read("sim/cars/" + kField[i].file), s.cars[i]) << kField[i].file;
    }
    EXPECT_EQ(s.drive.Read("sim/cars/kaldora.lst"), s.new_list);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
    if (HasFailure()) break;  // one kill point's story is enough to read
  }
#endif
}

std::vector<Program> Programs() {
  std::vector<Program> all;
  for (int share = 0; share < kShares; ++share) {
    all.push_back({"Kaldora", engine::KaldoraWindowsProfile, share});
    all.push_back({"Velmar", engine::VelmarProfile, share});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CrashPoint, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name) + "_share" +
                                  std::to_string(info.param.share + 1) + "of" +
                                  std::to_string(kShares);
                         });

// The power cut at every file operation of the step that scores the race
// and advances the season, on a memory drive: what had not been synced is
// dropped, or kept up to a byte, and the folder changes that no folder sync
// made durable are undone or kept. (The rest of a race starts the
// simulator, which sees only host folders: that part is played by the kills
// above.) The program then starts again and finishes the step where it is
// not done, and the race is scored exactly once.

constexpr std::size_t kAllBytes = std::numeric_limits<std::size_t>::max();

// The race as the race session leaves it in the util folder.
constexpr char kRace2Results[] =
    "Race results\n Race No 02 at 'Race 2' ('daytona' track)\n\r\n"
    "Nascar Racing\r\n\r\nUnofficial results\r\nDaytona\r\n\r\n"
    "Fin St  Car  Driver                     Laps Led\r\n"
    "--- --- ---- -------------------------- ---- ---\r\n"
    "1  2    3    Dale Earnhardt             200 150\r\n"
    "2  1    24   Jeff Gordon                200 50\r\n"
    "3  4    1    Player One                 199 0\r\n"
    "4  3    6    Mark Martin                150 0\r\n";

using testing_support::PowerCut;

// The step after the race of a started program; through `seam` when given.
// True when the start-up passed and the step, when it was still to do, was
// done.
bool ScoreStep(const engine::SeasonProfile& profile, platform::FaultInjector* seam,
               int* raceAtStart = nullptr) {
  engine::SeasonContext context(profile);
  RecordingDialog dialog;
  if (engine::OpenSeason(context, dialog) != engine::OpenResult::kOpened) return false;
  if (raceAtStart != nullptr) *raceAtStart = context.raceNumber;
  if (context.raceNumber != 2) return true;
  context.currentRace.carCount = 4;
  auto table = std::make_unique<engine::FieldTable>();
  platform::SetFaultInjector(seam);
  const engine::ScoreAndAdvanceResult result = engine::ScoreAndAdvance(context, *table, dialog);
  platform::SetFaultInjector(nullptr);
  return result == engine::ScoreAndAdvanceResult::kDone;
}

class PowerLossPoint : public ::testing::TestWithParam<Program> {};

TEST_P(PowerLossPoint, APowerCutAtAnyOperationOfTheScoringLeavesTheSeasonWhole) {
  const engine::SeasonProfile& profile = GetParam().profile();
  auto season = [&] {
    auto s = std::make_unique<RaceSeason>(profile, Backing::kMemory);
    s->drive.Write("util/02race.stn", kRace2Results);
    s->drive.Enter("util");
    return s;
  };
  std::string points_after;
  int operations = 0;
  {
    auto s = season();
    PowerCut count(-1, {});
    ASSERT_TRUE(ScoreStep(profile, &count));
    operations = count.seen();
    points_after = s->Util("kaldora.pts");
    ASSERT_NE(points_after, kSeasonAfterRace1);
    ASSERT_EQ(s->RaceInSeasonFile(), 3);
  }
  ASSERT_GT(operations, 10);
  const platform::PowerLoss losses[] = {{0, false}, {1, false}, {kAllBytes, false},
                                        {0, true},  {9, true},  {kAllBytes, true}};
  for (int n = 1 + GetParam().share; n <= operations; n += kShares) {
    for (const platform::PowerLoss& loss : losses) {
      SCOPED_TRACE(testing::Message()
                   << "power cut at operation " << n << " of " << operations << ", "
                   << loss.keptBytes << " unsynced bytes kept, "
                   << (loss.folderChangesKept ? "folder changes kept" : "folder changes undone"));
      auto s = season();
      PowerCut cut(n, loss);
      ScoreStep(profile, &cut);
      const std::string points = s->Util("kaldora.pts");
      EXPECT_TRUE(points == kSeasonAfterRace1 || points == points_after) << "a half points file";
      const int race = s->RaceInSeasonFile();
      EXPECT_TRUE(race == 2 || race == 3) << race;

      // Started again: the step is finished where it is not done.
      int race_at_start = -1;
      EXPECT_TRUE(ScoreStep(profile, nullptr, &race_at_start));
      EXPECT_TRUE(race_at_start == 2 || race_at_start == 3) << race_at_start;
      EXPECT_EQ(s->RaceInSeasonFile(), 3);
      EXPECT_EQ(s->Util("kaldora.pts"), points_after) << "not scored exactly once";
      EXPECT_FALSE(s->drive.Has("util/kaldora.jnl"));
      if (HasFailure()) return;  // one cut's story is enough to read
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PowerLossPoint, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name) + "_share" +
                                  std::to_string(info.param.share + 1) + "of" +
                                  std::to_string(kShares);
                         });

}  // namespace
