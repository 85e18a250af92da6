// The three ways the season runs (kaldora with either simulator, velmar),
// for the tests that check every program's output against its goldens.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/season.h"

namespace testing_support {

// The golden files are named by program: both kaldora variants write the
// same bytes.
inline const char* ProgramName(const engine::SeasonProfile& p) {
  return p.program == engine::Program::kVelmar ? "velmar" : "kaldora";
}

struct Variant {
  const char* name;
  const engine::SeasonProfile& (*profile)();
};
inline const Variant kVariants[] = {{"KaldoraWindows", engine::KaldoraWindowsProfile},
                                    {"KaldoraDos", engine::KaldoraDosProfile},
                                    {"Velmar", engine::VelmarProfile}};

// Names the instances of a suite parameterised over kVariants.
inline std::string VariantName(const ::testing::TestParamInfo<Variant>& info) {
  return info.param.name;
}

}  // namespace testing_support
