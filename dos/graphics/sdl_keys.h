// SDL events as the key codes of the old console key read.
#pragma once

#include <SDL.h>

#include <vector>

namespace bgi {

// The codes that one event gives, in order: nothing for events that are no
// key. Printable characters come from text input (Latin-1 where they have a
// code below 256), the others from key presses: ENTER 13, ESC 27,
// BACKSPACE 8, TAB 9, extended keys 0 followed by their scan code. Closing
// the window reads as ESC.
std::vector<int> SdlEventToKeys(const SDL_Event& event);

}  // namespace bgi
