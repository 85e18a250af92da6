#include "engine/race.h"

#include <gtest/gtest.h>

#include "engine/texts.h"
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
      engine::RaceRun run(*profile);
      run.Context() = s.context;
      EXPECT_EQ(run.MakeGrid(s.dialog), engine::SessionResult::kCarsMissing);
      EXPECT_EQ(run.MissingCars(), "GONE.CAR");
      EXPECT_TRUE(s.dialog.calls.empty());
    }
    {
      // The field is there but the saved game is not: told, and failed.
      SimSetup s(*profile);
      s.SetCars(ThreeCars());
      s.drive.Write("sim/03qual.stn", "no line of the player\n");
      engine::RaceRun run(*profile);
      run.Context() = s.context;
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

TEST(RaceRun, ReportsByNameInTheUtilFolderAndByFullPath) {
  engine::RaceRun run(engine::KaldoraWindowsProfile());
  run.Context().utilDir = "C:\\Util";
  run.Context().raceText = "04";
  EXPECT_EQ(run.ReportName(engine::RaceReport::kQualifying), "04qual_r.stn");
  EXPECT_EQ(run.ReportPath(engine::RaceReport::kRace), "C:\\Util\\04race.stn");
  EXPECT_EQ(run.ReportPath(engine::RaceReport::kStandings), "C:\\Util\\04stand.stn");
}

}  // namespace
