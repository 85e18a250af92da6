// Reads a whole file through the DOS file layer, for the operations that
// process a file at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs.h"

namespace engine {

// The file's bytes into `buffer` (reused, so that a caller reading many
// files needs one allocation), opened for reading only; false when it
// cannot be opened, its length cannot be told or it cannot be read whole.
// `room`: bytes the caller will append, made room for in the same step.
inline bool ReadWholeFileInto(std::string_view path, std::string& buffer, std::size_t room = 0) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!f) return false;
  std::int64_t length = f.Length();
  if (length < 0) return false;
  if (room > 0) buffer.reserve(static_cast<std::size_t>(length) + room);
  buffer.resize(static_cast<std::size_t>(length));
  std::size_t got = 0;
  while (got < buffer.size()) {
    std::size_t n = f.Read(buffer.data() + got, buffer.size() - got);
    if (n == 0) break;
    got += n;
  }
  // A file cut short by a failed read is not the file.
  return got == buffer.size() && !f.Failed();
}

// The file's bytes; nothing when ReadWholeFileInto fails.
inline std::optional<std::string> ReadWholeFile(std::string_view path) {
  std::string bytes;
  if (!ReadWholeFileInto(path, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace engine
