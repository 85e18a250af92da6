// The drawing pieces that every screen of the DOS program shares: graphics
// start and stop, the banner, centred lines, caption boxes, the message box
// and the one-line input box (the main menu's items are velmar's own, in
// dos/velmar/menu.h).
//
// Coordinates are signed 16-bit numbers, and every half is taken on its own
// term with the division truncating toward zero, as the screens' layouts
// were made with. Colours are the 16 palette numbers (graphics/bgi.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The largest x and y of the screen, as the graphics system gives them.
std::int16_t ScreenMaxX();
std::int16_t ScreenMaxY();

// Starts graphics (the backend that bgi::SetBackend chose, else a window);
// on failure prints "Graphics error: ..." on the text screen and ends the
// program with exit status 1.
void StartGraphics();
// Back to the text screen.
void StopGraphics();

// Clears the screen and draws the two banner lines; leaves colour 15.
void DrawBanner();

// One line centred on the screen: the caption in the current colour, then
// the value (if not empty) in red, after which the colour is yellow.
void DrawCentredLine(std::int16_t y, std::string_view caption, std::string_view value = {});

// A filled box (current fill settings, outline in the current colour) with
// a line in `edgeColour` over its top edge and the caption centred on it;
// leaves colour 15.
void DrawCaptionBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                    int edgeColour, int captionColour, std::string_view caption);

// The emphasis colours of a message box's second line.
constexpr int kNoEmphasis = 0;
constexpr int kRedEmphasis = 4;
constexpr int kWhiteEmphasis = 15;

// A modal message box: the title in its top edge, three or four lines
// centred below it, line 2 in the emphasis colour (0: black like the
// others). Returns the key that closed it (0 for an extended key, whose scan
// code stays unread); the screen under the box is restored. A line with a
// path or a list that is too wide for the screen is fitted
// (FitMessageLines); the box then grows by a line for each line added.
int ShowMessageBox(std::string_view title, int emphasis, std::string_view line1,
                   std::string_view line2, std::string_view line3, std::string_view line4 = {});

// One line of a message box, and whether it is drawn in the emphasis colour.
struct BoxLine {
  std::string text;
  bool emphasised = false;
  bool operator==(const BoxLine&) const = default;
};

// A message box's lines (the one at index `emphasised` in the emphasis
// colour) made to fit `width` pixels of the current font, for lines that
// hold a file's path or a list of names, which can be of any length. Such a
// line that is too wide has its path shortened in the middle, keeping the
// drive, the last folders and the file's name ("z:\...\races\02\02qual.txt"),
// or its list wrapped after the commas over as many lines as it takes, each
// keeping the line's emphasis. Every other line is kept as it is: the
// program's own words are not changed.
std::vector<BoxLine> FitMessageLines(std::span<const std::string_view> lines, int emphasised,
                                     int width);

// A modal one-line input box at `top` with the prompt as its caption. Keys
// 32 to 126 are typed, BACKSPACE takes the last one back, ENTER ends; all
// else is ignored. The text keeps within capacity - 1 characters (the
// capacity counts the terminating zero of the fixed buffer it fills). The
// screen under the box is restored.
std::string ReadLineBox(std::int16_t top, std::string_view prompt, std::size_t capacity);

}  // namespace dos
