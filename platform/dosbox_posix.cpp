// Where DOSBox is on POSIX: the named program, KV_DOSBOX, or PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dosbox.h"
#include "platform/dosfs.h"

namespace platform {
namespace {

// A program at an absolute path: a regular file that may be executed.
std::optional<FoundDosbox> ProgramAt(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string p(path);
  struct stat st;
  if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(p.c_str(), X_OK) != 0) {
    return std::nullopt;
  }
  std::string dos = DosPathOf(p);
  if (dos.empty()) return std::nullopt;
  return FoundDosbox{dos, p};
}

}  // namespace

std::optional<FoundDosbox> FindDosbox(std::string_view named) {
  named = TrimmedLine(named);
  if (!named.empty()) return ProgramAt(named);
  if (const char* variable = std::getenv(kDosboxVariable); variable != nullptr && *variable) {
    return ProgramAt(TrimmedLine(variable));
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  for (const char* name : {"dosbox", "dosbox-staging", "dosbox-x"}) {
    std::string_view rest = path;
    while (true) {
      std::size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      // A relative folder of PATH would find a program of the current one.
      if (!dir.empty() && dir.front() == '/') {
        std::string candidate(dir);
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        if (auto found = ProgramAt(candidate)) return found;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

}  // namespace platform
