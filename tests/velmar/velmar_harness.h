// Runs velmar's program logic on the headless graphics backend in a demo
// season with the stand-in simulator, and records what was on the screen at
// every key that the program read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/graphics/headless.h"
#include "dos/velmar/velmar.h"
#include "tests/support/temp_drive.h"
#include "tools/demo_season/demo_season.h"

namespace velmar_testing {

// What the program showed when it read one key.
struct KeyRead {
  int menuSelection = 0;
  int boxChars = -1;  // the message box's widest line in characters; -1: none
  bool boxTitle = false;
  int highlighted = -1;
  std::shared_ptr<bgi::Framebuffer> page;
};

// The widest line of the message box on the page, from its left edge on the
// row y = 230 (which no screen uses otherwise), or -1 without a box.
inline int MessageBoxChars(const bgi::Framebuffer& page) {
  for (int x = 0; x < 319; ++x) {
    bool edge = true;
    for (int y = 200; y <= 260 && edge; ++y) edge = page.at(x, y) == bgi::WHITE;
    if (edge) {
      int halfWidth = 319 - 5 - x;  // left = 319 - w/2 - 5
      return halfWidth * 2 / 8;
    }
  }
  return -1;
}

// The widest of a box's lines, in characters.
inline int Widest(std::initializer_list<std::string_view> lines) {
  std::size_t w = 0;
  for (auto l : lines) w = std::max(w, l.size());
  return static_cast<int>(w);
}

// The menu item drawn in its selected look (light cyan), or -1.
inline int HighlightedItem(const bgi::Framebuffer& page) {
  const int ys[4] = {125, 215, 305, 390};
  for (int i = 0; i < 4; ++i) {
    if (page.at(21, ys[i] + 1) == bgi::LIGHTCYAN) return i;
  }
  return -1;
}

// The box's title is drawn in blue on its top edge, rows 200 to 207.
inline bool MessageBoxTitle(const bgi::Framebuffer& page) {
  for (int y = 200; y < 208; ++y) {
    for (int x = 0; x < bgi::kWidth; ++x) {
      if (page.at(x, y) == bgi::BLUE) return true;
    }
  }
  return false;
}

// Pixels of `colour` in the rectangle [x0, x1) x [y0, y1).
inline int CountColour(const bgi::Framebuffer& page, int colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += page.at(x, y) == colour;
  }
  return n;
}

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::vector<KeyRead> reads;
  int keysLeft = 0;
  long delayedMs = 0;
  int graphicsOpens = 0;
  int graphicsCloses = 0;
  int finalSelection = -1;
};

class VelmarSeason : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSeason(drive_.root(), KV_STANDIN_SIM, error)) << error;
    drive_.Enter("util");
  }

  // The simulator's path as a user on this host would type it.
  std::string SimHostPath() const {
    return (drive_.root() / "sim" / demo::kDemoSimExeName).string();
  }

  // The stand-in's actions for its next runs, one a line.
  void Script(const std::string& lines) const { drive_.Write("sim/standin.scr", lines); }

  RunResult Run(const std::string& keyScript, bool keepPages = false) {
    std::deque<int> keys;
    EXPECT_TRUE(bgi::ParseKeyScript(keyScript, &keys)) << keyScript;
    bgi::HeadlessBackend& backend = bgi::UseHeadless(keys);
    RunResult result;
    velmar::Velmar v;
    backend.on_key_read = [&](const bgi::Framebuffer& page) {
      KeyRead r;
      r.menuSelection = v.menuSelection;
      r.boxChars = MessageBoxChars(page);
      r.boxTitle = MessageBoxTitle(page);
      r.highlighted = HighlightedItem(page);
      if (keepPages) r.page = std::make_shared<bgi::Framebuffer>(page);
      result.reads.push_back(std::move(r));
    };
    ::testing::internal::CaptureStdout();
    result.status = velmar::RunDosProgram(v);
    result.out = ::testing::internal::GetCapturedStdout();
    result.keysLeft = static_cast<int>(backend.keys.size());
    result.delayedMs = backend.delayed_ms;
    result.graphicsOpens = backend.opens;
    result.graphicsCloses = backend.closes;
    backend.on_key_read = nullptr;
    lastPlayerName_ = v.race.PlayerName();
    result.finalSelection = v.menuSelection;
    return result;
  }

  testing_support::TempDrive drive_{'C'};
  std::string lastPlayerName_;
};

inline constexpr const char* kGoodBye = "\n\nBye for now ! See you soon !\n";

}  // namespace velmar_testing
