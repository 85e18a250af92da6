// Memory drives: a drive letter whose folders and files live in this
// process, for tests and fuzz targets that need files but not a disk. Every
// call of dosfs.h works on them with the semantics of the host drives
// (case-insensitive names, the read-only attribute, text mode, atomic
// replace, a current directory per drive, the fault seam), except that no
// program can be started from or in one: SpawnAndWait returns -1 for a
// program on a memory drive and while a memory drive is current.
//
// A memory drive also models power loss, as the fault-injection file
// systems of LevelDB and SQLite do. It keeps, per file, the bytes as of the
// last File::Sync and the writes made since, and per folder the entries as
// of its last sync (ReplaceFileAtomically syncs the target's folder). A
// crash throws away what had not reached the disk and remounts the drive
// with what survived.
//
// The helpers below that take a letter and a path work below the drive's
// root with names spelled exactly ("util/races/03/03grid.txt", '/' or '\'
// between names): they set up and inspect a drive for tests, bypass the
// fault seam, and what they write is durable at once, as files that were on
// the disk before a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Mounts an empty memory drive at `letter`, hiding a host drive or memory
// drive of that letter until it is unmounted. False for a letter that is
// not A..Z.
[[nodiscard]] bool MountMemoryDrive(char letter);
// Removes the drive mounted last at `letter` and everything on it (a drive
// that it hid is back); open files on it fail from then on. When it was
// current, the host's current directory is current again.
void UnmountMemoryDrive(char letter);
[[nodiscard]] bool IsMemoryDrive(char letter);

// What survives a crash.
struct PowerLoss {
  // Of each file's writes since its last sync, how many bytes reached the
  // disk, in the order they were written (a real disk may keep a write cut
  // at any byte). 0 drops them all; SIZE_MAX keeps them all.
  std::size_t keptBytes = 0;
  // True keeps the creations, renames and removals that no folder sync had
  // made durable; false undoes them.
  bool folderChangesKept = false;
};

// Crashes the drive: every file and folder is put back to what survives
// `loss`, the drive is remounted with it (the current directory stays when
// it still exists) and files opened before fail from then on. False when
// no memory drive is mounted at `letter`.
[[nodiscard]] bool CrashMemoryDrive(char letter, const PowerLoss& loss);

// Bytes written to files of the drive that no sync has made durable, and
// folder changes not synced: what a crash can lose (0 and 0 after a sync of
// everything).
struct Unsynced {
  std::size_t bytes = 0;
  std::size_t folderChanges = 0;
};
[[nodiscard]] Unsynced UnsyncedOn(char letter);

// A copy of everything on a memory drive, to put the drive back as it was
// (a fuzz target's season before each input). Restoring makes files opened
// before fail, as a crash does; the current directory stays.
struct MemoryImage;
[[nodiscard]] std::shared_ptr<const MemoryImage> ImageOfMemoryDrive(char letter);
[[nodiscard]] bool RestoreMemoryDrive(char letter, const MemoryImage& image);

// Changes made so far to the files and folders of every memory drive, by
// the programs and by the helpers below: creations, writes (even of the
// same bytes), removals, renames, attributes, crashes and restores. Reads
// and syncs change nothing. For checks that a reader wrote nothing.
[[nodiscard]] std::uint64_t MemoryChanges();

// Test set-up and inspection (see the top of this file).
[[nodiscard]] bool MemoryMakeFolder(char letter, std::string_view path);  // and its parents
[[nodiscard]] bool MemoryPut(char letter, std::string_view path,
                             std::string_view bytes);  // makes parents
[[nodiscard]] std::optional<std::string> MemoryGet(char letter, std::string_view path);
[[nodiscard]] bool MemoryHas(char letter, std::string_view path);
[[nodiscard]] bool MemoryRemove(char letter,
                                std::string_view path);  // a file, or a folder and all in it
[[nodiscard]] bool MemorySetReadOnly(char letter, std::string_view path, bool readOnly);
// The names in a folder, in byte order.
[[nodiscard]] std::vector<std::string> MemoryList(char letter, std::string_view path);
// Makes folder `path` of the drive the current directory and the drive the
// current drive.
[[nodiscard]] bool MemoryEnter(char letter, std::string_view path);
// Makes the host's current directory current again when a memory drive is
// current (for tests that enter host folders themselves).
void UseHostCurrentDirectory();

}  // namespace platform
