// The installed car set list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/cars.h"
#include "tests/fuzz/fuzz_season.h"

// Loads the field from a car list made of the input and holds LoadField to its own result: a
// complete field must fit the table with plain car file names, and any other result must name a
// missing car.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  season.Write("sim/cars/kaldora.lst", fuzz_support::FileOf(data, size));
  // Copied, not referenced: the car count is changed below, and the context handed out is kept
  // from input to input.
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  context.currentRace.carCount = engine::kMaxCars;
  auto table = std::make_unique<engine::FieldTable>();
  if (engine::LoadField(context, *table) == engine::FieldResult::kComplete) {
    FUZZ_CHECK(table->count <= static_cast<std::uint32_t>(engine::kMaxCars));
    for (std::uint32_t i = 0; i < table->count; ++i) {
      FUZZ_CHECK(engine::IsPlainName(table->cars[i].carFileName));
    }
  } else {
    FUZZ_CHECK(!table->missingCars.empty());
  }
  return 0;
}
