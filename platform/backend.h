// The two backends behind the DOS file layer: the host's files (POSIX or
// Win32, one implementation file each) and the memory drive. The public
// functions of dosfs.h ask the fault seam, then hand each call to the
// backend of the path's drive.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "platform/file_impl.h"

namespace platform {

// DOS names compare ignoring ASCII case only.
inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace platform

namespace platform::host {

// `ownName`: the last name is the layer's own (a temporary file beside
// the file it replaces), taken as spelled, with no case-insensitive lookup.
std::unique_ptr<File::Impl> Open(std::string_view dosPath, OpenFor how, bool ownName = false);
[[nodiscard]] bool Exists(std::string_view dosPath);
// `ownName`: the folder's name is the caller's own, taken as spelled.
[[nodiscard]] bool MakeFolder(std::string_view dosPath, bool ownName = false);
[[nodiscard]] bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries);
[[nodiscard]] bool RemoveEmptyFolder(std::string_view dosPath);
[[nodiscard]] bool MoveFolder(std::string_view from, std::string_view to);
[[nodiscard]] bool IsLink(std::string_view dosPath);
[[nodiscard]] bool Remove(std::string_view dosPath);
[[nodiscard]] bool MakeWritable(std::string_view dosPath);
// With `ownTemporary`, `from` is the layer's own temporary file (spelled
// as it was made) and the rename is made durable too, the paths resolved
// once for both.
[[nodiscard]] bool RenameReplace(std::string_view from, std::string_view to, bool ownTemporary);
// Makes the last rename into the folder of `dosPath` durable.
void SyncFolderOf(std::string_view dosPath);
std::string CurrentDirectory();
// The host's current directory was changed outside this layer.
void ForgetCurrentDirectory();
// The fault seam is asked inside, after the drive was found to exist.
[[nodiscard]] bool ChangeDrive(int drive);
[[nodiscard]] bool ChangeDirectory(std::string_view dosPath);
int SpawnAndWait(std::string_view program, const std::vector<std::string>& args);
std::string HostPath(std::string_view dosPath);
std::string DosPathOf(std::string_view hostPath);
[[nodiscard]] bool MapDrive(char letter, std::string_view hostDir);
void UnmapDrive(char letter);
unsigned long ProcessId();

}  // namespace platform::host

namespace platform::memory {

// True when `dosPath` names a memory drive, or is relative while one is
// the current drive.
[[nodiscard]] bool Handles(std::string_view dosPath);
[[nodiscard]] bool Mounted(int drive);
// True while a memory drive is the current drive.
[[nodiscard]] bool Current();
// Leaves the memory drive for the host's current directory.
void LeaveForHost();

std::unique_ptr<File::Impl> Open(std::string_view dosPath, OpenFor how);
[[nodiscard]] bool Exists(std::string_view dosPath);
[[nodiscard]] bool MakeFolder(std::string_view dosPath);
[[nodiscard]] bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries);
[[nodiscard]] bool RemoveEmptyFolder(std::string_view dosPath);
[[nodiscard]] bool MoveFolder(std::string_view from, std::string_view to);
[[nodiscard]] bool Remove(std::string_view dosPath);
[[nodiscard]] bool MakeWritable(std::string_view dosPath);
[[nodiscard]] bool RenameReplace(std::string_view from, std::string_view to);
void SyncFolderOf(std::string_view dosPath);
std::string CurrentDirectory();
[[nodiscard]] bool ChangeDrive(int drive);
[[nodiscard]] bool ChangeDirectory(std::string_view dosPath);

}  // namespace platform::memory
