/*
 * Puts text qualifying results and a binary saved game on a memory drive, runs the qualifying
 * reader and the grid builder over them, and checks the report, the saved game's slots and the
 * messages. QualRace is the common fixture: its constructor sets up folders, paths and field,
 * WriteInputs lays down the three input files, and Run reads the player, then the real drivers,
 * then computes the grid. State passes between those three steps through one FieldTable, so their
 * order matters. Index 0 is the player throughout, and car i owns the four bytes at the profile's
 * slot base plus 4 * i. The name lookup, the number reader and the sort are also tested alone,
 * against plain reference versions written out here.
 */
#include "engine/qualifying.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bytes.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "tests/engine/golden_files.h"
#include "tests/engine/program_variants.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using engine::FieldTable;
using engine::QualMode;
using engine::SeasonContext;
using engine::SeasonProfile;
using testing_support::Backing;
using testing_support::kVariants;
using testing_support::ProgramName;
using testing_support::RecordingDialog;
using testing_support::TempDrive;
using testing_support::Variant;
using testing_support::VariantName;

// Has to hold the slots of a full field: with 40 cars of 4 bytes, a profile's slot base can be at
// most 600 - 160 = 440 before the helpers index past the end.
constexpr std::size_t kSavedGameSize = 600;

// A line with each text put at its column, blanks between.
std::string Columns(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
  // Parts must come in rising column order. A text that runs past the next column is not cut: the
  // padding is skipped and the next text follows it directly, so the value would then no longer
  // stand at the column asked for.
  std::string line;
  for (const auto& [column, text] : parts) {
    if (line.size() < column) line.resize(column, ' ');
    line += text;
  }
  return line;
}

// Ends each line with CR LF, the last one too, so an input file never stops in the middle of a
// line.
std::string Dos(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string SavedGameBytes(std::uint32_t base, std::uint32_t playerSlot) {
  std::string bytes(kSavedGameSize, '\0');
  // The pattern repeats only after 256 bytes and neighbours differ, so a stray or shifted write
  // shows up in a comparison. Byte 0 is 11, byte 1 is 48, byte 7 is 270 - 256 = 14. It depends on
  // nothing but the index, which lets a test build the same bytes again as its expected file.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  // Only the first slot gets a chosen value, least significant byte first; the other cars' slots
  // keep the pattern and stand for old times that the grid must overwrite.
  engine::PutU32LE(reinterpret_cast<unsigned char*>(&bytes[base]), playerSlot);
  return bytes;
}

// One race's util folder, simulator folder and field on a temporary drive.
struct QualRace {
  TempDrive drive{'C', Backing::kMemory};
  SeasonContext ctx;
  std::unique_ptr<FieldTable> table = std::make_unique<FieldTable>();
  RecordingDialog dialog;

  // Builds the field from the names in order, the first being the player. The table's count and
  // the race's car count are both set from the same list and must agree. The names are copied into
  // the fixed fields.
  explicit QualRace(const SeasonProfile& profile, const std::vector<const char*>& drivers,
                    int aiStrength)
      : ctx(profile) {
    drive.MakeDir("util/races/01");
    drive.MakeDir("sim/tracks/daytona");
    drive.Enter("util");
    ctx.utilDir = drive.Dos("\\UTIL");
    ctx.raceNumber = 1;
    ctx.simExePath = drive.Dos("\\sim\\nascar.exe");
    ctx.currentRace.trackName = "Daytona";
    // Comes after the util folder, race number, simulator path and track are set, because the
    // paths are derived from them. Changing one of those later would leave the context pointing at
    // the old files.
    engine::DerivePaths(ctx);
    ctx.currentRace.aiStrength = aiStrength;
    ctx.currentRace.carCount = static_cast<std::int32_t>(drivers.size());
    table->count = static_cast<std::uint32_t>(drivers.size());
    for (std::size_t i = 0; i < drivers.size(); ++i) {
      engine::SetFixedText(table->entries[i].driverName, drivers[i]);
      table->entries[i].carNumber = static_cast<std::int32_t>(10 + i);
    }
    // The simulator's export names the player in its own way, "A.Player" for "Ann Player". The
    // real drivers are looked up by driverName instead, so just this one entry needs an export
    // name.
    engine::SetFixedText(table->entries[0].exportName, "A.Player");
  }
  // Relative to the drive's root, as the drive's helpers take it; ctx.savedGamePath is the full
  // path of the same file. The file name comes from the profile.
  std::string SavedGameRel() const {
    return std::string("sim/tracks/daytona/") + ctx.profile->savedGameName;
  }
  // Can be followed by further writes to the drive before Run, which is how tests replace, shorten
  // or remove one input and keep the others good.
  void WriteInputs(const std::vector<std::string>& exportLines,
                   const std::vector<std::string>& qualLines, std::uint32_t playerSlot) {
    drive.Write("sim/01qual.stn", Dos(exportLines));
    drive.Write("util/races/01/01qual.txt", Dos(qualLines));
    drive.Write(SavedGameRel(), SavedGameBytes(ctx.profile->savedGameSlotBase, playerSlot));
  }
  // The player's export has to be read first: its heading decides whether the race is by speed or
  // by time, and the real drivers' lines carry bare values with nothing to tell the two apart. The
  // result is that of the last step alone.
  engine::GridResult Run() {
    engine::ReadPlayerQualifying(ctx, *table);
    engine::ReadRealQualifying(ctx, *table);
    return engine::ComputeGrid(ctx, *table, dialog);
  }
  // Reads the file anew on each call, so it shows what was really written and not what the table
  // holds. The file must reach the end of slot i.
  std::uint32_t Slot(std::size_t i) const {
    std::string game = drive.Read(SavedGameRel());
    return engine::GetU32LE(
        reinterpret_cast<const unsigned char*>(&game[ctx.profile->savedGameSlotBase + 4 * i]));
  }
};

// The position here is the index used for entries and slots in the tests below: 0 is the player, 3
// Mark Martin, 6 Bobby Labonte.
const std::vector<const char*> kField = {"Ann Player",   "Jeff Gordon",  "Ken Schrader",
                                         "Mark Martin",  "Dale Jarrett", "Rusty Wallace",
                                         "Bobby Labonte"};

// The heading lacks the word that would switch to times, so column 35 counts and the race is by
// speed, although a lap time also stands at column 47.
std::vector<std::string> SpeedExport() {
  return {"Qualifying results", Columns({{0, "Pos"}, {5, "Driver"}, {35, "Speed"}}),
          Columns({{0, "1"}, {5, "A.Player"}, {35, "180.123"}, {47, "29.500"}})};
}

std::vector<std::string> SpeedQual() {
  // "Ken Schrader Jr" is no driver of this field: the line goes to Ken
  // Schrader, the only driver named in it, but his own line follows it and
  // the last line of a driver counts.
  return {Columns({{0, "Jeff Gordon"}, {25, "181.577"}}),
          Columns({{0, "Ken Schrader Jr"}, {25, "150.000"}}),
          Columns({{0, "Ken Schrader"}, {25, "179.900"}}),
          Columns({{0, "Mark Martin"}, {25, "180.500"}}),
          Columns({{0, "Dale Jarrett"}, {25, "180.500"}}),
          Columns({{0, "Rusty Wallace"}, {25, "99.500"}}),
          Columns({{0, "Bobby Labonte"}, {25, "178.250"}})};
}

// Same layout with "Time" in the heading, which makes the value at column 47 the one that counts.
// The speed at column 35 stays in place to show that it is then ignored.
std::vector<std::string> TimeExport(const char* playerTime) {
  return {"Qualifying results", Columns({{0, "Pos"}, {5, "Driver"}, {35, "Speed"}, {47, "Time"}}),
          Columns({{0, "1"}, {5, "A.Player"}, {35, "180.123"}, {47, playerTime}})};
}

// Bobby Labonte has no line: he starts from the back.
std::vector<std::string> TimeQual() {
  // Mixes the forms a time can take: bare seconds, a one-digit minute after a blank, and a
  // two-digit minute. " 1:05.123" is 60 + 5.123 s, so 65123 ms. Gordon and Wallace share 29.123,
  // which tests how equal times are ordered.
  return {Columns({{0, "Jeff Gordon"}, {25, "29.123"}}),
          Columns({{0, "Ken Schrader"}, {25, " 1:05.123"}}),
          Columns({{0, "Mark Martin"}, {25, "01:10.500"}}),
          Columns({{0, "Dale Jarrett"}, {25, "30.001"}}),
          Columns({{0, "Rusty Wallace"}, {25, "29.123"}})};
}

// A road course: real laps over and under 65.536 s, the player's saved lap
// needing the slot's upper half.
std::vector<std::string> LongLapQual() {
  // 1:05.535 and 1:05.537 are 65535 and 65537 ms, one on each side of what 16 bits can hold.
  // Written to a two-byte slot, the second would turn into 1 ms.
  return {Columns({{0, "Jeff Gordon"}, {25, "1:10.950"}}),
          Columns({{0, "Ken Schrader"}, {25, "1:04.900"}}),
          Columns({{0, "Mark Martin"}, {25, "1:15.002"}}),
          Columns({{0, "Dale Jarrett"}, {25, " 1:05.535"}}),
          Columns({{0, "Rusty Wallace"}, {25, "1:05.537"}}),
          Columns({{0, "Bobby Labonte"}, {25, "1:12.400"}})};
}

// One set of inputs for the golden test. The name is also part of the golden file's name, so
// renaming a case means renaming its files.
struct GridCase {
  const char* name;
  int aiStrength;
  std::vector<std::string> exportLines;
  std::vector<std::string> qualLines;
  std::uint32_t playerSlot;
};

std::vector<GridCase> GridCases() {
  // The speed cases differ in nothing but the AI strength, so their reports show its effect alone.
  // In "time" the slot is 29122, not 29123, because that is what the player's text gives in single
  // precision; the two then agree and no rescaling takes place.
  return {
      {"speed_ai100", 100, SpeedExport(), SpeedQual(), 29500},
      {"speed_ai95", 95, SpeedExport(), SpeedQual(), 29500},
      {"speed_ai105", 105, SpeedExport(), SpeedQual(), 29500},
      {"time", 100, TimeExport("29.123"), TimeQual(), 29122},
      // A slot of 95536: the player's time is 30 % of his saved lap.
      {"time_rescaled", 100, TimeExport(" 0:29.123"), TimeQual(), 0x00017530},
      {"time_long_lap", 100, TimeExport("1:10.123"), LongLapQual(), 70123},
  };
}

class GridGolden : public ::testing::TestWithParam<Variant> {};

TEST_P(GridGolden, ReportAndSlotsMatchForEveryCase) {
  const SeasonProfile& profile = GetParam().profile();
  for (const GridCase& c : GridCases()) {
    SCOPED_TRACE(c.name);
    QualRace race(profile, kField, c.aiStrength);
    race.WriteInputs(c.exportLines, c.qualLines, c.playerSlot);
    // Has to succeed before the report is read, since a failed grid leaves none. An ASSERT here
    // also ends the test, so the cases after a failing one are not run for that variant.
    ASSERT_EQ(race.Run(), engine::GridResult::kDone);
    testing_support::ExpectGolden(
        std::string("grid/") + c.name + "_" + ProgramName(profile) + ".stn",
        race.drive.Read("util/01qual_r.stn"));

    // Every slot holds the car's time in all four bytes (the fixture's
    // slots have non-zero upper halves); no other byte of the saved game
    // changes.
    std::string expected = SavedGameBytes(profile.savedGameSlotBase, c.playerSlot);
    // Turns the original bytes into the expected ones by putting each car's final time into its
    // slot, in table order and not in grid order. Comparing the whole file afterwards also catches
    // a write outside the slots.
    for (std::size_t i = 0; i < kField.size(); ++i) {
      EXPECT_EQ(race.table->entries[i].savedGameSlot,
                static_cast<std::int32_t>(profile.savedGameSlotBase + 4 * i));
      engine::PutU32LE(
          reinterpret_cast<unsigned char*>(&expected[profile.savedGameSlotBase + 4 * i]),
          race.table->entries[i].qualTime);
    }
    EXPECT_EQ(race.drive.Read(race.SavedGameRel()), expected);
  }
}

// Runs the suite once for each variant, with the variant's name as the last part of the test's
// name. Such names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Variants, GridGolden, ::testing::ValuesIn(kVariants), VariantName);

// The same text "29.123" gives two results. The nearest float is about 29.1229992, which is 29122
// whole milliseconds when cut; read as a double it gives 29123. Reading both in one precision
// would shift the player by a millisecond against a driver with an equal lap.
TEST(ReadQualifying, PlayerTimeIsSinglePrecisionAndRealTimesDouble) {
  QualRace race(engine::KaldoraWindowsProfile(), kField, 100);
  race.WriteInputs(TimeExport("29.123"), TimeQual(), 29122);
  engine::ReadPlayerQualifying(race.ctx, *race.table);
  engine::ReadRealQualifying(race.ctx, *race.table);
  EXPECT_EQ(race.table->qualMode, QualMode::kByTime);
  EXPECT_EQ(race.table->entries[0].qualTime, 29122u);
  EXPECT_EQ(race.table->entries[1].qualTime, 29123u);  // Jeff Gordon, same text
  EXPECT_EQ(race.table->entries[2].qualTime, 65123u);  // " 1:05.123"
  EXPECT_EQ(race.table->entries[3].qualTime, 70500u);  // "01:10.500"
  // Zero stands for "no time" at this stage; the place at the back is given later, by ComputeGrid.
  EXPECT_EQ(race.table->entries[6].qualTime, 0u);      // no line

  // The player's export time with a colon: 65.123 s as a float gives 65123.
  race.drive.Write("sim/01qual.stn", Dos(TimeExport(" 1:05.123")));
  // Reads into the table that is already filled, so the new value has to replace the old 29122.
  // The float nearest 65.123 lies just above it, so nothing is lost in the cut this time.
  engine::ReadPlayerQualifying(race.ctx, *race.table);
  EXPECT_EQ(race.table->entries[0].qualTime, 65123u);
}

TEST(ReadQualifying, TimeWordAnywhereBeforeThePlayerSwitchesToTime) {
  QualRace race(engine::KaldoraWindowsProfile(), kField, 100);
  race.WriteInputs(SpeedExport(), SpeedQual(), 29500);
  engine::ReadPlayerQualifying(race.ctx, *race.table);
  EXPECT_EQ(race.table->qualMode, QualMode::kBySpeed);
  EXPECT_FLOAT_EQ(race.table->entries[0].qualSpeed, 180.123f);

  auto lines = SpeedExport();
  // The added line is no column heading and stands ahead of the real one, so the word alone makes
  // the switch. The player's line is unchanged, yet now 29.500 at column 47 is taken in place of
  // the speed. 29.5 is exact in a float, hence 29500 and not 29499.
  lines.insert(lines.begin(), "Time trial");
  race.drive.Write("sim/01qual.stn", Dos(lines));
  engine::ReadPlayerQualifying(race.ctx, *race.table);
  EXPECT_EQ(race.table->qualMode, QualMode::kByTime);
  EXPECT_EQ(race.table->entries[0].qualTime, 29500u);  // column 47, no colon
}

// The first line holds two names of 15 characters, so the lower index, 3, gets 150. In the second,
// "Ken Schrader Sr" beats the 12 characters of "Ken Schrader", though that name also stands there
// by itself. The third line has no owner and its 152 is dropped. An empty name is contained in any
// text, so it has to be left out of the search.
TEST(ReadQualifying, LongestContainedNameOwnsTheLineAndEmptyNamesNone) {
  QualRace race(engine::KaldoraWindowsProfile(),
                {"Ann Player", "", "Ken Schrader", "Ken Schrader Jr", "Ken Schrader Sr"}, 100);
  race.WriteInputs(SpeedExport(),
                   {// Equally long names: the first in car set order.
                    Columns({{0, "Ken Schrader Jr"}, {25, "150.000"}, {35, "Ken Schrader Sr"}}),
                    Columns({{0, "Ken Schrader Sr"}, {25, "151.000"}, {35, "Ken Schrader"}}),
                    Columns({{0, "no driver here"}, {25, "152.000"}})},
                   29500);
  engine::ReadPlayerQualifying(race.ctx, *race.table);
  engine::ReadRealQualifying(race.ctx, *race.table);
  EXPECT_EQ(race.table->entries[1].qualSpeed, 0.0f);  // the empty name
  EXPECT_EQ(race.table->entries[2].qualSpeed, 0.0f);  // only inside longer names
  EXPECT_FLOAT_EQ(race.table->entries[3].qualSpeed, 150.0f);
  EXPECT_FLOAT_EQ(race.table->entries[4].qualSpeed, 151.0f);
}

// A real driver's value reads as strtod reads the number characters it
// starts with (at most 64), bit for bit.
TEST(RealQualifyingSpeed, ReadsTheNumberAsStrtodDoes) {
  // The reference skips leading blanks, gathers characters that can belong to a number, and lets
  // strtod use as much of them as makes sense. "12:34" stops at the colon and gives 12, "1e" gives
  // 1, and "+-1" or an empty text gives 0.
  auto reference = [](const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0.0;
    std::string number;
    // The limit of 64 changes the value and not just the speed of reading: 70 nines are read as 64
    // nines, about 1e64 instead of 1e70.
    while (i < text.size() && number.size() < 64 &&
           std::string_view("0123456789.+-eE").find(text[i]) != std::string_view::npos) {
      number += text[i++];
    }
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
  };
  // Covers lone signs and points, unfinished exponents, overflow to infinity, underflow to zero,
  // numbers around the smallest normal double, and rounding ties. 9007199254740993 is 2^53 + 1,
  // halfway between two doubles, and must go to the even one, 9007199254740992.
  std::vector<std::string> texts = {
      "185.000",
      "  99.5",
      "0.1",
      "-0",
      "+1.5",
      "+-1",
      "++1",
      "-.5",
      ".",
      "-",
      "e5",
      "1e",
      "1e+",
      "1e-5x",
      "1.5E3",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "2.2250738585072011e-308",
      "179769313486231570000000000000000000000000000000000000000000000000000000000000000",
      "0.30000000000000004441",
      "9007199254740993",
      "1.00000000000000011102230246251565404",
      std::string(70, '9'),
      "12:34",
      "181.577     30.123"};
  // Random ones: digits, points, signs and exponents in any order.
  std::minstd_rand next(4242);
  // 40 of the 46 characters are digits, so many of the texts hold a real number and not just stray
  // signs. The fixed seed gives the same texts on each run, so a failure can be repeated. At 30
  // characters at most, they stay below the limit of 64.
  const std::string chars = "0123456789012345678901234567890123456789..eE+-";
  for (int k = 0; k < 20000; ++k) {
    std::string text(1 + next() % 30, '0');
    for (char& c : text) c = chars[next() % chars.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const double expected = reference(text);
    const double got = engine::RealQualifyingSpeed(text);
    // Compares bits because == calls -0.0 and 0.0 equal, and the text "-0" has to keep its sign.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
        << "'" << text << "': " << got << " instead of " << expected;
  }
}

// The tree of names that a whole NNqual.txt is read with finds, for every
// line, the owner that searching the line for every name finds.
TEST(QualifyingNames, FindTheOwnerThatSearchingForEveryNameFinds) {
  auto table = std::make_unique<FieldTable>();
  // Chosen to lie inside one another: "Ken" in "Ken S" in "Ken Schrader", and "rader J" and "r Jr"
  // across the middle of a longer name. Index 4 is empty, and index 5 repeats index 1 and must
  // never win. Order matters, since the expected owners below are these indices.
  const std::vector<std::string> names = {"Player",
                                          "Ken Schrader",
                                          "Ken Schrader Jr",
                                          "Ken Schrader Sr",
                                          "",
                                          "Ken Schrader",
                                          "Ken",
                                          "Ken S",
                                          "rader J",
                                          "r Jr",
                                          "Al",
                                          std::string(29, 'z')};
  for (std::size_t i = 0; i < names.size(); ++i) {
    engine::SetFixedText(table->entries[i].driverName, names[i]);
  }
  // A field that fills every byte has no terminating zero.
  std::memcpy(table->entries[names.size()].driverName, std::string(30, 'y').data(), 30);
  // The twelve names and the unterminated one after them: 13 entries, with the last at index 12.
  // The table is filled before the tree is built from it.
  const std::size_t lookup = names.size() + 1;
  const engine::QualifyingNames tree(*table, lookup);

  // An owner of 0 means that nobody owns the line, which works because the player at index 0 never
  // owns one. "Schrader Jr Al" holds "rader J" (7 characters), "r Jr" (4) and "Al" (2), so 8 wins.
  // The line with a zero byte is built with its length, so the zero is part of it: "Ken" is found
  // there, "Ken Schrader" is not.
  struct Case {
    std::string line;
    std::size_t owner;
  } cases[] = {
      {"", 0},
      {"nobody here", 0},
      {"Ken Schrader Jr  150.000  Ken Schrader Sr", 2},  // equally long: the first
      {"Ken Schrader Sr  150.000  Ken Schrader Jr", 2},
      {"Ken Schrader Sr  151.000  Ken Schrader", 3},
      {"Ken Schrader 179.900", 1},  // the first of two drivers with one name
      {"Ken Schrade", 7},           // names cut short are not found
      {"xx Ken", 6},                // at the very end of the line
      {"Ken Schrader Jx", 1},
      {"Ken Schrader J", 1},  // "rader J" is shorter
      {"Schrader Jr Al", 8},
      {"Player", 0},  // the player owns no line
      {"AlAl", 10},
      {std::string(29, 'z'), 11},
      {std::string(28, 'z') + "\n", 0},
      {std::string(31, 'y') + "zz", 12},
      {std::string(30, 'y'), 12},
      {std::string(29, 'y'), 0},
      {std::string("Ken\0Schrader", 12), 6},
  };
  // The names as the field holds them, for the overload that takes them so.
  std::vector<std::string_view> held(lookup);
  for (std::size_t i = 0; i < lookup; ++i)
    held[i] = engine::FieldText(table->entries[i].driverName);
  // Asks the tree and both forms of the plain search, so the three are held to one answer and to
  // the expected index, not merely to each other.
  for (const Case& c : cases) {
    EXPECT_EQ(tree.Owner(c.line), c.owner) << c.line;
    EXPECT_EQ(engine::QualifyingLineOwner(*table, lookup, c.line), c.owner) << c.line;
    EXPECT_EQ(engine::QualifyingLineOwner(held, c.line), c.owner) << c.line;
  }

  // A full field of names that fill their fields and part at every
  // character.
  auto full = std::make_unique<FieldTable>();
  // Each name is 30 times 'a' with one letter changed; place and letter together make it unique.
  // Car 1 has 'b' at place 1, car 30 has 'c' at place 0, car 31 has 'c' at place 1. Index 0 stays
  // empty, as the player is not looked up.
  for (int i = 1; i < engine::kMaxCars; ++i) {
    std::string name(30, 'a');
    name[static_cast<std::size_t>(i % 30)] = static_cast<char>('b' + i / 30);
    std::memcpy(full->entries[i].driverName, name.data(), name.size());
  }
  const engine::QualifyingNames fullTree(*full, engine::kMaxCars);
  for (std::size_t i = 1; i < engine::kMaxCars; ++i) {
    // The length is given because these names fill their fields and have no zero to stop at.
    const std::string line = "x " + std::string(full->entries[i].driverName, 30) + " 181.000";
    EXPECT_EQ(fullTree.Owner(line), i);
    EXPECT_EQ(engine::QualifyingLineOwner(*full, engine::kMaxCars, line), i);
  }

  // Random lines over the names' own letters, with names that lie in one
  // another at any place.
  std::minstd_rand next(12345);
  const std::string letters = "ab ";
  // Makes 200 fields with 20 lines each. With three letters, names of 0 to 5 characters and lines
  // of up to 15, hits, overlaps, repeated and empty names come up often. The plain search is the
  // reference, and a new table each round keeps names of an earlier round out.
  for (int round = 0; round < 200; ++round) {
    auto small = std::make_unique<FieldTable>();
    const std::size_t count = 2 + next() % 12;
    for (std::size_t i = 1; i < count; ++i) {
      std::string name(next() % 6, ' ');
      for (char& ch : name) ch = letters[next() % letters.size()];
      engine::SetFixedText(small->entries[i].driverName, name);
    }
    const engine::QualifyingNames smallTree(*small, count);
    for (int k = 0; k < 20; ++k) {
      std::string line(next() % 16, ' ');
      for (char& ch : line) ch = letters[next() % letters.size()];
      ASSERT_EQ(smallTree.Owner(line), engine::QualifyingLineOwner(*small, count, line))
          << "round " << round << " line '" << line << "'";
    }
  }
}

// A driver's name that fills its whole field stands whole in the report.
TEST(ComputeGrid, ANameFillingItsWholeFieldStandsWholeInTheReport) {
  QualRace race(engine::KaldoraWindowsProfile(), kField, 100);
  const std::string longName = "Bobby Labonte Jr of Texas 1234";  // 30 characters
  // Copies exactly 30 bytes with no terminating zero, over the name the fixture had set. Reading
  // it as a C string would run on into the next field.
  std::memcpy(race.table->entries[6].driverName, longName.data(), longName.size());
  auto qual = SpeedQual();
  // A name longer than the value's column stands after the value.
  qual.back() = Columns({{0, "Car 20"}, {25, "178.250  " + longName}});
  race.WriteInputs(SpeedExport(), qual, 29500);
  ASSERT_EQ(race.Run(), engine::GridResult::kDone);
  const std::string report = race.drive.Read("util/01qual_r.stn");
  // The blanks on both sides are part of the check: bytes read past the end of the name would
  // stand between it and the padding.
  EXPECT_NE(report.find("     " + longName + "              178.250       "), std::string::npos)
      << report;
}

// By time, the player gets his exported time scaled by the whole percentage it makes of the saved
// lap. With slot 95536, 29.123 s is 30.48 %, cut to 30 %, and 30 % of 29.123 s is 8736 ms. Taking
// just the slot's lower half, 30000, would give 97 % and a quite different time.
TEST(ComputeGrid, ByTimeExactValuesPerVariant) {
  struct Case {
    const char* variant;
    const SeasonProfile& (*profile)();
    std::uint32_t playerSlot;
    std::uint32_t playerTime;
  } cases[] = {
      {"Kaldora, Ts = Tp", engine::KaldoraWindowsProfile, 29122, 29122},
      {"Kaldora DOS edition, 32-bit Ts", engine::KaldoraDosProfile, 0x00017530, 8736},
      {"Velmar, 32-bit Ts", engine::VelmarProfile, 0x00017530, 8736},
      // 41 % of 29.123 s: a saved lap of 70.123 s read whole.
      {"Velmar, Ts over 65.536 s", engine::VelmarProfile, 70123, 11940},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    QualRace race(c.profile(), kField, 100);
    race.WriteInputs(TimeExport("29.123"), TimeQual(), c.playerSlot);
    ASSERT_EQ(race.Run(), engine::GridResult::kDone);
    EXPECT_EQ(race.table->entries[0].qualTime, c.playerTime);
    EXPECT_EQ(race.Slot(0), c.playerTime);  // the saved lap's upper half is gone
    EXPECT_EQ(race.Slot(1), 29123u);
    EXPECT_EQ(race.Slot(3), 70500u);  // all four bytes for 65.536 s and more
    // No line for Bobby Labonte: 1 ms behind the slowest, and the user told.
    EXPECT_EQ(race.Slot(6), 70501u);
    ASSERT_EQ(race.dialog.calls.size(), 1u);
    EXPECT_EQ(race.dialog.calls[0].kind, engine::MessageKind::kWarning);
    EXPECT_NE(race.dialog.calls[0].text.find("Bobby Labonte"), std::string::npos);
    // The warning may name only drivers without a time, so one who has a time is looked for as
    // well.
    EXPECT_EQ(race.dialog.calls[0].text.find("Jeff Gordon"), std::string::npos);
  }
}

TEST(ComputeGrid, BySpeedAtFullStrengthGivesThePlayerHisOwnLap) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    QualRace race(v.profile(), kField, 100);
    race.WriteInputs(SpeedExport(), SpeedQual(), 29500);
    ASSERT_EQ(race.Run(), engine::GridResult::kDone);
    std::uint32_t t = race.table->entries[0].qualTime;
    // Both values pass because the time is worked out through floating point: a result a hair
    // below 29500 becomes 29499 when cut to whole milliseconds.
    EXPECT_TRUE(t == 29500 || t == 29499) << t;
    EXPECT_TRUE(race.dialog.calls.empty());
  }
}

// A line that is there but reads 0.000 is treated like a missing line. Dividing by that speed
// would give no usable lap, so the driver gets the slowest time of the others plus 1 ms, which
// also keeps him last in the order.
TEST(ComputeGrid, SpeedZeroQualifiesLastAndIsNamed) {
  QualRace race(engine::KaldoraWindowsProfile(), kField, 100);
  auto qual = SpeedQual();
  qual[6] = Columns({{0, "Bobby Labonte"}, {25, "0.000"}});
  race.WriteInputs(SpeedExport(), qual, 29500);
  ASSERT_EQ(race.Run(), engine::GridResult::kDone);
  std::uint32_t slowest = 0;
  // Takes in the player and the five other real drivers, leaving out index 6, whose time is to be
  // one more than this maximum.
  for (std::size_t i = 0; i < 6; ++i) {
    slowest = std::max(slowest, race.table->entries[i].qualTime);
  }
  EXPECT_EQ(race.table->entries[6].qualTime, slowest + 1);
  EXPECT_EQ(race.Slot(6), slowest + 1);
  EXPECT_STREQ(race.table->qualOrder[6].driverName, "Bobby Labonte");
  ASSERT_EQ(race.dialog.calls.size(), 1u);
  EXPECT_EQ(race.dialog.calls[0].text,
            "The following drivers have no qualifying time in:\n  '" + race.ctx.qualPath +
                "'\nBobby Labonte\nThey will start from the back of the grid !\n");
}

// Each case takes away one thing the grid needs from the player: his line, his speed, his time, or
// the lap in his slot. The other inputs stay readable, so the failure can be put down to that one.
TEST(ComputeGrid, NoPlayerResultWritesNothingAndFails) {
  struct Case {
    const char* what;
    const SeasonProfile& (*profile)();
    std::vector<std::string> exportLines;
    std::uint32_t playerSlot;
  } cases[] = {
      {"no line for the player",
       engine::KaldoraWindowsProfile,
       {"Qualifying results", Columns({{0, "1"}, {5, "B.Other"}, {35, "180.123"}})},
       29500},
      {"speed 0",
       engine::KaldoraWindowsProfile,
       {Columns({{0, "1"}, {5, "A.Player"}, {35, "   "}})},
       29500},
      {"time 0", engine::KaldoraDosProfile, TimeExport("0:00.000"), 29122},
      {"slot 0", engine::KaldoraWindowsProfile, SpeedExport(), 0},
      {"slot 0 by time (DOS program)", engine::VelmarProfile, TimeExport("29.123"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QualRace race(c.profile(), kField, 100);
    race.WriteInputs(c.exportLines, TimeQual(), c.playerSlot);
    // Taken before the run, so the comparison afterwards proves that the real drivers' times were
    // not written either, although they had been read by then.
    std::string before = race.drive.Read(race.SavedGameRel());
    EXPECT_EQ(race.Run(), engine::GridResult::kFailed);
    EXPECT_EQ(race.drive.Read(race.SavedGameRel()), before);
    EXPECT_FALSE(race.drive.Has("util/01qual_r.stn"));
    ASSERT_EQ(race.dialog.calls.size(), 1u);
    const auto& call = race.dialog.calls[0];
    engine::Message m = engine::Compose(c.profile().texts->grid.playerResultMissing,
                                        {race.ctx.simQualResultPath, race.ctx.savedGamePath});
    EXPECT_EQ(call.title, m.title);
    EXPECT_EQ(call.text, m.text);
  }
  // A slot whose low half is 0 holds a lap of 65.536 s: a valid time for
  // every program.
  for (const auto& v : kVariants) {
    SCOPED_TRACE(v.name);
    QualRace race(v.profile(), kField, 100);
    race.WriteInputs(TimeExport("29.123"), TimeQual(), 0x00010000);
    EXPECT_EQ(race.Run(), engine::GridResult::kDone);
  }
}

// The wording is spelled out here, whereas the test above composes it from the program's own texts
// and would accept a changed text. A slot of 0 is used to bring the message up.
TEST(ComputeGrid, PlayerMessagesOfBothPrograms) {
  QualRace k(engine::KaldoraWindowsProfile(), kField, 100);
  k.WriteInputs(SpeedExport(), SpeedQual(), 0);
  ASSERT_EQ(k.Run(), engine::GridResult::kFailed);
  EXPECT_EQ(k.dialog.calls[0].title, "Error !");
  EXPECT_EQ(k.dialog.calls[0].text,
            "Your qualifying result was not found !\nCheck that you qualified and saved your "
            "qualifying results and your game:\n  '" +
                k.ctx.simQualResultPath + "'\n  '" + k.ctx.savedGamePath +
                "'\nI can't generate the starting grid !\n");
  QualRace v(engine::VelmarProfile(), kField, 100);
  v.WriteInputs(SpeedExport(), SpeedQual(), 0);
  ASSERT_EQ(v.Run(), engine::GridResult::kFailed);
  EXPECT_EQ(v.dialog.calls[0].title, "Error !!!");
  EXPECT_EQ(v.dialog.calls[0].emphasis, engine::Emphasis::kSecondLine);
  EXPECT_EQ(v.dialog.calls[0].text,
            "Your qualifying result was not found !!!\n" + v.ctx.simQualResultPath +
                "\nQualify and save the qualification results and your game (" +
                v.ctx.savedGamePath + ")\nPress any key to continue");
}

TEST(ComputeGrid, MissingSavedGameIsToldAndFails) {
  QualRace race(engine::KaldoraWindowsProfile(), kField, 100);
  race.WriteInputs(SpeedExport(), SpeedQual(), 29500);
  // The text results stay complete, so the missing saved game is the sole reason to stop. That no
  // report appears shows that none is left behind when the slots can't be written.
  race.drive.Remove(race.SavedGameRel());
  EXPECT_EQ(race.Run(), engine::GridResult::kFailed);
  ASSERT_EQ(race.dialog.calls.size(), 1u);
  EXPECT_EQ(race.dialog.calls[0].text,
            "The following file (saved game) could not be read or written:\n  '" +
                race.ctx.savedGamePath + "'\nI can't generate the starting grid !\n");
  EXPECT_FALSE(race.drive.Has("util/01qual_r.stn"));
}

// Counts the operations on one file.
class CountOps : public platform::FaultInjector {
 public:
  explicit CountOps(std::string path) : path_(std::move(path)) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    // The path must match character for character the one the engine opens, so the caller passes
    // ctx.savedGamePath. Returning false lets each operation go ahead: this injector counts and
    // never fails one.
    if (path == path_) ++counts[static_cast<int>(op)];
    return false;
  }
  // Indexed by the operation's number, so FsOp values have to stay below 16.
  int counts[16] = {};

 private:
  std::string path_;
};

// The field's slots are read once and written once, whatever the field.
TEST(ComputeGrid, WritesTheSavedGameInOnePass) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    QualRace race(v.profile(), kField, 100);
    race.WriteInputs(SpeedExport(), SpeedQual(), 29500);
    engine::ReadPlayerQualifying(race.ctx, *race.table);
    engine::ReadRealQualifying(race.ctx, *race.table);
    CountOps count(race.ctx.savedGamePath);
    // Set just around ComputeGrid, so the fixture's own writes and the two reading steps are not
    // counted.
    platform::SetFaultInjector(&count);
    const engine::GridResult result = engine::ComputeGrid(race.ctx, *race.table, race.dialog);
    // Taken out before any check, since the injector is a pointer to a local object and must not
    // outlive it. This is also why the result is stored first and compared afterwards.
    platform::SetFaultInjector(nullptr);
    EXPECT_EQ(result, engine::GridResult::kDone);
    EXPECT_EQ(count.counts[static_cast<int>(platform::FsOp::kOpen)], 1);
    // One seek to the slots before reading them and one back to the same place before writing.
    // Handling the cars one by one would raise this count and the writes with the size of the
    // field.
    EXPECT_EQ(count.counts[static_cast<int>(platform::FsOp::kSeek)], 2);
    EXPECT_EQ(count.counts[static_cast<int>(platform::FsOp::kWrite)], 1);
  }
}

// A saved game that ends before the field's last slot is damaged: it is
// told, and no slot is written past its end.
TEST(ComputeGrid, SavedGameCutShortIsToldAndLeftAlone) {
  const SeasonProfile& profile = engine::KaldoraWindowsProfile();
  const std::size_t base = profile.savedGameSlotBase;
  // The first cut leaves the player's slot alone, the second leaves one byte of the last slot:
  // with 7 cars that slot starts at base + 24 and the file ends at base + 25. In both the player's
  // lap is readable, so the message must be about the file and not about his result.
  const std::size_t cuts[] = {base + 4, base + 4 * (kField.size() - 1) + 1};
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    QualRace race(profile, kField, 100);
    race.WriteInputs(SpeedExport(), SpeedQual(), 29500);
    const std::string game = race.drive.Read(race.SavedGameRel()).substr(0, cut);
    race.drive.Write(race.SavedGameRel(), game);
    EXPECT_EQ(race.Run(), engine::GridResult::kFailed);
    EXPECT_EQ(race.drive.Read(race.SavedGameRel()), game);
    ASSERT_EQ(race.dialog.calls.size(), 1u);
    EXPECT_EQ(race.dialog.calls[0].text,
              "The following file (saved game) could not be read or written:\n  '" +
                  race.ctx.savedGamePath + "'\nI can't generate the starting grid !\n");
  }
}

// By speed, a later car also passes an equal one: D goes to the front, then C passes B and A, then
// B passes A, giving DCBA. By time it has to be strictly faster, so C moves up and A, B, D stay as
// they were.
TEST(SortQualOrder, EqualSpeedsAreExchangedEqualTimesKeepTheirOrder) {
  auto table = std::make_unique<FieldTable>();
  table->count = 4;
  const char* names[] = {"A", "B", "C", "D"};
  const float speeds[] = {100.0f, 100.0f, 100.0f, 120.0f};
  const std::uint32_t times[] = {30000, 30000, 29000, 30000};
  // The sort works in place on qualOrder, so the starting order has to be put back before the
  // second mode.
  auto fill = [&] {
    for (int i = 0; i < 4; ++i) {
      engine::SetFixedText(table->qualOrder[i].driverName, names[i]);
      table->qualOrder[i].qualSpeed = speeds[i];
      table->qualOrder[i].qualTime = times[i];
    }
  };
  auto order = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += table->qualOrder[i].driverName;
    return s;
  };
  fill();
  table->qualMode = QualMode::kBySpeed;
  engine::SortQualOrder(*table);
  EXPECT_EQ(order(), "DCBA");
  fill();
  table->qualMode = QualMode::kByTime;
  engine::SortQualOrder(*table);
  EXPECT_EQ(order(), "CABD");
}

// Fields of few distinct values, many of them equal, in every order the
// generator gives: the sort ends with the order of the plain neighbour
// exchange over every pass.
TEST(SortQualOrder, OrdersLikeEveryPassOfTheNeighbourExchange) {
  std::minstd_rand next(777);
  auto table = std::make_unique<FieldTable>();
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = 1 + next() % static_cast<std::uint32_t>(engine::kMaxCars);
    table->count = static_cast<std::uint32_t>(n);
    table->qualMode = round % 2 == 0 ? QualMode::kBySpeed : QualMode::kByTime;
    // Each car's place in the field as its number, to follow it.
    for (std::size_t i = 0; i < n; ++i) {
      table->qualOrder[i].carNumber = static_cast<std::int32_t>(i);
      table->qualOrder[i].qualSpeed = static_cast<float>(next() % 4);
      table->qualOrder[i].qualTime = next() % 4;
    }
    // Holds indices into the unsorted qualOrder, so the reference order must be worked out before
    // SortQualOrder moves the entries.
    std::vector<std::size_t> expected(n);
    for (std::size_t i = 0; i < n; ++i) expected[i] = i;
    const bool bySpeed = table->qualMode == QualMode::kBySpeed;
    for (std::size_t a = 0; a + 1 < n; ++a) {
      for (std::size_t k = n - 1; k > a; --k) {
        const engine::FieldEntry& later = table->qualOrder[expected[k]];
        const engine::FieldEntry& earlier = table->qualOrder[expected[k - 1]];
        // With >=, equal speeds can change places more than once, so the result is not simply
        // their reverse. Speeds 3, 2, 2 for cars 0, 1, 2 become 0, 2, 1 in the first pass and 0,
        // 1, 2 again in the second. A stable sort with a reversed tie rule would therefore not
        // match.
        if (bySpeed ? later.qualSpeed >= earlier.qualSpeed : later.qualTime < earlier.qualTime) {
          std::swap(expected[k], expected[k - 1]);
        }
      }
    }
    engine::SortQualOrder(*table);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(table->qualOrder[i].carNumber, static_cast<std::int32_t>(expected[i]))
          << "round " << round << " place " << i;
    }
  }
}

}  // namespace

namespace {

// A full field of 40 cars: every slot is written and the report orders all
// of them, the fastest first.
TEST(ComputeGrid, AFullFieldOfFortyCarsIsGriddedWhole) {
  std::vector<std::string> names = {"Ann Player"};
  for (int i = 1; i < engine::kMaxCars; ++i) {
    char name[16];
    // Two digits give the names one length, so none lies inside another: "Racer 1" would be found
    // in "Racer 10".
    std::snprintf(name, sizeof name, "Racer %02d", i);
    names.push_back(name);
  }
  std::vector<const char*> field;
  // The pointers lead into the strings of names, so they are taken once that list is complete;
  // adding to it later could move the strings.
  for (const auto& n : names) field.push_back(n.c_str());
  QualRace race(engine::KaldoraWindowsProfile(), field, 100);
  // Later drivers are faster, so the sort has to turn the field round; the
  // player's 30.5 s puts him between Racer 24 (30.520) and Racer 25 (30.500).
  std::vector<std::string> qual;
  std::vector<std::uint32_t> expected = {0};
  for (int i = 1; i < engine::kMaxCars; ++i) {
    std::uint32_t ms = 31000 - 20 * static_cast<std::uint32_t>(i);
    char time[16];
    std::snprintf(time, sizeof time, "%u.%03u", ms / 1000, ms % 1000);
    qual.push_back(Columns({{0, names[i]}, {25, time}}));
    expected.push_back(ms);
  }
  race.WriteInputs(TimeExport("30.500"), qual, 30500);
  ASSERT_EQ(race.Run(), engine::GridResult::kDone);
  EXPECT_TRUE(race.dialog.calls.empty());
  for (int i = 0; i < engine::kMaxCars; ++i) {
    std::uint32_t slot = race.Slot(static_cast<std::size_t>(i));
    if (i == 0) {
      EXPECT_TRUE(slot == 30500 || slot == 30499) << slot;
      // Takes the value really written, so the order below holds for either one. At 30500 the
      // player ties with Racer 25 and stays ahead by his lower index; at 30499 he is ahead anyway.
      expected[0] = slot;
    } else {
      EXPECT_EQ(slot, expected[static_cast<std::size_t>(i)]) << names[static_cast<std::size_t>(i)];
    }
  }
  // The report: four heading lines, then the 40 cars by time.
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, to match the rule that equal times keep the order of the field.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return expected[a] < expected[b]; });
  std::string report = race.drive.Read("util/01qual_r.stn");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    // A CR LF at the very end adds no empty line, because the loop stops once the position reaches
    // the size. A last line without one is still taken.
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u + engine::kMaxCars);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::string& line = lines[4 + k];
    // rfind from position 0 tests the start of the line. The blank after the number keeps place 1
    // from matching a line that starts with 10.
    EXPECT_EQ(line.rfind(std::to_string(k + 1) + " ", 0), 0u) << line;
    EXPECT_NE(line.find(names[order[k]]), std::string::npos) << k << ": " << line;
  }
}

}  // namespace
