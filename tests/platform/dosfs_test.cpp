#include "dosfs.h"

#include <gtest/gtest.h>

#include "temp_drive.h"

namespace {

using testing_support::TempDrive;

TEST(DosPaths, LowerCasePathsFindNamesOfAnyCase) {
  TempDrive drive;
  drive.Write("Races/03/03Grid.TXT", "grid");
  platform::File f = platform::Open(drive.Dos("\\races\\03\\03grid.txt"), platform::OpenFor::kRead,
                                    platform::FileMode::kBinary);
  ASSERT_TRUE(f);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "grid");
}

TEST(DosPaths, ExactNameWinsThenFirstInByteOrder) {
  TempDrive drive;
  drive.Write("a/README", "upper");
  drive.Write("a/ReadMe", "mixed");
  drive.Write("a/readme", "lower");
  EXPECT_EQ(platform::HostPath(drive.Dos("\\A\\ReadMe")), drive.Host("a/ReadMe").string());
  EXPECT_EQ(platform::HostPath(drive.Dos("\\a\\rEADME")), drive.Host("a/README").string());
}

TEST(DosPaths, NewFileKeepsTheGivenCase) {
  TempDrive drive;
  drive.MakeDir("Util");
  platform::File f = platform::Open(drive.Dos("\\util\\NEW.Txt"), platform::OpenFor::kCreate,
                                    platform::FileMode::kBinary);
  ASSERT_TRUE(f);
  f.Close();
  EXPECT_TRUE(drive.Has("Util/NEW.Txt"));
}

TEST(TextMode, WritesCrLfAndReadsLinesWithoutCarriageReturns) {
  TempDrive drive;
  {
    platform::File f =
        platform::Open(drive.Dos("\\t.txt"), platform::OpenFor::kCreate, platform::FileMode::kText);
    ASSERT_TRUE(f.Write("one\ntwo\n"));
  }
  EXPECT_EQ(drive.Read("t.txt"), "one\r\ntwo\r\n");
  drive.Write("u.txt", "abcdefgh\r\nxy\r\r\n");
  platform::File f =
      platform::Open(drive.Dos("\\u.txt"), platform::OpenFor::kRead, platform::FileMode::kText);
  std::string line;
  std::vector<std::string> got;
  while (f.ReadLine(line, 5)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"abcde", "fgh\n", "xy\n"}));
}

TEST(CurrentDirectory, ReportsTheHostFolderOnItsDrive) {
  TempDrive drive('D');
  drive.MakeDir("home/ann/season");
  drive.Enter("home/ann/season");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\home\\ann\\season");
  EXPECT_EQ(platform::DosPathOf("/"), "Z:\\");
}

}  // namespace
