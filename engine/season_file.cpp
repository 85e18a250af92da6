#include "engine/season_file.h"

#include <cstring>
#include <string>

#include "engine/paths.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

// The longest name put after the simulator directory:
// "tracks\" + track name (8) + "\" + the longer of "<track>.dat" and the
// saved game's name.
std::size_t LongestSimDirTail(const SeasonProfile& profile) {
  constexpr std::size_t kTrackName = 8;
  constexpr std::size_t kTrackFile = kTrackName + 4;
  std::size_t saved = std::strlen(profile.savedGameName);
  return std::strlen("tracks\\") + kTrackName + 1 + (saved > kTrackFile ? saved : kTrackFile);
}

// A file that can be opened: a folder of that name is no simulator, and an
// empty path names no file (the platform takes it for the current
// directory).
bool FileExists(std::string_view path) {
  return !path.empty() &&
         platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary).IsOpen();
}

std::uint8_t Encode(unsigned raceNumber) {
  return static_cast<std::uint8_t>(raceNumber + kSeasonFileOffset);
}

int Damaged(platform::File& file, SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  dialog.Tell(Compose(profile.texts->startup.seasonFileDamaged));
  file.Close();
  platform::Remove(profile.seasonFileName);
  dialog.EndProgram(1);
  return 1;
}

// A season file that cannot be written is no damaged one: it is told with
// its path and left as it is (`text` tells one that could not be made).
int NotWritable(SeasonContext& context, UserDialog& dialog, const MessageText* text = nullptr) {
  const SeasonProfile& profile = *context.profile;
  std::string path = context.utilDir;
  if (!path.empty() && path.back() != '\\') path += '\\';
  dialog.Tell(Compose(text != nullptr ? *text : profile.texts->startup.seasonFileNotWritable,
                      {ToLower(path + profile.seasonFileName)}));
  dialog.EndProgram(1);
  return 1;
}

int CreateSeasonFile(SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  const StartupTexts& texts = profile.texts->startup;
  platform::File file = platform::Open(profile.seasonFileName, platform::OpenFor::kCreate,
                                       platform::FileMode::kBinary);
  if (!file) return NotWritable(context, dialog, &texts.seasonFileNotCreated);
  context.raceNumber = 1;
  const std::uint8_t first = Encode(context.raceNumber);
  // On disk at once: a start that never gets past the question leaves a
  // file that the next start recognises as damaged.
  if (!file.Write(&first, 1) || !file.Sync()) {
    file.Close();
    platform::Remove(profile.seasonFileName);
    return NotWritable(context, dialog, &texts.seasonFileNotCreated);
  }

  for (;;) {
    // A cancelled dialog keeps the path asked before; a refused path is
    // never taken.
    if (std::optional<std::string> chosen = dialog.AskPath(texts.simPathPrompt)) {
      std::string path = ToLower(*chosen);
      if (!SimPathFits(profile, path)) {
        dialog.Tell(Compose(texts.simPathTooLong, {path}));
        continue;
      }
      context.simExePath = std::move(path);
    }
    context.simExePath = ToLower(context.simExePath);
    if (FileExists(context.simExePath)) break;
    if (dialog.AskRetry(Compose(texts.simNotFound, {context.simExePath})) == RetryAnswer::kCancel) {
      file.Close();
      platform::Remove(profile.seasonFileName);
      dialog.EndProgram(1);
      return 1;
    }
  }

  context.buschFlag = 1;
  if (profile.asksBusch) {
    YesNoAnswer answer = dialog.AskYesNo(Compose(texts.buschQuestion));
    context.buschFlag = answer.yes ? 1 : static_cast<std::uint8_t>(answer.letter);
  }
  std::string rest;
  rest.push_back(static_cast<char>(context.buschFlag));
  rest.push_back(static_cast<char>(context.simExePath.size()));
  rest += context.simExePath;
  bool written = file.Write(rest) && file.Sync();
  if (!file.Close() || !written) {
    // This run's own new file, left with its first byte only.
    platform::Remove(profile.seasonFileName);
    return NotWritable(context, dialog);
  }
  return 0;
}

int ReadSeasonFile(SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  // For reading and writing, as the advance will need it. A file that
  // cannot be opened so is not damaged: it is left alone.
  platform::File file = platform::Open(profile.seasonFileName, platform::OpenFor::kReadWrite,
                                       platform::FileMode::kBinary);
  if (!file) return NotWritable(context, dialog);
  std::int64_t length = file.Length();
  unsigned char head[3] = {};
  if (length <= 2 || file.Read(head, sizeof head) != sizeof head) {
    return Damaged(file, context, dialog);
  }
  context.raceNumber = static_cast<std::uint8_t>(head[0] - kSeasonFileOffset);
  context.buschFlag = head[1];
  // A length beyond the bytes present gives the bytes that are there; the
  // path ends at a zero byte as the text it is.
  std::string path(head[2], '\0');
  path.resize(file.Read(path.data(), path.size()));
  path.resize(std::strlen(path.c_str()));
  path = ToLower(path);
  // This program never writes a path that does not fit.
  if (!SimPathFits(profile, path)) return Damaged(file, context, dialog);
  file.Close();
  context.simExePath = std::move(path);
  return 0;
}

}  // namespace

bool SimPathFits(const SeasonProfile& profile, std::string_view simExePath) {
  const std::size_t text = profile.pathBufferSize - 1;
  const std::size_t cut = AfterLastSeparator(simExePath, "\\");
  const std::size_t name = simExePath.size() - cut;
  return simExePath.size() <= profile.maxSimPathLength && simExePath.size() <= text &&
         name <= profile.simExeNameBufferSize - 1 && cut + LongestSimDirTail(profile) <= text;
}

int OpenSeasonFile(SeasonContext& context, UserDialog& dialog) {
  if (!platform::Exists(context.profile->seasonFileName)) {
    return CreateSeasonFile(context, dialog);
  }
  return ReadSeasonFile(context, dialog);
}

int AdvanceRaceNumber(SeasonContext& context) {
  // The whole file is replaced in one step, so that a failure leaves it as
  // it was and the result tells exactly whether the race was advanced.
  const char* name = context.profile->seasonFileName;
  std::optional<std::string> bytes = ReadWholeFile(name);
  if (!bytes || bytes->empty()) return 1;
  (*bytes)[0] = static_cast<char>(Encode(context.raceNumber + 1u));
  if (!platform::ReplaceFileAtomically(name, *bytes, platform::FileMode::kBinary)) return 1;
  ++context.raceNumber;
  return 0;
}

}  // namespace engine
