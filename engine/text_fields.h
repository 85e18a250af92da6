// Small pieces for reading the columns of the simulator's and the season's
// text files and the fixed-size name fields of the records.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace engine {

// The text of a fixed-size field: up to its first NUL, or all of it.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// A fixed-size field as the C string that a "%s" conversion prints, on
// the stack: a field that fills its bytes has no zero of its own.
template <std::size_t N>
struct FieldCString {
  char text[N + 1];
};
template <std::size_t N>
FieldCString<N> CString(const char (&field)[N]) {
  FieldCString<N> c;
  const std::size_t n = strnlen(field, N);
  std::memcpy(c.text, field, n);
  c.text[n] = '\0';
  return c;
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
  // '\t', '\n', '\v', '\f' and '\r' stand together in ASCII.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A line read with its line feed, without it.
inline std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace engine
