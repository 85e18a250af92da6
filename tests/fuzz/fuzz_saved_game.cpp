// The simulator's saved game: the player's qualifying slot read, the
// field's slots written by the grid.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const engine::SeasonProfile& profile = fuzz_support::PickProfile(data, size);
  season.Write(std::string("sim/tracks/daytona/") + profile.savedGameName,
               fuzz_support::FileOf(data, size));
  fuzz_support::CheckGrid(profile);
  return 0;
}
