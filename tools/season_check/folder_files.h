// Whole folders written, read and removed through the platform layer, for
// the commands that write a season or its CSV files at once. Paths are DOS
// paths; names below a folder have '/' between their folders
// ("races/01/01.set").
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace season_tools {

// `name` below folder `dir`: its '/' become '\'.
std::string DosBelow(std::string_view dir, std::string_view name);

// Writes files below one folder, making the folders on the way: each
// folder is made once, then known.
class FolderWriter {
 public:
  // `own`: `dir` is a folder the caller made for what it writes, that no
  // one else writes in; the names of its files and folders are then taken
  // as spelled (no look for them in another case: one listing of their
  // folder less for each).
  explicit FolderWriter(std::string dir, bool own = false) : dir_(std::move(dir)), own_(own) {}
  // False when a folder on the way or the file could not be made or
  // written whole and synced.
  bool Write(std::string_view name, std::string_view bytes);

 private:
  bool MakeFoldersOf(std::string_view name);
  std::string dir_;
  bool own_ = false;
  std::set<std::string, std::less<>> known_;  // folders below dir_ made or found
};

// Makes folder `dos` and every missing folder above it; false when one
// cannot be made.
bool MakeFolderAndParents(const std::string& dos);

// Removes folder `dos` and everything in it (a link in it is removed, not
// followed). False when something stays.
bool RemoveFolderTree(const std::string& dos);

// The names of the files (not folders) in folder `dos`, in byte order;
// nothing when it cannot be listed.
std::optional<std::vector<std::string>> FilesIn(const std::string& dos);

}  // namespace season_tools
