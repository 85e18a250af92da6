// Text and lines drawn by the graphics layer against a plain pixel-by-pixel
// drawing of the same fonts, kept here: every pixel the same, on and over
// all four edges of the page, at every size, over a patterned page; and a
// cleared page black wherever anything was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/graphics/fonts.h"
#include "tests/dos/dos_test_support.h"

namespace {

using dos_testing::StartHeadless;

constexpr int kW = bgi::kWidth;
constexpr int kH = bgi::kHeight;

// The plain drawing: every pixel clipped on its own.
struct PlainPage {
  std::unique_ptr<bgi::Framebuffer> f = std::make_unique<bgi::Framebuffer>();

  void Plot(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    f->pixels[y * kW + x] = static_cast<std::uint8_t>(colour & 15);
  }

  void Line(int x1, int y1, int x2, int y2, int colour) {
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

  void Bitmap(int x, int y, std::string_view text, int size, int colour) {
    for (unsigned char c : text) {
      for (int row = 0; row < 8; ++row) {
        std::uint8_t bits = bgi::kFont8x8[c][row];
        for (int col = 0; col < 8; ++col) {
          if (!(bits & (0x80 >> col))) continue;
          for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx)
              Plot(x + col * size + dx, y + row * size + dy, colour);
        }
      }
      x += 8 * size;
    }
  }

  static int Scale(int units, int size) {
    return static_cast<int>(std::lround(static_cast<double>(units) * size / 8));
  }

  void Stroked(int x, int y, std::string_view text, int size, int colour) {
    int advance = 0;
    for (unsigned char c : text) {
      const bgi::StrokeGlyph& g = bgi::kStrokeGlyphs[(c >= 32 && c < 128) ? c - 32 : 0];
      bool pen_down = false;
      int px = 0, py = 0;
      for (int i = 0; i < g.count; ++i) {
        const std::int8_t* p = bgi::kStrokePoints[g.first + i];
        if (p[0] == bgi::kPenUp) {
          pen_down = false;
          continue;
        }
        int nx = x + Scale(advance + p[0] - g.left, size);
        int ny = y + Scale(p[1] + 12, size);
        if (pen_down) Line(px, py, nx, ny, colour);
        px = nx;
        py = ny;
        pen_down = true;
      }
      advance += g.right - g.left;
    }
  }
};

// Both pages given the same pattern of colours, so that text shows what it
// leaves alone as well as what it sets.
void Pattern(PlainPage& plain) {
  std::vector<std::uint8_t> image(4 + kW * kH);
  image[0] = kW & 0xFF;
  image[1] = kW >> 8;
  image[2] = kH & 0xFF;
  image[3] = kH >> 8;
  for (int i = 0; i < kW * kH; ++i)
    image[4 + i] = static_cast<std::uint8_t>((i * 7 + i / kW * 3) % 5 == 0 ? 9 : 0);
  bgi::putimage(0, 0, image.data(), bgi::COPY_PUT);
  std::memcpy(plain.f->pixels, image.data() + 4, sizeof plain.f->pixels);
}

// The first place where the pages differ, or "" when they do not.
std::string FirstDifference(const PlainPage& plain) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (bgi::page().at(x, y) != plain.f->at(x, y))
        return "at (" + std::to_string(x) + ", " + std::to_string(y) +
               "): " + std::to_string(bgi::page().at(x, y)) + " instead of " +
               std::to_string(plain.f->at(x, y));
  return "";
}

// Places on, near and over both edges of an extent, for something `width`
// long.
std::vector<int> PlacesAlong(int extent, int width) {
  return {-width - 9,
          -width,
          -width + 1,
          -width / 2 - 3,
          -9,
          -1,
          0,
          1,
          7,
          extent / 2 - 5,
          extent - width - 1,
          extent - width,
          extent - width + 3,
          extent - 8,
          extent - 1,
          extent,
          extent + 4};
}

// All 256 characters, some of them again at the end of a report-long line.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int first = 0; first < 256; first += 32) {
    std::string t;
    for (int c = first; c < first + 32; ++c) t += static_cast<char>(c);
    texts.push_back(t);
  }
  std::string report(149, ' ');
  for (std::size_t i = 0; i < report.size(); ++i)
    report[i] = static_cast<char>(i % 5 == 0 ? ' ' : 'A' + i % 50);
  texts.push_back(report);
  texts.push_back("");
  texts.push_back("W");
  return texts;
}

// The texts drawn in `font` at `size` at every place along the edges, each
// drawn plainly as well by `plain_draw`; the pages compared after each row
// of places.
void DrawEverywhere(int font, int size,
                    void (PlainPage::*plain_draw)(int, int, std::string_view, int, int)) {
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::settextstyle(font, bgi::HORIZ_DIR, size);
  const std::vector<std::string> texts = Texts();
  PlainPage plain;
  Pattern(plain);
  int colour = 1;
  std::size_t k = 0;
  const int height = font == bgi::DEFAULT_FONT ? 8 * size : bgi::textheight("H");
  for (int y : PlacesAlong(kH, height)) {
    // Each place with the next text, ending at the places right of the
    // middle.
    for (const int place : PlacesAlong(kW, 0)) {
      const std::string& text = texts[k++ % texts.size()];
      const int x = place - (place > kW / 2 ? bgi::textwidth(text) : 0);
      colour = colour % 31 + 1;  // the high bit of 16 + n must go
      bgi::setcolor(colour);
      bgi::outtextxy(x, y, text);
      (plain.*plain_draw)(x, y, text, size, colour);
    }
    ASSERT_EQ(FirstDifference(plain), "") << "size " << size << " y " << y;
  }
}

TEST(GraphicsPixelExact, BitmapTextAtEverySizeAndEdge) {
  StartHeadless();
  // Size 1 is drawn row by row, the others pixel by pixel.
  for (int size : {1, 2, 5, 10}) DrawEverywhere(bgi::DEFAULT_FONT, size, &PlainPage::Bitmap);
}

TEST(GraphicsPixelExact, StrokedTextAtEverySizeAndEdge) {
  StartHeadless();
  for (int size = 1; size <= 10; ++size) DrawEverywhere(bgi::SMALL_FONT, size, &PlainPage::Stroked);
}

TEST(GraphicsPixelExact, LinesInEveryDirectionOnAndOffThePage) {
  StartHeadless();
  PlainPage plain;
  Pattern(plain);
  std::srand(14);
  const int ends[] = {-700, -50, -1,  0,   1,   3,   200, 318, 319,
                      320,  478, 479, 480, 481, 638, 639, 640, 1500};
  int colour = 0;
  for (int x1 : ends)
    for (int y1 : ends)
      for (int k = 0; k < 6; ++k) {
        // Straight, steep, flat and diagonal lines to nearby and far ends.
        const int far = std::rand() % 800 - 80;
        const int x2 = k == 0 ? x1 : k == 1 ? far : x1 + (k - 3) * (1 + std::rand() % 40);
        const int y2 = k == 0 ? far : k == 1 ? y1 : y1 + (k == 5 ? x2 - x1 : std::rand() % 90 - 45);
        colour = (colour + 1) % 32;
        bgi::setcolor(colour);
        bgi::line(x1, y1, x2, y2);
        plain.Line(x1, y1, x2, y2, colour);
      }
  EXPECT_EQ(FirstDifference(plain), "");
}

bool AllBlack() {
  for (std::uint8_t p : bgi::page().pixels)
    if (p != bgi::BLACK) return false;
  return true;
}

TEST(GraphicsPixelExact, ClearingBlackensAllThatWasDrawnAnywhere) {
  StartHeadless();
  const std::vector<std::uint8_t> square = [] {
    std::vector<std::uint8_t> image(4 + 30 * 30, 12);
    image[0] = image[2] = 30;
    image[1] = image[3] = 0;
    return image;
  }();
  const int corners[] = {-20, 460, 60, 500, 10, 520};
  // Each way of drawing on the page, at an edge, alone and then all
  // together; the page is cleared twice in a row as the screens do.
  const std::vector<std::function<void()>> draws = {
      [] { bgi::putpixel(639, 479, bgi::WHITE); },
      [] { bgi::putpixel(0, 0, bgi::WHITE); },
      [] { bgi::line(-5, 300, 700, 301); },
      [] { bgi::line(639, -10, 600, 10); },
      [] { bgi::rectangle(620, 460, 700, 500); },
      [&] { bgi::fillpoly(3, corners); },
      [&] { bgi::putimage(625, -10, square.data(), bgi::COPY_PUT); },
      [&] { bgi::putimage(-15, 200, square.data(), bgi::XOR_PUT); },
      [] {
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 3);
        bgi::outtextxy(-30, 470, "Edge");
      },
      [] {
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
        bgi::outtextxy(-100000, 100, std::string(20000, 'M'));
      },
      [] {
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
        bgi::outtextxy(600, -5, "Track");
      },
      [] {
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 10);
        bgi::outtextxy(-40, 200, "jW");
      },
  };
  bgi::setcolor(bgi::YELLOW);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
  for (std::size_t k = 0; k < draws.size(); ++k) {
    draws[k]();
    EXPECT_FALSE(AllBlack()) << k;
    bgi::cleardevice();
    EXPECT_TRUE(AllBlack()) << k;
  }
  for (const auto& draw : draws) draw();
  bgi::cleardevice();
  bgi::cleardevice();
  EXPECT_TRUE(AllBlack());
  draws[1]();
  EXPECT_FALSE(AllBlack());
  bgi::clearviewport();
  EXPECT_TRUE(AllBlack());
}

TEST(GraphicsPixelExact, ClearingBlackensLinesSpreadDownThePage) {
  StartHeadless();
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::WHITE);
  // Short texts far apart, from the bottom up and then from the top down,
  // narrow and wide: more separate places than a clear keeps apart.
  for (int y = 470; y >= 0; y -= 37) bgi::outtextxy(y % 300, y, "x");
  for (int y = 3; y < 480; y += 41) bgi::outtextxy(0, y, std::string(y % 3 == 0 ? 80 : 2, 'M'));
  bgi::putpixel(639, 240, bgi::WHITE);
  EXPECT_FALSE(AllBlack());
  bgi::cleardevice();
  EXPECT_TRUE(AllBlack());
}

}  // namespace
