#include "engine/install.h"

#include <algorithm>

#include "engine/bytes.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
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
  unsigned char lengthBytes[4];
  if (size < kNameLengthOffset + 4 || !f.Seek(kNameLengthOffset) || f.Read(lengthBytes, 4) != 4) {
    return "";
  }
  std::int32_t length = GetI32LE(lengthBytes);
  if (length < 0 || kNameLengthOffset + 4 + std::int64_t{length} > size) return "";
  std::string name(std::min<std::size_t>(static_cast<std::size_t>(length), kPlayerNameSize - 1),
                   '\0');
  if (f.Read(name.data(), name.size()) != name.size()) return "";
  return name;
}

}  // namespace

InstallResult InstallRaceCarSet(const SeasonContext& context, UserDialog& dialog,
                                std::string& playerName) {
  // The simulator's list is lent while it is replaced: a start after a
  // power cut that left it empty puts the old one back.
  std::optional<std::string> oldList = ReadWholeFile(context.carSetPath);
  if (oldList && !UpdateJournal(context, [&](Journal& j) {
        j.simDir = ToLower(context.simDir);
        j.carSet = LentFile{context.carSetPath, *oldList};
      })) {
    dialog.Tell(Compose(context.profile->texts->safety.fileNotWritten,
                        {UtilFilePath(context, kJournalFileName)}));
    return InstallResult::kNotInstalled;
  }
  const CopyResult copied =
      CopyWholeFile(context.carSetPath, RaceCarSetListPath(context), *context.profile, dialog);
  // The list is whole either way; a journal that cannot forget the loan
  // only makes the next start look at it once more.
  if (oldList) ForgetInJournal(context, [](Journal& j) { j.carSet.reset(); });
  if (copied != CopyResult::kCopied) return InstallResult::kNotInstalled;
  dialog.Tell(Compose(context.profile->texts->cars.carSetInstalled));
  playerName = ReadPlayerName(PlayerCarPath(context));
  return InstallResult::kInstalled;
}

}  // namespace engine
