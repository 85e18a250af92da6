/*
 * Writes a small invented season to disk: a sim folder with cars, tracks, configuration and a copy
 * of the given simulator program, and a util folder with the calendar and one folder for each
 * race. WriteDemoSeason makes the simulator side first, then the calendar, then the races. All
 * values are computed from constant tables, with no clock or random source, so every run gives the
 * same bytes and tests can compare them with stored files. The first write that fails stops the
 * work and leaves its message in error; files already written stay.
 */
#include "tools/demo_season/demo_season.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/bytes.h"
#include "engine/season_layout.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// Not part of kField and never in a race's realDrivers. The player is put in front separately in
// the car sets and the grid, and car number 7 is left free for him in the field.
const DemoDriver kPlayer = {7, "Pat Quill", "P.Quill", "player.car"};

// Every name is invented, and no name occurs inside another, so that a
// line of a report belongs to exactly one driver.
const std::vector<DemoDriver> kField = {
    {3, "Ansel Vorhees", "A.Vorhees", "kd03.car"},
    {4, "Bram Okonkwo", "B.Okonkwo", "kd04.car"},
    {5, "Corvin Ashdale", "C.Ashdale", "kd05.car"},
    {6, "Dario Fenwick", "D.Fenwick", "kd06.car"},
    {8, "Elio Marchetti", "E.Marchetti", "kd08.car"},
    {9, "Fergus Tallow", "F.Tallow", "kd09.car"},
    {10, "Gideon Rusk", "G.Rusk", "kd10.car"},
    {11, "Hollis Brandt", "H.Brandt", "kd11.car"},
    {12, "Ivo Castellane", "I.Castellane", "kd12.car"},
    {14, "Jory Pemberton", "J.Pemberton", "kd14.car"},
    {15, "Kasimir Holt", "K.Holt", "kd15.car"},
    {16, "Lucan Merriweather", "L.Merriweather", "kd16.car"},
    {17, "Milo Thackeray", "M.Thackeray", "kd17.car"},
    {18, "Nestor Quade", "N.Quade", "kd18.car"},
    {19, "Osric Vandermeer", "O.Vandermeer", "kd19.car"},
    {20, "Percival Dunmore", "P.Dunmore", "kd20.car"},
    {21, "Quentin Harrow", "Q.Harrow", "kd21.car"},
    {22, "Rafe Calloway", "R.Calloway", "kd22.car"},
    {23, "Silas Wexford", "S.Wexford", "kd23.car"},
    {24, "Tobin Ashgrove", "T.Ashgrove", "kd24.car"},
    {25, "Ulric Stennet", "U.Stennet", "kd25.car"},
    {26, "Vance Oberlin", "V.Oberlin", "kd26.car"},
    {27, "Wendell Crane", "W.Crane", "kd27.car"},
    {28, "Xavier Lockridge", "X.Lockridge", "kd28.car"},
    {29, "Yorick Penhallow", "Y.Penhallow", "kd29.car"},
    {30, "Zane Kettering", "Z.Kettering", "kd30.car"},
    {31, "Abel Fairweather", "A.Fairweather", "kd31.car"},
    {32, "Basil Northcott", "B.Northcott", "kd32.car"},
    {33, "Cyril Hawthorne", "C.Hawthorne", "kd33.car"},
    {34, "Desmond Ravel", "D.Ravel", "kd34.car"},
    {35, "Emory Blackwood", "E.Blackwood", "kd35.car"},
    {36, "Flint Garrow", "F.Garrow", "kd36.car"},
    {37, "Gale Ambrose", "G.Ambrose", "kd37.car"},
};

// Both ends are included: Range(0, 30) gives 31 drivers, and with the player these make the 32
// cars of race 1. The values are positions in kField, not car numbers.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Race 1 has the first 31 real drivers; race 2 leaves three of them out and
// brings a new one (a driver who misses a race, a driver new in the season);
// race 3 has nearly everyone.
const std::vector<DemoRace> kRaces = {
    {"Brenmoor 300", "brenmoor", 32, 100, 100, 1, 24, 8, "NE", false, Range(0, 30)},
    {"Ostvale Classic", "ostvale", 30, 95, 102, 0, 18, 15, "W", true,
     [] {
       std::vector<int> v = Range(0, 27);
       v.push_back(32);
       return v;
     }()},
    {"Carrow Autumn 400", "carrow", 33, 105, 98, 2, 12, 22, "SE", false, Range(0, 31)},
};

// Invented per-track values: the lap times and speeds of the real drivers'
// qualifying files are spread around these.
struct TrackData {
  double baseSpeed;    // distance per hour of the fastest car
  double baseLapTime;  // seconds of the fastest car
};
// Runs parallel to kRaces and is read with the same index, so a new race needs a row here too.
const TrackData kTrackData[] = {{181.577, 29.734}, {152.310, 57.204}, {167.845, 33.118}};

// Gives 96 to 106 from driver and strength index alone. Driver 2 with k 1 gives 17 % 11 = 6, so
// 102. The installed car files hold these values unchanged, and the strengths files shift them for
// each race.
std::int32_t BaseStrength(int driverIndex, int k) {
  return 96 + (driverIndex * 7 + k * 3) % 11;
}

// Pads a short line with blanks up to the column, which also keeps the subtraction below from
// going negative, and then overwrites from there. Text that runs past the end makes the line
// longer: "1  " with a name at column 4 becomes "1   Brenmoor 300". A longer earlier value is
// overwritten, not pushed along.
std::string Place(std::string line, std::size_t column, const std::string& text) {
  if (line.size() < column) line.resize(column, ' ');
  line.replace(column, std::min(text.size(), line.size() - column), text);
  return line;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Cuts the result at 255 characters. The arguments go to snprintf unchecked, so their types must
// match the format, such as %zu for a size_t.
std::string Format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Replaces an existing file. A folder that cannot be made is noticed when the file in it fails to
// open.
bool WriteBytes(const fs::path& p, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered, so the check comes after it. The stream keeps an
  // earlier failure, so this single check covers opening, writing and closing.
  out.close();
  if (!out) {
    error = "cannot write " + p.string();
    return false;
  }
  return true;
}

std::string StrengthsFile(const DemoRace& race, int raceIndex) {
  std::vector<std::string> lines;
  for (int d : race.realDrivers) {
    std::int32_t s[8];
    // Shifts all eight strengths of a driver by the same amount, from -4 to 4, which depends on
    // the race. Driver 0 gets 0 - 4 = -4 in race 1 and 5 - 4 = 1 in race 2, so one driver's form
    // changes over the season.
    for (int k = 0; k < 8; ++k) s[k] = BaseStrength(d, k) + ((d + raceIndex * 5) % 9) - 4;
    // Columns 0, 3, 7, ... 31 hold the car number, then the pairs 6-7, 4-5,
    // 2-3 and 0-1.
    lines.push_back(Format("%-2d %3d %3d %3d %3d %3d %3d %3d %3d", kField[d].carNumber, s[6], s[7],
                           s[4], s[5], s[2], s[3], s[0], s[1]));
  }
  return Lines(lines);
}

std::string QualifyingFile(const DemoRace& race, int raceIndex) {
  const TrackData& t = kTrackData[raceIndex];
  std::vector<std::string> lines = {"Name                     " +
                                    std::string(race.byTime ? "Time" : "Speed")};
  for (std::size_t pos = 0; pos < race.realDrivers.size(); ++pos) {
    // Steps through the drivers by sevens so that the file is not in table order: race 1 begins 0,
    // 7, 14, 21, 28, 4. Each driver comes exactly once because 7 shares no factor with the field
    // sizes 31, 29 and 32; a field of 28 would repeat some and lose others.
    int d = race.realDrivers[(pos * 7 + raceIndex) % race.realDrivers.size()];
    // The share that depends on the driver is at most 0.0012, less than the step of 0.0042 between
    // places, so the file always runs from fastest to slowest. Second in race 1 is driver 7 with
    // 0.0048, which gives 180.705.
    double spread = 0.0042 * static_cast<double>(pos) + 0.0003 * (d % 5);
    std::string value;
    if (race.byTime) {
      double secs = t.baseLapTime * (1.0 + spread);
      int minutes = static_cast<int>(secs / 60.0);
      // Seconds are padded with zeros to six characters, which matters once a lap passes a minute:
      // place 13 of race 2 takes 60.121 seconds and is written " 1:00.121".
      value = Format("%2d:%06.3f", minutes, secs - 60.0 * minutes);
    } else {
      value = Format("%7.3f", t.baseSpeed * (1.0 - spread));
    }
    lines.push_back(Place(kField[d].driverName, 25, value));
  }
  return Lines(lines);
}

// The player starts first and the real drivers follow from place 2 in the order of realDrivers,
// not in that of the qualifying file.
std::string GridFile(const DemoRace& race, int raceNumber) {
  std::vector<std::string> lines = {
      Format("Starting grid of race %d, %s", raceNumber, race.eventName), ""};
  lines.push_back(Format("%-4d %-3d %s", 1, kPlayer.carNumber, kPlayer.driverName));
  for (std::size_t i = 0; i < race.realDrivers.size(); ++i) {
    const DemoDriver& d = kField[race.realDrivers[i]];
    lines.push_back(Format("%-4zu %-3d %s", i + 2, d.carNumber, d.driverName));
  }
  return Lines(lines);
}

// The simulator's own race configuration: 94 bytes that the season
// manager patches and a tail it never touches.
std::string RaceConfigBytes() {
  std::string b(128, '\0');
  auto put = [&](std::size_t at, std::int32_t v) {
    // Several of these offsets are not multiples of four, so the number is stored byte by byte
    // through the helper and not through an integer pointer.
    engine::PutI32LE(reinterpret_cast<unsigned char*>(&b[at]), v);
  };
  put(0, 100);
  // The explicit length keeps the three zero bytes in the text. Without it only five characters
  // would replace eight, and everything behind them would move forward by three.
  b.replace(12, 8, std::string("stock\0\0\0", 8));
  put(21, 36);
  put(25, 3);
  put(37, 0);
  put(41, 1);
  put(45, 220);
  b[52] = 64;
  put(53, 50);
  // A pattern instead of zeros, starting with 0xAE at 94, so that a tail that was changed or moved
  // can be noticed.
  for (std::size_t i = 94; i < b.size(); ++i) b[i] = static_cast<char>(0xA0 + i % 16);
  return b;
}

// The lap record is a speed even for the race whose qualifying file lists times.
std::string TrackFileBytes(const DemoRace& race, int raceIndex) {
  return Lines({Format("track %s", race.trackName),
                Format("laprecord %.3f", kTrackData[raceIndex].baseSpeed), "surface asphalt"});
}

}  // namespace

const DemoDriver& DemoPlayer() {
  return kPlayer;
}
// The realDrivers of a race are positions in this list, so its order must not change without them.
const std::vector<DemoDriver>& DemoField() {
  return kField;
}
const std::vector<DemoRace>& DemoRaces() {
  return kRaces;
}

// The layout has no end marks: 28 header bytes, three single bytes, eight strengths of four bytes
// from 31, then two names, each behind its four-byte length, and a tail of 24. For the player the
// first name starts at 67 and the second at 80, and the file has 111 bytes.
std::string CarFileBytes(const DemoDriver& driver, const std::int32_t (&strengths)[8]) {
  std::string b(28, '\0');
  // Header bytes of the simulator's own, never read by the season manager.
  b.replace(0, 8, "CARFILE1");
  for (std::size_t i = 8; i < 28; ++i) b[i] = static_cast<char>(i * 3);
  b += static_cast<char>(driver.carNumber);
  b += '\x01';
  b += '\x02';
  for (std::int32_t s : strengths) engine::AppendI32LE(b, s);
  std::string name = driver.driverName;
  std::string second = driver.exportName;
  engine::AppendI32LE(b, static_cast<std::int32_t>(name.size()));
  b += name;
  engine::AppendI32LE(b, static_cast<std::int32_t>(second.size()));
  b += second;
  b += std::string(24, '\x55');  // paint scheme and the like
  return b;
}

// Each name follows its four-byte length, and there is neither a count nor an end mark, so the
// list ends where the file does. "player.car" takes 14 bytes and "kd03.car" 12; the set of race 1
// therefore has 14 + 31 * 12 = 386.
std::string CarSetListBytes(const std::vector<std::string>& carFileNames) {
  std::string b;
  for (const auto& n : carFileNames) {
    engine::AppendI32LE(b, static_cast<std::int32_t>(n.size()));
    b += n;
  }
  return b;
}

std::string CalendarText() {
  std::vector<std::string> lines = {
      Format("%zu", kRaces.size()),
      "No  Event name           Track       Cars  AI    Real    Type   Temp  Wind  Dir"};
  for (std::size_t r = 0; r < kRaces.size(); ++r) {
    const DemoRace& race = kRaces[r];
    // The race number is the table index plus one. The values after it go to fixed columns, so an
    // event name may have up to 21 characters before the track name overwrites it.
    std::string l = Format("%-3zu", r + 1);
    l = Place(l, 4, race.eventName);
    l = Place(l, 25, race.trackName);
    l = Place(l, 37, std::to_string(race.carCount));
    l = Place(l, 43, std::to_string(race.aiStrength));
    l = Place(l, 50, std::to_string(race.realStrength));
    l = Place(l, 58, std::to_string(race.raceType));
    l = Place(l, 65, std::to_string(race.temperature));
    l = Place(l, 71, std::to_string(race.windSpeed));
    l = Place(l, 77, race.windDirection);
    lines.push_back(l);
  }
  return Lines(lines);
}

bool WriteDemoSimulator(const fs::path& root, const fs::path& simulator, std::string& error) {
  const fs::path sim = root / "sim";
  const fs::path cars = sim / engine::kCarsFolderName;

  // Every car file of the season, and the player's template.
  std::vector<std::string> allCars = {kPlayer.carFileName};
  {
    std::int32_t s[8];
    for (int k = 0; k < 8; ++k) s[k] = 100;
    if (!WriteBytes(cars / kPlayer.carFileName, CarFileBytes(kPlayer, s), error)) return false;
    // The same bytes go out under a second name, the template. Only the player's own car file is
    // entered in the list of installed cars.
    if (!WriteBytes(cars / engine::kPlayerCarName, CarFileBytes(kPlayer, s), error)) return false;
  }
  for (std::size_t d = 0; d < kField.size(); ++d) {
    std::int32_t s[8];
    for (int k = 0; k < 8; ++k) s[k] = BaseStrength(static_cast<int>(d), k);
    // Covers the whole field, including drivers who miss the first race, because a later race's
    // car set may name any of them.
    if (!WriteBytes(cars / kField[d].carFileName, CarFileBytes(kField[d], s), error)) return false;
    allCars.push_back(kField[d].carFileName);
  }
  // The simulator's installed car set before the first race is installed.
  if (!WriteBytes(cars / engine::kCarSetListName, CarSetListBytes(allCars), error)) return false;

  for (std::size_t r = 0; r < kRaces.size(); ++r) {
    const DemoRace& race = kRaces[r];
    if (!WriteBytes(sim / engine::kTracksFolderName / race.trackName /
                        (std::string(race.trackName) + ".dat"),
                    TrackFileBytes(race, static_cast<int>(r)), error)) {
      return false;
    }
  }

  if (!WriteBytes(sim / engine::kRaceConfigName, RaceConfigBytes(), error)) return false;

  std::error_code ec;
  const fs::path exe = sim / kDemoSimExeName;
  // copy_file does not create folders. The sim folder exists by now because the files above were
  // written into it, so the copy has to come after them.
  fs::copy_file(simulator, exe, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the simulator " + simulator.string() + ": " + ec.message();
    return false;
  }
  // Adds the right to run the program, which the source file may lack, and keeps its other
  // permissions.
  fs::permissions(exe, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  return true;
}

// Writes no season file, so the first start on this season has to ask for the simulator's path.
bool WriteDemoSeason(const fs::path& root, const fs::path& simulator, std::string& error) {
  const fs::path util = root / "util";
  if (!WriteDemoSimulator(root, simulator, error)) return false;
  if (!WriteBytes(util / engine::kCalendarFileName, CalendarText(), error)) return false;
  for (std::size_t r = 0; r < kRaces.size(); ++r) {
    const DemoRace& race = kRaces[r];
    // File names and the grid use the number counted from 1, while the tables are read with r,
    // counted from 0. Mixing them up would give a race its neighbour's track data.
    const int number = static_cast<int>(r) + 1;
    const std::string nn = engine::RaceText(number);
    const fs::path folder = util / engine::kRacesFolderName / nn;
    // The player comes first, so race 1 lists 1 + 31 = 32 cars, the count that the calendar gives
    // for it.
    std::vector<std::string> list = {kPlayer.carFileName};
    for (int d : race.realDrivers) list.push_back(kField[d].carFileName);
    if (!WriteBytes(folder / engine::kCarSetListName, CarSetListBytes(list), error) ||
        !WriteBytes(folder / (nn + engine::kQualFileSuffix),
                    QualifyingFile(race, static_cast<int>(r)), error) ||
        !WriteBytes(folder / (nn + engine::kStrengthsFileSuffix),
                    StrengthsFile(race, static_cast<int>(r)), error) ||
        !WriteBytes(folder / (nn + engine::kGridFileSuffix), GridFile(race, number), error)) {
      return false;
    }
  }
  return true;
}

}  // namespace demo
