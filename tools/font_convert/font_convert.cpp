// Build-time converter: turns the two system fonts into C++ tables, so that
// no font file is needed at run time and none is kept in the sources.
//
//   kv_font_convert <8x8 psf1 .psf.gz> <hershey .jhf> <output .cpp>
//
// The 8x8 table is indexed by the character's byte, read as Latin-1 and
// looked up in the PSF's Unicode table; the stroked table holds characters
// 32 to 127 in the Hershey order, one glyph a line.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "version.h"

namespace {

bool Fail(const std::string& why) {
  std::fprintf(stderr, "kv_font_convert: %s\n", why.c_str());
  return false;
}

bool ReadGzip(const char* path, std::vector<unsigned char>& out) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return Fail(std::string("cannot open ") + path);
  unsigned char buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return n == 0 || Fail(std::string("cannot read ") + path);
}

// PSF1: magic 36 04, mode, height; 256 or 512 glyphs of `height` bytes; with
// mode bit 1 or 2 a Unicode table follows (per glyph: 16-bit code points,
// FFFE starting sequences, FFFF ending the glyph's list).
bool ConvertPsf(const char* path, std::ostream& out) {
  std::vector<unsigned char> d;
  if (!ReadGzip(path, d)) return false;
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return Fail("not a PSF1 font");
  const int mode = d[2];
  const int height = d[3];
  if (height != 8) return Fail("the 8x8 font must be 8 pixels high");
  const std::size_t glyphs = (mode & 1) ? 512 : 256;
  const std::size_t table = 4 + glyphs * height;
  if (d.size() < table) return Fail("PSF font cut short");
  std::map<unsigned, std::size_t> glyphOf;
  if (mode & 6) {
    std::size_t pos = table;
    for (std::size_t g = 0; g < glyphs && pos + 1 < d.size(); ++g) {
      bool inSequence = false;
      while (pos + 1 < d.size()) {
        unsigned cp = d[pos] | (d[pos + 1] << 8);
        pos += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) inSequence = true;
        if (!inSequence) glyphOf.emplace(cp, g);
      }
    }
  } else {
    for (unsigned cp = 0; cp < 256; ++cp) glyphOf.emplace(cp, cp);
  }
  out << "extern const std::uint8_t kFont8x8[256][8] = {\n";
  for (unsigned c = 0; c < 256; ++c) {
    out << "    {";
    // Control codes have no printable shape on this screen.
    bool printable = (c >= 32 && c < 127) || c >= 160;
    auto it = glyphOf.find(c);
    for (int row = 0; row < 8; ++row) {
      unsigned bits = (printable && it != glyphOf.end()) ? d[4 + it->second * height + row] : 0;
      out << (row ? ", " : "") << bits;
    }
    out << "},\n";
  }
  out << "};\n\n";
  return true;
}

// Hershey .jhf: columns 0-4 the glyph id, 5-7 the number of coordinate pairs
// (the margins included), then the pairs, each coordinate a character minus
// 'R'; " R" lifts the pen. Long glyphs may go on over following lines.
bool ConvertJhf(const char* path, std::ostream& out) {
  std::ifstream in(path);
  if (!in) return Fail(std::string("cannot open ") + path);
  std::vector<std::string> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.size() < 8) return Fail("short Hershey line");
    std::size_t pairs = std::stoul(line.substr(5, 3));
    std::string data = line.substr(8);
    while (data.size() < pairs * 2) {
      std::string more;
      if (!std::getline(in, more)) return Fail("Hershey glyph cut short");
      data += more;
    }
    glyphs.push_back(data.substr(0, pairs * 2));
  }
  if (glyphs.size() < 96) return Fail("the stroked font needs characters 32 to 127");
  std::ostringstream points;
  out << "extern const StrokeGlyph kStrokeGlyphs[96] = {\n";
  std::size_t first = 0;
  for (std::size_t g = 0; g < 96; ++g) {
    const std::string& s = glyphs[g];
    std::size_t count = 0;
    for (std::size_t i = 2; i + 1 < s.size(); i += 2) {
      if (s[i] == ' ' && s[i + 1] == 'R') {
        points << "    {kPenUp, 0},\n";
      } else {
        points << "    {" << (s[i] - 'R') << ", " << (s[i + 1] - 'R') << "},\n";
      }
      ++count;
    }
    out << "    {" << (s[0] - 'R') << ", " << (s[1] - 'R') << ", " << first << ", " << count
        << "},\n";
    first += count;
  }
  out << "};\n\nextern const std::int8_t kStrokePoints[][2] = {\n"
      << points.str() << "    {kPenUp, 0},\n};\n";
  return true;
}

constexpr const char* kUsage =
    "Usage: kv_font_convert FONT.psf.gz FONT.jhf OUT.cpp\n"
    "Converts velmar's two fonts into C++ tables at build time: the 8x8 bitmap\n"
    "font (PSF1, gzipped, with a Unicode table) indexed by the Latin-1 byte, and\n"
    "the Hershey stroked font (.jhf), characters 32 to 127.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kv_font_convert (kaldora-velmar) %s\n", KV_VERSION);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ostringstream out;
  out << "// Generated at build time by kv_font_convert from " << argv[1] << " and " << argv[2]
      << ".\n// The stroked font: Hershey fonts by Dr. A. V. Hershey, U.S. National Bureau of\n"
      << "// Standards; format by James Hurt.\n#include \"dos/graphics/fonts.h\"\n\nnamespace bgi "
         "{\n\n";
  if (!ConvertPsf(argv[1], out) || !ConvertJhf(argv[2], out)) return 1;
  out << "\n}  // namespace bgi\n";
  std::ofstream f(argv[3], std::ios::binary);
  f << out.str();
  return f ? 0 : (Fail(std::string("cannot write ") + argv[3]), 1);
}
