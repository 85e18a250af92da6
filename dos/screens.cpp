#include "dos/screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/transcript.h"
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

// The 8x8 font has no ellipsis character.
constexpr std::string_view kEllipsis = "...";

// The text cut in its middle to fit `room` pixels, both ends kept.
std::string CutInTheMiddle(std::string_view text, int room) {
  for (std::size_t n = text.size(); n > 0; --n) {
    std::string cut = std::string(text.substr(0, (n + 1) / 2)).append(kEllipsis);
    cut.append(text.substr(text.size() - n / 2));
    if (Width(cut) <= room) return cut;
  }
  return std::string(kEllipsis);
}

// A DOS path shortened to fit `room` pixels: the drive (or the first
// part), then "...", then as many of the last parts as fit.
std::string ShortenPath(std::string_view path, int room) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string head = std::string(parts.front()).append("\\").append(kEllipsis);
  for (std::size_t first = 2; first < parts.size(); ++first) {
    std::string shortened = head;
    for (std::size_t k = first; k < parts.size(); ++k) shortened.append("\\").append(parts[k]);
    if (Width(shortened) <= room) return shortened;
  }
  return CutInTheMiddle(path, room);
}

// The line's longest word (a run without spaces) that holds a backslash.
std::string_view PathWord(std::string_view line) {
  std::string_view best;
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(start, end - start);
    if (word.find('\\') != std::string_view::npos && word.size() > best.size()) best = word;
    start = end + 1;
  }
  return best;
}

// A list wrapped after its commas into lines of at most `width` pixels,
// the comma that ends a line included (an item wider than that stays whole
// on its own line).
std::vector<std::string> WrapList(std::string_view line, int width) {
  std::vector<std::string> wrapped;
  std::string current;
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t end = line.find(", ", start);
    if (end == std::string_view::npos) end = line.size();
    std::string_view item = line.substr(start, end - start);
    if (current.empty()) {
      current = item;
    } else if (Width(std::string(current).append(", ").append(item).append(",")) <= width) {
      current.append(", ").append(item);
    } else {
      wrapped.push_back(current + ",");
      current = item;
    }
    start = end + 2;
  }
  wrapped.push_back(current);
  return wrapped;
}

}  // namespace

std::vector<BoxLine> FitMessageLines(std::span<const std::string_view> lines, int emphasised,
                                     int width) {
  std::vector<BoxLine> fitted;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const bool emphasis = static_cast<int>(i) == emphasised;
    const std::string_view path = PathWord(line);
    const bool fits = Width(line) <= width;
    if (!fits && !path.empty()) {
      const std::size_t at = static_cast<std::size_t>(path.data() - line.data());
      const int room = width - (Width(line) - Width(path));
      std::string shortened = std::string(line.substr(0, at)).append(ShortenPath(path, room));
      shortened.append(line.substr(at + path.size()));
      fitted.push_back({shortened, emphasis});
    } else if (!fits && line.find(", ") != std::string_view::npos) {
      for (std::string& part : WrapList(line, width)) fitted.push_back({part, emphasis});
    } else {
      // A line that fits, or one that can be neither shortened nor wrapped.
      fitted.push_back({std::string(line), emphasis});
    }
  }
  return fitted;
}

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
  TranscriptGraphicsOff();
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
  TranscriptScreen({title, version});
}

void DrawCentredLine(std::int16_t y, std::string_view caption, std::string_view value) {
  // Centred as the two joined in a line of at most 79 characters.
  char joined[79];
  const std::size_t head = std::min(caption.size(), sizeof joined);
  const std::size_t tail = std::min(value.size(), sizeof joined - head);
  std::copy_n(caption.data(), head, joined);
  std::copy_n(value.data(), tail, joined + head);
  const Coord x =
      static_cast<Coord>(Half(ScreenMaxX()) - Half(Width(std::string_view(joined, head + tail))));
  bgi::outtextxy(x, y, caption);
  if (!value.empty()) {
    bgi::setcolor(bgi::RED);
    bgi::outtextxy(x + Width(caption), y, value);
    bgi::setcolor(bgi::YELLOW);
  }
}

void DrawCaptionBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    int edgeColour, int captionColour, std::string_view caption) {
  const int corners[] = {left, top, right, top, right, bottom, left, bottom};
  bgi::fillpoly(4, corners);
  bgi::setcolor(edgeColour);
  bgi::line(left + 15, top, right - 15, top);
  bgi::setcolor(captionColour);
  bgi::outtextxy(Half(left + right) - Half(Width(caption)), top, caption);
  bgi::setcolor(bgi::WHITE);
}

int ShowMessageBox(std::string_view title, int emphasis, std::string_view line1,
                   std::string_view line2, std::string_view line3, std::string_view line4) {
  const Coord h = Height();
  // The widest line whose box keeps within the screen's edges.
  const int room = 2 * (Half(ScreenMaxX()) - 5) + 1;
  const std::string_view given[] = {line1, line2, line3, line4};
  std::vector<BoxLine> lines = FitMessageLines(given, 1, room);
  // Lines beyond the bottom of the screen are left out, the last one shown
  // says so.
  const std::size_t most =
      static_cast<std::size_t>(std::max(4, (ScreenMaxY() - 200) / (h + 4) - 1));
  if (lines.size() > most) {
    lines.resize(most);
    lines.back().text = std::string(kEllipsis);
  }
  Coord w = 0;
  for (const BoxLine& l : lines) w = std::max(w, Width(l.text));
  const Coord left = static_cast<Coord>(Half(ScreenMaxX()) - Half(w) - 5);
  const Coord top = 200;
  const Coord right = static_cast<Coord>(Half(ScreenMaxX()) + Half(w) + 5);
  // Four lines' height as the box always has, more when lines were added.
  const int count = static_cast<int>(lines.size());
  const Coord bottom = static_cast<Coord>(std::max(220 + 5 * h, 200 + (count + 1) * (h + 4)));
  SavedRect saved(left, top, right, bottom);
  TranscriptBox shown(title, {line1, line2, line3, line4});

  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(left, top, right, bottom);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  DrawCaptionBox(left, top, right, bottom, bgi::LIGHTGRAY, bgi::BLUE, title);
  bgi::setcolor(bgi::BLACK);
  const Coord centre = Half(left + right);
  const int colour = bgi::getcolor();
  for (int k = 0; k < count; ++k) {
    const BoxLine& l = lines[static_cast<std::size_t>(k)];
    if (l.emphasised && emphasis != kNoEmphasis) bgi::setcolor(emphasis);
    bgi::outtextxy(centre - Half(Width(l.text)), 200 + (k + 1) * (h + 4), l.text);
    if (l.emphasised && emphasis != kNoEmphasis) bgi::setcolor(colour);
  }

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
    const Coord y = static_cast<Coord>(bottom - h - 3);
    bgi::outtextxy(left + 5, y, text);
    bgi::outtextxy(left + Width(text) + 5, y, "_");
  }
  saved.Restore();
  return text;
}

}  // namespace dos
