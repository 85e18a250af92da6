/*
 * Checks how a race's field is read from the installed car set, and how a race's own strengths are
 * put into the car files and taken out again. The tests build a simulator folder with a car list,
 * call the engine with a context and a field table, then compare the car files byte for byte or
 * look at the table. Missing cars stop both loading and applying before anything is written.
 * Applying keeps the cars' own values in util/kaldora.str, so a restore can follow later, even
 * with a fresh table; a complete restore removes that file.
 */
#include "engine/cars.h"

#include <gtest/gtest.h>

#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"

namespace {

using testing_support::CarFileBytes;
using testing_support::ListBytes;
using testing_support::SimSetup;
using testing_support::Strengths;
using testing_support::Strengths32;
using testing_support::TestCar;
using testing_support::ThreeCars;

// The car file's bytes with bytes 31 to 62 holding `strengths`.
std::string WithStrengths(const TestCar& car, const Strengths& strengths) {
  // Eight strengths of four bytes each fill bytes 31 to 62. The replacement has to be just as
  // long, or the name lengths and names behind it would move.
  std::string bytes = car.Bytes();
  return bytes.replace(31, 32, Strengths32(strengths));
}

// The report gives the unusable cars in upper case, in list order and joined by commas, with the
// note on a short list last. That note counts the records before the list ends: with an empty name
// in second place, one car of three, although gordon.car follows.
TEST(CheckMissingCars, ListsEveryCarThatCannotBeUsedInListOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> list;  // records of the installed list
    // The number of cars the race wants, which may be more or fewer than the list's records.
    int carCount;
    const engine::SeasonProfile* profile;
    // An empty text also means that the result must be kComplete.
    const char* expected;
  } cases[] = {
      {"all present",
       {"t_player.car", "gordon.car", "earnh.car"},
       3,
       &engine::KaldoraWindowsProfile(),
       ""},
      {"two missing",
       {"t_player.car", "ab.car", "gordon.car", "xy.car"},
       4,
       &engine::KaldoraWindowsProfile(),
       "AB.CAR, XY.CAR"},
      {"records past the race's cars are not read",
       {"t_player.car", "gordon.car", "ab.car"},
       2,
       &engine::KaldoraWindowsProfile(),
       ""},
      {"names that leave the CARS folder",
       {"t_player.car", "..\\race.cfg", "sub/x.car", "c:gordon.car", "..", "gordon.car"},
       6,
       &engine::KaldoraWindowsProfile(),
       "..\\RACE.CFG, SUB/X.CAR, C:GORDON.CAR, .."},
      {"list shorter than the race",
       {"t_player.car", "gordon.car"},
       4,
       &engine::KaldoraWindowsProfile(),
       "KALDORA.LST HOLDS 2 OF 4 CARS"},
      {"a record without a name ends the list",
       {"t_player.car", "", "gordon.car"},
       3,
       &engine::KaldoraWindowsProfile(),
       "KALDORA.LST HOLDS 1 OF 3 CARS"},
      {"short and missing together",
       {"t_player.car", "short.car", "ab.car"},
       4,
       &engine::VelmarProfile(),
       "SHORT.CAR, AB.CAR, KALDORA.LST HOLDS 3 OF 4 CARS"},
      {"a name too long for the DOS program's record",
       {"t_player.car", "longername1.car"},
       2,
       &engine::VelmarProfile(),
       "LONGERNAME1.CAR"},
      {"the same name fits the Windows program's record",
       {"t_player.car", "longername1.car"},
       2,
       &engine::KaldoraWindowsProfile(),
       ""},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.SetCars(ThreeCars());
    // This file is whole, so when the Velmar profile reports it, the length of its name is the
    // reason and not a missing file.
    s.drive.Write("sim/cars/longername1.car", ThreeCars()[1].Bytes());
    s.drive.Write("sim/race.cfg", ThreeCars()[1].Bytes());  // a whole car file outside CARS
    // The file exists and is whole, so SUB/X.CAR can only be reported for its path.
    s.drive.Write("sim/cars/sub/x.car", ThreeCars()[1].Bytes());
    // A car file has 71 fixed bytes plus the characters of its two names; 75 bytes therefore end
    // before the names do.
    s.drive.Write("sim/cars/short.car", ThreeCars()[1].Bytes().substr(0, 75));
    // Written after SetCars, so that the case's list is the one in place when the check runs.
    s.drive.Write("sim/cars/kaldora.lst", ListBytes(c.list));
    s.context.currentRace.carCount = c.carCount;
    // A leftover text shows that the check replaces the report, also with an empty one when all
    // cars are present.
    s.table->missingCars = "stale";
    EXPECT_EQ(engine::CheckMissingCars(s.context, *s.table),
              c.expected[0] ? engine::FieldResult::kCarsMissing : engine::FieldResult::kComplete)
        << c.what;
    EXPECT_EQ(s.table->missingCars, c.expected) << c.what;
  }
}

TEST(CheckMissingCars, CarFilesEndingInsideTheirFieldsAreMissing) {
  // Cut the player's car file at every length below the end of its names.
  const TestCar car = ThreeCars()[0];
  // The shortest length that still holds both names; one byte less has to make the car missing.
  const std::size_t whole = 71 + car.driver.size() + car.second.size();
  for (std::size_t length :
       {std::size_t{0}, std::size_t{28}, std::size_t{66}, std::size_t{70}, whole - 1, whole}) {
    // A new setup for each length keeps one cut from affecting the next.
    SimSetup s(engine::KaldoraWindowsProfile());
    s.SetCars(ThreeCars());
    s.drive.Write("sim/cars/t_player.car", car.Bytes().substr(0, length));
    EXPECT_EQ(engine::CheckMissingCars(s.context, *s.table),
              length < whole ? engine::FieldResult::kCarsMissing : engine::FieldResult::kComplete)
        << length;
    EXPECT_EQ(s.table->missingCars, length < whole ? "T_PLAYER.CAR" : "") << length;
  }
  // Lengths that point past the file's end or are negative.
  for (std::int32_t l1 : {-1, 1000}) {
    SimSetup s(engine::KaldoraWindowsProfile());
    s.SetCars(ThreeCars());
    std::string bytes = car.Bytes();
    // Byte 63 comes right after the strengths (31 + 32) and starts the length of a name. The rest
    // of the file stays whole, so only this length can make the car unusable.
    unsigned char* p = reinterpret_cast<unsigned char*>(bytes.data()) + 63;
    engine::PutI32LE(p, l1);
    s.drive.Write("sim/cars/t_player.car", bytes);
    EXPECT_EQ(engine::CheckMissingCars(s.context, *s.table), engine::FieldResult::kCarsMissing)
        << l1;
    EXPECT_EQ(s.table->missingCars, "T_PLAYER.CAR") << l1;
  }
}

// Two names longer than their fields show where each copy is cut. The driver's 45 characters
// become 39 in the car record and 29 in the field entry; the second name's 35 become 31 or 29 in
// the record, by profile, and 17 in the entry.
TEST(LoadField, ReadsEveryCarIntoRecordsAndEntriesCutToTheirFields) {
  const std::string long_driver = "Driver With A Name Of Forty-Five Characters!!";  // 45
  const std::string long_second = "A SECOND NAME OF THIRTY-FIVE CHARS.";            // 35
  struct Case {
    const engine::SeasonProfile* profile;
    // How many characters of the second name the profile's car record keeps.
    std::size_t exportChars;
  } cases[] = {{&engine::KaldoraWindowsProfile(), 31}, {&engine::VelmarProfile(), 29}};
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.SetCars({
        {"t_player.car", 7, {1, 2, 3, 4, 5, 6, 7, 8}, "Player One", "PONE"},
        {"big.car", 200, {-1, 2, -3, 4, -5, 6, -7, 8}, long_driver, long_second},
    });
    s.context.currentRace.carCount = 2;
    s.table->entries[1].points = 55;  // fields that LoadField does not own
    ASSERT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kComplete);

    EXPECT_EQ(s.table->count, 2u);
    const engine::CarRecord& big = s.table->cars[1];
    // The number is one byte in the file and must be read as unsigned; as a signed byte, 200 would
    // come out as -56.
    EXPECT_EQ(big.carNumber, 200);
    EXPECT_EQ(std::vector<int>(big.strengths, big.strengths + 8),
              (std::vector<int>{-1, 2, -3, 4, -5, 6, -7, 8}));
    EXPECT_EQ(std::string(big.driverName), long_driver.substr(0, 39));
    // The length stays that of the name in the file, 45, although the text beside it was cut to
    // 39. Code that uses the length must not take it for the length of the stored text.
    EXPECT_EQ(big.driverNameLength, 45);
    EXPECT_EQ(std::string(big.exportName), long_second.substr(0, c.exportChars));
    EXPECT_EQ(big.exportNameLength, 35);
    EXPECT_STREQ(big.carFileName, "big.car");
    EXPECT_STREQ(s.table->cars[0].exportName, "PONE");

    const engine::FieldEntry& entry = s.table->entries[1];
    EXPECT_EQ(std::string(entry.driverName), long_driver.substr(0, 29));
    EXPECT_EQ(std::string(entry.exportName), long_second.substr(0, 17));
    EXPECT_EQ(entry.carNumber, 200);
    // The entry is filled in place: loading sets names and number but leaves the points given
    // above.
    EXPECT_EQ(entry.points, 55);
    EXPECT_STREQ(s.table->entries[0].driverName, "Player One");
  }
}

// Loading is all or nothing: two of the three listed cars are fine, yet not even the first reaches
// the table.
TEST(LoadField, LoadsNothingWhenCarsAreMissing) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  s.drive.Write("sim/cars/kaldora.lst", ListBytes({"t_player.car", "gordon.car", "ab.car"}));
  // A count that no load here would give, so that it shows whether the table was touched.
  s.table->count = 9;
  EXPECT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kCarsMissing);
  EXPECT_EQ(s.table->missingCars, "AB.CAR");
  EXPECT_EQ(s.table->count, 9u);
  EXPECT_STREQ(s.table->cars[0].carFileName, "");
  EXPECT_STREQ(s.table->entries[0].driverName, "");
}

// The player's car and two cars carry number 24; car 200 is a byte above
// 127; car 9 has no line.
std::vector<TestCar> StrengthsField() {
  // No strength occurs twice in the field, so a value written to the wrong car or the wrong place
  // shows up in the byte comparison.
  return {
      {"t_player.car", 24, {1, 2, 3, 4, 5, 6, 7, 8}, "Player One", "PONE"},
      {"first24.car", 24, {10, 11, 12, 13, 14, 15, 16, 17}, "First Twenty-Four", "F24"},
      {"second24.car", 24, {20, 21, 22, 23, 24, 25, 26, 27}, "Second Twenty-Four", "S24"},
      {"big.car", 200, {30, 31, 32, 33, 34, 35, 36, 37}, "Big Number", "BIG"},
      {"nine.car", 9, {40, 41, 42, 43, 44, 45, 46, 47}, "Nine", "NINE"},
  };
}

// Columns 0, 3, 7, ... 31: car, then strengths 6 7 4 5 2 3 0 1.
const char* const kStrengthsFile =
    "24 100 101 98  99  102 103 104 105\n"
    "200 1  2   3   4   5   6   7   8\n"
    "77 500 500 500 500 500 500 500 500\n"
    "200 -16 -17 -14 -15 -12 -13 -10 -11\n";

// The file's columns are not in the car file's order. In the line for 24, the values 100 101 98 99
// 102 103 104 105 belong to strengths 6 7 4 5 2 3 0 1, so the car file holds 104 105 102 103 98 99
// 100 101. The line for car 77 matches no car and changes nothing.
TEST(ApplyRaceStrengths, WritesTheRaceValuesAndRestoreBringsBackEveryByte) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    SimSetup s(*profile);
    s.SetCars(StrengthsField());
    s.context.currentRace.carCount = 5;
    s.drive.Write("util/races/03/03.set", kStrengthsFile);

    ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
              engine::StrengthsResult::kApplied);
    // A strengths file that is found raises no message, not even for the line whose car is not in
    // the field.
    EXPECT_TRUE(s.dialog.calls.empty());
    const auto& cars = s.cars;
    // The player's car keeps its own strengths even though its number, 24, has a line.
    EXPECT_EQ(s.CarFile("t_player.car"), cars[0].Bytes());
    EXPECT_EQ(s.CarFile("first24.car"),
              WithStrengths(cars[1], {104, 105, 102, 103, 98, 99, 100, 101}));
    // Of the cars sharing a number, only the first after the player's gets the line's values.
    EXPECT_EQ(s.CarFile("second24.car"), cars[2].Bytes());
    // Car 200 has two lines and the later one wins; its negative values are stored as they are.
    EXPECT_EQ(s.CarFile("big.car"),
              WithStrengths(cars[3], {-10, -11, -12, -13, -14, -15, -16, -17}));
    EXPECT_EQ(s.CarFile("nine.car"), cars[4].Bytes());
    // The cars' own values stay on disk from here until the restore succeeds.
    EXPECT_TRUE(s.drive.Has("util/kaldora.str"));

    EXPECT_TRUE(engine::RestoreStrengths(s.context, *s.table));
    for (const auto& car : cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
    EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
  }
}

// An empty file is not a missing one: there is no warning, and every car keeps its values because
// no line names it.
TEST(ApplyRaceStrengths, AnEmptyStrengthsFileRewritesTheSameBytes) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  s.drive.Write("util/races/03/03.set", "");
  ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
            engine::StrengthsResult::kApplied);
  EXPECT_TRUE(s.dialog.calls.empty());
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes());
}

// A missing strengths file does not stop the race: the result is still kApplied, after one warning
// in the wording of the profile.
TEST(ApplyRaceStrengths, WithoutAStrengthsFileWarnsOnceAndKeepsTheCarsValues) {
  struct Case {
    const engine::SeasonProfile* profile;
    engine::Emphasis emphasis;
    const char* title;
    const char* text;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), engine::Emphasis::kNone, "Warning !",
       "Following file (race strengths) was not found:\n  'c:\\util\\races\\03\\03.set'\nThe race "
       "will run with the cars' own strengths !\n"},
      {&engine::VelmarProfile(), engine::Emphasis::kSecondLine, "Warning !!",
       "Following file (race strengths) was not found:\nc:\\util\\races\\03\\03.set\nThe race will "
       "run with the cars own strengths\nPress any key to continue"},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.SetCars(ThreeCars());
    ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
              engine::StrengthsResult::kApplied);
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].op, "Tell");
    EXPECT_EQ(s.dialog.calls[0].kind, engine::MessageKind::kWarning);
    EXPECT_EQ(s.dialog.calls[0].title, c.title);
    EXPECT_EQ(s.dialog.calls[0].text, c.text);
    EXPECT_EQ(s.dialog.calls[0].emphasis, c.emphasis);
    for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes());
  }
}

TEST(ApplyRaceStrengths, MissingCarsKeepAndWriteNothing) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  s.drive.Write("sim/cars/kaldora.lst", ListBytes({"t_player.car", "gordon.car", "ab.car"}));
  // Car 24 has a line here, so gordon.car would change if applying went on in spite of the missing
  // AB.CAR.
  s.drive.Write("util/races/03/03.set", "24 1 1 1 1 1 1 1 1\n");
  EXPECT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
            engine::StrengthsResult::kCarsMissing);
  EXPECT_EQ(s.table->missingCars, "AB.CAR");
  EXPECT_EQ(s.CarFile("gordon.car"), s.cars[1].Bytes());
  // The check has to come before the cars' values are kept; otherwise a race that never started
  // would leave this file behind.
  EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
  // Nothing was kept, so nothing is restored.
  EXPECT_TRUE(engine::RestoreStrengths(s.context, *s.table));
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes());
}

// Loading alone keeps no strengths, so the restore has nothing to do and still reports success.
TEST(RestoreStrengths, WithoutAnApplicationWritesNoCarFile) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  ASSERT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kComplete);
  EXPECT_TRUE(engine::RestoreStrengths(s.context, *s.table));
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes());
}

TEST(ApplyRaceStrengths, TheCarsOwnValuesSurviveUnsavedRacesAndRestarts) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  s.drive.Write("util/races/03/03.set", "24 100 101 98  99  102 103 104 105\n");
  const std::string race_values = WithStrengths(s.cars[1], {104, 105, 102, 103, 98, 99, 100, 101});

  // Two race runs left without results, the second in a new run of the
  // program: the car file holds the race values both times.
  ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
            engine::StrengthsResult::kApplied);
  EXPECT_EQ(s.CarFile("gordon.car"), race_values);
  // A fresh table knows nothing of the earlier run, as after a restart. The car file already holds
  // race values, so applying again must not keep those as the car's own; the values kept the first
  // time have to stand.
  for (int restart = 0; restart < 2; ++restart) {
    auto fresh = std::make_unique<engine::FieldTable>();
    ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *fresh, s.dialog),
              engine::StrengthsResult::kApplied);
    EXPECT_EQ(s.CarFile("gordon.car"), race_values);
    // The restore below works with the table of the last run, not with the one that first saw the
    // cars' own values.
    s.table = std::move(fresh);
  }
  // The race that is saved at last restores the car set's own values.
  EXPECT_TRUE(engine::RestoreStrengths(s.context, *s.table));
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
  EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
}

TEST(RestoreStrengths, SkipsACarFileItCannotWriteAndKeepsItsValues) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.SetCars(ThreeCars());
  // Both cars need a line, so that the restore has one file it cannot write and one that it can.
  s.drive.Write("util/races/03/03.set",
                "24 100 101 98  99  102 103 104 105\n3  1   1   1   1   1   1   1   1\n");
  ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
            engine::StrengthsResult::kApplied);
  const std::string gordon_race = s.CarFile("gordon.car");
  s.drive.SetReadOnly("sim/cars/gordon.car");
  // One failed file makes the whole result false, but the restore goes on: earnh.car, later in the
  // list, gets its own bytes back.
  EXPECT_FALSE(engine::RestoreStrengths(s.context, *s.table));
  EXPECT_EQ(s.CarFile("gordon.car"), gordon_race);
  EXPECT_EQ(s.CarFile("earnh.car"), s.cars[2].Bytes());

  // Writable again, a later run still restores the car's own values.
  std::filesystem::permissions(s.drive.Host("sim/cars/gordon.car"),
                               std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // With a new table, gordon.car's own values can only come from the strengths file, so the failed
  // restore must have left them there.
  auto fresh = std::make_unique<engine::FieldTable>();
  // At this point gordon.car still holds race values and earnh.car its own; applying has to cope
  // with both without mixing them up.
  ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *fresh, s.dialog),
            engine::StrengthsResult::kApplied);
  EXPECT_TRUE(engine::RestoreStrengths(s.context, *fresh));
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
}

}  // namespace
