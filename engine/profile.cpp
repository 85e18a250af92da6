/*
 * Supplies the constants that the engine reads through a context's profile: file names, size
 * limits, saved-game layout and arithmetic mode. Each profile is a function-local static, built on
 * the first call and returned by const reference, so its address holds for the rest of the run.
 * The DOS edition derives from the Windows one; Velmar's stands alone and ProfileOf never returns
 * it.
 */
#include "engine/season.h"
#include "engine/season_layout.h"
#include "engine/texts.h"

namespace engine {

const SeasonProfile& KaldoraWindowsProfile() {
  static const SeasonProfile kProfile{
      .program = Program::kKaldora,
      .seasonFileName = kKaldoraSeasonFileName,
      .savedGameName = kWindowsSavedGameName,
      .savedGameSlotBase = 36,
      .asksBusch = false,
      .dosArithmetic = false,
      .pathBufferSize = 260,
      .utilDirBufferSize = 260,
      .simExeNameBufferSize = 260,
      .maxSimPathLength = 255,
      // The race number is one byte and race 255 would advance to 0.
      .maxRaceCount = 254,
      .carFileNameBufferSize = 16,
      .exportNameBufferSize = 32,
      .reportLineChars = 249,
      .texts = &KaldoraTexts(),
  };
  return kProfile;
}

const SeasonProfile& KaldoraDosProfile() {
  static const SeasonProfile kProfile = [] {
    // A copy, so the overrides leave the Windows profile alone; everything else, dosArithmetic =
    // false included, follows it.
    SeasonProfile q = KaldoraWindowsProfile();
    q.savedGameName = kDosSavedGameName;
    // Car i's slot is at base + 4 * i: the third car's is 314 + 8 = 322, against 44 for Windows.
    q.savedGameSlotBase = 314;
    return q;
  }();
  return kProfile;
}

// No default: a new edition is a compile error (-Wswitch) until it has its
// profile.
const SeasonProfile& ProfileOf(SimEdition edition) {
  switch (edition) {
    case SimEdition::kWindows:
      return KaldoraWindowsProfile();
    case SimEdition::kDos:
      return KaldoraDosProfile();
  }
  return KaldoraWindowsProfile();  // not an edition: unreachable
}

// UtilDirFits allows one character less than each buffer: 65 for the util directory, 79 for a race
// file path.
const SeasonProfile& VelmarProfile() {
  static const SeasonProfile kProfile{
      .program = Program::kVelmar,
      .seasonFileName = kVelmarSeasonFileName,
      .savedGameName = kDosSavedGameName,
      .savedGameSlotBase = 314,
      .asksBusch = true,
      .dosArithmetic = true,
      .pathBufferSize = 80,
      .utilDirBufferSize = 66,
      .simExeNameBufferSize = 13,
      .maxSimPathLength = 79,
      // Two-digit race numbers.
      .maxRaceCount = 99,
      .carFileNameBufferSize = 13,
      .exportNameBufferSize = 30,
      .reportLineChars = 149,
      .texts = &VelmarTexts(),
  };
  return kProfile;
}

}  // namespace engine
