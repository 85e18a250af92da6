// The season points file, merged with a race.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_season.h"
#include "standings.h"
#include "whole_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  const std::string_view file = fuzz_support::FileOf(data, size);
  season.Write("util/kaldora.pts", file);
  std::optional<std::string> points = std::string(file);
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  context.currentRace.carCount = engine::kMaxCars;
  auto table = std::make_unique<engine::FieldTable>();
  testing_support::RecordingDialog dialog;
  int result = engine::ScoreRace(context, *table, dialog);
  FUZZ_CHECK(table->count <= static_cast<std::uint32_t>(engine::kMaxDrivers));
  if (result != 0) {
    FUZZ_CHECK(!dialog.calls.empty());
    FUZZ_CHECK(engine::ReadWholeFile("kaldora.pts") == points);
  }
  return 0;
}
