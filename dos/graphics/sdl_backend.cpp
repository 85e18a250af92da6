// The window backend: the page shown through a streaming texture, scaled
// by whole numbers with its 4:3 shape kept.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "dos/graphics/bgi.h"
#include "dos/graphics/sdl_keys.h"

namespace bgi {
namespace {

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
    window_ = SDL_CreateWindow("Velmar", x_, y_, w_, h_, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return Fail(error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Fail(error);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (texture_ == nullptr) return Fail(error);
    SDL_StartTextInput();
    return grOk;
  }

  void Close() override {
    if (window_ != nullptr) {
      SDL_StopTextInput();
      SDL_GetWindowPosition(window_, &x_, &y_);
      SDL_GetWindowSize(window_, &w_, &h_);
      have_place_ = true;
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  int ReadKey(const Framebuffer& page, bool changed) override {
    if (!pending_.empty()) return Take();
    // No window, no keyboard: read as ESC rather than wait for ever.
    if (window_ == nullptr) return 27;
    if (changed) Present(page);
    SDL_Event e;
    while (pending_.empty() && SDL_WaitEvent(&e)) Handle(e, page);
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
      if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) Handle(e, page);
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

  void Handle(const SDL_Event& e, const Framebuffer& page) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      Present(page);
    }
    for (int code : SdlEventToKeys(e)) pending_.push_back(code);
  }

  void Present(const Framebuffer& page) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | kPalette[page.at(x, y)];
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool have_place_ = false;
  int x_ = 0, y_ = 0, w_ = kWidth, h_ = kHeight;
  std::deque<int> pending_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace bgi
