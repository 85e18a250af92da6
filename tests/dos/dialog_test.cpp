// The DOS program's UserDialog on the headless screen.
#include <gtest/gtest.h>

#include "dos/dos_dialog.h"
#include "engine/texts.h"
#include "tests/dos/dos_test_support.h"

namespace {

using dos_testing::BoundsOf;
using dos_testing::Box;
using dos_testing::ColoursIn;
using dos_testing::StartHeadless;
using engine::Emphasis;
using engine::MessageKind;

// The result has four places whatever the text holds: places without a line are empty strings,
// lines from the fifth on are dropped, and an empty line keeps its place, so "1\n\n3" leaves the 3
// in the third.
TEST(DosDialogLines, TextIsCutIntoAtMostFourLines) {
  struct Case {
    const char* text;
    std::array<std::string, 4> lines;
  } cases[] = {
      {"one", {"one", "", "", ""}},         {"one\ntwo\nthree", {"one", "two", "three", ""}},
      {"1\n2\n3\n4", {"1", "2", "3", "4"}}, {"1\n2\n3\n4\n5\n6", {"1", "2", "3", "4"}},
      {"1\n\n3", {"1", "", "3", ""}},       {"", {"", "", "", ""}},
      {"a\n", {"a", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::SplitMessageLines(c.text), c.lines) << c.text;
}

// These are palette indices: 0, 4 and 15 are the BLACK, RED and WHITE that the Tell test below
// expects on the second line.
TEST(DosDialogLines, EmphasisMapsToTheBoxColours) {
  EXPECT_EQ(dos::EmphasisColour(Emphasis::kNone), 0);
  EXPECT_EQ(dos::EmphasisColour(Emphasis::kSecondLine), 4);
  EXPECT_EQ(dos::EmphasisColour(Emphasis::kSecondLineWhite), 15);
}

// The colours of each of the four line rows inside the box's edges.
struct ShownBox {
  // Counts the callback's runs, so that a test can tell a box that was looked at from one that was
  // not.
  int reads = 0;
  std::set<int> line_colours[4];
};

// Looks at the page while a key is being read, when the box is still shown. Line i takes the 8
// rows from 212 + 12 * i, so the fourth is rows 248 to 255. The columns left and right themselves
// are left out, as the box's edge would add its own colour. The callback holds `shown` by
// reference, so it must outlive the key reads.
void Watch(bgi::HeadlessBackend& b, ShownBox& shown, int left, int right) {
  b.on_key_read = [&shown, left, right](const bgi::Framebuffer& f) {
    ++shown.reads;
    for (int i = 0; i < 4; ++i)
      shown.line_colours[i] = ColoursIn(f, left + 1, 212 + 12 * i, right - 1, 219 + 12 * i);
  };
}

TEST(DosDialog, TellShowsTheEngineMessageWithItsEmphasis) {
  struct Case {
    Emphasis emphasis;
    int colour;
  } cases[] = {{Emphasis::kNone, bgi::BLACK},
               {Emphasis::kSecondLine, bgi::RED},
               {Emphasis::kSecondLineWhite, bgi::WHITE}};
  for (const Case& c : cases) {
    bgi::HeadlessBackend& b = StartHeadless("{F3}");
    ShownBox shown;
    // The longest line is the third, 51 characters: x from 110 to 528.
    Watch(b, shown, 110, 528);
    dos::DosDialog dialog;
    // A copy, so that setting the emphasis leaves the shared texts unchanged for the next case.
    engine::MessageText m = engine::VelmarTexts().startup.copySourceMissing;
    m.emphasis = c.emphasis;
    dialog.Tell(engine::Compose(m, {"c:\\nascar\\cars\\kaldora.lst"}));
    // F3 is two codes, 0 and then 61. Tell takes the 0 as its key and returns, so one read is
    // counted and the 61 is left for getch below.
    EXPECT_EQ(shown.reads, 1);
    // Text and background together: an exact match means that the line has text and that no third
    // colour is in its rows.
    const std::set<int> black = {bgi::BLACK, bgi::LIGHTGRAY};
    const auto& box = shown.line_colours;
    EXPECT_EQ(box[0], black);
    EXPECT_EQ(box[1], (std::set<int>{c.colour, bgi::LIGHTGRAY}));
    EXPECT_EQ(box[2], black);
    EXPECT_EQ(box[3], black);
    // The extended key closed it; its scan code waits.
    EXPECT_EQ(bgi::getch(), 61);
  }
}

TEST(DosDialog, TellWithFewerLinesLeavesTheRestEmpty) {
  bgi::HeadlessBackend& b = StartHeadless(" ");
  int reads = 0;
  // The box is 10 pixels wider than its longest line: 23 * 8 + 10 = 194 = 416 - 222, just as 51 *
  // 8 + 10 = 418 = 528 - 110 in the test above.
  b.on_key_read = [&reads](const bgi::Framebuffer& f) {
    ++reads;
    // 23 characters: x from 222 to 416; nothing below the first line.
    EXPECT_EQ(ColoursIn(f, 223, 212, 415, 219), (std::set<int>{bgi::BLACK, bgi::LIGHTGRAY}));
    EXPECT_EQ(ColoursIn(f, 223, 221, 415, 259), std::set<int>{bgi::LIGHTGRAY});
  };
  dos::DosDialog dialog;
  dialog.Tell(MessageKind::kWarning, "Warning !!", "Your season is over !!!", Emphasis::kNone);
  EXPECT_EQ(reads, 1);
}

// The two messages that carry what the season holds: the player's missing
// result with a deep path, and a whole field without a qualifying time. Each
// box stays on the screen with both side edges, its red lines inside.
TEST(DosDialog, LongPathsAndNameListsStayOnTheScreen) {
  // 3 + 45 + 1 + 45 + 30 = 124 characters, which at 8 pixels each would take 992 pixels of a
  // screen 640 wide.
  const std::string deep = "z:\\" + std::string(45, 'd') + "\\" + std::string(45, 'e') +
                           "\\sim\\n2sim\\races\\02\\02qual.stn";
  std::string names;
  for (int i = 1; i <= 33; ++i) names += (i > 1 ? ", " : "") + ("Real Driver " + std::to_string(i));
  const engine::ProgramTexts& t = engine::VelmarTexts();
  const engine::Message messages[] = {
      engine::Compose(t.grid.playerResultMissing, {deep, deep}),
      engine::Compose(t.grid.driversWithoutTime, {deep, names}),
  };
  for (const engine::Message& m : messages) {
    bgi::HeadlessBackend& b = StartHeadless(" ");
    int reads = 0;
    b.on_key_read = [&](const bgi::Framebuffer& f) {
      ++reads;
      const Box white = BoundsOf(f, bgi::WHITE, 0, 200, 639, 479);
      // The side edges are on the screen, at its very edges at most.
      EXPECT_GE(white.left, 0) << m.text;
      EXPECT_LE(white.right, 639) << m.text;
      // The edge has to be white all the way down; text running across it would leave a second
      // colour in the column.
      EXPECT_EQ(ColoursIn(f, white.left, 221, white.left, white.bottom), std::set<int>{bgi::WHITE});
      EXPECT_EQ(ColoursIn(f, white.right, 221, white.right, white.bottom),
                std::set<int>{bgi::WHITE});
      const Box red = BoundsOf(f, bgi::RED, 0, 201, 639, 479);
      // With no red pixel the Box keeps left at 1 << 30 and right and bottom at -1, and the three
      // comparisons below would pass without meaning anything.
      ASSERT_FALSE(red.empty());
      EXPECT_GT(red.left, white.left);
      EXPECT_LT(red.right, white.right);
      EXPECT_LT(red.bottom, white.bottom);
    };
    dos::DosDialog dialog;
    dialog.Tell(m);
    EXPECT_EQ(reads, 1);
  }
}

// The up arrow arrives as 0 and then 72; the 0 is already a key other than escape, so it answers
// with a retry.
TEST(DosDialog, AskRetryCancelsOnEscapeOnly) {
  struct Case {
    const char* key;
    engine::RetryAnswer answer;
  } cases[] = {{"{ESC}", engine::RetryAnswer::kCancel},
               {"r", engine::RetryAnswer::kRetry},
               {"{ENTER}", engine::RetryAnswer::kRetry},
               {"{UP}", engine::RetryAnswer::kRetry}};
  for (const Case& c : cases) {
    StartHeadless(c.key);
    dos::DosDialog dialog;
    EXPECT_EQ(dialog.AskRetry(MessageKind::kError, "Error !!!",
                              "The following file was not found in your system\nc:\\n2\\n2.exe\n"
                              "Press any key or press ESCAPE to exit",
                              Emphasis::kSecondLine),
              c.answer)
        << c.key;
  }
}

// The answer keeps the letter in the case it was typed, beside the yes or no.
TEST(DosDialog, AskYesNoAsksAgainUntilYOrN) {
  struct Case {
    const char* keys;
    bool yes;
    char letter;
    int shown;
  } cases[] = {
      {"y", true, 'y', 1},
      {"Y", true, 'Y', 1},
      {"n", false, 'n', 1},
      {"N", false, 'N', 1},
      {"a{ESC}{ENTER}Y", true, 'Y', 4},
      {"{DOWN}n", false, 'n', 3},  // 0, then the scan code 80 ('P'), then n
  };
  for (const Case& c : cases) {
    bgi::HeadlessBackend& b = StartHeadless(c.keys);
    dos::DosDialog dialog;
    auto a = dialog.AskYesNo("Question !!!",
                             "Are you using Nascar 2 with Busch (BGNSEP) extension ?\n"
                             "Press 'y' if yes or 'n' if no",
                             Emphasis::kSecondLine);
    EXPECT_EQ(a.yes, c.yes) << c.keys;
    EXPECT_EQ(a.letter, c.letter) << c.keys;
    // Codes are counted, not key presses: "a{ESC}{ENTER}Y" is four reads, the first three of them
    // passed over.
    EXPECT_EQ(b.keys_read, c.shown) << c.keys;
  }
}

TEST(DosDialog, AskPathReadsUpToSeventyNineCharactersInABoxAtFifty) {
  bgi::HeadlessBackend& b = StartHeadless(std::string(90, 'q') + "{ENTER}");
  bool checked = false;
  // Looks at the first read alone, while the box is still without typed text; later reads return
  // at once.
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    if (checked) return;
    checked = true;
    Box caption = BoundsOf(f, bgi::YELLOW, 0, 0, 639, 479);
    EXPECT_EQ(caption.top, 50);
    EXPECT_TRUE(ColoursIn(f, 300, 74, 340, 74).contains(bgi::WHITE));  // bottom edge
  };
  dos::DosDialog dialog;
  auto path = dialog.AskPath("Enter full path to your Nascar 2 exe file");
  EXPECT_TRUE(checked) << "no key was read with the box shown";
  ASSERT_TRUE(path.has_value());
  // Of the 90 characters the last 11 are dropped, and Enter still ends the input.
  EXPECT_EQ(*path, std::string(79, 'q'));

  // Enter alone gives a path that is present but empty, which is not the same as no path.
  StartHeadless("{ENTER}");
  path = dialog.AskPath("Enter full path to your Nascar 2 exe file");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, "");
}

// The program's rule for a typed path applies to the path question only,
// to exactly what was typed.
TEST(DosDialog, ThePathRuleTakesWhatWasTypedAtThePathQuestionOnly) {
  dos::DosDialog dialog;
  std::vector<std::string> given;
  // What the rule returns becomes the answer. The typed text is copied into `given`, since a
  // string_view does not own its characters.
  dialog.SetPathRule([&given](std::string_view typed) {
    given.emplace_back(typed);
    return "c:\\" + std::string(typed);
  });
  StartHeadless("nascar.exe{ENTER}");
  EXPECT_EQ(dialog.AskPath("Enter full path to your Nascar 2 exe file"), "c:\\nascar.exe");
  // An empty line goes through the rule as well, and so comes back as "c:\".
  StartHeadless("{ENTER}");
  EXPECT_EQ(dialog.AskPath("Enter full path to your Nascar 2 exe file"), "c:\\");
  StartHeadless("-rrace{ENTER}");
  EXPECT_EQ(dialog.AskLine("Enter parameters for the sim"), "-rrace");
  EXPECT_EQ(given, (std::vector<std::string>{"nascar.exe", ""}));
}

// The script types 25 characters; the 19 kept are the 10 of "-rrace -x " and the first nine
// digits.
TEST(DosDialog, AskLineReadsUpToNineteenCharactersInABoxAt150) {
  bgi::HeadlessBackend& b = StartHeadless("-rrace -x 123456789012345{ENTER}");
  bool checked = false;
  b.on_key_read = [&](const bgi::Framebuffer& f) {
    if (checked) return;
    checked = true;
    EXPECT_EQ(BoundsOf(f, bgi::YELLOW, 0, 0, 639, 479).top, 150);
  };
  dos::DosDialog dialog;
  EXPECT_EQ(dialog.AskLine("Enter parameters for the sim"), "-rrace -x 123456789");
  EXPECT_TRUE(checked) << "no key was read with the box shown";
}

TEST(DosDialog, AroundTheSimulatorGraphicsStopAndStartAgain) {
  bgi::HeadlessBackend& b = StartHeadless();
  dos::DosDialog dialog;
  int redraws = 0;
  dialog.SimulatorStarting();
  EXPECT_EQ(b.delayed_ms, 2000);
  EXPECT_FALSE(bgi::graphics_open());
  EXPECT_EQ(b.closes, 1);
  dialog.SimulatorEnded();  // nothing to redraw yet
  EXPECT_TRUE(bgi::graphics_open());
  dialog.SetRedrawAfterSimulator([&] {
    ++redraws;
    EXPECT_TRUE(bgi::graphics_open());
  });
  dialog.SimulatorStarting();
  dialog.SimulatorEnded();
  EXPECT_EQ(redraws, 1);
  // One open by StartHeadless and one after each of the two simulator runs; the two closes are the
  // two starts of the simulator.
  EXPECT_EQ(b.opens, 3);
  EXPECT_EQ(b.closes, 2);
  EXPECT_EQ(dos::ScreenMaxX(), 639);
}

TEST(DosDialog, EndProgramStopsGraphicsFirst) {
  StartHeadless();
  dos::DosDialog dialog;
  // Starts empty, and open_at_end starts true, so both checks fail if the callback is not run.
  std::optional<int> status;
  bool open_at_end = true;
  // With this callback set, EndProgram hands it the status and comes back to the test instead of
  // ending the process.
  dialog.SetProgramEnd([&](int s) {
    status = s;
    open_at_end = bgi::graphics_open();
  });
  dialog.EndProgram(1);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(open_at_end);
}

// No callback is set here, so the process really ends; EXPECT_EXIT runs the block in a child
// process, and the test program goes on.
TEST(DosDialog, EndProgramEndsTheProcessWithTheStatus) {
  EXPECT_EXIT(
      {
        StartHeadless();
        dos::DosDialog dialog;
        dialog.EndProgram(1);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
