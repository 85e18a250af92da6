// The whole calendar, read by the start-up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/open_season.h"
#include "engine/season_file.h"
#include "tests/fuzz/fuzz_season.h"

// Opens a season whose calendar is the fuzzer's bytes, beside a season file built here to name a
// race and the simulator's path. A season that does not open passes unchecked; one that opens must
// have its car count, track name and race number within bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const engine::SeasonProfile& profile = fuzz_support::PickProfile(data, size);
  // The race of the season file comes from the same byte.
  const unsigned race = size == 0 ? 1 : 1 + data[0] / 3 % 5;
  // Laid out as race byte, a 1, path length in one byte, path. A first input byte of 7 gives 7 / 3
  // % 5 = 2, so race 3.
  std::string file;
  file.push_back(static_cast<char>(race + engine::kSeasonFileOffset));
  file.push_back(1);
  const std::string exe = "c:\\sim\\nascar.exe";
  file.push_back(static_cast<char>(exe.size()));
  file += exe;
  season.Write(std::string("util/") + profile.seasonFileName, file);
  season.Write("util/kaldora.cal", fuzz_support::FileOf(data, size));
  engine::SeasonContext context(profile);
  testing_support::RecordingDialog dialog;
  if (engine::OpenSeason(context, dialog) == engine::OpenResult::kOpened) {
    FUZZ_CHECK(context.currentRace.carCount <= engine::kMaxCars);
    FUZZ_CHECK(engine::IsPlainName(context.currentRace.trackName));
    FUZZ_CHECK(context.raceNumber <= context.raceCount);
  }
  return 0;
}
