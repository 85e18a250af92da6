#include "engine/standings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/season_layout.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "tests/engine/golden_files.h"
#include "tests/engine/program_variants.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using engine::FieldTable;
using engine::SeasonContext;
using engine::SeasonProfile;
using testing_support::Backing;
using testing_support::kVariants;
using testing_support::ProgramName;
using testing_support::RecordingDialog;
using testing_support::TempDrive;
using testing_support::Variant;
using testing_support::VariantName;

struct Result {
  int finish;
  int start;
  int car;
  const char* name;
  int laps;
  int led;
};

// NNrace.stn as the race session archives it: its two header lines, the
// simulator's five heading lines (empty lines between them count for
// nothing), then one line per driver in the columns the scoring reads.
std::string RaceFile(const std::vector<Result>& results) {
  std::string out =
      "Race results\n Race No 01 at 'Daytona 500' ('daytona' track)\n\r\n"
      "Nascar Racing\r\n\r\nUnofficial results\r\nDaytona\r\n\r\n"
      "Fin St  Car  Driver                     Laps Led\r\n"
      "--- --- ---- -------------------------- ---- ---\r\n";
  char buf[120];
  for (const Result& r : results) {
    std::snprintf(buf, sizeof buf, "%-3d%-5d%-5d%-27s%-4d%d\r\n", r.finish, r.start, r.car, r.name,
                  r.laps, r.led);
    out += buf;
  }
  return out;
}

// A points-file line as the season writes it.
std::string PointsLine(int points, int car, const char* name, int laps, int led, int starts,
                       int wins, int poles, int top5, int top10, int best, int worst) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\r\n",
                points, car, name, laps, led, starts, wins, poles, top5, top10, best, worst);
  return buf;
}

struct Season {
  TempDrive drive;
  SeasonContext ctx;
  std::unique_ptr<FieldTable> table = std::make_unique<FieldTable>();
  RecordingDialog dialog;

  explicit Season(const SeasonProfile& profile, Backing backing = Backing::kMemory)
      : drive('C', backing), ctx(profile) {
    drive.MakeDir("util");
    drive.Enter("util");
    ctx.utilDir = drive.Dos("\\UTIL");
  }
  engine::ScoreResult Score(int race, const std::vector<Result>& results, int carCount = 40) {
    ctx.raceNumber = static_cast<std::uint8_t>(race);
    ctx.raceText = engine::RaceText(race);
    ctx.currentRace.eventName = "Race " + ctx.raceText;
    ctx.currentRace.trackName = race % 2 ? "daytona" : "rockingh";
    ctx.currentRace.carCount = carCount;
    drive.Write("util/" + ctx.raceText + "race.stn", RaceFile(results));
    return engine::ScoreRace(ctx, *table, dialog);
  }
  std::string Points() const { return drive.Read("util/kaldora.pts"); }
};

// Race 1: the winner leads the most laps (185), two drivers share the most
// laps led, the result lines are not in finishing order.
const std::vector<Result> kRace1 = {
    {2, 3, 24, "Jeff Gordon", 200, 80}, {1, 1, 3, "Dale Earnhardt", 200, 80},
    {3, 2, 6, "Mark Martin", 200, 1},   {4, 5, 88, "Dale Jarrett", 199, 0},
    {5, 4, 5, "Terry Labonte", 199, 0}, {6, 6, 43, "Bobby Hamilton", 198, 0},
    {7, 8, 2, "Rusty Wallace", 150, 0},
};

// Race 2: Rusty Wallace misses it, Ricky Rudd is new.
const std::vector<Result> kRace2 = {
    {1, 2, 88, "Dale Jarrett", 300, 150}, {2, 1, 24, "Jeff Gordon", 300, 100},
    {3, 3, 10, "Ricky Rudd", 300, 50},    {4, 4, 3, "Dale Earnhardt", 299, 0},
    {5, 5, 6, "Mark Martin", 299, 0},     {6, 6, 5, "Terry Labonte", 250, 0},
    {7, 7, 43, "Bobby Hamilton", 10, 0},
};

// Race 3: every driver leads the same number of laps.
const std::vector<Result> kRace3 = {
    {1, 1, 6, "Mark Martin", 100, 0},   {2, 2, 24, "Jeff Gordon", 100, 0},
    {3, 3, 2, "Rusty Wallace", 100, 0}, {4, 4, 10, "Ricky Rudd", 100, 0},
    {5, 5, 88, "Dale Jarrett", 99, 0},
};

class StandingsGolden : public ::testing::TestWithParam<Variant> {};

TEST_P(StandingsGolden, ThreeRacesInARow) {
  const SeasonProfile& profile = GetParam().profile();
  Season s(profile);
  const std::string prefix = std::string("standings/season_") + ProgramName(profile);
  ASSERT_EQ(s.Score(1, kRace1), engine::ScoreResult::kScored);
  EXPECT_EQ(s.table->count, 7u);
  testing_support::ExpectGolden(prefix + "_race1.pts", s.Points());
  testing_support::ExpectGolden(prefix + "_01stand.stn", s.drive.Read("util/01stand.stn"));
  ASSERT_EQ(s.Score(2, kRace2), engine::ScoreResult::kScored);
  EXPECT_EQ(s.table->count, 8u);
  testing_support::ExpectGolden(prefix + "_race2.pts", s.Points());
  testing_support::ExpectGolden(prefix + "_02stand.stn", s.drive.Read("util/02stand.stn"));
  ASSERT_EQ(s.Score(3, kRace3), engine::ScoreResult::kScored);
  testing_support::ExpectGolden(prefix + "_race3.pts", s.Points());
  testing_support::ExpectGolden(prefix + "_03stand.stn", s.drive.Read("util/03stand.stn"));
  EXPECT_TRUE(s.dialog.calls.empty());
  EXPECT_FALSE(s.drive.Has("util/kaldora.tmp"));
}

// A season written by hand: names inside longer names, a three-digit car
// number, a short line and an empty line, and (for the DOS program's 16-bit
// totals) a lap count near 32767.
std::string HandSeason() {
  return PointsLine(500, 5, "Terry Labonte Sr", 600, 10, 3, 1, 0, 2, 3, 1, 9) + "12\r\n" +
         PointsLine(480, 5, "Terry Labonte", 590, 5, 3, 0, 1, 1, 3, 2, 8) + "\r\n" +
         PointsLine(300, 100, "Kyle Petty", 32700, 0, 3, 0, 0, 0, 1, 7, 30) +
         PointsLine(200, 7, "Geoff Bodine", 400, 0, 2, 0, 0, 0, 0, 12, 20);
}

TEST_P(StandingsGolden, MergeKeepsEveryDriverApart) {
  const SeasonProfile& profile = GetParam().profile();
  Season s(profile);
  s.drive.Write("util/kaldora.pts", HandSeason());
  ASSERT_EQ(s.Score(4, {{1, 2, 5, "Terry Labonte", 200, 20},
                        {2, 1, 44, "Kyle Petty", 200, 0},
                        {3, 3, 9, "Labonte", 190, 0}}),
            engine::ScoreResult::kScored);
  const std::string prefix = std::string("standings/merge_") + ProgramName(profile);
  testing_support::ExpectGolden(prefix + ".pts", s.Points());
  testing_support::ExpectGolden(prefix + "_04stand.stn", s.drive.Read("util/04stand.stn"));
  // Short and empty lines are kept as they were, and not listed as drivers.
  EXPECT_NE(s.Points().find("\r\n12\r\n"), std::string::npos);
  EXPECT_NE(s.Points().find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(s.table->count, 5u);
}

INSTANTIATE_TEST_SUITE_P(Variants, StandingsGolden, ::testing::ValuesIn(kVariants), VariantName);

// A season prepared in an editor may end without a line break: a driver
// appended after it must still get a line of his own.
TEST(ScoreRace, LastSeasonLineWithoutLineFeedStaysApart) {
  Season s(engine::KaldoraWindowsProfile());
  std::string bodine = PointsLine(200, 7, "Geoff Bodine", 400, 0, 2, 0, 0, 0, 0, 12, 20);
  bodine.resize(bodine.size() - 2);
  s.drive.Write("util/kaldora.pts", bodine);
  ASSERT_EQ(s.Score(2, {{3, 3, 9, "Labonte", 190, 0}}), engine::ScoreResult::kScored);
  EXPECT_EQ(s.Points(),
            bodine + "\r\n" + PointsLine(180, 9, "Labonte", 190, 0, 1, 0, 0, 1, 1, 3, 3));
  ASSERT_EQ(s.table->count, 2u);
  EXPECT_STREQ(s.table->entries[0].driverName, "Geoff Bodine");
  EXPECT_EQ(s.table->entries[0].worstFinish, 20);
  EXPECT_STREQ(s.table->entries[1].driverName, "Labonte");
}

// The points file is read as C's fgets reads it, 119 characters at most a
// piece: a longer line comes in pieces, each a line of its own (a driver
// when it reaches the name column), and every line end an editor leaves
// (a lone CR, LF CR) ends one line. The lines are copied as they were read.
TEST(ScoreRace, LongLinesComeInPiecesAndEveryLineEndEndsOne) {
  Season s(engine::KaldoraWindowsProfile());
  const std::string bodine = PointsLine(200, 7, "Geoff Bodine", 400, 0, 2, 0, 0, 0, 0, 12, 20);
  s.drive.Write("util/kaldora.pts", bodine + std::string(300, 'x') + "\r\n" +
                                        std::string(119, 'y') + "\r\n" +
                                        "An old Mac editor's line\r" + "next\n\r");
  ASSERT_EQ(s.Score(2, {{3, 3, 9, "Labonte", 190, 0}}), engine::ScoreResult::kScored);
  EXPECT_EQ(s.Points(), bodine + std::string(300, 'x') + "\r\n" + std::string(119, 'y') + "\r\n" +
                            "An old Mac editor's line\r\n" + "next\r\n" +
                            PointsLine(180, 9, "Labonte", 190, 0, 1, 0, 0, 1, 1, 3, 3));
  // Bodine, three pieces of x, the first piece of y, the Mac line, Labonte.
  EXPECT_EQ(s.table->count, 7u);
}

TEST(ScoreRace, PointsBonusesAndCountersOfAFirstRace) {
  Season s(engine::KaldoraWindowsProfile());
  ASSERT_EQ(s.Score(1, kRace1), engine::ScoreResult::kScored);
  struct Expect {
    const char* name;
    int points;
    int wins;
    int poles;
    int top5;
    int top10;
  } expected[] = {
      {"Jeff Gordon", 185, 0, 0, 1, 1},     // first line 175, led a lap, led the most
      {"Dale Earnhardt", 180, 1, 1, 1, 1},  // 170 + 5 + 5, tied for the most
      {"Mark Martin", 170, 0, 0, 1, 1},     // 165 + 5
      {"Dale Jarrett", 160, 0, 0, 1, 1},   {"Terry Labonte", 155, 0, 0, 1, 1},
      {"Bobby Hamilton", 150, 0, 0, 0, 1}, {"Rusty Wallace", 146, 0, 0, 0, 1},
  };
  ASSERT_EQ(s.table->count, 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const auto& e = s.table->entries[i];
    EXPECT_STREQ(e.driverName, expected[i].name);
    EXPECT_EQ(e.points, expected[i].points) << e.driverName;
    EXPECT_EQ(e.wins, expected[i].wins) << e.driverName;
    EXPECT_EQ(e.poles, expected[i].poles) << e.driverName;
    EXPECT_EQ(e.top5, expected[i].top5) << e.driverName;
    EXPECT_EQ(e.top10, expected[i].top10) << e.driverName;
    EXPECT_EQ(e.starts, 1);
  }
}

TEST(ScoreRace, CarCountLimitsTheResultsAndShortFilesScoreNobody) {
  Season s(engine::VelmarProfile());
  ASSERT_EQ(s.Score(1, kRace1, 3), engine::ScoreResult::kScored);
  EXPECT_EQ(s.table->count, 3u);
  // Only headings: the points file gets no new line.
  ASSERT_EQ(s.Score(2, {}), engine::ScoreResult::kScored);
  EXPECT_EQ(s.table->count, 3u);
  Season empty(engine::KaldoraWindowsProfile());
  ASSERT_EQ(empty.Score(1, {}), engine::ScoreResult::kScored);
  EXPECT_EQ(empty.Points(), "");
  EXPECT_EQ(empty.table->count, 0u);
}

TEST(ScoreRace, SixteenBitTotalsInTheDosProgram) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    Season s(v.profile());
    s.drive.Write("util/kaldora.pts",
                  PointsLine(300, 44, "Kyle Petty", 32700, 0, 3, 0, 0, 0, 1, 7, 30));
    ASSERT_EQ(s.Score(2, {{1, 1, 44, "Kyle Petty", 200, 0}}), engine::ScoreResult::kScored);
    bool dos = v.profile().dosArithmetic;
    EXPECT_EQ(s.table->entries[0].lapsCompleted, dos ? 32900 - 65536 : 32900);
  }
}

TEST(SortByPoints, StableAndDescending) {
  engine::FieldEntry e[5];
  const char* names[] = {"A", "B", "C", "D", "E"};
  const int points[] = {10, 20, 10, 20, 30};
  const int led[] = {0, 5, 5, 0, 5};
  for (int i = 0; i < 5; ++i) {
    engine::SetFixedText(e[i].driverName, names[i]);
    e[i].points = points[i];
    e[i].lapsLed = led[i];
  }
  auto order = [&] {
    std::string out;
    for (const auto& x : e) out += x.driverName;
    return out;
  };
  engine::SortByLapsLed(e, 5);
  EXPECT_EQ(order(), "BCEAD");
  engine::SortByPoints(e, 5);
  EXPECT_EQ(order(), "EBDCA");
}

// The sorts as the DOS program does them, neighbour exchanges of whole
// entries, against the engine's on full tables with many equal keys.
TEST(SortByPoints, FullTablesSortAsNeighbourExchangesDo) {
  auto exchange = [](engine::FieldEntry* e, std::size_t n, auto key) {
    for (std::size_t a = 0; a + 1 < n; ++a) {
      for (std::size_t k = n - 1; k > a; --k) {
        if (key(e[k]) > key(e[k - 1])) std::swap(e[k], e[k - 1]);
      }
    }
  };
  auto points = [](const engine::FieldEntry& x) { return x.points; };
  auto led = [](const engine::FieldEntry& x) { return x.lapsLed; };
  for (std::size_t n : {std::size_t{2}, std::size_t{40}, std::size_t{100}}) {
    for (int spread : {1, 3, 1000}) {
      SCOPED_TRACE(std::to_string(n) + " entries, keys 0 to " + std::to_string(spread));
      std::vector<engine::FieldEntry> mine(n), theirs;
      unsigned seed = 7;
      for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        mine[i].points = static_cast<int>((seed >> 8) % static_cast<unsigned>(spread)) - 1;
        mine[i].lapsLed = static_cast<int>((seed >> 20) % static_cast<unsigned>(spread));
        mine[i].carNumber = static_cast<int>(i);  // tells equal keys apart
      }
      theirs = mine;
      engine::SortByLapsLed(mine.data(), n);
      exchange(theirs.data(), n, led);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(mine[i].carNumber, theirs[i].carNumber) << i;
      engine::SortByPoints(mine.data(), n);
      exchange(theirs.data(), n, points);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(mine[i].carNumber, theirs[i].carNumber) << i;
    }
  }
}

// A name twice in the season and twice in the race: both season lines go
// to the first of the race's two entries, which is written in the place of
// each; the second entry is in the season by its name and gets no line.
TEST(ScoreRace, ANameTwiceInSeasonAndRaceGoesToItsFirstEntry) {
  Season s(engine::KaldoraWindowsProfile());
  s.drive.Write("util/kaldora.pts",
                PointsLine(100, 24, "Jeff Gordon", 200, 0, 1, 0, 0, 1, 1, 3, 3) +
                    PointsLine(50, 24, "Jeff Gordon", 100, 0, 1, 0, 0, 0, 0, 20, 20) +
                    PointsLine(40, 3, "Dale Earnhardt", 90, 0, 1, 0, 0, 0, 0, 25, 25));
  ASSERT_EQ(s.Score(2, {{1, 1, 24, "Jeff Gordon", 200, 0},
                        {2, 2, 25, "Jeff Gordon", 190, 0},
                        {3, 3, 6, "Mark Martin", 180, 0}}),
            engine::ScoreResult::kScored);
  // Nobody led a lap: all three share the most laps led (5 points each).
  EXPECT_EQ(s.Points(), PointsLine(280, 24, "Jeff Gordon", 400, 0, 2, 1, 1, 2, 2, 1, 3) +
                            PointsLine(330, 24, "Jeff Gordon", 500, 0, 3, 1, 1, 2, 2, 1, 20) +
                            PointsLine(40, 3, "Dale Earnhardt", 90, 0, 1, 0, 0, 0, 0, 25, 25) +
                            PointsLine(170, 6, "Mark Martin", 180, 0, 1, 0, 0, 1, 1, 3, 3));
  EXPECT_EQ(s.table->count, 4u);
}

// Makes every operation of one kind fail on paths that end with a name.
class FailOn : public platform::FaultInjector {
 public:
  FailOn(platform::FsOp op, std::string name) : op_(op), name_(std::move(name)) {
    platform::SetFaultInjector(this);
  }
  ~FailOn() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return op == op_ && path.size() >= name_.size() &&
           path.substr(path.size() - name_.size()) == name_;
  }

 private:
  platform::FsOp op_;
  std::string name_;
};

TEST(ScoreRace, FailedMergesLeaveThePointsFileAsItWas) {
  struct Case {
    const char* what;
    platform::FsOp op;
    const char* name;
    const char* file;
  } cases[] = {
      {"temporary file not created", platform::FsOp::kOpen, "kaldora.tmp", "kaldora.tmp"},
      {"temporary file not written", platform::FsOp::kWrite, "kaldora.tmp", "kaldora.tmp"},
      {"points file not replaced", platform::FsOp::kRename, "kaldora.pts", "kaldora.pts"},
  };
  for (const Variant& v : kVariants) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(v.name) + ": " + c.what);
      Season s(v.profile());
      s.drive.Write("util/kaldora.pts", HandSeason());
      engine::ScoreResult result;
      {
        FailOn fault(c.op, c.name);
        result = s.Score(2, kRace2);
      }
      EXPECT_EQ(result, engine::ScoreResult::kNotMerged);
      EXPECT_EQ(s.Points(), HandSeason());
      EXPECT_FALSE(s.drive.Has("util/kaldora.tmp"));
      EXPECT_FALSE(s.drive.Has("util/02stand.stn"));
      ASSERT_EQ(s.dialog.calls.size(), 1u);
      engine::Message m = engine::Compose(v.profile().texts->standings.fileNotWritten, {c.file});
      EXPECT_EQ(s.dialog.calls[0].title, m.title);
      EXPECT_EQ(s.dialog.calls[0].text, m.text);
    }
  }
}

// Every file of the util folder and its bytes.
std::map<std::string, std::string> UtilFiles(const TempDrive& drive) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("util"))) {
    const std::string name = e.path().filename().string();
    files[name] = drive.Read("util/" + name);
  }
  return files;
}

TEST(ScoreRace, APointsFileLargerThanAnySeasonIsRefusedAndTheSeasonStaysAsItWas) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    // A real folder: the points file is sparse there, one byte over the limit.
    Season s(v.profile(), Backing::kHost);
    s.drive.Write("util/kaldora.pts", HandSeason());
    std::filesystem::resize_file(s.drive.Host("util/kaldora.pts"), engine::kWholeFileLimit + 1);
    s.drive.Write("util/02race.stn", RaceFile(kRace2));
    const std::map<std::string, std::string> before = UtilFiles(s.drive);

    EXPECT_EQ(s.Score(2, kRace2), engine::ScoreResult::kNotMerged);
    EXPECT_EQ(UtilFiles(s.drive), before);
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    const engine::Message m =
        engine::Compose(v.profile().texts->safety.fileTooLarge, {"kaldora.pts", "4 MB"});
    EXPECT_EQ(s.dialog.calls[0].title, m.title);
    EXPECT_EQ(s.dialog.calls[0].text, m.text);
  }
}

TEST(ScoreRace, MoreThanOneHundredDriversAreRefused) {
  // kRace1 brings seven drivers, one of them already in the season: six
  // new ones on 94 season drivers make 100, on 95 they would make 101.
  for (int seasonDrivers : {94, 95}) {
    SCOPED_TRACE(seasonDrivers);
    Season s(engine::KaldoraWindowsProfile());
    std::string season;
    char name[32];
    for (int i = 0; i < seasonDrivers; ++i) {
      std::snprintf(name, sizeof name, "Driver %02d", i);
      season += PointsLine(100, i, name, 10, 0, 1, 0, 0, 0, 0, 20, 20);
    }
    s.drive.Write("util/kaldora.pts", season);
    std::vector<Result> race = kRace1;
    race[6].name = "Driver 42";
    if (seasonDrivers == 94) {
      EXPECT_EQ(s.Score(2, race), engine::ScoreResult::kScored);
      EXPECT_EQ(s.table->count, 100u);
      EXPECT_TRUE(s.dialog.calls.empty());
      continue;
    }
    EXPECT_EQ(s.Score(2, race), engine::ScoreResult::kNotMerged);
    EXPECT_EQ(s.Points(), season);
    EXPECT_FALSE(s.drive.Has("util/kaldora.tmp"));
    EXPECT_FALSE(s.drive.Has("util/02stand.stn"));
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].text,
              "Too many drivers in your season !!!\nThe standings can hold 100 drivers, this "
              "race would make 101.\nThe season points file was not changed !\n");
  }
}

// A message as one program tells it.
struct ProgramMessage {
  const SeasonProfile& (*profile)();
  const char* title;
  const char* text;
  engine::Emphasis emphasis;
};

void ExpectTold(const testing_support::DialogCall& call, engine::MessageKind kind,
                const ProgramMessage& m) {
  EXPECT_EQ(call.op, "Tell");
  EXPECT_EQ(call.kind, kind);
  EXPECT_EQ(call.title, m.title);
  EXPECT_EQ(call.text, m.text);
  EXPECT_EQ(call.emphasis, m.emphasis);
}

TEST(ScoreRace, MissingRaceResultsAreToldInEachProgramsWords) {
  const ProgramMessage cases[] = {
      {engine::KaldoraWindowsProfile, "Error !",
       "Following file (Race results) was not found:\n  '05race.stn'\nProbably Race was not "
       "finished !!!",
       engine::Emphasis::kNone},
      {engine::VelmarProfile, "Error !!!",
       "Following file (Race results) was not found:\n05race.stn\nProbably Race yet to be run "
       "!!!!\nPress any key to continue",
       engine::Emphasis::kSecondLine},
  };
  for (const auto& c : cases) {
    Season s(c.profile());
    s.drive.Write("util/kaldora.pts", HandSeason());
    s.table->count = 9;
    s.ctx.raceText = "05";
    EXPECT_EQ(engine::ScoreRace(s.ctx, *s.table, s.dialog), engine::ScoreResult::kResultsMissing);
    EXPECT_EQ(s.table->count, 0u);
    EXPECT_EQ(s.Points(), HandSeason());
    EXPECT_FALSE(s.drive.Has("util/05stand.stn"));
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    ExpectTold(s.dialog.calls[0], engine::MessageKind::kError, c);
  }
}

// A season file removed by hand leaves the old points: race 1 of the new
// season is merged into them as ever, but told first, in each program's
// words, while the points file is still the old season.
TEST(ScoreRace, RaceOneOverAnEarlierSeasonIsToldBeforeItIsMerged) {
  const ProgramMessage cases[] = {
      {engine::KaldoraWindowsProfile, "Warning !",
       "This is Race No 01, but 'kaldora.pts' holds points of earlier races !\n"
       "This race will be added to them (the old season is kept in '01points.bak').\n"
       "A new season starts clean with:\n  season_check --new-season <util folder>\n",
       engine::Emphasis::kNone},
      {engine::VelmarProfile, "Warning !!",
       "This is Race No 01, but 'kaldora.pts' holds points of earlier races !\n"
       "This race will be added to them (the old season is kept in 01points.bak)\n"
       "A new season starts clean with: season_check --new-season <util dir>\n"
       "Press any key to continue",
       engine::Emphasis::kSecondLine},
  };
  for (const auto& c : cases) {
    // The points file as the dialog saw it when it was told.
    struct SeeingDialog : RecordingDialog {
      const TempDrive* drive = nullptr;
      std::vector<std::string> pointsSeen;
      void Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
                engine::Emphasis emphasis) override {
        pointsSeen.push_back(drive->Read("util/kaldora.pts"));
        RecordingDialog::Tell(kind, title, text, emphasis);
      }
    };
    Season old(c.profile());
    ASSERT_EQ(old.Score(1, kRace1), engine::ScoreResult::kScored);
    ASSERT_EQ(old.Score(2, kRace2), engine::ScoreResult::kScored);
    const std::string oldSeason = old.Points();
    // The same results as a fourth race of that season: what the merge gives.
    ASSERT_EQ(old.Score(4, kRace1), engine::ScoreResult::kScored);
    const std::string merged = old.Points();

    Season s(c.profile());
    s.drive.Write("util/kaldora.pts", oldSeason);
    SeeingDialog dialog;
    dialog.drive = &s.drive;
    s.ctx.raceNumber = 1;
    s.ctx.raceText = "01";
    s.ctx.currentRace.carCount = 40;
    s.drive.Write("util/01race.stn", RaceFile(kRace1));
    ASSERT_EQ(engine::ScoreRace(s.ctx, *s.table, dialog), engine::ScoreResult::kScored);
    ASSERT_EQ(dialog.calls.size(), 1u) << c.title;
    ExpectTold(dialog.calls[0], engine::MessageKind::kWarning, c);
    EXPECT_EQ(dialog.pointsSeen, std::vector<std::string>{oldSeason});
    EXPECT_EQ(s.Points(), merged);
    EXPECT_EQ(s.drive.Read("util/01points.bak"), oldSeason);
    // Every velmar line fits its box on the 80-column screen.
    if (c.profile().program == engine::Program::kVelmar) {
      std::string_view rest = c.text;
      for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
        EXPECT_LE(end, 78u) << rest.substr(0, end);
        rest.remove_prefix(end + 1);
      }
      EXPECT_LE(rest.size(), 78u) << rest;
    }
  }
}

// A points file with no driver in it (left by a first race without
// results) holds no earlier season: nothing to tell.
TEST(ScoreRace, AnEmptyPointsFileIsNoEarlierSeason) {
  for (const auto& variant : kVariants) {
    Season s(variant.profile());
    s.drive.Write("util/kaldora.pts", "\r\n");
    ASSERT_EQ(s.Score(1, kRace1), engine::ScoreResult::kScored);
    EXPECT_TRUE(s.dialog.calls.empty()) << variant.name << ": " << s.dialog.calls[0].text;
  }
}

TEST(ScoreRace, StandingsRuleLinesOfBothPrograms) {
  std::string kaldora = engine::KaldoraTexts().standings.reportHeading;
  std::string velmar = engine::VelmarTexts().standings.reportHeading;
  std::string heading =
      "Pos. #num  Driver                    points starts wins poles lcompl lled  top5 top10 "
      "best worst\n";
  EXPECT_EQ(kaldora, heading + std::string(97, '=') + "\n");
  EXPECT_EQ(velmar, heading + std::string(96, '=') + "\n");
}

}  // namespace
