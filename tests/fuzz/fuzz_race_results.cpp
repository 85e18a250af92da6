// The race results report NNrace.stn, scored and merged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  season.Write("util/03race.stn", fuzz_support::FileOf(data, size));
  // The second input bit: the first race of the season, or a merge.
  std::optional<std::string_view> points;
  if (size > 0 && (data[0] & 4) != 0) {
    season.Remove("util/kaldora.pts");
  } else {
    points = fuzz_support::kPoints;
  }
  fuzz_support::CheckScoring(fuzz_support::PickProfile(data, size), points);
  return 0;
}
