// Set-up that the car targets would otherwise repeat for every input, made
// once: the race 3 context of each program (the engine only reads it), and
// field tables and a dialog put back to their fresh state for each input.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "engine/season.h"
#include "tests/fuzz/fuzz_season.h"
#include "tests/support/recording_dialog.h"

namespace fuzz_support {

inline const engine::SeasonContext& ContextOf(const engine::SeasonProfile& profile) {
  static const engine::SeasonContext kContexts[] = {
      Season::Context(engine::KaldoraWindowsProfile()),
      Season::Context(engine::KaldoraDosProfile()), Season::Context(engine::VelmarProfile())};
  for (const engine::SeasonContext& c : kContexts) {
    if (c.profile == &profile) return c;
  }
  std::abort();
}

// Field table `which` (0 or 1) as a new one is.
inline engine::FieldTable& FreshTable(std::size_t which = 0) {
  static std::unique_ptr<engine::FieldTable> tables[2] = {std::make_unique<engine::FieldTable>(),
                                                          std::make_unique<engine::FieldTable>()};
  engine::FieldTable& table = *tables[which];
  table = engine::FieldTable{};
  return table;
}

// A dialog that has been asked nothing (the targets queue no answers).
inline testing_support::RecordingDialog& FreshDialog() {
  static testing_support::RecordingDialog dialog;
  dialog.calls.clear();
  dialog.end_status.reset();
  return dialog;
}

}  // namespace fuzz_support
