// A car file: read into the field, its strengths rewritten and put back,
// and read for the player's name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cars.h"
#include "engine/install.h"
#include "engine/whole_file.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string_view car(fuzz_support::FileOf(data, size));
  season.Write("sim/cars/t_player.car", car);
  season.Write("sim/cars/gordon.car", car);
  const engine::SeasonContext& context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  testing_support::RecordingDialog& dialog = fuzz_support::FreshDialog();
  std::string player;
  // Installed or not, the name read is what is checked.
  static_cast<void>(engine::InstallRaceCarSet(context, dialog, player));
  FUZZ_CHECK(player.size() < engine::kPlayerNameSize);
  engine::FieldTable& table = fuzz_support::FreshTable();
  if (engine::ApplyRaceStrengths(context, table, dialog) == engine::StrengthsResult::kApplied) {
    FUZZ_CHECK(engine::RestoreStrengths(context, table));
    // Only the strengths are ever written, and they are back.
    FUZZ_CHECK(engine::ReadWholeFile("c:\\sim\\cars\\gordon.car") == car);
  }
  return 0;
}
