// velmar's report screens drawn on the headless backend: the race results
// NNrace.stn, the standings NNstand.stn, and the qualifying order that the
// qualifying export and NNqual.txt give.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "dos/graphics/bgi.h"
#include "dos/graphics/headless.h"
#include "dos/screens.h"
#include "dos/velmar/velmar.h"
#include "engine/qualifying.h"
#include "tests/fuzz/fuzz_season.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  const std::string_view file = fuzz_support::FileOf(data, size);
  const int screen = size == 0 ? 0 : data[0] % 4;
  velmar::Velmar v;
  engine::SeasonContext& context = v.race.Context();
  context = fuzz_support::Season::Context(engine::VelmarProfile());
  v.race.SetPlayerName("Player One");
  engine::FieldTable& table = v.race.Table();
  switch (screen) {
    case 0:
      season.Write("util/03race.stn", file);
      break;
    case 1:
      season.Write("util/03stand.stn", file);
      break;
    case 2:
      season.Write("sim/03qual.stn", file);
      break;
    default:
      season.Write("util/races/03/03qual.txt", file);
      break;
  }
  if (screen >= 2) {
    FUZZ_CHECK(engine::LoadField(context, table) == engine::FieldResult::kComplete);
    engine::ReadPlayerQualifying(context, table);
    engine::ReadRealQualifying(context, table);
    for (std::size_t i = 0; i < 3; ++i) table.qualOrder[i] = table.entries[i];
    engine::SortQualOrder(table);
  }
  const auto before = season.Files();
  // A key for every page the standings can have, and one to leave.
  bgi::HeadlessBackend& backend = bgi::UseHeadless(std::deque<int>(file.size() / 29 + 2, ' '));
  dos::StartGraphics();
  if (screen == 0) {
    velmar::ShowRaceResultsScreen(v);
  } else if (screen == 1) {
    velmar::ShowStandingsScreen(v);
  } else {
    velmar::ShowQualifyingResultsScreen(v);
  }
  dos::StopGraphics();
  FUZZ_CHECK(backend.keys_read >= 1);
  FUZZ_CHECK(season.Files() == before);
  return 0;
}
