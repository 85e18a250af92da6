#include "platform/leftovers.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

#include "platform/backend.h"
#include "platform/memory_drive.h"

namespace platform {

std::vector<std::string> NamesInFolder(std::string_view dosFolder) {
  if (memory::Handles(dosFolder)) {
    // "C:\util\races" -> the drive's letter and "util\races".
    if (dosFolder.size() < 2 || dosFolder[1] != ':') return {};
    std::string_view below = dosFolder.substr(2);
    while (!below.empty() && (below.front() == '\\' || below.front() == '/')) {
      below.remove_prefix(1);
    }
    return MemoryList(dosFolder[0], below);
  }
  std::vector<std::string> names;
  const std::string host = HostPath(dosFolder);
  if (host.empty()) return names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

unsigned long OwnProcessId() {
  return host::ProcessId();
}

bool ProcessIsGone(unsigned long pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
#else
  // A process of another user answers EPERM: it is there.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

}  // namespace platform
