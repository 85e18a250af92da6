/*
 * Runs the season tool on small scored seasons and checks two jobs: writing the standings history
 * as CSV and HTML, and taking races back with --undo. Each test scores races through PlayedSeason,
 * which leaves a points file, a season file and numbered copies on a temporary drive, then runs
 * Tool on that util folder and compares exit status, exact text and file bytes. The season file's
 * race number is the next race to run, so the history covers races below it and an undo lowers it.
 * The last tests kill the undo at successive file operations and check that recovery or a second
 * undo leaves the points file and the season file in agreement.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season.h"
#include "engine/season_file.h"
#include "engine/standings.h"
#include "engine/texts.h"
#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tests/engine/golden_files.h"
#include "tests/support/dies_at.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/played_season.h"
#include "tests/tools/season_builder.h"
#include "tests/tools/tool_run.h"

namespace {

using testing_support::DiesAt;
using testing_support::PlayedSeason;
using testing_support::RecordingDialog;
using testing_support::Result;
using testing_support::TempDrive;
using testing_support::Tool;
using testing_support::ToolRun;

// The names carry characters that need care in the output: an ampersand and angle brackets for
// HTML, a comma for CSV, and double quotes in the second race. The fields also differ: car 99 runs
// only here, car 10 only in race 2, and car 88 misses race 2. The golden files depend on these
// values.
const std::vector<Result> kRace1 = {{24, "Jeff Gordon", 100},
                                    {3, "Dale Earnhardt", 90},
                                    {6, "Mark Martin", 0},
                                    {99, "Bill O'Neil & <Sons>", 0},
                                    {88, "Jarrett, Dale", 0}};
const std::vector<Result> kRace2 = {{3, "Dale Earnhardt", 120},
                                    {6, "Mark Martin", 10},
                                    {24, "Jeff Gordon", 0},
                                    {10, "Ricky \"Rudd\"", 0}};
const std::vector<Result> kRace3 = {
    {6, "Mark Martin", 50}, {88, "Jarrett, Dale", 50}, {24, "Jeff Gordon", 0}};

TEST(SeasonHistory, CsvAndHtmlOfThreeScoredRaces) {
  PlayedSeason s;
  s.Player({"earnh.car", 3, "Dale Earnhardt"});
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
  ASSERT_EQ(s.Score("Food City 500", "bristol", kRace3), engine::ScoreResult::kScored);
  // Both outputs point into a folder that is missing, so this run must fail before the good one
  // below.
  ToolRun r = Tool({"--history", s.Util(), "--csv", s.drive.Host("out/season.csv").string(),
                    "--html", s.drive.Host("out/season.html").string()});
  // Its folder does not exist yet.
  EXPECT_EQ(r.status, 1);
  // The whole error text is compared, so only the CSV path may be reported, although the HTML path
  // lies in the same missing folder.
  EXPECT_EQ(r.err,
            "season_check: could not write " + s.drive.Host("out/season.csv").string() + "\n");
  s.drive.MakeDir("out");
  r = Tool({"--history", s.Util(), "--csv", s.drive.Host("out/season.csv").string(), "--html",
            s.drive.Host("out/season.html").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3 races of standings written.\n");
  testing_support::ExpectGolden("tools/history.csv", s.drive.Read("out/season.csv"));
  const std::string html = s.drive.Read("out/season.html");
  testing_support::ExpectGolden("tools/history.html", html);
  // Self-contained: no script and nothing fetched from elsewhere.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
}

// Without the simulator's car files the player is not known: the page
// marks no line and says so, and so does the tool.
TEST(SeasonHistory, ThePlayerUnknown) {
  // A captureless lambda converts to the plain function pointer, so each case can carry its own
  // way of spoiling the season. The reason is kept without its full stop, which the expected text
  // adds.
  struct Case {
    const char* name;
    void (*spoil)(PlayedSeason&);
    const char* why;
  } cases[] = {
      {"no season file",
       [](PlayedSeason& s) { std::filesystem::remove(s.drive.Host("util/kaldora.ini")); },
       "no simulator is known (no season file names one); give its path with --sim"},
      {"no player's car file",
       [](PlayedSeason& s) { std::filesystem::remove(s.drive.Host("sim/cars/earnh.car")); },
       "the player's car of race 02 was not found"},
  };
  // Every case plays a fresh season, so a file removed for one case is still there for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayedSeason s;
    s.Player({"earnh.car", 3, "Dale Earnhardt"});
    ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
    ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
    // Spoiled only after both races are scored, so that the scoring itself still finds its files.
    c.spoil(s);
    const std::string html = s.drive.Host("s.html").string();
    ToolRun r = Tool({"--history", s.Util(), "--html", html});
    // An unknown player is a remark, not a failure: the page is written and the status stays 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              std::string("2 races of standings written.\nThe player's line is not marked: ") +
                  c.why + ".\n");
    const std::string page = s.drive.Read("s.html");
    EXPECT_EQ(page.find("class=\"player\""), std::string::npos);
    EXPECT_NE(page.find("the player is not known"), std::string::npos);
  }
  // The simulator given on the command line names him.
  PlayedSeason s;
  s.Player({"earnh.car", 3, "Dale Earnhardt"});
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  std::filesystem::remove(s.drive.Host("util/kaldora.ini"));
  const std::string html = s.drive.Host("s.html").string();
  // With the season file gone, --sim is the only source of the simulator's path. The line also
  // mixes both option forms, --html=PATH and --sim PATH.
  ToolRun r = Tool(
      {"--history", s.Util(), "--html=" + html, "--sim", s.drive.Host("sim/nascar.exe").string()});
  // The exact match also proves that the remark about the unmarked player is absent, and that one
  // race is told in the singular.
  EXPECT_EQ(r.out, "1 race of standings written.\n");
  EXPECT_NE(s.drive.Read("s.html").find("<tr class=\"player\">"), std::string::npos);
}

TEST(SeasonHistory, OnlyRacesBeforeTheSeasonFilesRaceAndNoneAtAll) {
  PlayedSeason s;
  s.drive.MakeDir("out");
  const std::string csv = s.drive.Host("out/s.csv").string();
  ToolRun none = Tool({"--history", s.Util(), "--csv", csv});
  EXPECT_EQ(none.out, "0 races of standings written.\n");
  // With no race scored the CSV still gets its header line, and nothing after it.
  EXPECT_EQ(s.drive.Read("out/s.csv"),
            "race,event,track,position,car,driver,points,starts,wins,poles,laps_completed,"
            "laps_led,top5,top10,best_finish,worst_finish\n");
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
  // The season is set back to race 2: its old report no longer counts.
  s.drive.Write("util/kaldora.ini", testing_support::SeasonFileBytes(2, "c:\\sim\\nascar.exe"));
  ToolRun r = Tool({"--history", s.Util(), "--csv", csv});
  // The files of race 2 are still in the folder; the season file alone, now naming 2 as the next
  // race, limits the history to race 1.
  EXPECT_EQ(r.out, "1 race of standings written.\n");
  // The header and race 1's rows of the three races' history.
  const std::string history = TempDrive::ReadHost(testing_support::GoldenPath("tools/history.csv"));
  // The first row of race 2 starts right after a line break. Cutting at race2 + 1 keeps that
  // break, which ends race 1's last row. Race 1 here must therefore stay the same event, track and
  // results as in the golden file's season.
  const std::size_t race2 = history.find("\n2,");
  ASSERT_NE(race2, std::string::npos);
  EXPECT_EQ(s.drive.Read("out/s.csv"), history.substr(0, race2 + 1));
}

TEST(UndoRace, PutsThePointsFileAndTheSeasonBackToTheRace) {
  PlayedSeason s;
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  EXPECT_FALSE(s.drive.Has("util/01points.bak"));  // no points file before the first race
  const std::string afterRace1 = s.drive.Read("util/kaldora.pts");
  ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
  // The copy numbered NN holds the points file as it stood before race NN was scored, so
  // 02points.bak equals the file after race 1. The undo relies on this numbering.
  EXPECT_EQ(s.drive.Read("util/02points.bak"), afterRace1);
  const std::string afterRace2 = s.drive.Read("util/kaldora.pts");
  ASSERT_EQ(s.Score("Food City 500", "bristol", kRace3), engine::ScoreResult::kScored);
  EXPECT_EQ(s.drive.Read("util/03points.bak"), afterRace2);
  ASSERT_EQ(s.SeasonRace(), 4);
  // Everything but the first byte. The undo from 4 to 3 may change only that one digit, which
  // holds as long as the race numbers here have a single digit.
  const std::string seasonTail = s.drive.Read("util/kaldora.ini").substr(1);

  ToolRun r = Tool({"--undo", s.Util(), "3"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, s.In("kaldora.pts") +
                       " was put back as it was before race 03 was scored (from " +
                       s.In("03points.bak") + ").\n" + s.In("kaldora.ini") +
                       ": the next race is 03 again (it was 04).\n");
  EXPECT_EQ(s.drive.Read("util/kaldora.pts"), afterRace2);
  EXPECT_EQ(s.SeasonRace(), 3);
  EXPECT_EQ(s.drive.Read("util/kaldora.ini").substr(1), seasonTail);

  // Race 3 is scored again with other results; taking back two races at
  // once says so.
  s.ctx.raceNumber = 3;
  // The tool changed only the files, and the context in memory was not given to it, which is why
  // the race number is set by hand first. Race 3 gets race 2's results this time, so its points
  // differ from the first scoring.
  ASSERT_EQ(s.Score("Food City 500", "bristol", kRace2), engine::ScoreResult::kScored);
  r = Tool({"--undo", s.Util(), "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, s.In("kaldora.pts") +
                       " was put back as it was before race 02 was scored (from " +
                       s.In("02points.bak") + ").\n" + s.In("kaldora.ini") +
                       ": the next race is 02 again (it was 04).\n"
                       "  Races 02 to 03 are all taken back: they must be scored again.\n");
  // Going back two races takes the older copy directly, so the new results of race 3 leave no
  // trace.
  EXPECT_EQ(s.drive.Read("util/kaldora.pts"), afterRace1);
  EXPECT_EQ(s.SeasonRace(), 2);

  // The first race made the points file: it is moved aside.
  r = Tool({"--undo", s.Util(), "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Race 01 created the points file: " + s.In("kaldora.pts") + " was moved to " +
                       s.In("01points.und") + ".\n" + s.In("kaldora.ini") +
                       ": the next race is 01 again (it was 02).\n");
  EXPECT_FALSE(s.drive.Has("util/kaldora.pts"));
  // The points of the undone first race are kept whole under the new name, not deleted.
  EXPECT_EQ(s.drive.Read("util/01points.und"), afterRace1);
  EXPECT_EQ(s.SeasonRace(), 1);
}

TEST(UndoRace, WaitsForTheProgramThatHoldsTheSeason) {
  PlayedSeason s;
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
  const std::string points = s.drive.Read("util/kaldora.pts");
  const std::string season = s.drive.Read("util/kaldora.ini");
  {
    // The lock is held as long as this object lives, so the closing brace of the block releases it
    // for the second undo. The name given here is the one the refusal must show.
    platform::LockAttempt running =
        platform::TryLockFolder(s.drive.Dos("\\util\\kaldora.lck"), "velmar");
    ASSERT_EQ(running.outcome, platform::LockOutcome::kTaken);
    ToolRun r = Tool({"--undo", s.Util(), "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "The season is in use by velmar.\nNothing was changed.\n");
    // Both files are compared byte by byte, since a refusal that came after the first change would
    // leave them out of step.
    EXPECT_EQ(s.drive.Read("util/kaldora.pts"), points);
    EXPECT_EQ(s.drive.Read("util/kaldora.ini"), season);
  }
  // Once the program has ended, the undo runs.
  ToolRun r = Tool({"--undo", s.Util(), "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(s.SeasonRace(), 2);
}

TEST(UndoRace, RefusesWhatItCannotTakeBack) {
  PlayedSeason s;
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  ASSERT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kScored);
  const std::string points = s.drive.Read("util/kaldora.pts");
  // Two races are scored, so the next one is 3: race 3 lies just past what can be undone, and 0 is
  // below the first race.
  struct Case {
    const char* race;
    const char* expected;
  } cases[] = {
      {"3", "Race 03 has not been scored yet: no season file is past it.\nNothing was changed.\n"},
      {"0", "There is no race 0 in a season.\n"},
  };
  for (const Case& c : cases) {
    ToolRun r = Tool({"--undo", s.Util(), c.race});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.expected);
  }
  // A missing copy is fatal for race 2, unlike race 1, which has no copy because no points file
  // existed before it.
  std::filesystem::remove(s.drive.Host("util/02points.bak"));
  ToolRun r = Tool({"--undo", s.Util(), "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "No copy of the points file was kept before race 02 was scored "
            "(" +
                s.In("02points.bak") + " is missing).\nNothing was changed.\n");
  EXPECT_EQ(s.drive.Read("util/kaldora.pts"), points);
  EXPECT_EQ(s.SeasonRace(), 3);
}

// Makes opening any file whose path contains the given text fail, for as long as the object lives.
// The constructor registers the object by its address and the destructor sets the injector to
// null, not to an earlier one, so two of these must not be nested.
class FailOn : public platform::FaultInjector {
 public:
  explicit FailOn(std::string part) : part_(std::move(part)) { platform::SetFaultInjector(this); }
  ~FailOn() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    // Only opening fails; other operations on the same path go through.
    return op == platform::FsOp::kOpen && path.find(part_) != std::string_view::npos;
  }

 private:
  std::string part_;
};

// Scoring does not change the season when its copy cannot be kept.
TEST(UndoRace, ScoringStopsWhenTheCopyCannotBeWritten) {
  PlayedSeason s;
  ASSERT_EQ(s.Score("Daytona 500", "daytona", kRace1), engine::ScoreResult::kScored);
  const std::string points = s.drive.Read("util/kaldora.pts");
  {
    FailOn fail("02points.bak");
    EXPECT_EQ(s.Score("Goodwrench 400", "rockingh", kRace2), engine::ScoreResult::kNotMerged);
  }
  EXPECT_EQ(s.drive.Read("util/kaldora.pts"), points);
  // The scoring must stop before it writes the race's standings, not only before it changes the
  // points.
  EXPECT_FALSE(s.drive.Has("util/02stand.stn"));
  ASSERT_EQ(s.dialog.calls.size(), 1u);
  EXPECT_EQ(s.dialog.calls[0].text,
            "The following file could not be written:\n  '02points.bak'\nThe season points file "
            "was not changed !\n");
}

// The undo changes the points file and then the season file: stopped dead
// between any two of its operations, the next start of a program finds the
// race taken back or still scored, never the season file past a race whose
// points are gone (which would lose it) nor the reverse.
TEST(UndoRace, AnUndoStoppedAtAnyOperationIsWholeAfterTheNextStart) {
  // The two cases take different paths: race 3 is restored from its copy, while race 1 has none
  // and its points file is moved aside.
  struct Case {
    const char* race;
    int racesPlayed;
  } cases[] = {{"3", 3}, {"1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("undo of race ") + c.race);
    // A failed ASSERT inside this lambda returns from the lambda only, not from the test.
    auto play = [&](PlayedSeason& s) {
      const std::vector<Result>* races[] = {&kRace1, &kRace2, &kRace3};
      for (int i = 0; i < c.racesPlayed; ++i)
        ASSERT_EQ(s.Score("Race", "daytona", *races[i]), engine::ScoreResult::kScored);
    };
    int count = 0;
    std::string before, after;
    {
      PlayedSeason s;
      play(s);
      after = s.drive.Read("util/kaldora.pts");
      // For race 3 this reads util/03points.bak. The leading zero is fixed, so the cases must keep
      // to one-digit races. Race 1 has no earlier points, hence the empty string.
      before = c.racesPlayed > 1 ? s.drive.Read("util/0" + std::string(c.race) + "points.bak")
                                 : std::string();
      // With 0 nothing is killed and the operations are only counted. It is set up after the races
      // are played, so that the count covers the undo alone.
      DiesAt counting(0);
      ASSERT_EQ(Tool({"--undo", s.Util(), c.race}).status, 0);
      count = counting.seen();
    }
    // Without this check a count of 0 would skip the loop below and the test would pass without
    // testing anything.
    ASSERT_GT(count, 0);
    const int race = std::stoi(c.race);
    // Each kill needs a newly played season, because the one before was left half changed.
    // Comparing it with the bytes saved above requires that the same results always give the same
    // points file.
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("dead from operation " + std::to_string(n));
      PlayedSeason s;
      play(s);
      {
        // The block ends before the recovery, so that the recovery runs with working file
        // operations. The status of the killed run is ignored, as it says nothing about the files.
        DiesAt dead(n);
        Tool({"--undo", s.Util(), c.race});
      }
      ASSERT_EQ(engine::RecoverLoans(s.ctx, s.dialog), engine::RecoveryResult::kRecovered);
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
      const bool hasPoints = s.drive.Has("util/kaldora.pts");
      const std::string points = hasPoints ? s.drive.Read("util/kaldora.pts") : "";
      // The season file decides which points are right. For race 3, a next race of 3 requires the
      // copy's bytes and 4 requires the points as scored. For race 1, a next race of 1 requires
      // that no points file exists.
      if (s.SeasonRace() == race) {
        EXPECT_EQ(hasPoints, c.racesPlayed > 1);
        EXPECT_EQ(points, before);
      } else {
        EXPECT_EQ(s.SeasonRace(), c.racesPlayed + 1);
        EXPECT_EQ(points, after);
      }
    }
  }
}

// Killed at every operation and then run again, the undo finishes the step
// that the killed run left open and says so (never that no copy was kept,
// nor that the race was not scored): the race is taken back once, with the
// points file from before it.
TEST(UndoRace, AnUndoKilledAtAnyOperationIsFinishedByTheNextUndo) {
  struct Case {
    const char* race;
    int racesPlayed;
  } cases[] = {{"3", 3}, {"1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("undo of race ") + c.race);
    auto play = [&](PlayedSeason& s) {
      const std::vector<Result>* races[] = {&kRace1, &kRace2, &kRace3};
      for (int i = 0; i < c.racesPlayed; ++i)
        ASSERT_EQ(s.Score("Race", "daytona", *races[i]), engine::ScoreResult::kScored);
    };
    const int race = std::stoi(c.race);
    int open = 0;  // kills that left the step open
    // The number of operations is not counted beforehand: n rises until the undo ends without
    // reaching operation n. If it made 12 operations, n = 13 would see only 12 and end the loop.
    for (int n = 1;; ++n) {
      SCOPED_TRACE("dead from operation " + std::to_string(n));
      PlayedSeason s;
      play(s);
      const std::string before =
          c.racesPlayed > 1 ? s.drive.Read("util/0" + std::string(c.race) + "points.bak") : "";
      const std::string after = s.drive.Read("util/kaldora.pts");
      bool died = false;
      {
        DiesAt dead(n);
        Tool({"--undo", s.Util(), c.race});
        died = dead.seen() >= n;
      }
      if (!died) break;
      // A journal still present means that the kill fell inside the noted step. This has to be
      // read before the second undo, which removes it.
      const bool wasOpen = s.drive.Has("util/kaldora.jnl");
      open += wasOpen;
      // No recovery runs in between, so the undo itself has to finish the open step. It must
      // report success wherever the kill fell, even when no journal was left.
      ToolRun again = Tool({"--undo", s.Util(), c.race});
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_EQ(again.out.find("No copy of the points file"), std::string::npos) << again.out;
      EXPECT_EQ(again.out.find("has not been scored yet"), std::string::npos) << again.out;
      if (wasOpen) {
        EXPECT_NE(again.out.find("An earlier --undo of race 0" + std::string(c.race)),
                  std::string::npos)
            << again.out;
      }
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
      // Equal to the race, not one below it: finishing the old undo must not take back a second
      // race.
      EXPECT_EQ(s.SeasonRace(), race);
      EXPECT_EQ(s.drive.Has("util/kaldora.pts"), c.racesPlayed > 1);
      if (c.racesPlayed > 1) {
        EXPECT_EQ(s.drive.Read("util/kaldora.pts"), before);
      } else {
        EXPECT_EQ(s.drive.Read("util/01points.und"), after);
      }
    }
    // At least one kill must have left the journal behind, or the check for the message about an
    // earlier undo would never have run.
    EXPECT_GT(open, 0);
  }
}

}  // namespace
