// The platform's parts of keeping a season whole: folder locks held by the
// system, no write through a link, and every editor's line end.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/folder_lock.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

TEST(FolderLock, ASecondLockIsRefusedAndNamesItsHolderUntilTheFirstGoes) {
  TempDrive drive;
  drive.MakeDir("util");
  const std::string path = drive.Dos("\\util\\kaldora.lck");
  platform::LockAttempt first = platform::TryLockFolder(path, "velmar");
  ASSERT_EQ(first.outcome, platform::LockOutcome::kTaken);
  EXPECT_EQ(drive.Read("util/kaldora.lck"), "velmar\r\n");

  platform::LockAttempt second = platform::TryLockFolder(path, "kaldora");
  EXPECT_EQ(second.outcome, platform::LockOutcome::kHeld);
  EXPECT_EQ(second.holder, "velmar");
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_EQ(drive.Read("util/kaldora.lck"), "velmar\r\n");

  // The system lets go with the holder: no stale lock is left behind.
  first.lock.reset();
  platform::LockAttempt third = platform::TryLockFolder(path, "kaldora");
  EXPECT_EQ(third.outcome, platform::LockOutcome::kTaken);
  EXPECT_EQ(drive.Read("util/kaldora.lck"), "kaldora\r\n");
}

#ifndef _WIN32
// A drive that no host folder is behind (a memory drive; here one that is
// not mapped): the lock is this process's alone, and no file is written.
TEST(FolderLock, ADriveWithoutAHostFolderIsLockedWithinTheProcess) {
  const std::string path = "Q:\\util\\kaldora.lck";
  ASSERT_EQ(platform::HostPath(path), "");
  platform::LockAttempt first = platform::TryLockFolder(path, "velmar");
  ASSERT_EQ(first.outcome, platform::LockOutcome::kTaken);
  platform::LockAttempt second = platform::TryLockFolder("q:\\UTIL\\kaldora.lck", "kaldora");
  EXPECT_EQ(second.outcome, platform::LockOutcome::kHeld);
  EXPECT_EQ(second.holder, "velmar");
  first.lock.reset();
  EXPECT_EQ(platform::TryLockFolder(path, "kaldora").outcome, platform::LockOutcome::kTaken);
}
#endif

#ifndef _WIN32
// What another process finds when it tries the lock file: true when it got
// the lock. `wine_kind`: the record lock that Wine's server takes for a
// Windows program's LockFileEx (the folder lock's one byte, far past the
// holder's line, as a classic POSIX lock) instead of this layer's lock.
bool OtherProcessGetsLock(const std::string& path, bool wine_kind) {
  pid_t pid = fork();
  if (pid == 0) {
    bool got;
    if (wine_kind) {
      int fd = open(platform::HostPath(path).c_str(), O_RDWR);
      struct flock byte = {};
      byte.l_type = F_WRLCK;
      byte.l_whence = SEEK_SET;
      byte.l_start = static_cast<off_t>(0x7FFFFFFF) << 32;
      byte.l_len = 1;
      got = fd >= 0 && fcntl(fd, F_SETLK, &byte) == 0;
    } else {
      got = platform::TryLockFolder(path, "season_check").outcome == platform::LockOutcome::kTaken;
    }
    _exit(got ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two processes exclude each other, and so do this layer's lock and the
// record lock of a Windows program under Wine, both ways: the Wine-kind
// lock is held by a started program that waits for a pipe to close.
TEST(FolderLock, ExcludesAnotherProcessAndWinesKindOfLockBothWays) {
  TempDrive drive;
  drive.MakeDir("util");
  const std::string path = drive.Dos("\\util\\kaldora.lck");
  {
    platform::LockAttempt mine = platform::TryLockFolder(path, "velmar");
    ASSERT_EQ(mine.outcome, platform::LockOutcome::kTaken);
    EXPECT_FALSE(OtherProcessGetsLock(path, false));
    EXPECT_FALSE(OtherProcessGetsLock(path, true));
  }
  EXPECT_TRUE(OtherProcessGetsLock(path, false));
  EXPECT_TRUE(OtherProcessGetsLock(path, true));

  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t wine = fork();
  if (wine == 0) {
    close(release[1]);
    int fd = open(platform::HostPath(path).c_str(), O_RDWR);
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(0x7FFFFFFF) << 32;
    byte.l_len = 1;
    char c = fd >= 0 && fcntl(fd, F_SETLK, &byte) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  platform::LockAttempt refused = platform::TryLockFolder(path, "velmar");
  EXPECT_EQ(refused.outcome, platform::LockOutcome::kHeld);
  EXPECT_EQ(refused.holder, "season_check");  // the last line a holder wrote
  close(release[1]);
  waitpid(wine, nullptr, 0);
  EXPECT_EQ(platform::TryLockFolder(path, "velmar").outcome, platform::LockOutcome::kTaken);
  for (int fd : {ready[0], ready[1], release[0]}) close(fd);
}

// The simulator that a program starts inherits the lock: a program killed
// while the simulator runs leaves the season locked until the simulator
// ends too.
TEST(FolderLock, AStartedProgramKeepsTheLockAfterItsStarterLetsGo) {
  TempDrive drive;
  drive.MakeDir("util");
  const std::string path = drive.Dos("\\util\\kaldora.lck");
  platform::LockAttempt mine = platform::TryLockFolder(path, "velmar");
  ASSERT_EQ(mine.outcome, platform::LockOutcome::kTaken);
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  pid_t sim = fork();
  if (sim == 0) {
    // The simulator: a program of its own, which waits for its stdin to end.
    close(release[1]);
    dup2(release[0], 0);
    execl("/bin/sh", "sh", "-c", "cat >/dev/null", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(release[0]);
  mine.lock.reset();
  EXPECT_FALSE(OtherProcessGetsLock(path, false));
  EXPECT_EQ(platform::TryLockFolder(path, "kaldora").outcome, platform::LockOutcome::kHeld);
  close(release[1]);
  waitpid(sim, nullptr, 0);
  EXPECT_TRUE(OtherProcessGetsLock(path, false));
}
#endif

TEST(FolderLock, AFolderThatIsMissingCannotBeLocked) {
  TempDrive drive;
  EXPECT_EQ(platform::TryLockFolder(drive.Dos("\\none\\kaldora.lck"), "velmar").outcome,
            platform::LockOutcome::kFailed);
}

#ifndef _WIN32
// Symbolic links need no rights on POSIX hosts only.

// A season folder with links where its files should be: one to a file
// outside the season, one that leads nowhere.
struct Linked {
  Linked() {
    drive.MakeDir("util");
    drive.Write("outside/target.txt", "not the season's");
    std::filesystem::create_symlink(drive.Host("outside/target.txt"), drive.Host("util/linked"));
    std::filesystem::create_symlink(drive.Host("outside/nowhere.txt"), drive.Host("util/dangling"));
  }
  TempDrive drive;
};

TEST(Links, NoWriteGoesThroughALinkAndReadingFollowsOne) {
  struct Case {
    const char* what;
    bool (*write)(const std::string& path);
  } cases[] = {
      {"create",
       [](const std::string& p) {
         return platform::Open(p, platform::OpenFor::kCreate, platform::FileMode::kBinary).IsOpen();
       }},
      {"read-write",
       [](const std::string& p) {
         return platform::Open(p, platform::OpenFor::kReadWrite, platform::FileMode::kBinary)
             .IsOpen();
       }},
      {"replace",
       [](const std::string& p) {
         return platform::ReplaceFileAtomically(p, "new bytes", platform::FileMode::kBinary);
       }},
      {"make writable", [](const std::string& p) { return platform::MakeWritable(p); }},
      {"lock", [](const std::string& p) {
         return platform::TryLockFolder(p, "velmar").outcome == platform::LockOutcome::kTaken;
       }}};
  for (const Case& c : cases) {
    for (const char* name : {"linked", "dangling"}) {
      SCOPED_TRACE(std::string(c.what) + " " + name);
      Linked l;
      const std::string path = l.drive.Dos("\\util\\") + name;
      EXPECT_TRUE(platform::IsLink(path));
      EXPECT_FALSE(c.write(path));
      EXPECT_EQ(l.drive.Read("outside/target.txt"), "not the season's");
      EXPECT_FALSE(l.drive.Has("outside/nowhere.txt"));
      EXPECT_TRUE(std::filesystem::is_symlink(l.drive.Host(std::string("util/") + name)));
    }
  }
  Linked l;
  platform::File f = platform::Open(l.drive.Dos("\\util\\linked"), platform::OpenFor::kRead,
                                    platform::FileMode::kBinary);
  ASSERT_TRUE(f);
  char buf[32] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 16u);
  EXPECT_FALSE(platform::IsLink(l.drive.Dos("\\outside\\target.txt")));
  EXPECT_FALSE(platform::IsLink(l.drive.Dos("\\util\\none")));
}
#endif

TEST(TextMode, EveryEditorsLineEndReadsAsOne) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"LF", "one\ntwo\n", {"one\n", "two\n"}},
      {"CR", "one\rtwo\r", {"one\n", "two\n"}},
      {"CR, last line unended", "one\rtwo", {"one\n", "two"}},
      {"CR, an empty line", "one\r\rtwo\r", {"one\n", "\n", "two\n"}},
      // A DOS program that writes "\r\n" in text mode leaves CR CR LF; one
      // that writes "\n\r" leaves CR LF CR: one line end each, as DOS reads.
      {"CR CR LF", "one\r\r\ntwo\r\n", {"one\n", "two\n"}},
      {"LF CR", "one\n\rtwo\n\r", {"one\n", "two\n"}},
      {"CR LF CR", "one\r\n\rtwo", {"one\n", "two"}},
      {"LF CR LF", "one\n\r\ntwo", {"one\n", "\n", "two"}},
      {"CR before Ctrl-Z", "one\r\x1a junk", {"one\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive drive;
    drive.Write("t.txt", c.bytes);
    platform::File f =
        platform::Open(drive.Dos("\\t.txt"), platform::OpenFor::kRead, platform::FileMode::kText);
    std::string line;
    std::vector<std::string> got;
    while (f.ReadLine(line, 100)) got.push_back(line);
    EXPECT_EQ(got, c.lines);

    // Read gives the same characters.
    platform::File whole =
        platform::Open(drive.Dos("\\t.txt"), platform::OpenFor::kRead, platform::FileMode::kText);
    std::string text(64, '\0');
    text.resize(whole.Read(text.data(), text.size()));
    std::string joined;
    for (const auto& l : c.lines) joined += l;
    EXPECT_EQ(text, joined);
  }
}

}  // namespace
