#include "engine/paths.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {

namespace {

// Eight bytes at a time, with no comparison per byte: every path goes
// through here, and the fuzz builds trace each comparison. A byte is an
// upper-case letter when its low seven bits are at least 'A' and not past
// 'Z' and its top bit is clear; adding to the seven bits never carries
// into the next byte.
void LowerInPlace(std::string& text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7f * kOnes;
  constexpr std::uint64_t kTop = 0x80 * kOnes;
  char* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, p + i, 8);
    const std::uint64_t low = x & kLow7;
    const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low + (0x7f - 'Z') * kOnes;
    const std::uint64_t upper = (fromA ^ pastZ) & ~x & kTop;
    x |= upper >> 2;
    std::memcpy(p + i, &x, 8);
  }
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    p[i] = static_cast<char>(c | (static_cast<unsigned>(c - unsigned{'A'} < 26u) << 5));
  }
}

}  // namespace

void ToLowerInPlace(std::string& text) {
  LowerInPlace(text);
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  LowerInPlace(out);
  return out;
}

std::string ToLower(std::string&& text) {
  LowerInPlace(text);
  return std::move(text);
}

void ConcatInto(std::string& dst, std::string_view first, std::string_view second) {
  std::string out;
  out.reserve(first.size() + second.size());
  out.append(first);
  out.append(second);
  dst = std::move(out);
}

void SaveCurrentDir(SeasonContext& context) {
  context.savedDir = ToLower(platform::CurrentDirectory());
}

bool ChangeToDir(std::string& path) {
  LowerInPlace(path);
  if (path.empty()) return false;
  // Only a path that names its drive changes the drive.
  if (path.size() >= 2 && path[1] == ':' && !platform::ChangeDrive(path[0] - 'a')) return false;
  return platform::ChangeDirectory(path);
}

std::size_t AfterLastSeparator(std::string_view text, std::string_view marker) {
  std::size_t first = text.find(marker);
  if (first == std::string_view::npos || marker.empty()) return 0;
  std::size_t result = first + 1;
  for (std::size_t i = result; i < text.size(); ++i) {
    if (text[i] == '\\') result = i + 1;
  }
  return result;
}

CopyResult CopyWholeFile(std::string_view dst, std::string_view src, const SeasonProfile& profile,
                         UserDialog& dialog) {
  // The source is only read: a read-only source is copied, not reported
  // as missing.
  std::string bytes;
  const WholeRead read = ReadWholeFileChecked(src, bytes);
  if (read == WholeRead::kTooLarge) {
    dialog.Tell(Compose(profile.texts->safety.fileTooLarge, {src, kWholeFileLimitText}));
    return CopyResult::kSourceMissing;
  }
  if (read != WholeRead::kRead) {
    dialog.Tell(Compose(profile.texts->startup.copySourceMissing, {src}));
    return CopyResult::kSourceMissing;
  }
  // Replaced in one step, never removed first: the destination is always
  // the old file or the new one.
  // A target left read-only makes the replace fail, which is told below.
  if (platform::Exists(dst)) static_cast<void>(platform::MakeWritable(dst));
  if (!platform::ReplaceFileAtomically(dst, bytes, platform::FileMode::kBinary)) {
    dialog.Tell(Compose(profile.texts->safety.fileNotWritten, {dst}));
    return CopyResult::kNotWritten;
  }
  return CopyResult::kCopied;
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  // One pass: the library's find_first_of searches the set of three for
  // every character of the name.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':') return false;
    if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') return false;
  }
  return true;
}

}  // namespace engine
