// The kept strengths kaldora.str: read before race strengths go into the
// car files, and again when the cars' own values are written back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/cars.h"
#include "engine/whole_file.h"
#include "tests/fuzz/fuzz_season.h"

namespace {

// A car file changes only in its eight strengths (bytes 31 to 62).
void CheckOnlyStrengths(const std::string& before, const std::string& after) {
  FUZZ_CHECK(after.size() == before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i]) FUZZ_CHECK(i >= 31 && i < 63);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  season.Write("util/kaldora.str", fuzz_support::FileOf(data, size));
  const std::string gordon = season.Read("sim/cars/gordon.car");
  const std::string player = season.Read("sim/cars/t_player.car");
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  testing_support::RecordingDialog dialog;
  auto table = std::make_unique<engine::FieldTable>();
  const engine::StrengthsResult applied = engine::ApplyRaceStrengths(context, *table, dialog);
  FUZZ_CHECK(applied == engine::StrengthsResult::kApplied ||
             applied == engine::StrengthsResult::kNotKept);
  if (applied == engine::StrengthsResult::kNotKept) {
    // Nothing kept, nothing written.
    FUZZ_CHECK(!dialog.calls.empty());
    FUZZ_CHECK(season.Read("sim/cars/gordon.car") == gordon);
    return 0;
  }
  CheckOnlyStrengths(gordon, season.Read("sim/cars/gordon.car"));
  FUZZ_CHECK(engine::RestoreStrengths(context, *table));
  CheckOnlyStrengths(gordon, season.Read("sim/cars/gordon.car"));
  CheckOnlyStrengths(player, season.Read("sim/cars/t_player.car"));
  // Written back, the field's cars are no longer kept.
  auto again = std::make_unique<engine::FieldTable>();
  FUZZ_CHECK(engine::ApplyRaceStrengths(context, *again, dialog) ==
             engine::StrengthsResult::kApplied);
  FUZZ_CHECK(engine::RestoreStrengths(context, *again));
  return 0;
}
