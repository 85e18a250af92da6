// The simulator's qualifying export NNqual.stn.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

// Computes race 3's grid with the input as the qualifying export; CheckGrid then lets the saved
// game change only within the field's three slots.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  season.Write("sim/03qual.stn", fuzz_support::FileOf(data, size));
  fuzz_support::CheckGrid(fuzz_support::PickProfile(data, size));
  return 0;
}
