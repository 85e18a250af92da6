#include "engine/race.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texts.h"
#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"

namespace {

using testing_support::ListBytes;
using testing_support::SimSetup;
using testing_support::ThreeCars;

// The grid step joins four engine operations; what each can end in comes
// back as the session result that both front ends already handle.
TEST(RaceRun, MakeGridTellsCarsMissingApartFromAGridThatCannotBeMade) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    SCOPED_TRACE(profile->seasonFileName);
    {
      // A car file gone after the session: nothing is told, the cars are
      // named for the front end's own message.
      SimSetup s(*profile);
      s.SetCars(ThreeCars());
      s.drive.Write("sim/cars/kaldora.lst", ListBytes({"t_player.car", "gone.car", "earnh.car"}));
      engine::RaceRun run(s.context);
      EXPECT_EQ(run.MakeGrid(s.dialog), engine::SessionResult::kCarsMissing);
      EXPECT_EQ(run.MissingCars(), "GONE.CAR");
      EXPECT_TRUE(s.dialog.calls.empty());
    }
    {
      // The field is there but the saved game is not: told, and failed.
      SimSetup s(*profile);
      s.SetCars(ThreeCars());
      s.drive.Write("sim/03qual.stn", "no line of the player\n");
      engine::RaceRun run(s.context);
      EXPECT_EQ(run.MakeGrid(s.dialog), engine::SessionResult::kFailed);
      EXPECT_EQ(run.Table().count, 3u);
      ASSERT_EQ(s.dialog.calls.size(), 1u);
      const engine::Message told =
          engine::Compose(profile->texts->grid.savedGameFailed, {s.context.savedGamePath});
      EXPECT_EQ(s.dialog.calls[0].text, told.text);
      EXPECT_FALSE(s.drive.Has("util/03qual_r.stn"));
    }
  }
}

// A context of race 4 whose util folder is C:\Util.
engine::SeasonContext RaceFour(const engine::SeasonProfile& profile) {
  engine::SeasonContext c(profile);
  c.utilDir = "C:\\Util";
  c.raceText = "04";
  return c;
}

TEST(RaceRun, ReportsByNameInTheUtilFolderAndByFullPath) {
  const engine::RaceRun run(RaceFour(engine::KaldoraWindowsProfile()));
  EXPECT_EQ(run.ReportName(engine::RaceReport::kQualifying), "04qual_r.stn");
  EXPECT_EQ(run.ReportPath(engine::RaceReport::kRace), "C:\\Util\\04race.stn");
  EXPECT_EQ(run.ReportPath(engine::RaceReport::kStandings), "C:\\Util\\04stand.stn");
}

// Whether the race may be run: this race's qualifying report, in the util
// folder whatever the current directory, and no other race's.
TEST(RaceRun, QualifyingIsReportedByThisRacesReportInTheUtilFolder) {
  testing_support::TempDrive drive('C', testing_support::Backing::kMemory);
  drive.MakeDir("Util");
  drive.MakeDir("elsewhere");
  drive.Enter("elsewhere");
  const engine::RaceRun run(RaceFour(engine::VelmarProfile()));
  EXPECT_FALSE(run.QualifyingReported());
  drive.Write("Util/03qual_r.stn", "race 3\r\n");
  drive.Write("elsewhere/04qual_r.stn", "not the util folder's\r\n");
  EXPECT_FALSE(run.QualifyingReported());
  drive.Write("Util/04qual_r.stn", "race 4\r\n");
  EXPECT_TRUE(run.QualifyingReported());
}

// A report read as each program reads it: DOS text mode, pieces of the
// program's length (a long line in pieces), each with its line end where
// the line ends in it.
TEST(RaceRun, ReportLinesArePiecesOfTheProgramsLength) {
  const std::string longLine(300, 'x');
  const std::string file = "head\r\n" + longLine + "\r\n\r\nbare LF\nlast without an end";
  struct Case {
    const engine::SeasonProfile* profile;
    std::vector<std::string> pieces;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(),
       {"head\n", std::string(249, 'x'), std::string(51, 'x') + "\n", "\n", "bare LF\n",
        "last without an end"}},
      {&engine::VelmarProfile(),
       {"head\n", std::string(149, 'x'), std::string(149, 'x'), "xx\n", "\n", "bare LF\n",
        "last without an end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile->seasonFileName);
    testing_support::TempDrive drive('C', testing_support::Backing::kMemory);
    drive.MakeDir("Util");
    drive.Enter("Util");
    const engine::RaceRun run(RaceFour(*c.profile));
    // No report yet: nothing to show.
    EXPECT_TRUE(run.ReportLines(engine::RaceReport::kRace).empty());
    drive.Write("Util/04race.stn", file);
    EXPECT_EQ(run.ReportLines(engine::RaceReport::kRace), c.pieces);
    EXPECT_TRUE(run.ReportLines(engine::RaceReport::kStandings).empty());
  }
}

// Fails every write of the files whose path holds `needle`, as a full disk
// does.
class WritesFail : public platform::FaultInjector {
 public:
  explicit WritesFail(std::string needle) : needle_(std::move(needle)) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return op == platform::FsOp::kWrite && path.find(needle_) != std::string_view::npos;
  }

 private:
  std::string needle_;
};

TEST(RaceRun, TheMissingCarsListIsWrittenWholeOrNotAtAll) {
  SimSetup s(engine::VelmarProfile());
  s.SetCars(ThreeCars());
  s.drive.Write("sim/cars/kaldora.lst", ListBytes({"t_player.car", "gone.car", "lost.car"}));
  engine::RaceRun run(s.context);
  ASSERT_EQ(run.MakeGrid(s.dialog), engine::SessionResult::kCarsMissing);
  // An older, longer list is replaced.
  s.drive.Write("util/missing.txt", std::string(400, 'x'));
  EXPECT_TRUE(run.WriteMissingCarsList());
  EXPECT_EQ(s.drive.Read("util/missing.txt"),
            "Following cars are needed to run the util: \r\n"
            "GONE.CAR, LOST.CAR\r\n"
            "\r\n"
            "Please check if they were copied from distribution files or check if\r\n"
            "the number of cars is not greater than 128 - \r\n"
            "then sim won't see som eof the cars !");
  {
    // A disk that fills up: no half list is left behind.
    WritesFail full("missing.txt");
    platform::SetFaultInjector(&full);
    EXPECT_FALSE(run.WriteMissingCarsList());
    platform::SetFaultInjector(nullptr);
  }
  EXPECT_FALSE(s.drive.Has("util/missing.txt"));
#ifndef _WIN32
  // A link in the list's place is neither written through nor removed.
  s.drive.Write("outside/file", "someone else's");
  std::filesystem::create_symlink(s.drive.Host("outside/file"), s.drive.Host("util/missing.txt"));
  EXPECT_FALSE(run.WriteMissingCarsList());
  EXPECT_EQ(s.drive.Read("outside/file"), "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(s.drive.Host("util/missing.txt")));
#endif
  EXPECT_TRUE(s.dialog.calls.empty());
}

// The Windows program's profile follows the simulator's edition.
TEST(Profiles, EachEditionHasItsProfile) {
  EXPECT_EQ(&engine::ProfileOf(engine::SimEdition::kWindows), &engine::KaldoraWindowsProfile());
  EXPECT_EQ(&engine::ProfileOf(engine::SimEdition::kDos), &engine::KaldoraDosProfile());
  EXPECT_STREQ(engine::ProfileOf(engine::SimEdition::kDos).savedGameName, "racesave.bin");
  EXPECT_EQ(engine::ProfileOf(engine::SimEdition::kDos).savedGameSlotBase, 314u);
}

}  // namespace
