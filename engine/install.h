// Per-race car-set installation: the race folder's car set list becomes the
// simulator's, and the player's driver name is read from his car file.
#pragma once

#include <cstddef>
#include <string>

#include "engine/season.h"

namespace engine {

// The player's driver name holds at most 29 characters.
constexpr std::size_t kPlayerNameSize = 30;

// Copies utilDir\races\NN\kaldora.lst over carSetPath, tells the user, and
// sets playerName (the front end's field, kept for the run) from the CARS
// directory's t_player.car: empty when that file is missing or ends before
// the name. The simulator's list is lent in the journal while it is
// replaced. kNotInstalled when the race's list cannot be read or the
// simulator's list or the journal cannot be written (already told; the name
// is then left as it was).
InstallResult InstallRaceCarSet(const SeasonContext& context, UserDialog& dialog,
                                std::string& playerName);

}  // namespace engine
