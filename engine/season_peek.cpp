/*
 * Decodes the season file's race number, flag and length-prefixed path, and rewrites the race
 * number alone, each from a whole copy in memory.
 */
#include "engine/season_peek.h"

#include <cstring>

#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {

std::optional<SeasonFileData> PeekSeasonFile(std::string_view path) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes || bytes->size() <= 2) return std::nullopt;
  SeasonFileData data;
  // Cut to 8 bits, this undoes SetSeasonFileRace's addition even where that sum wrapped past 255.
  data.raceNumber = static_cast<std::uint8_t>((*bytes)[0] - kSeasonFileOffset);
  data.buschFlag = static_cast<std::uint8_t>((*bytes)[1]);
  const std::size_t length = static_cast<unsigned char>((*bytes)[2]);
  // A file of exactly 3 bytes is allowed: substr at the very end gives an empty path and does not
  // throw.
  std::string simPath = bytes->substr(3, length);
  // The path ends at a zero byte, as the text it is.
  simPath.resize(std::strlen(simPath.c_str()));
  data.simExePath = ToLower(simPath);
  return data;
}

bool SetSeasonFileRace(std::string_view path, std::uint8_t raceNumber) {
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes || bytes->empty()) return false;
  (*bytes)[0] = static_cast<char>(static_cast<std::uint8_t>(raceNumber + kSeasonFileOffset));
  return platform::ReplaceFileAtomically(path, *bytes, platform::FileMode::kBinary);
}

}  // namespace engine
