// The parts of folder locks that every host shares: the holder's line, and
// the locks of drives that have no host folder (memory drives), which only
// this process can see and so live in a table of it.
#include <map>
#include <string>

#include "platform/folder_lock.h"

namespace platform {
namespace detail {
namespace {

std::map<std::string, std::string>& HeldInProcess() {
  static std::map<std::string, std::string> held;  // key: the path, upper case
  return held;
}

std::string Key(std::string_view dosPath) {
  std::string key(dosPath);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

std::string HolderOf(std::string_view text) {
  return std::string(text.substr(0, text.find_first_of("\r\n")));
}

LockAttempt TryLockInProcess(std::string_view dosPath, std::string_view holder) {
  LockAttempt attempt;
  std::string key = Key(dosPath);
  auto [at, taken] = HeldInProcess().emplace(key, HolderOf(holder));
  if (!taken) {
    attempt.outcome = LockOutcome::kHeld;
    attempt.holder = at->second;
    return attempt;
  }
  attempt.outcome = LockOutcome::kTaken;
  attempt.lock = std::make_unique<FolderLock>(std::move(key));
  return attempt;
}

void ReleaseInProcess(const std::string& key) {
  HeldInProcess().erase(key);
}

}  // namespace detail

}  // namespace platform
