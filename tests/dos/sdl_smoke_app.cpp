// Driven by sdl_smoke.sh under Xvfb: opens the window, reports every key
// code on stdout, and closes and reopens the window on request.
//   "ready N"   graphics started for the N-th time
//   "key C"     a key code
//   "closed"    graphics stopped
// The key q or ESC stops graphics; after the second stop the program ends.
#include <cstdio>

#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "dos/velmar/menu.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (int round = 1;; ++round) {
    dos::StartGraphics();
    dos::DrawBanner();
    velmar::DrawMenuItem(0);
    velmar::HighlightMenuItem(0);
    std::printf("ready %d\n", round);
    for (;;) {
      int k = bgi::getch();
      std::printf("key %d\n", k);
      if (k == 'q' || k == 27) break;
    }
    dos::StopGraphics();
    std::printf("closed\n");
    if (round >= 2) return 0;
  }
}
