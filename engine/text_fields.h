// Small pieces for reading the columns of the simulator's and the season's
// text files and the fixed-size name fields of the records.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

// The text of a fixed-size field: up to its first NUL, or all of it.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// Up to `width` characters from a column; columns beyond the end of the
// line count as empty.
inline std::string_view Columns(std::string_view line, std::size_t from,
                                std::size_t width = std::string_view::npos) {
  if (from >= line.size()) return {};
  return line.substr(from, width);
}

// A name field ends before the first two consecutive blanks in it.
inline std::string_view CutAtPairOfBlanks(std::string_view field) {
  std::size_t pair = field.find("  ");
  return pair == std::string_view::npos ? field : field.substr(0, pair);
}

// The blanks the C library skips before a number, whatever the locale.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A line read with its line feed, without it.
inline std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// The reports' columns as printf's "%-Ns" and "%Ns", "%-Nd" and "%Nd", and
// "%.3f" write them, byte for byte, appended to `out`: a report has
// hundreds of them, and the C library parses its format at every call.
inline void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool left) {
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  if (!left) out.append(pad, ' ');
  out += text;
  if (left) out.append(pad, ' ');
}

inline void AppendInt(std::string& out, long long value, std::size_t width, bool left) {
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  AppendPadded(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), width, left);
}

// Exact and rounded as printf rounds (to_chars gives the same digits). A
// NaN or an infinity goes to printf, whose words for them differ between C
// libraries ("-nan" here, "nan" in the Windows one).
inline void AppendFixed3(std::string& out, double value) {
  char buf[400];  // the largest double has 309 digits before the point
  if (!std::isfinite(value)) {
    std::snprintf(buf, sizeof buf, "%.3f", value);
    out += buf;
    return;
  }
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace engine
