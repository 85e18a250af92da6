/*
 * Draws the main menu's four items, each as a filled box with its text in blue, in a plain or a
 * selected look. The items pair fixed y positions with the engine's texts and are built once, at
 * the first call. Both looks fill the same rectangle through one helper, so drawing one over the
 * other replaces it. Only the plain look draws the description lines.
 */
#include "dos/velmar/menu.h"

#include <array>
#include <string_view>

#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "engine/texts.h"

namespace velmar {
namespace {

constexpr std::int16_t kItemY[4] = {125, 215, 305, 390};

// 128 keeps only its low four bits on the 16-colour screen: black. The
// selected look draws its frame in it.
constexpr int kSelectedFrame = 128;

// The item's box, text and black digit, as both looks draw them.
void DrawItemFace(const MenuItem& item, int index, int edgeColour) {
  const std::int16_t y = item.y;
  const auto width = static_cast<std::int16_t>(bgi::textwidth(item.text));
  const auto height = static_cast<std::int16_t>(bgi::textheight("H"));
  // The outline takes the colour the caller has set, and the call leaves white behind, so the
  // text's colour must be set after it. A text 100 pixels wide gives a box from x 20 to 125.
  dos::DrawCaptionBox(kMenuItemX, y, static_cast<std::int16_t>(kMenuItemX + width + 5),
                      static_cast<std::int16_t>(y + height + 5), edgeColour, edgeColour, "");
  bgi::setcolor(bgi::BLUE);
  bgi::outtextxy(22, y + 2, item.text);
  // The first character is drawn again in black over the blue one; the fourth item's stays blue.
  if (index < 3) {
    bgi::setcolor(bgi::BLACK);
    bgi::outtextxy(22, y + 2, std::string_view(item.text, 1));
  }
}

}  // namespace

std::span<const MenuItem, 4> MainMenuItems() {
  static const std::array<MenuItem, 4> kItems = [] {
    const engine::ScreenTexts& texts = engine::VelmarTexts().screens;
    std::array<MenuItem, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = {kItemY[i], texts.menuItems[i].text, texts.menuItems[i].description};
    }
    return out;
  }();
  return kItems;
}

// The index must be 0 to 3; it is not checked.
void DrawMenuItem(int index) {
  const MenuItem& item = MainMenuItems()[static_cast<std::size_t>(index)];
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
  bgi::setcolor(kSelectedFrame);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTCYAN);
  DrawItemFace(MainMenuItems()[static_cast<std::size_t>(index)], index, kSelectedFrame);
  bgi::setcolor(colour);
}

}  // namespace velmar
