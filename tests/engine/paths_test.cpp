#include "engine/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/season_layout.h"
#include "engine/whole_file.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::Backing;
using testing_support::RecordingDialog;
using testing_support::TempDrive;

TEST(RaceFilePath, FolderAndPrefixFollowTheRaceNumber) {
  struct Case {
    const char* util_dir;
    int race;
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:\\UTIL", 3, "grid.txt", "c:\\util\\races\\03\\03grid.txt"},
      {"C:\\UTIL", 9, ".set", "c:\\util\\races\\09\\09.set"},
      {"C:\\UTIL", 10, "qual.txt", "c:\\util\\races\\10\\10qual.txt"},
      {"C:\\UTIL", 100, "qual.txt", "c:\\util\\races\\100\\100qual.txt"},
      {"C:\\", 1, "qual.txt", "c:\\races\\01\\01qual.txt"},
  };
  for (const auto& c : cases) {
    engine::SeasonContext ctx(engine::KaldoraWindowsProfile());
    ctx.utilDir = c.util_dir;
    EXPECT_EQ(engine::RaceFilePath(ctx, c.race, c.name), c.expected) << c.race;
    EXPECT_EQ(ctx.utilDir, c.util_dir);
  }
}

// Every byte value at every position of a block of eight and of the tail:
// only 'A'..'Z' change, never the bytes beside them ('@', '[', '`', '{')
// nor those past 0x7f whose low seven bits spell a letter (0xC1 is 'A'
// with the top bit set).
TEST(ToLower, ChangesOnlyAsciiCapitalsAtAnyPosition) {
  for (std::size_t size : {1u, 7u, 8u, 9u, 16u, 21u}) {
    for (std::size_t at = 0; at < size; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string text(size, 'Q');
        text[at] = static_cast<char>(b);
        std::string expected(size, 'q');
        expected[at] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
        ASSERT_EQ(engine::ToLower(std::string_view(text)), expected)
            << size << " " << at << " " << b;
        // A string built for the call is lowered in place, to the same.
        ASSERT_EQ(engine::ToLower(std::string(text)), expected) << size << " " << at << " " << b;
      }
    }
  }
  EXPECT_EQ(engine::ToLower("C:\\UTIL\\Races\\03\\03QUAL.txt"), "c:\\util\\races\\03\\03qual.txt");
  EXPECT_EQ(engine::ToLower(""), "");
}

TEST(AfterLastSeparator, SplitsFileNameFromDirectory) {
  std::string path = "c:\\nascar\\nascar.exe";
  std::size_t at = engine::AfterLastSeparator(path, "\\");
  EXPECT_EQ(path.substr(at), "nascar.exe");
  EXPECT_EQ(path.substr(0, at), "c:\\nascar\\");
  EXPECT_EQ(engine::AfterLastSeparator("nascar.exe", "\\"), 0u);
}

class CopyWholeFileTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CopyWholeFileTest, CopiesEveryByteOverAReadOnlyDestination) {
  TempDrive drive{'C', Backing::kMemory};
  std::string bytes;
  for (std::size_t i = 0; i < GetParam(); ++i) bytes.push_back(static_cast<char>(i * 7 + 1));
  drive.Write("src.bin", bytes);
  drive.SetReadOnly("src.bin");
  drive.Write("dst.bin", "old contents that are longer than nothing");
  drive.SetReadOnly("dst.bin");
  RecordingDialog dialog;
  EXPECT_EQ(engine::CopyWholeFile(drive.Dos("\\dst.bin"), drive.Dos("\\SRC.BIN"),
                                  engine::KaldoraWindowsProfile(), dialog),
            engine::CopyResult::kCopied);
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_EQ(drive.Read("dst.bin"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyWholeFileTest,
                         ::testing::Values(0u, 1u, 8191u, 8192u, 8193u, 3u * 8192u + 5u));

// A source larger than any season's file is refused unread, in each
// program's words with the file and the limit; the destination stays.
TEST(CopyWholeFile, SourceLargerThanTheLimitIsRefusedAndLeavesDestination) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* title;
    const char* text;
    engine::Emphasis emphasis;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "Error !",
       "The following file is too large to be read:\n  'C:\\big.lst'\nA season's files are far "
       "smaller than 4 MB. Nothing was changed: check the file and start again !\n",
       engine::Emphasis::kNone},
      {&engine::VelmarProfile(), "Error !!!",
       "The following file is too large to be read:\nC:\\big.lst\nA season's files are far "
       "smaller than 4 MB, nothing was changed\nPress any key to continue",
       engine::Emphasis::kSecondLine},
  };
  for (const auto& c : cases) {
    // A real folder: the file is sparse there, one byte over the limit.
    TempDrive drive{'C', Backing::kHost};
    drive.Write("big.lst", "a car set list that grew");
    std::filesystem::resize_file(drive.Host("big.lst"), engine::kWholeFileLimit + 1);
    drive.Write("dst.bin", "keep");
    RecordingDialog dialog;
    EXPECT_EQ(
        engine::CopyWholeFile(drive.Dos("\\dst.bin"), drive.Dos("\\big.lst"), *c.profile, dialog),
        engine::CopyResult::kSourceMissing);
    EXPECT_EQ(drive.Read("dst.bin"), "keep");
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0].op, "Tell");
    EXPECT_EQ(dialog.calls[0].title, c.title);
    EXPECT_EQ(dialog.calls[0].text, c.text);
    EXPECT_EQ(dialog.calls[0].emphasis, c.emphasis);

    // At the limit it is still read and copied whole.
    std::filesystem::resize_file(drive.Host("big.lst"), engine::kWholeFileLimit);
    RecordingDialog quiet;
    EXPECT_EQ(
        engine::CopyWholeFile(drive.Dos("\\dst.bin"), drive.Dos("\\big.lst"), *c.profile, quiet),
        engine::CopyResult::kCopied);
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_EQ(std::filesystem::file_size(drive.Host("dst.bin")),
              static_cast<std::uintmax_t>(engine::kWholeFileLimit));
  }
}

TEST(CopyWholeFile, MissingSourceIsToldInEachProgramsWordsAndLeavesDestination) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* title;
    const char* text;
    engine::Emphasis emphasis;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "Error !",
       "The following file was not found:\n  'C:\\none.lst'\nPatching can't continue - check "
       "the directories !",
       engine::Emphasis::kNone},
      {&engine::VelmarProfile(), "Error !!!",
       "The following file was not found:\nC:\\none.lst\nPatching can't continue - check the "
       "directories !!!\nPress any key to continue",
       engine::Emphasis::kSecondLine},
  };
  for (const auto& c : cases) {
    TempDrive drive{'C', Backing::kMemory};
    drive.Write("dst.bin", "keep");
    RecordingDialog dialog;
    EXPECT_EQ(
        engine::CopyWholeFile(drive.Dos("\\dst.bin"), drive.Dos("\\none.lst"), *c.profile, dialog),
        engine::CopyResult::kSourceMissing);
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0].op, "Tell");
    EXPECT_EQ(dialog.calls[0].title, c.title);
    EXPECT_EQ(dialog.calls[0].text, c.text);
    EXPECT_EQ(dialog.calls[0].emphasis, c.emphasis);
    EXPECT_EQ(drive.Read("dst.bin"), "keep");
  }
}

TEST(ChangeToDir, LowerCasesAndEntersTheFolderOfAnyCase) {
  TempDrive drive{'C', Backing::kMemory};
  drive.MakeDir("Nascar/Tracks");
  std::string path = drive.Dos("\\NASCAR\\tracks");
  EXPECT_TRUE(engine::ChangeToDir(path));
  EXPECT_EQ(path, "c:\\nascar\\tracks");
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\Nascar\\Tracks");
  engine::SeasonContext ctx(engine::VelmarProfile());
  engine::SaveCurrentDir(ctx);
  EXPECT_EQ(ctx.savedDir, "c:\\nascar\\tracks");
}

// A folder that is not there, a drive that is not there and no path at
// all are told as failures, and the current directory stays.
TEST(ChangeToDir, FailsWhereTheFolderCannotBeEntered) {
  TempDrive drive{'C', Backing::kMemory};
  drive.MakeDir("Nascar");
  drive.Enter("Nascar");
  for (std::string path :
       {drive.Dos("\\nascar\\tracks"), std::string("q:\\nascar"), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(engine::ChangeToDir(path));
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\Nascar");
  }
}

}  // namespace
