// An exclusive lock that one program holds on a folder for as long as it
// runs, held by the operating system (an OFD record lock on POSIX, which a
// Windows program's LockFileEx under Wine also meets; LockFileEx on
// Windows) on a small lock file in that folder. The system lets go of it
// when the process ends however it ends, so a killed program never leaves
// a stale lock behind.
//
// The lock file is the holder's own: it holds the holder's name as one
// text line (for instance "velmar" CR LF), written once the lock is taken,
// so that a program that finds the folder locked can say who holds it. The
// file stays when the lock is let go; its presence means nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class FolderLock {
 public:
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();  // lets go of the lock

  struct Impl;
  explicit FolderLock(std::unique_ptr<Impl> impl);
  // A lock of a drive that has no host folder behind it (a memory drive):
  // an entry in a table of this process, the key of which it holds.
  explicit FolderLock(std::string localKey);

 private:
  std::unique_ptr<Impl> impl_;
  std::string localKey_;
};

enum class LockOutcome {
  kTaken,   // the lock is ours until `lock` is destroyed
  kHeld,    // another program (or another lock of this one) holds it
  kFailed,  // the lock file could not be opened (or it is a link)
};

struct LockAttempt {
  LockOutcome outcome = LockOutcome::kFailed;
  std::unique_ptr<FolderLock> lock;
  // kHeld: the holder's name as its lock file gives it ("" when it has not
  // written it yet).
  std::string holder;
};

// Takes the lock of lock file `dosPath` without waiting, creating the file
// when it is missing, and writes `holder` into it. On a drive without a
// host folder (HostPath is empty) the lock is held in this process only and
// no file is written.
[[nodiscard]] LockAttempt TryLockFolder(std::string_view dosPath, std::string_view holder);

namespace detail {
// The lock of a drive without a host folder; shared by the host files.
[[nodiscard]] LockAttempt TryLockInProcess(std::string_view dosPath, std::string_view holder);
void ReleaseInProcess(const std::string& key);
// The holder's name: the lock file's first line.
[[nodiscard]] std::string HolderOf(std::string_view text);
}  // namespace detail

}  // namespace platform
