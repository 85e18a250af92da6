// The season file: read at every start.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/season_file.h"
#include "tests/fuzz/fuzz_season.h"

// Writes the input as the picked program's season file and opens it with a bare context. Either
// the file opens and leaves a simulator path that fits the profile, or the dialog has recorded an
// end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const engine::SeasonProfile& profile = fuzz_support::PickProfile(data, size);
  season.Write(std::string("util/") + profile.seasonFileName, fuzz_support::FileOf(data, size));
  engine::SeasonContext context(profile);
  testing_support::RecordingDialog dialog;
  if (engine::OpenSeasonFile(context, dialog) == engine::SeasonFileResult::kOpened) {
    FUZZ_CHECK(engine::SimPathFits(profile, context.simExePath));
  } else {
    // A refused file must end the program with status 1.
    FUZZ_CHECK(dialog.end_status == 1);
  }
  season.Remove(std::string("util/") + profile.seasonFileName);
  return 0;
}
