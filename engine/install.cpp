#include "engine/install.h"

#include <algorithm>

#include "engine/bytes.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr std::int64_t kNameLengthOffset = 63;

// The driver name of the player's car file, cut to the name field; empty
// when the file cannot be read or ends before the name does.
std::string ReadPlayerName(std::string_view path) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!f) return "";
  std::int64_t size = f.Length();
  unsigned char length_bytes[4];
  if (size < kNameLengthOffset + 4 || !f.Seek(kNameLengthOffset) || f.Read(length_bytes, 4) != 4) {
    return "";
  }
  std::int32_t length = GetI32LE(length_bytes);
  if (length < 0 || kNameLengthOffset + 4 + std::int64_t{length} > size) return "";
  std::string name(std::min<std::size_t>(static_cast<std::size_t>(length), kPlayerNameSize - 1),
                   '\0');
  if (f.Read(name.data(), name.size()) != name.size()) return "";
  return name;
}

}  // namespace

InstallResult InstallRaceCarSet(const SeasonContext& context, UserDialog& dialog,
                                std::string& playerName) {
  if (CopyWholeFile(context.carSetPath, RaceCarSetListPath(context), *context.profile, dialog) ==
      CopyResult::kSourceMissing) {
    return InstallResult::kListMissing;
  }
  dialog.Tell(Compose(context.profile->texts->cars.carSetInstalled));
  playerName = ReadPlayerName(PlayerCarPath(context));
  return InstallResult::kInstalled;
}

}  // namespace engine
