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

}  // namespace
