// Seasons built from CSV files and exported back: every file compared byte
// for byte, every bad cell told with its file, line and column, nothing
// written unless the whole season is sound.
#include "tools/season_check/csv_season.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/recovery.h"
#include "engine/season.h"
#include "platform/dosfs.h"
#include "tests/support/dies_at.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/season_builder.h"
#include "tests/tools/tool_run.h"
#include "tools/demo_season/demo_season.h"
#include "tools/season_check/csv_table.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Car;
using testing_support::SeasonBuilder;
using testing_support::TempDrive;
using testing_support::Tool;
using testing_support::ToolRun;

// Every file below a folder with its bytes, by its path below it; but the
// programs' lock file, which a build over a season takes and whose
// presence means nothing.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().filename() != "kaldora.lck") {
      files[fs::relative(e.path(), dir).generic_string()] = TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

std::map<std::string, std::string> SeasonFiles(const fs::path& util) {
  std::map<std::string, std::string> files = Files(util);
  for (auto it = files.begin(); it != files.end();) {
    const bool season = it->first == "kaldora.cal" || it->first.starts_with("races/");
    it = season ? std::next(it) : files.erase(it);
  }
  return files;
}

void WriteFiles(const TempDrive& drive, const std::string& under,
                const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) drive.Write(under + "/" + name, bytes);
}

// Export, build the export anew and check the result with the simulator.
void ExpectRoundTrip(const TempDrive& drive, const std::string& util, const std::string& sim) {
  ToolRun exported = Tool({"--export", drive.Host(util).string(), drive.Host("exported").string(),
                           "--sim", drive.Host(sim).string()});
  EXPECT_EQ(exported.status, 0) << exported.out << exported.err;
  EXPECT_NE(exported.out.find("byte for byte"), std::string::npos) << exported.out;
  ToolRun built =
      Tool({"--build", drive.Host("exported").string(), drive.Host("rebuilt").string()});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  const auto before = SeasonFiles(drive.Host(util));
  const auto after = Files(drive.Host("rebuilt"));
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " not built";
    EXPECT_EQ(it->second, bytes) << name << " differs";
  }
  ToolRun check = Tool({drive.Host("rebuilt").string(), "--sim", drive.Host(sim).string()});
  EXPECT_EQ(check.status, 0) << check.out;
}

// Every Latin-1 byte, between plain text, goes to UTF-8 and back as it
// was; a control character (which no name may hold) is refused and told.
TEST(Latin1AndUtf8, EveryByteGoesThereAndBackOrIsToldAControlCharacter) {
  for (int c = 1; c < 256; ++c) {
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const std::string text = std::string("ab") + static_cast<char>(c) + "~";
    const std::string utf8 = season_tools::Utf8FromLatin1(text);
    EXPECT_EQ(utf8.size(), text.size() + (c >= 0x80 ? 1 : 0)) << "byte " << c;
    std::string why;
    const std::optional<std::string> back = season_tools::Latin1FromUtf8(utf8, why);
    if (control) {
      EXPECT_FALSE(back) << "byte " << c;
      EXPECT_NE(why.find("control character"), std::string::npos) << why;
    } else {
      EXPECT_EQ(back, text) << "byte " << c << ": " << why;
    }
  }
  std::string why;
  EXPECT_FALSE(season_tools::Latin1FromUtf8("a\xC3", why));         // cut short
  EXPECT_FALSE(season_tools::Latin1FromUtf8("\xC1\x81", why));      // overlong
  EXPECT_FALSE(season_tools::Latin1FromUtf8("\xE2\x82\xAC", why));  // the euro sign
  EXPECT_NE(why.find("Latin-1"), std::string::npos) << why;
}

TEST(CsvSeason, TheDemoSeasonRoundTripsByteForByte) {
  TempDrive drive;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSeason(drive.root(), "/bin/true", error)) << error;
  ExpectRoundTrip(drive, "util", "sim/n2sim");
}

// The main job builds the demo from the CSV files kept in the tree: they
// must be what an export of the demo season writes, and build to its bytes.
TEST(CsvSeason, TheTreesDemoFilesAreTheDemoSeason) {
  TempDrive drive;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSeason(drive.root(), "/bin/true", error)) << error;
  ToolRun exported = Tool({"--export", drive.Host("util").string(), drive.Host("csv").string(),
                           "--sim", drive.Host("sim/n2sim").string()});
  ASSERT_EQ(exported.status, 0) << exported.out;
  EXPECT_EQ(Files(drive.Host("csv")), Files(KV_DEMO_CSV));

  ToolRun built = Tool({"--build", KV_DEMO_CSV, drive.Host("fromtree").string()});
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(Files(drive.Host("fromtree")), SeasonFiles(drive.Host("util")));
}

// The checker's tests' season: no qualifying heading, strengths
// left-aligned, a grid file that is not the one the build writes.
TEST(CsvSeason, TheCheckersSeasonRoundTripsWithItsOwnGridFile) {
  TempDrive drive;
  SeasonBuilder s{drive};
  s.Simulator({"daytona", "rockingh"});
  s.Calendar({testing_support::RaceLine("Daytona 500", "daytona", 4, 1),
              testing_support::RaceLine("Goodwrench 400", "rockingh", 3, 0)});
  s.RaceFolder(1);
  s.RaceFolder(2, {s.cars[0], s.cars[1], s.cars[3]});
  ExpectRoundTrip(drive, "util", "sim/nascar.exe");
  EXPECT_EQ(drive.Read("exported/races/01grid.txt"), "grid\r\n");
}

// A season at every limit of its fields, written as an author would.
struct LimitSeason {
  static constexpr int kRaces = 254;  // the Windows program's limit
  std::vector<Car> cars;              // the player first

  explicit LimitSeason(const TempDrive& drive) {
    // 25 characters with a qualifying value (the value stands from column
    // 25); the player's name, which has none, the 29 the programs keep.
    cars.push_back({"abcdefgh.car", 255, "Pat \"Quick\" O'Neil, Junior"});
    for (int i = 1; i < 40; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "Driver%02d Zoe Lastname-x", i);
      char file[16];
      std::snprintf(file, sizeof file, "car%05d.car", i);
      cars.push_back({file, i == 39 ? 99 : i, name});
    }
    cars[1].driver = "Zo\xEB Ang\xE9lique Brontes,";  // Latin-1 in the car file
    drive.Write("sim/nascar.exe", "MZ");
    drive.Write("sim/cars/kaldora.lst", testing_support::CarSetList(cars));
    for (const Car& c : cars) drive.Write("sim/cars/" + c.file, testing_support::CarFile(c));
    drive.Write("sim/tracks/abcdefgh/abcdefgh.dat", "track");
    drive.Write("sim/tracks/t/t.dat", "track");
  }

  static std::string Utf8(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  }

  // Race 1 and the last have 40 cars, the others the player and one.
  static int CarsOf(int race) { return race == 1 || race == kRaces ? 40 : 2; }

  void Write(const TempDrive& drive) const {
    std::string cal =
        "race,event,track,cars,ai_strength,real_strength,race_type,temperature,wind_speed,"
        "wind_direction,heading\r\n";
    for (int r = 1; r <= kRaces; ++r) {
      std::string event = r == 1 ? Quoted(Utf8("Gr\xE4nd \"Prix\", 20 chr")) : "Race";
      cal += (r == kRaces ? std::string("R255") : std::to_string(r)) + "," + event + "," +
             (r == 1 ? "abcdefgh" : "t") + "," + std::to_string(CarsOf(r)) + "," +
             (r == 1 ? "999999,9999999,999999,-9999,99999,SE," : "-99999,0,5,99999,0,,") +
             (r == 1 ? Quoted(std::string(248, 'h')) : "") + "\r\n";
    }
    drive.Write("csv/calendar.csv", cal);
    for (int r = 1; r <= kRaces; ++r) {
      char nn[8];
      std::snprintf(nn, sizeof nn, "%02d", r);
      std::string sheet =
          "car_file,car_number,driver,qual_time,qual_order,strength_0,strength_1,strength_2,"
          "strength_3,strength_4,strength_5,strength_6,strength_7\n";
      for (int i = 0; i < CarsOf(r); ++i) {
        const Car& c = cars[static_cast<std::size_t>(i == 1 && CarsOf(r) == 2 ? 39 : i)];
        sheet += c.file + "," + std::to_string(c.number) + "," + Quoted(Utf8(c.driver)) + ",";
        if (i == 0) {
          sheet += ",,,,,,,,,\n";
          continue;
        }
        sheet += (i % 2 ? "\" 1:29.734\"" : "181.577") + std::string(",") +
                 std::to_string(CarsOf(r) - i) + ",";
        sheet += i == 2 ? ",,,,,,,\n" : "-99,999,0,-1,10,100,-99,999\n";
      }
      drive.Write(std::string("csv/races/") + nn + ".csv", sheet);
    }
  }
};

TEST(CsvSeason, ASeasonAtEveryLimitBuildsPassesTheCheckAndRoundTrips) {
  TempDrive drive;
  LimitSeason season(drive);
  season.Write(drive);
  ToolRun built = Tool({"--build", drive.Host("csv").string(), drive.Host("util").string()});
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(built.out.find("problem"), std::string::npos);
  // The names in the season's single-byte text, the fields in their columns.
  const std::string cal = drive.Read("util/kaldora.cal");
  EXPECT_EQ(cal.substr(0, 5), "254\r\n");
  EXPECT_NE(cal.find("\r\n1   Gr\xE4nd \"Prix\", 20 chr abcdefgh    40    999999 9999999 999999 "
                     "-9999 99999 SE\r\n"),
            std::string::npos);
  EXPECT_NE(cal.find("\r\nR255Race                 t           40    -99999 0       5      "
                     "99999 0\r\n"),
            std::string::npos);
  EXPECT_EQ(drive.Read("util/races/254/254.set").substr(0, 36),
            "1  -99 999  10 100   0  -1 -99 999\r\n");
  const std::string qual = drive.Read("util/races/01/01qual.txt");
  EXPECT_EQ(qual.substr(0, 31), "Name                     Time\r\n");
  const std::string zoe = "Zo\xEB Ang\xE9lique Brontes,";
  EXPECT_NE(qual.find("\r\n" + zoe + std::string(25 - zoe.size(), ' ') + " 1:29.734\r\n"),
            std::string::npos);

  ToolRun check =
      Tool({drive.Host("util").string(), "--sim", drive.Host("sim/nascar.exe").string()});
  EXPECT_EQ(check.out, "No problems found in 254 races.\n");
  ExpectRoundTrip(drive, "util", "sim/nascar.exe");
}

// A small sound season: two races, the second by lap time.
const std::map<std::string, std::string> kSmall = {
    {"calendar.csv",
     "race,event,track,cars,ai_strength,real_strength,race_type,temperature,wind_speed,"
     "wind_direction\n"
     "1,Daytona 500,daytona,3,98,100,1,25,10,NE\n"
     "2,Goodwrench 400,rockingh,2,100,100,0,-3,0,\n"},
    {"races/01.csv",
     "car_file,car_number,driver,qual_speed,strength_0,strength_1,strength_2,strength_3,"
     "strength_4,strength_5,strength_6,strength_7\n"
     "t_player.car,1,Player One,,,,,,,,,\n"
     "gordon.car,24,Jeff Gordon,181.577,101,102,103,104,105,106,107,108\n"
     "earnh.car,3,Dale Earnhardt,180.100,,,,,,,,\n"},
    {"races/02.csv",
     "car_file,car_number,driver,qual_time,strength_0,strength_1,strength_2,strength_3,"
     "strength_4,strength_5,strength_6,strength_7\n"
     "t_player.car,1,Player One,,,,,,,,,\n"
     "gordon.car,24,Jeff Gordon,0:29.734,1,2,3,4,5,6,7,8\n"},
};

TEST(CsvSeason, ASmallSeasonIsWrittenInTheProgramsColumns) {
  TempDrive drive;
  WriteFiles(drive, "csv", kSmall);
  ToolRun built = Tool({"--build", drive.Host("csv").string(), drive.Host("util").string()});
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_EQ(built.out, "Wrote the season into " + drive.Host("util").string() +
                           ": kaldora.cal and 2 race folders.\n");
  const std::map<std::string, std::string> expected = {
      {"kaldora.cal",
       "2\r\n"
       "No  Event name           Track       Cars  AI    Real    Type   Temp  Wind  Dir\r\n"
       "1   Daytona 500          daytona     3     98     100     1      25    10    NE\r\n"
       "2   Goodwrench 400       rockingh    2     100    100     0      -3    0\r\n"},
      {"races/01/kaldora.lst",
       testing_support::CarSetList(
           {{"t_player.car", 1, ""}, {"gordon.car", 24, ""}, {"earnh.car", 3, ""}})},
      {"races/01/01grid.txt",
       "Starting grid of race 1, Daytona 500\r\n\r\n1    1   Player One\r\n"
       "2    24  Jeff Gordon\r\n3    3   Dale Earnhardt\r\n"},
      {"races/01/01qual.txt",
       "Name                     Speed\r\nJeff Gordon              181.577\r\n"
       "Dale Earnhardt           180.100\r\n"},
      {"races/01/01.set", "24 107 108 105 106 103 104 101 102\r\n"},
      {"races/02/kaldora.lst",
       testing_support::CarSetList({{"t_player.car", 1, ""}, {"gordon.car", 24, ""}})},
      {"races/02/02grid.txt",
       "Starting grid of race 2, Goodwrench 400\r\n\r\n1    1   Player One\r\n"
       "2    24  Jeff Gordon\r\n"},
      {"races/02/02qual.txt",
       "Name                     Time\r\nJeff Gordon              0:29.734\r\n"},
      {"races/02/02.set", "24   7   8   5   6   3   4   1   2\r\n"},
  };
  EXPECT_EQ(Files(drive.Host("util")), expected);
}

// What spreadsheets save: a byte-order mark, CR LF, quoted fields with
// commas, quotes and blanks; the same season comes out.
TEST(CsvSeason, SpreadsheetFormsOfTheSameFilesBuildTheSameSeason) {
  TempDrive drive;
  WriteFiles(drive, "plain", kSmall);
  ASSERT_EQ(Tool({"--build", drive.Host("plain").string(), drive.Host("a").string()}).status, 0);
  std::map<std::string, std::string> saved;
  for (auto [name, text] : kSmall) {
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    saved[name] = crlf;
  }
  saved["races/01.csv"].replace(saved["races/01.csv"].find("Jeff Gordon,181.577"), 19,
                                "\"Jeff Gordon\", \"181.577\"");
  saved["calendar.csv"] += ",,,,,,,,,\r\n,,,,,,,,,\r\n";  // rows a spreadsheet leaves below
  WriteFiles(drive, "saved", saved);
  ToolRun r = Tool({"--build", drive.Host("saved").string(), drive.Host("b").string()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Files(drive.Host("b")), Files(drive.Host("a")));
}

// Each bad cell, alone in the small season: the message names the file,
// the line and the column, and nothing is written.
TEST(CsvSeason, EveryBadCellIsToldWithItsFileLineAndColumn) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"calendar.csv", "Daytona 500,", "Daytona 500 at the Beach 2,",
       "calendar.csv, line 2, column event: At most 20 characters"},
      {"calendar.csv", "Daytona 500,", "Daytona  500,",
       "calendar.csv, line 2, column event: Two blanks in a row"},
      {"calendar.csv", "daytona,", "charlotte,",
       "calendar.csv, line 2, column track: A track name has 1 to 8"},
      {"calendar.csv", "daytona,", "../x,", "calendar.csv, line 2, column track: A track name is"},
      {"calendar.csv", "daytona,3,", "daytona,41,",
       "calendar.csv, line 2, column cars: \"41\" is not a whole number from 1 to 40."},
      {"calendar.csv", "98,100,1,25,", "98,100,1,100000,",
       "calendar.csv, line 2, column temperature: \"100000\" is not a whole number from -9999 "
       "to 99999."},
      {"calendar.csv", "98,", "9.8,", "calendar.csv, line 2, column ai_strength: \"9.8\""},
      {"calendar.csv", ",NE", ",NNE", "calendar.csv, line 2, column wind_direction: \"NNE\""},
      {"calendar.csv", "1,Daytona", "12345,Daytona",
       "calendar.csv, line 2, column race: At most 4"},
      {"calendar.csv", "wind_direction", "wind_dir",
       "calendar.csv, line 1, column wind_dir: No such column"},
      {"calendar.csv", "Daytona 500", "\"Daytona\n500\"",
       "calendar.csv, line 2, column event: The text cannot be written: it holds a control"},
      {"calendar.csv", "Goodwrench", "Gdańsk",
       "calendar.csv, line 3, column event: The text cannot be written: it holds the character "
       "ń (U+0144), which the season's single-byte (Latin-1) files cannot hold."},
      {"calendar.csv", "daytona,3,", "daytona,2,",
       "races/01.csv: The race has 2 cars in calendar.csv (line 2) and 3 rows here"},
      {"races/01.csv", "Dale Earnhardt", "Łukasz",
       "races/01.csv, line 4, column driver: The text cannot be written: it holds the character "
       "Ł (U+0141)"},
      {"races/01.csv", "Dale Earnhardt", "Dale Earnhardt Senior of Kannapolis",
       "races/01.csv, line 4, column driver: A driver's name has 1 to 29"},
      {"races/01.csv", "Dale Earnhardt", "Dale Earnhardt Senior Kann",
       "races/01.csv, line 4, column driver: A driver with a qualifying value has at most 25"},
      {"races/01.csv", "Dale Earnhardt", "Jeff Gordon",
       "races/01.csv, line 4, column driver: The programs would give this driver's qualifying "
       "line to Jeff Gordon (line 3)"},
      {"races/01.csv", "181.577", "181.577 Dale Earnhardt",
       "races/01.csv, line 3, column driver: The programs would give this driver's qualifying "
       "line to Dale Earnhardt (line 4)"},
      {"races/01.csv", "180.100", "", "races/01.csv, line 4, column qual_speed: Every real driver"},
      {"races/01.csv", "180.100", "fast",
       "races/01.csv, line 4, column qual_speed: \"fast\" is neither a speed nor a lap time"},
      {"races/01.csv", "Player One,,", "Player One,180.000,",
       "races/01.csv, line 2, column qual_speed: The first row is the player's car"},
      {"races/01.csv", "earnh.car", "earnhardt.car",
       "races/01.csv, line 4, column car_file: A car file's name has 1 to 12"},
      {"races/01.csv", "24,Jeff", "256,Jeff",
       "races/01.csv, line 3, column car_number: \"256\" is not a whole number from 0 to 255."},
      {"races/01.csv", "24,Jeff", "124,Jeff",
       "races/01.csv, line 3, column car_number: A car with strengths has a number from 0 to 99"},
      {"races/01.csv", "101,102", "1000,102",
       "races/01.csv, line 3, column strength_0: \"1000\" is not a whole number from -99 to 999."},
      // Only an optional '-' and digits, the whole cell, make a number (the
      // reader takes the blanks around a cell away).
      {"races/01.csv", "101,102", "+101,102",
       "races/01.csv, line 3, column strength_0: \"+101\" is not a whole number"},
      {"races/01.csv", "101,102", "-,102",
       "races/01.csv, line 3, column strength_0: \"-\" is not a whole number"},
      {"races/01.csv", "101,102", "1e2,102",
       "races/01.csv, line 3, column strength_0: \"1e2\" is not a whole number"},
      {"races/01.csv", "101,102", "00000000101,102",
       "races/01.csv, line 3, column strength_0: \"00000000101\" is not a whole number"},
      {"races/01.csv", "107,108", "107,", "races/01.csv, line 3: Give all eight strengths"},
      {"races/01.csv", ",strength_7", "", "races/01.csv, line 1, column strength_7: The column is"},
      {"races/01.csv", ",qual_speed", "",
       "races/01.csv, line 1, column qual_speed: A race of type 1 needs 01qual.txt"},
      {"races/01.csv", "180.100,,", "180.100,1,", "races/01.csv, line 4: Give all eight strengths"},
      {"races/01.csv", "Jeff Gordon,181.577", "\"Jeff Gordon,181.577",
       "races/01.csv, line 3: This is no CSV the reader can take"},
      {"races/03.csv", "", "car_file\n", "races/03.csv: calendar.csv has no race 03"},
      {"races/1.csv", "", "car_file\n", "races/1.csv: Not a race's file"},
      {"races/02.csv", "car_file,car_number,driver", "car_file;car_number;driver",
       "races/02.csv, line 1: The columns are not separated by commas"},
      {"races/02.csv", "Jeff Gordon", "Jeff G\xF6rdon",
       "races/02.csv, line 3, column driver: The text cannot be written: it is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    TempDrive drive;
    std::map<std::string, std::string> files = kSmall;
    std::string& text = files[c.file];
    if (text.empty()) {
      text = c.to;
    } else {
      ASSERT_NE(text.find(c.from), std::string::npos);
      text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    }
    WriteFiles(drive, "csv", files);
    ToolRun r = Tool({"--build", drive.Host("csv").string(), drive.Host("util").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing was written"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(drive.Host("util")));
  }
}

// With the simulator, the written season is checked against its car files
// and tracks before it is moved into place; the problems name the season's
// own paths.
TEST(CsvSeason, WithTheSimulatorTheBuildChecksTheCarsBeforeWriting) {
  TempDrive drive;
  SeasonBuilder s{drive};
  s.Simulator({"daytona", "rockingh"});
  WriteFiles(drive, "csv", kSmall);
  const std::string sim = drive.Host("sim/nascar.exe").string();
  ToolRun good =
      Tool({"--build", drive.Host("csv").string(), drive.Host("good").string(), "--sim", sim});
  EXPECT_EQ(good.status, 0) << good.out;

  std::map<std::string, std::string> files = kSmall;
  std::string& race1 = files["races/01.csv"];
  race1.replace(race1.find("Dale Earnhardt"), 14, "Dale Earnhart");  // not the car file's name
  WriteFiles(drive, "typo", files);
  ToolRun r =
      Tool({"--build", drive.Host("typo").string(), drive.Host("util").string(), "--sim", sim});
  EXPECT_EQ(r.status, 1);
  // The paths as the season will have them, in the form they were typed in.
  EXPECT_NE(r.out.find("race 1, " + drive.Host("util").string() + "/races/01/01qual.txt:"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(".build-"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Dale Earnhardt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("nothing was written"), std::string::npos);
  EXPECT_FALSE(fs::exists(drive.Host("util")));
  for (const auto& e : fs::directory_iterator(drive.root())) {
    EXPECT_FALSE(e.path().filename().string().starts_with("util.build")) << e.path();
  }
}

// The number of races is held to the program's limit: velmar's is lower.
TEST(CsvSeason, TheRacesAreHeldToTheProgramsLimit) {
  TempDrive drive;
  std::map<std::string, std::string> files = {{"calendar.csv", kSmall.at("calendar.csv")}};
  std::string& cal = files["calendar.csv"];
  cal.resize(cal.find("\n2,") + 1);
  for (int r = 1; r <= 100; ++r) {
    if (r > 1) cal += std::to_string(r) + ",Race,daytona,3,98,100,1,25,10,NE\n";
    char name[32];
    std::snprintf(name, sizeof name, "races/%02d.csv", r);
    files[name] = kSmall.at("races/01.csv");
  }
  WriteFiles(drive, "csv", files);
  ToolRun velmar = Tool(
      {"--build", drive.Host("csv").string(), drive.Host("v").string(), "--program", "velmar"});
  EXPECT_EQ(velmar.status, 1);
  EXPECT_NE(velmar.out.find("calendar.csv, line 101: The calendar has 100 races; the program runs "
                            "99 at most."),
            std::string::npos)
      << velmar.out;
  ToolRun kaldora = Tool({"--build", drive.Host("csv").string(), drive.Host("k").string()});
  EXPECT_EQ(kaldora.status, 0) << kaldora.out;
  EXPECT_TRUE(fs::exists(drive.Host("k/races/100/100qual.txt")));
}

// Problems of the calendar and of the race sheets are told in one go.
TEST(CsvSeason, EveryProblemOfEveryFileIsToldAtOnce) {
  TempDrive drive;
  std::map<std::string, std::string> files = kSmall;
  std::string& cal = files["calendar.csv"];
  cal.replace(cal.find("daytona,3,"), 10, "daytona,x,");  // the count of cars unknown
  std::string& race2 = files["races/02.csv"];
  race2.replace(race2.find("0:29.734"), 8, "soon");
  WriteFiles(drive, "csv", files);
  ToolRun r = Tool({"--build", drive.Host("csv").string(), drive.Host("util").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "calendar.csv, line 2, column cars: \"x\" is not a whole number from 1 to 40.\n"
            "races/02.csv, line 3, column qual_time: \"soon\" is neither a speed nor a lap time "
            "(29.734 or 0:29.734).\n"
            "2 problems found; nothing was written.\n");
}

// A util folder that holds a season is only changed with --replace, and
// then only its calendar and race folders.
TEST(CsvSeason, AnExistingSeasonIsReplacedOnlyWhenAsked) {
  TempDrive drive;
  WriteFiles(drive, "csv", kSmall);
  drive.Write("util/kaldora.cal", "1\r\nold\r\n");
  drive.Write("util/races/07/07qual.txt", "old");
  drive.Write("util/kaldora.ini", "season file");
  drive.Write("util/kaldora.pts", "points");
  const auto before = Files(drive.Host("util"));
  ToolRun refused = Tool({"--build", drive.Host("csv").string(), drive.Host("util").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("already holds a season"), std::string::npos) << refused.out;
  EXPECT_EQ(Files(drive.Host("util")), before);

  ToolRun replaced =
      Tool({"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.out;
  EXPECT_NE(replaced.out.find("Replaced the season"), std::string::npos);
  ToolRun fresh = Tool({"--build", drive.Host("csv").string(), drive.Host("fresh").string()});
  ASSERT_EQ(fresh.status, 0);
  auto expected = Files(drive.Host("fresh"));
  expected["kaldora.ini"] = "season file";
  expected["kaldora.pts"] = "points";
  EXPECT_EQ(Files(drive.Host("util")), expected);
}

// The build goes through the platform layer only: on a memory drive it
// writes the same files as on the host, into a new folder and over a
// season that is there.
TEST(CsvSeason, ABuildRunsOnAMemoryDrive) {
  TempDrive host;
  WriteFiles(host, "csv", kSmall);
  ASSERT_EQ(Tool({"--build", host.Host("csv").string(), host.Host("util").string()}).status, 0);
  TempDrive memory('M', testing_support::Backing::kMemory);
  WriteFiles(memory, "csv", kSmall);
  memory.Write("old/kaldora.cal", "1\r\nold\r\n");
  for (const char* util : {"\\new\\util", "\\old"}) {
    SCOPED_TRACE(util);
    season_tools::BuildRequest request;
    request.csvDir = memory.Dos("\\csv");
    request.utilDir = memory.Dos(util);
    request.csvShown = "csv";
    request.utilShown = "util";
    request.replace = true;
    std::string out;
    ASSERT_EQ(season_tools::BuildSeason(request, out), 0) << out;
    std::string rel = std::string(util + 1);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    for (const auto& [name, bytes] : Files(host.Host("util"))) {
      EXPECT_EQ(memory.Read(rel + "/" + name), bytes) << name;
    }
  }
  // Nothing of the temporary folders stays.
  EXPECT_EQ(memory.List("new"), std::vector<std::string>{"util"});
  EXPECT_EQ(memory.List("old"), (std::vector<std::string>{"kaldora.cal", "races"}));
}

// The platform's fault seam over the build's changes in and beside the
// util folder (a folder made, a file written or closed, a rename): they
// fail from the nth on, or only the nth when `once`.
class FailBuildFrom : public platform::FaultInjector {
 public:
  FailBuildFrom(int nth, bool once) : nth_(nth), once_(once) { platform::SetFaultInjector(this); }
  ~FailBuildFrom() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    using platform::FsOp;
    if ((op != FsOp::kMakeFolder && op != FsOp::kWrite && op != FsOp::kClose &&
         op != FsOp::kRename) ||
        path.find("\\util") == std::string_view::npos) {
      return false;
    }
    ++count_;
    return once_ ? count_ == nth_ : count_ >= nth_;
  }

 private:
  int nth_;
  bool once_;
  int count_ = 0;
};

// The build stopped at every file operation (once, and from then on):
// the util folder then holds the old season or the new one, never a mix,
// and a failure is told; when even putting the old season back fails, it is
// kept whole where the message says. A build started again then writes the
// new season.
TEST(CsvSeason, ABuildStoppedAtAnyOperationLeavesTheOldSeasonOrTheNew) {
  for (bool once : {true, false}) {
    for (bool fresh : {false, true}) {
      int keptAside = 0;  // runs that could not put the old season back
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(once ? "once" : "from then on") + (fresh ? ", new folder" : "") +
                     ", operation " + std::to_string(n));
        TempDrive drive;
        WriteFiles(drive, "csv", kSmall);
        WriteFiles(drive, "old", {{"kaldora.cal", "1\r\nold\r\n"}, {"races/01/01qual.txt", "q"}});
        if (!fresh) WriteFiles(drive, "util", Files(drive.Host("old")));
        const auto oldFiles = Files(drive.Host("util"));
        ToolRun r;
        {
          FailBuildFrom fail(n, once);
          r = Tool(
              {"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
        }
        ToolRun clean = Tool({"--build", drive.Host("csv").string(), drive.Host("new").string()});
        ASSERT_EQ(clean.status, 0);
        const auto newFiles = Files(drive.Host("new"));
        // A swap whose journal step could not be ended: the next build
        // ends it, and says what it found.
        auto finishOpenStep = [&] {
          if (!drive.Has("util/kaldora.jnl")) return;
          ToolRun next = Tool(
              {"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
          EXPECT_EQ(next.status, 0) << next.out;
          EXPECT_NE(next.out.find("An earlier --build --replace did not end"), std::string::npos)
              << next.out;
          EXPECT_EQ(Files(drive.Host("util")), newFiles) << next.out;
        };
        if (r.status == 0) {
          finishOpenStep();
          EXPECT_EQ(Files(drive.Host("util")), newFiles);
          // Every file written and every rename came before.
          EXPECT_GT(n, static_cast<int>(newFiles.size()));
          if (!once && !fresh) {
            EXPECT_GT(keptAside, 0);
          }
          break;
        }
        ASSERT_NE(r.out.find("season_check: could not"), std::string::npos) << r.out;
        std::map<std::string, std::string> season;
        for (const auto& [name, bytes] : Files(drive.Host("util"))) {
          if (!name.starts_with(".season-build") && name != "kaldora.jnl") season[name] = bytes;
        }
        if (r.out.find("could not be put back whole") != std::string::npos) {
          // Only when every operation fails from then on; what is not back
          // is where the message says, whole.
          EXPECT_FALSE(once);
          const std::size_t at = r.out.find(" are in ");
          ASSERT_NE(at, std::string::npos) << r.out;
          const std::string kept = r.out.substr(at + 8, r.out.find('\n', at) - at - 8);
          EXPECT_TRUE(kept.starts_with(drive.Host("util/.season-build-").string())) << kept;
          const auto keptFiles = Files(kept);
          for (const auto& [name, bytes] : keptFiles) season[name] = bytes;
          EXPECT_EQ(season, Files(drive.Host("old")));
          // The swap stays in the journal: the next build finishes it from
          // the folders as they are, with nothing to move by hand, and says
          // so.
          ASSERT_TRUE(drive.Has("util/kaldora.jnl")) << r.out;
          finishOpenStep();
          EXPECT_FALSE(drive.Has("util/kaldora.jnl"));
          EXPECT_FALSE(fs::exists(kept)) << kept;
          ++keptAside;
          continue;
        }
        EXPECT_EQ(season, oldFiles);
        finishOpenStep();
        ToolRun again =
            Tool({"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
        ASSERT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(Files(drive.Host("util")), newFiles);
        ASSERT_LT(n, 100);
      }
    }
  }
}

// Killed at every file operation (the operation and all after it never
// happen), then built again or a program started: the util folder holds
// the old season or the new one, whole, never a mix and never without its
// calendar or races; the second run or the start finishes an open swap and
// says so, and nothing is left to move by hand.
TEST(CsvSeason, ABuildKilledAtEveryOperationIsFinishedByTheNextRunOrStart) {
  for (bool start : {false, true}) {
    int open = 0;  // kills that left the swap open
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(start ? "a start" : "a build") + " after a kill at operation " +
                   std::to_string(n));
      TempDrive drive;
      WriteFiles(drive, "csv", kSmall);
      ASSERT_EQ(Tool({"--build", drive.Host("csv").string(), drive.Host("new").string()}).status,
                0);
      const auto newSeasonFiles = SeasonFiles(drive.Host("new"));
      const std::map<std::string, std::string> old = {{"kaldora.cal", "1\r\nold\r\n"},
                                                      {"races/01/01qual.txt", "q"}};
      WriteFiles(drive, "util", old);
      drive.Write("util/kaldora.ini", "season file");
      ToolRun killed;
      bool died = false;
      {
        testing_support::DiesAt kill(n);
        killed =
            Tool({"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
        died = kill.seen() >= n;
      }
      const bool wasOpen = drive.Has("util/kaldora.jnl");
      open += wasOpen;
      std::string told;
      if (start) {
        testing_support::RecordingDialog dialog;
        engine::SeasonContext context(engine::KaldoraWindowsProfile());
        context.utilDir = drive.Dos("\\util");
        EXPECT_EQ(engine::RecoverLoans(context, dialog), engine::RecoveryResult::kRecovered);
        engine::RemoveLeftovers(context);
        for (const auto& call : dialog.calls) told += call.text + "\n";
      } else {
        ToolRun again =
            Tool({"--build", drive.Host("csv").string(), drive.Host("util").string(), "--replace"});
        EXPECT_EQ(again.status, 0) << killed.out << again.out;
        told = again.out;
      }
      const auto season = SeasonFiles(drive.Host("util"));
      if (wasOpen) {
        EXPECT_NE(told.find(start ? "built from CSV files" : "An earlier --build --replace"),
                  std::string::npos)
            << killed.out << told;
      }
      if (!start || wasOpen) {
        EXPECT_EQ(season, newSeasonFiles) << killed.out << told;
      } else {
        // Killed before the swap was noted (nothing moved), or after it
        // was ended.
        EXPECT_TRUE(season == old || season == newSeasonFiles) << killed.out;
      }
      auto util = Files(drive.Host("util"));
      EXPECT_EQ(util["kaldora.ini"], "season file");
      EXPECT_FALSE(drive.Has("util/kaldora.jnl")) << killed.out << told;
      for (const auto& e : fs::directory_iterator(drive.Host("util"))) {
        EXPECT_FALSE(e.path().filename().string().starts_with(".season-build"))
            << e.path() << "\n"
            << killed.out << told;
      }
      if (!died) break;
      ASSERT_LT(n, 2000);
    }
    EXPECT_GT(open, 3);
  }
}

// Counts the file operations and notes the first that touches a path
// holding `part`.
class FirstOperationOn : public platform::FaultInjector {
 public:
  explicit FirstOperationOn(std::string part) : part_(std::move(part)) {
    platform::SetFaultInjector(this);
  }
  ~FirstOperationOn() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp, std::string_view path) override {
    ++seen_;
    if (first_ == 0 && path.find(part_) != std::string_view::npos) first_ = seen_;
    return false;
  }
  int first() const { return first_; }

 private:
  std::string part_;
  int seen_ = 0;
  int first_ = 0;
};

// An export killed at every file operation from its first on the CSV
// folder (before it, it has only read the season) leaves no CSV files in
// the folder, or all of them, or, killed between its two renames into a
// folder that is there, the races beside its own folder with the calendar;
// the next export removes what the killed one left and writes the whole
// export, into a new folder or one that is there.
TEST(CsvSeason, AnExportKilledAtEveryOperationLeavesNoHalfExport) {
  for (bool folderThere : {false, true}) {
    SCOPED_TRACE(folderThere ? "into a folder that is there" : "into a new folder");
    TempDrive drive;
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSeason(drive.root(), "/bin/true", error)) << error;
    const std::vector<std::string> args = {"--export", drive.Host("util").string(),
                                           drive.Host("csv").string(), "--sim",
                                           drive.Host("sim/n2sim").string()};
    if (folderThere) drive.Write("csv/notes.txt", "the player's own");
    int first = 0;
    {
      FirstOperationOn counting("\\csv");
      ASSERT_EQ(Tool(args).status, 0);
      first = counting.first();
    }
    ASSERT_GT(first, 0);
    const auto whole = Files(drive.Host("csv"));
    for (int n = first;; ++n) {
      SCOPED_TRACE("killed at operation " + std::to_string(n));
      fs::remove_all(drive.Host("csv"));
      if (folderThere) drive.Write("csv/notes.txt", "the player's own");
      bool died = false;
      {
        testing_support::DiesAt kill(n);
        Tool(args);
        died = kill.seen() >= n;
      }
      if (!died) break;
      const auto left = Files(drive.Host("csv"));
      const bool hasCalendar = left.contains("calendar.csv");
      const bool hasRaces = std::any_of(
          left.begin(), left.end(), [](const auto& f) { return f.first.starts_with("races/"); });
      if (hasCalendar) {
        EXPECT_EQ(left, whole);
        continue;
      }
      if (hasRaces) {
        // Between the renames: the calendar is still in the export's own
        // folder.
        EXPECT_TRUE(folderThere);
        bool calendarStaged = false;
        for (const auto& [name, bytes] : left) {
          calendarStaged |= name.starts_with(".season-export-") && name.ends_with("/calendar.csv");
        }
        EXPECT_TRUE(calendarStaged);
      }
      ToolRun again = Tool(args);
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_EQ(Files(drive.Host("csv")), whole);
      for (const fs::path& dir : {drive.root(), drive.Host("csv")}) {
        for (const auto& e : fs::directory_iterator(dir)) {
          EXPECT_EQ(e.path().filename().string().find(".season-export-"), std::string::npos)
              << e.path();
        }
      }
      ASSERT_LT(n, first + 1000);
    }
  }
}

// A season whose files are laid out otherwise is exported, and the export
// says which files a build would write differently.
TEST(CsvSeason, ExportTellsWhichFilesABuildWouldWriteDifferently) {
  TempDrive drive;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSeason(drive.root(), "/bin/true", error)) << error;
  // Strengths for a car that is not in the race: no row can keep them.
  drive.Write("util/races/02/02.set",
              "77   1   1   1   1   1   1   1   1\r\n" + drive.Read("util/races/02/02.set"));
  ToolRun r = Tool({"--export", drive.Host("util").string(), drive.Host("csv").string(), "--sim",
                    drive.Host("sim/n2sim").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("races\\02\\02.set, line 1: a build would write it differently"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::exists(drive.Host("csv/races/03.csv")));
  // Nothing is written over CSV files that are there.
  ToolRun again = Tool({"--export", drive.Host("util").string(), drive.Host("csv").string(),
                        "--sim", drive.Host("sim/n2sim").string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("already holds CSV files"), std::string::npos);
}

TEST(CsvSeason, ExportNeedsTheSimulatorsCarFiles) {
  TempDrive drive;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoSeason(drive.root(), "/bin/true", error)) << error;
  ToolRun r = Tool({"--export", drive.Host("util").string(), drive.Host("csv").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("give its path with --sim"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(drive.Host("csv")));
}

}  // namespace
