// Host-independent parts of the DOS file layer: the fault seam.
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
  }
  return "?";
}

void SetFaultInjector(FaultInjector* injector) {
  g_injector = injector;
}

// Used by the host implementations before each operation.
bool InjectedFailure(FsOp op, std::string_view dos_path) {
  return g_injector != nullptr && g_injector->ShouldFail(op, dos_path);
}

}  // namespace platform
