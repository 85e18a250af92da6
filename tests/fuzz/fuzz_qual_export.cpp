// The simulator's qualifying export NNqual.stn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "cars.h"
#include "fuzz_season.h"
#include "qualifying.h"
#include "whole_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  season.Write("sim/03qual.stn", fuzz_support::FileOf(data, size));
  engine::SeasonContext context =
      fuzz_support::Season::Context(fuzz_support::PickProfile(data, size));
  auto table = std::make_unique<engine::FieldTable>();
  FUZZ_CHECK(engine::LoadField(context, *table) == 0);
  testing_support::RecordingDialog dialog;
  engine::ReadPlayerQualifying(context, *table);
  engine::ReadRealQualifying(context, *table);
  const std::string before = *engine::ReadWholeFile(context.savedGamePath);
  engine::ComputeGrid(context, *table, dialog);
  // The saved game keeps its length and changes only in its slots.
  const std::string after = *engine::ReadWholeFile(context.savedGamePath);
  FUZZ_CHECK(after.size() == before.size());
  const std::size_t base = context.profile->savedGameSlotBase;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i]) FUZZ_CHECK(i >= base && i < base + 4 * 3);
  }
  return 0;
}
