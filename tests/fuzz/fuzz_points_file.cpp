// The season points file, merged with a race.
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
  const std::string_view file = fuzz_support::FileOf(data, size);
  season.Write("util/kaldora.pts", file);
  fuzz_support::CheckScoring(fuzz_support::PickProfile(data, size), file);
  season.Reset();
  return 0;
}
