// Putting a season away: what moves, what stays, that nothing is lost or
// overwritten, also when a file operation fails part way.
#include "tools/season_check/new_season.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/recovery.h"
#include "engine/season.h"
#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tests/support/dies_at.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/season_builder.h"
#include "tests/tools/tool_run.h"

namespace {

using testing_support::SeasonFileBytes;
using testing_support::TempDrive;
using testing_support::Tool;
using testing_support::ToolRun;
using Files = std::map<std::string, std::string>;

// What a three-race season leaves in its util folder, and what it keeps
// there that is no part of one season.
const Files kOutputs = {
    {"kaldora.ini", SeasonFileBytes(4, "c:\\sim\\nascar.exe")},
    {"velmar.ini", SeasonFileBytes(4, "c:\\sim\\n2sim.exe")},
    {"kaldora.pts", "555  24 Jeff Gordon ...\r\n"},
    {"01qual_r.stn", "qual 1"},
    {"01race.stn", "race 1"},
    {"01stand.stn", "standings 1"},
    {"02qual_r.stn", "qual 2"},
    {"02race.stn", "race 2"},
    {"02stand.stn", "standings 2"},
    {"02points.bak", "points before 2"},
    {"03race.stn", "race 3"},
    {"03stand.stn", "standings 3"},
    {"03points.bak", "points before 3"},
    {"01points.und", "an undone first race"},
    {"04Stand.STN", "a race that the calendar lost, in an editor's case"},
};
const Files kKept = {
    {"kaldora.str", "the cars' own strengths"},
    {"missing.txt", "KD05.CAR"},
    {"races/01/01grid.txt", "grid"},
    {"notes.txt", "the player's own"},
    {"001race.stn", "not a race's name"},
    {"xxstand.stn", "nor this"},
};

// Every file below a folder, by its path relative to it.
Files FilesBelow(const std::filesystem::path& dir) {
  Files files;
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) {
      files[std::filesystem::relative(e.path(), dir).generic_string()] =
          TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

Files Without(Files files, const std::string& prefix) {
  std::erase_if(files, [&](const auto& f) { return f.first.starts_with(prefix); });
  return files;
}

class NewSeasonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.Write("util/kaldora.cal", "3\r\n    Event                Track\r\n");
    for (const auto& [name, bytes] : kOutputs) drive_.Write("util/" + name, bytes);
    for (const auto& [name, bytes] : kKept) drive_.Write("util/" + name, bytes);
  }
  int Put(std::string& report, bool force = false) {
    return season_tools::NewSeason({drive_.Dos("\\util"), "2026-12-30", force, nullptr}, report);
  }
  // The util folder's files, but the season folders and the lock file,
  // whose presence means nothing.
  Files Util() const {
    Files files = Without(FilesBelow(drive_.Host("util")), "seasons/");
    files.erase("kaldora.lck");
    return files;
  }
  // The same without the journal of a move still to finish (whether it is
  // there is tested on its own) and a killed run's temporary files, which
  // carry its process id and which a start removes once it is gone.
  Files Season() const {
    Files files = Util();
    files.erase("kaldora.jnl");
    std::erase_if(files, [](const auto& f) { return f.first.find(".~") != std::string::npos; });
    return files;
  }
  Files Folder(const std::string& name) const {
    return FilesBelow(drive_.Host("util/seasons/" + name));
  }
  Files Before() const {
    Files all = kOutputs;
    all.insert(kKept.begin(), kKept.end());
    all["kaldora.cal"] = "3\r\n    Event                Track\r\n";
    return all;
  }

  TempDrive drive_{'C'};
};

TEST_F(NewSeasonTest, TheSeasonsOutputsMoveIntoADatedFolderAndTheRestStays) {
  std::string report;
  ASSERT_EQ(Put(report), 0) << report;
  EXPECT_EQ(Folder("2026-12-30"), kOutputs);
  Files left = kKept;
  left["kaldora.cal"] = "3\r\n    Event                Track\r\n";
  EXPECT_EQ(Util(), left);
  // Every moved file is named, and the file on loan is said to stay.
  EXPECT_NE(report.find("C:\\util\\seasons\\2026-12-30:"), std::string::npos) << report;
  for (const auto& [name, bytes] : kOutputs) {
    EXPECT_NE(report.find("  " + name + "\n"), std::string::npos) << name;
  }
  EXPECT_NE(report.find("kaldora.str stays"), std::string::npos) << report;
  EXPECT_NE(report.find("Nothing was deleted."), std::string::npos) << report;
}

// Through the platform layer only: on a memory drive the same files move.
TEST(NewSeasonOnMemory, TheSeasonsOutputsMoveOnAMemoryDriveAsOnTheHost) {
  TempDrive memory('M', testing_support::Backing::kMemory);
  for (const auto& [name, bytes] : kOutputs) memory.Write("util/" + name, bytes);
  for (const auto& [name, bytes] : kKept) memory.Write("util/" + name, bytes);
  memory.Write("util/seasons/2026-12-30/kaldora.pts", "the morning's season");
  std::string report;
  ASSERT_EQ(season_tools::NewSeason({memory.Dos("\\util"), "2026-12-30", true, nullptr}, report), 0)
      << report;
  for (const auto& [name, bytes] : kOutputs) {
    EXPECT_EQ(memory.Read("util/seasons/2026-12-30-2/" + name), bytes) << name;
    EXPECT_FALSE(memory.Has("util/" + name)) << name;
  }
  for (const auto& [name, bytes] : kKept) EXPECT_EQ(memory.Read("util/" + name), bytes) << name;
  EXPECT_EQ(memory.Read("util/seasons/2026-12-30/kaldora.pts"), "the morning's season");
}

TEST_F(NewSeasonTest, AFolderOfTheSameDayIsNeverTakenOrTouched) {
  drive_.Write("util/seasons/2026-12-30/kaldora.pts", "the morning's season");
  drive_.MakeDir("util/seasons/2026-12-30-2");
  std::string report;
  ASSERT_EQ(Put(report), 0) << report;
  EXPECT_EQ(Folder("2026-12-30"), (Files{{"kaldora.pts", "the morning's season"}}));
  EXPECT_EQ(Folder("2026-12-30-2"), Files{});
  EXPECT_EQ(Folder("2026-12-30-3"), kOutputs);
}

TEST_F(NewSeasonTest, ASeasonStillGoingOnStaysUnlessForced) {
  drive_.Write("util/velmar.ini", SeasonFileBytes(2, "c:\\sim\\n2sim.exe"));
  Files before = Before();
  before["velmar.ini"] = SeasonFileBytes(2, "c:\\sim\\n2sim.exe");
  std::string report;
  EXPECT_EQ(Put(report), 1);
  EXPECT_EQ(report,
            "The season is not over: velmar.ini names race 02 of 3 as the next one.\n"
            "Nothing was changed. To put it away all the same, add --force.\n");
  EXPECT_EQ(Util(), before);
  EXPECT_FALSE(drive_.Has("util/seasons"));

  report.clear();
  ASSERT_EQ(Put(report, true), 0) << report;
  EXPECT_EQ(Folder("2026-12-30").at("velmar.ini"), SeasonFileBytes(2, "c:\\sim\\n2sim.exe"));
}

TEST_F(NewSeasonTest, NothingToPutAwayChangesNothing) {
  TempDrive empty{'D'};
  empty.Write("util/kaldora.cal", "3\r\n");
  empty.Write("util/kaldora.str", "on loan");
  std::string report;
  EXPECT_EQ(season_tools::NewSeason({empty.Dos("\\util"), "2026-12-30", false, nullptr}, report),
            1);
  EXPECT_NE(report.find("Nothing was changed."), std::string::npos) << report;
  EXPECT_FALSE(empty.Has("util/seasons"));
}

TEST_F(NewSeasonTest, ASeasonsFolderThatIsALinkIsNotFollowed) {
  TempDrive outside{'D'};
  std::filesystem::create_directory_symlink(outside.root(), drive_.Host("util/seasons"));
  std::string report;
  EXPECT_EQ(Put(report), 1);
  EXPECT_NE(report.find("is a link"), std::string::npos) << report;
  EXPECT_EQ(Util(), Before());
  EXPECT_EQ(FilesBelow(outside.root()), Files{});
}

// A program running the season holds its lock: nothing moves until it ends.
TEST_F(NewSeasonTest, ASeasonInUseIsLeftAlone) {
  std::string report;
  {
    platform::LockAttempt running =
        platform::TryLockFolder(drive_.Dos("\\util\\kaldora.lck"), "velmar");
    ASSERT_EQ(running.outcome, platform::LockOutcome::kTaken);
    EXPECT_EQ(Put(report), 1);
    EXPECT_EQ(report, "The season is in use by velmar.\nNothing was changed.\n");
    EXPECT_EQ(Util(), Before());
    EXPECT_FALSE(drive_.Has("util/seasons"));
  }
  report.clear();
  EXPECT_EQ(Put(report), 0) << report;
}

// What a dead run lent is put back from the journal by the next start of a
// program: it must stay where that start looks for it.
TEST_F(NewSeasonTest, AJournalOfADeadRunKeepsTheSeasonInPlace) {
  drive_.Write("util/kaldora.jnl", "KVJ1 what was lent");
  Files before = Before();
  before["kaldora.jnl"] = "KVJ1 what was lent";
  std::string report;
  EXPECT_EQ(Put(report), 1);
  EXPECT_NE(report.find("kaldora.jnl"), std::string::npos) << report;
  EXPECT_NE(report.find("Start kaldora or velmar once"), std::string::npos) << report;
  EXPECT_EQ(Util(), before);
  EXPECT_FALSE(drive_.Has("util/seasons"));
}

// Fails the Nth file operation, once or from then on.
class NthOperationFails : public platform::FaultInjector {
 public:
  NthOperationFails(int n, bool persistent) : n_(n), persistent_(persistent) {}
  bool ShouldFail(platform::FsOp, std::string_view) override {
    ++seen_;
    hit = hit || seen_ >= n_;
    return seen_ == n_ || (persistent_ && seen_ > n_);
  }
  bool hit = false;

 private:
  int n_;
  bool persistent_;
  int seen_ = 0;
};

// The command stopped at every file operation: no file is lost, doubled or
// changed, whatever did not move is told, and running the command again
// puts the rest away.
TEST_F(NewSeasonTest, AFailureAtAnyOperationLosesNothingAndARunAgainFinishes) {
  const Files before = Before();
  Files left = kKept;
  left["kaldora.cal"] = before.at("kaldora.cal");
  for (bool persistent : {false, true}) {
    for (int n = 1;; ++n) {
      std::filesystem::remove_all(drive_.Host("util"));
      SetUp();
      NthOperationFails fault(n, persistent);
      std::string report;
      platform::SetFaultInjector(&fault);
      const int status = Put(report);
      platform::SetFaultInjector(nullptr);
      const std::string what =
          (persistent ? "from operation " : "operation ") + std::to_string(n) + ":\n" + report;
      // Each file is in the util folder or in the season folder, whole.
      Files all = Season();
      if (drive_.Has("util/seasons")) {
        for (const auto& e : std::filesystem::directory_iterator(drive_.Host("util/seasons"))) {
          for (const auto& [name, bytes] : FilesBelow(e.path())) {
            EXPECT_TRUE(all.emplace(name, bytes).second) << name << " twice, " << what;
          }
        }
      }
      EXPECT_EQ(all, before) << what;
      if (status == 0) {
        EXPECT_EQ(Season(), left) << what;
        // A journal that could not forget the move: the next run finishes
        // it, moving nothing more.
        if (drive_.Has("util/kaldora.jnl")) {
          std::string again;
          EXPECT_EQ(Put(again), 0) << what << again;
          EXPECT_NE(again.find("it is finished now"), std::string::npos) << what << again;
        }
      } else {
        EXPECT_NE(report.find("changed"), std::string::npos) << what;
        // Run again, as the report says: the rest is put away.
        std::string again;
        ASSERT_EQ(Put(again), 0) << what << again;
        EXPECT_EQ(Season(), left) << what << again;
      }
      EXPECT_FALSE(drive_.Has("util/kaldora.jnl")) << what;
      if (!fault.hit) break;
    }
  }
}

// The season folders below util\seasons that hold files, with their files.
std::map<std::string, Files> FilledSeasonFolders(const TempDrive& drive) {
  std::map<std::string, Files> folders;
  if (!drive.Has("util/seasons")) return folders;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("util/seasons"))) {
    Files files = FilesBelow(e.path());
    if (!files.empty()) folders[e.path().filename().string()] = files;
  }
  return folders;
}

// The command killed at every file operation (the operation and all after
// it never happen), then run again or a program started: the season is put
// away whole into one folder or stays whole where it was, never split over
// two, the util folder keeps no file of it, and the second run tells what
// it finished.
TEST_F(NewSeasonTest, KilledAtEveryOperationTheNextRunOrStartFinishesIntoOneFolder) {
  Files outputs = kOutputs;
  Files left = kKept;
  left["kaldora.cal"] = Before().at("kaldora.cal");
  for (bool start : {false, true}) {
    for (int n = 1;; ++n) {
      std::filesystem::remove_all(drive_.Host("util"));
      SetUp();
      std::string report;
      bool died = false;
      {
        testing_support::DiesAt kill(n);
        Put(report);
        died = kill.seen() >= n;
      }
      const std::string what = (start ? "a start after a kill at " : "a run after a kill at ") +
                               std::to_string(n) + ":\n" + report;
      const bool wasOpen = drive_.Has("util/kaldora.jnl");
      std::string again;
      if (start) {
        testing_support::RecordingDialog dialog;
        engine::SeasonContext context(engine::KaldoraWindowsProfile());
        context.utilDir = drive_.Dos("\\util");
        EXPECT_EQ(engine::RecoverLoans(context, dialog), engine::RecoveryResult::kRecovered)
            << what;
        for (const auto& call : dialog.calls) again += call.text + "\n";
        if (wasOpen) {
          EXPECT_NE(again.find("put away in"), std::string::npos) << what << again;
        }
      } else {
        const bool putAway = FilledSeasonFolders(drive_).size() == 1 && Season() == left;
        const int status = Put(again);
        // Only a season put away whole before the kill leaves none to put away.
        EXPECT_EQ(status, putAway && !wasOpen ? 1 : 0) << what << again;
        if (wasOpen) {
          EXPECT_NE(again.find("An earlier --new-season did not end"), std::string::npos)
              << what << again;
        }
      }
      EXPECT_FALSE(drive_.Has("util/kaldora.jnl")) << what << again;
      const std::map<std::string, Files> folders = FilledSeasonFolders(drive_);
      if (start && !wasOpen && folders.empty()) {
        // Killed before the move was noted: nothing moved, the season is
        // where it was.
        EXPECT_EQ(Season(), Before()) << what << again;
      } else {
        ASSERT_EQ(folders.size(), 1u) << what << again;
        EXPECT_EQ(folders.begin()->second, outputs) << what << again;
        EXPECT_EQ(Season(), left) << what << again;
      }
      if (!died) break;
    }
  }
}

TEST(NewSeasonCommand, TheCommandLineNamesTheUtilFolder) {
  TempDrive drive{'C'};
  drive.Write("util/kaldora.pts", "points");
  drive.Write("util/01stand.stn", "standings");
  ToolRun r = Tool({"--new-season", drive.Host("util").string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> folders;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("util/seasons"))) {
    folders.push_back(e.path().filename().string());
  }
  ASSERT_EQ(folders.size(), 1u);
  // Today's date, as the machine has it: YYYY-MM-DD.
  EXPECT_EQ(folders[0].size(), 10u);
  EXPECT_EQ(folders[0][4], '-');
  EXPECT_EQ(folders[0][7], '-');
  EXPECT_TRUE(drive.Has("util/seasons/" + folders[0] + "/01stand.stn"));
  // The folder is told as the user typed the util folder.
  EXPECT_NE(r.out.find("put away in " + drive.Host("util/seasons/" + folders[0]).string() + ":\n"),
            std::string::npos)
      << r.out;
  // --force comes anywhere on the line; help names the command.
  drive.Write("util/kaldora.pts", "points");
  EXPECT_EQ(Tool({"--new-season", "--force", drive.Host("util").string()}).status, 0);
  EXPECT_NE(Tool({"--help"}).out.find("season_check --new-season UTILDIR [--force]"),
            std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--new-season"}, "--new-season needs a util directory"},
      {{"--new-season", drive.Host("util").string(), "--sim=x"}, "unknown option: --sim"},
      {{"--new-season", drive.Host("util").string(), "again"}, "unexpected argument: again"},
      {{"--new-season", drive.Host("nowhere").string()}, "no such util directory"},
  };
  for (const Case& c : bad) {
    ToolRun b = Tool(c.args);
    EXPECT_EQ(b.status, 2);
    EXPECT_NE(b.err.find(c.error), std::string::npos) << b.err;
  }
}

}  // namespace
