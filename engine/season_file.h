// The program's season file in the util directory ("kaldora.ini" or
// "velmar.ini"), binary:
//   byte 0       (raceNumber + kSeasonFileOffset) modulo 256
//   byte 1       buschFlag
//   byte 2       L, the length of the simulator path
//   bytes 3...   the L bytes of the simulator path, lower case, no zero
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

// Added to the race number when it is written, taken off when it is read.
inline constexpr std::uint8_t kSeasonFileOffset = 0x2A;

// ---------------------------------------------------------------------------
// The file's bytes, for the programs and the authors' tools alike.

struct SeasonFileData {
  std::uint8_t raceNumber = 0;
  std::uint8_t buschFlag = 0;
  std::string simExePath;  // lower case
};

// Nothing for 2 bytes or fewer (the programs' damaged file). A path length
// beyond the bytes present gives the bytes that are there; the path ends at
// a zero byte, as the text it is.
[[nodiscard]] std::optional<SeasonFileData> DecodeSeasonFile(std::string_view bytes);
// The bytes of a season file holding data.
std::string EncodeSeasonFile(const SeasonFileData& data);
// Byte 0 of the bytes (appended to no bytes) made to hold raceNumber.
void EncodeRaceNumber(std::string& bytes, std::uint8_t raceNumber);

// ---------------------------------------------------------------------------
// The programs' season file in the current directory

// Reads the season file of the current directory into raceNumber,
// buschFlag and simExePath, or creates it at race 1 and asks for the
// simulator (and, where the profile says so, the Busch question). The file
// is closed again before this returns. kEnded after telling the user and
// calling EndProgram(1) (the path question cancelled, or a damaged file: in
// both cases the season file is deleted).
SeasonFileResult OpenSeasonFile(SeasonContext& context, UserDialog& dialog);

// Writes raceNumber + 1 into the season file of the current directory and
// then advances raceNumber. kNotWritten, with nothing written, shown or
// advanced, when the file cannot be opened or written.
AdvanceResult AdvanceRaceNumber(SeasonContext& context);

// True when a simulator path, and every path built from it, fits the
// profile's buffers.
bool SimPathFits(const SeasonProfile& profile, std::string_view simExePath);

// ---------------------------------------------------------------------------
// A season file read and rewritten outside the programs (by the authors'
// tools): reading never creates, deletes or changes anything.

// The season file at `path`, read only; nothing when it is missing, cannot
// be read or does not decode.
[[nodiscard]] std::optional<SeasonFileData> PeekSeasonFile(std::string_view path);

// Rewrites byte 0 of the season file at `path` to hold `raceNumber`, in one
// step (the file is either the old or the new one); the bytes after it stay.
// False, with the file as it was, when it cannot be read or replaced.
[[nodiscard]] bool SetSeasonFileRace(std::string_view path, std::uint8_t raceNumber);

}  // namespace engine
