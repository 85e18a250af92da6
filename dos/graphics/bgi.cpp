#include "dos/graphics/bgi.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dos/graphics/fonts.h"

namespace bgi {

const std::uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// Stroked glyphs are drawn at charsize / 8 of their Hershey units, so that
// size 6 gives capitals 16 pixels high.
constexpr int kStrokeDivisor = 8;
constexpr int kStrokeCapTop = -12;
constexpr int kStrokeCapHeight = 21;

// The part of the page drawn on since it was last cleared, in page
// coordinates; empty when right < left.
struct Dirty {
  int left = kWidth;
  int top = kHeight;
  int right = -1;
  int bottom = -1;
};

struct State {
  std::unique_ptr<Backend> backend;
  Framebuffer page;
  Dirty dirty;
  bool open = false;
  bool changed = true;
  int result = grOk;
  std::string error;
  int colour = WHITE;
  fillsettingstype fill;
  textsettingstype text;
};

State& S() {
  static State s;
  return s;
}

std::uint8_t Ink(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

bool InPage(int x, int y) {
  return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
}

// Notes that the rectangle (corners included, any part of it off the page)
// may have been drawn on, so that the next clear reaches it.
void MarkDrawn(int left, int top, int right, int bottom) {
  if (left > right || top > bottom || right < 0 || bottom < 0 || left >= kWidth || top >= kHeight)
    return;
  Dirty& d = S().dirty;
  d.left = std::min(d.left, std::max(left, 0));
  d.top = std::min(d.top, std::max(top, 0));
  d.right = std::max(d.right, std::min(right, kWidth - 1));
  d.bottom = std::max(d.bottom, std::min(bottom, kHeight - 1));
}

void Plot(int x, int y, int colour) {
  if (!InPage(x, y)) return;
  S().page.pixels[y * kWidth + x] = Ink(colour);
}

void HorizontalRun(int x1, int x2, int y, int colour) {
  if (y < 0 || y >= kHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  std::memset(&S().page.pixels[y * kWidth + x1], Ink(colour), x2 - x1 + 1);
}

// Bresenham's line from (x1, y1) to (x2, y2), both ends included: `put`
// gets each pixel.
template <typename Put>
void LineSteps(int x1, int y1, int x2, int y2, Put put) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Bresenham's line, both ends included. The same steps whether the line
// is clipped or not: a line wholly on the page is written without a test
// per pixel, and straight lines as runs.
void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  S().changed = true;
  MarkDrawn(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  if (y1 == y2) {
    HorizontalRun(std::min(x1, x2), std::max(x1, x2), y1, colour);
    return;
  }
  if (!InPage(x1, y1) || !InPage(x2, y2)) {
    LineSteps(x1, y1, x2, y2, [colour](int x, int y) { Plot(x, y, colour); });
    return;
  }
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  const std::uint8_t ink = Ink(colour);
  std::uint8_t* p = &S().page.pixels[y1 * kWidth + x1];
  const int row_step = sy * kWidth;
  if (dx == 0) {
    for (int n = -dy; n >= 0; --n, p += row_step) *p = ink;
    return;
  }
  // Counted along the longer axis, which every step advances.
  int err = dx + dy;
  for (int n = std::max(dx, -dy); n > 0; --n) {
    *p = ink;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p += row_step;
    }
  }
  *p = ink;
}

bool Stroked() {
  return S().text.font == SMALL_FONT;
}

// units * charsize / 8 rounded half away from zero, as lround gives it:
// the quotient is exact, so whole numbers give the same result.
int ScaleUnits(int units, int charsize) {
  const int n = units * charsize;
  return n >= 0 ? (n + kStrokeDivisor / 2) / kStrokeDivisor
                : -((kStrokeDivisor / 2 - n) / kStrokeDivisor);
}

int StrokeScale(int units) {
  return ScaleUnits(units, S().text.charsize);
}

// What the stroked font has for a character code: its glyph, how far it
// moves the pen, and the fewest units that its points stand right of its
// left side (below zero for a point left of it).
struct StrokeChar {
  int glyph = 0;
  int advance = 0;
  int least = 0;
};

const std::array<StrokeChar, 256>& StrokeChars() {
  static const std::array<StrokeChar, 256> chars = [] {
    std::array<StrokeChar, 256> t{};
    for (int c = 0; c < 256; ++c) {
      // The stroked font has characters 32 to 127 only; others show as a
      // blank.
      const int k = (c >= 32 && c < 128) ? c - 32 : 0;
      const StrokeGlyph& g = kStrokeGlyphs[k];
      t[c].glyph = k;
      t[c].advance = g.right - g.left;
      for (int i = 0; i < g.count; ++i) {
        const std::int8_t* p = kStrokePoints[g.first + i];
        if (p[0] != kPenUp) t[c].least = std::min(t[c].least, p[0] - g.left);
      }
    }
    return t;
  }();
  return chars;
}

int StrokeUnits(std::string_view text) {
  const std::array<StrokeChar, 256>& chars = StrokeChars();
  int units = 0;
  for (unsigned char c : text) units += chars[c].advance;
  return units;
}

// A glyph row of the 8x8 font (bit 7 the leftmost pixel) as its eight
// pixels in memory order: 0xFF where the row has its bit set.
constexpr std::uint64_t RowMask(std::uint64_t bits) {
  bits = (bits | bits << 28) & 0x0000000F0000000FULL;
  bits = (bits | bits << 14) & 0x0003000300030003ULL;
  bits = (bits | bits << 7) & 0x0101010101010101ULL;  // bit k in byte k
  if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
  return bits * 0xFF;
}

constexpr bool RowMasksAreRight() {
  for (int bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> bytes{};
    for (int col = 0; col < 8; ++col) bytes[col] = (bits & (0x80 >> col)) ? 0xFF : 0;
    if (RowMask(bits) != std::bit_cast<std::uint64_t>(bytes)) return false;
  }
  return true;
}
static_assert(RowMasksAreRight());

// Row `row` of a glyph whose eight rows were read as one number.
constexpr std::uint64_t GlyphRow(std::uint64_t rows, int row) {
  return (rows >> (std::endian::native == std::endian::little ? 8 * row : 56 - 8 * row)) & 0xFF;
}

std::uint64_t Blend(std::uint64_t pixels, std::uint64_t mask, std::uint64_t ink) {
  return (pixels & ~mask) | (ink & mask);
}

// Eight pixels at `at` set to `ink` (a colour in every byte) where `mask`
// has 0xFF, the others kept.
void Blend8(std::uint8_t* at, std::uint64_t mask, std::uint64_t ink) {
  std::uint64_t pixels;
  std::memcpy(&pixels, at, sizeof pixels);
  pixels = Blend(pixels, mask, ink);
  std::memcpy(at, &pixels, sizeof pixels);
}

std::uint64_t InkBytes(std::uint8_t ink) {
  return ink * 0x0101010101010101ULL;
}

int FloorDiv8(int n) {
  return n >= 0 ? n / 8 : -((7 - n) / 8);
}

// The strokes of one glyph at `size`, line by line from point to point:
// `x_of` gives the pixel column of a point `units` right of the glyph's
// left side, and rows count from y at the capitals' top.
template <typename XOf, typename Line>
void StrokesOf(const StrokeGlyph& g, int size, XOf x_of, int y, Line line) {
  bool pen_down = false;
  int px = 0, py = 0;
  for (int i = 0; i < g.count; ++i) {
    const std::int8_t* p = kStrokePoints[g.first + i];
    if (p[0] == kPenUp) {
      pen_down = false;
      continue;
    }
    int nx = x_of(p[0] - g.left);
    int ny = y + ScaleUnits(p[1] - kStrokeCapTop, size);
    if (pen_down) line(px, py, nx, ny);
    px = nx;
    py = ny;
    pen_down = true;
  }
}

// A stroked glyph drawn once, as the mask of the pixels that its lines
// cover: `height` rows of `stride` bytes (a multiple of 8), 0xFF where a
// pixel is set, the first at (left, top) from the glyph's pen position.
struct StrokeMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;
  // The same mask as its words of eight pixels that have any set, each
  // with its place in the page from the mask's first pixel: a glyph wholly
  // on the page is these words blended in.
  struct Word {
    std::ptrdiff_t offset;
    std::uint64_t bits;
  };
  std::vector<Word> words;
};

// Where a glyph starts at advance * size = 8 q + r (0 <= r < 8) in scaled
// units, each of its x positions rounds to q plus what it rounds to from r,
// as long as none of them is below zero (rounding halves away from zero
// turns round there). Its mask is drawn for the r, the size and the glyph.
StrokeMask MakeStrokeMask(const StrokeGlyph& g, int size, int r) {
  int left = 0, top = 0, right = -1, bottom = -1;
  std::vector<std::array<int, 4>> lines;
  auto x_of = [&](int units) { return FloorDiv8(r + units * size + kStrokeDivisor / 2); };
  StrokesOf(g, size, x_of, 0, [&](int x1, int y1, int x2, int y2) {
    if (right < left) {
      left = right = x1;
      top = bottom = y1;
    }
    left = std::min({left, x1, x2});
    right = std::max({right, x1, x2});
    top = std::min({top, y1, y2});
    bottom = std::max({bottom, y1, y2});
    lines.push_back({x1, y1, x2, y2});
  });
  StrokeMask m;
  if (lines.empty()) return m;
  m.left = left;
  m.top = top;
  m.width = right - left + 1;
  m.height = bottom - top + 1;
  m.stride = (m.width + 7) / 8 * 8;
  m.bytes.assign(static_cast<std::size_t>(m.stride) * m.height, 0);
  for (auto [x1, y1, x2, y2] : lines) {
    LineSteps(x1, y1, x2, y2, [&m, left, top](int x, int y) {
      m.bytes[static_cast<std::size_t>((y - top) * m.stride + (x - left))] = 0xFF;
    });
  }
  for (int row = 0; row < m.height; ++row) {
    for (int col = 0; col < m.stride; col += 8) {
      std::uint64_t bits;
      std::memcpy(&bits, &m.bytes[static_cast<std::size_t>(row * m.stride + col)], sizeof bits);
      if (bits != 0) m.words.push_back({static_cast<std::ptrdiff_t>(row) * kWidth + col, bits});
    }
  }
  return m;
}

constexpr int kStrokeSizes = 10;  // the character sizes settextstyle allows

const StrokeMask& StrokeMaskOf(int glyph, int size, int r) {
  static std::array<std::unique_ptr<StrokeMask>, 96 * kStrokeSizes * 8> cache;
  std::unique_ptr<StrokeMask>& m =
      cache[static_cast<std::size_t>((glyph * kStrokeSizes + size - 1) * 8 + r)];
  if (!m) m = std::make_unique<StrokeMask>(MakeStrokeMask(kStrokeGlyphs[glyph], size, r));
  return *m;
}

void DrawStrokeMask(const StrokeMask& m, int x, int y, std::uint8_t ink) {
  if (m.height == 0) return;  // a blank
  x += m.left;
  y += m.top;
  const std::uint8_t* mask = m.bytes.data();
  if (x >= 0 && y >= 0 && x + m.stride <= kWidth && y + m.height <= kHeight) {
    const std::uint64_t ink8 = InkBytes(ink);
    std::uint8_t* first = &S().page.pixels[y * kWidth + x];
    for (const StrokeMask::Word& w : m.words) Blend8(first + w.offset, w.bits, ink8);
    return;
  }
  const int from_x = std::max(x, 0), to_x = std::min(x + m.width, kWidth);
  const int from_y = std::max(y, 0), to_y = std::min(y + m.height, kHeight);
  for (int py = from_y; py < to_y; ++py) {
    const std::uint8_t* bits = mask + static_cast<std::ptrdiff_t>(py - y) * m.stride;
    std::uint8_t* line = &S().page.pixels[py * kWidth];
    for (int px = from_x; px < to_x; ++px)
      if (bits[px - x]) line[px] = ink;
  }
}

void DrawStroked(int x, int y, std::string_view text, int colour) {
  const int size = S().text.charsize;
  const std::uint8_t ink = Ink(colour);
  const std::array<StrokeChar, 256>& chars = StrokeChars();
  Dirty drawn;  // what the masks cover, marked once for the text
  int advance = 0;
  for (unsigned char c : text) {
    const StrokeChar& sc = chars[c];
    const int start = advance * size;
    if (start + sc.least * size >= 0) {
      const StrokeMask& m = StrokeMaskOf(sc.glyph, size, start & 7);
      const int gx = x + FloorDiv8(start);
      if (m.width > 0) {
        drawn.left = std::min(drawn.left, gx + m.left);
        drawn.top = std::min(drawn.top, y + m.top);
        drawn.right = std::max(drawn.right, gx + m.left + m.width - 1);
        drawn.bottom = std::max(drawn.bottom, y + m.top + m.height - 1);
      }
      DrawStrokeMask(m, gx, y, ink);
    } else {
      auto x_of = [&](int units) { return x + ScaleUnits(advance + units, size); };
      StrokesOf(kStrokeGlyphs[sc.glyph], size, x_of, y,
                [colour](int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2, colour); });
    }
    advance += sc.advance;
  }
  MarkDrawn(drawn.left, drawn.top, drawn.right, drawn.bottom);
}

// `G` glyphs side by side at size 1, wholly on the page from `at`, row by
// row, eight pixels at once.
template <std::size_t G, std::size_t... K>
void DrawGlyphRun(std::uint8_t* at, const char* text, std::uint64_t ink,
                  std::index_sequence<K...>) {
  std::array<std::uint64_t, G> rows;  // each glyph's eight rows as one number
  (std::memcpy(&rows[K], kFont8x8[static_cast<unsigned char>(text[K])], sizeof rows[K]), ...);
  // Rows blank in all of them (blanks, the rows below most letters) are
  // left alone.
  const std::uint64_t any = (rows[K] | ...);
  if (any == 0) return;
  for (int row = 0; row < 8; ++row, at += kWidth)
    if (GlyphRow(any, row) != 0) (Blend8(at + 8 * K, RowMask(GlyphRow(rows[K], row)), ink), ...);
}

template <std::size_t G>
void DrawGlyphRun(std::uint8_t* at, const char* text, std::uint64_t ink) {
  DrawGlyphRun<G>(at, text, ink, std::make_index_sequence<G>());
}

// One glyph at `size` (an 8 * size square at x, y), only the part of it in
// columns [from_x, to_x) and rows [from_y, to_y) of the page.
void DrawGlyphClipped(int x, int y, const std::uint8_t* rows, int size, int from_x, int to_x,
                      int from_y, int to_y, std::uint8_t ink) {
  for (int py = from_y; py < to_y; ++py) {
    const std::uint8_t bits = rows[(py - y) / size];
    if (bits == 0) continue;
    std::uint8_t* line = &S().page.pixels[py * kWidth];
    for (int px = from_x; px < to_x; ++px)
      if (bits & (0x80 >> ((px - x) / size))) line[px] = ink;
  }
}

void DrawBitmap(int x, int y, std::string_view text, int colour) {
  const int size = S().text.charsize;
  const int cell = 8 * size;
  // The rows of the page that the text reaches, the same for every glyph.
  const int from_y = std::max(y, 0);
  const int to_y = std::min(y + cell, kHeight);
  if (from_y >= to_y) return;
  const std::uint8_t ink = Ink(colour);
  auto clipped = [&](long long i) {
    const long long at = x + i * cell;
    if (at >= kWidth || at + cell <= 0) return;
    const int gx = static_cast<int>(at);
    DrawGlyphClipped(gx, y, kFont8x8[static_cast<unsigned char>(text[i])], size, std::max(gx, 0),
                     std::min(gx + cell, kWidth), from_y, to_y, ink);
  };
  const long long n = static_cast<long long>(text.size());
  if (size != 1 || from_y != y || to_y != y + cell) {
    // Glyphs only move right: the first one past the page ends the text.
    for (long long i = 0; i < n && x + i * cell < kWidth; ++i) clipped(i);
    return;
  }
  // The glyphs [lo, hi) are wholly on the page; at most one more shows on
  // each side of them.
  const long long lo = std::min(n, x >= 0 ? 0 : (7 - static_cast<long long>(x)) / 8);
  const long long hi = std::max(
      lo, std::min(n, x > kWidth - 8 ? 0 : (kWidth - 8 - static_cast<long long>(x)) / 8 + 1));
  if (lo > 0) clipped(lo - 1);
  if (hi < n) clipped(hi);
  if (lo == hi) return;
  std::uint8_t* at = &S().page.pixels[y * kWidth + x + lo * 8];
  const char* glyphs = text.data() + lo;
  const std::uint64_t ink8 = InkBytes(ink);
  long long left = hi - lo;
  for (; left >= 8; left -= 8, at += 64, glyphs += 8) DrawGlyphRun<8>(at, glyphs, ink8);
  if (left >= 4) {
    DrawGlyphRun<4>(at, glyphs, ink8);
    left -= 4, at += 32, glyphs += 4;
  }
  if (left >= 2) {
    DrawGlyphRun<2>(at, glyphs, ink8);
    left -= 2, at += 16, glyphs += 2;
  }
  if (left >= 1) DrawGlyphRun<1>(at, glyphs, ink8);
}

}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) {
  if (S().open) closegraph();
  S().backend = std::move(backend);
}

void initgraph() {
  State& s = S();
  if (s.open) return;
  if (!s.backend) s.backend = MakeSdlBackend();
  s.error.clear();
  s.result = s.backend->Open(&s.error);
  if (s.result != grOk) return;
  s.open = true;
  s.colour = WHITE;
  s.fill = {};
  s.text = {};
  cleardevice();
}

void closegraph() {
  State& s = S();
  if (!s.open) return;
  s.backend->Close();
  s.open = false;
}

int graphresult() {
  int r = S().result;
  S().result = grOk;
  return r;
}

const char* grapherrormsg(int result) {
  static std::string text;
  switch (result) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed";
    case grNotDetected:
      text = "Graphics hardware not detected";
      break;
    default:
      text = "Graphics error";
      break;
  }
  if (!S().error.empty()) text += " (" + S().error + ")";
  return text.c_str();
}

bool graphics_open() {
  return S().open;
}
int getmaxx() {
  return kWidth - 1;
}
int getmaxy() {
  return kHeight - 1;
}
const Framebuffer& page() {
  return S().page;
}

void setcolor(int colour) {
  S().colour = colour;
}
int getcolor() {
  return S().colour;
}
void setfillstyle(int pattern, int colour) {
  S().fill = {pattern, colour};
}
void getfillsettings(fillsettingstype* settings) {
  *settings = S().fill;
}

void cleardevice() {
  // Only what was drawn since the last clear: the rest is black already.
  State& s = S();
  const Dirty& d = s.dirty;
  // Wide enough, the rows are cleared whole in one go (the rest of them is
  // black already).
  if (d.left <= d.right && d.right - d.left >= kWidth / 2) {
    std::memset(&s.page.pixels[d.top * kWidth], BLACK,
                static_cast<std::size_t>(d.bottom - d.top + 1) * kWidth);
  } else if (d.left <= d.right) {
    for (int y = d.top; y <= d.bottom; ++y)
      std::memset(&s.page.pixels[y * kWidth + d.left], BLACK,
                  static_cast<std::size_t>(d.right - d.left + 1));
  }
  s.dirty = {};
  s.changed = true;
}

void clearviewport() {
  cleardevice();
}

void putpixel(int x, int y, int colour) {
  MarkDrawn(x, y, x, y);
  Plot(x, y, colour);
  S().changed = true;
}

int getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return S().page.at(x, y);
}

void line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2, S().colour);
}

void rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void fillpoly(int count, const int* points) {
  if (count < 2) return;
  const int fill = S().fill.pattern == EMPTY_FILL ? BLACK : S().fill.color;
  int min_y = points[1], max_y = points[1];
  for (int i = 1; i < count; ++i) {
    min_y = std::min(min_y, points[2 * i + 1]);
    max_y = std::max(max_y, points[2 * i + 1]);
  }
  int min_x = points[0], max_x = points[0];
  for (int i = 1; i < count; ++i) {
    min_x = std::min(min_x, points[2 * i]);
    max_x = std::max(max_x, points[2 * i]);
  }
  MarkDrawn(min_x, min_y, max_x, max_y);
  min_y = std::max(min_y, 0);
  max_y = std::min(max_y, kHeight - 1);
  // Even-odd scan lines through the pixel rows; the outline below covers
  // the edges themselves.
  std::vector<double> xs;
  for (int y = min_y; y <= max_y; ++y) {
    xs.clear();
    for (int i = 0; i < count; ++i) {
      int j = (i + 1) % count;
      int x1 = points[2 * i], y1 = points[2 * i + 1];
      int x2 = points[2 * j], y2 = points[2 * j + 1];
      if (y1 == y2) continue;
      if (y < std::min(y1, y2) || y >= std::max(y1, y2)) continue;
      xs.push_back(x1 + static_cast<double>(y - y1) * (x2 - x1) / (y2 - y1));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      HorizontalRun(static_cast<int>(std::ceil(xs[k])), static_cast<int>(std::floor(xs[k + 1])), y,
                    fill);
  }
  for (int i = 0; i < count; ++i) {
    int j = (i + 1) % count;
    line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1]);
  }
  S().changed = true;
}

void settextstyle(int font, int direction, int charsize) {
  textsettingstype& t = S().text;
  t.font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
  t.direction = direction;
  t.charsize = std::clamp(charsize, 1, 10);
}

void settextjustify(int horiz, int vert) {
  S().text.horiz = horiz;
  S().text.vert = vert;
}

void gettextsettings(textsettingstype* settings) {
  *settings = S().text;
}

int textwidth(std::string_view text) {
  if (Stroked()) return StrokeScale(StrokeUnits(text));
  return static_cast<int>(text.size()) * 8 * S().text.charsize;
}

int textheight(std::string_view) {
  if (Stroked()) return StrokeScale(kStrokeCapHeight);
  return 8 * S().text.charsize;
}

void outtextxy(int x, int y, std::string_view text) {
  const textsettingstype& t = S().text;
  if (t.horiz == CENTER_TEXT) x -= textwidth(text) / 2;
  if (t.horiz == RIGHT_TEXT) x -= textwidth(text);
  if (t.vert == 1) y -= textheight(text) / 2;
  if (t.vert == BOTTOM_TEXT) y -= textheight(text);
  if (Stroked()) {
    DrawStroked(x, y, text, S().colour);  // its lines mark what they cover
  } else {
    const int cell = 8 * t.charsize;
    const long long end = x + static_cast<long long>(text.size()) * cell;
    MarkDrawn(x, y, static_cast<int>(std::min<long long>(end, kWidth)) - 1, y + cell - 1);
    DrawBitmap(x, y, text, S().colour);
  }
  S().changed = true;
}

// An image is its width and height as 16-bit little-endian numbers, then
// one colour index per pixel, row by row.
std::size_t imagesize(int left, int top, int right, int bottom) {
  std::size_t w = std::abs(right - left) + 1;
  std::size_t h = std::abs(bottom - top) + 1;
  return 4 + w * h;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  auto* out = static_cast<std::uint8_t*>(bitmap);
  int x0 = std::min(left, right), y0 = std::min(top, bottom);
  int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>(h >> 8);
  std::uint8_t* p = out + 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *p++ = static_cast<std::uint8_t>(getpixel(x0 + x, y0 + y));
}

void putimage(int left, int top, const void* bitmap, int op) {
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const std::uint8_t* p = in + 4;
  MarkDrawn(left, top, left + w - 1, top + h - 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, ++p) {
      int sx = left + x, sy = top + y;
      if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
      std::uint8_t& d = S().page.pixels[sy * kWidth + sx];
      switch (op) {
        case XOR_PUT:
          d ^= *p;
          break;
        case OR_PUT:
          d |= *p;
          break;
        case AND_PUT:
          d &= *p;
          break;
        case NOT_PUT:
          d = static_cast<std::uint8_t>(~*p & 15);
          break;
        default:
          d = *p;
          break;
      }
    }
  }
  S().changed = true;
}

int getch() {
  State& s = S();
  if (!s.backend) s.backend = MakeSdlBackend();
  bool changed = s.changed;
  s.changed = false;
  return s.backend->ReadKey(s.page, changed);
}

void delay(int ms) {
  State& s = S();
  if (!s.backend) s.backend = MakeSdlBackend();
  bool changed = s.changed;
  s.changed = false;
  s.backend->Delay(s.page, changed, ms);
}

}  // namespace bgi
