// One race line of the calendar.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/calendar.h"
#include "tests/fuzz/fuzz_season.h"

// Parses the input directly as one line, with no season set up, and bounds the lengths of the
// names it yields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  engine::ParsedRaceLine race = engine::ParseRaceLine(line);
  FUZZ_CHECK(race.entry.eventName.size() <= 20);
  // The length limit holds only for a track field read as a name.
  if (race.track == engine::TrackField::kName) FUZZ_CHECK(race.entry.trackName.size() <= 8);
  return 0;
}
