// velmar's report screens drawn on the headless backend: the race results
// NNrace.stn, the standings NNstand.stn, and the qualifying order that the
// qualifying export and NNqual.txt give.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/graphics/bgi.h"
#include "dos/graphics/headless.h"
#include "dos/screens.h"
#include "dos/velmar/velmar.h"
#include "engine/qualifying.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"

namespace {

// The field as the season's car set gives it, loaded once: no input is
// the car set, so every input would load the same.
const engine::FieldTable& LoadedField() {
  static const std::unique_ptr<const engine::FieldTable> kLoaded = [] {
    auto table = std::make_unique<engine::FieldTable>();
    FUZZ_CHECK(engine::LoadField(fuzz_support::Season::Context(engine::VelmarProfile()), *table) ==
               engine::FieldResult::kComplete);
    return table;
  }();
  return *kLoaded;
}

const engine::FieldTable& EmptyField() {
  static const std::unique_ptr<const engine::FieldTable> kEmpty =
      std::make_unique<engine::FieldTable>();
  return *kEmpty;
}

// The program's state after its start-up at race 3, put back for every
// input as a new one would start, with `table` as its field. Made once, for
// the table is large, and its car set installed once as the program
// installs it, which reads the player's name (Player One): the screens
// change neither the context nor the name.
velmar::Velmar& FreshVelmar(const engine::FieldTable& table) {
  static velmar::Velmar v(fuzz_support::Season::Context(engine::VelmarProfile()));
  static const bool kInstalled = [] {
    const bool installed =
        v.race.InstallCarSet(fuzz_support::FreshDialog()) == engine::InstallResult::kInstalled;
    // What it told goes with the input that made it.
    fuzz_support::FreshDialog();
    return installed;
  }();
  FUZZ_CHECK(kInstalled && v.race.PlayerName() == "Player One");
  v.race.Table() = table;
  v.dialog = nullptr;
  v.menuSelection = 0;
  v.exitRequested = 0;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string_view file = fuzz_support::FileOf(data, size);
  const int screen = size == 0 ? 0 : data[0] % 4;
  // The qualifying screen shows the field as loaded; the others have none.
  velmar::Velmar& v = FreshVelmar(screen >= 2 ? LoadedField() : EmptyField());
  // The readers take a context of their own; they change nothing in it.
  engine::SeasonContext context = v.race.Context();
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
    engine::ReadPlayerQualifying(context, table);
    engine::ReadRealQualifying(context, table);
    for (std::size_t i = 0; i < 3; ++i) table.qualOrder[i] = table.entries[i];
    engine::SortQualOrder(table);
  }
  const std::uint64_t before = season.Changes();
  // A key for every page the standings can have, and one to leave.
  bgi::HeadlessBackend& backend = bgi::UseHeadless();
  backend.keys.assign(file.size() / 29 + 2, ' ');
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
  FUZZ_CHECK(season.Changes() == before);
  // The backend and its keys go with the input that made them, as its files
  // do, so that no run keeps memory that the next one frees.
  bgi::SetBackend(nullptr);
  return 0;
}
