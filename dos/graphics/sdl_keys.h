// SDL events as the key codes of the old console key read, and the keys
// that belong to the window itself.
#pragma once

#include <SDL.h>

#include <vector>

namespace bgi {

// The codes that one event gives, in order: nothing for events that are no
// key. Printable characters come from text input (Latin-1 where they have a
// code below 256), the others from key presses: ENTER 13, ESC 27,
// BACKSPACE 8, TAB 9, extended keys 0 followed by their scan code. Closing
// the window reads as ESC. The window's own keys (WindowKeyOf) give nothing.
std::vector<int> SdlEventToKeys(const SDL_Event& event);

// Keys that the window handles and the program never reads: Alt+Enter
// switches between the window and the full screen, Print Screen saves the
// page. A held key's repeats do nothing.
enum class WindowKey { kNone, kToggleFullscreen, kSaveScreenshot };
WindowKey WindowKeyOf(const SDL_Event& event);

// Where the 640 x 480 page goes in a window of w x h pixels: the largest
// whole-number scale that fits (at least 1), centred; the rest stays black.
struct PagePlace {
  int x, y, scale;
  bool operator==(const PagePlace&) const = default;
};
PagePlace FitPage(int w, int h);

}  // namespace bgi
