// The window backend: the page shown through a streaming texture, scaled
// by whole numbers with black borders. SDL's software renderer is the
// default: for one 640 x 480 page it shows the first frame sooner and needs
// a fraction of the memory of an accelerated one (SDL_RENDER_DRIVER and
// SDL_FRAMEBUFFER_ACCELERATION in the environment still choose another).
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "dos/graphics/bgi.h"
#include "dos/graphics/screenshot.h"
#include "dos/graphics/sdl_keys.h"

namespace bgi {
namespace {

constexpr const char* kTitle = "Velmar";
// How long the window's title tells where a screenshot went.
constexpr Uint64 kNoticeMs = 4000;
// The longest sleep between two looks at the event queue when nothing is
// due: a safety net only, as a wait ends as soon as the display has news.
constexpr int kLongestWaitMs = 1000;

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    Close();
    if (initialised_) SDL_Quit();
  }

  int Open(std::string* error) override {
    if (!initialised_) {
      // Ctrl-C and kill keep ending the program as they do in text mode.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      // Normal priority: the environment's choice wins.
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      // Without XDG_RUNTIME_DIR (and no Wayland socket path of its own) no
      // Wayland display can be reached, and trying prints libwayland's
      // "XDG_RUNTIME_DIR is invalid or not set" before our own message:
      // SDL's other drivers are tried in their usual order.
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("XDG_RUNTIME_DIR") == nullptr &&
          (wayland == nullptr || wayland[0] != '/')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
      }
      if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return grError;
      }
      initialised_ = true;
    }
    // Without a display SDL quietly draws off the screen, where nobody could
    // answer a key; an explicit choice of driver is respected.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      *error = "no display";
      return grNotDetected;
    }
    if (!have_place_) {
      int scale = 1;
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        int fit = std::min(mode.w * 9 / 10 / kWidth, mode.h * 9 / 10 / kHeight);
        if (fit > scale) scale = fit;
      }
      w_ = kWidth * scale;
      h_ = kHeight * scale;
      x_ = y_ = SDL_WINDOWPOS_CENTERED;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(kTitle, x_, y_, w_, h_, flags);
    if (window_ == nullptr) return Fail(error);
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Fail(error);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (texture_ == nullptr) return Fail(error);
    notice_until_ = 0;
    display_fd_ = DisplayFd();
    // Keys typed while the window was away (into the simulator, or into
    // DOSBox's window) were the simulator's: none reaches a key read.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEMOTION - 1);
    SDL_StartTextInput();
    return grOk;
  }

  void Close() override {
    // The keys typed ahead went to the window that goes away.
    pending_.clear();
    if (window_ != nullptr) {
      SDL_StopTextInput();
      // In full screen the place to come back to is the one from before.
      if (!fullscreen_) KeepPlace();
      have_place_ = true;
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    display_fd_ = -1;
  }

  int ReadKey(const Framebuffer& page, bool changed) override {
    if (!pending_.empty()) return Take();
    // No window, no keyboard: read as ESC rather than wait for ever.
    if (window_ == nullptr) return 27;
    if (changed) Present(page);
    SDL_Event e;
    while (pending_.empty()) {
      if (!NextEvent(&e, -1)) {
        if (notice_until_ != 0) continue;
        break;
      }
      Handle(e, page);
    }
    return pending_.empty() ? 27 : Take();
  }

  void Delay(const Framebuffer& page, bool changed, int ms) override {
    if (window_ == nullptr) {
      SDL_Delay(static_cast<Uint32>(ms));
      return;
    }
    if (changed) Present(page);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(ms);
    for (Uint64 now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
      SDL_Event e;
      // Keys pressed meanwhile wait in the buffer, as typed-ahead keys do.
      if (NextEvent(&e, static_cast<int>(end - now))) Handle(e, page);
    }
  }

 private:
  int Fail(std::string* error) {
    *error = SDL_GetError();
    Close();
    have_place_ = false;
    return grError;
  }

  int Take() {
    int k = pending_.front();
    pending_.pop_front();
    return k;
  }

  void KeepPlace() {
    SDL_GetWindowPosition(window_, &x_, &y_);
    SDL_GetWindowSize(window_, &w_, &h_);
  }

  // Waits up to `ms` (-1: without end) for an event; a screenshot notice in
  // the title ends meanwhile when its time is up. False when none came.
  bool NextEvent(SDL_Event* e, int ms) {
    if (notice_until_ != 0) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= notice_until_) {
        SDL_SetWindowTitle(window_, kTitle);
        notice_until_ = 0;
      } else {
        const int left = static_cast<int>(notice_until_ - now);
        ms = ms < 0 ? left : std::min(ms, left);
      }
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(ms < 0 ? 0 : ms);
    for (;;) {
      if (SDL_PollEvent(e) != 0) return true;
      const Uint64 now = SDL_GetTicks64();
      if (ms >= 0 && now >= end) return false;
      const int wait =
          ms < 0 ? kLongestWaitMs : static_cast<int>(std::min<Uint64>(end - now, kLongestWaitMs));
      // Not SDL_WaitEventTimeout over X: SDL 2.26 wakes its wait by an event
      // sent to the window over a second X connection, and one still on its
      // way when the window closes around a simulator run ends the program
      // (BadWindow). Sleeping on the connection itself needs no such event;
      // the poll just before has taken every event SDL had read from it.
      if (display_fd_ >= 0) {
        pollfd fd{display_fd_, POLLIN, 0};
        poll(&fd, 1, wait);
      } else if (SDL_WaitEventTimeout(e, wait) != 0) {
        return true;
      }
    }
  }

  // The X connection's descriptor, or -1 for another video driver.
  int DisplayFd() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
  }

  void Handle(const SDL_Event& e, const Framebuffer& page) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      Present(page);
    }
    switch (WindowKeyOf(e)) {
      case WindowKey::kToggleFullscreen:
        ToggleFullscreen(page);
        break;
      case WindowKey::kSaveScreenshot:
        SaveShot(page);
        break;
      case WindowKey::kNone:
        break;
    }
    for (int code : SdlEventToKeys(e)) pending_.push_back(code);
  }

  void ToggleFullscreen(const Framebuffer& page) {
    if (!fullscreen_) KeepPlace();
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      return;
    }
    fullscreen_ = !fullscreen_;
    if (!fullscreen_) {
      SDL_SetWindowSize(window_, w_, h_);
      SDL_SetWindowPosition(window_, x_, y_);
    }
    Present(page);
  }

  // The page goes to the current folder (the util folder); the title and
  // the text screen say where.
  void SaveShot(const Framebuffer& page) {
    std::string dir = ".";
    if (char* here = realpath(".", nullptr)) {
      dir = here;
      std::free(here);
    }
    std::string error;
    const std::string path = SaveScreenshot(page, dir, &error);
    const std::string notice =
        path.empty() ? "Screenshot not saved: " + error : "Screenshot saved: " + path;
    std::printf("%s\n", notice.c_str());
    std::fflush(stdout);
    SDL_SetWindowTitle(window_, (std::string(kTitle) + " - " + notice).c_str());
    notice_until_ = SDL_GetTicks64() + kNoticeMs;
  }

  void Present(const Framebuffer& page) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | kPalette[page.at(x, y)];
    }
    SDL_UnlockTexture(texture_);
    int w = kWidth, h = kHeight;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PagePlace place = FitPage(w, h);
    const SDL_Rect to{place.x, place.y, kWidth * place.scale, kHeight * place.scale};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    SDL_RenderPresent(renderer_);
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool have_place_ = false;
  bool fullscreen_ = false;
  Uint64 notice_until_ = 0;  // when the title's screenshot notice ends; 0: none
  int display_fd_ = -1;      // the X connection, slept on while nothing comes
  int x_ = 0, y_ = 0, w_ = kWidth, h_ = kHeight;
  std::deque<int> pending_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace bgi
