// The transcript of what the screens show, taken from the real boxes and
// the headless backend's keys.
#include "dos/transcript.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/dos_dialog.h"
#include "dos/graphics/headless.h"
#include "dos/screens.h"
#include "tests/dos/dos_test_support.h"

namespace {

using dos_testing::StartHeadless;

// Starts the headless screen with a transcript kept in `out`, fed with the
// keys as the backend takes them.
bgi::HeadlessBackend& StartWithTranscript(std::string_view keys, std::string& out) {
  // The writer keeps a reference to `out`, so the string has to outlive it; the fixture removes
  // the writer in TearDown, before out_ is destroyed.
  dos::SetTranscript([&out](std::string_view line) { out += line; });
  bgi::HeadlessBackend& b = StartHeadless(keys);
  // This hook passes the taken keys on to the transcript, which is where the expected key lines
  // come from.
  b.on_key_taken = dos::TranscriptKey;
  return b;
}

class Transcript : public ::testing::Test {
 protected:
  // Graphics stop while the writer is still set, so a closing line can still land in out_, which
  // lives until after TearDown.
  void TearDown() override {
    dos::StopGraphics();
    dos::SetTranscript(nullptr);
  }
  std::string out_;
};

TEST_F(Transcript, BoxesQuestionsAndScreensWithTheKeysTakenOnThem) {
  // The script is used up in order: ab{BS}c{ENTER} goes to the path box, {UP} and x to the bare
  // screen, the blank to the error box, and x and y to the question.
  StartWithTranscript("ab{BS}c{ENTER}{UP}x xy", out_);
  dos::DrawBanner();
  dos::TranscriptScreen({"Welcome to Race No 07", "Event name: Ostvale"});
  dos::TranscriptLine("1 - Qualification session");
  EXPECT_EQ(dos::ReadLineBox(dos::kPathBoxTop, "Path please", dos::kPathCapacity), "ac");
  // Two keys on the screen itself: an extended one and a letter.
  bgi::getch();
  // One {UP} is two reads, 0 and then 72, so the three reads take only two keys, written as {UP}x.
  bgi::getch();
  bgi::getch();
  dos::DosDialog dialog;
  dialog.Tell(engine::MessageKind::kError, "Error !!!", "First line\n\nThird line",
              engine::Emphasis::kSecondLine);
  // The x does not answer the question: the box is written a second time with its own key line,
  // and the call returns on y.
  EXPECT_EQ(
      dialog.AskYesNo("Question !!!", "Busch ?\nPress 'y' if YES", engine::Emphasis::kNone).letter,
      'y');
  // After the path box the screen is named "(again)" without its lines, since they were already
  // written. No key is taken on it between the last two boxes, so it is not named there.
  EXPECT_EQ(out_,
            "== Welcome to Race No 07\n"
            "   Event name: Ostvale\n"
            "   1 - Qualification session\n"
            "[? Path please]\n"
            "   keys: ab{BS}c{ENTER}\n"
            "== Welcome to Race No 07 (again)\n"
            "   keys: {UP}x\n"
            "[Error !!!]\n"
            "   First line\n"
            "   Third line\n"
            "   key: {SPACE}\n"
            "[Question !!!]\n"
            "   Busch ?\n"
            "   Press 'y' if YES\n"
            "   key: x\n"
            "[Question !!!]\n"
            "   Busch ?\n"
            "   Press 'y' if YES\n"
            "   key: y\n");
}

TEST_F(Transcript, AScreenDrawnOverAtOnceNeverAppearsAndARedrawIsNamedOnly) {
  StartWithTranscript("  ", out_);
  dos::DrawBanner();  // drawn over by the menu before any key
  dos::TranscriptScreen({"Welcome to Race No 01", "Track name: brenmoor"});
  // The box brings in the screen beneath it first, and its two empty texts leave no lines.
  dos::ShowMessageBox("Info !", 0, "One", "", "");
  dos::StopGraphics();
  dos::StartGraphics();
  // The same lines after a restart of graphics still count as the screen already shown, so only
  // its heading is written.
  dos::TranscriptScreen({"Welcome to Race No 01", "Track name: brenmoor"});
  dos::ShowMessageBox("Info !", 0, "Two", "", "");
  EXPECT_EQ(out_,
            "== Welcome to Race No 01\n"
            "   Track name: brenmoor\n"
            "[Info !]\n"
            "   One\n"
            "   key: {SPACE}\n"
            "-- graphics closed\n"
            "== Welcome to Race No 01 (again)\n"
            "[Info !]\n"
            "   Two\n"
            "   key: {SPACE}\n");
}

TEST_F(Transcript, WhatWaitsIsWrittenWholeWhenTheKeysRunOut) {
  bgi::HeadlessBackend& b = StartWithTranscript("", out_);
  // The real end would leave the process; here the test only looks.
  bool ended = false;
  b.on_script_end = [&] {
    dos::TranscriptWaiting();
    ended = true;
  };
  b.keys = {' '};
  dos::TranscriptScreen({"Race results for Race No 02", "1 Abel Fairweather"});
  dos::ShowMessageBox("Question !!", 15, "Race session was unsuccessful !",
                      "Would you like to try again ?", "Press 'y' key if YES");
  // Added after the box has closed, this line belongs to the screen again: it is written alone
  // under the "(again)" heading, then once more in the full text of what waits.
  dos::TranscriptLine("Press any key to continue");
  EXPECT_EQ(b.keys.size(), 0u);
  // The hook runs before the read takes its key, so it can play the end of the script and still
  // supply one. The box has used up the only blank by then.
  b.on_key_read = [&](const bgi::Framebuffer&) {
    if (b.keys.empty()) {
      b.on_script_end();
      b.keys.push_back(27);  // lets the read return
    }
  };
  bgi::getch();
  EXPECT_TRUE(ended);
  EXPECT_EQ(out_,
            "== Race results for Race No 02\n"
            "   1 Abel Fairweather\n"
            "[Question !!]\n"
            "   Race session was unsuccessful !\n"
            "   Would you like to try again ?\n"
            "   Press 'y' key if YES\n"
            "   key: {SPACE}\n"
            "== Race results for Race No 02 (again)\n"
            "   Press any key to continue\n"
            "!! The key script ran out while this waited for a key:\n"
            "== Race results for Race No 02\n"
            "   1 Abel Fairweather\n"
            "   Press any key to continue\n");
}

TEST_F(Transcript, NothingIsKeptWithoutAWriter) {
  dos::SetTranscript(nullptr);
  StartHeadless(" ");
  dos::TranscriptScreen({"Welcome"});
  dos::ShowMessageBox("Info !", 0, "One", "", "");
  dos::TranscriptKey('x');
  dos::TranscriptWaiting();
  EXPECT_EQ(out_, "");
}

TEST(KeyScriptText, EveryKeyReadsBackAsTheKeyItWas) {
  // Code 0 is left out because it is the first half of an extended key.
  for (int code = 1; code < 256; ++code) {
    std::deque<int> keys;
    ASSERT_TRUE(bgi::ParseKeyScript(bgi::KeyScriptText(code), &keys)) << code;
    EXPECT_EQ(keys, std::deque<int>{code}) << bgi::KeyScriptText(code);
  }
  for (int scan : {59, 72, 80, 133, 134, 200}) {
    std::deque<int> keys;
    ASSERT_TRUE(bgi::ParseKeyScript(bgi::ExtendedKeyScriptText(scan), &keys)) << scan;
    EXPECT_EQ(keys, (std::deque<int>{0, scan})) << bgi::ExtendedKeyScriptText(scan);
  }
  // An opening brace starts a key's name in a script, so it is written by its code, 123.
  EXPECT_EQ(bgi::KeyScriptText('{'), "{#123}");
  EXPECT_EQ(bgi::KeyScriptText(' '), "{SPACE}");
  EXPECT_EQ(bgi::ExtendedKeyScriptText(72), "{UP}");
}

}  // namespace

namespace {

// A screen drawn from a runaway file keeps its first lines for the
// transcript and counts the rest, told once each time the screen is
// brought in, so that a harness run holds one page's worth, not the file.
TEST_F(Transcript, AScreenOfARunawayFileKeepsItsFirstLinesAndCountsTheRest) {
  StartWithTranscript("ab", out_);
  dos::TranscriptScreen({"Race results"});
  // These fill the kept lines exactly; the 25 that follow are only counted.
  for (int i = 0; i < 10000; ++i) dos::TranscriptLine("line " + std::to_string(i));
  for (int i = 0; i < 25; ++i) dos::TranscriptLine("past the kept lines");
  bgi::getch();
  // The first 25 were already reported with the screen, so these are told as 5 more, while the
  // full text at the end counts 25 + 5 = 30.
  for (int i = 0; i < 5; ++i) dos::TranscriptLine("after a key");
  bgi::getch();
  dos::TranscriptWaiting();
  std::string expected = "== Race results\n";
  for (int i = 0; i < 10000; ++i) expected += "   line " + std::to_string(i) + "\n";
  expected += "   ... 25 more lines\n   key: a\n   ... 5 more lines\n   key: b\n";
  expected += "!! The key script ran out while this waited for a key:\n== Race results\n";
  for (int i = 0; i < 10000; ++i) expected += "   line " + std::to_string(i) + "\n";
  expected += "   ... 30 more lines\n";
  EXPECT_EQ(out_, expected);
}

}  // namespace
