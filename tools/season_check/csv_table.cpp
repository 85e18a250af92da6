#include "tools/season_check/csv_table.h"

#include <csv.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace season_tools {
namespace {

// Text is looked at eight bytes at a time, with no comparison per byte: a
// sheet's every cell goes through here, and the fuzz builds trace each
// comparison. Bytes past the end of the text read as `pad`.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kTop = 0x80 * kOnes;

std::uint64_t Word(std::string_view text, std::size_t at, std::uint64_t pad) {
  std::uint64_t x = pad;
  std::memcpy(&x, text.data() + at, std::min<std::size_t>(8, text.size() - at));
  return x;
}

// The index in a word of the first byte whose top bit is set in `marks`.
std::size_t FirstMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

// The top bit of each byte of x that is not printable ASCII: its own top
// bit is set, or its low seven bits are below 0x20 or 0x7F. Adding to the
// seven bits never carries into the next byte.
std::uint64_t NotPlain(std::uint64_t x) {
  const std::uint64_t low = x & (0x7f * kOnes);
  const std::uint64_t fromBlank = low + (0x80 - 0x20) * kOnes;
  const std::uint64_t fromDel = low + 0x01 * kOnes;
  return ~(fromBlank & ~fromDel & ~x) & kTop;
}

struct ParseState {
  CsvTable table;
  CsvRow row;               // the row being read
  int line = 1;             // the physical line being fed
  int lastRowEnd = 0;       // the line on which the last row ended
  std::size_t used = 0;     // bytes of table.text that hold fields
  std::size_t rowText = 0;  // where in table.text the row's fields begin
};

// Each field costs a copy and no more: what a row needs to know of its
// fields is found once at its end.
void OnField(void* data, std::size_t length, void* state) {
  auto* s = static_cast<ParseState*>(state);
  // Into the text sized for the whole file at the start: no append to
  // check and grow for every field.
  std::string& all = s->table.text;
  if (s->used + length > all.size()) all.resize(2 * (s->used + length));
  if (length > 0) std::memcpy(all.data() + s->used, data, length);
  s->table.fields.emplace_back(s->used, length);
  s->used += length;
  ++s->row.fields;
}

void OnRowEnd(int, void* state) {
  auto* s = static_cast<ParseState*>(state);
  // The row ends on the line being fed, and starts as many lines before as
  // its fields hold line feeds: outside its fields a row holds none but the
  // one that ends it, and only a quoted field holds one.
  const char* text = s->table.text.data() + s->rowText;
  const std::size_t length = s->used - s->rowText;
  int breaks = 0;
  if (length > 0 && std::memchr(text, '\n', length) != nullptr) {
    breaks = static_cast<int>(std::count(text, text + length, '\n'));
  }
  s->row.line = s->line - breaks;
  s->row.holdsText = length > 0;
  s->table.rows.push_back(s->row);
  s->row = {0, s->table.fields.size(), 0, false};
  s->rowText = s->used;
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
  // Room for the fields at once: a sheet's cells are some eight bytes each with their
  // comma (a sheet of shorter ones grows the list), and the sanitized builds
  // pay for every byte asked for.
  state.table.text.resize(bytes.size());  // the fields are never longer than the file
  state.table.fields.reserve(bytes.size() / 8 + 16);
  state.table.rows.reserve(bytes.size() / 32 + 4);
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
  state.table.text.resize(state.used);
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

std::size_t PlainAsciiRun(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += 8) {
    const std::uint64_t bad = NotPlain(Word(text, at, 0x20 * kOnes));
    if (bad != 0) return at + FirstMarked(bad);
  }
  return text.size();
}

std::optional<std::string> Latin1FromUtf8(std::string_view utf8, std::string& why) {
  std::string out;
  if (!Latin1FromUtf8(utf8, out, why)) return std::nullopt;
  return out;
}

bool Latin1FromUtf8(std::string_view utf8, std::string& out, std::string& why) {
  out.clear();
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // A run of plain ASCII goes in whole.
    const std::size_t plain = PlainAsciiRun(utf8.substr(i));
    if (plain > 0) {
      out.append(utf8.substr(i, plain));
      i += plain;
      continue;
    }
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
      return false;
    }
    if (i + length > utf8.size()) {
      why = kNotUtf8;
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char more = static_cast<unsigned char>(utf8[i + k]);
      if ((more & 0xC0) != 0x80) {
        why = kNotUtf8;
        return false;
      }
      code = code << 6 | (more & 0x3F);
    }
    // Overlong forms are no text either.
    const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length]) {
      why = kNotUtf8;
      return false;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "it holds a control character (U+%04X)", code);
      why = buf;
      return false;
    }
    if (code > 0xFF) {
      char buf[120];
      std::snprintf(buf, sizeof buf,
                    "it holds the character %.*s (U+%04X), which the season's "
                    "single-byte (Latin-1) files cannot hold",
                    static_cast<int>(length), utf8.data() + i, code);
      why = buf;
      return false;
    }
    out += static_cast<char>(code);
    i += length;
  }
  return true;
}

std::string Utf8FromLatin1(std::string_view latin1) {
  std::string out;
  AppendUtf8FromLatin1(out, latin1);
  return out;
}

void AppendUtf8FromLatin1(std::string& out, std::string_view latin1) {
  // Each byte from 0x80 on takes two.
  std::size_t size = latin1.size();
  for (std::size_t at = 0; at < latin1.size(); at += 8) {
    size += static_cast<std::size_t>(std::popcount(Word(latin1, at, 0) & kTop));
  }
  if (size == latin1.size()) {  // ASCII, as most are
    out.append(latin1);
    return;
  }
  out.reserve(out.size() + size);
  for (char ch : latin1) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

}  // namespace season_tools
