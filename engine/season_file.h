// The program's season file in the util directory ("kaldora.ini" or
// "velmar.ini"), binary:
//   byte 0       (raceNumber + kSeasonFileOffset) modulo 256
//   byte 1       buschFlag
//   byte 2       L, the length of the simulator path
//   bytes 3...   the L bytes of the simulator path, lower case, no zero
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/season.h"

namespace engine {

// Added to the race number when it is written, taken off when it is read.
inline constexpr std::uint8_t kSeasonFileOffset = 0x2A;

// Reads the season file of the current directory into raceNumber,
// buschFlag and simExePath, or creates it at race 1 and asks for the
// simulator (and, where the profile says so, the Busch question). The file
// is closed again before this returns. 0 on success; 1 after telling the
// user and calling EndProgram(1) (the path question cancelled, or a damaged
// file: in both cases the season file is deleted).
int OpenSeasonFile(SeasonContext& context, UserDialog& dialog);

// Writes raceNumber + 1 into the season file of the current directory and
// then advances raceNumber. 1, with nothing written, shown or advanced,
// when the file cannot be opened or written; 0 otherwise.
int AdvanceRaceNumber(SeasonContext& context);

// True when a simulator path, and every path built from it, fits the
// profile's buffers.
bool SimPathFits(const SeasonProfile& profile, std::string_view simExePath);

}  // namespace engine
