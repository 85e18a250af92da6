#include "dos/screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dos/graphics/bgi.h"
#include "engine/texts.h"

namespace dos {

namespace {

const engine::ScreenTexts& Texts() {
  return engine::VelmarTexts().screens;
}

// Every coordinate is a signed 16-bit number.
using Coord = std::int16_t;

Coord Half(int v) {
  return static_cast<Coord>(static_cast<Coord>(v) / 2);
}
Coord Width(std::string_view text) {
  return static_cast<Coord>(bgi::textwidth(text));
}
Coord Height() {
  return static_cast<Coord>(bgi::textheight("H"));
}

// A saved screen rectangle, put back when the box closes.
class SavedRect {
 public:
  SavedRect(Coord left, Coord top, Coord right, Coord bottom)
      : left_(left), top_(top), image_(bgi::imagesize(left, top, right, bottom)) {
    bgi::getimage(left, top, right, bottom, image_.data());
  }
  void Restore() { bgi::putimage(left_, top_, image_.data(), bgi::COPY_PUT); }

 private:
  Coord left_, top_;
  std::vector<std::uint8_t> image_;
};

}  // namespace

void StartGraphics() {
  // The driver and both fonts are part of the program: there is nothing to
  // register or find on disk.
  bgi::initgraph();
  int result = bgi::graphresult();
  if (result != bgi::grOk) {
    std::fputs(engine::ComposeText(Texts().graphicsError, {bgi::grapherrormsg(result)}).c_str(),
               stdout);
    std::fflush(stdout);
    std::exit(1);
  }
}

std::int16_t ScreenMaxX() {
  return static_cast<Coord>(bgi::getmaxx());
}

std::int16_t ScreenMaxY() {
  return static_cast<Coord>(bgi::getmaxy());
}

void StopGraphics() {
  bgi::closegraph();
}

void DrawBanner() {
  bgi::cleardevice();
  const std::string_view title = Texts().bannerTitle;
  bgi::setcolor(bgi::GREEN);
  bgi::outtextxy(Half(ScreenMaxX()) - Half(Width(title)), 1, title);
  const std::string_view version = Texts().bannerVersion;
  bgi::setcolor(bgi::YELLOW);
  bgi::outtextxy(Half(ScreenMaxX()) - Half(Width(version)), 12, version);
  bgi::setcolor(bgi::WHITE);
}

void DrawCentredLine(std::int16_t y, std::string_view caption, std::string_view value) {
  std::string joined = std::string(caption).append(value);
  if (joined.size() > 79) joined.resize(79);
  const Coord x = static_cast<Coord>(Half(ScreenMaxX()) - Half(Width(joined)));
  bgi::outtextxy(x, y, caption);
  if (!value.empty()) {
    bgi::setcolor(bgi::RED);
    bgi::outtextxy(x + Width(caption), y, value);
    bgi::setcolor(bgi::YELLOW);
  }
}

void DrawCaptionBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    int edge_colour, int caption_colour, std::string_view caption) {
  const int corners[] = {left, top, right, top, right, bottom, left, bottom};
  bgi::fillpoly(4, corners);
  bgi::setcolor(edge_colour);
  bgi::line(left + 15, top, right - 15, top);
  bgi::setcolor(caption_colour);
  bgi::outtextxy(Half(left + right) - Half(Width(caption)), top, caption);
  bgi::setcolor(bgi::WHITE);
}

int ShowMessageBox(std::string_view title, int emphasis, std::string_view line1,
                   std::string_view line2, std::string_view line3, std::string_view line4) {
  const Coord h = Height();
  const Coord w = std::max({Width(line1), Width(line2), Width(line3), Width(line4)});
  const Coord left = static_cast<Coord>(Half(ScreenMaxX()) - Half(w) - 5);
  const Coord top = 200;
  const Coord right = static_cast<Coord>(Half(ScreenMaxX()) + Half(w) + 5);
  const Coord bottom = static_cast<Coord>(220 + 5 * h);
  SavedRect saved(left, top, right, bottom);

  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(left, top, right, bottom);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  DrawCaptionBox(left, top, right, bottom, bgi::LIGHTGRAY, bgi::BLUE, title);
  bgi::setcolor(bgi::BLACK);
  const Coord centre = Half(left + right);
  auto centred = [&](int y, std::string_view text) {
    bgi::outtextxy(centre - Half(Width(text)), y, text);
  };
  centred(200 + h + 4, line1);
  const int colour = bgi::getcolor();
  if (emphasis != kNoEmphasis) bgi::setcolor(emphasis);
  centred(200 + 2 * h + 8, line2);
  if (emphasis != kNoEmphasis) bgi::setcolor(colour);
  centred(200 + 3 * h + 12, line3);
  if (!line4.empty()) centred(200 + 4 * h + 16, line4);

  const int key = bgi::getch();
  saved.Restore();
  return key;
}

std::string ReadLineBox(std::int16_t top, std::string_view prompt, std::size_t capacity) {
  const Coord h = Height();
  const Coord left = static_cast<Coord>(Half(ScreenMaxX()) - Half(Width(prompt)) - 20);
  const Coord right = static_cast<Coord>(Half(ScreenMaxX()) + Half(Width(prompt)) + 20);
  const Coord bottom = static_cast<Coord>(top + 3 * h);
  SavedRect saved(left, top, right, bottom);

  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(left, top, right, bottom);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::DARKGRAY);
  DrawCaptionBox(left, top, right, bottom, bgi::DARKGRAY, bgi::YELLOW, prompt);

  std::string text;
  for (;;) {
    const int key = bgi::getch();
    if (key == 13) break;
    if (key == 8) {
      if (!text.empty()) text.pop_back();
    } else if (key >= 32 && key <= 126) {
      // The text fills a fixed buffer that keeps one byte for its end.
      if (text.size() + 1 < capacity) text.push_back(static_cast<char>(key));
    } else {
      continue;
    }
    DrawCaptionBox(left, top, right, bottom, bgi::DARKGRAY, bgi::YELLOW, prompt);
    bgi::setcolor(bgi::WHITE);
    const Coord y = static_cast<Coord>(bottom - h - 3);
    bgi::outtextxy(left + 5, y, text);
    bgi::outtextxy(left + Width(text) + 5, y, "_");
  }
  saved.Restore();
  return text;
}

}  // namespace dos
