// A fresh host folder for one test, mapped as a DOS drive, removed again
// afterwards; or, with Backing::kMemory, a fresh memory drive of that
// letter. Tests build their input files here and compare the bytes that
// the real code wrote.
//
// On Windows drive letters cannot be mapped from inside a program, so the
// Windows test run (under Wine, in a throw-away prefix whose drives D: to M:
// are empty scratch folders, and with one test at a time) uses the root of
// the real drive: whatever the test creates there is removed afterwards.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "platform/memory_drive.h"

namespace testing_support {

enum class Backing { kHost, kMemory };

inline const char* BackingName(Backing b) {
  return b == Backing::kMemory ? "Memory" : "Host";
}

class TempDrive {
 public:
  explicit TempDrive(char letter = 'C', Backing backing = Backing::kHost)
      : letter_(letter), memory_(backing == Backing::kMemory) {
    old_cwd_ = std::filesystem::current_path();
    if (memory_) {
      // A second drive of a letter hides the first, as a second mapping
      // does on POSIX.
      if (!platform::MountMemoryDrive(letter_)) std::abort();
      return;
    }
#ifdef _WIN32
    int drive = (letter_ | 0x20) - 'a';
    if (drive < 0 || drive >= 26 || (GetLogicalDrives() & (1u << drive)) == 0) {
      std::fprintf(stderr, "TempDrive: drive %c: is not mapped\n", letter_);
      std::abort();
    }
    root_ = std::string(1, letter_) + ":\\";
    // A drive that another live TempDrive holds: its files go aside, as a
    // second mapping hides the first one's folder on POSIX.
    TempDrive*& holder = Holders()[drive];
    if (holder != nullptr) holder->Stash();
    previous_ = holder;
    holder = this;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(root_, ec)) {
      before_.insert(e.path().filename().string());
    }
#else
    std::string templ = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    if (made == nullptr) std::abort();
    root_ = made;
    if (!platform::MapDrive(letter_, root_.string())) std::abort();
#endif
  }
  ~TempDrive() {
    if (memory_) {
      platform::UnmountMemoryDrive(letter_);
      return;
    }
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
    platform::UnmapDrive(letter_);
#ifdef _WIN32
    for (auto& e : std::filesystem::directory_iterator(root_, ec)) {
      if (before_.count(e.path().filename().string()) == 0) RemoveTree(e.path());
    }
    if (!stash_.empty()) RemoveTree(stash_);
    Holders()[(letter_ | 0x20) - 'a'] = previous_;
#else
    RemoveTree(root_);
#endif
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  bool memory() const {
    return memory_;
  }
  // The host folder of a host-backed drive (a memory drive has none).
  const std::filesystem::path& root() const {
    RequireHost();
    return root_;
  }
  // "C:" followed by `rest` ("\\util" gives "C:\\util").
  std::string Dos(std::string_view rest = "") const {
    return std::string(1, letter_) + ":" + std::string(rest);
  }
  std::filesystem::path Host(std::string_view rel) const {
    RequireHost();
    return root_ / std::string(rel);
  }

  // Writes bytes exactly as given (tests spell CR LF themselves).
  void Write(std::string_view rel, std::string_view bytes) const {
    if (memory_) {
      if (!platform::MemoryPut(letter_, rel, bytes)) std::abort();
      return;
    }
    std::filesystem::path p = Host(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  }
  // The file's bytes ("" when there is none).
  std::string Read(std::string_view rel) const {
    if (memory_) return platform::MemoryGet(letter_, rel).value_or("");
    return ReadHost(Host(rel));
  }
  bool Has(std::string_view rel) const {
    if (memory_) return platform::MemoryHas(letter_, rel);
    return std::filesystem::exists(Host(rel));
  }
  void Remove(std::string_view rel) const {
    if (memory_) {
      // As on the host: a file that is not there is no failure.
      static_cast<void>(platform::MemoryRemove(letter_, rel));
      return;
    }
    std::error_code ec;
    std::filesystem::remove(Host(rel), ec);
  }
  void MakeDir(std::string_view rel) const {
    if (memory_) {
      if (!platform::MemoryMakeFolder(letter_, rel)) std::abort();
      return;
    }
    std::filesystem::create_directories(Host(rel));
  }
  // The names in folder `rel`, in byte order.
  std::vector<std::string> List(std::string_view rel = "") const {
    if (memory_) return platform::MemoryList(letter_, rel);
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(Host(rel), ec)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetReadOnly(std::string_view rel) const {
    if (memory_) {
      if (!platform::MemorySetReadOnly(letter_, rel, true)) std::abort();
      return;
    }
    std::filesystem::permissions(Host(rel),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  // Makes folder `rel` of the drive the current directory.
  void Enter(std::string_view rel = "") const {
    if (memory_) {
      if (!platform::MemoryEnter(letter_, rel)) std::abort();
      return;
    }
    std::filesystem::current_path(Host(rel));
    platform::UseHostCurrentDirectory();
  }

  static std::string ReadHost(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  void RequireHost() const {
    if (memory_) {
      std::fprintf(stderr, "TempDrive: a memory drive has no host folder\n");
      std::abort();
    }
  }
#ifdef _WIN32
  static TempDrive** Holders() {
    static TempDrive* holders[26] = {};
    return holders;
  }
  void Stash() {
    static int count = 0;
    stash_ = root_ / ("kv-stash-" + std::to_string(++count));
    std::error_code ec;
    // A folder that is the current directory cannot be moved on Windows.
    std::filesystem::current_path(root_, ec);
    std::filesystem::create_directory(stash_, ec);
    for (auto& e : std::filesystem::directory_iterator(root_, ec)) {
      std::string name = e.path().filename().string();
      if (before_.count(name) == 0 && e.path() != stash_) {
        std::filesystem::rename(e.path(), stash_ / name, ec);
      }
    }
  }
  TempDrive* previous_ = nullptr;
  std::filesystem::path stash_;
#endif
  static void RemoveTree(const std::filesystem::path& p) {
    std::error_code ec;
    // Read-only files left by a test must not stop the clean-up.
    std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto& e : std::filesystem::recursive_directory_iterator(p, ec)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(p, ec);
  }

  char letter_;
  bool memory_;
  std::set<std::string> before_;  // Windows: what the drive held before
  std::filesystem::path root_;
  std::filesystem::path old_cwd_;
};

}  // namespace testing_support
