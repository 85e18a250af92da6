// Folder locks on POSIX: an open-file-description record lock (F_OFD_SETLK)
// on the whole lock file. It is the kind of lock that excludes Wine's: Wine's
// server turns a Windows program's LockFileEx into a POSIX record lock on
// the same file, which a flock never sees. An OFD lock belongs to the open
// file, so two locks taken in one process exclude each other as two
// processes do, and it stays held while any descriptor of that open file
// is (a started program's inherited one too).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfs.h"
#include "platform/folder_lock.h"

namespace platform {

struct FolderLock::Impl {
  int fd = -1;
};

FolderLock::FolderLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FolderLock::FolderLock(std::string localKey) : localKey_(std::move(localKey)) {}

FolderLock::~FolderLock() {
  if (impl_ && impl_->fd >= 0) close(impl_->fd);  // the last close lets go of the lock
  if (!localKey_.empty()) detail::ReleaseInProcess(localKey_);
}

namespace {

std::string ReadHolder(int fd) {
  char buf[64];
  ssize_t n = pread(fd, buf, sizeof buf, 0);
  return n > 0 ? detail::HolderOf(std::string_view(buf, static_cast<std::size_t>(n))) : "";
}

}  // namespace

LockAttempt TryLockFolder(std::string_view dosPath, std::string_view holder) {
  LockAttempt attempt;
  std::string host = HostPath(dosPath);
  if (host.empty()) return detail::TryLockInProcess(dosPath, holder);
  // The lock file is written: never through a link. The descriptor is
  // inherited by the simulator that the program starts, so that a program
  // killed while the simulator runs leaves the season locked until the
  // simulator ends too: the next start puts race.cfg back only then.
  // Opened without blocking and only as a regular file: a FIFO in its
  // place would stop the program for ever.
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return attempt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_RDWR) != 0) {
    close(fd);
    return attempt;
  }
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from 0, l_len 0: the whole file, however long
  if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    attempt.outcome =
        errno == EAGAIN || errno == EACCES ? LockOutcome::kHeld : LockOutcome::kFailed;
    attempt.holder = ReadHolder(fd);
    close(fd);
    return attempt;
  }
  std::string line = std::string(holder) + "\r\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t written = pwrite(fd, line.data(), line.size(), 0);
    (void)written;  // the name only helps a message; the lock is what counts
  }
  auto impl = std::make_unique<FolderLock::Impl>();
  impl->fd = fd;
  attempt.outcome = LockOutcome::kTaken;
  attempt.lock = std::make_unique<FolderLock>(std::move(impl));
  return attempt;
}

}  // namespace platform
