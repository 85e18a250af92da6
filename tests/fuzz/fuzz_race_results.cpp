// The race results report NNrace.stn, scored and merged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  // The drive is put back after each input rather than before it (and once
  // before the first): what an input made is freed within it, or the fuzzer
  // would take it for a leak and run the input again to look for one.
  static const bool kReady = (season.Reset(), true);
  static_cast<void>(kReady);
  season.Write("util/03race.stn", fuzz_support::FileOf(data, size));
  // The second input bit: the first race of the season, or a merge.
  std::optional<std::string_view> points;
  if (size > 0 && (data[0] & 4) != 0) {
    season.Remove("util/kaldora.pts");
  } else {
    points = fuzz_support::kPoints;
  }
  fuzz_support::CheckScoring(fuzz_support::PickProfile(data, size), points);
  season.Reset();
  return 0;
}
