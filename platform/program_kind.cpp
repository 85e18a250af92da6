#include "platform/program_kind.h"

#include <cstddef>
#include <cstdint>

#include "platform/backend.h"
#include "platform/dosfs.h"

namespace platform {
namespace {

// The DOS header's field that points at a newer header (e_lfanew).
constexpr std::int64_t kNewHeaderField = 0x3C;

bool EndsWithNoCase(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && EqualNoCase(name.substr(name.size() - end.size()), end);
}

std::size_t ReadUpTo(File& f, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    std::size_t n = f.Read(buffer + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// True when the MZ image leads to a PE image, as Windows's loader finds it.
bool LeadsToPe(File& f, const char* head, std::size_t got) {
  if (got < kNewHeaderField + 4) return false;
  auto byte = [&](std::int64_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(head[at]));
  };
  const std::uint32_t at = byte(kNewHeaderField) | byte(kNewHeaderField + 1) << 8 |
                           byte(kNewHeaderField + 2) << 16 | byte(kNewHeaderField + 3) << 24;
  const std::int64_t length = f.Length();
  if (at < kNewHeaderField + 4 || length < 0 || static_cast<std::int64_t>(at) + 4 > length) {
    return false;
  }
  char sig[4];
  return f.Seek(at) && ReadUpTo(f, sig, sizeof sig) == sizeof sig && sig[0] == 'P' &&
         sig[1] == 'E' && sig[2] == '\0' && sig[3] == '\0';
}

}  // namespace

ProgramKind ProgramKindOf(std::string_view dosPath) {
  File f = Open(dosPath, OpenFor::kRead, FileMode::kBinary);
  if (!f) return ProgramKind::kNative;
  char head[kNewHeaderField + 4] = {};
  const std::size_t got = ReadUpTo(f, head, sizeof head);
  if (f.Failed()) return ProgramKind::kNative;
  const std::string_view start(head, got < 4 ? got : 4);
  if (start.starts_with("\x7f"
                        "ELF") ||
      start.starts_with("#!"))
    return ProgramKind::kNative;
  // DOS takes either order of the two letters.
  if (start.starts_with("MZ") || start.starts_with("ZM")) {
    return LeadsToPe(f, head, got) ? ProgramKind::kNative : ProgramKind::kDos;
  }
  // A .COM image and a batch file have no header: DOS goes by the name.
  if (EndsWithNoCase(dosPath, ".com") || EndsWithNoCase(dosPath, ".bat")) {
    return ProgramKind::kDos;
  }
  return ProgramKind::kNative;
}

}  // namespace platform
