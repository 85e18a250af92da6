// velmar's main menu: its four items, each in a plain and a selected look.
#pragma once

#include <cstdint>
#include <span>

namespace velmar {

struct MenuItem {
  std::int16_t y;
  const char* text;
  std::span<const char* const> description;
};

// The four items of the main menu, all at x = kMenuItemX.
std::span<const MenuItem, 4> MainMenuItems();
constexpr std::int16_t kMenuItemX = 20;

// The item in its plain look with its description lines; colour and fill
// settings are kept.
void DrawMenuItem(int index);
// The item in its selected look; the colour is kept, the fill is left solid
// light cyan.
void HighlightMenuItem(int index);

}  // namespace velmar
