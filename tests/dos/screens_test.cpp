// The shared screen pieces, pixel by pixel on the headless screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/dos/dos_test_support.h"

namespace dos {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as BoxLine. With it, a failed comparison of fitted lines shows their text and
// emphasis.
void PrintTo(const BoxLine& line, std::ostream* out) {
  *out << '"' << line.text << '"' << (line.emphasised ? " (emphasised)" : "");
}
}  // namespace dos

namespace {

using dos_testing::BoundsOf;
using dos_testing::Box;
using dos_testing::ColoursIn;
using dos_testing::RowsWith;
using dos_testing::StartHeadless;

// Consecutive row numbers, in the ascending form the RowsWith results are compared with: Band(212,
// 7) gives 212 to 218. A count of zero gives an empty list.
std::vector<int> Band(int first, int count) {
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) rows.push_back(first + i);
  return rows;
}

// Sets both the fill and the drawing colour, because fillpoly also outlines the polygon in the
// current drawing colour. It leaves the drawing colour white and the fill style at the given
// colour, so a test that depends on either must set it afterwards.
void FillScreen(int colour) {
  bgi::setfillstyle(bgi::SOLID_FILL, colour);
  bgi::setcolor(colour);
  const int all[] = {0, 0, 639, 0, 639, 479, 0, 479};
  bgi::fillpoly(4, all);
  bgi::setcolor(bgi::WHITE);
}

// ---- message box ------------------------------------------------------------

TEST(MessageBox, RectangleEdgesAndLinePositions) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  FillScreen(bgi::CYAN);
  // Without this flag the test would pass with no pixel checked if the callback did not run.
  bool seen = false;
  // The pixels are checked inside the key read because the box is on the screen only while it
  // waits for its key; once ShowMessageBox returns, the old picture is back.
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    seen = true;
    // Widest line 40 pixels: x from 319 - 20 - 5 to 319 + 20 + 5; y 200 to 260.
    EXPECT_EQ(ColoursIn(f, 294, 201, 294, 260), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 344, 201, 344, 260), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 294, 260, 344, 260), std::set<int>{bgi::WHITE});
    // The top edge is white for 15 pixels at each end, 294 to 308 and 330 to 344, and light grey
    // between them.
    EXPECT_EQ(ColoursIn(f, 294, 200, 308, 200), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 309, 200, 329, 200), std::set<int>{bgi::LIGHTGRAY});
    EXPECT_EQ(ColoursIn(f, 330, 200, 344, 200), std::set<int>{bgi::WHITE});
    // One pixel outside each side the background must still be cyan, so the box neither spills
    // over nor is drawn a pixel too large.
    EXPECT_EQ(ColoursIn(f, 293, 199, 293, 261), std::set<int>{bgi::CYAN});
    EXPECT_EQ(ColoursIn(f, 345, 199, 345, 261), std::set<int>{bgi::CYAN});
    EXPECT_EQ(ColoursIn(f, 293, 199, 345, 199), std::set<int>{bgi::CYAN});
    EXPECT_EQ(ColoursIn(f, 293, 261, 345, 261), std::set<int>{bgi::CYAN});
    EXPECT_EQ(ColoursIn(f, 295, 201, 343, 259), (std::set<int>{bgi::BLACK, bgi::LIGHTGRAY}));
    // Lines at y = 212, 224, 236 and 248 (an H is 7 rows high), each centred
    // on x = 319.
    std::vector<int> rows = Band(212, 7);
    for (int y : {224, 236, 248})
      for (int r : Band(y, 7)) rows.push_back(r);
    EXPECT_EQ(RowsWith(f, bgi::BLACK, 295, 201, 343, 259), rows);
    // A line of n characters is 8n pixels wide and starts at 319 - 4n. The last inked column of an
    // H is the sixth of its cell, so HHHHH starts at 299, its last letter at 331, and the ink ends
    // at 336.
    struct Line {
      int y, left, right;
    } lines[] = {{212, 299, 336}, {224, 307, 328}, {236, 315, 320}, {248, 311, 324}};
    for (const Line& l : lines) {
      Box box = BoundsOf(f, bgi::BLACK, 295, l.y, 343, l.y + 7);
      EXPECT_EQ(box.left, l.left) << l.y;
      EXPECT_EQ(box.right, l.right) << l.y;
    }
  };
  EXPECT_EQ(dos::ShowMessageBox("", 0, "HHHHH", "HHH", "H", "HH"), 'x');
  EXPECT_TRUE(seen);
}

TEST(MessageBox, TitleIsBlueAndCentredOnTheTopEdgeAndMayRunOverTheSides) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  // Counts the key reads: zero would mean the checks did not run, and more than one that the box
  // waited for a further key.
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    ++reads;
    // The box is 50 wide (294 to 344); the title of 10 characters is 80.
    Box t = BoundsOf(f, bgi::BLUE, 0, 190, 639, 270);
    // 319 - 40 = 279. The tenth character's cell covers 351 to 358, so the ink has to end within
    // it, well past the box's right side at 344.
    EXPECT_EQ(t.left, 279);
    EXPECT_LE(t.right, 358);
    EXPECT_GT(t.right, 350);
    EXPECT_EQ(t.top, 200);
    EXPECT_EQ(t.bottom, 206);
  };
  dos::ShowMessageBox("HHHHHHHHHH", 0, "HHHHH", "", "");
  EXPECT_EQ(reads, 1);
}

TEST(MessageBox, EmphasisColoursTheSecondLineOnly) {
  struct Case {
    int emphasis;
    int second_line_colour;
  } cases[] = {{dos::kNoEmphasis, bgi::BLACK},
               {dos::kRedEmphasis, bgi::RED},
               {dos::kWhiteEmphasis, bgi::WHITE}};
  // The same three lines are shown for each emphasis, so only the colour expected in the second
  // line's rows, 224 to 230, changes from case to case.
  for (const Case& c : cases) {
    bgi::HeadlessBackend& b = StartHeadless("x");
    int reads = 0;
    b.on_key_read = [&](const bgi::Framebuffer& f) {
      ++reads;
      EXPECT_EQ(ColoursIn(f, 295, 212, 343, 218), (std::set<int>{bgi::BLACK, bgi::LIGHTGRAY}));
      EXPECT_EQ(ColoursIn(f, 295, 224, 343, 230),
                (std::set<int>{c.second_line_colour, bgi::LIGHTGRAY}))
          << c.emphasis;
      EXPECT_EQ(ColoursIn(f, 295, 236, 343, 242), (std::set<int>{bgi::BLACK, bgi::LIGHTGRAY}));
    };
    dos::ShowMessageBox("", c.emphasis, "HHHHH", "c:\\x", "HHHHH");
    EXPECT_EQ(reads, 1);
    // The lines' black is back after line 2, and stays set.
    EXPECT_EQ(bgi::getcolor(), bgi::BLACK);
  }
}

TEST(MessageBox, WithoutAFourthLineKeepsItsHeight) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    ++reads;
    // The bottom edge is at 260 just as with four lines. The third line starts at 236 and an H is
    // 7 rows high, so the last black row is 242 and the fourth line's place stays plain grey.
    EXPECT_EQ(ColoursIn(f, 294, 260, 344, 260), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 295, 244, 343, 259), std::set<int>{bgi::LIGHTGRAY});
    EXPECT_EQ(RowsWith(f, bgi::BLACK, 295, 201, 343, 259).back(), 242);
  };
  dos::ShowMessageBox("", 0, "HHHHH", "HHH", "H");
  EXPECT_EQ(reads, 1);
}

TEST(MessageBox, LongestLineMakesABoxWiderThanTheScreen) {
  const std::string longest =
      "Press any key to exit and make sure that track name is correct in 'kaldora.cal' file !";
  // The coordinates below depend on this length: 86 characters are 688 pixels, half of that is
  // 344, and with the margin of 5 the sides fall at 319 - 349 = -30 and 319 + 349 = 668.
  ASSERT_EQ(longest.size(), 86u);
  bgi::HeadlessBackend& b = StartHeadless("x");
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    ++reads;
    // x from -30 to 668: neither side edge is on the screen; the top edge is
    // light grey from -15 to 653, the bottom edge white all across.
    EXPECT_EQ(ColoursIn(f, 0, 200, 639, 200), std::set<int>{bgi::LIGHTGRAY});
    EXPECT_EQ(ColoursIn(f, 0, 260, 639, 260), std::set<int>{bgi::WHITE});
    // The screen's outermost columns are checked from row 221 down, below the text line at 212,
    // whose black would otherwise mix with the grey.
    EXPECT_EQ(ColoursIn(f, 0, 221, 0, 259), std::set<int>{bgi::LIGHTGRAY});
    EXPECT_EQ(ColoursIn(f, 639, 221, 639, 259), std::set<int>{bgi::LIGHTGRAY});
    EXPECT_EQ(ColoursIn(f, 0, 199, 639, 199), std::set<int>{bgi::BLACK});
    EXPECT_EQ(ColoursIn(f, 0, 261, 639, 261), std::set<int>{bgi::BLACK});
    // The line starts at x = -25: its third character, 'e', is cut too.
    EXPECT_TRUE(ColoursIn(f, 0, 212, 639, 219).contains(bgi::BLACK));
  };
  dos::ShowMessageBox("", 0, longest, "", "");
  EXPECT_EQ(reads, 1);
}

// ---- lines too wide for the screen ---------------------------------------

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// The 33 names of a full field, as the grid lists the drivers without a
// qualifying time.
std::string NameList() {
  // The separator goes before every name but the first, so the list does not end in a comma. It
  // comes to 616 characters, or 4928 pixels, far more than one line can hold.
  std::string list;
  for (int i = 1; i <= 33; ++i) {
    if (!list.empty()) list += ", ";
    list += "Driver" + std::to_string(i) + " Lastname";
  }
  return list;
}

TEST(MessageBoxFit, PathsAreShortenedInTheMiddleListsWrappedOwnWordsKept) {
  StartHeadless();
  // At 8 pixels a character this is room for 78: 624 pixels put the sides at 319 - 317 = 2 and
  // 636. With 79 characters the left side would fall at -2.
  constexpr int kRoom = 629;  // the widest line whose box keeps within 640 pixels
  // 124 characters. Only the drive, the dots and the last folders remain, 26 characters in all;
  // keeping the folder of 60 as well would make 87, over the limit of 78.
  const std::string long_folders =
      "z:\\" + Repeat('a', 40) + "\\" + Repeat('b', 60) + "\\races\\02\\02qual.txt";
  // 107 characters with no folder to drop, so the name itself is cut: 38 characters in front,
  // three dots and 37 behind make exactly 78.
  const std::string one_long_name = "z:\\" + Repeat('x', 100) + ".txt";
  const std::string in_sentence = "No qualifying time in " + long_folders + " for:";
  // 86 characters and too wide, yet expected back unchanged: the quoted file name has no folders,
  // and ordinary wording is neither cut nor wrapped. Such a line makes a box wider than the
  // screen.
  const std::string own_words =
      "Press any key to exit and make sure that track name is correct in 'kaldora.cal' file !";
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> fitted;
  } cases[] = {
      {"a line that fits",
       "c:\\velmar\\races\\03\\03grid.txt",
       {"c:\\velmar\\races\\03\\03grid.txt"}},
      {"a path's last folders and its file", long_folders, {"z:\\...\\races\\02\\02qual.txt"}},
      {"a path in a sentence",
       in_sentence,
       {"No qualifying time in z:\\...\\races\\02\\02qual.txt for:"}},
      {"a file name too long by itself",
       one_long_name,
       {"z:\\" + Repeat('x', 35) + "..." + Repeat('x', 33) + ".txt"}},
      {"the program's own words", own_words, {own_words}},
  };
  for (const Case& c : cases) {
    const std::string_view lines[] = {c.line};
    std::vector<dos::BoxLine> expected;
    for (const std::string& t : c.fitted) expected.push_back({t, false});
    // The second argument is the index of the emphasised line. A single line has index 0, so with
    // 1 nothing here is emphasised.
    EXPECT_EQ(dos::FitMessageLines(lines, 1, kRoom), expected) << c.name;
  }

  // A list of names: wrapped after commas, every name once and in order,
  // each line within the room, all in the emphasis of the line they came
  // from.
  const std::string list = NameList();
  const std::string_view lines[] = {"No qualifying time for:", list, "Press any key"};
  std::vector<dos::BoxLine> fitted = dos::FitMessageLines(lines, 1, kRoom);
  // Two lines pass through unchanged and the list must give at least three more. This is an ASSERT
  // because the code below takes the front, the back and the lines between.
  ASSERT_GE(fitted.size(), 5u);
  EXPECT_EQ(fitted.front(), (dos::BoxLine{"No qualifying time for:", false}));
  EXPECT_EQ(fitted.back(), (dos::BoxLine{"Press any key", false}));
  std::string joined;
  // Walks only the lines made from the list, leaving out the first and the last of the result.
  for (std::size_t i = 1; i + 1 < fitted.size(); ++i) {
    EXPECT_TRUE(fitted[i].emphasised) << i;
    EXPECT_LE(bgi::textwidth(fitted[i].text), kRoom) << fitted[i].text;
    // Full lines: the next name and its comma would not have fitted.
    if (i + 2 < fitted.size()) {
      EXPECT_EQ(fitted[i].text.back(), ',') << i;
      // The first name on the following line. If that line holds a single name without a comma,
      // find returns npos and substr keeps the whole text.
      const std::string next = fitted[i + 1].text.substr(0, fitted[i + 1].text.find(','));
      EXPECT_GT(bgi::textwidth(fitted[i].text + " " + next + ","), kRoom) << i;
    }
    if (!joined.empty()) joined += " ";
    joined += fitted[i].text;
  }
  // Wrapping uses up the space after a comma, so joining the pieces with one space must give back
  // the list exactly; a lost, repeated or reordered name would show here.
  EXPECT_EQ(joined, list);
}

// The box of a long path stays on the screen with both side edges, its
// lines inside it.
TEST(MessageBoxFit, ALongPathsBoxStaysOnTheScreen) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  const std::string path =
      "z:\\" + Repeat('p', 50) + "\\" + Repeat('q', 50) + "\\races\\02\\02qual.txt";
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    ++reads;
    const Box white = BoundsOf(f, bgi::WHITE, 0, 190, 639, 479);
    // Strictly inside the screen: an edge found at column 0 or 639 could not be told from a box
    // that was cut off there.
    EXPECT_GT(white.left, 0);
    EXPECT_LT(white.right, 639);
    EXPECT_EQ(white.bottom, 260);  // four lines' height as ever
    // Both side edges stand whole below the grey top edge.
    EXPECT_EQ(ColoursIn(f, white.left, 221, white.left, 259), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, white.right, 221, white.right, 259), std::set<int>{bgi::WHITE});
    const Box red = BoundsOf(f, bgi::RED, 0, 201, 639, 259);
    // A failed ASSERT leaves only this callback, not the test. It keeps the comparisons below from
    // using the bounds of an empty box.
    ASSERT_FALSE(red.empty());
    EXPECT_GT(red.left, white.left);
    EXPECT_LT(red.right, white.right);
    // Lines are 12 rows apart, so the division accepts ink starting anywhere from 216 to 227,
    // whatever the height of the first glyphs.
    EXPECT_EQ(red.top / 12, 224 / 12);  // on the second line's row
  };
  dos::ShowMessageBox("Error !!!", dos::kRedEmphasis, "Your qualifying result was not found !!!",
                      path, "Qualify and save the qualification results and your game",
                      "Press any key to continue");
  EXPECT_EQ(reads, 1);
}

// A list of names takes as many lines as it needs: the box grows downwards
// by one line's height for each, every name inside it, and the screen
// comes back whole.
TEST(MessageBoxFit, AListOfNamesMakesATallerBox) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  // The background uses only colours 0 and 1. Any white or red in it would be counted into the
  // bounds of the box's edges and of the emphasised text measured below.
  for (int y = 0; y < bgi::kHeight; ++y)
    for (int x = 0; x < bgi::kWidth; ++x) bgi::putpixel(x, y, (x / 3 + y / 5) % 16 == 7 ? 1 : 0);
  const bgi::Framebuffer before = bgi::page();
  const std::string list = NameList();
  const std::string_view given[] = {"No qualifying time in z:\\races\\01\\01qual.txt for:", list,
                                    "They will start from the back of the grid !!!",
                                    "Press any key to continue"};
  // Fits the same four lines to the same width as the box should, so the expected height follows
  // from the number of lines instead of being fixed here.
  const std::size_t count = dos::FitMessageLines(given, 1, 629).size();
  ASSERT_GT(count, 4u);
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    ++reads;
    // One line's height for each line and one more: four lines give 200 + 5 * 12 = 260, the usual
    // bottom edge, and each further line moves it down by 12.
    const int bottom = 200 + static_cast<int>(count + 1) * 12;
    const Box white = BoundsOf(f, bgi::WHITE, 0, 200, 639, 479);
    EXPECT_GT(white.left, 0);
    EXPECT_LT(white.right, 639);
    EXPECT_EQ(white.bottom, bottom);
    EXPECT_EQ(ColoursIn(f, white.left, 221, white.left, bottom), std::set<int>{bgi::WHITE});
    // Red rows: the list's lines, from the second line's row on.
    const std::vector<int> red = RowsWith(f, bgi::RED, 0, 201, 639, 479);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(red.front() / 12, 224 / 12);
    // The last line starts 12 rows above the bottom edge, so the red text has to end before it.
    EXPECT_LT(red.back(), bottom - 12);
    const Box red_box = BoundsOf(f, bgi::RED, 0, 201, 639, 479);
    EXPECT_GT(red_box.left, white.left);
    EXPECT_LT(red_box.right, white.right);
  };
  dos::ShowMessageBox("Warning !!!", dos::kRedEmphasis, given[0], given[1], given[2], given[3]);
  EXPECT_EQ(reads, 1);
  // Compares every pixel, including the rows that only the taller box covered.
  EXPECT_EQ(std::memcmp(bgi::page().pixels, before.pixels, sizeof before.pixels), 0);
}

TEST(MessageBox, LeavesTheScreenAsItFoundIt) {
  bgi::HeadlessBackend& b = StartHeadless("x");
  // All sixteen colours in a fine pattern, so a part of the page restored wrongly or shifted is
  // very likely to differ from the copy.
  for (int y = 0; y < bgi::kHeight; ++y)
    for (int x = 0; x < bgi::kWidth; ++x) bgi::putpixel(x, y, (x / 3 + y / 5) % 16);
  const bgi::Framebuffer before = bgi::page();
  // Starts false, so the test fails if the box was not drawn or the callback did not run; an
  // unchanged page alone would prove nothing.
  bool differs_while_shown = false;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    differs_while_shown = std::memcmp(f.pixels, before.pixels, sizeof f.pixels) != 0;
  };
  dos::ShowMessageBox("Error !!!", 4,
                      "Press any key to exit and make sure that track name is correct !!!!!!!!!!!",
                      "c:\\nascar\\tracks\\atlanta", "Press any key", "four");
  EXPECT_TRUE(differs_while_shown);
  EXPECT_EQ(std::memcmp(bgi::page().pixels, before.pixels, sizeof before.pixels), 0);
}

TEST(MessageBox, AnExtendedKeyClosesItWithZeroAndLeavesItsScanCode) {
  // An extended key arrives as two codes, 0 and then the scan code. The box takes only the 0, so a
  // caller that gets 0 still has 80 waiting and must read it if it should not count as the next
  // key.
  StartHeadless("{DOWN}");
  EXPECT_EQ(dos::ShowMessageBox("Question !!!", 4, "a", "b", "c"), 0);
  EXPECT_EQ(bgi::getch(), 80);
}

// ---- input box --------------------------------------------------------------

TEST(InputBox, KeysAndCapacity) {
  // The capacity includes a terminator, so 20 keeps 19 characters and 1 keeps none. Backspace on
  // an empty line does nothing, and after a full line it frees a place: s goes and 1 takes it. Of
  // an extended key the 0 is dropped but the scan code is taken as a character, so the arrows type
  // H, P, K and M. Escape, tab and codes 1, 127 and 200 add nothing.
  struct Case {
    const char* script;
    std::size_t capacity;
    std::string text;
  } cases[] = {
      {"{ENTER}", 80, ""},
      {"{BS}{BS}{ENTER}", 80, ""},
      {"{BS}x{ENTER}", 80, "x"},
      {"c:\\nascar\\nascar.exe{ENTER}", 80, "c:\\nascar\\nascar.exe"},
      {"ab{BS}c{ENTER}", 80, "ac"},
      {"{UP}{DOWN}{LEFT}{RIGHT}{ENTER}", 80, "HPKM"},
      {"{F1}{HOME}{#1}{TAB}{#127}{#200}{ENTER}", 80, ";G"},  // scan codes 59 and 71
      {"a{ESC}b{ESC}{ENTER}", 80, "ab"},
      {"abcdefghijklmnopqrstuvwxyz{ENTER}", 20, "abcdefghijklmnopqrs"},
      {"abcdefghijklmnopqrstuvwxyz{BS}1{ENTER}", 20, "abcdefghijklmnopqr1"},
      {"abc{ENTER}", 1, ""},
  };
  for (const Case& c : cases) {
    StartHeadless(c.script);
    EXPECT_EQ(dos::ReadLineBox(150, "Enter parameters", c.capacity), c.text) << c.script;
  }
}

TEST(InputBox, EightyCharacterBufferKeepsSeventyNine) {
  // The 21 characters beyond the limit are dropped without ending the input; only Enter does that.
  StartHeadless(std::string(100, 'p') + "{ENTER}");
  EXPECT_EQ(dos::ReadLineBox(50, "Enter the path", 80), std::string(79, 'p'));
}

TEST(InputBox, BoxTextAndCursor) {
  // Prompt of 16 characters: x from 319 - 64 - 20 = 235 to 403, y 150 to 174.
  bgi::HeadlessBackend& b = StartHeadless("HH{ENTER}");
  // Also tells the callback what has been typed so far: 0 before the first H, 1 after it, and 2
  // after both, when Enter is about to be read.
  int reads = 0;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    EXPECT_EQ(ColoursIn(f, 235, 151, 235, 174), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 403, 151, 403, 174), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 235, 174, 403, 174), std::set<int>{bgi::WHITE});
    EXPECT_EQ(ColoursIn(f, 234, 150, 234, 174), std::set<int>{bgi::BLACK});
    EXPECT_EQ(ColoursIn(f, 235, 175, 403, 175), std::set<int>{bgi::BLACK});
    Box caption = BoundsOf(f, bgi::YELLOW, 235, 150, 403, 174);
    EXPECT_EQ(caption.top, 150);
    EXPECT_EQ(caption.left, 255);  // 'E' starts at its first column
    // Searches inside the edges and below the caption, because the edges are white like the typed
    // text.
    Box text = BoundsOf(f, bgi::WHITE, 236, 158, 402, 173);
    if (reads == 0) {
      // Nothing is typed yet: no text and no cursor.
      EXPECT_TRUE(text.empty());
      EXPECT_EQ(ColoursIn(f, 236, 158, 402, 173), std::set<int>{bgi::DARKGRAY});
    } else if (reads == 2) {
      // "HH" at (240, 163), the cursor "_" after it at x = 235 + 16 + 5.
      EXPECT_EQ(text.left, 240);
      // The text lies 5 pixels right of the box's left side and 13 rows below its top. An H covers
      // rows 163 to 169, so row 170 belongs to the cursor alone, whose cell runs from 256 to 263.
      EXPECT_EQ(text.top, 163);
      EXPECT_EQ(text.right, 263);
      EXPECT_EQ(text.bottom, 170);
      EXPECT_EQ(ColoursIn(f, 256, 170, 263, 170), std::set<int>{bgi::WHITE});
    }
    ++reads;
  };
  EXPECT_EQ(dos::ReadLineBox(150, "Enter parameters", 20), "HH");
  EXPECT_EQ(reads, 3);
}

TEST(InputBox, LeavesTheScreenAsItFoundIt) {
  StartHeadless("abc{BS}{ENTER}");
  for (int y = 0; y < bgi::kHeight; ++y)
    for (int x = 0; x < bgi::kWidth; ++x) bgi::putpixel(x, y, (x + y) % 16);
  const bgi::Framebuffer before = bgi::page();
  dos::ReadLineBox(50, "Please enter the full path of your Nascar 2 executable", 80);
  EXPECT_EQ(std::memcmp(bgi::page().pixels, before.pixels, sizeof before.pixels), 0);
}

// ---- centred lines and the banner ----------------------------------------------

TEST(CentredLine, CaptionInTheCurrentColourAndTheValueInRed) {
  StartHeadless();
  bgi::setcolor(bgi::YELLOW);
  // 21 characters, 168 wide: x = 319 - 84 = 235; the value from 235 + 152.
  dos::DrawCentredLine(50, "Welcome to Race No ", "07");
  const auto& f = bgi::page();
  Box caption = BoundsOf(f, bgi::YELLOW, 0, 0, 639, 479);
  Box value = BoundsOf(f, bgi::RED, 0, 0, 639, 479);
  EXPECT_EQ(caption.left, 235);
  EXPECT_EQ(caption.top, 50);
  EXPECT_LT(caption.right, 387);
  EXPECT_GE(value.left, 387);
  EXPECT_LE(value.right, 402);
  EXPECT_EQ(value.top, 50);
  EXPECT_EQ(bgi::getcolor(), bgi::YELLOW);

  // Starting from white shows that a line with a value leaves yellow behind in any case, not the
  // colour it found. Code that draws afterwards in another colour has to set it again.
  bgi::setcolor(bgi::WHITE);
  dos::DrawCentredLine(100, "Event name: ", "HH");
  EXPECT_EQ(bgi::getcolor(), bgi::YELLOW);
}

TEST(CentredLine, WithoutAValueTheCaptionAloneKeepsTheColour) {
  // The null entry stands for leaving the argument out and is not passed on. The cast gives both
  // entries one type, which the loop needs to deduce its list.
  for (const char* value : {"", static_cast<const char*>(nullptr)}) {
    StartHeadless();
    bgi::setcolor(bgi::CYAN);
    if (value) {
      dos::DrawCentredLine(450, "HHH", value);
    } else {
      dos::DrawCentredLine(450, "HHH");
    }
    const auto& f = bgi::page();
    Box caption = BoundsOf(f, bgi::CYAN, 0, 0, 639, 479);
    // Three characters are 24 pixels wide, so the caption starts half of that left of 319.
    EXPECT_EQ(caption.left, 319 - 12);
    EXPECT_EQ(caption.top, 450);
    EXPECT_EQ(ColoursIn(f, 0, 0, 639, 479), (std::set<int>{bgi::BLACK, bgi::CYAN}));
    // The colour is still cyan: only a line with a value changes it.
    EXPECT_EQ(bgi::getcolor(), bgi::CYAN);
  }
}

TEST(CaptionBox, FilledBoxWithEdgeLineAndCaption) {
  StartHeadless();
  bgi::setcolor(bgi::WHITE);
  // The box is filled in the style and outlined in the colour set by the caller; the two colours
  // passed in are for the line on the top edge and the caption.
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::DARKGRAY);
  dos::DrawCaptionBox(100, 100, 300, 130, bgi::RED, bgi::YELLOW, "HH");
  const auto& f = bgi::page();
  EXPECT_EQ(ColoursIn(f, 100, 100, 114, 100), std::set<int>{bgi::WHITE});
  // The red line runs from 115 to 285, leaving 15 white pixels at each end. The caption of 16
  // pixels covers 192 to 207 around the middle at 200, so the columns from 192 to 208 are left out
  // of the checks.
  EXPECT_EQ(ColoursIn(f, 115, 100, 191, 100), std::set<int>{bgi::RED});
  EXPECT_EQ(ColoursIn(f, 209, 100, 285, 100), std::set<int>{bgi::RED});
  EXPECT_EQ(ColoursIn(f, 286, 100, 300, 100), std::set<int>{bgi::WHITE});
  Box caption = BoundsOf(f, bgi::YELLOW, 0, 0, 639, 479);
  EXPECT_EQ(caption.left, 200 - 8);
  EXPECT_EQ(caption.top, 100);
  // Starts at row 108 because the caption's cell takes up rows 100 to 107.
  EXPECT_EQ(ColoursIn(f, 101, 108, 299, 129), std::set<int>{bgi::DARKGRAY});
  EXPECT_EQ(bgi::getcolor(), bgi::WHITE);
}

TEST(Banner, TwoCentredLinesAfterClearing) {
  StartHeadless();
  // A blue page and a red drawing colour make it visible that the banner clears the whole page and
  // leaves white set, whatever was there before.
  FillScreen(bgi::BLUE);
  bgi::setcolor(bgi::RED);
  dos::DrawBanner();
  const auto& f = bgi::page();
  // The title, 63 characters: x = 319 - 252; green at y = 1.
  Box title = BoundsOf(f, bgi::GREEN, 0, 0, 639, 479);
  EXPECT_EQ(title.left, 67);
  EXPECT_EQ(title.top, 1);
  EXPECT_LE(title.bottom, 8);
  Box version = BoundsOf(f, bgi::YELLOW, 0, 0, 639, 479);
  EXPECT_EQ(version.top, 12);
  EXPECT_LE(version.bottom, 19);
  EXPECT_EQ(ColoursIn(f, 0, 20, 639, 479), std::set<int>{bgi::BLACK});
  EXPECT_EQ(bgi::getcolor(), bgi::WHITE);
}

// ---- whole pages against their golden images -----------------------------------

TEST(GoldenPages, Banner) {
  StartHeadless();
  dos::DrawBanner();
  // Compares the page with the stored picture named banner, so a change to the glyphs or the
  // wording that keeps the bounds checked above is still noticed.
  dos_testing::ExpectMatchesGolden(bgi::page(), "banner");
}

}  // namespace
