// The race folder's strengths file NN.set.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/cars.h"
#include "engine/whole_file.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  season.Write("util/races/03/03.set", fuzz_support::FileOf(data, size));
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  testing_support::RecordingDialog dialog;
  auto table = std::make_unique<engine::FieldTable>();
  const std::string player = fuzz_support::CarFile(7, "Player One", "PONE");
  FUZZ_CHECK(engine::ApplyRaceStrengths(context, *table, dialog) ==
             engine::StrengthsResult::kApplied);
  // The player's car never takes race strengths.
  FUZZ_CHECK(engine::ReadWholeFile("c:\\sim\\cars\\t_player.car") == player);
  FUZZ_CHECK(engine::RestoreStrengths(context, *table));
  FUZZ_CHECK(engine::ReadWholeFile("c:\\sim\\cars\\gordon.car") ==
             fuzz_support::CarFile(24, "Jeff Gordon", "GORDON"));
  return 0;
}
