/*
 * Turns the fixed-column lines of the season calendar into CalendarEntry values and holds the file
 * they come from. ParseRaceLine cuts a line at its end, slices it by column and passes the number
 * fields through ReadDecimal, which reports no error: text without digits becomes 0. Only the
 * track field tells whether it was well formed. CalendarFile needs Open before ReadLine or Rewind,
 * which return false without it.
 */
#include "engine/calendar.h"

#include <limits>

#include "engine/text_fields.h"

namespace engine {
namespace {

constexpr std::size_t kEventColumn = 4;
constexpr std::size_t kEventWidth = 20;
constexpr std::size_t kTrackColumn = 25;
constexpr std::size_t kTrackWidth = 10;
constexpr std::size_t kCarCountColumn = 37;
constexpr std::size_t kAiStrengthColumn = 43;
constexpr std::size_t kRealStrengthColumn = 50;
constexpr std::size_t kRaceTypeColumn = 58;
constexpr std::size_t kTemperatureColumn = 65;
constexpr std::size_t kWindSpeedColumn = 71;
constexpr std::size_t kWindDirectionColumn = 77;
constexpr std::size_t kWindDirectionWidth = 3;

// Multiplied in 64 bits and then clamped, since ReadDecimal can return values up to the 32-bit
// limits: 300000000 gives 2147483647 instead of overflowing.
std::int32_t Tenths(std::int32_t value) {
  constexpr std::int64_t kLo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHi = std::numeric_limits<std::int32_t>::max();
  std::int64_t v = static_cast<std::int64_t>(value) * 10;
  return static_cast<std::int32_t>(v < kLo ? kLo : v > kHi ? kHi : v);
}

// The longest of the eight compass names with which the field begins:
// told by its first two letters, not by a search for each name (every
// parse of a race line asks).
std::uint8_t WindDirection(std::string_view field) {
  if (field.empty()) return 0;
  // A one-letter field gets '\0' here, so "N" falls through to 64. The results rise by 32
  // counter-clockwise from east: E 0, NE 32, N 64, up to SE 224.
  const char second = field.size() > 1 ? field[1] : '\0';
  switch (field[0]) {
    case 'N':
      return second == 'E' ? 32 : second == 'W' ? 96 : 64;
    case 'S':
      return second == 'W' ? 160 : second == 'E' ? 224 : 192;
    case 'W':
      return 128;
    default:  // 'E', or no compass name
      return 0;
  }
}

}  // namespace

std::int32_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // One above the largest positive value, so that "-2147483648" is still read exactly; the last
  // return takes the 1 off again for positive numbers.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at each digit keeps the next multiplication by ten within 64 bits, however long the
    // run of digits.
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value == kLimit ? kLimit - 1 : value);
}

ParsedRaceLine ParseRaceLine(std::string_view line) {
  // Everything from the line end on is beyond the line.
  std::size_t end = line.find('\n');
  if (end != std::string_view::npos) line = line.substr(0, end);

  ParsedRaceLine out;
  CalendarEntry& e = out.entry;
  e.eventName = std::string(CutAtPairOfBlanks(Columns(line, kEventColumn, kEventWidth)));

  if (line.size() >= kTrackColumn) {
    std::string_view field = Columns(line, kTrackColumn, kTrackWidth);
    // The name is followed by a pair of blanks inside the field, so at most
    // eight characters.
    std::size_t pair = field.find("  ");
    // A pair at the very start also counts as a name, an empty one. A full-width field without a
    // pair keeps the default kMalformed.
    if (pair != std::string_view::npos) {
      out.track = TrackField::kName;
      e.trackName = std::string(field.substr(0, pair));
    } else if (field.size() < kTrackWidth) {
      out.track = TrackField::kNoData;
    }
  }

  e.carCount = ReadDecimal(Columns(line, kCarCountColumn));
  e.aiStrength = ReadDecimal(Columns(line, kAiStrengthColumn));
  e.realStrength = ReadDecimal(Columns(line, kRealStrengthColumn));
  e.raceType = ReadDecimal(Columns(line, kRaceTypeColumn));
  // Digits after a decimal point are lost before the scaling: "21.5" is read as 21 and stored as
  // 210.
  e.temperature = Tenths(ReadDecimal(Columns(line, kTemperatureColumn)));
  e.windSpeed = Tenths(ReadDecimal(Columns(line, kWindSpeedColumn)));
  e.windDirection = WindDirection(Columns(line, kWindDirectionColumn, kWindDirectionWidth));
  return out;
}

CalendarFile::CalendarFile() = default;
CalendarFile::~CalendarFile() = default;

bool CalendarFile::Open(std::string_view path) {
  // Replaces any file held from an earlier Open.
  file_.emplace(platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText));
  return file_->IsOpen();
}

bool CalendarFile::ReadLine(std::string& line) {
  if (!file_) {
    // Emptied so that the caller doesn't take the previous line for a new one.
    line.clear();
    return false;
  }
  return file_->ReadLine(line, kCalendarLineChars);
}

bool CalendarFile::Rewind() {
  return file_ && file_->Seek(0);
}

void CalendarFile::Close() {
  file_.reset();
}

}  // namespace engine
