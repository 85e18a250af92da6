// The demo season must be a season the programs accept: its calendar,
// car sets, car files, strengths and qualifying files are read here with
// the engine's own readers.
#include "tools/demo_season/demo_season.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/install.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_layout.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::RecordingDialog;
using testing_support::TempDrive;

// Each test gets its own fixture object, and so a newly written season on its own temporary drive;
// what one test installs or changes there does not reach the other. The tests read that season
// through the engine's functions, using the context built by ContextFor where a race has to be
// installed.
class DemoSeasonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to read a season
    // that was not written.
    ASSERT_TRUE(demo::WriteDemoSeason(drive_.root(), "/bin/true", error)) << error;
  }

  // The context as the start-up leaves it for race `number`.
  engine::SeasonContext ContextFor(int number, const engine::CalendarEntry& race) {
    engine::SeasonContext ctx(engine::VelmarProfile());
    // The narrowing cast needs a number from 0 to 255; the caller passes 1 to 3.
    ctx.raceNumber = static_cast<std::uint8_t>(number);
    ctx.utilDir = drive_.Dos("\\util");
    ctx.simExePath = drive_.Dos("\\sim\\") + demo::kDemoSimExeName;
    ctx.currentRace = race;
    // Called last, once the race number, directories and race entry it can draw on are set.
    engine::DerivePaths(ctx);
    return ctx;
  }

  TempDrive drive_;
};

TEST_F(DemoSeasonTest, CalendarNamesThreeRacesOnTracksThatExist) {
  engine::CalendarFile cal;
  ASSERT_TRUE(cal.Open(drive_.Dos("\\util\\kaldora.cal")));
  std::string line;
  ASSERT_TRUE(cal.ReadLine(line));
  // The file's first line is the race count. It is checked against a literal 3, as is the table,
  // so adding a race means changing this test too.
  EXPECT_EQ(engine::ReadDecimal(line), 3);
  ASSERT_EQ(demo::DemoRaces().size(), 3u);
  ASSERT_TRUE(cal.ReadLine(line));  // the heading
  // One line is read per table entry, so the file must list the races in the table's order.
  for (const demo::DemoRace& race : demo::DemoRaces()) {
    ASSERT_TRUE(cal.ReadLine(line));
    engine::ParsedRaceLine parsed = engine::ParseRaceLine(line);
    ASSERT_EQ(parsed.track, engine::TrackField::kName) << line;
    EXPECT_EQ(parsed.entry.eventName, race.eventName);
    EXPECT_EQ(parsed.entry.trackName, race.trackName);
    EXPECT_EQ(parsed.entry.carCount, race.carCount);
    EXPECT_EQ(parsed.entry.aiStrength, race.aiStrength);
    EXPECT_EQ(parsed.entry.realStrength, race.realStrength);
    EXPECT_EQ(parsed.entry.raceType, race.raceType);
    // The parsed entry holds tenths: a temperature of 72 in the table must read back as 720. Wind
    // speed follows the same rule.
    EXPECT_EQ(parsed.entry.temperature, race.temperature * 10);
    EXPECT_EQ(parsed.entry.windSpeed, race.windSpeed * 10);
    // Passes only when exactly one side is true, so the parsed direction must be 0 for "E" and
    // nonzero for every other direction.
    EXPECT_NE(parsed.entry.windDirection == 0, std::string(race.windDirection) != "E");
    std::string track = race.trackName;
    EXPECT_TRUE(drive_.Has("sim/tracks/" + track + "/" + track + ".dat")) << track;
  }
}

TEST_F(DemoSeasonTest, EveryRaceLoadsAFullFieldWithQualifyingValuesAndStrengths) {
  engine::CalendarFile cal;
  ASSERT_TRUE(cal.Open(drive_.Dos("\\util\\kaldora.cal")));
  std::string line;
  ASSERT_TRUE(cal.ReadLine(line));  // the count
  ASSERT_TRUE(cal.ReadLine(line));  // the heading
  for (int number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(cal.ReadLine(line));
    engine::SeasonContext ctx = ContextFor(number, engine::ParseRaceLine(line).entry);
    // Shared by the installation and ApplyRaceStrengths below, and new for each race, so the call
    // count checked later covers this race alone.
    RecordingDialog dialog;
    std::string playerName;
    ASSERT_EQ(engine::InstallRaceCarSet(ctx, dialog, playerName),
              engine::InstallResult::kInstalled);
    EXPECT_EQ(playerName, demo::DemoPlayer().driverName);
    EXPECT_TRUE(drive_.Has("util/races/" + ctx.raceText + "/" + ctx.raceText + "grid.txt"));

    auto table = std::make_unique<engine::FieldTable>();
    ASSERT_EQ(engine::LoadField(ctx, *table), engine::FieldResult::kComplete) << table->missingCars;
    ASSERT_EQ(table->count, static_cast<std::uint32_t>(ctx.currentRace.carCount));
    EXPECT_GE(table->count, 30u);
    // The player must be entry 0; the later loops rely on it when they skip or single out that
    // index.
    EXPECT_EQ(std::string(table->entries[0].driverName), playerName);
    // Sets drop duplicates, so their sizes equal the car count only if every name and every number
    // is distinct.
    std::set<std::string> names;
    std::set<int> numbers;
    for (std::uint32_t i = 0; i < table->count; ++i) {
      names.insert(table->entries[i].driverName);
      numbers.insert(table->entries[i].carNumber);
      // No name may stand inside another: lines are matched by containment.
      for (std::uint32_t k = 0; k < table->count; ++k) {
        if (k != i) {
          // Every ordered pair is tried, so "Ann Lee" against "Ann Leeds" fails whichever comes
          // first.
          EXPECT_EQ(std::string(table->entries[k].driverName).find(table->entries[i].driverName),
                    std::string::npos);
        }
      }
    }
    EXPECT_EQ(names.size(), table->count);
    EXPECT_EQ(numbers.size(), table->count);

    // NNqual.txt gives every real driver a value in the race's mode.
    table->qualMode = demo::DemoRaces()[number - 1].byTime ? engine::QualMode::kByTime
                                                           : engine::QualMode::kBySpeed;
    engine::ReadRealQualifying(ctx, *table);
    // Starts at 1 to leave out the player. A value of 0 would fail the lower bound in either mode.
    for (std::uint32_t i = 1; i < table->count; ++i) {
      const engine::FieldEntry& e = table->entries[i];
      if (table->qualMode == engine::QualMode::kByTime) {
        EXPECT_GT(e.qualTime, 20000u) << e.driverName;
        EXPECT_LT(e.qualTime, 65536u) << e.driverName;
      } else {
        EXPECT_GT(e.qualSpeed, 100.0f) << e.driverName;
      }
    }

    // NN.set holds a line for every real car and none for the player.
    std::int32_t before[engine::kMaxCars][8];
    // Copied out first, so the comparison below does not depend on what ApplyRaceStrengths leaves
    // in the table.
    for (std::uint32_t i = 0; i < table->count; ++i) {
      std::copy(std::begin(table->cars[i].strengths), std::end(table->cars[i].strengths),
                before[i]);
    }
    ASSERT_EQ(engine::ApplyRaceStrengths(ctx, *table, dialog), engine::StrengthsResult::kApplied);
    EXPECT_EQ(dialog.calls.size(), 1u) << "only the installation's message, no warning";
    auto applied = std::make_unique<engine::FieldTable>();
    // Loading into a second table shows the strengths as a new reader of the installed field gets
    // them.
    ASSERT_EQ(engine::LoadField(ctx, *applied), engine::FieldResult::kComplete);
    int changed = 0;
    for (std::uint32_t i = 0; i < table->count; ++i) {
      bool same = std::equal(std::begin(applied->cars[i].strengths),
                             std::end(applied->cars[i].strengths), before[i]);
      if (i == 0) {
        EXPECT_TRUE(same);
      }
      if (!same) ++changed;
    }
    // Integer division: with 31 cars the bound is 15, so at least 16 must differ. A few cars may
    // keep equal values without failing the test.
    EXPECT_GT(changed, static_cast<int>(table->count) / 2);
    // Takes the table given to ApplyRaceStrengths, not the reloaded one, and runs before the next
    // pass installs its race on the same drive.
    EXPECT_TRUE(engine::RestoreStrengths(ctx, *table));
  }
}

}  // namespace
