// Folder locks on Windows: LockFileEx on one byte far past the holder's
// line, so that the line itself stays readable for the program that finds
// the folder locked. A lock belongs to its handle, so two locks taken in
// one process exclude each other as two processes do.
#include <windows.h>

#include "platform/dosfs.h"
#include "platform/folder_lock.h"

namespace platform {

namespace {
constexpr DWORD kLockedByteHigh = 0x7FFFFFFF;
}  // namespace

struct FolderLock::Impl {
  HANDLE file = INVALID_HANDLE_VALUE;
};

FolderLock::FolderLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FolderLock::FolderLock(std::string localKey) : localKey_(std::move(localKey)) {}

FolderLock::~FolderLock() {
  if (impl_ && impl_->file != INVALID_HANDLE_VALUE) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockedByteHigh;
    UnlockFileEx(impl_->file, 0, 1, 0, &at);
    CloseHandle(impl_->file);
  }
  if (!localKey_.empty()) detail::ReleaseInProcess(localKey_);
}

namespace {

std::string ReadHolder(HANDLE file) {
  char buf[64];
  DWORD got = 0;
  OVERLAPPED at{};
  if (!ReadFile(file, buf, sizeof buf, &got, &at)) return "";
  return detail::HolderOf(std::string_view(buf, got));
}

}  // namespace

LockAttempt TryLockFolder(std::string_view dosPath, std::string_view holder) {
  LockAttempt attempt;
  if (HostPath(dosPath).empty()) return detail::TryLockInProcess(dosPath, holder);
  std::string path(dosPath);
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return attempt;  // never written through a link
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return attempt;
  OVERLAPPED at{};
  at.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    attempt.outcome =
        GetLastError() == ERROR_LOCK_VIOLATION ? LockOutcome::kHeld : LockOutcome::kFailed;
    attempt.holder = ReadHolder(file);
    CloseHandle(file);
    return attempt;
  }
  std::string line = std::string(holder) + "\r\n";
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  auto impl = std::make_unique<FolderLock::Impl>();
  impl->file = file;
  attempt.outcome = LockOutcome::kTaken;
  attempt.lock = std::make_unique<FolderLock>(std::move(impl));
  return attempt;
}

}  // namespace platform
