// The season file read and rewritten outside the programs (by the authors'
// tools): reading never creates, deletes or changes anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SeasonFileData {
  std::uint8_t raceNumber = 0;
  std::uint8_t buschFlag = 0;
  std::string simExePath;  // lower case
};

// The season file at `path`, read only; nothing when it is missing,
// cannot be read or is 2 bytes or shorter (the programs' damaged file). A
// path length beyond the bytes present gives the bytes that are there.
std::optional<SeasonFileData> PeekSeasonFile(std::string_view path);

// Rewrites byte 0 of the season file at `path` to hold `raceNumber`, in one
// step (the file is either the old or the new one); the bytes after it stay.
// False, with the file as it was, when it cannot be read or replaced.
bool SetSeasonFileRace(std::string_view path, std::uint8_t raceNumber);

}  // namespace engine
