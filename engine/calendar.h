// The season calendar "kaldora.cal": line 1 holds the number of races, line
// 2 is the author's heading, race r stands on line r + 2 in fixed columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/season.h"
#include "platform/dosfs.h"

namespace engine {

// Lines are read in pieces of at most this many characters; a longer line
// counts as two or more lines.
inline constexpr std::size_t kCalendarLineChars = 249;

// A decimal number read from the start of text: leading blanks skipped, an
// optional sign, digits up to the first other character; no digits give 0.
// Values beyond 32 bits saturate.
std::int32_t ReadDecimal(std::string_view text);

// What the track field (columns 25 to 34) of a race line holds.
enum class TrackField {
  kName,       // a name followed by a pair of blanks
  kNoData,     // the line ends inside the field
  kMalformed,  // no pair of blanks in time, or the line ends before the field
};

struct ParsedRaceLine {
  CalendarEntry entry;  // temperature and wind speed in tenths
  TrackField track = TrackField::kMalformed;
};

// Reads one race line; the line may still carry its '\n'. The number fields
// are read whatever the track field holds.
ParsedRaceLine ParseRaceLine(std::string_view line);

// The calendar, open in text mode for reading.
class CalendarFile {
 public:
  CalendarFile();
  ~CalendarFile();
  CalendarFile(const CalendarFile&) = delete;
  CalendarFile& operator=(const CalendarFile&) = delete;

  // False when the file cannot be opened.
  [[nodiscard]] bool Open(std::string_view path);
  // The next piece of a line (with its '\n' when the line ended in it);
  // false at the end of the file.
  [[nodiscard]] bool ReadLine(std::string& line);
  // Back to line 1.
  [[nodiscard]] bool Rewind();
  void Close();

 private:
  std::optional<platform::File> file_;
};

}  // namespace engine
