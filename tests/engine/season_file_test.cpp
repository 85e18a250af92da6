/*
 * Checks how a season file is created, read, refused and advanced to the next race, using a
 * temporary drive and a scripted dialog. The tests that open a file prepare the drive, queue the
 * answers that will be needed, call the engine, and then compare the context, the recorded dialog
 * calls and the bytes left on the drive. Tables run the same steps for several profiles, whose
 * texts and path limits differ. The util directory is made the current one, so the engine finds
 * the season file by its bare name. Answers must be queued before the call that uses them.
 */
#include "engine/season_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dosfs.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using engine::kSeasonFileOffset;
using engine::RetryAnswer;
using engine::SeasonFileResult;
using testing_support::Backing;
using testing_support::DialogCall;
using testing_support::RecordingDialog;
using testing_support::TempDrive;

// Recorded texts are compared whole, so even the space after "(exe)" is part of what is expected.
// Both Kaldora profiles, Windows and DOS, ask with this text; Velmar asks with the next one.
constexpr const char* kWinPrompt = "Please select your nascar99 starting file (exe) ";
constexpr const char* kDosPrompt = "Please input full path to your Nascar 2 including the filename";
constexpr const char* kBuschText =
    "Are you using Nascar 2 with Busch (BGNSEP) extension ?\n"
    "It's important to know, because formats of calendars are different\n"
    "Press 'y' if YES or 'n' if 'NOT'";

// Puts the file together by hand rather than with EncodeSeasonFile, so an error in the engine's
// encoding shows as a difference. The layout is the race byte, the Busch byte, the path's length
// and then the path without a terminator. A length of 0 or more replaces the true one, so a case
// can claim 20 bytes for a path of 4.
std::string SeasonBytes(unsigned race, unsigned char busch, const std::string& path,
                        int length = -1) {
  std::string b;
  // The sum wraps within one byte. The offset is 42, so race 1 is stored as 43 and race 255 as 297
  // - 256 = 41.
  b.push_back(static_cast<char>((race + kSeasonFileOffset) % 256));
  b.push_back(static_cast<char>(busch));
  b.push_back(static_cast<char>(length < 0 ? path.size() : static_cast<std::size_t>(length)));
  return b + path;
}

// Compares the recorded dialog calls with the expected ones in order. The size check is an ASSERT
// so that the loop can't index past a shorter recording; it leaves only this helper, and the
// calling test carries on.
void ExpectCalls(const RecordingDialog& d, const std::vector<DialogCall>& expected) {
  ASSERT_EQ(d.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.calls[i].op, expected[i].op);
    EXPECT_EQ(d.calls[i].title, expected[i].title);
    EXPECT_EQ(d.calls[i].text, expected[i].text);
    // The kind matters only for the two calls that show a message, so entries for the other
    // operations can leave it as {}.
    if (expected[i].op == "Tell" || expected[i].op == "AskRetry") {
      EXPECT_EQ(d.calls[i].kind, expected[i].kind);
    }
    // Path questions and program ends have no emphasis to check. A Tell, AskRetry or AskYesNo
    // entry that leaves its emphasis out is still compared, with the default of DialogCall.
    if (expected[i].op != "AskPath" && expected[i].op != "EndProgram") {
      EXPECT_EQ(d.calls[i].emphasis, expected[i].emphasis);
    }
  }
}

// A util directory C:\util and a simulator at C:\nascar\nascar.exe.
struct Season {
  // The letter must be C, because the expected paths and messages begin with "c:". Each Season has
  // its own drive, so no case sees files left by the one before.
  TempDrive drive{'C', Backing::kMemory};
  Season() {
    drive.MakeDir("util");
    // These two bytes are enough for OpenSeasonFile to accept the file as the simulator.
    drive.Write("nascar/nascar.exe", "MZ");
    // The engine is given no directory for the season file in most of these tests. Entering util
    // is what makes "util/<name>" on the drive and the bare name in the profile the same file.
    drive.Enter("util");
  }
};

// Sees the season file at the moment the simulator is asked for.
class PeekingDialog : public RecordingDialog {
 public:
  // The drive is held by reference and the file name as a bare pointer, so both must outlive the
  // dialog. The test declares its Season first, and the name belongs to the profile.
  explicit PeekingDialog(const TempDrive& drive, const char* file) : drive_(drive), file_(file) {}
  std::string seen;
  std::optional<std::string> AskPath(std::string_view prompt) override {
    // The file is read before the base class records the question and hands out the queued path. A
    // second question would overwrite this, so the string holds the state at the latest one.
    seen = drive_.Read(std::string("util/") + file_);
    return RecordingDialog::AskPath(prompt);
  }

 private:
  const TempDrive& drive_;
  const char* file_;
};

// Without a season file the engine creates one, asks for the simulator and, for Velmar only, asks
// about the Busch extension. The table gives the answer letter, the flag byte that must result and
// the exact sequence of questions.
TEST(OpenSeasonFile, FirstStartCreatesTheSeasonAtRace1) {
  struct Case {
    const engine::SeasonProfile* profile;
    // Zero means that no Busch question is expected; the flag is then 1.
    char letter;
    // A yes in either case is stored as 1, while a no is stored as the code of the letter typed:
    // 'n' gives 110 and 'N' gives 78. Code that reads the flag must therefore test for 1, not for
    // zero.
    unsigned char busch;
    std::vector<DialogCall> calls;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), 0, 1, {{"AskPath", {}, "", kWinPrompt}}},
      {&engine::KaldoraDosProfile(), 0, 1, {{"AskPath", {}, "", kWinPrompt}}},
      {&engine::VelmarProfile(),
       'y',
       1,
       {{"AskPath", {}, "", kDosPrompt},
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
      {&engine::VelmarProfile(),
       'Y',
       1,
       {{"AskPath", {}, "", kDosPrompt},
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
      {&engine::VelmarProfile(),
       'n',
       110,
       {{"AskPath", {}, "", kDosPrompt},
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
      {&engine::VelmarProfile(),
       'N',
       78,
       {{"AskPath", {}, "", kDosPrompt},
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    Season s;
    PeekingDialog dialog(s.drive, c.profile->seasonFileName);
    // Typed in mixed case on purpose: the file and the context must both end up with the path in
    // lower case.
    dialog.paths.push_back("C:\\NASCAR\\Nascar.EXE");
    if (c.letter) dialog.yes_no_letters.push_back(c.letter);
    engine::SeasonContext ctx(*c.profile);
    ASSERT_EQ(engine::OpenSeasonFile(ctx, dialog), engine::SeasonFileResult::kOpened);
    ExpectCalls(dialog, c.calls);
    // Byte 0 is written before the question, the rest after it.
    EXPECT_EQ(dialog.seen, SeasonBytes(1, 0, "").substr(0, 1));
    // Comparing the whole file also shows that nothing follows the path and that the first byte is
    // still that of race 1.
    EXPECT_EQ(s.drive.Read(std::string("util/") + c.profile->seasonFileName),
              SeasonBytes(1, c.busch, "c:\\nascar\\nascar.exe"));
    EXPECT_EQ(ctx.raceNumber, 1);
    EXPECT_EQ(ctx.buschFlag, c.busch);
    EXPECT_EQ(ctx.simExePath, "c:\\nascar\\nascar.exe");
  }
}

// A file that decodes is taken as it stands, with no dialog at all. The stored simulator path
// isn't looked up either: "c:\n\n.exe" doesn't exist on the drive and still opens. Both profiles
// tested here read the same layout.
TEST(OpenSeasonFile, ReadsAnExistingSeasonWithoutAsking) {
  struct Case {
    std::string bytes;
    int race;
    int busch;
    std::string path;
  } cases[] = {
      {SeasonBytes(5, 1, "c:\\nascar\\nascar.exe"), 5, 1, "c:\\nascar\\nascar.exe"},
      // A length byte of 10 is the line feed: the file is read as binary.
      {SeasonBytes(12, 78, "c:\\n\\n.exe"), 12, 78, "c:\\n\\n.exe"},
      {SeasonBytes(255, 110, "C:\\NASCAR\\NASCAR.EXE"), 255, 110, "c:\\nascar\\nascar.exe"},
      {SeasonBytes(0, 1, ""), 0, 1, ""},
      // A length beyond the bytes present gives the bytes that are there.
      {SeasonBytes(2, 1, "c:\\x", 20), 2, 1, "c:\\x"},
      {SeasonBytes(2, 1, std::string("c:\\a\0b", 6)), 2, 1, "c:\\a"},
      // Bytes after the path are not read.
      {SeasonBytes(3, 1, "c:\\abc", 3) + "zzz", 3, 1, "c:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (const engine::SeasonProfile* profile :
         {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
      Season s;
      std::string file = std::string("util/") + profile->seasonFileName;
      s.drive.Write(file, c.bytes);
      // No answers are queued, since a question of any kind would already be a failure.
      RecordingDialog dialog;
      engine::SeasonContext ctx(*profile);
      ASSERT_EQ(engine::OpenSeasonFile(ctx, dialog), engine::SeasonFileResult::kOpened);
      EXPECT_TRUE(dialog.calls.empty());
      EXPECT_EQ(ctx.raceNumber, c.race);
      EXPECT_EQ(ctx.buschFlag, c.busch);
      EXPECT_EQ(ctx.simExePath, c.path);
      // Opening must not rewrite the file. In the race 255 case the path is lowered in the context
      // only, and the drive keeps its capitals.
      EXPECT_EQ(s.drive.Read(file), c.bytes);
    }
  }
}

// Two starts in a row on one drive, each with a fresh context and dialog, so the values of the
// second can only come from the file.
TEST(OpenSeasonFile, CreatedFileReadsBack) {
  Season s;
  RecordingDialog first;
  first.paths.push_back("c:\\nascar\\nascar.exe");
  engine::SeasonContext created(engine::KaldoraWindowsProfile());
  ASSERT_EQ(engine::OpenSeasonFile(created, first), engine::SeasonFileResult::kOpened);
  RecordingDialog second;
  engine::SeasonContext read(engine::KaldoraWindowsProfile());
  ASSERT_EQ(engine::OpenSeasonFile(read, second), engine::SeasonFileResult::kOpened);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_EQ(read.raceNumber, 1);
  EXPECT_EQ(read.buschFlag, 1);
  EXPECT_EQ(read.simExePath, created.simExePath);
}

// A file is damaged when it has fewer than the three leading bytes, or when its path breaks the
// profile's limits. Velmar's path here has 3 + 77 = 80 characters, one over its 79. The Windows
// path has only 245, but its directory takes 244 of them, and no track file path would fit behind
// that.
TEST(OpenSeasonFile, DamagedFileIsToldDeletedAndEndsTheProgram) {
  const std::string win_text =
      "'kaldora.ini' file is probably damaged !!!\n"
      "The util will try to delete this file, but if it'll be\n"
      "unsuccesful, please delete it by yourself !!!\n";
  const std::string dos_text =
      "'velmar.ini' file is probably damaged !!!\n"
      "The size of this file is illegal !\n"
      "Press any key to exit, and correct this error !";
  struct Case {
    const engine::SeasonProfile* profile;
    std::string bytes;
    const char* title;
    // Refers to one of the two strings above, which must therefore be declared before the table
    // and live as long as it.
    const std::string& text;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "", "Error !", win_text},
      {&engine::KaldoraWindowsProfile(), std::string(1, '\x2b'), "Error !", win_text},
      {&engine::KaldoraWindowsProfile(), "\x2b\x01", "Error !", win_text},
      {&engine::VelmarProfile(), "", "Error !!!", dos_text},
      {&engine::VelmarProfile(), "\x2b\x01", "Error !!!", dos_text},
      // Paths that this program would never have written.
      {&engine::VelmarProfile(), SeasonBytes(1, 1, "c:\\" + std::string(77, 'a')), "Error !!!",
       dos_text},
      {&engine::KaldoraWindowsProfile(), SeasonBytes(1, 1, "c:\\" + std::string(240, 'a') + "\\x"),
       "Error !", win_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    Season s;
    std::string file = std::string("util/") + c.profile->seasonFileName;
    s.drive.Write(file, c.bytes);
    RecordingDialog dialog;
    engine::SeasonContext ctx(*c.profile);
    // The recorded EndProgram returns to the engine, so kEnded is what tells a caller that the
    // program is over and the context must not be used.
    EXPECT_EQ(engine::OpenSeasonFile(ctx, dialog), engine::SeasonFileResult::kEnded);
    ExpectCalls(dialog, {{"Tell", engine::MessageKind::kError, c.title, c.text},
                         {"EndProgram", {}, "", "1"}});
    // With the damaged file gone, the next start takes the path of a first start.
    EXPECT_FALSE(s.drive.Has(file));
  }
}

// A healthy season file that cannot be opened for writing (read only,
// another owner's, a read-only mount) is not damaged: it is told with its
// path and kept, byte for byte; so is a util folder where none can be made.
TEST(OpenSeasonFile, ASeasonFileThatCannotBeWrittenIsToldAndKept) {
  const std::string win_text =
      "The following file cannot be written:\n  'c:\\util\\kaldora.ini'\n"
      "It was left as it is. Make it writable and start the util again !\n";
  const std::string dos_text =
      "The following file cannot be written:\nc:\\util\\velmar.ini\n"
      "It was left as it is, make it writable !\nPress any key to exit";
  const std::string win_new_text =
      "The following file cannot be created:\n  'c:\\util\\kaldora.ini'\n"
      "The disk may be full or the util directory read only. Make room and start the util "
      "again !\n";
  const std::string dos_new_text =
      "The following file cannot be created:\nc:\\util\\velmar.ini\n"
      "Is the disk full or the directory read only ?\nPress any key to exit";
  struct Case {
    const engine::SeasonProfile* profile;
    bool exists;  // false: none can be created
    const char* title;
    const std::string& text;
    engine::Emphasis emphasis;
    bool disk_full = false;  // the file is made, but its first byte cannot be written
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), true, "Error !", win_text, engine::Emphasis::kNone},
      {&engine::VelmarProfile(), true, "Error !!!", dos_text, engine::Emphasis::kSecondLine},
      {&engine::KaldoraWindowsProfile(), false, "Error !", win_new_text, engine::Emphasis::kNone},
      {&engine::VelmarProfile(), false, "Error !!!", dos_new_text, engine::Emphasis::kSecondLine},
      {&engine::KaldoraWindowsProfile(), false, "Error !", win_new_text, engine::Emphasis::kNone,
       true},
      {&engine::VelmarProfile(), false, "Error !!!", dos_new_text, engine::Emphasis::kSecondLine,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile->seasonFileName) + (c.exists ? "" : ", no file") +
                 (c.disk_full ? ", disk full" : ""));
    Season s;
    std::string file = std::string("util/") + c.profile->seasonFileName;
    const std::string bytes = SeasonBytes(4, 1, "c:\\nascar\\nascar.exe");
    // A folder where no file can be made: every create fails.
    struct NoCreate : platform::FaultInjector {
      explicit NoCreate(bool full) : full(full) {}
      bool ShouldFail(platform::FsOp op, std::string_view) override {
        // With full set, the file can be created and only writing fails; otherwise opening itself
        // fails. Both must lead to the same "cannot be created" text.
        return op == (full ? platform::FsOp::kWrite : platform::FsOp::kOpen);
      }
      bool full;
    } no_create(c.disk_full);
    if (c.exists) {
      s.drive.Write(file, bytes);
      s.drive.SetReadOnly(file);
    } else {
      // Installed only after Season has set up its directories and the simulator, so that the
      // faults hit nothing but the engine's own work.
      platform::SetFaultInjector(&no_create);
    }
    RecordingDialog dialog;
    engine::SeasonContext ctx(*c.profile);
    // The messages name the file by its full path, in lower case, which needs the util directory;
    // the bare name alone would not give it.
    ctx.utilDir = "C:\\util";
    EXPECT_EQ(engine::OpenSeasonFile(ctx, dialog), engine::SeasonFileResult::kEnded);
    // The injector is local to this pass of the loop, so its pointer must be withdrawn before the
    // pass ends. The check above is an EXPECT, which doesn't return early and so can't skip this
    // line.
    platform::SetFaultInjector(nullptr);
    ExpectCalls(dialog, {{"Tell", engine::MessageKind::kError, c.title, c.text, c.emphasis},
                         {"EndProgram", {}, "", "1"}});
    // In the disk full cases this also shows that the file just created is removed again, not left
    // behind empty.
    EXPECT_EQ(s.drive.Has(file), c.exists);
    if (c.exists) {
      EXPECT_EQ(s.drive.Read(file), bytes);
    }
  }
}

// A simulator that can't be found leads to a retry question, and a retry leads back to the path
// question. The loop ends with a file that exists or with a refusal, and Velmar's Busch question
// comes only after a path was accepted.
TEST(OpenSeasonFile, MissingSimulatorIsAskedAgainOrCancelled) {
  using engine::MessageKind;
  const DialogCall win_ask{"AskPath", {}, "", kWinPrompt};
  const DialogCall dos_ask{"AskPath", {}, "", kDosPrompt};
  struct Case {
    const engine::SeasonProfile* profile;
    // The answers to successive path questions; nullopt stands for a cancelled dialog.
    std::vector<std::optional<std::string>> paths;
    // The cases that end have one retry answer fewer than retry questions: with its queue empty,
    // the recording dialog gives an answer that ends the program.
    std::vector<RetryAnswer> retries;
    SeasonFileResult result;
    std::vector<DialogCall> calls;
  } cases[] = {
      // A cancelled file dialog leaves the path empty between the quotes.
      {&engine::KaldoraWindowsProfile(),
       {std::nullopt, "C:\\nascar\\nascar.exe"},
       {RetryAnswer::kRetry},
       SeasonFileResult::kOpened,
       {win_ask,
        {"AskRetry", MessageKind::kError, "Error !", "' ' file \nwas not found in your system !"},
        win_ask}},
      {&engine::KaldoraWindowsProfile(),
       {"c:\\Nascar\\nothere.exe"},
       {},
       SeasonFileResult::kEnded,
       {win_ask,
        {"AskRetry", MessageKind::kError, "Error !",
         "' c:\\nascar\\nothere.exe' file \nwas not found in your system !"},
        {"EndProgram", {}, "", "1"}}},
      // Cancelling again keeps the path asked before.
      {&engine::KaldoraWindowsProfile(),
       {"c:\\nothere.exe", std::nullopt},
       {RetryAnswer::kRetry},
       SeasonFileResult::kEnded,
       {win_ask,
        {"AskRetry", MessageKind::kError, "Error !",
         "' c:\\nothere.exe' file \nwas not found in your system !"},
        win_ask,
        {"AskRetry", MessageKind::kError, "Error !",
         "' c:\\nothere.exe' file \nwas not found in your system !"},
        {"EndProgram", {}, "", "1"}}},
      {&engine::VelmarProfile(),
       {"", "c:\\nascar\\nascar.exe"},
       {RetryAnswer::kRetry},
       SeasonFileResult::kOpened,
       {dos_ask,
        {"AskRetry", MessageKind::kError, "Error !!!",
         "The following file was not found in your system\n\nPress any key or press ESCAPE to "
         "exit",
         engine::Emphasis::kSecondLine},
        dos_ask,
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
      // A folder is no simulator file.
      {&engine::VelmarProfile(),
       {"C:\\Nascar", "c:\\nascar\\nascar.exe"},
       {RetryAnswer::kRetry},
       SeasonFileResult::kOpened,
       {dos_ask,
        {"AskRetry", MessageKind::kError, "Error !!!",
         "The following file was not found in your system\nc:\\nascar\nPress any key or press "
         "ESCAPE to exit",
         engine::Emphasis::kSecondLine},
        dos_ask,
        {"AskYesNo", {}, "Question !!!", kBuschText, engine::Emphasis::kSecondLine}}},
      {&engine::VelmarProfile(),
       {"C:\\NOTHERE.EXE"},
       {},
       SeasonFileResult::kEnded,
       {dos_ask,
        {"AskRetry", MessageKind::kError, "Error !!!",
         "The following file was not found in your system\nc:\\nothere.exe\nPress any key or "
         "press ESCAPE to exit",
         engine::Emphasis::kSecondLine},
        {"EndProgram", {}, "", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls.size());
    Season s;
    std::string file = std::string("util/") + c.profile->seasonFileName;
    RecordingDialog dialog;
    for (const auto& p : c.paths) dialog.paths.push_back(p);
    for (auto r : c.retries) dialog.retry_answers.push_back(r);
    // Queued for every case, although only the Velmar cases that open the file get as far as
    // asking for it.
    dialog.yes_no_letters.push_back('n');
    engine::SeasonContext ctx(*c.profile);
    EXPECT_EQ(engine::OpenSeasonFile(ctx, dialog), c.result);
    ExpectCalls(dialog, c.calls);
    // Cancelling deletes the new season file, so the next start asks again.
    EXPECT_EQ(s.drive.Has(file), c.result == SeasonFileResult::kOpened);
  }
}

// The refused paths don't exist on the drive, yet the message is about length and not about a
// missing file, so the length is checked first. The user is told and then asked again, without a
// retry question in between.
TEST(OpenSeasonFile, PathTooLongForTheBuffersIsRefusedAndAskedAgain) {
  struct Case {
    const engine::SeasonProfile* profile;
    std::string refused;
    const char* title;
    std::string text;
    engine::Emphasis emphasis;
  };
  const std::string win_long = "c:\\" + std::string(249, 'a') + ".exe";  // 255 + 1
  const std::string dos_long = "c:\\" + std::string(73, 'a') + ".exe";   // 79 + 1
  // The whole path has only 23 characters, far below the limit of 79. It is refused because its
  // name has 13, one more than the 12 of an 8.3 name with its dot.
  const std::string dos_name = "c:\\nascar\\nascar2xx.exe";              // name of 13
  const Case cases[] = {
      {&engine::KaldoraWindowsProfile(), win_long, "Error !",
       "The path of the following file is too long for this util:\n  '" + win_long +
           "'\nPlease select your nascar99 starting file from a shorter path !",
       engine::Emphasis::kNone},
      {&engine::VelmarProfile(), dos_long, "Error !!!",
       "The following path is too long for this util !!!\n" + dos_long +
           "\nInstall Nascar 2 in a shorter path\nPress any key and input the path again",
       engine::Emphasis::kSecondLine},
      {&engine::VelmarProfile(), dos_name, "Error !!!",
       "The following path is too long for this util !!!\n" + dos_name +
           "\nInstall Nascar 2 in a shorter path\nPress any key and input the path again",
       engine::Emphasis::kSecondLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    Season s;
    RecordingDialog dialog;
    dialog.paths.push_back(c.refused);
    dialog.paths.push_back("c:\\nascar\\nascar.exe");
    dialog.yes_no_letters.push_back('y');
    engine::SeasonContext ctx(*c.profile);
    ASSERT_EQ(engine::OpenSeasonFile(ctx, dialog), engine::SeasonFileResult::kOpened);
    // The next lines index the first three calls. More may follow, since Velmar goes on to its
    // Busch question.
    ASSERT_GE(dialog.calls.size(), 3u);
    EXPECT_EQ(dialog.calls[0].op, "AskPath");
    EXPECT_EQ(dialog.calls[1].op, "Tell");
    EXPECT_EQ(dialog.calls[1].kind, engine::MessageKind::kError);
    EXPECT_EQ(dialog.calls[1].title, c.title);
    EXPECT_EQ(dialog.calls[1].text, c.text);
    EXPECT_EQ(dialog.calls[1].emphasis, c.emphasis);
    EXPECT_EQ(dialog.calls[2].op, "AskPath");
    EXPECT_EQ(ctx.simExePath, "c:\\nascar\\nascar.exe");
  }
}

// The Windows limit is 259 characters for a built path, 231 + 28, and 255 for the simulator's own
// path, 231 + 24. For Velmar a built path may have 79, 51 + 28, and the name at most 12. So a
// directory of 232 or 52 fails even with a short name.
TEST(SimPathFits, EveryBuiltPathMustFitItsBuffer) {
  // The longest path built on the simulator directory is
  // tracks\<8 letters>\<8 letters>.dat: 28 characters after it.
  auto path = [](std::size_t dir, std::size_t name) {
    // The directory counts its drive, both backslashes and the filler: for 51 that is 3 + 47 + 1.
    // Values below 4 would wrap the unsigned subtraction.
    return "c:\\" + std::string(dir - 4, 'd') + "\\" + std::string(name, 'n');
  };
  struct Case {
    const engine::SeasonProfile* profile;
    std::string path;
    bool fits;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "", true},
      {&engine::KaldoraWindowsProfile(), path(231, 24), true},
      {&engine::KaldoraWindowsProfile(), path(231, 25), false},
      {&engine::KaldoraWindowsProfile(), path(232, 12), false},
      {&engine::KaldoraDosProfile(), path(231, 24), true},
      {&engine::VelmarProfile(), path(51, 12), true},
      {&engine::VelmarProfile(), path(51, 13), false},
      {&engine::VelmarProfile(), path(52, 1), false},
      {&engine::VelmarProfile(), "nascar.exe", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::SimPathFits(*c.profile, c.path), c.fits) << c.path.size();
  }
}

TEST(AdvanceRaceNumber, WritesOnlyTheNextRaceNumber) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    // Race 254 is the last one whose successor fits in a byte. Its stored byte is 40 and becomes
    // 41, already past the wrap.
    for (unsigned race : {1u, 9u, 254u}) {
      Season s;
      std::string file = std::string("util/") + profile->seasonFileName;
      const std::string before = SeasonBytes(race, 78, "c:\\nascar\\nascar.exe");
      s.drive.Write(file, before);
      // The context gets only a race number, no flag or path. That those bytes survive shows that
      // they are left alone and not written again from the context.
      engine::SeasonContext ctx(*profile);
      ctx.raceNumber = static_cast<std::uint8_t>(race);
      EXPECT_EQ(engine::AdvanceRaceNumber(ctx), engine::AdvanceResult::kAdvanced);
      EXPECT_EQ(ctx.raceNumber, race + 1);
      std::string expected = before;
      expected[0] = static_cast<char>((race + 1 + kSeasonFileOffset) % 256);
      EXPECT_EQ(s.drive.Read(file), expected);
      // The next start reads the advanced race.
      RecordingDialog dialog;
      engine::SeasonContext next(*profile);
      ASSERT_EQ(engine::OpenSeasonFile(next, dialog), engine::SeasonFileResult::kOpened);
      EXPECT_EQ(next.raceNumber, race + 1);
    }
  }
}

// A failed write must leave the number in memory as it was, or the context would be one race ahead
// of the file. A missing file isn't created either, and a read-only one keeps its bytes.
TEST(AdvanceRaceNumber, FileThatCannotBeOpenedChangesNothing) {
  Season s;
  engine::SeasonContext ctx(engine::KaldoraWindowsProfile());
  ctx.raceNumber = 4;
  EXPECT_EQ(engine::AdvanceRaceNumber(ctx), engine::AdvanceResult::kNotWritten);
  EXPECT_EQ(ctx.raceNumber, 4);
  EXPECT_FALSE(s.drive.Has("util/kaldora.ini"));

  const std::string bytes = SeasonBytes(4, 1, "c:\\x");
  s.drive.Write("util/kaldora.ini", bytes);
  s.drive.SetReadOnly("util/kaldora.ini");
  EXPECT_EQ(engine::AdvanceRaceNumber(ctx), engine::AdvanceResult::kNotWritten);
  EXPECT_EQ(ctx.raceNumber, 4);
  EXPECT_EQ(s.drive.Read("util/kaldora.ini"), bytes);
}

}  // namespace
