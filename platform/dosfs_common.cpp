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

bool InjectedFailure(FsOp op, std::string_view dos_path) {
  return g_injector != nullptr && g_injector->ShouldFail(op, dos_path);
}

namespace {

File OpenFile(std::string_view dos_path, OpenFor how, FileMode mode, bool own_name) {
  if (InjectedFailure(FsOp::kOpen, dos_path)) return File();
  std::unique_ptr<File::Impl> impl =
      memory::Handles(dos_path) ? memory::Open(dos_path, how) : host::Open(dos_path, how, own_name);
  if (!impl) return File();
  impl->mode = mode;
  impl->dosPath.assign(dos_path);
  return File(std::move(impl));
}

}  // namespace

File Open(std::string_view dos_path, OpenFor how, FileMode mode) {
  return OpenFile(dos_path, how, mode, false);
}

File CreateOwnFile(std::string_view dos_path, FileMode mode) {
  return OpenFile(dos_path, OpenFor::kCreate, mode, true);
}

bool Exists(std::string_view dos_path) {
  // An empty name names no file (it would resolve to the current folder).
  if (dos_path.empty()) return false;
  return memory::Handles(dos_path) ? memory::Exists(dos_path) : host::Exists(dos_path);
}

bool IsLink(std::string_view dos_path) {
  // A memory drive has no links.
  if (dos_path.empty() || memory::Handles(dos_path)) return false;
  return host::IsLink(dos_path);
}

bool Remove(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kRemove, dos_path)) return false;
  return memory::Handles(dos_path) ? memory::Remove(dos_path) : host::Remove(dos_path);
}

bool MakeWritable(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kMakeWritable, dos_path)) return false;
  return memory::Handles(dos_path) ? memory::MakeWritable(dos_path) : host::MakeWritable(dos_path);
}

bool RenameReplace(std::string_view from, std::string_view to) {
  if (InjectedFailure(FsOp::kRename, to)) return false;
  bool in_memory = memory::Handles(to);
  // No rename moves a file between a memory drive and a host one.
  if (memory::Handles(from) != in_memory) return false;
  return in_memory ? memory::RenameReplace(from, to) : host::RenameReplace(from, to, false);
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
  Remove(tmp);
  return false;
}

bool MakeFolder(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kMakeFolder, dos_path)) return false;
  if (dos_path.empty()) return false;
  return memory::Handles(dos_path) ? memory::MakeFolder(dos_path) : host::MakeFolder(dos_path);
}

bool MakeOwnFolder(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kMakeFolder, dos_path)) return false;
  if (dos_path.empty()) return false;
  return memory::Handles(dos_path) ? memory::MakeFolder(dos_path)
                                   : host::MakeFolder(dos_path, /*own_name=*/true);
}

bool ListFolder(std::string_view dos_path, std::vector<FolderEntry>& entries) {
  entries.clear();
  if (InjectedFailure(FsOp::kListFolder, dos_path)) return false;
  if (dos_path.empty()) return false;
  const bool listed = memory::Handles(dos_path) ? memory::ListFolder(dos_path, entries)
                                                : host::ListFolder(dos_path, entries);
  if (!listed) entries.clear();
  return listed;
}

bool RemoveEmptyFolder(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kRemoveFolder, dos_path)) return false;
  if (dos_path.empty()) return false;
  return memory::Handles(dos_path) ? memory::RemoveEmptyFolder(dos_path)
                                   : host::RemoveEmptyFolder(dos_path);
}

bool MoveFolder(std::string_view from, std::string_view to) {
  if (InjectedFailure(FsOp::kRename, to)) return false;
  if (from.empty() || to.empty()) return false;
  const bool in_memory = memory::Handles(to);
  // No folder moves between a memory drive and a host one.
  if (memory::Handles(from) != in_memory) return false;
  return in_memory ? memory::MoveFolder(from, to) : host::MoveFolder(from, to);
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

bool ChangeDirectory(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kChangeDir, dos_path)) return false;
  if (memory::Handles(dos_path)) return memory::ChangeDirectory(dos_path);
  if (!host::ChangeDirectory(dos_path)) return false;
  memory::LeaveForHost();
  return true;
}

int SpawnAndWait(std::string_view program, const std::vector<std::string>& args) {
  if (InjectedFailure(FsOp::kSpawn, program)) return -1;
  // A started program sees the host's files only.
  if (memory::Current() || memory::Handles(program)) return -1;
  return host::SpawnAndWait(program, args);
}

std::string HostPath(std::string_view dos_path) {
  return memory::Handles(dos_path) ? std::string() : host::HostPath(dos_path);
}

std::string DosPathOf(std::string_view host_path) {
  return host::DosPathOf(host_path);
}

bool MapDrive(char letter, std::string_view host_dir) {
  return host::MapDrive(letter, host_dir);
}

void UnmapDrive(char letter) {
  host::UnmapDrive(letter);
}

}  // namespace platform
