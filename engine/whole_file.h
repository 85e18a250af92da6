// Reads a whole file through the DOS file layer, for the operations that
// process a file at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs.h"

namespace engine {

// The file's bytes, opened for reading only; nothing when it cannot be
// opened, its length cannot be told or it cannot be read whole.
inline std::optional<std::string> ReadWholeFile(std::string_view path) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!f) return std::nullopt;
  std::int64_t length = f.Length();
  if (length < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    std::size_t n = f.Read(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  // A file cut short by a failed read is not the file.
  if (got < bytes.size() || f.Failed()) return std::nullopt;
  return bytes;
}

}  // namespace engine
