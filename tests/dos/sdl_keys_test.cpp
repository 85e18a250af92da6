// SDL events as console key codes.
#include "dos/graphics/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

SDL_Event KeyDown(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event KeyWith(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(SdlKeys, EventsGiveTheConsoleCodes) {
  struct Case {
    const char* name;
    SDL_Event event;
    std::vector<int> codes;
  } cases[] = {
      {"enter", KeyDown(SDLK_RETURN), {13}},
      {"keypad enter", KeyDown(SDLK_KP_ENTER), {13}},
      {"escape", KeyDown(SDLK_ESCAPE), {27}},
      {"backspace", KeyDown(SDLK_BACKSPACE), {8}},
      {"tab", KeyDown(SDLK_TAB), {9}},
      {"up", KeyDown(SDLK_UP), {0, 72}},
      {"down", KeyDown(SDLK_DOWN), {0, 80}},
      {"left", KeyDown(SDLK_LEFT), {0, 75}},
      {"right", KeyDown(SDLK_RIGHT), {0, 77}},
      {"home", KeyDown(SDLK_HOME), {0, 71}},
      {"end", KeyDown(SDLK_END), {0, 79}},
      {"page up", KeyDown(SDLK_PAGEUP), {0, 73}},
      {"page down", KeyDown(SDLK_PAGEDOWN), {0, 81}},
      {"insert", KeyDown(SDLK_INSERT), {0, 82}},
      {"delete", KeyDown(SDLK_DELETE), {0, 83}},
      {"F1", KeyDown(SDLK_F1), {0, 59}},
      {"F5", KeyDown(SDLK_F5), {0, 63}},
      {"F10", KeyDown(SDLK_F10), {0, 68}},
      {"F12", KeyDown(SDLK_F12), {0, 134}},
      // Printable keys arrive as text; their key press gives nothing.
      {"key a pressed", KeyDown(SDLK_a), {}},
      {"shift alone", KeyDown(SDLK_LSHIFT), {}},
      {"text a", Text("a"), {'a'}},
      {"text Y", Text("Y"), {'Y'}},
      {"text backslash", Text("\\"), {'\\'}},
      {"text of two", Text("c:"), {'c', ':'}},
      {"latin-1 e acute", Text("\xC3\xA9"), {0xE9}},
      {"euro sign has no code", Text("\xE2\x82\xAC"), {}},
      {"window closed", Window(SDL_WINDOWEVENT_CLOSE), {27}},
      {"window exposed", Window(SDL_WINDOWEVENT_EXPOSED), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(bgi::SdlEventToKeys(c.event), c.codes) << c.name;

  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_RETURN;
  EXPECT_TRUE(bgi::SdlEventToKeys(up).empty());
}

// The window's own keys act once a press and never reach the program's
// key reads; the same keys without Alt, and Alt with others, are keys.
TEST(SdlKeys, WindowKeysAreTheWindowsAlone) {
  using bgi::WindowKey;
  struct Case {
    const char* name;
    SDL_Event event;
    WindowKey action;
    std::vector<int> codes;
  } cases[] = {
      {"alt enter", KeyWith(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), WindowKey::kToggleFullscreen, {}},
      {"right alt keypad enter",
       KeyWith(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT),
       WindowKey::kToggleFullscreen,
       {}},
      {"alt enter held", KeyWith(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 1), WindowKey::kNone, {}},
      {"alt enter released", KeyWith(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), WindowKey::kNone, {}},
      {"print screen", KeyWith(SDL_KEYDOWN, SDLK_PRINTSCREEN, 0), WindowKey::kSaveScreenshot, {}},
      {"alt print screen",
       KeyWith(SDL_KEYDOWN, SDLK_PRINTSCREEN, KMOD_LALT),
       WindowKey::kSaveScreenshot,
       {}},
      {"print screen held", KeyWith(SDL_KEYDOWN, SDLK_PRINTSCREEN, 0, 1), WindowKey::kNone, {}},
      {"enter with shift", KeyWith(SDL_KEYDOWN, SDLK_RETURN, KMOD_LSHIFT), WindowKey::kNone, {13}},
      {"enter with ctrl", KeyWith(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), WindowKey::kNone, {13}},
      {"alt escape", KeyWith(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LALT), WindowKey::kNone, {27}},
      {"alt up", KeyWith(SDL_KEYDOWN, SDLK_UP, KMOD_LALT), WindowKey::kNone, {0, 72}},
      {"text", Text("a"), WindowKey::kNone, {'a'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bgi::WindowKeyOf(c.event), c.action) << c.name;
    EXPECT_EQ(bgi::SdlEventToKeys(c.event), c.codes) << c.name;
  }
}

TEST(SdlKeys, ThePageTakesTheLargestWholeScaleCentred) {
  struct Case {
    int w, h;
    bgi::PagePlace place;
  } cases[] = {
      {640, 480, {0, 0, 1}},       // the page's own size
      {641, 481, {0, 0, 1}},       // odd pixel left over on the right and bottom
      {1279, 959, {319, 239, 1}},  // one short of twice the size
      {1280, 960, {0, 0, 2}},
      {1920, 1080, {320, 60, 2}},   // wide screen: borders left and right
      {1280, 1600, {0, 320, 2}},    // tall window: borders above and below
      {3840, 2160, {640, 120, 4}},  // 4K: four times, borders all round
      {2000, 480, {680, 0, 1}},     // a wide strip keeps the height's scale
      {320, 240, {-160, -120, 1}},  // smaller than the page: never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bgi::FitPage(c.w, c.h), c.place) << c.w << "x" << c.h;
  }
}

}  // namespace
