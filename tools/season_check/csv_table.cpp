#include "tools/season_check/csv_table.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>

namespace season_tools {
namespace {

struct ParseState {
  CsvTable table;
  CsvRow row;          // the row being read
  int line = 1;        // the physical line being fed
  int lastRowEnd = 0;  // the line on which the last row ended
};

void OnField(void* data, std::size_t length, void* state) {
  auto* s = static_cast<ParseState*>(state);
  s->row.fields.push_back(length > 0 ? std::string(static_cast<const char*>(data), length)
                                     : std::string());
}

void OnRowEnd(int, void* state) {
  auto* s = static_cast<ParseState*>(state);
  // The row ends on the line being fed, and starts as many lines before as
  // its fields hold line feeds: outside its fields a row holds none but the
  // one that ends it, and only a quoted field holds one.
  int breaks = 0;
  for (const std::string& f : s->row.fields) {
    breaks += static_cast<int>(std::count(f.begin(), f.end(), '\n'));
    s->row.holdsText = s->row.holdsText || !f.empty();
  }
  s->row.line = s->line - breaks;
  // The next row is most likely as wide: its fields go in without a move.
  const std::size_t width = s->row.fields.size();
  s->table.rows.push_back(std::move(s->row));
  s->row = CsvRow();
  s->row.fields.reserve(width);
  s->lastRowEnd = s->line;
}

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return field.find_first_of(",\"\r\n") != std::string_view::npos || blank(field.front()) ||
         blank(field.back());
}

}  // namespace

std::optional<CsvTable> ParseCsv(std::string_view bytes, CsvError& error) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    error = {0, "the CSV reader could not start"};
    return std::nullopt;
  }
  ParseState state;
  bool ok = true;
  // Fed line by line, so that every row knows the line it ends on.
  std::size_t at = 0;
  while (ok && at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::size_t length = end - at;
    if (csv_parse(&parser, bytes.data() + at, length, OnField, OnRowEnd, &state) != length) {
      error = {state.line, csv_strerror(csv_error(&parser))};
      ok = false;
    }
    at = end;
    if (ok && at <= bytes.size() && bytes[at - 1] == '\n') ++state.line;
  }
  if (ok &&
      (csv_fini(&parser, OnField, OnRowEnd, &state) != 0 || csv_error(&parser) != CSV_SUCCESS)) {
    // The row that never ended began after the last whole one.
    error = {state.lastRowEnd + 1, "a quoted field is not closed"};
    ok = false;
  }
  csv_free(&parser);
  if (!ok) return std::nullopt;
  return std::move(state.table);
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& f = fields[i];
    if (!NeedsQuotes(f)) {
      out += f;
      continue;
    }
    std::string quoted(f.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), f.data(), f.size()));
    out += quoted;
  }
  return out + "\n";
}

constexpr const char* kNotUtf8 = "it is not UTF-8 text (save the sheet as CSV UTF-8)";

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::optional<std::string> Latin1FromUtf8(std::string_view utf8, std::string& why) {
  // Most cells are printable ASCII, the same in both and sound.
  if (IsPrintableAscii(utf8)) {
    return std::string(utf8);
  }
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code = 0;
    std::size_t length = 0;
    if (c < 0x80) {
      code = c;
      length = 1;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07;
      length = 4;
    } else {
      why = kNotUtf8;
      return std::nullopt;
    }
    if (i + length > utf8.size()) {
      why = kNotUtf8;
      return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char more = static_cast<unsigned char>(utf8[i + k]);
      if ((more & 0xC0) != 0x80) {
        why = kNotUtf8;
        return std::nullopt;
      }
      code = code << 6 | (more & 0x3F);
    }
    // Overlong forms are no text either.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length]) {
      why = kNotUtf8;
      return std::nullopt;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "it holds a control character (U+%04X)", code);
      why = buf;
      return std::nullopt;
    }
    if (code > 0xFF) {
      char buf[120];
      std::snprintf(buf, sizeof buf,
                    "it holds the character %.*s (U+%04X), which the season's "
                    "single-byte (Latin-1) files cannot hold",
                    static_cast<int>(length), utf8.data() + i, code);
      why = buf;
      return std::nullopt;
    }
    out += static_cast<char>(code);
    i += length;
  }
  return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string out;
  for (char ch : latin1) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace season_tools
