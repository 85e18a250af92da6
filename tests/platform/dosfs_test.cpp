// One table of tests for every backend of the DOS file layer: the host's
// files (POSIX, or Win32 in the Windows build) and the memory drive. Each
// test runs on both, so the backends cannot drift apart.
#include "platform/dosfs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "platform/folder_lock.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::Backing;
using testing_support::TempDrive;

constexpr platform::FileMode kBin = platform::FileMode::kBinary;
constexpr platform::FileMode kText = platform::FileMode::kText;

class DosFs : public testing::TestWithParam<Backing> {
 protected:
  bool OnHost() const { return GetParam() == Backing::kHost; }
};

std::string ReadAll(platform::File& f) {
  std::string out;
  char buf[100];
  while (std::size_t n = f.Read(buf, sizeof buf)) out.append(buf, n);
  return out;
}

std::string ReadFile(const std::string& path, platform::FileMode mode = kBin) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, mode);
  return f ? ReadAll(f) : "<none>";
}

TEST_P(DosFs, LowerCasePathsFindNamesOfAnyCase) {
  TempDrive drive('C', GetParam());
  drive.Write("Races/03/03Grid.TXT", "grid");
  platform::File f =
      platform::Open(drive.Dos("\\races\\03\\03grid.txt"), platform::OpenFor::kRead, kBin);
  ASSERT_TRUE(f);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "grid");
}

TEST_P(DosFs, ExactNameWinsThenFirstInByteOrder) {
#ifdef _WIN32
  // Names that differ only in case exist on POSIX hosts and memory drives.
  if (OnHost()) GTEST_SKIP();
#endif
  TempDrive drive('C', GetParam());
  drive.Write("a/README", "upper");
  drive.Write("a/ReadMe", "mixed");
  drive.Write("a/readme", "lower");
  EXPECT_EQ(ReadFile(drive.Dos("\\A\\ReadMe")), "mixed");
  EXPECT_EQ(ReadFile(drive.Dos("\\a\\rEADME")), "upper");
  EXPECT_EQ(ReadFile(drive.Dos("\\a\\readme")), "lower");
}

// The rule holds at every name of a path, however much of it is spelled
// as on disk: an exact name wins even where another spelling sorts first,
// a folder found ignoring case is the one that sorts first (and a file in
// its twin is not found through it), and a new file under a folder found
// ignoring case keeps its own case.
TEST_P(DosFs, EveryNameOfAPathFollowsTheRule) {
#ifdef _WIN32
  if (OnHost()) GTEST_SKIP();
#endif
  TempDrive drive('C', GetParam());
  drive.Write("DIR/in-upper", "DIR");
  drive.Write("Dir/in-mixed", "Dir");
  drive.Write("Dir/Sub/file", "Dir/Sub");
  drive.Write("dir/Sub/file", "dir/Sub");
  drive.Write("dir/SUB/file", "dir/SUB");
  struct Case {
    const char* path;
    const char* bytes;
  } cases[] = {
      {"\\Dir\\in-mixed", "Dir"},       // spelled exactly
      {"\\dIR\\in-upper", "DIR"},       // DIR sorts first
      {"\\dIR\\in-mixed", "<none>"},    // ... and Dir is not looked in
      {"\\dir\\Sub\\file", "dir/Sub"},  // exact at every level
      {"\\dir\\sub\\FILE", "dir/SUB"},  // exact folder, then SUB before Sub
      {"\\Dir\\SUB\\file", "Dir/Sub"},  // the only match in Dir
      {"\\DIR\\..\\Dir\\Sub\\file", "Dir/Sub"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFile(drive.Dos(c.path)), c.bytes) << c.path;
  platform::File f = platform::Open(drive.Dos("\\dIR\\New.Txt"), platform::OpenFor::kCreate, kBin);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(drive.List("DIR"), (std::vector<std::string>{"New.Txt", "in-upper"}));
}

TEST_P(DosFs, NewFileKeepsTheGivenCase) {
  TempDrive drive('C', GetParam());
  drive.MakeDir("Util");
  platform::File f = platform::Open(drive.Dos("\\util\\NEW.Txt"), platform::OpenFor::kCreate, kBin);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(drive.List("Util"), std::vector<std::string>{"NEW.Txt"});
  EXPECT_FALSE(platform::Exists(""));
  std::optional<platform::File> none;
  none.emplace();
  EXPECT_FALSE(*none);
}

// Names resolved part by part: "..", "." and doubled separators, a missing
// folder on the way, a file used as a folder.
TEST_P(DosFs, PathsResolvePartByPart) {
  TempDrive drive('C', GetParam());
  drive.Write("Util/Races/01/01.set", "set");
  drive.Write("Util/kaldora.cal", "cal");
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"\\util\\races\\..\\KALDORA.CAL", true},
      {"\\util\\.\\races\\\\01\\01.SET", true},
      {"/util/races/01/01.set", true},
      {"\\util\\missing\\..\\kaldora.cal", true},
      {"\\util\\kaldora.cal\\x", false},
      {"\\util\\races\\02\\01.set", false},
      {"\\..\\util\\kaldora.cal", true},
      {"\\util", true},
      {"\\", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Exists(drive.Dos(c.path)), c.exists) << c.path;
  }
  EXPECT_FALSE(platform::Open(drive.Dos("\\util\\races"), platform::OpenFor::kRead, kBin));
  EXPECT_FALSE(
      platform::Open(drive.Dos("\\util\\nodir\\new.txt"), platform::OpenFor::kCreate, kBin));
  EXPECT_FALSE(platform::Open(drive.Dos("\\util\\none.txt"), platform::OpenFor::kReadWrite, kBin));
  EXPECT_FALSE(platform::Open(drive.Dos("\\util\\none.txt"), platform::OpenFor::kRead, kBin));
  EXPECT_FALSE(platform::Remove(drive.Dos("\\util\\none.txt")));
  EXPECT_FALSE(platform::Remove(drive.Dos("\\util\\races")));
  EXPECT_FALSE(platform::ChangeDirectory(drive.Dos("\\util\\kaldora.cal")));
}

// Lookups after a folder was listed: names that others make, remove or
// shadow there are seen at once, and so are the layer's own changes.
TEST_P(DosFs, LookupsSeeEveryChangeAfterAListing) {
  TempDrive drive('C', GetParam());
  for (int i = 0; i < 50; ++i) drive.Write("util/f" + std::to_string(i) + ".txt", "x");
  const std::string util = drive.Dos("\\util\\");
  EXPECT_FALSE(platform::Exists(util + "nothing"));
  drive.Write("util/Late.TXT", "late");
  EXPECT_EQ(ReadFile(util + "late.txt"), "late");
  platform::File made = platform::Open(util + "new.tmp", platform::OpenFor::kCreate, kBin);
  ASSERT_TRUE(made.Write("mine"));
  EXPECT_TRUE(made.Close());
  EXPECT_TRUE(platform::Exists(util + "NEW.TMP"));
  drive.Remove("util/Late.TXT");
  EXPECT_FALSE(platform::Exists(util + "LATE.txt"));
  ASSERT_TRUE(platform::RenameReplace(util + "new.tmp", util + "Kaldora.PTS"));
  EXPECT_FALSE(platform::Exists(util + "new.TMP"));
  EXPECT_EQ(ReadFile(util + "kaldora.pts"), "mine");
  ASSERT_TRUE(platform::Remove(util + "KALDORA.PTS"));
  EXPECT_FALSE(platform::Exists(util + "kaldora.pts"));
#ifdef _WIN32
  if (OnHost()) return;
#endif
  drive.Write("util/Kaldora.PTS", "mine");
  EXPECT_EQ(ReadFile(util + "kaldora.pts"), "mine");
  // Another name of the same letters that sorts first takes over.
  drive.Write("util/KALDORA.pts", "theirs");
  EXPECT_EQ(ReadFile(util + "kaldora.pts"), "theirs");
}

TEST_P(DosFs, TextModeWritesCrLfAndReadsLinesWithoutCarriageReturns) {
  TempDrive drive('C', GetParam());
  {
    platform::File f = platform::Open(drive.Dos("\\t.txt"), platform::OpenFor::kCreate, kText);
    ASSERT_TRUE(f.Write("one\ntwo\n"));
  }
  EXPECT_EQ(drive.Read("t.txt"), "one\r\ntwo\r\n");
  drive.Write("u.txt", "abcdefgh\r\nxy\r\r\n");
  platform::File f = platform::Open(drive.Dos("\\u.txt"), platform::OpenFor::kRead, kText);
  std::string line;
  std::vector<std::string> got;
  while (f.ReadLine(line, 5)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"abcde", "fgh\n", "xy\n"}));
}

TEST_P(DosFs, CtrlZEndsATextFileButNotABinaryOne) {
  TempDrive drive('C', GetParam());
  drive.Write("dos.txt", std::string("one\r\ntwo\r\n\x1a\x1a junk\r\n"));
  platform::File lines = platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, kText);
  std::string line;
  std::vector<std::string> got;
  while (lines.ReadLine(line, 100)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one\n", "two\n"}));
  EXPECT_FALSE(lines.Failed());

  platform::File text = platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, kText);
  char buf[64];
  EXPECT_EQ(std::string(buf, text.Read(buf, sizeof buf)), "one\ntwo\n");
  EXPECT_EQ(text.Read(buf, sizeof buf), 0u);

  platform::File raw = platform::Open(drive.Dos("\\dos.txt"), platform::OpenFor::kRead, kBin);
  EXPECT_EQ(raw.Read(buf, sizeof buf), 19u);
}

// A line end, a Ctrl-Z or a byte that only looks like one (the same low
// bits with the top bit set, a neighbour) at every offset of a line's
// first blocks of eight, read as lines in text and in binary mode.
TEST_P(DosFs, LineEndsAreFoundAtEveryOffset) {
  TempDrive drive('C', GetParam());
  struct Case {
    char byte;
    // The lines before "yz" in text mode ("" for none), and whether the
    // byte ends the file there.
    const char* textEnd;
    bool endsFile;
  };
  const Case cases[] = {{'\n', "\n", false},     {'\r', "\n", false},     {'\x1a', "", true},
                        {'\x8a', "\x8a", false}, {'\x8d', "\x8d", false}, {'\x9a', "\x9a", false},
                        {'\x0b', "\x0b", false}, {'\x0c', "\x0c", false}, {'\x1b', "\x1b", false}};
  for (const Case& c : cases) {
    for (std::size_t at = 0; at < 20; ++at) {
      const std::string head(at, 'x');
      drive.Write("l.txt", head + c.byte + "yz\r\n");
      for (platform::FileMode mode : {kText, kBin}) {
        platform::File f = platform::Open(drive.Dos("\\l.txt"), platform::OpenFor::kRead, mode);
        std::string line;
        std::string got;
        while (f.ReadLine(line, 100)) got += line + "|";
        std::string expected;
        if (mode == kBin) {
          expected = c.byte == '\n' ? head + "\n|yz\r\n|" : head + c.byte + "yz\r\n|";
        } else if (c.endsFile) {
          expected = at > 0 ? head + "|" : "";
        } else if (c.byte == '\n' || c.byte == '\r') {
          expected = head + "\n|yz\n|";
        } else {
          expected = head + c.textEnd + "yz\n|";
        }
        EXPECT_EQ(got, expected) << static_cast<int>(c.byte) << " at " << at
                                 << (mode == kBin ? " binary" : " text");
      }
    }
  }
}

// Text read in blocks: lines and CR LF pairs that straddle the blocks, a
// Ctrl-Z far into the file, and a write after a partial read, which lands
// right after what was read.
TEST_P(DosFs, TextModeReadsLongFilesWhole) {
  TempDrive drive('C', GetParam());
  std::string disk;
  std::string lines;
  for (int i = 0; i < 900; ++i) {
    std::string l = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), '.');
    disk += l + "\r\n";
    lines += l + "\n";
  }
  drive.Write("long.txt", disk + "\x1a" + "after\r\n");
  platform::File f = platform::Open(drive.Dos("\\long.txt"), platform::OpenFor::kRead, kText);
  EXPECT_EQ(ReadAll(f), lines);
  platform::File g = platform::Open(drive.Dos("\\long.txt"), platform::OpenFor::kRead, kText);
  std::string line;
  std::string joined;
  while (g.ReadLine(line, 9)) joined += line;
  EXPECT_EQ(joined, lines);

  drive.Write("rw.txt", "first\r\nsecond\r\nthird\r\n");
  platform::File rw = platform::Open(drive.Dos("\\rw.txt"), platform::OpenFor::kReadWrite, kText);
  ASSERT_TRUE(rw.ReadLine(line, 100));
  EXPECT_EQ(line, "first\n");
  ASSERT_TRUE(rw.Write("SECOND\n"));
  ASSERT_TRUE(rw.ReadLine(line, 100));
  EXPECT_EQ(line, "third\n");
  EXPECT_TRUE(rw.Close());
  EXPECT_EQ(drive.Read("rw.txt"), "first\r\nSECOND\r\nthird\r\n");
}

// Binary files: writes at a position, past the end (the gap reads as
// zeros), the length, a read after a write, and a read-only handle that
// refuses writes.
TEST_P(DosFs, BinaryReadsAndWritesAtAPosition) {
  TempDrive drive('C', GetParam());
  drive.Write("save.bin", "abcde");
  platform::File f = platform::Open(drive.Dos("\\SAVE.BIN"), platform::OpenFor::kReadWrite, kBin);
  ASSERT_TRUE(f);
  EXPECT_EQ(f.Length(), 5);
  ASSERT_TRUE(f.Seek(2));
  ASSERT_TRUE(f.Write("XY"));
  char c = 0;
  EXPECT_EQ(f.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'e');
  ASSERT_TRUE(f.Seek(7));
  ASSERT_TRUE(f.Write("Z"));
  EXPECT_EQ(f.Length(), 8);
  ASSERT_TRUE(f.Seek(0));
  EXPECT_EQ(ReadAll(f), std::string("abXYe\0\0Z", 8));
  EXPECT_FALSE(f.Seek(-1));
  ASSERT_TRUE(f.Sync());
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(drive.Read("save.bin"), std::string("abXYe\0\0Z", 8));

  platform::File ro = platform::Open(drive.Dos("\\save.bin"), platform::OpenFor::kRead, kBin);
  EXPECT_FALSE(ro.Write("no"));
  EXPECT_TRUE(ro.Failed());
  platform::File fresh = platform::Open(drive.Dos("\\save.bin"), platform::OpenFor::kCreate, kBin);
  EXPECT_EQ(fresh.Length(), 0);
}

TEST_P(DosFs, RenameReplacesTheTarget) {
  TempDrive drive('C', GetParam());
  drive.Write("util/new.tmp", "new");
  drive.Write("util/Kaldora.Pts", "old");
  ASSERT_TRUE(
      platform::RenameReplace(drive.Dos("\\util\\new.tmp"), drive.Dos("\\util\\kaldora.pts")));
  EXPECT_EQ(drive.List("util"), std::vector<std::string>{"Kaldora.Pts"});
  EXPECT_EQ(drive.Read("util/Kaldora.Pts"), "new");
  EXPECT_FALSE(platform::RenameReplace(drive.Dos("\\util\\new.tmp"), drive.Dos("\\util\\x")));
  EXPECT_FALSE(platform::RenameReplace(drive.Dos("\\util\\kaldora.pts"), drive.Dos("\\no\\x")));
  drive.Write("util/a", "a");
  drive.SetReadOnly("util/Kaldora.Pts");
  EXPECT_FALSE(platform::RenameReplace(drive.Dos("\\util\\a"), drive.Dos("\\util\\kaldora.pts")));
  EXPECT_EQ(drive.Read("util/Kaldora.Pts"), "new");
  ASSERT_TRUE(platform::MakeWritable(drive.Dos("\\util\\kaldora.pts")));
}

TEST_P(DosFs, CurrentDirectoryIsReportedOnItsDrive) {
  TempDrive drive('D', GetParam());
  drive.MakeDir("home/ann/season");
  drive.Enter("home/ann/season");
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\home\\ann\\season");
  drive.Enter();
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\");
#ifndef _WIN32
  EXPECT_EQ(platform::DosPathOf("/"), "Z:\\");
#endif
}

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

TEST_P(DosFs, ReadOnlyAttributeProtectsAFileUntilMadeWritable) {
  TempDrive drive('C', GetParam());
  drive.Write("ro.bin", "data");
  drive.SetReadOnly("ro.bin");
  std::string p = drive.Dos("\\RO.BIN");
  EXPECT_TRUE(platform::Open(p, platform::OpenFor::kRead, kBin));
  EXPECT_FALSE(platform::Open(p, platform::OpenFor::kReadWrite, kBin));
  EXPECT_FALSE(platform::Open(p, platform::OpenFor::kCreate, kBin));
  EXPECT_FALSE(platform::Remove(p));
  EXPECT_FALSE(platform::ReplaceFileAtomically(p, "new", kBin));
  EXPECT_EQ(drive.Read("ro.bin"), "data");
  ASSERT_TRUE(platform::MakeWritable(p));
  EXPECT_TRUE(platform::Remove(p));
  EXPECT_FALSE(drive.Has("ro.bin"));
}

TEST_P(DosFs, ReplaceFileAtomicallyReplacesWholeOrLeavesTheOldFile) {
  struct Case {
    platform::FsOp op;
    bool replaced;
  } cases[] = {
      {platform::FsOp::kOpen, false},   {platform::FsOp::kWrite, false},
      {platform::FsOp::kSync, false},   {platform::FsOp::kClose, false},
      {platform::FsOp::kRename, false}, {platform::FsOp::kRead, true},
  };
  for (const auto& c : cases) {
    TempDrive drive('C', GetParam());
    drive.Write("util/kaldora.pts", "old\r\n");
    FailOn fail(c.op, "kaldora.pts");
    bool ok;
    {
      InjectorScope scope(&fail);
      ok = platform::ReplaceFileAtomically(drive.Dos("\\util\\kaldora.pts"), "new\nlines\n", kText);
    }
    EXPECT_EQ(ok, c.replaced) << platform::FsOpName(c.op);
    EXPECT_EQ(drive.Read("util/kaldora.pts"), c.replaced ? "new\r\nlines\r\n" : "old\r\n")
        << platform::FsOpName(c.op);
    EXPECT_EQ(drive.List("util"), std::vector<std::string>{"kaldora.pts"})
        << "temporary file left by " << platform::FsOpName(c.op);
  }
}

// A replace by a path of another case than the disk's, of a file that is
// there and of one that is not yet: the file that the lookup finds is the
// one replaced, and no temporary file stays.
TEST_P(DosFs, ReplaceFileAtomicallyFindsTheFileInAnyCase) {
  TempDrive drive('C', GetParam());
  drive.Write("Season/Util/KALDORA.PTS", "old");
  ASSERT_TRUE(
      platform::ReplaceFileAtomically(drive.Dos("\\season\\util\\kaldora.pts"), "new", kBin));
  ASSERT_TRUE(
      platform::ReplaceFileAtomically(drive.Dos("\\season\\util\\07stand.stn"), "made", kBin));
  EXPECT_EQ(drive.List("Season/Util"), (std::vector<std::string>{"07stand.stn", "KALDORA.PTS"}));
  EXPECT_EQ(drive.Read("Season/Util/KALDORA.PTS"), "new");
  EXPECT_EQ(drive.Read("Season/Util/07stand.stn"), "made");
}

TEST_P(DosFs, EachDriveKeepsItsOwnDirectory) {
  TempDrive c('C', GetParam());
  TempDrive d('D', GetParam());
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
  ASSERT_TRUE(platform::ChangeDirectory(d.Dos("\\nascar")));
  EXPECT_TRUE(platform::Exists("cars"));
  EXPECT_FALSE(platform::Exists("kaldora.cal"));
}

TEST_P(DosFs, FaultSeamFailsTheChosenOperationOnly) {
  TempDrive drive('C', GetParam());
  drive.Write("a.txt", "x");
  FailOn fail(platform::FsOp::kOpen, "a.txt");
  InjectorScope scope(&fail);
  EXPECT_FALSE(platform::Open(drive.Dos("\\a.txt"), platform::OpenFor::kRead, kBin));
  EXPECT_TRUE(platform::Exists(drive.Dos("\\a.txt")));
  drive.Write("b.txt", "y");
  EXPECT_TRUE(platform::Open(drive.Dos("\\b.txt"), platform::OpenFor::kRead, kBin));
}

// Folders made, listed, moved and removed: each row one call on a drive
// that holds util\Races\01\01.set, util\kaldora.cal and an empty util\Old;
// what it answers and what the drive holds afterwards.
TEST_P(DosFs, FoldersAreMadeListedMovedAndRemovedLikeTheHostDoes) {
  enum class Call { kMake, kRemoveEmpty, kMove };
  struct Case {
    const char* what;
    Call call;
    const char* path;
    const char* to;  // kMove only
    bool done;
    std::vector<std::string> util;  // util's names afterwards
  } cases[] = {
      {"a new folder",
       Call::kMake,
       "\\util\\New",
       "",
       true,
       {"New", "Old", "Races", "kaldora.cal"}},
      {"a folder there", Call::kMake, "\\util\\old", "", false, {"Old", "Races", "kaldora.cal"}},
      {"a file there",
       Call::kMake,
       "\\util\\KALDORA.CAL",
       "",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"in a missing folder",
       Call::kMake,
       "\\util\\no\\new",
       "",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"an empty folder", Call::kRemoveEmpty, "\\util\\old", "", true, {"Races", "kaldora.cal"}},
      {"a folder with files",
       Call::kRemoveEmpty,
       "\\util\\races",
       "",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"a file",
       Call::kRemoveEmpty,
       "\\util\\kaldora.cal",
       "",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"a folder with its files",
       Call::kMove,
       "\\util\\races",
       "\\util\\Aside",
       true,
       {"Aside", "Old", "kaldora.cal"}},
      {"onto a folder there",
       Call::kMove,
       "\\util\\races",
       "\\util\\OLD",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"onto a file there",
       Call::kMove,
       "\\util\\old",
       "\\util\\kaldora.cal",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"a file",
       Call::kMove,
       "\\util\\kaldora.cal",
       "\\util\\cal",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"into itself",
       Call::kMove,
       "\\util\\races",
       "\\util\\races\\01\\x",
       false,
       {"Old", "Races", "kaldora.cal"}},
      {"into a missing folder",
       Call::kMove,
       "\\util\\old",
       "\\util\\no\\old",
       false,
       {"Old", "Races", "kaldora.cal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive drive('C', GetParam());
    drive.Write("util/Races/01/01.set", "set");
    drive.Write("util/kaldora.cal", "cal");
    drive.MakeDir("util/Old");
    bool done = false;
    switch (c.call) {
      case Call::kMake:
        done = platform::MakeFolder(drive.Dos(c.path));
        break;
      case Call::kRemoveEmpty:
        done = platform::RemoveEmptyFolder(drive.Dos(c.path));
        break;
      case Call::kMove:
        done = platform::MoveFolder(drive.Dos(c.path), drive.Dos(c.to));
        break;
    }
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(drive.List("util"), c.util);
    if (c.call == Call::kMove && c.done) {
      EXPECT_EQ(drive.Read("util/Aside/01/01.set"), "set");
    }
  }
}

TEST_P(DosFs, ListFolderGivesTheNamesInByteOrderAndWhichAreFolders) {
  TempDrive drive('C', GetParam());
  drive.Write("util/b.txt", "b");
  drive.Write("util/A.TXT", "a");
  drive.MakeDir("util/races/01");
  std::vector<platform::FolderEntry> entries = {{"stale", true}};
  ASSERT_TRUE(platform::ListFolder(drive.Dos("\\UTIL"), entries));
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const platform::FolderEntry& e : entries) {
    names.push_back(e.name);
    folders.push_back(e.folder);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "b.txt", "races"}));
  EXPECT_EQ(folders, (std::vector<bool>{false, false, true}));
  ASSERT_TRUE(platform::ListFolder(drive.Dos("\\util\\races\\01"), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(platform::ListFolder(drive.Dos("\\util\\b.txt"), entries));
  EXPECT_FALSE(platform::ListFolder(drive.Dos("\\missing"), entries));
  EXPECT_TRUE(entries.empty());
}

// Each folder call asks the fault seam first and then changes nothing.
TEST_P(DosFs, FolderCallsFailThroughTheFaultSeam) {
  TempDrive drive('C', GetParam());
  drive.MakeDir("util/old");
  std::vector<platform::FolderEntry> entries;
  struct Case {
    platform::FsOp op;
    bool (*call)(const TempDrive&, std::vector<platform::FolderEntry>&);
  } cases[] = {
      {platform::FsOp::kMakeFolder,
       [](const TempDrive& d, std::vector<platform::FolderEntry>&) {
         return platform::MakeFolder(d.Dos("\\util\\new"));
       }},
      {platform::FsOp::kListFolder,
       [](const TempDrive& d, std::vector<platform::FolderEntry>& e) {
         return platform::ListFolder(d.Dos("\\util"), e);
       }},
      {platform::FsOp::kRemoveFolder,
       [](const TempDrive& d, std::vector<platform::FolderEntry>&) {
         return platform::RemoveEmptyFolder(d.Dos("\\util\\old"));
       }},
      {platform::FsOp::kRename,
       [](const TempDrive& d, std::vector<platform::FolderEntry>&) {
         return platform::MoveFolder(d.Dos("\\util\\old"), d.Dos("\\util\\new"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::FsOpName(c.op));
    FailOn fail(c.op, "util");
    {
      InjectorScope scope(&fail);
      EXPECT_FALSE(c.call(drive, entries));
    }
    EXPECT_EQ(drive.List("util"), std::vector<std::string>{"old"});
  }
}

// A program refused by a lock is told its holder's name, the first line of
// what the holder wrote, on every backend (the memory drive's lock lives in
// this process, the host's in the lock file).
TEST_P(DosFs, AHeldLockNamesTheFirstLineOfItsHolder) {
  TempDrive drive('C', GetParam());
  drive.MakeDir("util");
  const std::string path = drive.Dos("\\util\\kaldora.lck");
  platform::LockAttempt first = platform::TryLockFolder(path, "velmar\r\nsince 10:02");
  ASSERT_EQ(first.outcome, platform::LockOutcome::kTaken);
  platform::LockAttempt second = platform::TryLockFolder(path, "kaldora");
  EXPECT_EQ(second.outcome, platform::LockOutcome::kHeld);
  EXPECT_EQ(second.holder, "velmar");
  EXPECT_EQ(second.lock, nullptr);
}

#ifdef _WIN32
// Only a file on a disk is opened: a device name where a season file
// should be ("nul", "con") is refused for every way of opening.
TEST(HostFiles, ADeviceNameIsNoSeasonFile) {
  TempDrive drive;
  drive.MakeDir("util");
  for (const std::string& path : {std::string("nul"), drive.Dos("\\util\\con")}) {
    for (platform::OpenFor how :
         {platform::OpenFor::kRead, platform::OpenFor::kReadWrite, platform::OpenFor::kCreate}) {
      EXPECT_FALSE(platform::Open(path, how, kBin)) << path << " " << static_cast<int>(how);
    }
  }
}
#endif

#ifndef _WIN32
// Only a regular file is opened, and at once: a FIFO (which an open for
// reading would wait on for ever), a device or a folder in a file's place
// is refused for every way of opening, and not renamed over.
TEST(HostFiles, OnlyRegularFilesAreOpenedAndNothingWaits) {
  TempDrive drive;
  drive.MakeDir("util/folder");
  drive.Write("util/new.tmp", "new");
  ASSERT_EQ(mkfifo(drive.Host("util/kaldora.jnl").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", drive.Host("util/device").c_str()), 0);
  alarm(30);
  for (const char* name : {"kaldora.jnl", "KALDORA.JNL", "device", "folder"}) {
    const std::string path = drive.Dos("\\util\\") + name;
    for (platform::OpenFor how :
         {platform::OpenFor::kRead, platform::OpenFor::kReadWrite, platform::OpenFor::kCreate}) {
      EXPECT_FALSE(platform::Open(path, how, kBin)) << name << " " << static_cast<int>(how);
    }
    EXPECT_FALSE(platform::ReplaceFileAtomically(path, "x", kBin)) << name;
    EXPECT_FALSE(platform::RenameReplace(drive.Dos("\\util\\new.tmp"), path)) << name;
  }
  alarm(0);
  EXPECT_EQ(drive.Read("util/new.tmp"), "new");
  EXPECT_EQ(drive.List("util"),
            (std::vector<std::string>{"device", "folder", "kaldora.jnl", "new.tmp"}));
}
#endif

#ifndef _WIN32
// A file or folder of the caller's own folder is made as spelled, without
// a look for another case (a staged season's), replacing only a regular
// file of exactly its name and never written through a link.
TEST(HostFiles, AnOwnFileIsCreatedAsSpelledAndNeverThroughALink) {
  TempDrive drive;
  drive.MakeDir("util");
  drive.Write("util/A.TXT", "other case");
  drive.Write("util/b.txt", "old");
  drive.Write("outside.txt", "outside");
  ASSERT_EQ(symlink(drive.Host("outside.txt").c_str(), drive.Host("util/link.txt").c_str()), 0);
  for (const char* name : {"a.txt", "b.txt"}) {
    platform::File f = platform::CreateOwnFile(drive.Dos("\\util\\") + name, kBin);
    ASSERT_TRUE(f) << name;
    EXPECT_TRUE(f.Write("new"));
    EXPECT_TRUE(f.Close());
  }
  EXPECT_FALSE(platform::CreateOwnFile(drive.Dos("\\util\\link.txt"), kBin));
  EXPECT_EQ(drive.Read("util/A.TXT"), "other case");
  EXPECT_EQ(drive.Read("util/a.txt"), "new");
  EXPECT_EQ(drive.Read("util/b.txt"), "new");
  EXPECT_EQ(drive.Read("outside.txt"), "outside");
  // The same for a folder; one of exactly its name, or a link, is refused.
  drive.MakeDir("util/B");
  EXPECT_TRUE(platform::MakeOwnFolder(drive.Dos("\\util\\b")));
  EXPECT_FALSE(platform::MakeOwnFolder(drive.Dos("\\util\\b")));
  EXPECT_FALSE(platform::MakeOwnFolder(drive.Dos("\\util\\link.txt")));
  EXPECT_EQ(drive.List("util"),
            (std::vector<std::string>{"A.TXT", "B", "a.txt", "b", "b.txt", "link.txt"}));
}
#endif

INSTANTIATE_TEST_SUITE_P(Backends, DosFs, testing::Values(Backing::kHost, Backing::kMemory),
                         [](const testing::TestParamInfo<Backing>& info) {
                           return testing_support::BackingName(info.param);
                         });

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
constexpr const char* kShell = "Z:\\bin\\sh";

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
    EXPECT_EQ(platform::SpawnAndWait(kShell, c.args), c.expected) << c.args[2];
  }
  EXPECT_EQ(platform::SpawnAndWait("Z:\\no\\such\\program", {"program"}), -1);
}

TEST(SpawnAndWait, StartsTheProgramInTheCurrentDirectory) {
  TempDrive drive;
  drive.MakeDir("Sim");
  ASSERT_TRUE(platform::ChangeDirectory(drive.Dos("\\sim")));
  EXPECT_EQ(platform::SpawnAndWait(kShell, {"sh", "-c", "echo here > ran.txt"}), 0);
  EXPECT_EQ(drive.Read("Sim/ran.txt"), "here\n");
}
#endif

// No program starts from a memory drive, nor while one is current: the
// started program would not see its files.
TEST(SpawnAndWait, RefusesMemoryDrives) {
  TempDrive mem('M', Backing::kMemory);
  mem.Write("sim/nascar.exe", "MZ");
  EXPECT_EQ(platform::SpawnAndWait(mem.Dos("\\sim\\nascar.exe"), {"nascar"}), -1);
  mem.Enter("sim");
  EXPECT_EQ(platform::SpawnAndWait(kShell, {"sh", "-c", "exit 0"}), -1);
}

}  // namespace
