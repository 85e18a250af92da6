#include "tools/season_check/csv_season.h"

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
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
#include "engine/text_builder.h"
#include "engine/text_fields.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "tools/season_check/csv_table.h"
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

// The parts one after another, in one string made at its size: a sheet
// may hold a problem in every cell.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  {
    engine::TextBuilder joined(out, size);
    for (std::string_view part : parts) joined.Append(part);
  }
  return out;
}

std::string RStrip(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// text placed at column, the line padded with blanks up to it.
void Place(std::string& line, std::size_t column, std::string_view text) {
  if (line.size() < column) line.resize(column, ' ');
  line.replace(column, std::min(text.size(), line.size() - column), text);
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
  std::string line;
  line.reserve(std::max(car.driver.size(), engine::kQualValueColumn) + car.qual.size());
  line = car.driver;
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

// A text known when the program is built: a problem keeps it where it
// stands, with no copy.
struct FixedText {
  // Taken from a literal where a problem is told (consteval: nothing made
  // at run time can pass), so it lives as long as the program.
  consteval FixedText(const char* literal) : text(literal) {}
  std::string_view text;
};

// The columns a sheet may name, and the problem of any other.
struct ColumnSet {
  std::vector<std::string> names;
  std::string unknownText;
};
constexpr std::size_t kMostKnownColumns = 16;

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
      : file_(std::move(file)), known_(known), problems_(problems) {
    knownField_.fill(std::string_view::npos);
  }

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
    for (std::size_t i = 0; i < header_.fields; ++i) {
      if (table_.Field(header_, i).find_first_of(";\t") != std::string_view::npos) {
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
    columns_.reserve(header_.fields);
    for (std::size_t i = 0; i < header_.fields; ++i) {
      // A plain name is read where it stands in the table, with no copy.
      std::string_view name = table_.Field(header_, i);
      if (PlainAsciiRun(name) != name.size()) {
        std::string why;
        std::optional<std::string> latin1 = Latin1FromUtf8(name, why);
        if (!latin1) continue;
        // Never moved once made: columns_ points into them.
        if (converted_.empty()) converted_.reserve(header_.fields);
        name = converted_.emplace_back(std::move(*latin1));
      }
      if (name.empty()) continue;
      auto at =
          std::lower_bound(columns_.begin(), columns_.end(), name,
                           [](const NamedColumn& c, std::string_view n) { return c.name < n; });
      if (at != columns_.end() && at->name == name) {
        Problem(header_.line, name, "The column is named twice.");
        continue;
      }
      // Each name looked up among the known ones once, here.
      const auto k = std::find(known_.names.begin(), known_.names.end(), name);
      const bool isKnown = k != known_.names.end();
      if (isKnown) knownField_[static_cast<std::size_t>(k - known_.names.begin())] = i;
      columns_.insert(at, {name, isKnown});
    }
    return true;
  }

  // Every column the file names must be a known one: each other is told,
  // in the order of the names.
  void Known() {
    for (const NamedColumn& c : columns_) {
      if (!c.known) Add(header_.line, c.name, known_.unknownText, {});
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
    std::optional<std::string_view> text = Cell(row, column);
    if (!text) return std::nullopt;
    return std::string(*text);
  }

  // True when the cell holds text (a cell that cannot be read is told, as
  // Text tells it).
  bool Given(const CsvRow& row, const Column& column) {
    std::optional<std::string_view> text = Cell(row, column);
    return text && !text->empty();
  }

  // A whole number in [min, max]; empty cells give nothing, without a word
  // when they may be empty.
  std::optional<std::int32_t> Number(const CsvRow& row, const Column& column, long long min,
                                     long long max, bool mayBeEmpty = false) {
    std::optional<std::string_view> text = Cell(row, column);
    if (!text) return std::nullopt;
    if (text->empty()) {
      if (!mayBeEmpty) Problem(row.line, column.name, "A number is needed here.");
      return std::nullopt;
    }
    const std::string_view t = *text;
    // An optional '-' and one to ten digits (no overflow), read by the
    // library: strtoll takes no blank or '+' after the first character
    // checked here, and must end at the cell's end.
    const std::size_t sign = t[0] == '-' ? 1 : 0;
    bool whole = false;
    long long value = 0;
    if (t.size() > sign && t.size() - sign <= 10 && t[sign] >= '0' && t[sign] <= '9') {
      char digits[12];
      std::memcpy(digits, t.data(), t.size());
      digits[t.size()] = '\0';
      char* end = nullptr;
      value = std::strtoll(digits, &end, 10);
      whole = end == digits + t.size();
    }
    if (!whole || value < min || value > max) {
      Problem(row.line, column.name,
              Joined({"\"", Utf8FromLatin1(t), "\" is not a whole number from ",
                      std::to_string(min), " to ", std::to_string(max), "."}));
      return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
  }

  // A problem told with a text of the build's own, kept where it stands.
  void Problem(int line, std::string_view column, FixedText text) {
    Add(line, column, text.text, {});
  }
  // A problem told with a text made for it.
  template <class Made>
  requires std::same_as<Made, std::string>
  void Problem(int line, std::string_view column, Made text) {
    Add(line, column, {}, std::move(text));
  }
  const std::string& File() const { return file_; }

 private:
  // By name: in table_, or in converted_ when the name is no plain ASCII.
  struct NamedColumn {
    std::string_view name;
    bool known = false;
  };

  // A cell as Latin-1 text: the cell itself when it is plain ASCII, else
  // its conversion in cell_ (valid up to the next cell); nothing (told)
  // when it cannot be.
  std::optional<std::string_view> Cell(const CsvRow& row, const Column& column) {
    if (column.field >= row.fields) return std::string_view();
    const std::string_view field = table_.Field(row, column.field);
    if (PlainAsciiRun(field) == field.size()) return field;
    if (!Latin1FromUtf8(field, cell_, why_)) {
      Problem(row.line, column.name, Joined({"The text cannot be written: ", why_, "."}));
      return std::nullopt;
    }
    return std::string_view(cell_);
  }

  void Add(int line, std::string_view column, std::string_view fixedText, std::string madeText) {
    SheetProblem& p = problems_.emplace_back();
    p.file = file_;
    p.line = line;
    AppendUtf8FromLatin1(p.column, column);
    p.fixedText = fixedText;
    p.madeText = std::move(madeText);
  }

  std::string file_;
  const ColumnSet& known_;
  std::vector<SheetProblem>& problems_;
  CsvTable table_;
  CsvRow header_;
  std::vector<NamedColumn> columns_;  // every name the header gives, by name
  // The field of each known column; npos: the sheet has none.
  std::array<std::size_t, kMostKnownColumns> knownField_{};
  std::vector<std::string> converted_;
  // A cell's conversion and why one cannot be: their room kept from cell
  // to cell.
  std::string cell_;
  std::string why_;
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
  if (names.size() > kMostKnownColumns) std::abort();  // a sheet keeps the fields of that many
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

std::optional<Calendar> ReadCalendarSheet(const FileSet& files, int maxRaces,
                                          std::vector<SheetProblem>& problems) {
  Sheet sheet(kCalendarSheet, CalendarColumnSet(), problems);
  if (!sheet.Load(files)) return std::nullopt;
  const std::size_t before = problems.size();
  sheet.Known();
  for (std::size_t c = kCalEvent; c <= kCalWindDirection; ++c) sheet.Require(c);
  if (problems.size() != before) return std::nullopt;

  Calendar calendar;
  const Sheet::Column raceColumn = sheet.Find(kCalRace), headingColumn = sheet.Find(kCalHeading),
                      eventColumn = sheet.Find(kCalEvent), trackColumn = sheet.Find(kCalTrack),
                      directionColumn = sheet.Find(kCalWindDirection);
  Sheet::Column numbers[kNumberCount];
  // What each number's columns hold, worked out once for every row.
  long long numberMin[kNumberCount], numberMax[kNumberCount];
  for (int n = 0; n < kNumberCount; ++n) {
    numbers[n] = sheet.Find(kCalFirstNumber + n);
    const NumberColumn& c = kCalendarNumbers[n];
    const std::size_t chars = c.next - c.column - 1;
    numberMin[n] = n == kCars ? 1 : -WidthMax(chars - 1);
    numberMax[n] = n == kCars ? engine::kMaxCars : WidthMax(chars);
  }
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
    if (raceColumn.Present()) {
      std::optional<std::string> label = sheet.Text(row, raceColumn);
      if (label && label->size() > kLabelWidth) {
        sheet.Problem(row.line, "race", "At most 4 characters (columns 0 to 3 of the race line).");
      }
      if (label) race.label = std::move(*label);
    } else {
      race.label = std::to_string(r + 1);
    }
    if (headingColumn.Present()) {
      std::optional<std::string> heading = sheet.Text(row, headingColumn);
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
    if (std::optional<std::string> event = sheet.Text(row, eventColumn)) {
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
    if (std::optional<std::string> track = sheet.Text(row, trackColumn)) {
      if (track->empty() || track->size() > kTrackWidth) {
        sheet.Problem(row.line, "track", "A track name has 1 to 8 characters.");
      } else if (!engine::IsPlainName(*track) || track->find(' ') != std::string::npos) {
        sheet.Problem(row.line, "track",
                      "A track name is the name of its folder: no blank, no \\, /, : or ..");
      }
      race.track = std::move(*track);
    }
    for (int n = 0; n < kNumberCount; ++n) {
      const std::optional<std::int32_t> value =
          sheet.Number(row, numbers[n], numberMin[n], numberMax[n]);
      race.numbers[n] = value.value_or(0);
      race.known[n] = value.has_value();
    }
    if (std::optional<std::string> dir = sheet.Text(row, directionColumn)) {
      const bool known = dir->empty() || std::find_if(std::begin(kDirections),
                                                      std::end(kDirections), [&](const char* d) {
                                                        return *dir == d;
                                                      }) != std::end(kDirections);
      if (!known) {
        sheet.Problem(
            row.line, "wind_direction",
            Joined({"\"", Utf8FromLatin1(*dir),
                    "\" is no wind direction: E, NE, N, NW, W, SW, S or SE (or empty)."}));
      }
      race.direction = std::move(*dir);
    }
    calendar.races.push_back(std::move(race));
  }
  // The race sheets are read whatever the rows held, so that every problem
  // is told at once; what a bad cell would decide is then not checked.
  return calendar;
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
  std::string_view qualColumn;
  Sheet::Column qualCell;
  for (std::size_t q = 0; q < std::size(kQualColumns); ++q) {
    if (!sheet.Has(kFirstQualColumn + q)) continue;
    if (!qualColumn.empty()) {
      sheet.Problem(sheet.HeaderLine(), kQualColumns[q],
                    "Only one of qualifying, qual_speed and qual_time.");
    }
    qualColumn = kQualColumns[q];
    qualCell = sheet.Find(kFirstQualColumn + q);
    out.heading = static_cast<QualHeading>(q);
    out.hasQual = true;
  }
  const std::int32_t type = race.numbers[kType];
  if (!out.hasQual && race.known[kType] && (type == 0 || type == 1)) {
    sheet.Problem(sheet.HeaderLine(), "qual_speed",
                  "A race of type " + std::to_string(type) + " needs " + nn +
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
  if (problems.size() != before) return std::nullopt;

  const Sheet::Column fileColumn = sheet.Find(kCarFileColumn),
                      numberColumn = sheet.Find(kCarNumberColumn),
                      driverColumn = sheet.Find(kDriverColumn),
                      orderColumn = sheet.Find(kQualOrderColumn);
  Sheet::Column strengthCells[8];
  for (std::size_t k = 0; k < 8; ++k) strengthCells[k] = sheet.Find(kFirstStrengthColumn + k);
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
    if (std::optional<std::string> file = sheet.Text(row, fileColumn)) {
      if (file->empty() || file->size() > kCarFileChars || !engine::IsPlainName(*file) ||
          file->find(' ') != std::string::npos) {
        sheet.Problem(row.line, "car_file",
                      "A car file's name has 1 to 12 characters, with no blank, \\, /, : or ..");
      }
      car.carFile = std::move(*file);
    }
    car.carNumber = sheet.Number(row, numberColumn, 0, 255).value_or(0);
    if (std::optional<std::string> driver = sheet.Text(row, driverColumn)) {
      if (driver->empty() || driver->size() > kDriverChars) {
        sheet.Problem(row.line, "driver",
                      Joined({"A driver's name has 1 to ", std::to_string(kDriverChars),
                              " characters (as the programs keep it)."}));
      }
      car.driver = std::move(*driver);
    }
    if (out.hasQual) {
      car.qual = sheet.Text(row, qualCell).value_or("");
      if (player && !car.qual.empty()) {
        sheet.Problem(row.line, qualColumn,
                      "The first row is the player's car, whose qualifying comes from the "
                      "simulator: leave it empty.");
      } else if (!player && car.qual.empty() && race.known[kType] && (type == 0 || type == 1)) {
        sheet.Problem(row.line, qualColumn,
                      Joined({"Every real driver needs a qualifying value in a race of type ",
                              std::to_string(type), "."}));
      } else if (!car.qual.empty()) {
        if (car.driver.size() > engine::kQualValueColumn) {
          sheet.Problem(row.line, "driver",
                        "A driver with a qualifying value has at most 25 characters: the value "
                        "stands from column 25.");
        }
        if (car.qual.size() + engine::kQualValueColumn + 1 > engine::kQualifyingLineChars) {
          sheet.Problem(row.line, qualColumn, "The value is too long for a line of the file.");
        } else if (!(engine::RealQualifyingSpeed(car.qual) > 0.0) &&
                   !(engine::RealQualifyingSeconds(car.qual) > 0.0)) {
          sheet.Problem(row.line, qualColumn,
                        Joined({"\"", Utf8FromLatin1(car.qual),
                                "\" is neither a speed nor a lap time (29.734 or 0:29.734)."}));
        }
      }
      if (orderColumn.Present()) {
        car.qualOrder = sheet.Number(row, orderColumn, 1, engine::kMaxCars, true);
        if (car.qualOrder && car.qual.empty()) {
          sheet.Problem(row.line, "qual_order", "A car without a qualifying value has no line.");
        }
      }
    }
    if (out.hasStrengths) {
      int given = 0;
      for (int k = 0; k < 8; ++k) {
        std::optional<std::int32_t> s =
            sheet.Number(row, strengthCells[k], kStrengthMin, kStrengthMax, true);
        car.strengths[k] = s.value_or(0);
        // A number read is a cell given; only a cell without one needs a look.
        given += s || sheet.Given(row, strengthCells[k]) ? 1 : 0;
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
    out.cars.push_back(std::move(car));
  }
  if (rows.size() > static_cast<std::size_t>(engine::kMaxCars)) {
    sheet.Problem(rows[engine::kMaxCars].line, "", "A race has 40 cars at most.");
  }
  // One line of NNqual.txt and one of NN.set must reach each car, as the
  // programs find them: by the name in the line, by the car number.
  // Only when a car has a line, and on the stack: a table on the heap for
  // the names alone is a large allocation for each sheet.
  std::optional<engine::FieldTable> table;
  auto names = [&]() -> const engine::FieldTable& {
    if (table) return *table;
    table.emplace();
    for (std::size_t i = 0; i < out.cars.size(); ++i) {
      const std::string& name = out.cars[i].driver;
      std::copy_n(name.begin(), std::min(name.size(), kDriverChars), table->entries[i].driverName);
    }
    return *table;
  };
  // Each place and car number the first time a car has it: one look for
  // each car instead of a search through the cars before it.
  std::array<bool, engine::kMaxCars + 1> placeTaken{};
  std::array<std::size_t, 256> firstWithNumber{};  // 0: no car before has it
  for (std::size_t i = 1; i < out.cars.size(); ++i) {
    const CarRow& car = out.cars[i];
    if (!car.qual.empty()) {
      const std::size_t owner =
          engine::QualifyingLineOwner(names(), out.cars.size(), QualLine(car));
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

std::string GridFile(int raceNumber, const CalendarRow& race, const RaceSheet& sheet) {
  std::string out =
      Format("Starting grid of race %d, %s", raceNumber, race.event.c_str()) + kCrLf + kCrLf;
  for (std::size_t i = 0; i < sheet.cars.size(); ++i) {
    const CarRow& car = sheet.cars[i];
    out += Format("%-4zu %-3d %s", i + 1, car.carNumber, car.driver.c_str()) + kCrLf;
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

std::string StrengthsFile(const RaceSheet& sheet) {
  std::string out;
  for (const CarRow& car : sheet.cars) {
    if (!car.hasStrengths) continue;
    std::string line = std::to_string(car.carNumber);
    for (int k = 0; k < 8; ++k) {
      Place(line, engine::kStrengthColumns[k], Format("%3d", car.strengths[k]));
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

std::optional<std::string> ReadHostFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The tests' seam: the build's file operations (a file written, a folder
// renamed) fail from the nth on, or only the nth.
struct BuildFaults {
  int failAt = 0;
  bool failOnce = false;
  int operations = 0;
};
// The one seam of the process; only the tests' setter below changes it.
BuildFaults gFaults;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool InjectedFault() {
  ++gFaults.operations;
  return gFaults.failAt > 0 && (gFaults.failOnce ? gFaults.operations == gFaults.failAt
                                                 : gFaults.operations >= gFaults.failAt);
}

void Rename(const fs::path& from, const fs::path& to, std::error_code& ec) {
  if (InjectedFault()) {
    ec = std::make_error_code(std::errc::io_error);
    return;
  }
  fs::rename(from, to, ec);
}

bool WriteHostFile(const fs::path& p, const std::string& bytes) {
  if (InjectedFault()) return false;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The CSV folder's files that a build reads.
std::optional<FileSet> ReadSheets(const fs::path& dir, std::string& out) {
  FileSet files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    out += "season_check: no such CSV folder: " + dir.string() + "\n";
    return std::nullopt;
  }
  if (std::optional<std::string> cal = ReadHostFile(dir / kCalendarSheet)) {
    files[kCalendarSheet] = *cal;
  }
  if (fs::is_directory(dir / "races", ec)) {
    for (const auto& e : fs::directory_iterator(dir / "races", ec)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || (!name.ends_with(".csv") && !name.ends_with("grid.txt"))) {
        continue;
      }
      std::optional<std::string> bytes = ReadHostFile(e.path());
      if (!bytes) {
        out += "season_check: cannot read " + e.path().string() + "\n";
        return std::nullopt;
      }
      files["races/" + name] = *bytes;
    }
  }
  return files;
}

std::string DosFileName(const std::string& relative) {
  std::string name = relative;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

constexpr const char* kStagedPrefix = ".season-build-";
constexpr const char* kSetAside = "replaced";

// The written season checked as the programs will find it, with the
// simulator's car files and tracks; the problems are told with the paths
// that the season will have.
bool CheckStaged(const BuildRequest& request, const fs::path& staged, const fs::path& util,
                 std::string& out) {
  std::error_code ec;
  // A first race that needs the points file finds the util folder's.
  if (fs::exists(util / engine::kPointsFileName, ec)) {
    fs::copy_file(util / engine::kPointsFileName, staged / engine::kPointsFileName, ec);
  }
  const std::string stagedDos = platform::DosPathOf(staged.string());
  const std::string utilDos = platform::DosPathOf(util.string());
  if (stagedDos.empty() || utilDos.empty()) {
    out += "season_check: " + util.string() + " is on no drive; the season was not checked.\n";
    return false;
  }
  // Paths in the temporary folder are shown as the season will have them.
  const std::string from = engine::ToLower(stagedDos), to = engine::ToLower(utilDos);
  auto show = [&](std::string_view dos) {
    std::string path = engine::ToLower(dos);
    if (path.starts_with(from)) path = to + path.substr(from.size());
    return request.show ? request.show(path) : path;
  };
  CheckReport report = CheckSeason({stagedDos, request.simExePath, request.profile, show});
  if (report.problems.empty()) {
    out += FormatReport(report);
    return true;
  }
  out += FormatReport(report) +
         "The season's files are sound, but the simulator's cars and tracks do not fit them:\n"
         "nothing was written.\n";
  return false;
}

// Moves the written season from `staged` into the util folder: the
// calendar and the race folders, the old ones set aside first and put back
// when a step fails.
bool MoveIntoPlace(const fs::path& staged, const fs::path& util, bool hadSeason, std::string& out) {
  std::error_code ec;
  const fs::path aside = staged / kSetAside;
  const std::string names[] = {engine::kCalendarFileName, "races"};
  std::vector<std::string> setAside;
  if (hadSeason) {
    fs::create_directory(aside, ec);
    for (const std::string& n : names) {
      if (!fs::exists(fs::symlink_status(util / n))) continue;
      Rename(util / n, aside / n, ec);
      if (ec) break;
      setAside.push_back(n);
    }
  }
  std::vector<std::string> moved;
  if (!ec) {
    for (const std::string& n : names) {
      Rename(staged / n, util / n, ec);
      if (ec) break;
      moved.push_back(n);
    }
  }
  if (ec) {
    out += "season_check: could not move the season into " + util.string() + ": " + ec.message() +
           "\n";
    bool putBack = true;
    std::error_code back;
    for (const std::string& n : moved) {
      Rename(util / n, staged / n, back);
      putBack = putBack && !back;
    }
    std::string stillAside;
    for (const std::string& n : setAside) {
      Rename(aside / n, util / n, back);
      if (back) stillAside += (stillAside.empty() ? "" : " and ") + n;
    }
    if (!putBack || !stillAside.empty()) {
      out += "season_check: the old season could not be put back whole" +
             (stillAside.empty() ? std::string()
                                 : ": its " + stillAside + " are in " + aside.string()) +
             "\n";
      return false;
    }
    out += "The season in " + util.string() + " is as it was.\n";
    fs::remove_all(staged, back);
    return false;
  }
  fs::remove_all(staged, ec);
  return true;
}

}  // namespace

void FailBuildOperationsForTest(int nth, bool once) {
  gFaults = {nth, once, 0};
}

FileSet SeasonFromSheets(const FileSet& sheets, int maxRaces, std::vector<SheetProblem>& problems) {
  const std::size_t before = problems.size();
  // Room for a few problems in every sheet without moving the list each
  // time it grows.
  problems.reserve(before + 16 * (sheets.size() + 1));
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
        problems.push_back({name,
                            0,
                            "",
                            "Not a race's file: races/NN.csv, NN the race number with two "
                            "digits (01, 02 ...).",
                            {}});
      }
      continue;
    }
    const std::string digits = file.substr(0, file.find_first_not_of("0123456789"));
    const int number = std::stoi(digits);
    if (engine::RaceText(number) != digits || number < 1 ||
        static_cast<std::size_t>(number) > calendar->races.size()) {
      problems.push_back(
          {name, 0, "", {}, Joined({"calendar.csv has no race ", digits, " for this file."})});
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
  out += p.Text();
  return out + "\n";
}

int BuildSeason(const BuildRequest& request, std::string& out) {
  const fs::path csvDir = request.csvDir;
  const fs::path util = fs::absolute(request.utilDir).lexically_normal();
  std::optional<FileSet> sheets = ReadSheets(csvDir, out);
  if (!sheets) return 1;
  std::vector<SheetProblem> problems;
  FileSet season = SeasonFromSheets(*sheets, request.maxRaces, problems);
  if (!problems.empty()) {
    for (const SheetProblem& p : problems) out += FormatProblem(p);
    out += std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
           " found; nothing was written.\n";
    return 1;
  }

  std::error_code ec;
  const bool utilExists = fs::is_directory(util, ec);
  const bool hadSeason = utilExists && (fs::exists(util / engine::kCalendarFileName, ec) ||
                                        fs::exists(util / "races", ec));
  if (hadSeason && !request.replace) {
    out += util.string() +
           " already holds a season (kaldora.cal or races): nothing was written.\n"
           "Give --replace to replace its calendar and race folders; the season file, the\n"
           "points file and the reports stay.\n";
    return 1;
  }
  // A fresh util folder is written whole beside its place and renamed into
  // it in one step; an existing one gets the calendar and race folders. The
  // temporary folder is a new one of our own, never a folder that is there.
  if (utilExists) {
    for (const auto& e : fs::directory_iterator(util, ec)) {
      if (e.path().filename().string().starts_with(kStagedPrefix) &&
          fs::exists(e.path() / kSetAside, ec)) {
        out += "An earlier build could not put the old season back: it is in " +
               (e.path() / kSetAside).string() +
               ".\nMove it back or away first; nothing was written.\n";
        return 1;
      }
    }
  } else {
    fs::create_directories(util.parent_path(), ec);
  }
  std::string pattern =
      utilExists ? (util / kStagedPrefix).string() + "XXXXXX" : util.string() + ".build-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    out += "season_check: could not make a temporary folder beside " + util.string() +
           "; nothing was written.\n";
    return 1;
  }
  const fs::path staged = pattern;
  for (const auto& [name, bytes] : season) {
    if (!WriteHostFile(staged / name, bytes)) {
      out += "season_check: could not write " + (staged / name).string() + "; nothing changed.\n";
      fs::remove_all(staged, ec);
      return 1;
    }
  }
  if (!request.simExePath.empty() && !CheckStaged(request, staged, util, out)) {
    fs::remove_all(staged, ec);
    return 1;
  }
  if (!utilExists) {
    fs::create_directories(util.parent_path(), ec);
    Rename(staged, util, ec);
    if (ec) {
      out += "season_check: could not create " + util.string() + ": " + ec.message() + "\n";
      fs::remove_all(staged, ec);
      return 1;
    }
  } else if (!MoveIntoPlace(staged, util, hadSeason, out)) {
    return 1;
  }
  const std::size_t races =
      season.size() > 0
          ? std::count_if(season.begin(), season.end(),
                          [](const auto& f) { return f.first.ends_with("/kaldora.lst"); })
          : 0;
  out += std::string(hadSeason ? "Replaced the season in " : "Wrote the season into ") +
         util.string() + ": kaldora.cal and " + std::to_string(races) +
         (races == 1 ? " race folder" : " race folders") + ".\n";
  return 0;
}

int ExportSeason(const ExportRequest& request, std::string& out) {
  const engine::SeasonProfile& profile = engine::KaldoraWindowsProfile();
  engine::SeasonContext context(profile);
  context.utilDir = request.utilDir;
  const auto inUtil = [&](const std::string& name) {
    return engine::ToLower(engine::InUtilFolder(request.utilDir, name));
  };
  auto fail = [&](const std::string& text) {
    out += "season_check: " + text + "\nNothing was exported.\n";
    return 1;
  };

  // The simulator's car files give every car of a race its number and
  // driver.
  std::string sim = engine::ToLower(request.simExePath);
  for (const char* name : engine::kSeasonFileNames) {
    if (!sim.empty()) break;
    if (!platform::Exists(inUtil(name))) continue;
    if (std::optional<engine::SeasonFileData> data = engine::PeekSeasonFile(inUtil(name))) {
      sim = data->simExePath;
    }
  }
  if (sim.empty()) {
    return fail(
        "no season file names the simulator, whose car files give each car's number and "
        "driver: give its path with --sim.");
  }
  context.simExePath = sim;
  engine::DeriveSimulatorPaths(context);

  engine::CalendarFile calendar;
  const std::string calPath = inUtil(engine::kCalendarFileName);
  if (!calendar.Open(calPath)) return fail("cannot read " + calPath + ".");
  std::vector<std::string> lines;
  for (std::string piece; calendar.ReadLine(piece);) lines.push_back(piece);
  calendar.Close();
  const std::int32_t count = lines.empty() ? 0 : engine::ReadDecimal(lines[0]);
  if (count < 1 || count > request.maxRaces ||
      static_cast<std::int64_t>(lines.size()) < std::int64_t{count} + 2) {
    return fail(calPath + " does not hold the races its line 1 counts; run season_check on it.");
  }

  FileSet sheets;
  std::string cal = std::string(kUtf8Bom);
  std::vector<std::string> header = CalendarColumns();
  cal += CsvRecord(header);
  auto table = std::make_unique<engine::FieldTable>();
  for (int r = 1; r <= count; ++r) {
    const std::string_view line = engine::Content(lines[static_cast<std::size_t>(r) + 1]);
    engine::ParsedRaceLine parsed = engine::ParseRaceLine(line);
    if (parsed.track != engine::TrackField::kName) {
      return fail("race " + std::to_string(r) + " of " + calPath +
                  " has no track name in its columns; run season_check on it.");
    }
    const engine::CalendarEntry& e = parsed.entry;
    const std::string nn = engine::RaceText(r);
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
        r == 1 ? std::string(engine::Content(lines[1])) : std::string(),
    };
    for (std::string& f : row) f = Utf8FromLatin1(f);
    cal += CsvRecord(row);

    // The race's field, as the programs load it.
    context.currentRace = e;
    context.raceNumber = static_cast<std::uint8_t>(r);
    engine::DeriveRacePaths(context);
    const std::string list = engine::RaceCarSetListPath(context);
    if (e.carCount < 1 || e.carCount > engine::kMaxCars ||
        engine::LoadFieldFrom(context, list, *table) == engine::FieldResult::kCarsMissing) {
      return fail("the cars of race " + nn + " cannot be read (" + list + ", " +
                  std::string(table->missingCars) + "); run season_check on the season.");
    }
    const std::size_t cars = table->count;
    std::vector<std::optional<engine::StrengthsLine>> strengths(cars);
    const std::string setPath = engine::RaceStrengthsPath(context);
    const bool hasSet = platform::Exists(setPath);
    if (platform::File f =
            platform::Open(setPath, platform::OpenFor::kRead, platform::FileMode::kText)) {
      for (std::string piece; f.ReadLine(piece, engine::kStrengthsLineChars);) {
        if (RStrip(engine::Content(piece)).empty()) continue;
        const engine::StrengthsLine read = engine::ReadStrengthsLine(piece);
        for (std::size_t i = 1; i < cars; ++i) {
          if (table->cars[i].carNumber != read.carNumber) continue;
          strengths[i] = read;
          break;
        }
      }
    }
    std::vector<std::string> quals(cars);
    std::vector<int> orders(cars, 0);
    QualHeading heading = QualHeading::kNone;
    const std::string& qualPath = context.qualPath;
    const bool hasQual = platform::Exists(qualPath);
    if (platform::File f =
            platform::Open(qualPath, platform::OpenFor::kRead, platform::FileMode::kText)) {
      int place = 0;
      bool first = true;
      for (std::string piece; f.ReadLine(piece, engine::kQualifyingLineChars); first = false) {
        const std::string_view content = engine::Content(piece);
        if (first && content == QualHeadingLine(QualHeading::kSpeed)) heading = QualHeading::kSpeed;
        if (first && content == QualHeadingLine(QualHeading::kTime)) heading = QualHeading::kTime;
        const std::size_t owner = engine::QualifyingLineOwner(*table, cars, piece);
        if (owner == 0) continue;
        quals[owner] = std::string(engine::Columns(content, engine::kQualValueColumn));
        orders[owner] = ++place;
      }
    }

    std::vector<std::string> columns = {"car_file", "car_number", "driver"};
    if (hasQual) {
      columns.push_back(kQualColumns[static_cast<int>(heading)]);
      columns.push_back("qual_order");
    }
    if (hasSet) {
      for (int k = 0; k < 8; ++k) columns.push_back(StrengthColumn(k));
    }
    std::string sheet = std::string(kUtf8Bom) + CsvRecord(columns);
    for (std::size_t i = 0; i < cars; ++i) {
      std::vector<std::string> fields = {
          std::string(engine::FieldText(table->cars[i].carFileName)),
          std::to_string(table->cars[i].carNumber),
          std::string(engine::FieldText(table->entries[i].driverName)),
      };
      if (hasQual) {
        fields.push_back(quals[i]);
        fields.push_back(orders[i] > 0 && !quals[i].empty() ? std::to_string(orders[i]) : "");
      }
      if (hasSet) {
        for (int k = 0; k < 8; ++k) {
          fields.push_back(strengths[i] ? std::to_string(strengths[i]->strengths[k]) : "");
        }
      }
      for (std::string& f : fields) f = Utf8FromLatin1(f);
      sheet += CsvRecord(fields);
    }
    sheets["races/" + nn + ".csv"] = sheet;
    const std::string& gridPath = context.gridPath;
    if (std::optional<std::string> grid = engine::ReadWholeFile(gridPath)) {
      sheets["races/" + nn + "grid.txt"] = *grid;
    }
  }
  sheets[kCalendarSheet] = cal;

  // A grid file that the build writes from the rows anyway is not kept.
  {
    std::vector<SheetProblem> ignored;
    FileSet without = sheets;
    for (auto it = without.begin(); it != without.end();) {
      it = it->first.ends_with("grid.txt") ? without.erase(it) : std::next(it);
    }
    FileSet generated = SeasonFromSheets(without, request.maxRaces, ignored);
    for (int r = 1; r <= count; ++r) {
      const std::string nn = engine::RaceText(r);
      auto kept = sheets.find("races/" + nn + "grid.txt");
      auto built = generated.find(SeasonRaceFolder(nn) + nn + engine::kGridFileSuffix);
      if (kept != sheets.end() && built != generated.end() && kept->second == built->second) {
        sheets.erase(kept);
      }
    }
  }

  // What a build of these files gives, against the season's files.
  std::vector<SheetProblem> problems;
  FileSet rebuilt = SeasonFromSheets(sheets, request.maxRaces, problems);
  std::vector<std::string> notes;
  for (const SheetProblem& p : problems)
    notes.push_back("a build would refuse " + FormatProblem(p));
  if (problems.empty()) {
    FileSet season;
    season[engine::kCalendarFileName] = "";
    for (int r = 1; r <= count; ++r) {
      const std::string nn = engine::RaceText(r);
      for (const std::string& n :
           {std::string(engine::kCarSetListName), nn + engine::kGridFileSuffix,
            nn + engine::kQualFileSuffix, nn + engine::kStrengthsFileSuffix}) {
        season[SeasonRaceFolder(nn) + n] = "";
      }
    }
    for (const auto& [name, ignored] : season) {
      std::optional<std::string> actual = engine::ReadWholeFile(inUtil(DosFileName(name)));
      auto built = rebuilt.find(name);
      if (!actual && built == rebuilt.end()) continue;
      if (!actual) {
        notes.push_back(DosFileName(name) + ": the season has none; a build writes one.\n");
      } else if (built == rebuilt.end()) {
        notes.push_back(DosFileName(name) + ": a build would not write it.\n");
      } else if (*actual != built->second) {
        // The first line that differs.
        std::size_t at = 0;
        int line = 1;
        const std::string& a = *actual;
        const std::string& b = built->second;
        while (at < a.size() && at < b.size() && a[at] == b[at]) {
          if (a[at] == '\n') ++line;
          ++at;
        }
        notes.push_back(DosFileName(name) + ", line " + std::to_string(line) +
                        ": a build would write it differently (the CSV files keep the values, "
                        "not the layout).\n");
      }
    }
  }

  // Written only into a folder that holds no CSV season yet.
  const fs::path csvDir = request.csvDir;
  std::error_code ec;
  if (fs::exists(csvDir / kCalendarSheet, ec) || fs::exists(csvDir / "races", ec)) {
    return fail(csvDir.string() + " already holds CSV files of a season (calendar.csv or races).");
  }
  for (const auto& [name, bytes] : sheets) {
    if (!WriteHostFile(csvDir / name, bytes)) {
      out += "season_check: could not write " + (csvDir / name).string() + "; " + csvDir.string() +
             " holds part of the export only.\n";
      return 1;
    }
  }
  out += "Exported " + std::to_string(count) + (count == 1 ? " race" : " races") + " into " +
         csvDir.string() + ".\n";
  if (notes.empty()) {
    out += "A build of these files gives back every file of the season byte for byte.\n";
    return 0;
  }
  out += "A build of these files would not give back the season byte for byte:\n";
  for (const std::string& n : notes) out += "  " + n;
  return 1;
}

}  // namespace season_tools
