// The season points file, merged with a race.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

// Scores race 3 over a points file made of the input; CheckScoring gets the same bytes, to compare
// with the file left behind when the scoring fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string_view file = fuzz_support::FileOf(data, size);
  season.Write("util/kaldora.pts", file);
  fuzz_support::CheckScoring(fuzz_support::PickProfile(data, size), file);
  return 0;
}
