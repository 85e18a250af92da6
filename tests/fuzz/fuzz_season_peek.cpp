// A season file as the authors' tools read it and rewrite its race number.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/season_file.h"
#include "tests/fuzz/fuzz_season.h"

// Peeks at the input as a season file, which must change nothing on the drive, and stops there if
// it is refused. An accepted file gets a new race number, then is read again to show that the
// other fields survived.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string file(fuzz_support::FileOf(data, size));
  season.Write("util/kaldora.ini", file);
  const std::uint64_t before = season.Changes();
  const std::optional<engine::SeasonFileData> peeked =
      engine::PeekSeasonFile("C:\\util\\KALDORA.INI");
  FUZZ_CHECK(season.Changes() == before);
  if (!peeked) return 0;
  // The subtraction wraps at 256, so a first byte below the offset gives a high race number, not a
  // negative one.
  FUZZ_CHECK(peeked->raceNumber == static_cast<std::uint8_t>(static_cast<std::uint8_t>(file[0]) -
                                                             engine::kSeasonFileOffset));
  // Here the first input byte is the race number to store, so all values from 0 to 255 are tried.
  const std::uint8_t race = size > 0 ? data[0] : 1;
  FUZZ_CHECK(engine::SetSeasonFileRace("C:\\util\\kaldora.ini", race));
  const std::string after = season.Read("util/kaldora.ini");
  // Byte 0 only.
  FUZZ_CHECK(after.size() == file.size());
  FUZZ_CHECK(static_cast<std::uint8_t>(after[0]) ==
             static_cast<std::uint8_t>(race + engine::kSeasonFileOffset));
  FUZZ_CHECK(after.compare(1, std::string::npos, file, 1, std::string::npos) == 0);
  const std::optional<engine::SeasonFileData> again =
      engine::PeekSeasonFile("c:\\util\\kaldora.ini");
  FUZZ_CHECK(again && again->raceNumber == race && again->buschFlag == peeked->buschFlag &&
             again->simExePath == peeked->simExePath);
  return 0;
}
