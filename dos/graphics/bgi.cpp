#include "dos/graphics/bgi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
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

struct State {
  std::unique_ptr<Backend> backend;
  Framebuffer page;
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

void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  S().page.pixels[y * kWidth + x] = static_cast<std::uint8_t>(colour & 15);
}

void HorizontalRun(int x1, int x2, int y, int colour) {
  if (y < 0 || y >= kHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  std::memset(&S().page.pixels[y * kWidth + x1], colour & 15, x2 - x1 + 1);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  S().changed = true;
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, colour);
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

bool Stroked() {
  return S().text.font == SMALL_FONT;
}

int StrokeScale(int units) {
  return static_cast<int>(
      std::lround(static_cast<double>(units) * S().text.charsize / kStrokeDivisor));
}

const StrokeGlyph& GlyphOf(unsigned char c) {
  // The stroked font has characters 32 to 127 only; others show as a blank.
  return kStrokeGlyphs[(c >= 32 && c < 128) ? c - 32 : 0];
}

int StrokeUnits(std::string_view text) {
  int units = 0;
  for (unsigned char c : text) units += GlyphOf(c).right - GlyphOf(c).left;
  return units;
}

void DrawStroked(int x, int y, std::string_view text, int colour) {
  int advance = 0;
  for (unsigned char c : text) {
    const StrokeGlyph& g = GlyphOf(c);
    bool pen_down = false;
    int px = 0, py = 0;
    for (int i = 0; i < g.count; ++i) {
      const std::int8_t* p = kStrokePoints[g.first + i];
      if (p[0] == kPenUp) {
        pen_down = false;
        continue;
      }
      int nx = x + StrokeScale(advance + p[0] - g.left);
      int ny = y + StrokeScale(p[1] - kStrokeCapTop);
      if (pen_down) DrawLine(px, py, nx, ny, colour);
      px = nx;
      py = ny;
      pen_down = true;
    }
    advance += g.right - g.left;
  }
}

void DrawBitmap(int x, int y, std::string_view text, int colour) {
  const int size = S().text.charsize;
  for (unsigned char c : text) {
    for (int row = 0; row < 8; ++row) {
      std::uint8_t bits = kFont8x8[c][row];
      for (int col = 0; col < 8; ++col) {
        if (!(bits & (0x80 >> col))) continue;
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) Plot(x + col * size + dx, y + row * size + dy, colour);
      }
    }
    x += 8 * size;
  }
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
  std::memset(S().page.pixels, BLACK, sizeof S().page.pixels);
  S().changed = true;
}

void clearviewport() {
  cleardevice();
}

void putpixel(int x, int y, int colour) {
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
    DrawStroked(x, y, text, S().colour);
  } else {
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
