#include "dos/screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/transcript.h"

namespace dos {

std::int16_t ScreenMaxX = 0;
std::int16_t ScreenMaxY = 0;

namespace {

// The maker's web site, shown at the end of the banner's version line.
constexpr const char* kWebAddress = "http://www.tessik.example.net";

using i16 = std::int16_t;

i16 Half(int v) {
  return static_cast<i16>(static_cast<i16>(v) / 2);
}
i16 Width(std::string_view text) {
  return static_cast<i16>(bgi::textwidth(text));
}
i16 Height() {
  return static_cast<i16>(bgi::textheight("H"));
}

constexpr const char* kItem0Lines[] = {
    "The util will run Nascar 2 and you will qualify at the selected track",
    "Remember: a) use the track as mentioned above",
    "          b) save the qualify results to the NNqual file (NN-race number)",
    "          c) exit the track and save your game",
    "Util will then compare your qualify results to the 'real' drivers times and",
    "new starting grid will be generated",
};
constexpr const char* kItem1Lines[] = {
    "The util run the sim and you must restore your game (after qual/during race)",
    "After end of race: a) save your results to the NNrace file (NN-race number)",
    "                   b) if wrecked use 'Accelerate' feature and the save game",
};
constexpr const char* kItem2Lines[] = {
    "After each race standings will be generated, basing on the race results",
    "Remember: do not use this option if your race is not over !",
};

// A saved screen rectangle, put back when the box closes.
class SavedRect {
 public:
  SavedRect(i16 left, i16 top, i16 right, i16 bottom)
      : left_(left), top_(top), image_(bgi::imagesize(left, top, right, bottom)) {
    bgi::getimage(left, top, right, bottom, image_.data());
  }
  void Restore() { bgi::putimage(left_, top_, image_.data(), bgi::COPY_PUT); }

 private:
  i16 left_, top_;
  std::vector<std::uint8_t> image_;
};

// The item's box, text and black digit, as both looks draw them.
void DrawItemFace(const MenuItem& item, int index, int edge_colour) {
  const i16 y = item.y;
  DrawCaptionBox(kMenuItemX, y, static_cast<i16>(kMenuItemX + Width(item.text) + 5),
                 static_cast<i16>(y + Height() + 5), edge_colour, edge_colour, "");
  bgi::setcolor(bgi::BLUE);
  bgi::outtextxy(22, y + 2, item.text);
  if (index < 3) {
    bgi::setcolor(bgi::BLACK);
    bgi::outtextxy(22, y + 2, std::string_view(item.text, 1));
  }
}

}  // namespace

const MenuItem MainMenuItems[4] = {
    {125, "1 - Qualification session", kItem0Lines},
    {215, "2 - Race or Continue race session", kItem1Lines},
    {305, "3 - Scoring and generating standings + statistics", kItem2Lines},
    {390, "ESC key - exit Velmar", {}},
};

void StartGraphics() {
  // The driver and both fonts are part of the program: there is nothing to
  // register or find on disk.
  bgi::initgraph();
  int result = bgi::graphresult();
  if (result != bgi::grOk) {
    std::printf("Graphics error: %s\n", bgi::grapherrormsg(result));
    std::fflush(stdout);
    std::exit(1);
  }
  ScreenMaxX = static_cast<i16>(bgi::getmaxx());
  ScreenMaxY = static_cast<i16>(bgi::getmaxy());
}

void StopGraphics() {
  bgi::closegraph();
  TranscriptGraphicsOff();
}

void DrawBanner() {
  bgi::cleardevice();
  const std::string_view title = "Velmar utility - racing with 'real' Nascar WC Cup starting grid";
  bgi::setcolor(bgi::GREEN);
  bgi::outtextxy(Half(ScreenMaxX) - Half(Width(title)), 1, title);
  const std::string version = std::string("1.3 (99-02-17) Tessik (") + kWebAddress + ")";
  bgi::setcolor(bgi::YELLOW);
  bgi::outtextxy(Half(ScreenMaxX) - Half(Width(version)), 12, version);
  bgi::setcolor(bgi::WHITE);
  TranscriptScreen({title, version});
}

void DrawCentredLine(std::int16_t y, std::string_view caption, std::string_view value) {
  std::string joined = std::string(caption).append(value);
  if (joined.size() > 79) joined.resize(79);
  const i16 x = static_cast<i16>(Half(ScreenMaxX) - Half(Width(joined)));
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

void DrawMenuItem(int index) {
  const MenuItem& item = MainMenuItems[index];
  const int colour = bgi::getcolor();
  bgi::fillsettingstype fill;
  bgi::getfillsettings(&fill);
  bgi::setcolor(bgi::LIGHTGRAY);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  DrawItemFace(item, index, bgi::LIGHTGRAY);
  bgi::setcolor(bgi::LIGHTGRAY);
  for (std::size_t k = 0; k < item.description.size(); ++k)
    bgi::outtextxy(22, item.y + 17 + 10 * static_cast<int>(k), item.description[k]);
  bgi::setcolor(colour);
  bgi::setfillstyle(fill.pattern, fill.color);
}

void HighlightMenuItem(int index) {
  const int colour = bgi::getcolor();
  // 128 keeps only its low four bits on the 16-colour screen: black.
  bgi::setcolor(128);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTCYAN);
  DrawItemFace(MainMenuItems[index], index, 128);
  bgi::setcolor(colour);
}

int ShowMessageBox(std::string_view title, int emphasis, std::string_view line1,
                   std::string_view line2, std::string_view line3, std::string_view line4) {
  const i16 h = Height();
  const i16 w = std::max({Width(line1), Width(line2), Width(line3), Width(line4)});
  const i16 left = static_cast<i16>(Half(ScreenMaxX) - Half(w) - 5);
  const i16 top = 200;
  const i16 right = static_cast<i16>(Half(ScreenMaxX) + Half(w) + 5);
  const i16 bottom = static_cast<i16>(220 + 5 * h);
  SavedRect saved(left, top, right, bottom);
  TranscriptBox shown(title, {line1, line2, line3, line4});

  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(left, top, right, bottom);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  DrawCaptionBox(left, top, right, bottom, bgi::LIGHTGRAY, bgi::BLUE, title);
  bgi::setcolor(bgi::BLACK);
  const i16 centre = Half(left + right);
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
  const i16 h = Height();
  const i16 left = static_cast<i16>(Half(ScreenMaxX) - Half(Width(prompt)) - 20);
  const i16 right = static_cast<i16>(Half(ScreenMaxX) + Half(Width(prompt)) + 20);
  const i16 bottom = static_cast<i16>(top + 3 * h);
  SavedRect saved(left, top, right, bottom);
  TranscriptBox shown(std::string("? ") + std::string(prompt), {});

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
    const i16 y = static_cast<i16>(bottom - h - 3);
    bgi::outtextxy(left + 5, y, text);
    bgi::outtextxy(left + Width(text) + 5, y, "_");
  }
  saved.Restore();
  return text;
}

}  // namespace dos
