// CSV files as spreadsheets save them, read and written with libcsv: quoted
// fields, commas, quotes and line breaks inside fields, a UTF-8 byte-order
// mark, CR LF or LF line ends. The season's own files hold single-byte
// Latin-1 text; the CSV files hold UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace season_tools {

struct CsvRow {
  int line = 0;  // 1-based line of the file on which the row starts
  std::vector<std::string> fields;
  bool holdsText = false;  // a field of it is not empty
};

struct CsvTable {
  std::vector<CsvRow> rows;  // the header row first; blank lines are no rows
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

// True when every character is printable ASCII (blank to '~'): such text
// is the same in UTF-8 and Latin-1.
bool IsPrintableAscii(std::string_view text);

// Latin-1 text of UTF-8 text. Nothing, with the reason in `why`, when the
// text is no valid UTF-8 or holds a character that Latin-1 cannot hold or
// a control character (a tab or line break inside a name).
std::optional<std::string> Latin1FromUtf8(std::string_view utf8, std::string& why);
std::string Utf8FromLatin1(std::string_view latin1);

}  // namespace season_tools
