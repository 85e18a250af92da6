// A season replayed from its race archives: every scored race's results
// (NNrace.stn) and calendar line scored again, in race order and from no
// points file, by the engine's own standings step on a memory drive, so
// that nothing of the season is written. Verifying compares what the
// replay gives with the season's points file and standings reports;
// rebuilding writes what it gives in their place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace season_tools {

struct ReplayInput {
  std::string utilDir;  // DOS path of the util directory
  // Whose scoring (velmar's counts are 16-bit); nullptr: the program whose
  // season file names the latest race, kaldora's when both name it.
  const engine::SeasonProfile* profile = nullptr;
  // How a DOS path is shown to the user.
  std::function<std::string(std::string_view)> show;
};

// 0 when the points file and every scored race's standings report are as
// the archives give them; 1 when the season departs from its archives (the
// first race where it does, how, and the driver lines that differ are told
// in `report`) or cannot be replayed.
int VerifySeason(const ReplayInput& input, std::string& report);

// Writes the replayed standings reports that differ and then the replayed
// points file, each in one step, keeping the old points file beside it
// under a dated name; `report` tells what changed. 0 when the season is as
// its archives give it (rebuilt, or nothing to do); 1 when nothing was
// written (an archive missing or unreadable, the season in use) or a file
// could not be written.
int RebuildSeason(const ReplayInput& input, std::string& report);

}  // namespace season_tools
