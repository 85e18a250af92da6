// The memory drive's own model: what a crash keeps and loses, files opened
// before a crash, and a memory drive beside host drives.
#include "platform/memory_drive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::Backing;
using testing_support::TempDrive;

constexpr platform::FileMode kBin = platform::FileMode::kBinary;
// A byte budget larger than what the cases write, so a loss given kAll keeps every unsynced byte.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// Opens, seeks to `at`, writes, syncs if asked and closes, stopping at the first step that fails;
// true means that every step worked. With `sync` false the bytes are still pending after the
// close, which is what the crash cases rely on: closing a file does not make it durable.
bool WriteFile(const std::string& path, platform::OpenFor how, std::string_view bytes, bool sync,
               std::int64_t at = 0) {
  platform::File f = platform::Open(path, how, kBin);
  return f && f.Seek(at) && f.Write(bytes) && (!sync || f.Sync()) && f.Close();
}

// Each case: what the run did on a drive holding util/kaldora.pts ("old
// points") and util/keep.txt, both durable; the crash; the util folder and
// the points file after it ("-" for none).
struct CrashCase {
  const char* what;
  std::function<void()> run;
  // The first number is how many unsynced bytes still reach the disk, counted in the order they
  // were written; the second is whether unsynced folder changes do. `{}` keeps neither. For
  // example, {2, false} after "NEW" is written at offset 4 of "old points" lets only "NE" through,
  // giving "old NEints".
  platform::PowerLoss loss;
  std::vector<std::string> names;
  // Compared with the contents of util/kaldora.pts after the crash. A "-" makes the case expect
  // that the name is gone, not that the file is empty.
  std::string points;
};

TEST(PowerLoss, KeepsWhatWasSyncedAndLosesTheRest) {
  const std::vector<std::string> before = {"kaldora.pts", "keep.txt"};
  const std::vector<std::string> with_new = {"kaldora.pts", "keep.txt", "new.txt"};
  const std::string pts = "C:\\util\\kaldora.pts";
  const std::string fresh = "C:\\util\\new.txt";
  // Writes over bytes not yet synced.
  const auto written_over = [&] {
    // Leaves eight unsynced bytes in two writes: "abcdef", then "XY" at offset 2. The budget runs
    // over the writes, not over file positions: 4 stops inside the first and gives "abcd", while 7
    // takes all of the first and one byte of the second, giving "abXdef".
    platform::File f = platform::Open(pts, platform::OpenFor::kCreate, kBin);
    EXPECT_TRUE(f.Write("abcdef"));
    EXPECT_TRUE(f.Seek(2));
    EXPECT_TRUE(f.Write("XY"));
  };
  // A folder changed many times over without a sync: renames over the
  // points file, files made and removed, one removed for good.
  const auto changed_often = [&] {
    // Each round syncs the file data but not the folder, so renames, creations and removals pile
    // up. If the folder changes are lost, the points file is the "old points" from before the
    // loop; if they are kept, the last rename wins and it reads "points 99".
    for (int i = 0; i < 100; ++i) {
      const std::string n = std::to_string(i);
      WriteFile(fresh, platform::OpenFor::kCreate, "points " + n, true);
      EXPECT_TRUE(platform::RenameReplace(fresh, pts));
      const std::string other = "C:\\util\\t" + n + ".tmp";
      WriteFile(other, platform::OpenFor::kCreate, n, true);
      // Round 50 leaves its file behind, so t50.tmp must be listed when the folder changes are
      // kept and be absent when they are lost.
      if (i != 50) {
        EXPECT_TRUE(platform::Remove(other));
      }
    }
    // The new keep.txt holds the same text as the durable one, and its data is synced. The check
    // for "kept" after the crash therefore holds whichever of the two files the folder ends up
    // naming.
    EXPECT_TRUE(platform::Remove("C:\\util\\keep.txt"));
    WriteFile("C:\\util\\keep.txt", platform::OpenFor::kCreate, "kept", true);
  };
  // Both creations empty the file and neither is synced. A budget of 3 ends inside "first" and
  // leaves "fir", before the second creation takes effect; with kAll the second creation and its
  // write count too, leaving "2nd".
  const auto recreated_twice = [&] {
    WriteFile(pts, platform::OpenFor::kCreate, "first", false);
    WriteFile(pts, platform::OpenFor::kCreate, "2nd", false);
  };
  // The lambdas capture the paths and helpers above by reference, so they may run only inside this
  // test body.
  const CrashCase cases[] = {
      {"created, not synced",
       [&] { WriteFile(fresh, platform::OpenFor::kCreate, "abc", false); },
       {},
       before,
       "old points"},
      {"created and synced, folder not synced",
       [&] { WriteFile(fresh, platform::OpenFor::kCreate, "abc", true); },
       {},
       before,
       "old points"},
      {"created, folder change kept, data not",
       [&] { WriteFile(fresh, platform::OpenFor::kCreate, "abc", false); },
       {0, true},
       with_new,
       "old points"},
      {"replaced atomically",
       [&] { EXPECT_TRUE(platform::ReplaceFileAtomically(pts, "new points", kBin)); },
       {},
       before,
       "new points"},
      {"written in place, not synced",
       [&] { WriteFile(pts, platform::OpenFor::kReadWrite, "NEW", false, 4); },
       {},
       before,
       "old points"},
      {"written in place, cut after two bytes",
       [&] { WriteFile(pts, platform::OpenFor::kReadWrite, "NEW", false, 4); },
       {2, false},
       before,
       "old NEints"},
      {"written in place and synced",
       [&] { WriteFile(pts, platform::OpenFor::kReadWrite, "NEW", true, 4); },
       {},
       before,
       "old NEWnts"},
      {"recreated, not synced",
       [&] { WriteFile(pts, platform::OpenFor::kCreate, "short", false); },
       {},
       before,
       "old points"},
      {"recreated, cut after three bytes",
       [&] { WriteFile(pts, platform::OpenFor::kCreate, "short", false); },
       {3, false},
       before,
       "sho"},
      {"two writes, cut inside the second",
       [&] {
         // The budget of 4 spans both writes: two bytes for "ab" and the remaining two for "cd"
         // out of "cdef".
         platform::File f = platform::Open(pts, platform::OpenFor::kCreate, kBin);
         EXPECT_TRUE(f.Write("ab"));
         EXPECT_TRUE(f.Write("cdef"));
       },
       {4, false},
       before,
       "abcd"},
      // A later write over bytes not yet synced: the crash keeps the
      // bytes of the first write as it wrote them.
      {"written over before a sync, cut inside the first write",
       written_over,
       {4, false},
       before,
       "abcd"},
      {"written over before a sync, cut inside the second write",
       written_over,
       {7, false},
       before,
       "abXdef"},
      {"recreated twice before a sync, cut inside the first",
       recreated_twice,
       {3, false},
       before,
       "fir"},
      {"recreated twice before a sync, everything reached the disk",
       recreated_twice,
       {kAll, false},
       before,
       "2nd"},
      {"recreated, everything reached the disk",
       [&] { WriteFile(pts, platform::OpenFor::kCreate, "short", false); },
       {kAll, true},
       before,
       "short"},
      {"renamed over, folder not synced",
       [&] {
         // The sync makes the data of new.txt durable but not its name. With the folder change
         // lost, the points file still leads to its old contents, and new.txt is not listed
         // either.
         WriteFile(fresh, platform::OpenFor::kCreate, "renamed", true);
         EXPECT_TRUE(platform::RenameReplace(fresh, pts));
       },
       {},
       before,
       "old points"},
      {"renamed over, folder change kept",
       [&] {
         // A byte budget of 0 is enough here, because "renamed" was synced before the rename; only
         // the folder change is still at stake.
         WriteFile(fresh, platform::OpenFor::kCreate, "renamed", true);
         EXPECT_TRUE(platform::RenameReplace(fresh, pts));
       },
       {0, true},
       before,
       "renamed"},
      {"changed often, folder not synced", changed_often, {}, before, "old points"},
      {"changed often, folder changes kept",
       changed_often,
       {kAll, true},
       {"kaldora.pts", "keep.txt", "t50.tmp"},
       "points 99"},
      {"removed, folder not synced",
       [&] { EXPECT_TRUE(platform::Remove(pts)); },
       {},
       before,
       "old points"},
      {"removed, folder change kept",
       [&] { EXPECT_TRUE(platform::Remove(pts)); },
       {0, true},
       {"keep.txt"},
       "-"},
  };
  for (const auto& c : cases) {
    // Every case gets a drive of its own, so nothing pending or lost in one case carries over to
    // the next.
    TempDrive drive('C', Backing::kMemory);
    drive.Write("util/kaldora.pts", "old points");
    drive.Write("util/keep.txt", "kept");
    drive.Enter("util");
    c.run();
    ASSERT_TRUE(platform::CrashMemoryDrive('C', c.loss)) << c.what;
    EXPECT_EQ(drive.List("util"), c.names) << c.what;
    // Has comes first, so that a missing file turns into the "-" of the table and is not read.
    EXPECT_EQ(drive.Has("util/kaldora.pts") ? drive.Read("util/kaldora.pts") : "-", c.points)
        << c.what;
    EXPECT_EQ(drive.Read("util/keep.txt"), "kept") << c.what;
    // What survived is on the disk now: a second crash loses nothing.
    EXPECT_TRUE(platform::CrashMemoryDrive('C', {}));
    EXPECT_EQ(drive.List("util"), c.names) << c.what;
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\util") << c.what;
  }
}

TEST(PowerLoss, TellsWhatACrashWouldLose) {
  TempDrive drive('C', Backing::kMemory);
  drive.Write("util/kaldora.pts", "old");
  EXPECT_EQ(platform::UnsyncedOn('C').bytes, 0u);
  platform::File f = platform::Open("C:\\util\\new.txt", platform::OpenFor::kCreate, kBin);
  ASSERT_TRUE(f.Write("12345"));
  EXPECT_EQ(platform::UnsyncedOn('C').bytes, 5u);
  // The one change is the creation of new.txt. Syncing the file below clears the bytes but not
  // this: a file synced in a folder that was not is still lost in a crash.
  EXPECT_EQ(platform::UnsyncedOn('C').folderChanges, 1u);
  ASSERT_TRUE(f.Sync());
  EXPECT_EQ(platform::UnsyncedOn('C').bytes, 0u);
  ASSERT_TRUE(platform::ReplaceFileAtomically("C:\\util\\kaldora.pts", "new", kBin));
  // The creation of new.txt was still pending before the replace. A count of 0 shows that the
  // replace syncs the util folder as a whole, not just its own rename.
  EXPECT_EQ(platform::UnsyncedOn('C').folderChanges, 0u);
}

// A crash ends the process that had the files open: its handles fail.
TEST(PowerLoss, FilesOpenedBeforeACrashFail) {
  TempDrive drive('C', Backing::kMemory);
  drive.Write("a.bin", "abc");
  platform::File f = platform::Open("C:\\a.bin", platform::OpenFor::kReadWrite, kBin);
  ASSERT_TRUE(f);
  ASSERT_TRUE(platform::CrashMemoryDrive('C', {}));
  char buf[4];
  // A count of 0 alone could also mean the end of the file; Failed is what tells a dead handle
  // from that.
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  EXPECT_TRUE(f.Failed());
  EXPECT_FALSE(f.Write("x"));
  EXPECT_FALSE(f.Sync());
  EXPECT_EQ(f.Length(), -1);
  EXPECT_FALSE(f.Close());
  // The refused write left no trace, and the durable contents can be read again. Only the old
  // handle is dead: a new Open of the same path works.
  EXPECT_EQ(drive.Read("a.bin"), "abc");
  platform::File g = platform::Open("C:\\a.bin", platform::OpenFor::kRead, kBin);
  EXPECT_EQ(g.Read(buf, sizeof buf), 3u);
  // No memory drive is mounted at Q, so there is nothing to crash and the call reports false.
  EXPECT_FALSE(platform::CrashMemoryDrive('Q', {}));
}

// A memory drive beside a host drive: each keeps its current directory,
// relative names go to the current drive, and no rename crosses them.
TEST(MemoryDrive, LivesBesideHostDrives) {
  TempDrive host('D', Backing::kHost);
  TempDrive mem('C', Backing::kMemory);
  host.Write("sim/race.cfg", "host");
  mem.Write("util/race.cfg", "memory");
  ASSERT_TRUE(platform::ChangeDirectory("D:\\sim"));
  // Changing to a path with a drive letter also makes that drive current, so C is current from
  // here on while D keeps \sim.
  ASSERT_TRUE(platform::ChangeDirectory("C:\\util"));
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  // The file was written as race.cfg: names on a memory drive match in any letter case.
  EXPECT_TRUE(platform::Exists("RACE.CFG"));
  // An empty result means that no host file stands behind the path.
  EXPECT_EQ(platform::HostPath("race.cfg"), "");
  // Drives are numbered from 0 for A, so 'D' - 'A' passes 3. D comes back with the \sim it was
  // left in, and the relative open below finds the host's file.
  ASSERT_TRUE(platform::ChangeDrive('D' - 'A'));
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\sim");
  platform::File f = platform::Open("race.cfg", platform::OpenFor::kRead, kBin);
  char buf[8];
  // Read runs before the string is built, since arguments are evaluated before the constructor's
  // body. The string then takes exactly the 4 bytes read, with no terminator needed in buf.
  EXPECT_EQ(std::string(buf, f.Read(buf, sizeof buf)), "host");
  ASSERT_TRUE(platform::ChangeDrive('C' - 'A'));
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  // Tried in both directions, because the source may lie on either kind of drive.
  EXPECT_FALSE(platform::RenameReplace("C:\\util\\race.cfg", "D:\\sim\\moved.cfg"));
  EXPECT_FALSE(platform::RenameReplace("D:\\sim\\race.cfg", "C:\\util\\moved.cfg"));
}

// A second drive of a letter hides the first until it is gone.
TEST(MemoryDrive, ASecondMountHidesTheFirst) {
  TempDrive first('C', Backing::kMemory);
  first.Write("a.txt", "first");
  {
    // The inner scope sets how long the second mount lives: its end takes that drive away and
    // brings the first back with its own a.txt.
    TempDrive second('C', Backing::kMemory);
    EXPECT_FALSE(platform::Exists("C:\\a.txt"));
    second.Write("a.txt", "second");
  }
  EXPECT_EQ(first.Read("a.txt"), "first");
  EXPECT_TRUE(platform::Exists("C:\\A.TXT"));
}

TEST(MemoryDrive, UnmountingTheCurrentDriveGivesTheHostBack) {
  TempDrive host('D', Backing::kHost);
  host.MakeDir("util");
  host.Enter("util");
  {
    TempDrive mem('C', Backing::kMemory);
    mem.MakeDir("x");
    mem.Enter("x");
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\x");
  }
  EXPECT_EQ(platform::CurrentDirectory(), "D:\\util");
  EXPECT_FALSE(platform::IsMemoryDrive('C'));
}

}  // namespace

namespace {

TEST(MemoryDrive, AnImagePutsTheWholeDriveBack) {
  TempDrive drive('C', Backing::kMemory);
  drive.Write("util/kaldora.pts", "points");
  // Set before the image is taken, so the flag is part of what a restore must bring back.
  drive.SetReadOnly("util/kaldora.pts");
  auto image = platform::ImageOfMemoryDrive('C');
  ASSERT_TRUE(image);
  drive.Enter("util");
  platform::File open = platform::Open("kaldora.pts", platform::OpenFor::kRead, kBin);
  // Clears the flag that the image recorded. The Remove that must fail after the restore shows
  // that the flag came back along with the bytes.
  ASSERT_TRUE(platform::MakeWritable("kaldora.pts"));
  ASSERT_TRUE(platform::ReplaceFileAtomically("kaldora.pts", "changed", kBin));
  // Left unsynced on purpose: the restore must drop the file and also the pending folder change,
  // which the last check counts.
  ASSERT_TRUE(WriteFile("C:\\util\\new.txt", platform::OpenFor::kCreate, "new", false));
  ASSERT_TRUE(platform::RestoreMemoryDrive('C', *image));
  EXPECT_EQ(drive.List("util"), std::vector<std::string>{"kaldora.pts"});
  EXPECT_EQ(drive.Read("util/kaldora.pts"), "points");
  EXPECT_FALSE(platform::Remove("kaldora.pts"));
  char c;
  // A restore ends open handles as a crash does, even this one that was only reading. The current
  // directory stays.
  EXPECT_EQ(open.Read(&c, 1), 0u);
  EXPECT_TRUE(open.Failed());
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  EXPECT_EQ(platform::UnsyncedOn('C').folderChanges, 0u);
}

}  // namespace

namespace {

// Restoring reuses what the drive holds where it can: the second and later
// restores after different changes must each give the image back whole.
TEST(MemoryDrive, AnImagePutsTheDriveBackAgainAfterOtherChanges) {
  TempDrive drive('C', Backing::kMemory);
  drive.Write("util/a.txt", "a");
  drive.Write("util/races/01/01.set", "set");
  drive.Write("sim/nascar.exe", "MZ");
  auto image = platform::ImageOfMemoryDrive('C');
  ASSERT_TRUE(image);
  // Checks the whole tree, then changes it, so the order matters: the unsynced counts are read
  // before the Remove. a.txt is put back at the end, so the drive again holds the image's contents
  // when the next round of changes starts.
  auto expect_image = [&drive] {
    EXPECT_EQ(drive.List(""), (std::vector<std::string>{"sim", "util"}));
    EXPECT_EQ(drive.List("util"), (std::vector<std::string>{"a.txt", "races"}));
    EXPECT_EQ(drive.Read("util/a.txt"), "a");
    EXPECT_EQ(drive.Read("util/races/01/01.set"), "set");
    EXPECT_EQ(drive.Read("sim/nascar.exe"), "MZ");
    EXPECT_EQ(platform::UnsyncedOn('C').bytes, 0u);
    EXPECT_EQ(platform::UnsyncedOn('C').folderChanges, 0u);
    EXPECT_TRUE(platform::Remove("C:\\util\\a.txt"));  // not read-only
    ASSERT_TRUE(platform::MemoryPut('C', "util/a.txt", "a"));
  };
  // A file grown, a file added, a folder removed and a file in its place.
  ASSERT_TRUE(WriteFile("C:\\util\\a.txt", platform::OpenFor::kReadWrite, "aaaa", false));
  ASSERT_TRUE(WriteFile("C:\\util\\b.txt", platform::OpenFor::kCreate, "b", false));
  // Takes the folder with everything in it. A file of the same name follows, so the restore has to
  // change the entry's kind back as well as its contents.
  ASSERT_TRUE(platform::MemoryRemove('C', "util/races"));
  ASSERT_TRUE(platform::MemoryPut('C', "util/races", "not a folder"));
  ASSERT_TRUE(platform::RestoreMemoryDrive('C', *image));
  expect_image();
  // A file cut, a folder in a file's place, a rename not synced, a file
  // made read-only, the simulator's folder gone.
  ASSERT_TRUE(WriteFile("C:\\util\\races\\01\\01.set", platform::OpenFor::kCreate, "", false));
  ASSERT_TRUE(platform::MemoryRemove('C', "util/a.txt"));
  // Makes the missing parent too: a.txt, just removed as a file, becomes a folder with "inner"
  // inside.
  ASSERT_TRUE(platform::MemoryMakeFolder('C', "util/a.txt/inner"));
  // Empties races\01 and adds a name that the image does not have. The next line makes that file
  // read-only, which must not stop the restore from removing it.
  ASSERT_TRUE(platform::RenameReplace("C:\\util\\races\\01\\01.set", "C:\\util\\moved.set"));
  ASSERT_TRUE(platform::MemorySetReadOnly('C', "util/moved.set", true));
  ASSERT_TRUE(platform::MemoryRemove('C', "sim"));
  ASSERT_TRUE(platform::RestoreMemoryDrive('C', *image));
  expect_image();
  // The image itself was never changed by the restores.
  ASSERT_TRUE(platform::MemoryPut('C', "util/a.txt", "changed"));
  ASSERT_TRUE(platform::RestoreMemoryDrive('C', *image));
  EXPECT_EQ(drive.Read("util/a.txt"), "a");
}

// The count of changes: what a reader that must change nothing is checked
// by. Reads and syncs leave it; every write counts, even of the same bytes.
TEST(MemoryDrive, ChangesCountEveryWriteButNoReadOrSync) {
  TempDrive drive('C', Backing::kMemory);
  drive.Write("util/a.txt", "same");
  std::uint64_t before = platform::MemoryChanges();
  {
    platform::File f = platform::Open("C:\\util\\a.txt", platform::OpenFor::kReadWrite, kBin);
    ASSERT_TRUE(f);
    char buf[8];
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_TRUE(f.Sync());
    EXPECT_TRUE(platform::Exists("C:\\util\\a.txt"));
    EXPECT_EQ(platform::MemoryChanges(), before);
    // The read moved the position to 4. Without going back to 0 the write would append and not put
    // the same bytes over themselves.
    ASSERT_TRUE(f.Seek(0));
    ASSERT_TRUE(f.Write("same", 4));
  }
  // Compared after the block has closed the file. The contents are equal, so the count follows
  // writes and not differences.
  EXPECT_GT(platform::MemoryChanges(), before);
  EXPECT_EQ(drive.Read("util/a.txt"), "same");
  // The entries form a chain and must run in this order: b.txt is created, renamed to c.txt, made
  // writable and removed. The ASSERT in the loop stops the chain at the first step that fails.
  const std::pair<const char*, std::function<bool()>> changes[] = {
      {"create",
       [] { return platform::Open("C:\\util\\b.txt", platform::OpenFor::kCreate, kBin).Close(); }},
      {"rename", [] { return platform::RenameReplace("C:\\util\\b.txt", "C:\\util\\c.txt"); }},
      {"make writable", [] { return platform::MakeWritable("C:\\util\\c.txt"); }},
      {"remove", [] { return platform::Remove("C:\\util\\c.txt"); }},
  };
  for (const auto& [what, change] : changes) {
    // Taken anew for each step, so that one step's change cannot pass for the next one's.
    before = platform::MemoryChanges();
    ASSERT_TRUE(change()) << what;
    EXPECT_GT(platform::MemoryChanges(), before) << what;
  }
}

}  // namespace
