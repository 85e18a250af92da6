// The kept strengths kaldora.str: read before race strengths go into the
// car files, and again when the cars' own values are written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/cars.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  season.Write("util/kaldora.str", fuzz_support::FileOf(data, size));
  static const std::string kGordon = fuzz_support::CarFile(24, "Jeff Gordon", "GORDON");
  static const std::string kPlayer = fuzz_support::CarFile(7, "Player One", "PONE");
  const engine::SeasonContext& context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  testing_support::RecordingDialog& dialog = fuzz_support::FreshDialog();
  engine::FieldTable& table = fuzz_support::FreshTable(0);
  // A car file changes only in its eight strengths (bytes 31 to 62).
  auto check_only_strengths = [&season](const std::string& before, std::string_view rel) {
    fuzz_support::CheckChangedOnlyWithin(before, season.Read(rel), 31, 63);
  };
  const engine::StrengthsResult applied = engine::ApplyRaceStrengths(context, table, dialog);
  FUZZ_CHECK(applied == engine::StrengthsResult::kApplied ||
             applied == engine::StrengthsResult::kNotKept);
  if (applied == engine::StrengthsResult::kNotKept) {
    // Nothing kept, nothing written.
    FUZZ_CHECK(!dialog.calls.empty());
    FUZZ_CHECK(season.Read("sim/cars/gordon.car") == kGordon);
    // Told within this input: kept to the next one, it would look like a
    // leak to the fuzzer, which then runs the input again.
    dialog.calls.clear();
    return 0;
  }
  check_only_strengths(kGordon, "sim/cars/gordon.car");
  FUZZ_CHECK(engine::RestoreStrengths(context, table));
  check_only_strengths(kGordon, "sim/cars/gordon.car");
  check_only_strengths(kPlayer, "sim/cars/t_player.car");
  // Written back, the field's cars are no longer kept.
  engine::FieldTable& again = fuzz_support::FreshTable(1);
  FUZZ_CHECK(engine::ApplyRaceStrengths(context, again, dialog) ==
             engine::StrengthsResult::kApplied);
  FUZZ_CHECK(engine::RestoreStrengths(context, again));
  dialog.calls.clear();
  return 0;
}
