// Run by scripts/bench-window.sh under Xvfb: opens velmar's window, draws
// the main menu as velmar does, shows it once and reports when that frame
// was on the screen (CLOCK_REALTIME, ns) and the process's peak resident
// memory, then ends.
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "dos/velmar/menu.h"

int main() {
  dos::StartGraphics();
  dos::DrawBanner();
  for (int i = 0; i < 4; ++i) velmar::DrawMenuItem(i);
  velmar::HighlightMenuItem(0);
  bgi::delay(0);  // shows the changed page
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("first_frame_ns %lld\npeak_rss_kb %ld\n",
              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss);
  dos::StopGraphics();
  return 0;
}
