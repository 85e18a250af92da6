/*
 * Asks the system whether a process id is still in use, and counts unclear answers as running.
 */
#include "platform/leftovers.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

#include "platform/backend.h"

namespace platform {

unsigned long OwnProcessId() {
  return host::ProcessId();
}

bool ProcessIsGone(unsigned long pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Another error, such as access denied, means the process may exist.
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // An ended process can still be opened while another handle to it remains.
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
#else
  // A process of another user answers EPERM: it is there.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

}  // namespace platform
