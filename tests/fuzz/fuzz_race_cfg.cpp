// The simulator's race.cfg: its record patched before a session and put
// back after it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sessions.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string cfg(fuzz_support::FileOf(data, size));
  season.Write("sim/race.cfg", cfg);
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  context.currentRace.temperature = size > 1 ? data[1] : 70;
  const engine::RaceConfigRecord saved = engine::PatchRaceConfig(context);
  const std::string patched = season.Read("sim/race.cfg");
  // Only the record is patched; what follows it stays.
  FUZZ_CHECK(patched.size() >= cfg.size());
  for (std::size_t i = engine::kRaceConfigSize; i < cfg.size(); ++i)
    FUZZ_CHECK(patched[i] == cfg[i]);
  FUZZ_CHECK(saved.held);
  FUZZ_CHECK(engine::RestoreRaceConfig(context, saved));
  const std::string restored = season.Read("sim/race.cfg");
  // Back as it was. A file shorter than the record keeps the record's
  // length, its own bytes first.
  if (cfg.size() >= engine::kRaceConfigSize) {
    FUZZ_CHECK(restored == cfg);
  } else {
    FUZZ_CHECK(restored.size() == engine::kRaceConfigSize);
    FUZZ_CHECK(restored.compare(0, cfg.size(), cfg) == 0);
  }
  return 0;
}
