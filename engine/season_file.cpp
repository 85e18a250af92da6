#include "engine/season_file.h"

#include <cstring>
#include <string>

#include "engine/paths.h"
#include "engine/season_layout.h"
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
  return std::strlen(kTracksFolderName) + 1 + kTrackName + 1 +
         (saved > kTrackFile ? saved : kTrackFile);
}

// A file that can be opened: a folder of that name is no simulator, and an
// empty path names no file (the platform takes it for the current
// directory).
bool FileExists(std::string_view path) {
  return !path.empty() &&
         platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary).IsOpen();
}

// The head (race byte, Busch byte, path length) and the longest path.
constexpr std::size_t kLongestSeasonFile = 3 + 255;

SeasonFileResult Damaged(platform::File& file, SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  dialog.Tell(Compose(profile.texts->startup.seasonFileDamaged));
  // Closed (only read) so that it can be removed; one that stays is found
  // damaged again by the next start.
  static_cast<void>(file.Close());
  static_cast<void>(platform::Remove(profile.seasonFileName));
  dialog.EndProgram(1);
  return SeasonFileResult::kEnded;
}

// A season file that cannot be written is no damaged one: it is told with
// its path and left as it is (`text` tells one that could not be made).
SeasonFileResult NotWritable(SeasonContext& context, UserDialog& dialog,
                             const MessageText* text = nullptr) {
  const SeasonProfile& profile = *context.profile;
  dialog.Tell(Compose(text != nullptr ? *text : profile.texts->startup.seasonFileNotWritable,
                      {UtilFilePath(context, profile.seasonFileName)}));
  dialog.EndProgram(1);
  return SeasonFileResult::kEnded;
}

// Takes away this run's own new season file, which it could not finish.
// Best effort: one that stays holds the first byte only, which the next
// start finds damaged and makes anew.
void DropNewSeasonFile(platform::File& file, const SeasonProfile& profile) {
  static_cast<void>(file.Close());
  static_cast<void>(platform::Remove(profile.seasonFileName));
}

SeasonFileResult CreateSeasonFile(SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  const StartupTexts& texts = profile.texts->startup;
  platform::File file = platform::Open(profile.seasonFileName, platform::OpenFor::kCreate,
                                       platform::FileMode::kBinary);
  if (!file) return NotWritable(context, dialog, &texts.seasonFileNotCreated);
  context.raceNumber = 1;
  std::string first;
  EncodeRaceNumber(first, context.raceNumber);
  // On disk at once: a start that never gets past the question leaves a
  // file that the next start recognises as damaged.
  if (!file.Write(first) || !file.Sync()) {
    DropNewSeasonFile(file, profile);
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
      DropNewSeasonFile(file, profile);
      dialog.EndProgram(1);
      return SeasonFileResult::kEnded;
    }
  }

  context.buschFlag = 1;
  if (profile.asksBusch) {
    YesNoAnswer answer = dialog.AskYesNo(Compose(texts.buschQuestion));
    context.buschFlag = answer.yes ? 1 : static_cast<std::uint8_t>(answer.letter);
  }
  const std::string bytes =
      EncodeSeasonFile({context.raceNumber, context.buschFlag, context.simExePath});
  bool written = file.Write(std::string_view(bytes).substr(1)) && file.Sync();
  if (!file.Close() || !written) {
    // This run's own new file, left with its first byte only.
    static_cast<void>(platform::Remove(profile.seasonFileName));  // see DropNewSeasonFile
    return NotWritable(context, dialog);
  }
  return SeasonFileResult::kOpened;
}

SeasonFileResult ReadSeasonFile(SeasonContext& context, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  // For reading and writing, as the advance will need it. A file that
  // cannot be opened so is not damaged: it is left alone.
  platform::File file = platform::Open(profile.seasonFileName, platform::OpenFor::kReadWrite,
                                       platform::FileMode::kBinary);
  if (!file) return NotWritable(context, dialog);
  std::int64_t length = file.Length();
  if (length <= 2) return Damaged(file, context, dialog);
  std::string bytes(kLongestSeasonFile, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    std::size_t n = file.Read(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  std::optional<SeasonFileData> data = DecodeSeasonFile(bytes);
  // This program never writes a path that does not fit.
  if (!data || !SimPathFits(profile, data->simExePath)) return Damaged(file, context, dialog);
  context.raceNumber = data->raceNumber;
  context.buschFlag = data->buschFlag;
  context.simExePath = std::move(data->simExePath);
  return SeasonFileResult::kOpened;
}

}  // namespace

bool SimPathFits(const SeasonProfile& profile, std::string_view simExePath) {
  const std::size_t text = profile.pathBufferSize - 1;
  const std::size_t cut = AfterLastSeparator(simExePath, "\\");
  const std::size_t name = simExePath.size() - cut;
  return simExePath.size() <= profile.maxSimPathLength && simExePath.size() <= text &&
         name <= profile.simExeNameBufferSize - 1 && cut + LongestSimDirTail(profile) <= text;
}

std::optional<SeasonFileData> DecodeSeasonFile(std::string_view bytes) {
  if (bytes.size() <= 2) return std::nullopt;
  SeasonFileData data;
  data.raceNumber = static_cast<std::uint8_t>(bytes[0] - kSeasonFileOffset);
  data.buschFlag = static_cast<std::uint8_t>(bytes[1]);
  const std::size_t length = static_cast<unsigned char>(bytes[2]);
  std::string path(bytes.substr(3, length));
  path.resize(std::strlen(path.c_str()));
  data.simExePath = ToLower(path);
  return data;
}

std::string EncodeSeasonFile(const SeasonFileData& data) {
  std::string bytes;
  EncodeRaceNumber(bytes, data.raceNumber);
  bytes.push_back(static_cast<char>(data.buschFlag));
  bytes.push_back(static_cast<char>(data.simExePath.size()));
  bytes += data.simExePath;
  return bytes;
}

void EncodeRaceNumber(std::string& bytes, std::uint8_t raceNumber) {
  const char encoded = static_cast<char>(static_cast<std::uint8_t>(raceNumber + kSeasonFileOffset));
  if (bytes.empty()) {
    bytes.push_back(encoded);
  } else {
    bytes[0] = encoded;
  }
}

SeasonFileResult OpenSeasonFile(SeasonContext& context, UserDialog& dialog) {
  if (!platform::Exists(context.profile->seasonFileName)) {
    return CreateSeasonFile(context, dialog);
  }
  return ReadSeasonFile(context, dialog);
}

AdvanceResult AdvanceRaceNumber(SeasonContext& context) {
  // The whole file is replaced in one step, so that a failure leaves it as
  // it was and the result tells exactly whether the race was advanced.
  const auto next = static_cast<std::uint8_t>(context.raceNumber + 1u);
  if (!SetSeasonFileRace(context.profile->seasonFileName, next)) return AdvanceResult::kNotWritten;
  ++context.raceNumber;
  return AdvanceResult::kAdvanced;
}

std::optional<SeasonFileData> PeekSeasonFile(std::string_view path) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return DecodeSeasonFile(*bytes);
}

bool SetSeasonFileRace(std::string_view path, std::uint8_t raceNumber) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes || bytes->empty()) return false;
  EncodeRaceNumber(*bytes, raceNumber);
  return platform::ReplaceFileAtomically(path, *bytes, platform::FileMode::kBinary);
}

}  // namespace engine
