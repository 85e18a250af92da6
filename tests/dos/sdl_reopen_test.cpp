// The window backend around a run of the simulator: keys typed while its
// window was away (into the simulator, or into DOSBox's window) never reach
// a key read. SDL's dummy video driver stands in for a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dos/graphics/bgi.h"

namespace {

void Type(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlWindow, KeysTypedWhileItWasClosedDoNotReachTheKeyReads) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  bgi::SetBackend(bgi::MakeSdlBackend());
  bgi::initgraph();
  ASSERT_EQ(bgi::graphresult(), bgi::grOk) << bgi::grapherrormsg(bgi::grError);
  Type("a");
  EXPECT_EQ(bgi::getch(), 'a');
  // Typed ahead before the simulator starts, then while it runs.
  Type("bc");
  bgi::closegraph();
  Type("d");
  bgi::initgraph();
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  Type("e");
  EXPECT_EQ(bgi::getch(), 'e');
  bgi::SetBackend(nullptr);
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
