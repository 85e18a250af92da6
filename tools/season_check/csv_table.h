// CSV files as spreadsheets save them, read and written with libcsv: quoted
// fields, commas, quotes and line breaks inside fields, a UTF-8 byte-order
// mark, CR LF or LF line ends. The season's own files hold single-byte
// Latin-1 text; the CSV files hold UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace season_tools {

struct CsvRow {
  int line = 0;            // 1-based line of the file on which the row starts
  std::size_t first = 0;   // its first field in CsvTable::fields
  std::size_t fields = 0;  // how many it has
  bool holdsText = false;  // a field of it is not empty
};

// Every field's bytes in one buffer: a sheet is parsed without a string
// for each cell.
struct CsvTable {
  std::vector<CsvRow> rows;  // the header row first; blank lines are no rows
  std::string text;          // the fields, one after another
  std::vector<std::pair<std::size_t, std::size_t>> fields;  // (start, length) in text

  // Field i of a row (i < row.fields).
  std::string_view Field(const CsvRow& row, std::size_t i) const {
    const auto& [start, length] = fields[row.first + i];
    return std::string_view(text.data() + start, length);  // within text: ParseCsv made it
  }
};

struct CsvError {
  int line = 0;
  std::string text;
};

// Blanks around a field that is not quoted are not part of it (quote a
// field to keep them).
std::optional<CsvTable> ParseCsv(std::string_view bytes, CsvError& error);

// One record with its line end ("\n"); a field is quoted only when it
// needs to be.
std::string CsvRecord(const std::vector<std::string>& fields);

// The byte-order mark that tells spreadsheets the file is UTF-8.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Latin-1 text of UTF-8 text. Nothing, with the reason in `why`, when the
// text is no valid UTF-8 or holds a character that Latin-1 cannot hold or
// a control character (a tab or line break inside a name).
std::optional<std::string> Latin1FromUtf8(std::string_view utf8, std::string& why);
// The same into `out`, whose room is kept for the next text; false when it
// cannot be.
bool Latin1FromUtf8(std::string_view utf8, std::string& out, std::string& why);

// How many of the first bytes of `text` are printable ASCII (blank to '~'):
// such text is the same in UTF-8 and Latin-1.
std::size_t PlainAsciiRun(std::string_view text);
std::string Utf8FromLatin1(std::string_view latin1);
// The same, put at the end of `out`.
void AppendUtf8FromLatin1(std::string& out, std::string_view latin1);

}  // namespace season_tools
