// velmar from start to end on the headless backend: a demo season, the
// stand-in simulator, and a scripted player at the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/dosfs.h"
#include "tests/engine/golden_files.h"
#include "tests/tools/tool_run.h"
#include "tests/velmar/velmar_harness.h"
#include "tools/season_check/cli.h"

namespace {

using velmar_testing::kGoodBye;
using velmar_testing::RunResult;
using velmar_testing::Widest;

constexpr int kSeasonFileOffset = 0x2A;

// The boxes of a run, by their widest line.
const int kBusch = Widest({"Are you using Nascar 2 with Busch (BGNSEP) extension ?",
                           "It's important to know, because formats of calendars are different",
                           "Press 'y' if YES or 'n' if 'NOT'"});
const int kInstalled = Widest(
    {"New cars were added to cars directory", "and new starting grid (LST) file was created"});
const int kQualifyStart =
    Widest({"Please qualify and save the qualification results with correct name"});
const int kQualifyOver = Widest({"Qualification is over !!!!", "Now you can run the race session"});
const int kQualifyDone = Widest({"Qualification session was successful and results !",
                                 "Would you like to start the Race session ?"});
const int kRaceStart =
    Widest({"You may also exit the race and return later to race, but do not save results"});
const int kRaceOver = Widest({"Now you can generate the standings and statistics"});
const int kRaceDone = Widest(
    {"Race session was successful !", "Would you like to generate the Statistics and Standings ?"});
const int kStandingsDone = Widest({"Standings were sucessfully generated and written to file:",
                                   "Now you will exit the util and you may watch your results"});
const int kQualifyFailed = Widest({"Qualification session was unsuccessful !",
                                   "Would you like to try again ?", "Press 'y' key if YES"});
const int kMissingCars = Widest({"There were missing cars in your CARS dir !",
                                 "The list of those cars was stored in 'missing.txt' file !",
                                 "Please exit the util and check CARS directory"});
constexpr int kNoBox = -1;

const char kRace1Script[] =
    "qualify 01 brenmoor racesave.bin speed 179.500 0:30.102 30102\n"
    "race 01 brenmoor racesave.bin 7\n";

std::vector<int> BoxesOf(const RunResult& r) {
  std::vector<int> boxes;
  for (const auto& k : r.reads) boxes.push_back(k.boxChars);
  return boxes;
}

std::map<std::string, std::string> CarFiles(const testing_support::TempDrive& drive) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("sim/cars"))) {
    if (e.path().extension() == ".car") {
      files[e.path().filename().string()] = testing_support::TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class VelmarProgram : public velmar_testing::VelmarSeason {
 protected:
  // The first start in an empty season: the simulator's path typed as a
  // host path, "n" to the Busch question.
  // The keys of the first start come before `keys`; of the path's keys
  // only the ENTER read is kept in the result, so that reads[0] is the path
  // box and reads[1] the Busch question.
  RunResult RunFirst(const std::string& keys) {
    const std::string path = SimHostPath();
    RunResult r = Run(path + "{ENTER}n" + keys);
    r.reads.erase(r.reads.begin(), r.reads.begin() + std::min(r.reads.size(), path.size()));
    return r;
  }
};

TEST_F(VelmarProgram, FirstStartPlaysRaceOneThroughAndTheNextStartIsOnRaceTwo) {
  Script(kRace1Script);
  const std::string raceCfg = drive_.Read("sim/race.cfg");
  const auto carFiles = CarFiles(drive_);

  RunResult r = RunFirst(
      " 1 {ENTER}  y"  // qualify, the grid, on to the race
      " {ENTER}  y"    // race, the results, on to the standings
      "   ");          // two pages of standings, the last box
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kGoodBye);
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(BoxesOf(r),
            (std::vector<int>{kNoBox, kBusch, kInstalled, kNoBox, kQualifyStart, kNoBox,
                              kQualifyOver, kNoBox, kQualifyDone, kRaceStart, kNoBox, kRaceOver,
                              kNoBox, kRaceDone, kNoBox, kNoBox, kStandingsDone}));
  // Graphics are left for each run of the simulator after two seconds.
  EXPECT_EQ(r.graphicsOpens, 3);
  EXPECT_EQ(r.graphicsCloses, 3);
  EXPECT_EQ(r.delayedMs, 4000);
  EXPECT_EQ(lastPlayerName_, "Pat Quill");

  // The season file: race 2 next, "n" to the Busch question, and the host
  // path taken as the DOS path of the simulator.
  const std::string path = "c:\\sim\\" + std::string(demo::kDemoSimExeName);
  std::string seasonFile;
  seasonFile += static_cast<char>(2 + kSeasonFileOffset);
  seasonFile += 'n';
  seasonFile += static_cast<char>(path.size());
  EXPECT_EQ(drive_.Read("util/velmar.ini"), seasonFile + path);
  EXPECT_EQ(drive_.Read("util/01qual_r.stn")
                .rfind("\t\tQualifying order in Race No 01 at "
                       "brenmoor track\r\n\r\n",
                       0),
            0u);
  EXPECT_EQ(
      drive_.Read("util/01race.stn")
          .rfind("\t\t\tRace results:\n\t\tRace No 01 at 'Brenmoor 300' ('brenmoor' track)\n\r", 0),
      0u);
  const std::string standings = drive_.Read("util/01stand.stn");
  EXPECT_EQ(CountLines(standings), 5 + 32);
  EXPECT_NE(standings.find("Pat Quill"), std::string::npos);
  EXPECT_EQ(CountLines(drive_.Read("util/kaldora.pts")), 32);
  // The race's files byte for byte; the window test expects the same.
  for (const char* name : {"01qual_r.stn", "01race.stn", "01stand.stn", "kaldora.pts"}) {
    testing_support::ExpectGolden(std::string("velmar/") + name,
                                  drive_.Read(std::string("util/") + name));
  }
  // The simulator's files are as they were: race.cfg restored, strengths
  // restored after the saved race.
  EXPECT_EQ(drive_.Read("sim/race.cfg"), raceCfg);
  EXPECT_EQ(CarFiles(drive_), carFiles);
  const std::string log = drive_.Read("sim/standin.log");
  EXPECT_NE(log.find("args 2\narg 1 []\narg 2 []\n"), std::string::npos) << log;

  // The next start works on race 2 and installs its car set.
  RunResult next = Run(" {ESC}");
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.out, kGoodBye);
  EXPECT_EQ(BoxesOf(next), (std::vector<int>{kInstalled, kNoBox}));
  EXPECT_EQ(next.finalSelection, 3);
  EXPECT_EQ(drive_.Read("sim/cars/kaldora.lst"), drive_.Read("util/races/02/kaldora.lst"));
  EXPECT_EQ(drive_.Read("util/velmar.ini")[0], static_cast<char>(2 + kSeasonFileOffset));
}

// The demo season played through from its first race to its last, then
// verified against its race archives by season_check with velmar's scoring.
TEST_F(VelmarProgram, AWholeSeasonPlayedThroughVerifiesAsConsistentWithItsArchives) {
  Script(std::string(kRace1Script) +
         "qualify 02 ostvale racesave.bin time 151.250 0:35.120 35120\n"
         "race 02 ostvale racesave.bin 11\n"
         "qualify 03 carrow racesave.bin speed 177.125 0:31.400 31400\n"
         "race 03 carrow racesave.bin 3\n");
  const std::string race = " 1 {ENTER}  y {ENTER}  y   ";
  RunResult first = RunFirst(race);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.keysLeft, 0);
  for (int r = 2; r <= 3; ++r) {
    SCOPED_TRACE(r);
    RunResult next = Run(race);
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.out, kGoodBye);
    EXPECT_EQ(next.keysLeft, 0);
  }
  ASSERT_EQ(drive_.Read("util/velmar.ini")[0], static_cast<char>(4 + kSeasonFileOffset));
  ASSERT_TRUE(drive_.Has("util/03stand.stn"));
  testing_support::ToolRun v = testing_support::Tool({"--verify", drive_.Host("util").string()});
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_EQ(v.out,
            "Races 01 to 03 replayed from their archives with velmar's scoring (16-bit "
            "counts).\nconsistent\n");

  // The season file set back, as a program that ended between scoring
  // race 03 and moving the season on left it: the standings command scores
  // race 03 again. Found, and rebuilt to the bytes of the season played
  // once.
  const std::string points = drive_.Read("util/kaldora.pts");
  const std::string standings = drive_.Read("util/03stand.stn");
  std::string seasonFile = drive_.Read("util/velmar.ini");
  seasonFile[0] = static_cast<char>(3 + kSeasonFileOffset);
  drive_.Write("util/velmar.ini", seasonFile);
  RunResult again = Run(" 3   ");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.keysLeft, 0);
  EXPECT_EQ(BoxesOf(again).back(), kStandingsDone);
  ASSERT_NE(drive_.Read("util/kaldora.pts"), points);
  testing_support::ToolRun twice =
      testing_support::Tool({"--verify", drive_.Host("util").string()});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.out.find("The season departs from its archives at race 03 (Carrow Autumn 400): "
                           "race 03 was scored twice.\n"),
            std::string::npos)
      << twice.out;
  EXPECT_EQ(testing_support::Tool({"--rebuild", drive_.Host("util").string()}).status, 0);
  EXPECT_EQ(drive_.Read("util/kaldora.pts"), points);
  EXPECT_EQ(drive_.Read("util/03stand.stn"), standings);
}

// A season put away by the authors' tool: the next first race starts clean,
// exactly as the first season's did. Removing velmar.ini by hand instead
// merges into the old points, and velmar says so before it does.
TEST_F(VelmarProgram, ANewSeasonStartsCleanAfterTheCommandAndIsWarnedWithoutIt) {
  const char* keys = " 1 {ENTER}  y {ENTER}  y   ";
  Script(kRace1Script);
  RunResult first = RunFirst(keys);
  ASSERT_EQ(first.status, 0);
  const std::string firstStandings = drive_.Read("util/01stand.stn");

  std::string out, err;
  ASSERT_EQ(
      season_tools::RunTool({"--new-season", drive_.Host("util").string(), "--force"}, out, err), 0)
      << out << err;
  EXPECT_FALSE(drive_.Has("util/velmar.ini"));
  EXPECT_FALSE(drive_.Has("util/kaldora.pts"));
  Script(kRace1Script);
  RunResult second = RunFirst(keys);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.keysLeft, 0);
  EXPECT_EQ(BoxesOf(second), BoxesOf(first));
  EXPECT_EQ(drive_.Read("util/01stand.stn"), firstStandings);
  testing_support::ExpectGolden("velmar/kaldora.pts", drive_.Read("util/kaldora.pts"));

  // The season file removed by hand, as the season-over box used to say.
  std::filesystem::remove(drive_.Host("util/velmar.ini"));
  Script(kRace1Script);
  RunResult third = RunFirst(std::string(keys) + " ");
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(third.keysLeft, 0);
  std::vector<int> warned = BoxesOf(first);
  const int earlier =
      Widest({"This is Race No 01, but 'kaldora.pts' holds points of earlier races !",
              "This race will be added to them (the old season is kept in 01points.bak)",
              "A new season starts clean with: season_check --new-season <util dir>"});
  // After the question to score, before the standings screens.
  warned.insert(warned.end() - 3, earlier);
  EXPECT_EQ(BoxesOf(third), warned);
  // Both seasons in one: twice the points, two starts.
  EXPECT_NE(drive_.Read("util/01stand.stn").find("Abel Fairweather             370     2 "),
            std::string::npos)
      << drive_.Read("util/01stand.stn");
}

TEST_F(VelmarProgram, RaceAndStandingsBeforeTheirTimeOnlyWarn) {
  RunResult r = RunFirst(" 2 3  {ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kGoodBye);
  EXPECT_EQ(r.keysLeft, 0);
  const int notQualified =
      Widest({"Qualification session was not completed !", "You should qualify before the race !!!",
              "Press any key to return to qualify session"});
  const int noResults = Widest({"Following file (Race results) was not found:", "01race.stn",
                                "Probably Race yet to be run !!!!", "Press any key to continue"});
  const int standingsRefused =
      Widest({"Standings can't be generate before running the Race !",
              "Run your Race before generate the Statistics and Standings ?"});
  EXPECT_EQ(BoxesOf(r), (std::vector<int>{kNoBox, kBusch, kInstalled, kNoBox, notQualified, kNoBox,
                                          noResults, standingsRefused, kNoBox}));
  // "2" moves the highlight to item 1, and its warning back to item 0; "3"
  // moves it to item 2, and its refusal to item 1.
  EXPECT_EQ(r.reads[4].menuSelection, 1);
  EXPECT_EQ(r.reads[5].menuSelection, 0);
  EXPECT_EQ(r.reads[5].highlighted, 0);
  EXPECT_EQ(r.reads[6].menuSelection, 2);
  EXPECT_EQ(r.reads[8].menuSelection, 1);
  EXPECT_EQ(r.reads[8].highlighted, 1);
  EXPECT_FALSE(drive_.Has("sim/standin.log")) << "the simulator never ran";
  EXPECT_FALSE(drive_.Has("util/kaldora.pts"));
  EXPECT_EQ(drive_.Read("util/velmar.ini")[0], static_cast<char>(1 + kSeasonFileOffset));
}

TEST_F(VelmarProgram, FailedQualifyingIsRunAgainOnYes) {
  Script(std::string("quit\n") + kRace1Script);
  RunResult r = RunFirst(
      " 1 {ENTER} y"  // the simulator quits: its error, then "y"
      " {ENTER}  n"   // qualified; "n" to the race question
      "{ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.keysLeft, 0);
  const int noSavedGame = Widest({"Saved qualify results (BIN file) was not found",
                                  "c:\\sim\\tracks\\brenmoor\\racesave.bin"});
  EXPECT_EQ(BoxesOf(r), (std::vector<int>{kNoBox, kBusch, kInstalled, kNoBox, kQualifyStart, kNoBox,
                                          noSavedGame, kQualifyFailed, kQualifyStart, kNoBox,
                                          kQualifyOver, kNoBox, kQualifyDone, kNoBox}));
  EXPECT_EQ(r.reads.back().menuSelection, 0);
  EXPECT_TRUE(drive_.Has("util/01qual_r.stn"));
  EXPECT_FALSE(drive_.Has("util/01race.stn"));
  const std::string log = drive_.Read("sim/standin.log");
  EXPECT_NE(log.find("run quit\n"), std::string::npos);
  EXPECT_NE(log.find("run qualify 01"), std::string::npos);
}

// Makes every rename onto the season file fail, as on a season file that
// cannot be replaced.
class SeasonFileStuck : public platform::FaultInjector {
 public:
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return op == platform::FsOp::kRename && path.find("velmar.ini") != std::string_view::npos;
  }
};

TEST_F(VelmarProgram, ASeasonFileThatCannotAdvanceIsToldAndTheNextStartMovesItOn) {
  Script(kRace1Script);
  SeasonFileStuck stuck;
  platform::SetFaultInjector(&stuck);
  RunResult r = RunFirst(" 1 {ENTER}  y {ENTER}  y    ");
  platform::SetFaultInjector(nullptr);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.keysLeft, 0);
  const std::vector<int> boxes = BoxesOf(r);
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[boxes.size() - 2], kStandingsDone);
  EXPECT_EQ(boxes.back(), Widest({"The season file could not be written:",
                                  "The next start of the util will move it on !"}));
  // Scored once; the season file still names race 1.
  EXPECT_EQ(drive_.Read("util/velmar.ini")[0], static_cast<char>(1 + kSeasonFileOffset));
  const std::string points = drive_.Read("util/kaldora.pts");
  EXPECT_EQ(CountLines(points), 32);

  // The next start tells what it finished and is on race 2; the race is
  // not scored again.
  RunResult next = Run("  {ESC}");
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(BoxesOf(next).front(), Widest({"The last run was stopped before it had finished !!!",
                                           "Put back: race 01 scored, the season file moved on"}));
  EXPECT_EQ(drive_.Read("util/velmar.ini")[0], static_cast<char>(2 + kSeasonFileOffset));
  EXPECT_EQ(drive_.Read("util/kaldora.pts"), points);
  EXPECT_FALSE(drive_.Has("util/kaldora.jnl"));
}

TEST_F(VelmarProgram, FailedQualifyingLeftOnNoKeepsTheRaceRefused) {
  Script("crash\n");
  RunResult r = RunFirst(" 1 {ENTER} x2 {ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(r.reads[7].boxChars, kQualifyFailed);
  EXPECT_EQ(r.reads[9].boxChars, Widest({"Press any key to return to qualify session"}));
  EXPECT_FALSE(drive_.Has("util/01qual_r.stn"));
}

// The season file of a started season at `race`, "n" to the Busch
// question, the stand-in as the simulator.
std::string SeasonFileAt(int race) {
  const std::string path = "c:\\sim\\" + std::string(demo::kDemoSimExeName);
  std::string bytes;
  bytes += static_cast<char>(race + kSeasonFileOffset);
  bytes += 'n';
  bytes += static_cast<char>(path.size());
  return bytes + path;
}

TEST_F(VelmarProgram, ASeasonThatCannotBeMergedIsToldOnlyByTheScoring) {
  // Race 2 (30 cars) was run, but the season would outgrow the standings: the
  // scoring tells it, and velmar must not send the player to run the race.
  drive_.Write("util/velmar.ini", SeasonFileAt(2));
  drive_.Write("util/02race.stn", testing_support::TempDrive::ReadHost(
                                      testing_support::GoldenPath("velmar/01race.stn")));
  std::string season;
  for (int i = 1; i <= 100; ++i) {
    char line[80];
    std::snprintf(line, sizeof line,
                  "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\r\n", 100, i % 99,
                  ("Other Driver " + std::to_string(i)).c_str(), 200, 0, 1, 0, 0, 0, 0, 20, 20);
    season += line;
  }
  drive_.Write("util/kaldora.pts", season);
  RunResult r = Run(" 3 {ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kGoodBye);
  EXPECT_EQ(r.keysLeft, 0);
  const int tooMany =
      Widest({"Too many drivers in your season !!!", "This race would make 130 drivers",
              "The standings can hold 100 drivers, the points file was not changed !",
              "Press any key to continue"});
  EXPECT_EQ(BoxesOf(r), (std::vector<int>{kInstalled, kNoBox, tooMany, kNoBox}));
  // The player stays on the standings item, in the menu.
  EXPECT_EQ(r.reads[3].menuSelection, 2);
  EXPECT_EQ(r.reads[3].highlighted, 2);
  EXPECT_EQ(drive_.Read("util/kaldora.pts"), season);
  EXPECT_FALSE(drive_.Has("util/02stand.stn"));
  EXPECT_EQ(drive_.Read("util/velmar.ini"), SeasonFileAt(2));
}

TEST_F(VelmarProgram, MissingCarsAreListedInMissingTxt) {
  std::filesystem::remove(drive_.Host("sim/cars/kd05.car"));
  std::filesystem::remove(drive_.Host("sim/cars/kd09.car"));
  // An older, longer list must not survive.
  drive_.Write("util/missing.txt", std::string(400, 'x'));
  RunResult r = RunFirst(" 1 {ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kGoodBye);
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(BoxesOf(r),
            (std::vector<int>{kNoBox, kBusch, kInstalled, kNoBox, kMissingCars, kNoBox}));
  EXPECT_EQ(drive_.Read("util/missing.txt"),
            "Following cars are needed to run the util: \r\n"
            "KD05.CAR, KD09.CAR\r\n"
            "\r\n"
            "Please check if they were copied from distribution files or check if\r\n"
            "the number of cars is not greater than 128 - \r\n"
            "then sim won't see som eof the cars !");
  EXPECT_FALSE(drive_.Has("sim/standin.log"));
}

TEST_F(VelmarProgram, MenuKeysMoveTheHighlightWithWrap) {
  // ENTER right after the start runs item 0, the qualification.
  Script("quit\n");
  RunResult r = RunFirst(
      " {ENTER} {ENTER} n"  // qualification from ENTER; "n" after its failure
      "{UP}{DOWN}{DOWN}{F1}x{ESC}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(r.reads[4].boxChars, kQualifyStart);
  // Each extended key is read as 0 and then its scan code.
  struct Step {
    std::size_t read;
    int selection;
  } steps[] = {
      {8, 0},   // {UP} on item 0
      {10, 3},  // ... selected item 3; {DOWN} on item 3
      {12, 0},  // ... selected item 0; {DOWN}
      {14, 1},  // {F1} changes nothing
      {16, 1},  // "x" changes nothing
      {17, 1},  // ESC
  };
  for (const auto& s : steps) {
    ASSERT_LT(s.read, r.reads.size());
    EXPECT_EQ(r.reads[s.read].menuSelection, s.selection) << s.read;
    EXPECT_EQ(r.reads[s.read].highlighted, s.selection) << s.read;
  }
  // ESC moves the highlight to item 3 before the end.
  EXPECT_EQ(r.finalSelection, 3);
  EXPECT_EQ(r.out, kGoodBye);
}

TEST_F(VelmarProgram, MissingRaceFolderFileEndsWithTheGoodBye) {
  std::filesystem::remove(drive_.Host("util/races/01/01grid.txt"));
  RunResult r = RunFirst(" ");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kGoodBye);
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(BoxesOf(r),
            (std::vector<int>{kNoBox, kBusch,
                              Widest({"Make sure that this file is present in the RACES/#RACE "
                                      "directory !"})}));
  EXPECT_EQ(r.graphicsCloses, 1);
}

TEST_F(VelmarProgram, StartUpFailureEndsWithStatusOneAndNoGoodBye) {
  std::filesystem::remove(drive_.Host("util/kaldora.cal"));
  RunResult r = RunFirst(" ");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.keysLeft, 0);
  EXPECT_EQ(r.graphicsCloses, 1);
}

}  // namespace
