#include "engine/paths.h"

#include <vector>

#include "engine/texts.h"
#include "platform/dosfs.h"

namespace engine {

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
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

void ChangeToDir(std::string& path) {
  path = ToLower(path);
  if (path.empty()) return;
  platform::ChangeDrive(path[0] - 'a');
  platform::ChangeDirectory(path);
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
  platform::File in = platform::Open(src, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!in) {
    dialog.Tell(Compose(profile.texts->startup.copySourceMissing, {src}));
    return CopyResult::kSourceMissing;
  }
  if (platform::Exists(dst)) {
    platform::MakeWritable(dst);
    platform::Remove(dst);
  }
  platform::File out = platform::Open(dst, platform::OpenFor::kCreate, platform::FileMode::kBinary);
  std::vector<char> buffer(8192);
  for (;;) {
    std::size_t n = in.Read(buffer.data(), buffer.size());
    if (out && n > 0) out.Write(buffer.data(), n);
    if (n < buffer.size()) break;
  }
  return CopyResult::kCopied;
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of("\\/:") != std::string_view::npos) return false;
  return name.find("..") == std::string_view::npos;
}

}  // namespace engine
