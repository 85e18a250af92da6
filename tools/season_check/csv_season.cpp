#include "tools/season_check/csv_season.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "engine/bytes.h"
#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "engine/text_fields.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "platform/leftovers.h"
#include "tools/season_check/csv_table.h"
#include "tools/season_check/folder_files.h"
#include "tools/season_check/season_check.h"

namespace season_tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCalendarSheet = "calendar.csv";

// A race folder of the season as the built files are keyed: "races/NN/".
std::string SeasonRaceFolder(const std::string& raceText) {
  return std::string(engine::kRacesFolderName) + "/" + raceText + "/";
}
constexpr const char* kCrLf = "\r\n";

// The heading of kaldora.cal when calendar.csv gives none.
constexpr const char* kDefaultHeading =
    "No  Event name           Track       Cars  AI    Real    Type   Temp  Wind  Dir";

// Columns of a calendar race line: the label (columns 0 to 3, not read by
// the programs), the event, the track and the numbers, each read from its
// first column up to the next field.
constexpr std::size_t kLabelWidth = 4;
constexpr std::size_t kEventColumn = 4;
constexpr std::size_t kEventWidth = 20;
constexpr std::size_t kTrackColumn = 25;
constexpr std::size_t kTrackWidth = 8;  // a pair of blanks must follow within the field
constexpr std::size_t kDirectionColumn = 77;

struct NumberColumn {
  const char* name;
  std::size_t column;
  std::size_t next;  // the next field's column: one blank at least before it
};
constexpr NumberColumn kCalendarNumbers[] = {
    {"cars", 37, 43},      {"ai_strength", 43, 50}, {"real_strength", 50, 58},
    {"race_type", 58, 65}, {"temperature", 65, 71}, {"wind_speed", 71, 77},
};
enum CalendarNumber { kCars, kAi, kReal, kType, kTemperature, kWind, kNumberCount };

constexpr const char* kDirections[] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};

// NNqual.txt: the driver's name, the value from column 25; a heading line
// names what the values are.
enum class QualHeading { kNone, kSpeed, kTime };
constexpr const char* kQualColumns[] = {"qualifying", "qual_speed", "qual_time"};
constexpr std::size_t kDriverChars = sizeof(engine::FieldEntry{}.driverName) - 1;
constexpr std::size_t kCarFileChars = 12;  // 8.3 names; velmar keeps 12 characters
constexpr int kStrengthMin = -99;          // three columns and a blank before the next
constexpr int kStrengthMax = 999;
constexpr int kStrengthCarNumberMax = 99;  // two columns and a blank before strength 6

std::string QualHeadingLine(QualHeading h) {
  std::string line = "Name";
  line.resize(engine::kQualValueColumn, ' ');
  return line + (h == QualHeading::kTime ? "Time" : "Speed");
}

std::string Format(const char* fmt, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// The parts one after another.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

std::string RStrip(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// text placed at column, the line padded with blanks up to it.
void Place(std::string& line, std::size_t column, std::string_view text) {
  if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
  std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(column));
}

// ---------------------------------------------------------------------------
// The rows of the CSV files

struct CalendarRow {
  int line = 0;
  std::string label;  // Latin-1, as the season's files hold them
  std::string event;
  std::string track;
  std::array<std::int32_t, kNumberCount> numbers{};
  std::array<bool, kNumberCount> known{};  // the cell held a sound number
  std::string direction;
};

struct CarRow {
  int line = 0;
  std::string carFile;
  int carNumber = 0;
  std::string driver;
  std::string qual;  // empty: no line in NNqual.txt
  std::optional<int> qualOrder;
  bool hasStrengths = false;
  std::int32_t strengths[8] = {};
};

// A car's line of NNqual.txt: the driver's name, the value from column 25.
std::string QualLine(const CarRow& car) {
  std::string line = car.driver;
  Place(line, engine::kQualValueColumn, car.qual);
  return line;
}

struct RaceSheet {
  std::string file;
  QualHeading heading = QualHeading::kNone;
  bool hasQual = false;
  bool hasStrengths = false;
  std::vector<CarRow> cars;
  std::optional<std::string> grid;  // kept as it is
};

// The columns a sheet may name, and the problem of any other.
struct ColumnSet {
  std::vector<std::string> names;
  std::string unknownText;
};

// A CSV table by its column names. The cells of a column are reached
// through its Column, found once per sheet.
class Sheet {
 public:
  // A column's name (for the problems) and the field of each row that
  // holds it (npos: the sheet has no such column).
  struct Column {
    std::string_view name;
    std::size_t field = std::string_view::npos;
    bool Present() const { return field != std::string_view::npos; }
  };

  Sheet(std::string file, const ColumnSet& known, std::vector<SheetProblem>& problems)
      : file_(std::move(file)),
        known_(known),
        problems_(problems),
        knownField_(known.names.size(), std::string_view::npos) {}

  bool Load(const FileSet& files) {
    auto found = files.find(file_);
    if (found == files.end()) {
      Problem(0, "", "The file is missing.");
      return false;
    }
    CsvError error;
    std::optional<CsvTable> table = ParseCsv(found->second, error);
    if (!table) {
      Problem(error.line, "", "This is no CSV the reader can take: " + error.text + ".");
      return false;
    }
    if (table->rows.empty()) {
      Problem(0, "", "The file is empty: its first row must name the columns.");
      return false;
    }
    table_ = std::move(*table);
    header_ = table_.rows.front();
    for (const std::string& name : header_.fields) {
      if (name.find_first_of(";\t") != std::string::npos) {
        Problem(header_.line, "",
                "The columns are not separated by commas: save the sheet as CSV with commas.");
        return false;
      }
    }
    // Spreadsheets save rows that hold nothing but commas below the data;
    // the rows kept stay in the table, after its header.
    table_.rows.erase(std::remove_if(table_.rows.begin() + 1, table_.rows.end(),
                                     [](const CsvRow& row) { return !row.holdsText; }),
                      table_.rows.end());
    for (std::size_t i = 0; i < header_.fields.size(); ++i) {
      std::string why;
      std::optional<std::string> name = Latin1FromUtf8(header_.fields[i], why);
      if (!name || name->empty()) continue;
      auto at =
          std::lower_bound(columns_.begin(), columns_.end(), *name,
                           [](const NamedColumn& c, const std::string& n) { return c.name < n; });
      if (at != columns_.end() && at->name == *name) {
        Problem(header_.line, *name, "The column is named twice.");
        continue;
      }
      const auto k = std::find(known_.names.begin(), known_.names.end(), *name);
      const bool isKnown = k != known_.names.end();
      if (isKnown) knownField_[static_cast<std::size_t>(k - known_.names.begin())] = i;
      columns_.insert(at, {*name, isKnown});
    }
    return true;
  }

  // Every column the file names must be a known one: each other is told,
  // in the order of the names.
  void Known() {
    for (const NamedColumn& c : columns_) {
      if (!c.known) Problem(header_.line, c.name, known_.unknownText);
    }
  }
  // The known columns by their place among the known names.
  bool Has(std::size_t known) const { return knownField_[known] != std::string_view::npos; }
  bool Require(std::size_t known) {
    if (Has(known)) return true;
    Problem(header_.line, known_.names[known], "The column is missing.");
    return false;
  }
  Column Find(std::size_t known) const { return {known_.names[known], knownField_[known]}; }

  // The rows that hold anything.
  std::span<const CsvRow> Rows() const { return std::span(table_.rows).subspan(1); }
  int HeaderLine() const { return header_.line; }

  // A cell as Latin-1 text; nothing (told) when it cannot be.
  std::optional<std::string> Text(const CsvRow& row, const Column& column) {
    if (column.field >= row.fields.size()) return std::string();
    std::string why;
    std::optional<std::string> text = Latin1FromUtf8(row.fields[column.field], why);
    if (!text) Problem(row.line, column.name, "The text cannot be written: " + why + ".");
    return text;
  }

  // True when the cell holds text (a cell that cannot be read is told, as
  // Text tells it).
  bool Given(const CsvRow& row, const Column& column) {
    std::optional<std::string> text = Text(row, column);
    return text && !text->empty();
  }

  // A whole number in [min, max]; empty cells give nothing, without a word
  // when they may be empty.
  std::optional<std::int32_t> Number(const CsvRow& row, const Column& column, long long min,
                                     long long max, bool mayBeEmpty = false) {
    // A cell of printable ASCII is its own text: read where it is.
    std::optional<std::string> text;
    const std::string* cell =
        column.field < row.fields.size() ? &row.fields[column.field] : nullptr;
    if (cell == nullptr || !IsPrintableAscii(*cell)) {
      text = Text(row, column);
      if (!text) return std::nullopt;
      cell = &*text;
    }
    if (cell->empty()) {
      if (!mayBeEmpty) Problem(row.line, column.name, "A number is needed here.");
      return std::nullopt;
    }
    const std::string& t = *cell;
    // An optional '-' and one to ten digits (no overflow), read by the
    // library: from_chars takes no blank or '+', and must end at the
    // cell's end.
    const std::size_t sign = t[0] == '-' ? 1 : 0;
    bool whole = false;
    long long value = 0;
    if (t.size() > sign && t.size() - sign <= 10 && t[sign] >= '0' && t[sign] <= '9') {
      const char* end = t.data() + t.size();
      const std::from_chars_result read = std::from_chars(t.data(), end, value);
      whole = read.ec == std::errc() && read.ptr == end;
    }
    if (!whole || value < min || value > max) {
      Problem(row.line, column.name,
              "\"" + Utf8FromLatin1(t) + "\" is not a whole number from " + std::to_string(min) +
                  " to " + std::to_string(max) + ".");
      return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }

  void Problem(int line, std::string_view column, std::string text) {
    problems_.push_back({file_, line, Utf8FromLatin1(column), std::move(text)});
  }
  const std::string& File() const { return file_; }

 private:
  struct NamedColumn {
    std::string name;
    bool known = false;
  };

  std::string file_;
  const ColumnSet& known_;
  std::vector<SheetProblem>& problems_;
  CsvTable table_;
  CsvRow header_;
  std::vector<NamedColumn> columns_;  // every name the header gives, by name
  // The field of each known column; npos: the sheet has none.
  std::vector<std::size_t> knownField_;
};

const std::vector<std::string>& CalendarColumns() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = {"race", "event", "track"};
    for (const NumberColumn& n : kCalendarNumbers) names.push_back(n.name);
    names.push_back("wind_direction");
    names.push_back("heading");
    return names;
  }();
  return kNames;
}

constexpr const char* kStrengthNames[8] = {"strength_0", "strength_1", "strength_2", "strength_3",
                                           "strength_4", "strength_5", "strength_6", "strength_7"};

std::string StrengthColumn(int k) {
  return kStrengthNames[k];
}

// The known columns of the two sheets by their place in CalendarColumns()
// and RaceColumns().
enum CalendarSheetColumn : std::size_t {
  kCalRace,
  kCalEvent,
  kCalTrack,
  kCalFirstNumber,  // kCalendarNumbers in their order
  kCalWindDirection = kCalFirstNumber + kNumberCount,
  kCalHeading,
};
enum RaceSheetColumn : std::size_t {
  kCarFileColumn,
  kCarNumberColumn,
  kDriverColumn,
  kFirstQualColumn,  // kQualColumns in their order
  kQualOrderColumn = kFirstQualColumn + std::size(kQualColumns),
  kFirstStrengthColumn,
};

const std::vector<std::string>& RaceColumns() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = {"car_file", "car_number", "driver"};
    for (const char* q : kQualColumns) names.push_back(q);
    names.push_back("qual_order");
    for (int k = 0; k < 8; ++k) names.push_back(StrengthColumn(k));
    return names;
  }();
  return kNames;
}

ColumnSet MakeColumnSet(const std::vector<std::string>& names) {
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return {names, "No such column; the columns are " + list + "."};
}
const ColumnSet& CalendarColumnSet() {
  static const ColumnSet kSet = MakeColumnSet(CalendarColumns());
  return kSet;
}
const ColumnSet& RaceColumnSet() {
  static const ColumnSet kSet = MakeColumnSet(RaceColumns());
  return kSet;
}

// The largest and smallest number that a field of this many characters holds.
long long WidthMax(std::size_t chars) {
  long long v = 1;
  for (std::size_t i = 0; i < chars; ++i) v *= 10;
  return v - 1;
}

struct Calendar {
  std::string heading = kDefaultHeading;
  std::vector<CalendarRow> races;
};

// The calendar sheet's columns, found once, and the range of each number.
struct CalendarCells {
  Sheet::Column race, heading, event, track, direction;
  Sheet::Column numbers[kNumberCount];
  long long numberMin[kNumberCount] = {};
  long long numberMax[kNumberCount] = {};
};

CalendarCells FindCalendarCells(const Sheet& sheet) {
  CalendarCells c;
  c.race = sheet.Find(kCalRace);
  c.heading = sheet.Find(kCalHeading);
  c.event = sheet.Find(kCalEvent);
  c.track = sheet.Find(kCalTrack);
  c.direction = sheet.Find(kCalWindDirection);
  for (int n = 0; n < kNumberCount; ++n) {
    c.numbers[n] = sheet.Find(kCalFirstNumber + n);
    const NumberColumn& column = kCalendarNumbers[n];
    const std::size_t chars = column.next - column.column - 1;
    c.numberMin[n] = n == kCars ? 1 : -WidthMax(chars - 1);
    c.numberMax[n] = n == kCars ? engine::kMaxCars : WidthMax(chars);
  }
  return c;
}

// The race's label (columns 0 to 3), and the calendar's heading from the
// first race's row.
void ReadLabelAndHeading(Sheet& sheet, const CalendarCells& c, std::size_t r, const CsvRow& row,
                         CalendarRow& race, Calendar& calendar) {
  if (c.race.Present()) {
    std::optional<std::string> label = sheet.Text(row, c.race);
    if (label && label->size() > kLabelWidth) {
      sheet.Problem(row.line, "race", "At most 4 characters (columns 0 to 3 of the race line).");
    }
    if (label) race.label = std::move(*label);
  } else {
    race.label = std::to_string(r + 1);
  }
  if (!c.heading.Present()) return;
  std::optional<std::string> heading = sheet.Text(row, c.heading);
  if (r == 0 && heading) {
    if (heading->size() + 1 > engine::kCalendarLineChars) {
      sheet.Problem(row.line, "heading",
                    "At most " + std::to_string(engine::kCalendarLineChars - 1) +
                        " characters: the programs read a longer line as two.");
    }
    calendar.heading = std::move(*heading);
  } else if (heading && !heading->empty()) {
    sheet.Problem(row.line, "heading",
                  "Only the first race's row gives the heading of kaldora.cal.");
  }
}

// The event's and the track's names as the programs read them from their
// columns.
void ReadEventAndTrack(Sheet& sheet, const CalendarCells& c, const CsvRow& row, CalendarRow& race) {
  if (std::optional<std::string> event = sheet.Text(row, c.event)) {
    if (event->size() > kEventWidth) {
      sheet.Problem(row.line, "event", "At most 20 characters (columns 4 to 23).");
    } else if (event->find("  ") != std::string::npos) {
      sheet.Problem(row.line, "event", "Two blanks in a row end the name there.");
    } else if (!event->empty() &&
               (event->front() == ' ' || event->back() == ' ' || event->back() == '\t')) {
      sheet.Problem(row.line, "event", "The name begins or ends with a blank.");
    }
    race.event = std::move(*event);
  }
  if (std::optional<std::string> track = sheet.Text(row, c.track)) {
    if (track->empty() || track->size() > kTrackWidth) {
      sheet.Problem(row.line, "track", "A track name has 1 to 8 characters.");
    } else if (!engine::IsPlainName(*track) || track->find(' ') != std::string::npos) {
      sheet.Problem(row.line, "track",
                    "A track name is the name of its folder: no blank, no \\, /, : or ..");
    }
    race.track = std::move(*track);
  }
}

// The numbers and the wind's direction.
void ReadRaceNumbers(Sheet& sheet, const CalendarCells& c, const CsvRow& row, CalendarRow& race) {
  for (int n = 0; n < kNumberCount; ++n) {
    const std::optional<std::int32_t> value =
        sheet.Number(row, c.numbers[n], c.numberMin[n], c.numberMax[n]);
    race.numbers[n] = value.value_or(0);
    race.known[n] = value.has_value();
  }
  if (std::optional<std::string> dir = sheet.Text(row, c.direction)) {
    const bool known = dir->empty() || std::find_if(std::begin(kDirections), std::end(kDirections),
                                                    [&](const char* d) { return *dir == d; }) !=
                                           std::end(kDirections);
    if (!known) {
      sheet.Problem(row.line, "wind_direction",
                    Joined({"\"", Utf8FromLatin1(*dir),
                            "\" is no wind direction: E, NE, N, NW, W, SW, S or SE (or empty)."}));
    }
    race.direction = std::move(*dir);
  }
}

std::optional<Calendar> ReadCalendarSheet(const FileSet& files, int maxRaces,
                                          std::vector<SheetProblem>& problems) {
  Sheet sheet(kCalendarSheet, CalendarColumnSet(), problems);
  if (!sheet.Load(files)) return std::nullopt;
  const std::size_t before = problems.size();
  sheet.Known();
  for (std::size_t c = kCalEvent; c <= kCalWindDirection; ++c) sheet.Require(c);
  if (problems.size() != before) return std::nullopt;

  Calendar calendar;
  const CalendarCells cells = FindCalendarCells(sheet);
  const auto& rows = sheet.Rows();
  calendar.races.reserve(rows.size());
  if (rows.empty()) sheet.Problem(0, "", "The calendar has no race.");
  if (static_cast<long long>(rows.size()) > maxRaces) {
    sheet.Problem(rows[static_cast<std::size_t>(maxRaces)].line, "",
                  "The calendar has " + std::to_string(rows.size()) + " races; the program runs " +
                      std::to_string(maxRaces) + " at most.");
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    CalendarRow race;
    race.line = row.line;
    ReadLabelAndHeading(sheet, cells, r, row, race, calendar);
    ReadEventAndTrack(sheet, cells, row, race);
    ReadRaceNumbers(sheet, cells, row, race);
    calendar.races.push_back(std::move(race));
  }
  // The race sheets are read whatever the rows held, so that every problem
  // is told at once; what a bad cell would decide is then not checked.
  return calendar;
}

// A race sheet's columns, found once.
struct RaceCells {
  Sheet::Column file, number, driver, order;
  Sheet::Column qual;
  std::string_view qualName;  // the qualifying column's name, empty: none
  Sheet::Column strengths[8];
};

// Whether the race's type needs qualifying values.
bool NeedsQualifying(const CalendarRow& race) {
  const std::int32_t type = race.numbers[kType];
  return race.known[kType] && (type == 0 || type == 1);
}

// The sheet's qualifying and strengths columns; problems of the header
// told.
RaceCells ReadRaceHeader(Sheet& sheet, const std::string& nn, const CalendarRow& race,
                         RaceSheet& out) {
  RaceCells c;
  for (std::size_t q = 0; q < std::size(kQualColumns); ++q) {
    if (!sheet.Has(kFirstQualColumn + q)) continue;
    if (!c.qualName.empty()) {
      sheet.Problem(sheet.HeaderLine(), kQualColumns[q],
                    "Only one of qualifying, qual_speed and qual_time.");
    }
    c.qualName = kQualColumns[q];
    c.qual = sheet.Find(kFirstQualColumn + q);
    out.heading = static_cast<QualHeading>(q);
    out.hasQual = true;
  }
  if (!out.hasQual && NeedsQualifying(race)) {
    sheet.Problem(sheet.HeaderLine(), "qual_speed",
                  "A race of type " + std::to_string(race.numbers[kType]) + " needs " + nn +
                      "qual.txt: give the drivers' qualifying values in a column qual_speed, "
                      "qual_time or qualifying.");
  }
  int strengthColumns = 0;
  for (std::size_t k = 0; k < 8; ++k)
    strengthColumns += sheet.Has(kFirstStrengthColumn + k) ? 1 : 0;
  if (strengthColumns != 8) {
    for (std::size_t k = 0; k < 8; ++k) sheet.Require(kFirstStrengthColumn + k);
  }
  out.hasStrengths = strengthColumns == 8;
  c.file = sheet.Find(kCarFileColumn);
  c.number = sheet.Find(kCarNumberColumn);
  c.driver = sheet.Find(kDriverColumn);
  c.order = sheet.Find(kQualOrderColumn);
  for (std::size_t k = 0; k < 8; ++k) c.strengths[k] = sheet.Find(kFirstStrengthColumn + k);
  return c;
}

// A car's file, number and driver.
void ReadCarNames(Sheet& sheet, const RaceCells& c, const CsvRow& row, CarRow& car) {
  if (std::optional<std::string> file = sheet.Text(row, c.file)) {
    if (file->empty() || file->size() > kCarFileChars || !engine::IsPlainName(*file) ||
        file->find(' ') != std::string::npos) {
      sheet.Problem(row.line, "car_file",
                    "A car file's name has 1 to 12 characters, with no blank, \\, /, : or ..");
    }
    car.carFile = std::move(*file);
  }
  car.carNumber = sheet.Number(row, c.number, 0, 255).value_or(0);
  if (std::optional<std::string> driver = sheet.Text(row, c.driver)) {
    if (driver->empty() || driver->size() > kDriverChars) {
      sheet.Problem(row.line, "driver",
                    Joined({"A driver's name has 1 to ", std::to_string(kDriverChars),
                            " characters (as the programs keep it)."}));
    }
    car.driver = std::move(*driver);
  }
}

// A car's qualifying value and place in NNqual.txt.
void ReadCarQualifying(Sheet& sheet, const RaceCells& c, const CsvRow& row, bool player,
                       const CalendarRow& race, CarRow& car) {
  car.qual = sheet.Text(row, c.qual).value_or("");
  if (player && !car.qual.empty()) {
    sheet.Problem(row.line, c.qualName,
                  "The first row is the player's car, whose qualifying comes from the "
                  "simulator: leave it empty.");
  } else if (!player && car.qual.empty() && NeedsQualifying(race)) {
    sheet.Problem(row.line, c.qualName,
                  Joined({"Every real driver needs a qualifying value in a race of type ",
                          std::to_string(race.numbers[kType]), "."}));
  } else if (!car.qual.empty()) {
    if (car.driver.size() > engine::kQualValueColumn) {
      sheet.Problem(row.line, "driver",
                    "A driver with a qualifying value has at most 25 characters: the value "
                    "stands from column 25.");
    }
    if (car.qual.size() + engine::kQualValueColumn + 1 > engine::kQualifyingLineChars) {
      sheet.Problem(row.line, c.qualName, "The value is too long for a line of the file.");
    } else if (!(engine::RealQualifyingSpeed(car.qual) > 0.0) &&
               !(engine::RealQualifyingSeconds(car.qual) > 0.0)) {
      sheet.Problem(row.line, c.qualName,
                    Joined({"\"", Utf8FromLatin1(car.qual),
                            "\" is neither a speed nor a lap time (29.734 or 0:29.734)."}));
    }
  }
  if (c.order.Present()) {
    car.qualOrder = sheet.Number(row, c.order, 1, engine::kMaxCars, true);
    if (car.qualOrder && car.qual.empty()) {
      sheet.Problem(row.line, "qual_order", "A car without a qualifying value has no line.");
    }
  }
}

// A car's eight strengths in NN.set, or none.
void ReadCarStrengths(Sheet& sheet, const RaceCells& c, const CsvRow& row, bool player,
                      CarRow& car) {
  int given = 0;
  for (int k = 0; k < 8; ++k) {
    std::optional<std::int32_t> s =
        sheet.Number(row, c.strengths[k], kStrengthMin, kStrengthMax, true);
    car.strengths[k] = s.value_or(0);
    // A number read is a cell given; only a cell without one needs a look.
    given += s || sheet.Given(row, c.strengths[k]) ? 1 : 0;
  }
  car.hasStrengths = given > 0;
  if (given != 0 && given != 8) {
    sheet.Problem(row.line, "", "Give all eight strengths, or none when the car takes none.");
  } else if (car.hasStrengths && player) {
    sheet.Problem(row.line, "",
                  "The first row is the player's car, whose strengths are never changed: "
                  "leave them empty.");
  } else if (car.hasStrengths && car.carNumber > kStrengthCarNumberMax) {
    sheet.Problem(row.line, "car_number",
                  "A car with strengths has a number from 0 to 99: NN.set has two columns "
                  "for it.");
  }
}

// One line of NNqual.txt and one of NN.set must reach each car, as the
// programs find them: by the name in the line, by the car number.
void CheckCarsApart(Sheet& sheet, const RaceSheet& out) {
  // The drivers' names as the programs' field holds them (cut to its size).
  std::vector<std::string_view> names(out.cars.size());
  for (std::size_t i = 0; i < out.cars.size(); ++i) {
    names[i] = std::string_view(out.cars[i].driver).substr(0, kDriverChars);
  }
  // Each place and car number the first time a car has it: one look for
  // each car instead of a search through the cars before it.
  std::array<bool, engine::kMaxCars + 1> placeTaken{};
  std::array<std::size_t, 256> firstWithNumber{};  // 0: no car before has it
  for (std::size_t i = 1; i < out.cars.size(); ++i) {
    const CarRow& car = out.cars[i];
    if (!car.qual.empty()) {
      const std::size_t owner = engine::QualifyingLineOwner(names, QualLine(car));
      if (owner != i) {
        sheet.Problem(car.line, "driver",
                      Joined({"The programs would give this driver's qualifying line to ",
                              Utf8FromLatin1(out.cars[owner].driver), " (line ",
                              std::to_string(out.cars[owner].line), "), whose name is in it."}));
      }
    }
    if (car.qualOrder) {
      bool& taken = placeTaken[static_cast<std::size_t>(*car.qualOrder)];
      if (taken) sheet.Problem(car.line, "qual_order", "Two cars have the same place in the file.");
      taken = true;
    }
    std::size_t& first = firstWithNumber[static_cast<std::size_t>(car.carNumber)];
    if (car.hasStrengths && first != 0) {
      sheet.Problem(car.line, "car_number",
                    Joined({"The car of line ", std::to_string(out.cars[first].line),
                            " has the same number: the programs would give it these strengths."}));
    }
    if (first == 0) first = i;
  }
}

std::optional<RaceSheet> ReadRaceSheet(const FileSet& files, int raceNumber,
                                       const CalendarRow& race,
                                       std::vector<SheetProblem>& problems) {
  const std::string nn = engine::RaceText(raceNumber);
  Sheet sheet("races/" + nn + ".csv", RaceColumnSet(), problems);
  if (!sheet.Load(files)) return std::nullopt;
  const std::size_t before = problems.size();
  sheet.Known();
  for (std::size_t c = kCarFileColumn; c <= kDriverColumn; ++c) sheet.Require(c);
  RaceSheet out;
  out.file = sheet.File();
  const RaceCells cells = ReadRaceHeader(sheet, nn, race, out);
  if (problems.size() != before) return std::nullopt;

  const auto& rows = sheet.Rows();
  if (race.known[kCars] && static_cast<std::int64_t>(rows.size()) != race.numbers[kCars]) {
    sheet.Problem(0, "",
                  Joined({"The race has ", std::to_string(race.numbers[kCars]),
                          " cars in calendar.csv (line ", std::to_string(race.line), ") and ",
                          std::to_string(rows.size()), " rows here: one row per car."}));
  }
  out.cars.reserve(std::min<std::size_t>(rows.size(), engine::kMaxCars));
  for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(engine::kMaxCars); ++i) {
    const CsvRow& row = rows[i];
    const bool player = i == 0;
    CarRow car;
    car.line = row.line;
    ReadCarNames(sheet, cells, row, car);
    if (out.hasQual) ReadCarQualifying(sheet, cells, row, player, race, car);
    if (out.hasStrengths) ReadCarStrengths(sheet, cells, row, player, car);
    out.cars.push_back(std::move(car));
  }
  if (rows.size() > static_cast<std::size_t>(engine::kMaxCars)) {
    sheet.Problem(rows[engine::kMaxCars].line, "", "A race has 40 cars at most.");
  }
  CheckCarsApart(sheet, out);
  if (auto grid = files.find(Joined({"races/", nn, "grid.txt"})); grid != files.end()) {
    out.grid = grid->second;
  }
  if (problems.size() != before) return std::nullopt;
  return out;
}

// ---------------------------------------------------------------------------
// The season's files from the rows

std::string CalendarLine(const CalendarRow& race) {
  std::string line = race.label;
  line.resize(kLabelWidth, ' ');
  Place(line, kEventColumn, race.event);
  Place(line, kTrackColumn, race.track);
  for (int n = 0; n < kNumberCount; ++n) {
    Place(line, kCalendarNumbers[n].column, std::to_string(race.numbers[n]));
  }
  if (!race.direction.empty()) Place(line, kDirectionColumn, race.direction);
  return line;
}

// `value` left-justified in at least `width` characters, as "%-Nd" prints it.
void AppendLeft(std::string& out, long long value, std::size_t width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::size_t n = static_cast<std::size_t>(end - digits);
  out.append(digits, n);
  if (n < width) out.append(width - n, ' ');
}

std::string GridFile(int raceNumber, const CalendarRow& race, const RaceSheet& sheet) {
  std::string out =
      Format("Starting grid of race %d, %s", raceNumber, race.event.c_str()) + kCrLf + kCrLf;
  for (std::size_t i = 0; i < sheet.cars.size(); ++i) {
    const CarRow& car = sheet.cars[i];
    // As "%-4zu %-3d %s" into a buffer of 512 would print it, without a
    // printf for each of a season's thousands of cars.
    const std::size_t start = out.size();
    AppendLeft(out, static_cast<long long>(i) + 1, 4);
    out += ' ';
    AppendLeft(out, car.carNumber, 3);
    out += ' ';
    out += std::string_view(car.driver.c_str());
    if (out.size() - start > 511) out.resize(start + 511);
    out += kCrLf;
  }
  return out;
}

std::string QualFile(const RaceSheet& sheet) {
  std::vector<const CarRow*> lines;
  for (std::size_t i = 1; i < sheet.cars.size(); ++i) {
    if (!sheet.cars[i].qual.empty()) lines.push_back(&sheet.cars[i]);
  }
  // Cars with a place first, by it; the others after them in car set order.
  std::stable_sort(lines.begin(), lines.end(), [](const CarRow* a, const CarRow* b) {
    if (a->qualOrder.has_value() != b->qualOrder.has_value()) return a->qualOrder.has_value();
    return a->qualOrder.value_or(0) < b->qualOrder.value_or(0);
  });
  std::string out;
  if (sheet.heading != QualHeading::kNone) out += QualHeadingLine(sheet.heading) + kCrLf;
  for (const CarRow* car : lines) {
    out += QualLine(*car) + kCrLf;
  }
  return out;
}

// `value` as "%3d" prints it, into `buf`: a season's thousands of
// strengths cost no formatting of a whole printf each.
std::string_view Width3(std::int32_t value, std::array<char, 16>& buf) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::size_t n = static_cast<std::size_t>(end - digits);
  const std::size_t pad = n < 3 ? 3 - n : 0;
  std::fill_n(buf.begin(), pad, ' ');
  std::copy(static_cast<const char*>(digits), end, buf.begin() + static_cast<std::ptrdiff_t>(pad));
  return std::string_view(buf.data(), pad + n);
}

std::string StrengthsFile(const RaceSheet& sheet) {
  std::array<char, 16> buf;
  std::string out;
  for (const CarRow& car : sheet.cars) {
    if (!car.hasStrengths) continue;
    std::string line;
    // Room for the whole line at once (the programs read at most this much).
    line.reserve(engine::kStrengthsLineChars);
    line = std::to_string(car.carNumber);
    for (int k = 0; k < 8; ++k) {
      Place(line, engine::kStrengthColumns[k], Width3(car.strengths[k], buf));
    }
    out += line + kCrLf;
  }
  return out;
}

std::string CarSetList(const RaceSheet& sheet) {
  std::string out;
  for (const CarRow& car : sheet.cars) {
    engine::AppendI32LE(out, static_cast<std::int32_t>(car.carFile.size()));
    out += car.carFile;
  }
  return out;
}

bool IsRaceFileName(std::string_view name, std::string_view suffix) {
  if (!name.ends_with(suffix)) return false;
  name.remove_suffix(suffix.size());
  return name.size() >= 2 && name.size() <= 3 &&
         name.find_first_not_of("0123456789") == std::string_view::npos;
}

// ---------------------------------------------------------------------------
// Files on disk

std::string DosFileName(const std::string& relative) {
  std::string name = relative;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// ---------------------------------------------------------------------------
// The export: the season's files read as the programs read them, into the
// CSV files that build them again

int Fail(const std::string& text, std::string& out) {
  out += "season_check: " + text + "\nNothing was exported.\n";
  return 1;
}

// The CSV columns of a race's car: its file, number and driver, then its
// qualifying value and place, then its strengths, as the race has them.
struct RaceCars {
  std::size_t count = 0;
  std::vector<std::optional<engine::StrengthsLine>> strengths;
  std::vector<std::string> quals;
  std::vector<int> orders;
  QualHeading heading = QualHeading::kNone;
  bool hasQual = false;
  bool hasSet = false;
};

class Exporter {
 public:
  explicit Exporter(const ExportRequest& request)
      : request_(request), context_(engine::KaldoraWindowsProfile()) {
    context_.utilDir = request.utilDir;
  }

  // The CSV files by their path below the CSV folder; nothing, with why,
  // when the season cannot be read whole.
  std::optional<FileSet> Sheets(std::string& why);
  // What a build of the sheets would write otherwise than the season has
  // it, a note each.
  std::vector<std::string> BuildDifferences(const FileSet& sheets) const;
  int Write(const FileSet& sheets, const std::vector<std::string>& notes, std::string& out) const;

 private:
  std::string InUtil(std::string_view name) const {
    return engine::ToLower(engine::InUtilFolder(request_.utilDir, name));
  }
  bool FindSimulator(std::string& why);
  bool ReadCalendar(std::string& why);
  std::string CalendarRecord(int race, std::string_view line, const engine::CalendarEntry& e) const;
  bool RaceSheet(int race, const engine::CalendarEntry& e, FileSet& sheets, std::string& why);
  void ReadStrengths(RaceCars& cars) const;
  void ReadQualifying(RaceCars& cars) const;
  std::string CarsSheet(const RaceCars& cars) const;
  void DropGridsABuildWrites(FileSet& sheets) const;

  const ExportRequest& request_;
  engine::SeasonContext context_;
  std::string calPath_;
  std::vector<std::string> lines_;  // kaldora.cal's, as the programs read them
  std::int32_t count_ = 0;
  std::unique_ptr<engine::FieldTable> table_ = std::make_unique<engine::FieldTable>();
};

// The simulator's car files give every car of a race its number and
// driver.
bool Exporter::FindSimulator(std::string& why) {
  std::string sim = engine::ToLower(request_.simExePath);
  for (const char* name : engine::kSeasonFileNames) {
    if (!sim.empty()) break;
    if (!platform::Exists(InUtil(name))) continue;
    if (std::optional<engine::SeasonFileData> data = engine::PeekSeasonFile(InUtil(name))) {
      sim = data->simExePath;
    }
  }
  if (sim.empty()) {
    why =
        "no season file names the simulator, whose car files give each car's number and "
        "driver: give its path with --sim.";
    return false;
  }
  context_.simExePath = sim;
  engine::DeriveSimulatorPaths(context_);
  return true;
}

bool Exporter::ReadCalendar(std::string& why) {
  engine::CalendarFile calendar;
  calPath_ = InUtil(engine::kCalendarFileName);
  if (!calendar.Open(calPath_)) {
    why = "cannot read " + calPath_ + ".";
    return false;
  }
  for (std::string piece; calendar.ReadLine(piece);) lines_.push_back(piece);
  calendar.Close();
  count_ = lines_.empty() ? 0 : engine::ReadDecimal(lines_[0]);
  if (count_ < 1 || count_ > request_.maxRaces ||
      static_cast<std::int64_t>(lines_.size()) < std::int64_t{count_} + 2) {
    why = calPath_ + " does not hold the races its line 1 counts; run season_check on it.";
    return false;
  }
  return true;
}

std::string Exporter::CalendarRecord(int race, std::string_view line,
                                     const engine::CalendarEntry& e) const {
  std::vector<std::string> row = {
      RStrip(engine::Columns(line, 0, kLabelWidth)),
      RStrip(engine::CutAtPairOfBlanks(engine::Columns(line, kEventColumn, kEventWidth))),
      e.trackName,
      std::to_string(e.carCount),
      std::to_string(e.aiStrength),
      std::to_string(e.realStrength),
      std::to_string(e.raceType),
      std::to_string(e.temperature / 10),
      std::to_string(e.windSpeed / 10),
      RStrip(engine::Columns(line, kDirectionColumn, 3)),
      race == 1 ? std::string(engine::Content(lines_[1])) : std::string(),
  };
  for (std::string& f : row) f = Utf8FromLatin1(f);
  return CsvRecord(row);
}

// The strengths that NN.set gives the race's real drivers' cars.
void Exporter::ReadStrengths(RaceCars& cars) const {
  const std::string setPath = engine::RaceStrengthsPath(context_);
  cars.hasSet = platform::Exists(setPath);
  platform::File f = platform::Open(setPath, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!f) return;
  for (std::string piece; f.ReadLine(piece, engine::kStrengthsLineChars);) {
    if (RStrip(engine::Content(piece)).empty()) continue;
    const engine::StrengthsLine read = engine::ReadStrengthsLine(piece);
    for (std::size_t i = 1; i < cars.count; ++i) {
      if (table_->cars[i].carNumber != read.carNumber) continue;
      cars.strengths[i] = read;
      break;
    }
  }
}

// Each car's value and place in NNqual.txt, by the driver that the
// programs give each line to.
void Exporter::ReadQualifying(RaceCars& cars) const {
  const std::string& qualPath = context_.qualPath;
  cars.hasQual = platform::Exists(qualPath);
  platform::File f = platform::Open(qualPath, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!f) return;
  int place = 0;
  bool first = true;
  for (std::string piece; f.ReadLine(piece, engine::kQualifyingLineChars); first = false) {
    const std::string_view content = engine::Content(piece);
    if (first && content == QualHeadingLine(QualHeading::kSpeed))
      cars.heading = QualHeading::kSpeed;
    if (first && content == QualHeadingLine(QualHeading::kTime)) cars.heading = QualHeading::kTime;
    const std::size_t owner = engine::QualifyingLineOwner(*table_, cars.count, piece);
    if (owner == 0) continue;
    cars.quals[owner] = std::string(engine::Columns(content, engine::kQualValueColumn));
    cars.orders[owner] = ++place;
  }
}

std::string Exporter::CarsSheet(const RaceCars& cars) const {
  std::vector<std::string> columns = {"car_file", "car_number", "driver"};
  if (cars.hasQual) {
    columns.push_back(kQualColumns[static_cast<int>(cars.heading)]);
    columns.push_back("qual_order");
  }
  if (cars.hasSet) {
    for (int k = 0; k < 8; ++k) columns.push_back(StrengthColumn(k));
  }
  std::string sheet = std::string(kUtf8Bom) + CsvRecord(columns);
  for (std::size_t i = 0; i < cars.count; ++i) {
    std::vector<std::string> fields = {
        std::string(engine::FieldText(table_->cars[i].carFileName)),
        std::to_string(table_->cars[i].carNumber),
        std::string(engine::FieldText(table_->entries[i].driverName)),
    };
    if (cars.hasQual) {
      fields.push_back(cars.quals[i]);
      fields.push_back(cars.orders[i] > 0 && !cars.quals[i].empty() ? std::to_string(cars.orders[i])
                                                                    : "");
    }
    if (cars.hasSet) {
      for (int k = 0; k < 8; ++k) {
        fields.push_back(cars.strengths[i] ? std::to_string(cars.strengths[i]->strengths[k]) : "");
      }
    }
    for (std::string& f : fields) f = Utf8FromLatin1(f);
    sheet += CsvRecord(fields);
  }
  return sheet;
}

// Race `race`'s sheet, and its grid file as it is, from the race's field
// as the programs load it.
bool Exporter::RaceSheet(int race, const engine::CalendarEntry& e, FileSet& sheets,
                         std::string& why) {
  const std::string nn = engine::RaceText(race);
  context_.currentRace = e;
  context_.raceNumber = static_cast<std::uint8_t>(race);
  engine::DeriveRacePaths(context_);
  const std::string list = engine::RaceCarSetListPath(context_);
  if (e.carCount < 1 || e.carCount > engine::kMaxCars ||
      engine::LoadFieldFrom(context_, list, *table_) == engine::FieldResult::kCarsMissing) {
    why = "the cars of race " + nn + " cannot be read (" + list + ", " +
          std::string(table_->missingCars) + "); run season_check on the season.";
    return false;
  }
  RaceCars cars;
  cars.count = table_->count;
  cars.strengths.resize(cars.count);
  cars.quals.resize(cars.count);
  cars.orders.resize(cars.count, 0);
  ReadStrengths(cars);
  ReadQualifying(cars);
  sheets["races/" + nn + ".csv"] = CarsSheet(cars);
  if (std::optional<std::string> grid = engine::ReadWholeFile(context_.gridPath)) {
    sheets["races/" + nn + "grid.txt"] = *grid;
  }
  return true;
}

std::optional<FileSet> Exporter::Sheets(std::string& why) {
  if (!FindSimulator(why) || !ReadCalendar(why)) return std::nullopt;
  FileSet sheets;
  std::string cal = std::string(kUtf8Bom) + CsvRecord(CalendarColumns());
  for (int r = 1; r <= count_; ++r) {
    const std::string_view line = engine::Content(lines_[static_cast<std::size_t>(r) + 1]);
    engine::ParsedRaceLine parsed = engine::ParseRaceLine(line);
    if (parsed.track != engine::TrackField::kName) {
      why = "race " + std::to_string(r) + " of " + calPath_ +
            " has no track name in its columns; run season_check on it.";
      return std::nullopt;
    }
    cal += CalendarRecord(r, line, parsed.entry);
    if (!RaceSheet(r, parsed.entry, sheets, why)) return std::nullopt;
  }
  sheets[kCalendarSheet] = cal;
  DropGridsABuildWrites(sheets);
  return sheets;
}

// A grid file that the build writes from the rows anyway is not kept.
void Exporter::DropGridsABuildWrites(FileSet& sheets) const {
  std::vector<SheetProblem> ignored;
  FileSet without = sheets;
  std::erase_if(without, [](const auto& file) { return file.first.ends_with("grid.txt"); });
  const FileSet generated = SeasonFromSheets(without, request_.maxRaces, ignored);
  for (int r = 1; r <= count_; ++r) {
    const std::string nn = engine::RaceText(r);
    auto kept = sheets.find("races/" + nn + "grid.txt");
    auto built = generated.find(SeasonRaceFolder(nn) + nn + engine::kGridFileSuffix);
    if (kept != sheets.end() && built != generated.end() && kept->second == built->second) {
      sheets.erase(kept);
    }
  }
}

// The first line at which two files differ.
int FirstDifferentLine(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  int line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  return line;
}

// What a build of these files gives, against the season's files.
std::vector<std::string> Exporter::BuildDifferences(const FileSet& sheets) const {
  std::vector<SheetProblem> problems;
  const FileSet rebuilt = SeasonFromSheets(sheets, request_.maxRaces, problems);
  std::vector<std::string> notes;
  notes.reserve(problems.size());
  for (const SheetProblem& p : problems)
    notes.push_back("a build would refuse " + FormatProblem(p));
  if (!problems.empty()) return notes;
  // Every file a season may have, in the order of their names.
  std::set<std::string> season = {engine::kCalendarFileName};
  for (int r = 1; r <= count_; ++r) {
    const std::string nn = engine::RaceText(r);
    for (const std::string& n : {std::string(engine::kCarSetListName), nn + engine::kGridFileSuffix,
                                 nn + engine::kQualFileSuffix, nn + engine::kStrengthsFileSuffix}) {
      season.insert(SeasonRaceFolder(nn) + n);
    }
  }
  for (const std::string& name : season) {
    std::optional<std::string> actual = engine::ReadWholeFile(InUtil(DosFileName(name)));
    auto built = rebuilt.find(name);
    if (!actual && built == rebuilt.end()) continue;
    if (!actual) {
      notes.push_back(DosFileName(name) + ": the season has none; a build writes one.\n");
    } else if (built == rebuilt.end()) {
      notes.push_back(DosFileName(name) + ": a build would not write it.\n");
    } else if (*actual != built->second) {
      notes.push_back(DosFileName(name) + ", line " +
                      std::to_string(FirstDifferentLine(*actual, built->second)) +
                      ": a build would write it differently (the CSV files keep the values, "
                      "not the layout).\n");
    }
  }
  return notes;
}

// Written only into a folder that holds no CSV season yet.
// An export is written into a folder of its own and renamed into place:
// "NAME.season-export-PID" beside a CSV folder that is not there yet, or
// ".season-export-PID" in one that is. A folder of a run that is gone is
// what a killed export left.
constexpr std::string_view kExportMark = ".season-export-";

std::string ExportFolderName(std::string_view prefix) {
  return std::string(prefix) + std::string(kExportMark) + std::to_string(platform::OwnProcessId());
}

// Whether `name` is `prefix` and an export folder of a run that is over.
bool IsDeadExport(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.substr(prefix.size()).starts_with(kExportMark)) {
    return false;
  }
  const std::string_view digits = name.substr(prefix.size() + kExportMark.size());
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  // One of this process is an earlier export's: this one has not made its
  // folder yet.
  const unsigned long pid = std::stoul(std::string(digits));
  return pid == platform::OwnProcessId() || platform::ProcessIsGone(pid);
}

bool IsThere(const std::string& dos) {
  return platform::Exists(dos) || platform::IsLink(dos);
}

// Removes what killed exports left: their folders beside the CSV folder,
// and in it, where a kill between the two renames had moved the races
// already, those races back out of the CSV folder with it.
void RemoveDeadExports(const std::string& csvDir) {
  const std::size_t up = csvDir.find_last_of('\\');
  if (up != std::string::npos) {
    const std::string parent = csvDir.substr(0, up == 2 ? 3 : up);
    const std::string prefix = csvDir.substr(up + 1);
    std::vector<platform::FolderEntry> entries;
    static_cast<void>(platform::ListFolder(parent, entries));  // none listed: none left
    for (const platform::FolderEntry& e : entries) {
      if (e.folder && IsDeadExport(e.name, prefix)) RemoveFolderTree(DosBelow(parent, e.name));
    }
  }
  std::vector<platform::FolderEntry> entries;
  static_cast<void>(platform::ListFolder(csvDir, entries));  // none listed: none left
  for (const platform::FolderEntry& e : entries) {
    if (!e.folder || !IsDeadExport(e.name, "")) continue;
    const std::string staged = DosBelow(csvDir, e.name);
    const std::string races = DosBelow(csvDir, "races");
    if (IsThere(DosBelow(staged, kCalendarSheet)) && !IsThere(DosBelow(staged, "races")) &&
        !IsThere(DosBelow(csvDir, kCalendarSheet)) && IsThere(races) && !platform::IsLink(races)) {
      // Races that cannot go back stay, and the export refuses the folder.
      static_cast<void>(platform::MoveFolder(races, DosBelow(staged, "races")));
    }
    RemoveFolderTree(staged);
  }
}

// Moves the written export into the CSV folder that is there: the races
// first, the calendar last, the races put back when the calendar cannot
// follow.
bool MoveExportIn(const std::string& staged, const std::string& csvDir) {
  const std::string races = DosBelow(csvDir, "races");
  const bool hasRaces = IsThere(DosBelow(staged, "races"));
  if (hasRaces && !platform::MoveFolder(DosBelow(staged, "races"), races)) return false;
  if (platform::RenameReplace(DosBelow(staged, kCalendarSheet), DosBelow(csvDir, kCalendarSheet))) {
    return true;
  }
  // Races that cannot go back stay beside the export's folder, which the
  // next export finds and takes them back with.
  if (hasRaces) static_cast<void>(platform::MoveFolder(races, DosBelow(staged, "races")));
  return false;
}

// Written only into a folder that holds no CSV season yet, and only whole:
// into a folder of its own first, synced, then renamed into place.
int Exporter::Write(const FileSet& sheets, const std::vector<std::string>& notes,
                    std::string& out) const {
  const std::string& csvDir = request_.csvDir;
  const std::string shown = request_.csvShown;
  RemoveDeadExports(csvDir);
  if (platform::Exists(DosBelow(csvDir, kCalendarSheet)) ||
      platform::Exists(DosBelow(csvDir, "races"))) {
    return Fail(shown + " already holds CSV files of a season (calendar.csv or races).", out);
  }
  const bool csvThere = platform::Exists(csvDir);
  std::string staged = DosBelow(csvDir, ExportFolderName(""));
  if (!csvThere) {
    const std::size_t up = csvDir.find_last_of('\\');
    if (up != std::string::npos && up > 2) MakeFolderAndParents(csvDir.substr(0, up));
    staged = csvDir.substr(0, up + 1) + ExportFolderName(csvDir.substr(up + 1));
  }
  FolderWriter writer(staged);
  const bool made = platform::MakeFolder(staged);
  for (const auto& [name, bytes] : sheets) {
    if (!made || !writer.Write(name, bytes)) {
      out += "season_check: could not write " + (fs::path(shown) / name).string() +
             "; nothing was exported.\n";
      RemoveFolderTree(staged);
      return 1;
    }
  }
  const bool moved = csvThere ? MoveExportIn(staged, csvDir) : platform::MoveFolder(staged, csvDir);
  if (!moved) {
    // Races that could not go back keep the export's folder beside them,
    // for the next export to take them back.
    const bool racesStay = csvThere && IsThere(DosBelow(csvDir, "races"));
    out += "season_check: could not move the export into " + shown +
           (racesStay ? "; " + shown + " holds part of the export only, until the next export.\n"
                      : "; nothing was exported.\n");
    if (!racesStay) RemoveFolderTree(staged);
    return 1;
  }
  // An empty folder left is removed by the next export.
  if (csvThere) static_cast<void>(platform::RemoveEmptyFolder(staged));
  out += "Exported " + std::to_string(count_) + (count_ == 1 ? " race" : " races") + " into " +
         shown + ".\n";
  if (notes.empty()) {
    out += "A build of these files gives back every file of the season byte for byte.\n";
    return 0;
  }
  out += "A build of these files would not give back the season byte for byte:\n";
  for (const std::string& n : notes) out += "  " + n;
  return 1;
}

}  // namespace

FileSet SeasonFromSheets(const FileSet& sheets, int maxRaces, std::vector<SheetProblem>& problems) {
  const std::size_t before = problems.size();
  std::optional<Calendar> calendar = ReadCalendarSheet(sheets, maxRaces, problems);
  if (!calendar) return {};
  std::vector<RaceSheet> races;
  for (std::size_t r = 0; r < calendar->races.size(); ++r) {
    std::optional<RaceSheet> race =
        ReadRaceSheet(sheets, static_cast<int>(r + 1), calendar->races[r], problems);
    if (race) races.push_back(std::move(*race));
  }
  // Files of races that the calendar does not have.
  for (const auto& [name, bytes] : sheets) {
    if (!name.starts_with("races/")) continue;
    const std::string file = name.substr(6);
    const bool csv = IsRaceFileName(file, ".csv");
    const bool grid = IsRaceFileName(file, "grid.txt");
    if (!csv && !grid) {
      if (file.ends_with(".csv")) {
        problems.push_back({name, 0, "",
                            "Not a race's file: races/NN.csv, NN the race number with two "
                            "digits (01, 02 ...)."});
      }
      continue;
    }
    const std::string digits = file.substr(0, file.find_first_not_of("0123456789"));
    const int number = std::stoi(digits);
    if (engine::RaceText(number) != digits || number < 1 ||
        static_cast<std::size_t>(number) > calendar->races.size()) {
      problems.push_back({name, 0, "", "calendar.csv has no race " + digits + " for this file."});
    }
  }
  if (problems.size() != before) return {};

  FileSet season;
  std::string cal = std::to_string(calendar->races.size()) + kCrLf + calendar->heading + kCrLf;
  for (const CalendarRow& race : calendar->races) cal += CalendarLine(race) + kCrLf;
  season[engine::kCalendarFileName] = cal;
  for (std::size_t r = 0; r < races.size(); ++r) {
    const int number = static_cast<int>(r + 1);
    const std::string nn = engine::RaceText(number);
    const std::string folder = SeasonRaceFolder(nn);
    const RaceSheet& race = races[r];
    season[folder + engine::kCarSetListName] = CarSetList(race);
    season[folder + nn + engine::kGridFileSuffix] =
        race.grid ? *race.grid : GridFile(number, calendar->races[r], race);
    if (race.hasQual) season[folder + nn + engine::kQualFileSuffix] = QualFile(race);
    if (race.hasStrengths) season[folder + nn + engine::kStrengthsFileSuffix] = StrengthsFile(race);
  }
  return season;
}

std::string FormatProblem(const SheetProblem& p) {
  std::string out = p.file;
  if (p.line > 0) out += ", line " + std::to_string(p.line);
  if (!p.column.empty()) out += ", column " + p.column;
  out += ": ";
  out += p.text;
  return out + "\n";
}

int ExportSeason(const ExportRequest& request, std::string& out) {
  Exporter exporter(request);
  std::string why;
  const std::optional<FileSet> sheets = exporter.Sheets(why);
  if (!sheets) return Fail(why, out);
  const std::vector<std::string> notes = exporter.BuildDifferences(*sheets);
  return exporter.Write(*sheets, notes, out);
}

}  // namespace season_tools
