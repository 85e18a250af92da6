// The race folder's strengths file NN.set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cars.h"
#include "engine/whole_file.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

// Puts the input in place of race 3's strengths file, applies it to the installed cars and
// restores them through the same table. Any bytes, even none, must count as applied.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Both must be built with the same arguments as the season's own car files, since they are
  // compared byte for byte.
  static const std::string kPlayer = fuzz_support::CarFile(7, "Player One", "PONE");
  static const std::string kGordon = fuzz_support::CarFile(24, "Jeff Gordon", "GORDON");
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  season.Write("util/races/03/03.set", fuzz_support::FileOf(data, size));
  const engine::SeasonContext& context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  testing_support::RecordingDialog& dialog = fuzz_support::FreshDialog();
  engine::FieldTable& table = fuzz_support::FreshTable();
  FUZZ_CHECK(engine::ApplyRaceStrengths(context, table, dialog) ==
             engine::StrengthsResult::kApplied);
  // The player's car never takes race strengths.
  FUZZ_CHECK(engine::ReadWholeFile("c:\\sim\\cars\\t_player.car") == kPlayer);
  FUZZ_CHECK(engine::RestoreStrengths(context, table));
  // Whatever the input set for car 24, its eight values must be back at 90 to 97.
  FUZZ_CHECK(engine::ReadWholeFile("c:\\sim\\cars\\gordon.car") == kGordon);
  return 0;
}
