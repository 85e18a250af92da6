/*
 * Turns names with '/' into DOS paths, and writes, lists and removes folders through the platform
 * layer. A write makes the missing folders on its way, then creates, syncs and closes the file.
 * Folders made or found are remembered, so later writes skip them.
 */
#include "tools/season_check/folder_files.h"

#include <algorithm>

#include "platform/dosfs.h"

namespace season_tools {

std::string DosBelow(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  // Replacement starts past dir, which stays as given: C:\UTIL and races/01.csv give
  // C:\UTIL\races\01.csv.
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(dir.size()), path.end(), '/', '\\');
  return path;
}

bool FolderWriter::MakeFoldersOf(std::string_view name) {
  // Outer folders come first: races/01/01.set gives races, then races/01.
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    const std::string_view folder = name.substr(0, slash);
    if (known_.contains(folder)) continue;
    const std::string dos = DosBelow(dir_, folder);
    const bool made = own_ ? platform::MakeOwnFolder(dos) : platform::MakeFolder(dos);
    if (!made && !platform::Exists(dos)) return false;
    known_.emplace(folder);
  }
  return true;
}

bool FolderWriter::Write(std::string_view name, std::string_view bytes) {
  if (!MakeFoldersOf(name)) return false;
  const std::string dos = DosBelow(dir_, name);
  platform::File f =
      own_ ? platform::CreateOwnFile(dos, platform::FileMode::kBinary)
           : platform::Open(dos, platform::OpenFor::kCreate, platform::FileMode::kBinary);
  if (!f) return false;
  // On disk before anything is moved into place from it.
  const bool written = f.Write(bytes) && f.Sync();
  // Close stands first so that it runs even after a failed write.
  return f.Close() && written;
}

bool MakeFolderAndParents(const std::string& dos) {
  if (platform::Exists(dos)) return true;
  // In C:\UTIL the last backslash is at index 2, so no parent is tried; in C:\UTIL\RACES it is at
  // 7, so C:\UTIL comes first.
  const std::size_t up = dos.find_last_of('\\');
  // A drive's root is there or not: nothing above it to make.
  if (up != std::string::npos && up > 2 && !MakeFolderAndParents(dos.substr(0, up))) {
    return false;
  }
  return platform::MakeFolder(dos) || platform::Exists(dos);
}

bool RemoveFolderTree(const std::string& dos) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(dos, entries)) return false;
  bool all = true;
  for (const platform::FolderEntry& e : entries) {
    const std::string path = DosBelow(dos, e.name);
    // The removal stands before all, so one failure does not keep the remaining entries from being
    // tried.
    all = (e.folder ? RemoveFolderTree(path) : platform::Remove(path)) && all;
  }
  return platform::RemoveEmptyFolder(dos) && all;
}

std::optional<std::vector<std::string>> FilesIn(const std::string& dos) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(dos, entries)) return std::nullopt;
  std::vector<std::string> names;
  for (platform::FolderEntry& e : entries) {
    if (!e.folder) names.push_back(std::move(e.name));
  }
  return names;
}

}  // namespace season_tools
