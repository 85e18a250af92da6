// Set-up that the car, grid and scoring targets would otherwise repeat for
// every input, made once: field tables and a dialog put back to their fresh
// state for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/cars.h"
#include "engine/qualifying.h"
#include "engine/season.h"
#include "engine/standings.h"
#include "engine/whole_file.h"
#include "tests/fuzz/fuzz_season.h"
#include "tests/support/recording_dialog.h"

namespace fuzz_support {

// Field table `which` (0 or 1) as a new one is.
inline engine::FieldTable& FreshTable(std::size_t which = 0) {
  static std::unique_ptr<engine::FieldTable> tables[2] = {std::make_unique<engine::FieldTable>(),
                                                          std::make_unique<engine::FieldTable>()};
  // Made anew in place: one clearing pass, no whole temporary moved in.
  engine::FieldTable* table = tables[which].get();
  std::destroy_at(table);
  return *std::construct_at(table);
}

// A dialog that has been asked nothing (the targets queue no answers).
inline testing_support::RecordingDialog& FreshDialog() {
  static testing_support::RecordingDialog dialog;
  dialog.calls.clear();
  dialog.end_status.reset();
  return dialog;
}

// Race 3 scored into the season: the field stays within its table, and a
// scoring that fails says so and leaves the points file as it was
// (`points`, nothing when there was none; a view of the bytes the target
// wrote, not a copy of them). The context is the program's made-once one
// copied into a kept one (its strings keep their room), the table and
// dialog as new.
inline void CheckScoring(const engine::SeasonProfile& profile,
                         std::optional<std::string_view> points) {
  static engine::SeasonContext context(profile);
  context = Season::Context(profile);
  context.currentRace.carCount = engine::kMaxCars;
  engine::FieldTable& table = FreshTable();
  testing_support::RecordingDialog& dialog = FreshDialog();
  engine::ScoreResult result = engine::ScoreRace(context, table, dialog);
  FUZZ_CHECK(table.count <= static_cast<std::uint32_t>(engine::kMaxDrivers));
  if (result != engine::ScoreResult::kScored) {
    FUZZ_CHECK(!dialog.calls.empty());
    const std::optional<std::string> now = engine::ReadWholeFile("kaldora.pts");
    FUZZ_CHECK(now.has_value() == points.has_value() && (!now || *now == *points));
  }
  // What the dialog was told goes within this input: kept to the next one,
  // it would look like a leak to the fuzzer, which then runs the input again.
  dialog.calls.clear();
}

// The grid of race 3 from the season as it stands: the saved game keeps
// its length and changes only in the field's slots. Context, table and
// dialog as CheckScoring keeps them; the saved game's bytes before and
// after are read into kept buffers.
inline void CheckGrid(const engine::SeasonProfile& profile) {
  static engine::SeasonContext context(profile);
  context = Season::Context(profile);
  engine::FieldTable& table = FreshTable();
  FUZZ_CHECK(engine::LoadField(context, table) == engine::FieldResult::kComplete);
  testing_support::RecordingDialog& dialog = FreshDialog();
  engine::ReadPlayerQualifying(context, table);
  engine::ReadRealQualifying(context, table);
  static std::string before;
  static std::string after;
  FUZZ_CHECK(engine::ReadWholeFileInto(context.savedGamePath, before));
  const engine::GridResult result = engine::ComputeGrid(context, table, dialog);
  FUZZ_CHECK(engine::ReadWholeFileInto(context.savedGamePath, after));
  // Told within this input, as in CheckScoring.
  dialog.calls.clear();
  const std::size_t base = context.profile->savedGameSlotBase;
  CheckChangedOnlyWithin(before, after, base, base + 4 * 3);
  if (result != engine::GridResult::kDone) return;
  // The grid holds every car of the field once: no two cars on one slot.
  bool taken[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int64_t slot = table.qualOrder[i].savedGameSlot;
    FUZZ_CHECK(slot >= static_cast<std::int64_t>(base) &&
               slot < static_cast<std::int64_t>(base) + 12);
    FUZZ_CHECK((slot - static_cast<std::int64_t>(base)) % 4 == 0);
    FUZZ_CHECK(!taken[(slot - base) / 4]);
    taken[(slot - base) / 4] = true;
  }
}

}  // namespace fuzz_support
