#include "platform/dosfs.h"

#include <gtest/gtest.h>

#include "tests/support/temp_drive.h"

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

#ifndef _WIN32
// Names that differ only in case exist on POSIX hosts only.
TEST(DosPaths, ExactNameWinsThenFirstInByteOrder) {
  TempDrive drive;
  drive.Write("a/README", "upper");
  drive.Write("a/ReadMe", "mixed");
  drive.Write("a/readme", "lower");
  EXPECT_EQ(platform::HostPath(drive.Dos("\\A\\ReadMe")), drive.Host("a/ReadMe").string());
  EXPECT_EQ(platform::HostPath(drive.Dos("\\a\\rEADME")), drive.Host("a/README").string());
}
#endif

TEST(DosPaths, NewFileKeepsTheGivenCase) {
  TempDrive drive;
  drive.MakeDir("Util");
  platform::File f = platform::Open(drive.Dos("\\util\\NEW.Txt"), platform::OpenFor::kCreate,
                                    platform::FileMode::kBinary);
  ASSERT_TRUE(f);
  f.Close();
  EXPECT_TRUE(drive.Has("Util/NEW.Txt"));
  EXPECT_FALSE(platform::Exists(""));
  std::optional<platform::File> none;
  none.emplace();
  EXPECT_FALSE(*none);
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

TEST(TextMode, CtrlZEndsATextFileButNotABinaryOne) {
  TempDrive drive;
  drive.Write("dos.txt", std::string("one\r\ntwo\r\n\x1a\x1a junk\r\n"));
  platform::File lines =
      platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, platform::FileMode::kText);
  std::string line;
  std::vector<std::string> got;
  while (lines.ReadLine(line, 100)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one\n", "two\n"}));
  EXPECT_FALSE(lines.Failed());

  platform::File text =
      platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, platform::FileMode::kText);
  char buf[64];
  EXPECT_EQ(std::string(buf, text.Read(buf, sizeof buf)), "one\ntwo\n");
  EXPECT_EQ(text.Read(buf, sizeof buf), 0u);

  platform::File raw =
      platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, platform::FileMode::kBinary);
  EXPECT_EQ(raw.Read(buf, sizeof buf), 19u);
}

TEST(CurrentDirectory, ReportsTheHostFolderOnItsDrive) {
  TempDrive drive('D');
  drive.MakeDir("home/ann/season");
  drive.Enter("home/ann/season");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\home\\ann\\season");
#ifndef _WIN32
  EXPECT_EQ(platform::DosPathOf("/"), "Z:\\");
#endif
}

}  // namespace

namespace {

class FailOn : public platform::FaultInjector {
 public:
  FailOn(platform::FsOp op, std::string needle) : op_(op), needle_(std::move(needle)) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return op == op_ && path.find(needle_) != std::string_view::npos;
  }

 private:
  platform::FsOp op_;
  std::string needle_;
};

struct InjectorScope {
  explicit InjectorScope(platform::FaultInjector* f) { platform::SetFaultInjector(f); }
  ~InjectorScope() { platform::SetFaultInjector(nullptr); }
};

TEST(ReadOnlyAttribute, ProtectsAFileUntilMadeWritable) {
  TempDrive drive;
  drive.Write("ro.bin", "data");
  drive.SetReadOnly("ro.bin");
  std::string p = drive.Dos("\\RO.BIN");
  EXPECT_TRUE(platform::Open(p, platform::OpenFor::kRead, platform::FileMode::kBinary));
  EXPECT_FALSE(platform::Open(p, platform::OpenFor::kReadWrite, platform::FileMode::kBinary));
  EXPECT_FALSE(platform::Open(p, platform::OpenFor::kCreate, platform::FileMode::kBinary));
  EXPECT_FALSE(platform::Remove(p));
  EXPECT_FALSE(platform::ReplaceFileAtomically(p, "new", platform::FileMode::kBinary));
  EXPECT_EQ(drive.Read("ro.bin"), "data");
  ASSERT_TRUE(platform::MakeWritable(p));
  EXPECT_TRUE(platform::Remove(p));
  EXPECT_FALSE(drive.Has("ro.bin"));
}

TEST(ReplaceFileAtomically, ReplacesWholeOrLeavesTheOldFile) {
  struct Case {
    platform::FsOp op;
    bool replaced;
  } cases[] = {
      {platform::FsOp::kOpen, false},   {platform::FsOp::kWrite, false},
      {platform::FsOp::kSync, false},   {platform::FsOp::kClose, false},
      {platform::FsOp::kRename, false}, {platform::FsOp::kRead, true},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    drive.Write("util/kaldora.pts", "old\r\n");
    FailOn fail(c.op, "kaldora.pts");
    bool ok;
    {
      InjectorScope scope(&fail);
      ok = platform::ReplaceFileAtomically(drive.Dos("\\util\\kaldora.pts"), "new\nlines\n",
                                           platform::FileMode::kText);
    }
    EXPECT_EQ(ok, c.replaced) << platform::FsOpName(c.op);
    EXPECT_EQ(drive.Read("util/kaldora.pts"), c.replaced ? "new\r\nlines\r\n" : "old\r\n")
        << platform::FsOpName(c.op);
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(drive.Host("util"))) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1u) << "temporary file left by " << platform::FsOpName(c.op);
  }
}

#ifdef _WIN32
// The command interpreter of the system, as the tests' shell.
constexpr const char* kShell = "C:\\windows\\system32\\cmd.exe";

TEST(SpawnAndWait, ReturnsTheExitStatusOrMinusOne) {
  struct Case {
    std::vector<std::string> args;
    int expected;
  } cases[] = {
      {{"cmd", "/c", "exit 0"}, 0},
      {{"cmd", "/c", "exit 3"}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SpawnAndWait(kShell, c.args), c.expected) << c.args[2];
  }
  EXPECT_EQ(platform::SpawnAndWait("C:\\no\\such\\program.exe", {"program"}), -1);
}

TEST(SpawnAndWait, StartsTheProgramInTheCurrentDirectory) {
  TempDrive drive;
  drive.MakeDir("Sim");
  ASSERT_TRUE(platform::ChangeDirectory(drive.Dos("\\sim")));
  EXPECT_EQ(platform::SpawnAndWait(kShell, {"cmd", "/c", "echo here>ran.txt"}), 0);
  EXPECT_EQ(drive.Read("Sim/ran.txt"), "here\r\n");
}
#else
TEST(SpawnAndWait, ReturnsTheExitStatusOrMinusOne) {
  struct Case {
    std::vector<std::string> args;
    int expected;
  } cases[] = {
      {{"sh", "-c", "exit 0"}, 0},
      {{"sh", "-c", "exit 3"}, 3},
      {{"sh", "-c", "test \"$1\" = 'two words'", "sh", "two words"}, 0},
      {{"sh", "-c", "kill -SEGV $$"}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SpawnAndWait("Z:\\bin\\sh", c.args), c.expected) << c.args[2];
  }
  EXPECT_EQ(platform::SpawnAndWait("Z:\\no\\such\\program", {"program"}), -1);
}

TEST(SpawnAndWait, StartsTheProgramInTheCurrentDirectory) {
  TempDrive drive;
  drive.MakeDir("Sim");
  ASSERT_TRUE(platform::ChangeDirectory(drive.Dos("\\sim")));
  EXPECT_EQ(platform::SpawnAndWait("Z:\\bin\\sh", {"sh", "-c", "echo here > ran.txt"}), 0);
  EXPECT_EQ(drive.Read("Sim/ran.txt"), "here\n");
}
#endif

TEST(CurrentDirectory, EachDriveKeepsItsOwnDirectory) {
  TempDrive c('C');
  TempDrive d('D');
  c.MakeDir("util");
  d.MakeDir("nascar/cars");
  ASSERT_TRUE(platform::ChangeDirectory(c.Dos("\\util")));
  ASSERT_TRUE(platform::ChangeDirectory(d.Dos("\\nascar\\cars")));
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\nascar\\cars");
  ASSERT_TRUE(platform::ChangeDrive('C' - 'A'));
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  // A relative name is looked up in the current directory.
  c.Write("util/Kaldora.Cal", "3\r\n");
  EXPECT_TRUE(platform::Exists("kaldora.cal"));
  EXPECT_TRUE(platform::Exists("..\\UTIL\\kaldora.cal"));
  EXPECT_FALSE(platform::ChangeDirectory(c.Dos("\\missing")));
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  EXPECT_FALSE(platform::ChangeDrive('Q' - 'A'));
}

TEST(FaultSeam, FailsTheChosenOperationOnly) {
  TempDrive drive;
  drive.Write("a.txt", "x");
  FailOn fail(platform::FsOp::kOpen, "a.txt");
  InjectorScope scope(&fail);
  EXPECT_FALSE(
      platform::Open(drive.Dos("\\a.txt"), platform::OpenFor::kRead, platform::FileMode::kBinary));
  EXPECT_TRUE(platform::Exists(drive.Dos("\\a.txt")));
  drive.Write("b.txt", "y");
  EXPECT_TRUE(
      platform::Open(drive.Dos("\\b.txt"), platform::OpenFor::kRead, platform::FileMode::kBinary));
}

}  // namespace
