// The graphics layer itself: colours, shapes, text, saved rectangles, keys,
// graphics start and the PNG of the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "dos/graphics/screenshot.h"
#include "tests/dos/dos_test_support.h"

namespace {

using dos_testing::BoundsOf;
using dos_testing::Box;
using dos_testing::ColoursIn;
using dos_testing::StartHeadless;

// The page gets the colour modulo 16: 20 = 16 + 4 shows as 4, and 7 + 16 * 3 = 55 shows as 7.
// getcolor still returns the full number that was set.
TEST(GraphicsColours, OnlyTheLowFourBitsOfAColourCount) {
  StartHeadless();
  struct Case {
    int colour;
    int shown;
  } cases[] = {{128, 0}, {20, 4}, {15, 15}, {7 + 16 * 3, 7}};
  int y = 10;
  for (const Case& c : cases) {
    bgi::setcolor(c.colour);
    bgi::line(0, y, 9, y);
    EXPECT_EQ(bgi::getpixel(5, y), c.shown) << c.colour;
    EXPECT_EQ(bgi::getcolor(), c.colour);
    y += 2;
  }
}

TEST(GraphicsShapes, FilledPolygonHasItsOutlineInTheDrawingColour) {
  StartHeadless();
  bgi::setcolor(bgi::WHITE);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  // Pairs of x and y. The first corner is not repeated at the end; fillpoly closes the outline
  // itself, as the check of the left edge shows.
  const int corners[] = {100, 50, 200, 50, 200, 90, 100, 90};
  bgi::fillpoly(4, corners);
  const auto& f = bgi::page();
  EXPECT_EQ(ColoursIn(f, 101, 51, 199, 89), std::set<int>{bgi::LIGHTGRAY});
  for (auto [x1, y1, x2, y2] : {std::array{100, 50, 200, 50}, std::array{100, 90, 200, 90},
                                std::array{100, 50, 100, 90}, std::array{200, 50, 200, 90}})
    EXPECT_EQ(ColoursIn(f, x1, y1, x2, y2), std::set<int>{bgi::WHITE});
  // One row above and one below the shape, each a pixel wider on both sides, to catch an outline
  // or fill that goes one too far.
  EXPECT_EQ(ColoursIn(f, 99, 49, 201, 49), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 99, 91, 201, 91), std::set<int>{bgi::BLACK});

  // A triangle: the fill stays inside its slanted edges.
  bgi::cleardevice();
  // Halfway down, at y = 150, the slanted edges are at x = 250 and x = 350, so 300 is inside and
  // 240 and 360 are 10 pixels outside. The fill style set before cleardevice still applies.
  const int triangle[] = {300, 100, 400, 200, 200, 200};
  bgi::fillpoly(3, triangle);
  EXPECT_EQ(bgi::getpixel(300, 150), bgi::LIGHTGRAY);
  EXPECT_EQ(bgi::getpixel(240, 150), bgi::BLACK);
  EXPECT_EQ(bgi::getpixel(360, 150), bgi::BLACK);
}

// The sides at x = -30 and x = 668 must vanish, not move to columns 0 and 639; that is why rows 11
// to 19 have to be black across the full width.
TEST(GraphicsShapes, DrawingOffTheScreenIsClipped) {
  StartHeadless();
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(-30, 10, 668, 20);
  const auto& f = bgi::page();
  EXPECT_EQ(ColoursIn(f, 0, 10, 639, 10), std::set<int>{bgi::YELLOW});
  EXPECT_EQ(ColoursIn(f, 0, 11, 639, 19), std::set<int>{bgi::BLACK});
}

TEST(GraphicsText, DefaultFontMetricsAndShape) {
  StartHeadless();
  EXPECT_EQ(bgi::textwidth("Press any key"), 13 * 8);
  EXPECT_EQ(bgi::textheight("x"), 8);
  EXPECT_EQ(bgi::textheight(""), 8);
  bgi::setcolor(bgi::GREEN);
  bgi::outtextxy(40, 30, "H");
  // The classic 8x8 H: two posts and a bar on row 3, nothing on row 7.
  const auto& f = bgi::page();
  // The region is larger than the character's cell, 40 to 47 by 30 to 37, so pixels drawn outside
  // the cell would widen the bounds.
  Box b = BoundsOf(f, bgi::GREEN, 30, 20, 60, 50);
  EXPECT_EQ(b.left, 40);
  EXPECT_EQ(b.top, 30);
  EXPECT_EQ(b.right, 45);
  EXPECT_EQ(b.bottom, 36);
  EXPECT_EQ(ColoursIn(f, 40, 33, 45, 33), std::set<int>{bgi::GREEN});
  EXPECT_EQ(ColoursIn(f, 42, 30, 43, 32), std::set<int>{bgi::BLACK});
}

TEST(GraphicsText, StrokedFontAtSizeSixFitsTheHeaderLines) {
  StartHeadless();
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
  // With hT = 16 the third header line starts at 50 + 2 * (16 + 5) = 92, which is the 2 * hT + 60
  // used below.
  const int hT = bgi::textheight("T");
  EXPECT_EQ(hT, 16);
  // Three header lines from y = 50, hT + 5 apart, end above the first menu
  // item at y = 125, descenders included.
  bgi::setcolor(bgi::YELLOW);
  bgi::outtextxy(100, 2 * hT + 60, "T");
  Box cap = BoundsOf(bgi::page(), bgi::YELLOW, 0, 0, 639, 479);
  EXPECT_EQ(cap.top, 2 * hT + 60);
  EXPECT_EQ(cap.bottom, 2 * hT + 60 + hT);
  // Drawn over the T without clearing, so the bounds now cover both texts.
  bgi::outtextxy(100, 2 * hT + 60, "Track name: gjpqy");
  Box b = BoundsOf(bgi::page(), bgi::YELLOW, 0, 0, 639, 479);
  EXPECT_GE(b.top, 2 * hT + 60 - 2);
  EXPECT_LT(b.bottom, 125);
  EXPECT_EQ(bgi::textwidth("T"), 12);
  EXPECT_GT(bgi::textwidth("Welcome to Race No 07"), 200);

  bgi::textsettingstype t;
  bgi::gettextsettings(&t);
  EXPECT_EQ(t.font, bgi::SMALL_FONT);
  EXPECT_EQ(t.charsize, 6);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  EXPECT_EQ(bgi::textheight("T"), 8);
}

// "HH" is 16 pixels wide and starts at 50 - 16 = 34. The second H has its cell at 42 to 49 and its
// last set column at 47.
TEST(GraphicsText, RightJustifiedTextEndsAtItsX) {
  StartHeadless();
  bgi::settextjustify(bgi::RIGHT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(bgi::WHITE);
  bgi::outtextxy(50, 120, "HH");
  Box b = BoundsOf(bgi::page(), bgi::WHITE, 0, 100, 100, 140);
  EXPECT_EQ(b.left, 34);
  EXPECT_EQ(b.right, 47);  // the H's last two columns are blank
  EXPECT_EQ(b.top, 120);
}

TEST(GraphicsImages, SavedRectangleComesBackWhereItWasAlsoPastTheEdges) {
  StartHeadless();
  // Neighbours differ by 7 across and 3 down, modulo 16, so an image put back one pixel off would
  // not match.
  for (int y = 0; y < bgi::kHeight; ++y)
    for (int x = 0; x < bgi::kWidth; ++x) bgi::putpixel(x, y, (x * 7 + y * 3) % 16);
  // A copy is needed: page() gives the live page, which the drawing below changes.
  const bgi::Framebuffer before = bgi::page();
  std::vector<std::uint8_t> image(bgi::imagesize(-30, 200, 668, 260));
  bgi::getimage(-30, 200, 668, 260, image.data());
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  const int corners[] = {-30, 200, 668, 200, 668, 260, -30, 260};
  bgi::fillpoly(4, corners);
  // Makes sure the fill really changed the page; otherwise the last comparison would hold even if
  // putimage did nothing.
  ASSERT_NE(std::memcmp(before.pixels, bgi::page().pixels, sizeof before.pixels), 0);
  bgi::putimage(-30, 200, image.data(), bgi::COPY_PUT);
  EXPECT_EQ(std::memcmp(before.pixels, bgi::page().pixels, sizeof before.pixels), 0);
}

// Extended keys become two codes, a 0 and the scan code, while {#n} puts in the single code n as
// it is.
TEST(GraphicsKeys, ScriptNamesGiveTheConsoleCodes) {
  struct Case {
    const char* script;
    std::deque<int> codes;
  } cases[] = {
      {"aZ1 ", {'a', 'Z', '1', ' '}},
      {"{ENTER}{ESC}{BS}{TAB}", {13, 27, 8, 9}},
      {"{UP}{DOWN}{LEFT}{RIGHT}", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"{F1}{F10}{F11}{DEL}", {0, 59, 0, 68, 0, 133, 0, 83}},
      {"{#0}{#200}", {0, 200}},
  };
  for (const Case& c : cases) {
    std::deque<int> keys;
    EXPECT_TRUE(bgi::ParseKeyScript(c.script, &keys)) << c.script;
    EXPECT_EQ(keys, c.codes) << c.script;
  }
  // Refused in turn: an unknown name, a brace that is not closed, and a code that is too large.
  std::deque<int> keys;
  EXPECT_FALSE(bgi::ParseKeyScript("{NOPE}", &keys));
  EXPECT_FALSE(bgi::ParseKeyScript("{ENTER", &keys));
  EXPECT_FALSE(bgi::ParseKeyScript("{#300}", &keys));
}

TEST(GraphicsKeys, GetchReadsTheExtendedKeyInTwoCalls) {
  StartHeadless("{UP}x");
  EXPECT_EQ(bgi::getch(), 0);
  EXPECT_EQ(bgi::getch(), 72);
  EXPECT_EQ(bgi::getch(), 'x');
}

// A test that reads more keys than it scripted ends with status 3 and a message instead of waiting
// for input.
TEST(GraphicsKeys, RunningOutOfScriptedKeysEndsTheProgram) {
  EXPECT_EXIT(
      {
        StartHeadless("");
        bgi::getch();
      },
      testing::ExitedWithCode(3), "key script ran out");
}

TEST(GraphicsStart, StartAndStopAreCountedAndRecordTheScreenSize) {
  bgi::HeadlessBackend& b = StartHeadless();
  EXPECT_EQ(dos::ScreenMaxX(), 639);
  EXPECT_EQ(dos::ScreenMaxY(), 479);
  EXPECT_TRUE(bgi::graphics_open());
  dos::StopGraphics();
  EXPECT_FALSE(bgi::graphics_open());
  dos::StartGraphics();
  // StartHeadless made the first open; the stop and start above add one close and the second open.
  EXPECT_EQ(b.opens, 2);
  EXPECT_EQ(b.closes, 1);
}

TEST(GraphicsStart, FailureIsPrintedAndEndsWithStatusOne) {
  // UseHeadless is called directly because StartHeadless would start graphics before fail_open
  // could be set. EXPECT_EXIT matches its pattern against stderr, so stdout has to be sent there
  // first.
  EXPECT_EXIT(
      {
        bgi::HeadlessBackend& b = bgi::UseHeadless();
        b.fail_open = true;
        dup2(2, 1);  // the message goes to the text screen: show it here
        dos::StartGraphics();
      },
      testing::ExitedWithCode(1),
      "^Graphics error: Graphics hardware not detected \\(no display\\)\n");
}

TEST(GraphicsPng, PageIsWrittenAsAPalettePngWithOurIndices) {
  StartHeadless();
  // One pixel of each palette colour, from (0, 0) to (600, 450), so that a wrong entry for any of
  // the 16 shows in the comparison.
  for (int c = 0; c < 16; ++c) bgi::putpixel(c * 40, c * 30, c);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kv-page-" + std::to_string(getpid()) + ".png"))
          .string();
  ASSERT_TRUE(bgi::WritePalettePng(path, bgi::page()));
  auto indices = dos_testing::ReadPaletteIndices(path);
  // Removed before the checks, so that a failed assertion leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(indices.has_value());
  EXPECT_EQ(std::memcmp(indices->data(), bgi::page().pixels, indices->size()), 0);
  EXPECT_FALSE(bgi::WritePalettePng("/nonexistent-dir/x.png", bgi::page()));
}

// Each picture holds the page as it is when the key is read: the first has the pixel at (1, 1) but
// not yet the one at (2, 2).
TEST(GraphicsPng, SnapshotsAreWrittenAtEveryKeyRead) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kv-snapshots-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  bgi::HeadlessBackend& b = StartHeadless("ab");
  b.snapshot_dir = dir.string();
  bgi::putpixel(1, 1, bgi::RED);
  bgi::getch();
  bgi::putpixel(2, 2, bgi::RED);
  bgi::getch();
  auto first = dos_testing::ReadPaletteIndices((dir / "0001.png").string());
  auto second = dos_testing::ReadPaletteIndices((dir / "0002.png").string());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(first && second);
  EXPECT_EQ((*first)[1 * bgi::kWidth + 1], bgi::RED);
  EXPECT_EQ((*first)[2 * bgi::kWidth + 2], bgi::BLACK);
  EXPECT_EQ((*second)[2 * bgi::kWidth + 2], bgi::RED);
}

// A failed write is reported on stderr and getch still returns, so the program goes on.
TEST(GraphicsPng, ASnapshotThatCannotBeWrittenIsNamed) {
  bgi::HeadlessBackend& b = StartHeadless("a");
  b.snapshot_dir = "/nonexistent-dir";
  testing::internal::CaptureStderr();
  bgi::getch();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "snapshot not written: /nonexistent-dir/0001.png\n");
}

// Print Screen's file: the first free name, never an older shot or a file
// that a link points to.
TEST(GraphicsPng, ScreenshotTakesTheFirstFreeNameAndWritesThroughNoLink) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kv-shots-" + std::to_string(getpid()));
  // A process number can come round again, so a directory left by an earlier run is cleared first;
  // an old shot in it would shift the expected numbers.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path victim = dir / "victim.txt";
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fputs("keep", f);
    std::fclose(f);
  }
  {
    std::FILE* f = std::fopen((dir / "velm0001.png").c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
  }
  fs::create_symlink(victim, dir / "velm0002.png");
  // This link points to nothing, so a test for existence that follows links would call the name
  // free, and writing to it would create "nowhere". The name has to count as taken.
  fs::create_symlink(dir / "nowhere", dir / "velm0003.png");

  StartHeadless();
  bgi::putpixel(7, 9, bgi::LIGHTRED);
  std::string error;
  const std::string path = bgi::SaveScreenshot(bgi::page(), dir.string(), &error);
  EXPECT_EQ(path, (dir / "velm0004.png").string()) << error;
  auto shot = dos_testing::ReadPaletteIndices(path);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(std::memcmp(shot->data(), bgi::page().pixels, shot->size()), 0);
  // The sizes show that both files kept their text: "keep" is 4 bytes and "old" is 3.
  EXPECT_EQ(fs::file_size(victim), 4u);
  EXPECT_EQ(fs::file_size(dir / "velm0001.png"), 3u);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  // The first shot now takes up number 4, so the same call moves on to 5.
  EXPECT_EQ(bgi::SaveScreenshot(bgi::page(), dir.string(), &error),
            (dir / "velm0005.png").string());

  // In a directory that does not exist no name can be used: the path comes back empty and the
  // reason is put in `error`.
  EXPECT_EQ(bgi::SaveScreenshot(bgi::page(), (dir / "missing").string(), &error), "");
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

}  // namespace
