// File, directory and process services by DOS path.
//
// Every path the engine handles is a DOS path: a drive letter, a colon and
// backslash-separated names ("c:\util\races\03\03grid.txt"), or a name
// relative to the current directory. On Windows these are native paths. On
// POSIX a drive table maps letters to host folders (Z: is "/" unless changed,
// as Wine does) and every name is looked up case-insensitively:
//   - an entry whose name matches exactly is taken first;
//   - otherwise, of the entries that match ignoring ASCII case, the one whose
//     name sorts first byte by byte is taken (so the rule is stable however
//     the directory lists its entries);
//   - a name that does not exist yet (a file being created) keeps the case
//     in which it was given.
//
// Text mode is the DOS one on every host, so the files are byte-identical
// whichever program or host wrote them: writing '\n' writes CR LF. Reading
// gives one '\n' for each line end as any editor saves it (CR LF, LF, a
// lone CR, and LF CR, which is one end, as a DOS reader sees it) and ends
// at a Ctrl-Z.
//
// Nothing outside this layer touches files, directories or processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileMode {
  kText,    // DOS text mode: '\n' <-> CR LF on disk
  kBinary,  // bytes as they are
};

enum class OpenFor {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write; never created
  kCreate,     // created anew (truncated when it exists), read and write
};

// Operations that the fault seam can make fail (see FaultInjector).
enum class FsOp {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kLength,
  kSync,
  kClose,
  kRemove,
  kRename,
  kMakeWritable,
  kChangeDir,
  kSpawn,
  kMakeFolder,
  kListFolder,
  kRemoveFolder,
};

[[nodiscard]] const char* FsOpName(FsOp op);

// The seam through which tests make a chosen file operation fail. The layer
// asks the installed injector before every operation; when it answers true
// the operation fails as the host call would have failed.
class FaultInjector {
 public:
  virtual ~FaultInjector() = default;
  virtual bool ShouldFail(FsOp op, std::string_view dosPath) = 0;
};

// Installs an injector for the whole process (nullptr removes it). The
// injector must outlive its installation.
void SetFaultInjector(FaultInjector* injector);

// True when the installed injector makes this operation fail (for the host
// implementations of this layer).
[[nodiscard]] bool InjectedFailure(FsOp op, std::string_view dosPath);

// An open file. Movable, closed by its destructor. Every operation reports
// failure by its result; none throws.
class File {
 public:
  File();
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  [[nodiscard]] bool IsOpen() const { return impl_ != nullptr; }
  explicit operator bool() const { return IsOpen(); }

  // Reads up to `size` bytes (after text-mode translation) and returns how
  // many were read; 0 at the end of the file or on a failure.
  [[nodiscard]] std::size_t Read(void* buffer, std::size_t size);

  // Writes all `size` bytes (text mode: each '\n' as CR LF). False when not
  // every byte could be written.
  [[nodiscard]] bool Write(const void* buffer, std::size_t size);
  [[nodiscard]] bool Write(std::string_view text) { return Write(text.data(), text.size()); }

  // C fgets semantics over the translated stream: reads characters into
  // `line` until a '\n' has been read (and is kept) or `maxChars`
  // characters were read, whichever comes first. A longer line therefore
  // comes back in pieces. False, with `line` empty, at the end of the file.
  [[nodiscard]] bool ReadLine(std::string& line, std::size_t maxChars);

  // Position in bytes of the file on disk (binary offsets).
  [[nodiscard]] bool Seek(std::int64_t offset);
  // Length of the file on disk in bytes, or -1 when it cannot be told.
  [[nodiscard]] std::int64_t Length();

  // Flushes buffered writes and asks the host to put them on disk.
  [[nodiscard]] bool Sync();
  // Closes the file; false when buffered data could not be written.
  [[nodiscard]] bool Close();

  // True once a read or a write of this file has failed. The end of the
  // file is no failure, so a reader can tell a file cut short by an error
  // from a whole one.
  [[nodiscard]] bool Failed() const;

  // The backends' open file (platform/file_impl.h).
  struct Impl;
  explicit File(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens a file; the result is not open (test with IsOpen) when that fails.
[[nodiscard]] File Open(std::string_view dosPath, OpenFor how, FileMode mode);

// Creates (or truncates) file `dosPath` whose name is the caller's own,
// in a folder that only the caller writes (one it made itself for what it
// builds): the name is taken as spelled, with no look for it in another
// case, and only its folder is looked up. Otherwise as Open with kCreate.
[[nodiscard]] File CreateOwnFile(std::string_view dosPath, FileMode mode);

[[nodiscard]] bool Exists(std::string_view dosPath);
// True when the name itself is a symbolic link (or, on Windows, another
// reparse point), whether or not it leads anywhere. Files opened for
// writing, renamed over or made writable are never reached through one:
// those operations fail on a link.
[[nodiscard]] bool IsLink(std::string_view dosPath);
[[nodiscard]] bool Remove(std::string_view dosPath);
// Clears the read-only state of a file so that it can be replaced.
[[nodiscard]] bool MakeWritable(std::string_view dosPath);
// Renames `from` to `to`, replacing `to` when it exists, in one step (the
// target is either the old or the new file, never missing).
[[nodiscard]] bool RenameReplace(std::string_view from, std::string_view to);
// Writes `bytes` to a temporary file beside `target`, syncs it and renames
// it over `target`. The target is never missing or half-written: on any
// failure it is left as it was and the temporary file is removed.
[[nodiscard]] bool ReplaceFileAtomically(std::string_view target, std::string_view bytes,
                                         FileMode mode);
// The same with the bytes written by `write` into the temporary file, for a
// file too large to be held at once; false from `write` leaves the target
// as it was.
[[nodiscard]] bool ReplaceFileAtomicallyBy(std::string_view target, FileMode mode,
                                           const std::function<bool(File&)>& write);

// A folder's entry as ListFolder gives it.
struct FolderEntry {
  std::string name;     // as the folder spells it
  bool folder = false;  // a folder itself (a link to one is no folder here)
};

// Makes folder `dosPath` in a folder that exists. False when it cannot be
// made, and when a file or folder of that name (in any case) is there: a
// folder made is always a new one of the caller's own.
[[nodiscard]] bool MakeFolder(std::string_view dosPath);
// MakeFolder in a folder of the caller's own (see CreateOwnFile): the name
// is taken as spelled, with no look for it in another case. False when it
// cannot be made, as when an entry of exactly that name is there.
[[nodiscard]] bool MakeOwnFolder(std::string_view dosPath);
// The entries of folder `dosPath` into `entries`, in byte order of their
// names ("." and ".." left out); false when it is no folder.
[[nodiscard]] bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries);
// Removes folder `dosPath` when it is empty; false when it is not, or is
// no folder (a link to one is not followed).
[[nodiscard]] bool RemoveEmptyFolder(std::string_view dosPath);
// Renames folder `from` to `to` in one step; false when `to` is there (no
// folder is replaced) or `from` is no folder. The fault seam sees `to`, as
// for RenameReplace.
[[nodiscard]] bool MoveFolder(std::string_view from, std::string_view to);

// The current drive and directory as the system reports it: drive letter,
// colon, path, no trailing backslash except at a drive's root ("C:\UTIL",
// "Z:\home\ann\season", "C:\").
[[nodiscard]] std::string CurrentDirectory();
// Makes drive `drive` (0 is A:) current; false when there is no such drive.
[[nodiscard]] bool ChangeDrive(int drive);
// Makes `dosPath` the current directory (of its drive, and the drive
// current when the path names one); false when it does not exist.
[[nodiscard]] bool ChangeDirectory(std::string_view dosPath);

// Starts `program` (a DOS path, or a name resolved in the current
// directory) with `args` as its argument list (args[0] is the program's own
// name as it should see it), with no shell in between, and blocks until it
// ends. Returns its exit status, or -1 when it could not be started or was
// ended by a signal.
[[nodiscard]] int SpawnAndWait(std::string_view program, const std::vector<std::string>& args);

// The host path that a DOS path denotes, after the case-insensitive lookup
// ("" when its drive is not mapped). On Windows, the path itself.
[[nodiscard]] std::string HostPath(std::string_view dosPath);
// The DOS path of a host path (the longest matching drive mapping), or ""
// when no drive maps it.
[[nodiscard]] std::string DosPathOf(std::string_view hostPath);

// POSIX drive table. On Windows these do nothing and return false.
[[nodiscard]] bool MapDrive(char letter, std::string_view hostDir);
void UnmapDrive(char letter);

}  // namespace platform
