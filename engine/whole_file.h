// Reads a whole file through the DOS file layer, for the operations that
// process a file at once, up to a limit: a damaged or foreign file in a
// season's place costs a message, not the memory it would take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs.h"

namespace engine {

// The most bytes a file read whole may hold: far above any file of a real
// season (a race's results are a few KB, a whole season's points a few
// more, a car file a few hundred bytes).
inline constexpr std::int64_t kWholeFileLimit = std::int64_t{4} << 20;
// The limit as the messages give it.
inline constexpr const char* kWholeFileLimitText = "4 MB";

enum class [[nodiscard]] WholeRead{
    kRead,
    kFailed,    // not opened, its length not told, or not read whole
    kTooLarge,  // longer than the limit: not read at all
};

// The file's bytes into `buffer` (reused, so that a caller reading many
// files needs one allocation), opened for reading only, when it holds at
// most `limit` bytes. `room`: bytes the caller will append, made room for
// in the same step.
[[nodiscard]] inline WholeRead ReadWholeFileChecked(std::string_view path, std::string& buffer,
                                                    std::size_t room = 0,
                                                    std::int64_t limit = kWholeFileLimit) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!f) return WholeRead::kFailed;
  std::int64_t length = f.Length();
  if (length < 0) return WholeRead::kFailed;
  if (length > limit) return WholeRead::kTooLarge;
  if (room > 0) buffer.reserve(static_cast<std::size_t>(length) + room);
  buffer.resize(static_cast<std::size_t>(length));
  std::size_t got = 0;
  while (got < buffer.size()) {
    std::size_t n = f.Read(buffer.data() + got, buffer.size() - got);
    if (n == 0) break;
    got += n;
  }
  // A file cut short by a failed read is not the file.
  return got == buffer.size() && !f.Failed() ? WholeRead::kRead : WholeRead::kFailed;
}

// As ReadWholeFileChecked; false for a file too large as for one that
// cannot be read.
[[nodiscard]] inline bool ReadWholeFileInto(std::string_view path, std::string& buffer,
                                            std::size_t room = 0) {
  return ReadWholeFileChecked(path, buffer, room) == WholeRead::kRead;
}

// The file's bytes; nothing when ReadWholeFileInto fails.
[[nodiscard]] inline std::optional<std::string> ReadWholeFile(std::string_view path) {
  std::string bytes;
  if (!ReadWholeFileInto(path, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace engine
