/*
 * Translates SDL events into DOS key codes and window commands, and works out where the page sits
 * in the window. Characters come from text input events, the keys of the table from key presses.
 * WindowKeyOf and SdlEventToKeys share one test for the window's own keys, so such a press never
 * gives key codes as well.
 */
#include "dos/graphics/sdl_keys.h"

#include <algorithm>

#include "dos/graphics/bgi.h"

namespace bgi {
namespace {

struct KeyMapping {
  SDL_Keycode sym;
  int first;
  int second;  // -1: a one-code key
};

// These codes match the named keys of the headless scripts; change both together.
constexpr KeyMapping kKeys[] = {
    {SDLK_RETURN, 13, -1},  {SDLK_KP_ENTER, 13, -1}, {SDLK_ESCAPE, 27, -1}, {SDLK_BACKSPACE, 8, -1},
    {SDLK_TAB, 9, -1},      {SDLK_UP, 0, 72},        {SDLK_DOWN, 0, 80},    {SDLK_LEFT, 0, 75},
    {SDLK_RIGHT, 0, 77},    {SDLK_HOME, 0, 71},      {SDLK_END, 0, 79},     {SDLK_PAGEUP, 0, 73},
    {SDLK_PAGEDOWN, 0, 81}, {SDLK_INSERT, 0, 82},    {SDLK_DELETE, 0, 83},  {SDLK_F1, 0, 59},
    {SDLK_F2, 0, 60},       {SDLK_F3, 0, 61},        {SDLK_F4, 0, 62},      {SDLK_F5, 0, 63},
    {SDLK_F6, 0, 64},       {SDLK_F7, 0, 65},        {SDLK_F8, 0, 66},      {SDLK_F9, 0, 67},
    {SDLK_F10, 0, 68},      {SDLK_F11, 0, 133},      {SDLK_F12, 0, 134},
};

// The window's key that a press is, repeats included.
WindowKey PressedWindowKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return WindowKey::kNone;
  const SDL_Keycode sym = event.key.keysym.sym;
  if (sym == SDLK_PRINTSCREEN) return WindowKey::kSaveScreenshot;
  if ((event.key.keysym.mod & KMOD_ALT) != 0 && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    return WindowKey::kToggleFullscreen;
  }
  return WindowKey::kNone;
}

}  // namespace

WindowKey WindowKeyOf(const SDL_Event& event) {
  const WindowKey key = PressedWindowKey(event);
  // A held key acts once, so full screen does not flip back and forth.
  return key != WindowKey::kNone && event.key.repeat == 0 ? key : WindowKey::kNone;
}

PagePlace FitPage(int w, int h) {
  // A 1920 x 1080 window gives min(3, 2) = 2, placed at (320, 60). Below 640 x 480 the scale stays
  // 1 and the offsets turn negative, cutting both sides alike.
  const int scale = std::max(1, std::min(w / kWidth, h / kHeight));
  return {(w - kWidth * scale) / 2, (h - kHeight * scale) / 2, scale};
}

std::vector<int> SdlEventToKeys(const SDL_Event& event) {
  std::vector<int> codes;
  // Repeats count here too, or holding Alt+Enter would leak 13s to the reader.
  if (PressedWindowKey(event) != WindowKey::kNone) return codes;
  switch (event.type) {
    case SDL_KEYDOWN:
      for (const KeyMapping& k : kKeys) {
        if (k.sym != event.key.keysym.sym) continue;
        codes.push_back(k.first);
        if (k.second >= 0) codes.push_back(k.second);
        break;
      }
      break;
    case SDL_TEXTINPUT: {
      // UTF-8: one byte below 0x80, two bytes (C2 or C3 lead) up to 0xFF;
      // anything wider has no code on this keyboard.
      const unsigned char* p = reinterpret_cast<const unsigned char*>(event.text.text);
      while (*p) {
        if (*p < 0x80) {
          codes.push_back(*p++);
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
          // C3 A9 gives 0xC0 | 0x29 = 0xE9.
          codes.push_back(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
          p += 2;
        } else {
          // Skips the whole character; the closing zero is no continuation byte, so the skip stops
          // there.
          ++p;
          while ((*p & 0xC0) == 0x80) ++p;
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Closing the window reads as ESC.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) codes.push_back(27);
      break;
    default:
      break;
  }
  return codes;
}

}  // namespace bgi
