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

// A part of the page drawn on since it was last cleared, in page
// coordinates.
struct Dirty {
  int left = kWidth;
  int top = kHeight;
  int right = -1;
  int bottom = -1;
};

// What was drawn is kept as a few bands of rows, so that a clear leaves the
// rows between a screen's heading, its lines and its foot alone: drawing
// within kNearRows of a band widens it, elsewhere it starts another.
constexpr std::size_t kBands = 6;
constexpr int kNearRows = 8;

struct State {
  std::unique_ptr<Backend> backend;
  Framebuffer page;
  std::array<Dirty, kBands> bands;
  std::size_t bandCount = 0;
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

// The lesser and the greater of two numbers, by value: std::min and std::max
// take references, which keep a function's numbers in its stack frame (and
// checked there) in the sanitized builds, on the drawing's every call.
template <typename T>
constexpr T Least(T a, T b) {
  return b < a ? b : a;
}
template <typename T>
constexpr T Most(T a, T b) {
  return a < b ? b : a;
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
  left = Most(left, 0);
  top = Most(top, 0);
  right = Least(right, kWidth - 1);
  bottom = Least(bottom, kHeight - 1);
  if (left > right || top > bottom) return;  // nothing of it on the page
  State& s = S();
  // The band drawn on last first: the screens draw from the top down. With
  // every band taken, the last one grows (bands may overlap then).
  std::size_t i = s.bandCount;
  while (i > 0 &&
         (top > s.bands[i - 1].bottom + kNearRows || bottom < s.bands[i - 1].top - kNearRows))
    --i;
  if (i == 0) {
    if (s.bandCount < kBands) {
      Dirty& d = s.bands[s.bandCount++];
      d.left = left;
      d.top = top;
      d.right = right;
      d.bottom = bottom;
      return;
    }
    i = s.bandCount;
  }
  Dirty& d = s.bands[i - 1];
  d.left = Least(d.left, left);
  d.top = Least(d.top, top);
  d.right = Most(d.right, right);
  d.bottom = Most(d.bottom, bottom);
}

void Plot(int x, int y, int colour) {
  if (!InPage(x, y)) return;
  S().page.pixels[y * kWidth + x] = Ink(colour);
}

void HorizontalRun(int x1, int x2, int y, int colour) {
  if (y < 0 || y >= kHeight) return;
  x1 = Most(x1, 0);
  x2 = Least(x2, kWidth - 1);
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
// moves the pen, and the fewest and the most units that its points stand
// right of its left side (below zero for a point left of it).
struct StrokeChar {
  int glyph = 0;
  int advance = 0;
  int least = 0;
  int most = 0;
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
        if (p[0] == kPenUp) continue;
        t[c].least = std::min(t[c].least, p[0] - g.left);
        t[c].most = std::max(t[c].most, p[0] - g.left);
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

std::uint64_t InkBytes(std::uint8_t ink) {
  return ink * 0x0101010101010101ULL;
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

// `Bytes` pixels of the page or of a mask read and written as one value:
// lanes of eight that may stand anywhere and alias the bytes. Copies of
// more than eight bytes would each be a call under the sanitizers.
template <std::size_t Bytes>
struct PixelsOf {
  typedef std::uint64_t Type __attribute__((vector_size(Bytes), aligned(1), may_alias));
  // The same kept as a value.
  typedef std::uint64_t Value __attribute__((vector_size(Bytes)));
};

// A stroked text is blended into the page a row at a time: each row of its
// mask is a few values as wide as the text together (a power of two of
// pixels each), so a row of a heading takes one step. The widths are the
// multiples of kSpanStep up to the whole row of the page.
constexpr int kSpanStep = 64;
constexpr int kSpanSteps = kWidth / kSpanStep;
static_assert(kWidth % kSpanStep == 0);

// `Bytes` pixels at `at` set to `ink` (a colour in every byte) where `mask`
// has 0xFF, the others kept.
template <std::size_t Bytes>
void BlendSpan(std::uint8_t* at, const std::uint8_t* mask, std::uint64_t ink) {
  if constexpr (std::has_single_bit(Bytes)) {
    using Pixels = typename PixelsOf<Bytes>::Type;
    const Pixels bits = *reinterpret_cast<const Pixels*>(mask);
    Pixels& pixels = *reinterpret_cast<Pixels*>(at);
    pixels = (pixels & ~bits) | (ink & bits);
  } else {
    constexpr std::size_t kHead = std::bit_floor(Bytes);
    BlendSpan<kHead>(at, mask, ink);
    BlendSpan<Bytes - kHead>(at + kHead, mask + kHead, ink);
  }
}

// A stroked text drawn once at a size and a column, as the mask of the rows
// it covers in the page's columns: its strokes do not depend on the row it
// stands at, and the screens draw their headings at the same place on every
// page.
struct TextMask {
  std::string text;
  int size = 0;  // none yet
  int x = 0;
  // The rows [top, top + height) from the text's y, and the page columns
  // [from, from + width) that hold its set pixels.
  int top = 0;
  int height = 0;
  int from = 0;
  int width = 0;
  // Each row's mask is `span` pixels (the fewest kSpanStep that hold
  // the width) from page column `column`: 0xFF where a pixel is set.
  int span = 0;
  int column = 0;
  std::vector<std::uint8_t> bits;
};

TextMask MakeTextMask(std::string_view text, int size, int x) {
  TextMask m;
  m.text = text;
  m.size = size;
  m.x = x;
  const std::array<StrokeChar, 256>& chars = StrokeChars();
  std::vector<std::array<int, 4>> lines;
  int left = kWidth, right = -1, top = 0, bottom = -1;
  int advance = 0;
  for (unsigned char c : text) {
    const StrokeChar& sc = chars[c];
    // Glyphs wholly off the page's sides have nothing to show.
    const long long first = x + static_cast<long long>(ScaleUnits(advance + sc.least, size));
    const long long last = x + static_cast<long long>(ScaleUnits(advance + sc.most, size));
    if (first < kWidth && last >= 0) {
      auto x_of = [&](int units) { return x + ScaleUnits(advance + units, size); };
      StrokesOf(kStrokeGlyphs[sc.glyph], size, x_of, 0, [&](int x1, int y1, int x2, int y2) {
        if (lines.empty()) top = bottom = y1;
        left = std::min({left, x1, x2});
        right = std::max({right, x1, x2});
        top = std::min({top, y1, y2});
        bottom = std::max({bottom, y1, y2});
        lines.push_back({x1, y1, x2, y2});
      });
    }
    advance += sc.advance;
  }
  left = std::max(left, 0);
  right = std::min(right, kWidth - 1);
  if (lines.empty() || left > right) return m;
  m.top = top;
  m.height = bottom - top + 1;
  m.from = left;
  m.width = right - left + 1;
  m.span = (m.width + kSpanStep - 1) / kSpanStep * kSpanStep;
  // Within the page's row: the set pixels [left, right] stay inside it.
  m.column = std::min(left, kWidth - m.span);
  const std::size_t stride = static_cast<std::size_t>(m.span);
  m.bits.assign(stride * static_cast<std::size_t>(m.height), 0);
  for (auto [x1, y1, x2, y2] : lines) {
    LineSteps(x1, y1, x2, y2, [&](int px, int py) {
      if (px < left || px > right) return;
      m.bits[static_cast<std::size_t>(py - top) * stride +
             static_cast<std::size_t>(px - m.column)] = 0xFF;
    });
  }
  return m;
}

// The last texts drawn, each with its mask. The screens draw the same texts
// in the same order again, so the search starts after the last one found.
const TextMask& TextMaskOf(std::string_view text, int size, int x) {
  static std::array<TextMask, 32> cache;
  static std::size_t next = 0;
  static std::size_t found = 0;
  for (std::size_t k = 1; k <= cache.size(); ++k) {
    const std::size_t i = (found + k) % cache.size();
    const TextMask& m = cache[i];
    if (m.x == x && m.size == size && m.text == text) {
      found = i;
      return m;
    }
  }
  found = next;
  TextMask& m = cache[next];
  next = (next + 1) % cache.size();
  m = MakeTextMask(text, size, x);
  return m;
}

// The mask's rows [from_row, to_row) blended in from `at`, the page's pixel
// of the first of them in the mask's first column.
template <std::size_t Span>
void BlendRows(std::uint8_t* at, const TextMask& m, int from_row, int to_row, std::uint64_t ink) {
  const std::uint8_t* mask = m.bits.data() + static_cast<std::size_t>(from_row) * Span;
  for (int row = from_row; row < to_row; ++row, at += kWidth, mask += Span)
    BlendSpan<Span>(at, mask, ink);
}

// BlendRows for a span of `span` pixels, a multiple of kSpanStep.
using RowBlender = void (*)(std::uint8_t*, const TextMask&, int, int, std::uint64_t);
RowBlender BlendRowsOf(int span) {
  static constexpr std::array<RowBlender, kSpanSteps> kBlenders =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<RowBlender, kSpanSteps>{&BlendRows<(I + 1) * kSpanStep>...};
  }
  (std::make_index_sequence<kSpanSteps>());
  return kBlenders[static_cast<std::size_t>(span / kSpanStep - 1)];
}

void DrawStroked(State& s, int x, int y, std::string_view text, int colour) {
  const TextMask& m = TextMaskOf(text, s.text.charsize, x);
  const long long top = static_cast<long long>(y) + m.top;
  const long long bottom = top + m.height;  // the row below the last
  if (m.height == 0 || bottom <= 0 || top >= kHeight) return;
  // Rows over the top or the bottom of the page are left out.
  const int from_row = top < 0 ? static_cast<int>(-top) : 0;
  const int to_row = bottom > kHeight ? static_cast<int>(kHeight - top) : m.height;
  const int first_row = static_cast<int>(top) + from_row;
  MarkDrawn(m.from, first_row, m.from + m.width - 1, static_cast<int>(top) + to_row - 1);
  const std::uint64_t ink = InkBytes(Ink(colour));
  std::uint8_t* at = &s.page.pixels[static_cast<std::size_t>(first_row) * kWidth +
                                    static_cast<std::size_t>(m.column)];
  BlendRowsOf(m.span)(at, m, from_row, to_row, ink);
}

// The 8x8 font's glyphs as the masks of their eight rows.
using GlyphMask = std::array<std::uint64_t, 8>;

const std::array<GlyphMask, 256>& GlyphMasks() {
  static const std::array<GlyphMask, 256> masks = [] {
    std::array<GlyphMask, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c)
      for (std::size_t row = 0; row < 8; ++row) t[c][row] = RowMask(kFont8x8[c][row]);
    return t;
  }();
  return masks;
}

// A glyph's eight row masks read as one value.
using GlyphPixels = PixelsOf<sizeof(GlyphMask)>;

// `G` glyphs side by side at size 1, wholly on the page from `first`: each
// of the eight rows of all of them blended in at once. The glyphs' masks
// are held as values (a lambda's parameters), not in an array in memory;
// the lambda is inlined, so how a vector is passed does not matter to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <std::size_t G, std::size_t... K, std::size_t... Row>
void DrawGlyphRun(std::uint8_t* first, const char* text, const std::array<GlyphMask, 256>& masks,
                  std::uint64_t ink, std::index_sequence<K...>, std::index_sequence<Row...>) {
  using RowPixels = typename PixelsOf<8 * G>::Type;
  using RowValue = typename PixelsOf<8 * G>::Value;
  [first, ink](auto... glyph) {
    const auto blend_row = [&]<std::size_t R>(std::integral_constant<std::size_t, R>) {
      const RowValue bits = {glyph[R]...};
      RowPixels& pixels = *reinterpret_cast<RowPixels*>(first + R * kWidth);
      pixels = (pixels & ~bits) | (ink & bits);
    };
    (blend_row(std::integral_constant<std::size_t, Row>()), ...);
  }(GlyphPixels::Value(*reinterpret_cast<const GlyphPixels::Type*>(
      masks[static_cast<unsigned char>(text[K])].data()))...);
}
#pragma GCC diagnostic pop

template <std::size_t G>
void DrawGlyphRun(std::uint8_t* at, const char* text, const std::array<GlyphMask, 256>& masks,
                  std::uint64_t ink) {
  DrawGlyphRun<G>(at, text, masks, ink, std::make_index_sequence<G>(),
                  std::make_index_sequence<8>());
}

// One glyph at `size` (an 8 * size square at x, y), only the part of it in
// columns [from_x, to_x) and rows [from_y, to_y) of the page.
void DrawGlyphClipped(int x, int y, const std::uint8_t* rows, int size, int from_x, int to_x,
                      int from_y, int to_y, std::uint8_t ink) {
  for (int py = from_y; py < to_y; ++py) {
    const std::uint8_t bits = rows[(py - y) / size];
    if (bits == 0) continue;
    std::uint8_t* line = &S().page.pixels[static_cast<std::ptrdiff_t>(py) * kWidth];
    for (int px = from_x; px < to_x; ++px)
      if (bits & (0x80 >> ((px - x) / size))) line[px] = ink;
  }
}

// A glyph of the 8x8 font at size 1 at column gx over a side of the page:
// its rows moved into the eight pixels at that side, what falls off the page
// dropped.
void DrawGlyphAtSide(State& s, long long gx, int y, const GlyphMask& glyph, std::uint64_t ink8) {
  if (gx >= kWidth || gx + 8 <= 0) return;
  const int side = gx < 0 ? 0 : kWidth - 8;
  const int moved = 8 * static_cast<int>(gx - side);  // bits, to later pixels when above zero
  std::uint8_t* first = &s.page.pixels[y * kWidth + side];
  for (std::size_t row = 0; row < glyph.size(); ++row) {
    std::uint64_t bits = glyph[row];
    if ((moved > 0) == (std::endian::native == std::endian::little))
      bits <<= std::abs(moved);
    else
      bits >>= std::abs(moved);
    std::uint64_t pixels;
    std::memcpy(&pixels, first + row * kWidth, sizeof pixels);
    pixels = (pixels & ~bits) | (ink8 & bits);
    std::memcpy(first + row * kWidth, &pixels, sizeof pixels);
  }
}

void DrawBitmap(State& s, int x, int y, std::string_view text, int colour) {
  const int size = s.text.charsize;
  const int cell = 8 * size;
  // The rows of the page that the text reaches, the same for every glyph.
  const int from_y = Most(y, 0);
  const int to_y = Least(y + cell, kHeight);
  if (from_y >= to_y) return;
  const std::uint8_t ink = Ink(colour);
  const long long n = static_cast<long long>(text.size());
  if (size != 1 || from_y != y || to_y != y + cell) {
    // Glyphs only move right: the first one past the page ends the text.
    for (long long i = 0; i < n && x + i * cell < kWidth; ++i) {
      const long long at = x + i * cell;
      if (at + cell <= 0) continue;
      const int gx = static_cast<int>(at);
      DrawGlyphClipped(gx, y, kFont8x8[static_cast<unsigned char>(text[i])], size, Most(gx, 0),
                       Least(gx + cell, kWidth), from_y, to_y, ink);
    }
    return;
  }
  // The glyphs [lo, hi) are wholly on the page; at most one more shows on
  // each side of them.
  const long long lo = Least(n, x >= 0 ? 0 : (7 - static_cast<long long>(x)) / 8);
  const long long hi =
      Most(lo, Least(n, x > kWidth - 8 ? 0 : (kWidth - 8 - static_cast<long long>(x)) / 8 + 1));
  const std::uint64_t ink8 = InkBytes(ink);
  const std::array<GlyphMask, 256>& masks = GlyphMasks();
  if (lo > 0) {
    DrawGlyphAtSide(s, x + (lo - 1) * 8, y,
                    masks[static_cast<unsigned char>(text[static_cast<std::size_t>(lo - 1)])],
                    ink8);
  }
  if (hi < n) {
    DrawGlyphAtSide(s, x + hi * 8, y,
                    masks[static_cast<unsigned char>(text[static_cast<std::size_t>(hi)])], ink8);
  }
  if (lo == hi) return;
  std::uint8_t* at = &s.page.pixels[y * kWidth + x + lo * 8];
  const char* glyphs = text.data() + lo;
  long long left = hi - lo;
  for (; left >= 8; left -= 8, at += 64, glyphs += 8) DrawGlyphRun<8>(at, glyphs, masks, ink8);
  if (left >= 4) {
    DrawGlyphRun<4>(at, glyphs, masks, ink8);
    left -= 4, at += 32, glyphs += 4;
  }
  if (left >= 2) {
    DrawGlyphRun<2>(at, glyphs, masks, ink8);
    left -= 2, at += 16, glyphs += 2;
  }
  if (left >= 1) DrawGlyphRun<1>(at, glyphs, masks, ink8);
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
  for (std::size_t i = 0; i < s.bandCount; ++i) {
    // The rows are cleared whole in one go (the rest of them is black
    // already): one fill of the band costs less than a call per row, even
    // for a narrow band.
    const Dirty& d = s.bands[i];
    std::memset(&s.page.pixels[static_cast<std::ptrdiff_t>(d.top) * kWidth], BLACK,
                static_cast<std::size_t>(d.bottom - d.top + 1) * kWidth);
  }
  s.bandCount = 0;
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
  // Point i's coordinates: the points are pairs of x and y.
  const auto x_at = [points](int i) { return points[2 * static_cast<std::ptrdiff_t>(i)]; };
  const auto y_at = [points](int i) { return points[2 * static_cast<std::ptrdiff_t>(i) + 1]; };
  int min_y = y_at(0), max_y = y_at(0);
  for (int i = 1; i < count; ++i) {
    min_y = std::min(min_y, y_at(i));
    max_y = std::max(max_y, y_at(i));
  }
  int min_x = x_at(0), max_x = x_at(0);
  for (int i = 1; i < count; ++i) {
    min_x = std::min(min_x, x_at(i));
    max_x = std::max(max_x, x_at(i));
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
      int x1 = x_at(i), y1 = y_at(i);
      int x2 = x_at(j), y2 = y_at(j);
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
    line(x_at(i), y_at(i), x_at(j), y_at(j));
  }
  S().changed = true;
}

void settextstyle(int font, int direction, int charsize) {
  textsettingstype& t = S().text;
  t.font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
  t.direction = direction;
  t.charsize = charsize < 1 ? 1 : charsize > 10 ? 10 : charsize;
}

void settextjustify(int horiz, int vert) {
  textsettingstype& t = S().text;
  t.horiz = horiz;
  t.vert = vert;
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
  State& s = S();
  const textsettingstype& t = s.text;
  if (t.horiz == CENTER_TEXT) {
    x -= textwidth(text) / 2;
  } else if (t.horiz == RIGHT_TEXT) {
    x -= textwidth(text);
  }
  if (t.vert == 1) {
    y -= textheight(text) / 2;
  } else if (t.vert == BOTTOM_TEXT) {
    y -= textheight(text);
  }
  if (t.font == SMALL_FONT) {
    DrawStroked(s, x, y, text, s.colour);  // its lines mark what they cover
  } else {
    const int cell = 8 * t.charsize;
    const long long end = x + static_cast<long long>(text.size()) * cell;
    MarkDrawn(x, y, static_cast<int>(Least<long long>(end, kWidth)) - 1, y + cell - 1);
    DrawBitmap(s, x, y, text, s.colour);
  }
  s.changed = true;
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
