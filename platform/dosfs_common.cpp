// Host-independent parts of the DOS file layer: the fault seam, and the
// choice of backend for each call (a memory drive, else the host's files).
#include <string>

#include "platform/backend.h"
#include "platform/dosfs.h"

namespace platform {
namespace {
// The one seam of the process; only SetFaultInjector changes it.
FaultInjector* g_injector = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
}  // namespace

const char* FsOpName(FsOp op) {
  switch (op) {
    case FsOp::kOpen:
      return "open";
    case FsOp::kRead:
      return "read";
    case FsOp::kWrite:
      return "write";
    case FsOp::kSeek:
      return "seek";
    case FsOp::kLength:
      return "length";
    case FsOp::kSync:
      return "sync";
    case FsOp::kClose:
      return "close";
    case FsOp::kRemove:
      return "remove";
    case FsOp::kRename:
      return "rename";
    case FsOp::kMakeWritable:
      return "make-writable";
    case FsOp::kChangeDir:
      return "change-dir";
    case FsOp::kSpawn:
      return "spawn";
    case FsOp::kMakeFolder:
      return "make-folder";
    case FsOp::kListFolder:
      return "list-folder";
    case FsOp::kRemoveFolder:
      return "remove-folder";
  }
  return "?";
}

void SetFaultInjector(FaultInjector* injector) {
  g_injector = injector;
}

bool InjectedFailure(FsOp op, std::string_view dosPath) {
  return g_injector != nullptr && g_injector->ShouldFail(op, dosPath);
}

namespace {

File OpenFile(std::string_view dosPath, OpenFor how, FileMode mode, bool ownName) {
  if (InjectedFailure(FsOp::kOpen, dosPath)) return File();
  std::unique_ptr<File::Impl> impl =
      memory::Handles(dosPath) ? memory::Open(dosPath, how) : host::Open(dosPath, how, ownName);
  if (!impl) return File();
  impl->mode = mode;
  impl->dosPath.assign(dosPath);
  return File(std::move(impl));
}

}  // namespace

File Open(std::string_view dosPath, OpenFor how, FileMode mode) {
  return OpenFile(dosPath, how, mode, false);
}

File CreateOwnFile(std::string_view dosPath, FileMode mode) {
  return OpenFile(dosPath, OpenFor::kCreate, mode, true);
}

bool Exists(std::string_view dosPath) {
  // An empty name names no file (it would resolve to the current folder).
  if (dosPath.empty()) return false;
  return memory::Handles(dosPath) ? memory::Exists(dosPath) : host::Exists(dosPath);
}

bool IsLink(std::string_view dosPath) {
  // A memory drive has no links.
  if (dosPath.empty() || memory::Handles(dosPath)) return false;
  return host::IsLink(dosPath);
}

bool Remove(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kRemove, dosPath)) return false;
  return memory::Handles(dosPath) ? memory::Remove(dosPath) : host::Remove(dosPath);
}

bool MakeWritable(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kMakeWritable, dosPath)) return false;
  return memory::Handles(dosPath) ? memory::MakeWritable(dosPath) : host::MakeWritable(dosPath);
}

bool RenameReplace(std::string_view from, std::string_view to) {
  if (InjectedFailure(FsOp::kRename, to)) return false;
  bool inMemory = memory::Handles(to);
  // No rename moves a file between a memory drive and a host one.
  if (memory::Handles(from) != inMemory) return false;
  return inMemory ? memory::RenameReplace(from, to) : host::RenameReplace(from, to, false);
}

bool ReplaceFileAtomically(std::string_view target, std::string_view bytes, FileMode mode) {
  return ReplaceFileAtomicallyBy(target, mode, [bytes](File& f) { return f.Write(bytes); });
}

bool ReplaceFileAtomicallyBy(std::string_view target, FileMode mode,
                             const std::function<bool(File&)>& write) {
  // Beside the target, named by this process.
  const std::string tmp = std::string(target) + ".~" + std::to_string(host::ProcessId());
  // The temporary name is this layer's own, not one to look up (a folder
  // listing less for every replace: grid_bench --syscalls, scoring).
  File f = OpenFile(tmp, OpenFor::kCreate, mode, true);
  if (!f) return false;
  bool ok = write(f) && f.Sync();
  ok = f.Close() && ok;
  if (ok && !InjectedFailure(FsOp::kRename, target)) {
    // The rename made durable too: the folder synced.
    if (memory::Handles(target)) {
      ok = memory::RenameReplace(tmp, target);
      if (ok) memory::SyncFolderOf(target);
    } else {
      ok = host::RenameReplace(tmp, target, true);
    }
    if (ok) return true;
  }
  static_cast<void>(Remove(tmp));  // best effort: a leftover is cleared at the next start
  return false;
}

bool MakeFolder(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kMakeFolder, dosPath)) return false;
  if (dosPath.empty()) return false;
  return memory::Handles(dosPath) ? memory::MakeFolder(dosPath) : host::MakeFolder(dosPath);
}

bool MakeOwnFolder(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kMakeFolder, dosPath)) return false;
  if (dosPath.empty()) return false;
  return memory::Handles(dosPath) ? memory::MakeFolder(dosPath)
                                   : host::MakeFolder(dosPath, /*ownName=*/true);
}

bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries) {
  entries.clear();
  if (InjectedFailure(FsOp::kListFolder, dosPath)) return false;
  if (dosPath.empty()) return false;
  const bool listed = memory::Handles(dosPath) ? memory::ListFolder(dosPath, entries)
                                               : host::ListFolder(dosPath, entries);
  if (!listed) entries.clear();
  return listed;
}

bool RemoveEmptyFolder(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kRemoveFolder, dosPath)) return false;
  if (dosPath.empty()) return false;
  return memory::Handles(dosPath) ? memory::RemoveEmptyFolder(dosPath)
                                  : host::RemoveEmptyFolder(dosPath);
}

bool MoveFolder(std::string_view from, std::string_view to) {
  if (InjectedFailure(FsOp::kRename, to)) return false;
  if (from.empty() || to.empty()) return false;
  const bool inMemory = memory::Handles(to);
  // No folder moves between a memory drive and a host one.
  if (memory::Handles(from) != inMemory) return false;
  return inMemory ? memory::MoveFolder(from, to) : host::MoveFolder(from, to);
}

std::string CurrentDirectory() {
  return memory::Current() ? memory::CurrentDirectory() : host::CurrentDirectory();
}

bool ChangeDrive(int drive) {
  if (memory::Mounted(drive)) {
    if (InjectedFailure(FsOp::kChangeDir, std::string(1, static_cast<char>('A' + drive)) + ":"))
      return false;
    return memory::ChangeDrive(drive);
  }
  if (!host::ChangeDrive(drive)) return false;
  memory::LeaveForHost();
  return true;
}

bool ChangeDirectory(std::string_view dosPath) {
  if (InjectedFailure(FsOp::kChangeDir, dosPath)) return false;
  if (memory::Handles(dosPath)) return memory::ChangeDirectory(dosPath);
  if (!host::ChangeDirectory(dosPath)) return false;
  memory::LeaveForHost();
  return true;
}

int SpawnAndWait(std::string_view program, const std::vector<std::string>& args) {
  if (InjectedFailure(FsOp::kSpawn, program)) return -1;
  // A started program sees the host's files only.
  if (memory::Current() || memory::Handles(program)) return -1;
  return host::SpawnAndWait(program, args);
}

std::string HostPath(std::string_view dosPath) {
  return memory::Handles(dosPath) ? std::string() : host::HostPath(dosPath);
}

std::string DosPathOf(std::string_view hostPath) {
  return host::DosPathOf(hostPath);
}

bool MapDrive(char letter, std::string_view hostDir) {
  return host::MapDrive(letter, hostDir);
}

void UnmapDrive(char letter) {
  host::UnmapDrive(letter);
}

}  // namespace platform
