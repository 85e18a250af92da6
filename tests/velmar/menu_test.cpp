// velmar's main menu items, pixel by pixel on the headless screen.
#include "dos/velmar/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/dos/dos_test_support.h"

namespace {

using dos_testing::BoundsOf;
using dos_testing::Box;
using dos_testing::ColoursIn;
using dos_testing::StartHeadless;

// ---- menu items ---------------------------------------------------------------

TEST(MenuItem, PlainLookWithDescriptionLines) {
  StartHeadless();
  // Magenta and brown are colours the item itself never shows, so the checks at the end can tell
  // restored settings from ones left behind by the drawing.
  bgi::setcolor(bgi::MAGENTA);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BROWN);
  velmar::DrawMenuItem(0);
  const auto& f = bgi::page();
  // "1 - Qualification session" is 200 wide: a box from (20, 125) to (225, 138).
  EXPECT_EQ(ColoursIn(f, 20, 125, 225, 125), std::set<int>{bgi::LIGHTGRAY});
  EXPECT_EQ(ColoursIn(f, 20, 138, 225, 138), std::set<int>{bgi::LIGHTGRAY});
  EXPECT_EQ(ColoursIn(f, 20, 125, 20, 138), std::set<int>{bgi::LIGHTGRAY});
  EXPECT_EQ(ColoursIn(f, 225, 125, 225, 138), std::set<int>{bgi::LIGHTGRAY});
  // The column right of the box and the row above it must stay black, which pins the outer edges
  // as well as the border itself.
  EXPECT_EQ(ColoursIn(f, 226, 125, 226, 138), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 20, 124, 226, 124), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 20, 125, 225, 138),
            (std::set<int>{bgi::BLACK, bgi::BLUE, bgi::LIGHTGRAY}));
  // The digit alone is black, the rest of the text blue, at (22, 127).
  Box digit = BoundsOf(f, bgi::BLACK, 21, 126, 224, 137);
  // The digit fills part of the first 8-pixel character cell, which starts at x = 22.
  EXPECT_EQ(digit.left, 22);
  EXPECT_EQ(digit.right, 27);
  EXPECT_EQ(digit.top, 127);
  EXPECT_EQ(digit.bottom, 133);
  Box text = BoundsOf(f, bgi::BLUE, 21, 126, 224, 137);
  // Blue starts no earlier than the second cell, 22 + 8 = 30. The 25 characters take 200 pixels,
  // so the last column is 22 + 200 - 1 = 221.
  EXPECT_GE(text.left, 30);
  EXPECT_LE(text.right, 221);
  // Six description lines in light grey from y = 142, 10 apart.
  for (int k = 0; k < 6; ++k) {
    // For k = 5 this looks for text on row 192, while row 191 just above it must be empty. The
    // blank row between lines is what proves the spacing of 10.
    EXPECT_TRUE(ColoursIn(f, 22, 142 + 10 * k, 639, 142 + 10 * k).contains(bgi::LIGHTGRAY)) << k;
    EXPECT_EQ(ColoursIn(f, 0, 141 + 10 * k, 639, 141 + 10 * k), std::set<int>{bgi::BLACK}) << k;
  }
  // These rows separate the last description line from the second item, whose box starts at y =
  // 215.
  EXPECT_EQ(ColoursIn(f, 0, 200, 639, 214), std::set<int>{bgi::BLACK});
  // Colour and fill settings are as they were.
  EXPECT_EQ(bgi::getcolor(), bgi::MAGENTA);
  bgi::fillsettingstype fill;
  bgi::getfillsettings(&fill);
  EXPECT_EQ(fill.color, bgi::BROWN);
}

TEST(MenuItem, HighlightedLookKeepsTheDescriptionLines) {
  StartHeadless();
  velmar::DrawMenuItem(1);
  // This has to be a copy: the page is drawn on again below, and the plain look must survive for
  // both comparisons.
  const bgi::Framebuffer plain = bgi::page();
  bgi::setcolor(bgi::GREEN);
  velmar::HighlightMenuItem(1);
  const auto& f = bgi::page();
  // "2 - Race or Continue race session": 264 wide, box (20, 215)-(289, 228).
  EXPECT_EQ(ColoursIn(f, 20, 215, 289, 215), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 20, 228, 289, 228), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 20, 215, 20, 228), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 289, 215, 289, 228), std::set<int>{bgi::BLACK});
  EXPECT_EQ(ColoursIn(f, 21, 216, 288, 227),
            (std::set<int>{bgi::BLACK, bgi::BLUE, bgi::LIGHTCYAN}));
  // The border is left out of this area, so black ending at x = 27 means that only the digit is
  // black and the rest of the text is not.
  EXPECT_EQ(BoundsOf(f, bgi::BLACK, 21, 216, 288, 227).right, 27);
  // Row 229 is the first one below the box. Comparing from there to the bottom of the page shows
  // that highlighting leaves the description untouched.
  EXPECT_EQ(std::memcmp(&f.pixels[229 * bgi::kWidth], &plain.pixels[229 * bgi::kWidth],
                        (bgi::kHeight - 229) * bgi::kWidth),
            0);
  EXPECT_EQ(bgi::getcolor(), bgi::GREEN);
  // Back to the plain look.
  velmar::DrawMenuItem(1);
  // The reference f follows the live page, so it now shows the redrawn item. A full match means
  // the highlight leaves no pixel behind.
  EXPECT_EQ(std::memcmp(f.pixels, plain.pixels, sizeof plain.pixels), 0);
}

TEST(MenuItem, ExitItemHasNoBlackDigitAndNoDescription) {
  StartHeadless();
  velmar::DrawMenuItem(3);
  const auto& f = bgi::page();
  // "ESC key - exit Velmar": 168 wide, box (20, 390)-(193, 403).
  EXPECT_EQ(ColoursIn(f, 20, 390, 193, 403), (std::set<int>{bgi::BLUE, bgi::LIGHTGRAY}));
  // Blue already begins at x = 22, where the other items have their black digit, so the first
  // character is coloured like the rest.
  EXPECT_EQ(BoundsOf(f, bgi::BLUE, 0, 0, 639, 479).left, 22);
  EXPECT_EQ(ColoursIn(f, 0, 404, 639, 479), std::set<int>{bgi::BLACK});
}

TEST(MenuItem, ItemsOfTheMainMenu) {
  const int ys[] = {125, 215, 305, 390};
  const std::size_t lines[] = {6, 3, 2, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(velmar::MainMenuItems()[i].y, ys[i]);
    EXPECT_EQ(velmar::MainMenuItems()[i].description.size(), lines[i]);
    // The lengths are upper limits only, so wording may change within them, whereas the two lines
    // compared below are fixed to the letter, leading spaces included.
    EXPECT_LE(std::strlen(velmar::MainMenuItems()[i].text), 51u);
    for (const char* l : velmar::MainMenuItems()[i].description) EXPECT_LE(std::strlen(l), 79u);
  }
  EXPECT_STREQ(velmar::MainMenuItems()[0].description[2],
               "          b) save the qualify results to the NNqual file (NN-race number)");
  EXPECT_STREQ(velmar::MainMenuItems()[1].description[2],
               "                   b) if wrecked use 'Accelerate' feature and the save game");
}

// ---- whole pages with the menu, against their golden images ------------------

TEST(GoldenPages, MenuItemsWithTheSecondHighlighted) {
  StartHeadless();
  dos::DrawBanner();
  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
  // The height must be measured while the small font is selected, because the second and third
  // header lines are placed by it. A height of 10, for instance, would put them at y = 65 and y =
  // 80.
  const int hT = bgi::textheight("T");
  dos::DrawCentredLine(50, "Welcome to Race No ", "07");
  dos::DrawCentredLine(static_cast<std::int16_t>(hT + 55), "Event name: ", "Primestar 500");
  dos::DrawCentredLine(static_cast<std::int16_t>(2 * hT + 60), "Track name: ", "atlanta");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::WHITE);
  for (int i = 0; i < 4; ++i) velmar::DrawMenuItem(i);
  velmar::HighlightMenuItem(1);
  dos_testing::ExpectMatchesGolden(bgi::page(), "menu_items");
}

TEST(GoldenPages, MessageBoxWithRedSecondLine) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  dos::DrawBanner();
  for (int i = 0; i < 4; ++i) velmar::DrawMenuItem(i);
  velmar::HighlightMenuItem(0);
  int reads = 0;
  // The page is compared from inside the key hook, since that is the moment when the box is on
  // screen waiting for its key. The scripted "x" then lets the call return.
  b.on_key_read = [&reads](const bgi::Framebuffer& f) {
    ++reads;
    dos_testing::ExpectMatchesGolden(f, "message_box");
  };
  dos::ShowMessageBox("Error !!!", dos::kRedEmphasis,
                      "The following file was not found:", "c:\\velmar\\races\\03\\03grid.txt",
                      "Patching can't continue - check the directories !!!",
                      "Press any key to continue");
  // Without this count the test would pass unnoticed if the box never read a key, as the golden
  // comparison would not have run at all.
  EXPECT_EQ(reads, 1);
}

}  // namespace
