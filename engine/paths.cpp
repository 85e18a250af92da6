#include "engine/paths.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void ToLowerInPlace(std::string& text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  ToLowerInPlace(out);
  return out;
}

std::string ToLower(std::string&& text) {
  ToLowerInPlace(text);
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
  ToLowerInPlace(path);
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
  return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace engine
