// The report screens, pixel by pixel on the headless backend: where the
// lines go, which are the player's (green), and the standings' pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/graphics/headless.h"
#include "dos/screens.h"
#include "dos/velmar/velmar.h"
#include "engine/season_layout.h"
#include "tests/engine/sim_fixture.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/velmar/velmar_harness.h"

namespace {

using velmar_testing::CountColour;

// Race 5, the Ostvale Classic at ostvale, of `carCount` cars: the util
// folder C:\util, the simulator C:\sim\nascar.exe.
engine::SeasonContext RaceFive(int carCount) {
  engine::SeasonContext c(engine::VelmarProfile());
  c.raceNumber = 5;
  c.utilDir = "C:\\util";
  c.simExePath = "c:\\sim\\nascar.exe";
  c.currentRace.eventName = "Ostvale Classic";
  c.currentRace.trackName = "ostvale";
  c.currentRace.carCount = carCount;
  engine::DerivePaths(c);
  return c;
}

class ReportScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The race's car set, whose player's car names Pat Quill.
    const std::string list = testing_support::ListBytes({"t_player.car"});
    drive_.Write("sim/cars/t_player.car",
                 testing_support::CarFileBytes(7, {}, "Pat Quill", "QUILL"));
    drive_.Write("sim/cars/kaldora.lst", list);
    drive_.Write("util/races/05/kaldora.lst", list);
    drive_.Enter("util");
  }

  // The program at race 5 after its start-up, the car set installed as
  // the program installs it (which reads the player's name).
  void Start(int carCount = 40) {
    v_ = std::make_unique<velmar::Velmar>(RaceFive(carCount));
    testing_support::RecordingDialog dialog;
    ASSERT_EQ(v_->race.InstallCarSet(dialog), engine::InstallResult::kInstalled);
    ASSERT_EQ(v_->race.PlayerName(), "Pat Quill");
  }

  // Shows a screen with enough keys and keeps the page at every key read.
  std::vector<bgi::Framebuffer> Show(void (*screen)(velmar::Velmar&), int keys) {
    bgi::HeadlessBackend& backend = bgi::UseHeadless(std::deque<int>(keys, ' '));
    std::vector<bgi::Framebuffer> pages;
    pages.reserve(keys);
    backend.on_key_read = [&](const bgi::Framebuffer& page) { pages.push_back(page); };
    dos::StartGraphics();
    screen(*v_);
    dos::StopGraphics();
    EXPECT_TRUE(backend.keys.empty()) << "keys left";
    backend.on_key_read = nullptr;
    return pages;
  }

  testing_support::TempDrive drive_{'C', testing_support::Backing::kMemory};
  std::unique_ptr<velmar::Velmar> v_;
};

// A text row of the default font: 8 pixels from y.
int Pixels(const bgi::Framebuffer& p, int colour, int x0, int x1, int y) {
  return CountColour(p, colour, x0, y, x1, y + 8);
}

TEST_F(ReportScreen, QualifyingOrderTwoDriversARowWithThePlayerInGreen) {
  struct Case {
    int carCount;
    int player;  // index in the qualifying order
  } cases[] = {{40, 4}, {40, 7}, {39, 38}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    Start(c.carCount);
    engine::FieldTable& table = v_->race.Table();
    table.qualMode = engine::QualMode::kBySpeed;
    for (int i = 0; i < c.carCount; ++i) {
      std::string name = i == c.player ? "Pat Quill" : "Driver " + std::to_string(i);
      // A name holding the player's is not his: only the whole name counts.
      if (i == c.player + 1) name = "Pat Quillon";
      engine::SetFixedText(table.qualOrder[i].driverName, name);
      table.qualOrder[i].qualSpeed = 180.0f - static_cast<float>(i);
    }
    std::vector<bgi::Framebuffer> pages = Show(velmar::ShowQualifyingResultsScreen, 1);
    ASSERT_EQ(pages.size(), 1u);
    const bgi::Framebuffer& p = pages[0];
    for (int i = 0; i < c.carCount; ++i) {
      const int y = 120 + 8 * (i - i % 2);
      const bool left = i % 2 == 0;
      const int posX0 = left ? 0 : 300, posX1 = left ? 51 : 351;
      const int textX0 = left ? 58 : 358, textX1 = left ? 290 : 639;
      if (i == c.player) {
        EXPECT_GT(Pixels(p, bgi::GREEN, textX0, textX1, y), 0) << i;
        EXPECT_EQ(Pixels(p, bgi::WHITE, textX0, textX1, y), 0) << i;
        // The left column's position stays white; the right column's is green.
        EXPECT_GT(Pixels(p, left ? bgi::WHITE : bgi::GREEN, posX0, posX1, y), 0) << i;
      } else {
        EXPECT_GT(Pixels(p, bgi::WHITE, textX0, textX1, y), 0) << i;
        EXPECT_EQ(Pixels(p, bgi::GREEN, posX0, textX1, y), 0) << i;
      }
    }
    // An odd count leaves the last row's right column empty.
    if (c.carCount % 2 == 1) {
      EXPECT_EQ(CountColour(p, bgi::WHITE, 300, 120 + 8 * (c.carCount - 1), 640,
                            128 + 8 * (c.carCount - 1)),
                0);
    }
    // Rows end with the last car; the note and the key line follow.
    const int afterRows = 120 + 8 * (c.carCount + c.carCount % 2);
    EXPECT_EQ(CountColour(p, bgi::WHITE, 0, afterRows, 640, 455), 0);
    EXPECT_GT(Pixels(p, bgi::CYAN, 0, 640, 455), 0);
    EXPECT_GT(Pixels(p, bgi::YELLOW, 0, 640, 470), 0);
  }
}

TEST_F(ReportScreen, RaceResultsFromTheEighthLineWithThePlayersLineGreen) {
  std::string file =
      "\t\t\tRace results:\n\t\tRace No 05 at 'Ostvale Classic' ('ostvale' track)\n\r";
  file += "NASCAR race results\r\nRace 05\r\n\r\nLaps: 200\r\nFin St\r\n";  // 5 more, one empty
  for (int k = 0; k < 12; ++k) {
    file += k == 3 ? "4  9    7    Pat Quill                  200 0\r\n"
                   : std::to_string(k + 1) + "  1    3    Driver " + std::to_string(k) + "\r\n";
  }
  drive_.Write("util/05race.stn", file);
  Start();
  std::vector<bgi::Framebuffer> pages = Show(velmar::ShowRaceResultsScreen, 1);
  ASSERT_EQ(pages.size(), 1u);
  const bgi::Framebuffer& p = pages[0];
  // The empty line counts among the seven skipped: the first result is the
  // first line shown.
  for (int k = 0; k < 12; ++k) {
    const int y = 110 + 9 * k;
    const bool player = k == 3;
    EXPECT_EQ(Pixels(p, bgi::GREEN, 0, 640, y) > 0, player) << k;
    EXPECT_EQ(Pixels(p, bgi::WHITE, 0, 640, y) > 0, !player) << k;
  }
  EXPECT_EQ(CountColour(p, bgi::WHITE, 0, 110 + 9 * 12, 640, 455), 0);
  EXPECT_GT(Pixels(p, bgi::CYAN, 0, 640, 460), 0);
}

TEST_F(ReportScreen, StandingsShowTwentyNineLinesAPage) {
  struct Case {
    int lines;
    int player;  // line index, or -1
    std::vector<int> perPage;
  } cases[] = {
      {40, 34, {29, 11}},
      {29, 3, {29, 0}},  // a full page, then one with its headers only
      {5, -1, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string file =
        "          Season standings after Race No 05\n               at 'x' ('y' track)\n\nPos.\n"
        "====\n";
    for (int k = 0; k < c.lines; ++k) {
      file += k == c.player ? "Pat Quill\n" : "line " + std::to_string(k) + "\n";
    }
    drive_.Write("util/05stand.stn", file);
    Start();
    std::vector<bgi::Framebuffer> pages =
        Show(velmar::ShowStandingsScreen, static_cast<int>(c.perPage.size()));
    ASSERT_EQ(pages.size(), c.perPage.size());
    int first = 0;  // the first line of the page
    for (std::size_t page = 0; page < pages.size(); ++page) {
      const bgi::Framebuffer& p = pages[page];
      // The column line and its rule, in yellow, on every page.
      EXPECT_GT(Pixels(p, bgi::YELLOW, 20, 640, 115), 0);
      EXPECT_GT(CountColour(p, bgi::YELLOW, 20, 125, 640, 133), 400);
      for (int n = 1; n <= 29; ++n) {
        const int y = 135 + 10 * n;
        const bool shown = n <= c.perPage[page];
        const bool player = shown && first + n - 1 == c.player;
        EXPECT_EQ(Pixels(p, bgi::WHITE, 20, 640, y) > 0, shown && !player) << page << " " << n;
        EXPECT_EQ(Pixels(p, bgi::GREEN, 20, 640, y) > 0, player) << page << " " << n;
      }
      first += c.perPage[page];
      EXPECT_GT(Pixels(p, bgi::YELLOW, 0, 640, 470), 0);
    }
  }
}

}  // namespace
