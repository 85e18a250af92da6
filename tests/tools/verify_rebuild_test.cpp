// season_check --verify and --rebuild: seasons scored by the real standings
// step for either program, spoiled the ways a season goes wrong, found,
// and rebuilt to the bytes that a clean play gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/recovery.h"
#include "engine/season.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tests/support/dies_at.h"
#include "tests/tools/played_season.h"
#include "tests/tools/season_builder.h"
#include "tests/tools/tool_run.h"

namespace {

using testing_support::PlayedSeason;
using testing_support::Result;
using testing_support::Tool;
using testing_support::ToolRun;

constexpr engine::ScoreResult kScored = engine::ScoreResult::kScored;

struct Race {
  const char* event;
  const char* track;
  std::vector<Result> results;
};

// A driver who misses a race, drivers new in later races, two drivers tied
// for the most laps led.
const std::vector<Race> kRaces = {
    {"Daytona 500",
     "daytona",
     {{24, "Jeff Gordon", 100},
      {3, "Dale Earnhardt", 90},
      {6, "Mark Martin", 0},
      {88, "Jarrett, Dale", 0}}},
    {"Goodwrench 400",
     "rockingh",
     {{3, "Dale Earnhardt", 120},
      {6, "Mark Martin", 120},
      {24, "Jeff Gordon", 0},
      {10, "Ricky Rudd", 0}}},
    {"Food City 500",
     "bristol",
     {{6, "Mark Martin", 50}, {88, "Jarrett, Dale", 0}, {24, "Jeff Gordon", 0}}},
    {"Winston 500",
     "talladeg",
     {{88, "Jarrett, Dale", 10},
      {24, "Jeff Gordon", 5},
      {3, "Dale Earnhardt", 0},
      {43, "Richard Petty", 0}}},
};

engine::ScoreResult Play(PlayedSeason& s, int race) {
  const Race& r = kRaces[static_cast<std::size_t>(race) - 1];
  return s.Score(r.event, r.track, r.results);
}

void PlayAll(PlayedSeason& s) {
  for (int race = 1; race <= static_cast<int>(kRaces.size()); ++race) {
    ASSERT_EQ(Play(s, race), kScored) << race;
  }
}

// Every file of the util folder (not its race folders), by name; not the
// season lock's file, which holds nothing of the season.
std::map<std::string, std::string> UtilFiles(const PlayedSeason& s) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(s.drive.Host("util"))) {
    if (e.is_regular_file() && e.path().filename() != "kaldora.lck") {
      files[e.path().filename().string()] = testing_support::TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

// The points file and standings reports of the season played cleanly.
std::map<std::string, std::string> CleanPlay(const engine::SeasonProfile& profile) {
  PlayedSeason s(profile);
  PlayAll(s);
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : UtilFiles(s)) {
    if (name == "kaldora.pts" || name.ends_with("stand.stn")) files[name] = bytes;
  }
  return files;
}

// The copies that the rebuild keeps of the old points file.
std::vector<std::string> KeptCopies(const PlayedSeason& s) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : UtilFiles(s)) {
    if (name.starts_with("kaldora-") && name.ends_with(".pts")) names.push_back(name);
  }
  return names;
}

std::string Line(const std::string& bytes, const std::string& driver) {
  const std::size_t at = bytes.find(driver);
  const std::size_t start = bytes.rfind('\n', at) + 1;
  return bytes.substr(start, bytes.find('\r', at) - start);
}

TEST(VerifySeason, SeasonsPlayedThroughEitherProgramAreConsistentAndNothingIsWritten) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    SCOPED_TRACE(profile->seasonFileName);
    PlayedSeason s(*profile);
    PlayAll(s);
    const auto before = UtilFiles(s);
    ToolRun r = Tool({"--verify", s.Util()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, std::string("Races 01 to 04 replayed from their archives with ") +
                         (profile->dosArithmetic ? "velmar's scoring (16-bit counts)"
                                                 : "kaldora's scoring") +
                         ".\nconsistent\n");
    EXPECT_EQ(r.err, "");
    // The points backups of the undo feature among them.
    EXPECT_EQ(UtilFiles(s), before);
    EXPECT_EQ(platform::CurrentDirectory(), s.drive.Dos("\\util"));
  }
}

TEST(VerifySeason, AStartedSeasonAndOneNotYetScored) {
  PlayedSeason s;
  ToolRun none = Tool({"--verify", s.Util()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No race has been scored yet: the season file names race 01.\nconsistent\n");
  // A points file where no race was scored.
  s.drive.Write("util/kaldora.pts", "175  24 Jeff Gordon\r\n");
  ToolRun stray = Tool({"--verify", s.Util()});
  EXPECT_EQ(stray.status, 1);
  EXPECT_NE(stray.out.find("no race has been scored, yet " + s.In("kaldora.pts") + " exists"),
            std::string::npos)
      << stray.out;
  s.drive.Remove("util/kaldora.pts");
  ASSERT_EQ(Play(s, 1), kScored);
  EXPECT_EQ(Tool({"--verify", s.Util()}).status, 0);
}

// velmar keeps its counts in 16 bits: its season verifies with its own
// scoring, which the season file tells, and departs from kaldora's.
TEST(VerifySeason, VelmarsSixteenBitCountsAreReplayedAsVelmarScoredThem) {
  PlayedSeason s(engine::VelmarProfile());
  ASSERT_EQ(
      s.Score("Daytona 500", "daytona", {{24, "Jeff Gordon", 40000}, {3, "Dale Earnhardt", 0}}),
      kScored);
  ASSERT_EQ(Line(s.drive.Read("util/kaldora.pts"), "Jeff Gordon").substr(40, 6), "-25536");
  ToolRun own = Tool({"--verify", s.Util()});
  EXPECT_EQ(own.status, 0) << own.out;
  // kaldora's season file of a season it has not played yet: velmar's,
  // which names the later race, tells whose the season is.
  s.drive.Write("util/kaldora.ini", testing_support::SeasonFileBytes(1, "c:\\sim\\nascar.exe"));
  EXPECT_EQ(Tool({"--verify", s.Util()}).status, 0);
  ToolRun kaldora = Tool({"--verify", s.Util(), "--program=kaldora"});
  EXPECT_EQ(kaldora.status, 1);
  EXPECT_NE(kaldora.out.find("with kaldora's scoring"), std::string::npos) << kaldora.out;
}

// Race 05 scored (`times` times) by a program that ended before the season
// file named race 06.
void ScoreRaceFiveWithoutMovingOn(PlayedSeason& s, int times) {
  for (int race = 1; race <= 4; ++race) ASSERT_EQ(Play(s, race), kScored);
  const Race& r = kRaces[0];
  s.ctx.raceText = "05";
  s.ctx.currentRace.eventName = r.event;
  s.ctx.currentRace.trackName = r.track;
  s.drive.Write("util/05race.stn", testing_support::RaceFile(r.results));
  s.calendar.push_back(testing_support::RaceLine(r.event, r.track, 40, 0));
  const std::string cal = s.drive.Read("util/kaldora.cal");
  s.drive.Write("util/kaldora.cal", "5" + cal.substr(1) + s.calendar.back() + "\r\n");
  for (int t = 0; t < times; ++t) ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
}

// The ways a season departs from its archives: each is found at its race,
// told, and (where the archives allow) rebuilt to a clean play's bytes.
TEST(VerifySeason, EachWayASeasonDepartsIsFoundAndRebuilt) {
  struct Case {
    const char* name;
    void (*play)(PlayedSeason&);
    std::string told;  // the departure line, "UTIL" for the util folder as typed
    bool rebuilt;      // false: the rebuild must stop, nothing written
  };
  const Case cases[] = {
      {"a race scored twice",
       [](PlayedSeason& s) {
         ASSERT_EQ(Play(s, 1), kScored);
         ASSERT_EQ(Play(s, 2), kScored);
         // The program ended after the merge and before the season file
         // moved on, and scored the race again at its next start.
         ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
         ASSERT_EQ(Play(s, 3), kScored);
         ASSERT_EQ(Play(s, 4), kScored);
       },
       "The season departs from its archives at race 02 (Goodwrench 400): race 02 was scored "
       "twice.",
       true},
      {"a race missing from the points file",
       [](PlayedSeason& s) {
         ASSERT_EQ(Play(s, 1), kScored);
         const std::string before = s.drive.Read("util/kaldora.pts");
         ASSERT_EQ(Play(s, 2), kScored);
         s.drive.Write("util/kaldora.pts", before);
         ASSERT_EQ(Play(s, 3), kScored);
         ASSERT_EQ(Play(s, 4), kScored);
       },
       "The season departs from its archives at race 02 (Goodwrench 400): race 02 is missing "
       "from the points file.",
       true},
      {"the last race scored without the season moving on",
       [](PlayedSeason& s) { ScoreRaceFiveWithoutMovingOn(s, 1); },
       "The season departs from its archives at race 05 (Daytona 500): race 05 is in the points "
       "file, yet the season file names it as the race to come.",
       true},
      {"the last race scored twice without the season moving on",
       [](PlayedSeason& s) { ScoreRaceFiveWithoutMovingOn(s, 2); },
       "The season departs from its archives at race 05 (Daytona 500): race 05 was scored "
       "twice, yet the season file names it as the race to come.",
       true},
      {"a line changed by hand",
       [](PlayedSeason& s) {
         PlayAll(s);
         std::string pts = s.drive.Read("util/kaldora.pts");
         pts.replace(pts.find("Mark Martin") - 8, 4, "999 ");
         s.drive.Write("util/kaldora.pts", pts);
       },
       "The season departs from its archives after race 04 (Winston 500): a driver's line of "
       "the points file was changed by hand.",
       true},
      {"a line changed by hand before race 03",
       [](PlayedSeason& s) {
         ASSERT_EQ(Play(s, 1), kScored);
         ASSERT_EQ(Play(s, 2), kScored);
         std::string pts = s.drive.Read("util/kaldora.pts");
         pts.replace(pts.find("Jeff Gordon") - 8, 4, "1   ");
         s.drive.Write("util/kaldora.pts", pts);
         ASSERT_EQ(Play(s, 3), kScored);
         ASSERT_EQ(Play(s, 4), kScored);
       },
       "The season departs from its archives after race 02 (Goodwrench 400): a driver's line of "
       "the points file was changed by hand.",
       true},
      {"the points file lost",
       [](PlayedSeason& s) {
         PlayAll(s);
         s.drive.Remove("util/kaldora.pts");
       },
       "The season departs from its archives after race 04 (Winston 500): the points file "
       "UTIL/kaldora.pts is missing.",
       true},
      {"the points file lost before race 03",
       [](PlayedSeason& s) {
         ASSERT_EQ(Play(s, 1), kScored);
         ASSERT_EQ(Play(s, 2), kScored);
         s.drive.Remove("util/kaldora.pts");
         ASSERT_EQ(Play(s, 3), kScored);
         ASSERT_EQ(Play(s, 4), kScored);
       },
       "The season departs from its archives at race 03 (Food City 500): the points file was "
       "lost before race 03 and started anew: races 01 to 02 are missing from it.",
       true},
      {"a standings report changed by hand",
       [](PlayedSeason& s) {
         PlayAll(s);
         std::string stand = s.drive.Read("util/03stand.stn");
         stand.replace(stand.find("Ricky Rudd"), 10, "Ricky Ruud");
         s.drive.Write("util/03stand.stn", stand);
       },
       "The season departs from its archives at race 03 (Food City 500): UTIL/03stand.stn "
       "differs from the standings that the race gives.",
       true},
      {"a standings report lost",
       [](PlayedSeason& s) {
         PlayAll(s);
         s.drive.Remove("util/01stand.stn");
       },
       "The season departs from its archives at race 01 (Daytona 500): UTIL/01stand.stn is "
       "missing or cannot be read.",
       true},
      {"an archive missing",
       [](PlayedSeason& s) {
         PlayAll(s);
         s.drive.Remove("util/03race.stn");
       },
       "The season departs from its archives at race 03 (Food City 500): it cannot be replayed, "
       "UTIL/03race.stn is missing.",
       false},
      {"an archive unreadable",
       [](PlayedSeason& s) {
         PlayAll(s);
         s.drive.Remove("util/02race.stn");
         s.drive.MakeDir("util/02race.stn");
       },
       "The season departs from its archives at race 02 (Goodwrench 400): it cannot be "
       "replayed, UTIL/02race.stn cannot be read.",
       false},
      {"a calendar line missing",
       [](PlayedSeason& s) {
         PlayAll(s);
         std::string cal = s.drive.Read("util/kaldora.cal");
         cal.replace(0, 1, "3");
         s.drive.Write("util/kaldora.cal", cal);
       },
       "The season departs from its archives at race 04: it cannot be replayed, "
       "UTIL/kaldora.cal counts only 3 races.",
       false},
  };
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    const auto clean = CleanPlay(*profile);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.name);
      PlayedSeason s(*profile);
      c.play(s);
      if (::testing::Test::HasFatalFailure()) return;
      std::string told = c.told;
      for (std::size_t at; (at = told.find("UTIL")) != std::string::npos;) {
        told.replace(at, 4, s.Util());
      }
      const auto before = UtilFiles(s);
      ToolRun v = Tool({"--verify", s.Util()});
      EXPECT_EQ(v.status, 1);
      EXPECT_NE(v.out.find(told + "\n"), std::string::npos) << v.out;
      EXPECT_EQ(UtilFiles(s), before);

      ToolRun r = Tool({"--rebuild", s.Util()});
      if (!c.rebuilt) {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("Nothing was written.\n")) << r.out;
        EXPECT_EQ(UtilFiles(s), before);
        continue;
      }
      EXPECT_EQ(r.status, 0) << r.out;
      auto after = UtilFiles(s);
      for (const auto& [name, bytes] : clean) EXPECT_EQ(after[name], bytes) << name;
      // The old points file is kept beside it; every other file is as it was.
      const std::vector<std::string> kept = KeptCopies(s);
      if (before.contains("kaldora.pts") && before.at("kaldora.pts") != clean.at("kaldora.pts")) {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(after[kept[0]], before.at("kaldora.pts"));
        after.erase(kept[0]);
      } else {
        EXPECT_TRUE(kept.empty());
      }
      for (const auto& [name, bytes] : before) {
        if (!clean.contains(name)) {
          EXPECT_EQ(after[name], bytes) << name;
        }
      }
      EXPECT_EQ(Tool({"--verify", s.Util()}).status, 0);
      ToolRun again = Tool({"--rebuild", s.Util()});
      EXPECT_EQ(again.status, 0);
      EXPECT_EQ(again.out,
                "Races 01 to 04 replayed from their archives with " +
                    std::string(profile->dosArithmetic ? "velmar's scoring (16-bit counts)"
                                                       : "kaldora's scoring") +
                    ".\nThe points file and every standings report are as the archives give "
                    "them: nothing was written.\n");
    }
  }
}

// The report of a race scored twice, whole: where, how, the driver lines
// that differ, the reports that differ, and what to do.
TEST(VerifySeason, TheReportOfARaceScoredTwice) {
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
  ToolRun r = Tool({"--verify", s.Util()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Races 01 to 01 replayed from their archives with kaldora's scoring.\n"
            "The season departs from its archives at race 01 (Daytona 500): race 01 was scored "
            "twice.\n" +
                s.In("kaldora.pts") +
                ", the lines that differ:\n"
                "  Jeff Gordon\n"
                "    file:     370  24 Jeff Gordon               400   200   2  2  2  2  2  1  1 \n"
                "    archives: 185  24 Jeff Gordon               200   100   1  1  1  1  1  1  1 \n"
                "  Dale Earnhardt\n"
                "    file:     350  3  Dale Earnhardt            400   180   2  0  0  2  2  2  2 \n"
                "    archives: 175  3  Dale Earnhardt            200   90    1  0  0  1  1  2  2 \n"
                "  Mark Martin\n"
                "    file:     330  6  Mark Martin               400   0     2  0  0  2  2  3  3 \n"
                "    archives: 165  6  Mark Martin               200   0     1  0  0  1  1  3  3 \n"
                "  Jarrett, Dale\n"
                "    file:     320  88 Jarrett, Dale             400   0     2  0  0  2  2  4  4 \n"
                "    archives: 160  88 Jarrett, Dale             200   0     1  0  0  1  1  4  4 \n"
                "Standings reports that differ from their races: " +
                s.In("01stand.stn") + ".\nseason_check --rebuild " + s.Util() +
                " writes the points file and the standings reports as the archives give them.\n");
}

TEST(RebuildSeason, ToldWhatChangedAndTheOldPointsFileKept) {
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  ASSERT_EQ(Play(s, 2), kScored);
  ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
  const std::string old = s.drive.Read("util/kaldora.pts");
  ToolRun r = Tool({"--rebuild", s.Util()});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> kept = KeptCopies(s);
  ASSERT_EQ(kept.size(), 1u);
  // kaldora-YYYYMMDD-HHMMSS.pts
  EXPECT_EQ(kept[0].size(), std::string("kaldora-20261230-101502.pts").size()) << kept[0];
  EXPECT_EQ(s.drive.Read("util/" + kept[0]), old);
  const std::string pts = s.drive.Read("util/kaldora.pts");
  EXPECT_EQ(r.out.substr(0, r.out.find("  Jeff Gordon")),
            "Races 01 to 02 replayed from their archives with kaldora's scoring.\n" +
                s.In("02stand.stn") + " was rewritten from race 02.\n" + s.In("kaldora.pts") +
                " was written from races 01 to 02; the old one is kept as " + s.In(kept[0]) +
                ".\nThe lines that changed:\n")
      << r.out;
  EXPECT_NE(r.out.find("    was: " + Line(old, "Ricky Rudd") +
                       "\n    now: " + Line(pts, "Ricky Rudd") + "\n"),
            std::string::npos)
      << r.out;
}

// A missing archive stops the rebuild before anything is written, also
// when the points file is plainly wrong.
TEST(RebuildSeason, AMissingArchiveStopsItAndNothingIsWritten) {
  PlayedSeason s;
  PlayAll(s);
  s.drive.Remove("util/kaldora.pts");
  s.drive.Remove("util/02race.stn");
  const auto before = UtilFiles(s);
  ToolRun r = Tool({"--rebuild", s.Util()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "race 02 (Goodwrench 400) cannot be replayed: " + s.In("02race.stn") +
                       " is missing.\nNothing was written.\n");
  EXPECT_EQ(UtilFiles(s), before);
}

// The rebuild holds the programs' season lock and leaves what a dead run
// left to the next start; the verify tells of it.
TEST(RebuildSeason, NotWhileAProgramHoldsTheSeasonNorBeforeADeadRunIsFinished) {
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
  const auto before = UtilFiles(s);
  {
    platform::LockAttempt held =
        platform::TryLockFolder(s.drive.Dos("\\util\\kaldora.lck"), "velmar");
    ASSERT_EQ(held.outcome, platform::LockOutcome::kTaken);
    ToolRun r = Tool({"--rebuild", s.Util()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "The season is in use by velmar.\nNothing was changed.\n");
    EXPECT_EQ(UtilFiles(s), before);
  }
  s.drive.Write("util/kaldora.jnl", "KVJ1");
  const std::string dead = s.In("kaldora.jnl") +
                           " is there: a run of the season ended before it was done, and the "
                           "next start of kaldora or velmar puts back or finishes what it left.\n";
  ToolRun r = Tool({"--rebuild", s.Util()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, dead +
                       "Start kaldora or velmar once, so that it finishes that run, then "
                       "rebuild.\nNothing was written.\n");
  ToolRun v = Tool({"--verify", s.Util()});
  EXPECT_EQ(v.status, 1);
  EXPECT_TRUE(v.out.starts_with(dead)) << v.out;
  s.drive.Remove("util/kaldora.jnl");
  EXPECT_EQ(Tool({"--rebuild", s.Util()}).status, 0);
  EXPECT_EQ(Tool({"--verify", s.Util()}).status, 0);
}

TEST(VerifySeason, CommandLineMistakesAndNoSeasonFile) {
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  for (const char* command : {"--verify", "--rebuild"}) {
    SCOPED_TRACE(command);
    ToolRun none = Tool({command});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(
        none.err.starts_with(std::string("season_check: ") + command + " needs a util directory\n"))
        << none.err;
    EXPECT_EQ(Tool({command, s.Util(), "--program=nascar"}).status, 2);
    EXPECT_EQ(Tool({command, s.Util(), "extra"}).status, 2);
  }
  s.drive.Remove("util/kaldora.ini");
  ToolRun r = Tool({"--verify", s.Util()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "No season file (kaldora.ini or velmar.ini) is in " + s.Util() +
                       ": nothing tells which races were scored.\n");
}

// The rebuild stopped at every file operation, once and from then on,
// leaves each file as it was or as the rebuild writes it, and a rebuild
// after it finishes the work.
class FailFrom : public platform::FaultInjector {
 public:
  FailFrom(int n, bool once) : n_(n), once_(once) {}
  bool ShouldFail(platform::FsOp, std::string_view) override {
    ++seen_;
    return once_ ? seen_ == n_ : seen_ >= n_;
  }
  int seen_ = 0;

 private:
  int n_;
  bool once_;
};

TEST(RebuildSeason, StoppedAtEveryFileOperationItIsDoneOrUndone) {
  const auto clean = CleanPlay(engine::KaldoraWindowsProfile());
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
  for (int race = 2; race <= 4; ++race) ASSERT_EQ(Play(s, race), kScored);
  s.drive.Remove("util/03stand.stn");
  const auto before = UtilFiles(s);
  auto putBack = [&] {
    for (const auto& [name, bytes] : UtilFiles(s)) s.drive.Remove("util/" + name);
    for (const auto& [name, bytes] : before) s.drive.Write("util/" + name, bytes);
  };
  for (bool once : {true, false}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(once ? "once " : "from ") + std::to_string(n));
      putBack();
      FailFrom fault(n, once);
      platform::SetFaultInjector(&fault);
      ToolRun r = Tool({"--rebuild", s.Util()});
      platform::SetFaultInjector(nullptr);
      auto after = UtilFiles(s);
      for (const std::string& name : KeptCopies(s)) {
        EXPECT_EQ(after[name], before.at("kaldora.pts"));
        after.erase(name);
      }
      // A rebuild stopped while its files went into place (or while its
      // journal forgot the step) keeps its step, and the files not in
      // place yet beside theirs, for the next run.
      const bool leftOpen = s.drive.Has("util/kaldora.jnl");
      for (const auto& [name, bytes] : after) {
        // A temporary file that a failing system would not let go.
        if (!once && name.find(".~") != std::string::npos) continue;
        if (leftOpen && (name == "kaldora.jnl" || name.ends_with(".~new"))) continue;
        if (clean.contains(name) && bytes == clean.at(name)) continue;
        EXPECT_TRUE(before.contains(name) && bytes == before.at(name)) << name;
      }
      for (const auto& [name, bytes] : before) {
        EXPECT_TRUE(after.contains(name)) << name;
      }
      if (r.status == 0) {
        for (const auto& [name, bytes] : clean) EXPECT_EQ(after[name], bytes) << name << r.out;
      }
      ASSERT_EQ(Tool({"--rebuild", s.Util()}).status, 0);
      after = UtilFiles(s);
      for (const auto& [name, bytes] : clean) EXPECT_EQ(after[name], bytes) << name;
      EXPECT_FALSE(after.contains("kaldora.jnl"));
      for (const auto& [name, bytes] : after) EXPECT_FALSE(name.ends_with(".~new")) << name;
      if (fault.seen_ < n) break;  // the rebuild ran through without the fault
    }
  }
}

// The rebuild killed at every file operation (the operation and all after
// it never happen), then run again or a program started: the points file
// and the standings reports are all as they were or all rebuilt, never
// some of each, and nothing of the rebuild is left in the util folder.
TEST(RebuildSeason, KilledAtEveryOperationTheNextRunOrStartLeavesItWhole) {
  const auto clean = CleanPlay(engine::KaldoraWindowsProfile());
  PlayedSeason s;
  ASSERT_EQ(Play(s, 1), kScored);
  ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), kScored);
  for (int race = 2; race <= 4; ++race) ASSERT_EQ(Play(s, race), kScored);
  s.drive.Remove("util/03stand.stn");
  const auto before = UtilFiles(s);
  for (bool start : {false, true}) {
    int finished = 0;  // kills after which a start found the rebuild to finish
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(start ? "a start" : "a rebuild") + " after a kill at " +
                   std::to_string(n));
      for (const auto& [name, bytes] : UtilFiles(s)) s.drive.Remove("util/" + name);
      for (const auto& [name, bytes] : before) s.drive.Write("util/" + name, bytes);
      bool died = false;
      {
        testing_support::DiesAt kill(n);
        Tool({"--rebuild", s.Util()});
        died = kill.seen() >= n;
      }
      if (!died) break;
      if (start) {
        testing_support::RecordingDialog dialog;
        finished += s.drive.Has("util/kaldora.jnl");
        ASSERT_EQ(engine::RecoverLoans(s.ctx, dialog), engine::RecoveryResult::kRecovered);
        engine::RemoveLeftovers(s.ctx);
      } else {
        ASSERT_EQ(Tool({"--rebuild", s.Util()}).status, 0);
      }
      auto after = UtilFiles(s);
      for (const std::string& name : KeptCopies(s)) after.erase(name);
      // The killed run's temporary files carry this process's id, which a
      // start leaves for it.
      std::erase_if(after, [](const auto& f) {
        return f.first.find(".~") != std::string::npos && !f.first.ends_with(".~new");
      });
      EXPECT_FALSE(after.contains("kaldora.jnl"));
      bool allBefore = true, allClean = true;
      for (const auto& [name, bytes] : after) {
        EXPECT_FALSE(name.ends_with(".~new")) << name;
        allBefore = allBefore && before.contains(name) && before.at(name) == bytes;
      }
      allBefore = allBefore && after.size() == before.size();
      for (const auto& [name, bytes] : clean) {
        allClean = allClean && after.contains(name) && after.at(name) == bytes;
      }
      std::string differs;
      for (const auto& [name, bytes] : clean) {
        if (!after.contains(name) || after.at(name) != bytes) differs += name + " ";
      }
      EXPECT_TRUE(start ? allBefore || allClean : allClean) << "not rebuilt: " << differs;
      ASSERT_LT(n, 2000);
    }
    if (start) {
      EXPECT_GT(finished, 0);
    }
  }
}

}  // namespace
