// The standings reports NNstand.stn of a season under way as
// season_check --history reads them, written as CSV and HTML. Nothing is
// changed; no text of a report gets into the page as markup.
#include <string.h>  // memmem

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "tests/fuzz/fuzz_season.h"
#include "tools/season_check/history.h"

namespace {

// One search of the page: a find stops at every '<' of it.
bool Holds(const std::string& text, std::string_view what) {
  return memmem(text.data(), text.size(), what.data(), what.size()) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string_view report = fuzz_support::FileOf(data, size);
  season.Write("util/03stand.stn", report);
  // A second race's report from the same bytes, cut.
  if (size > 0 && data[0] % 2)
    season.Write("util/01stand.stn", report.substr(0, report.size() / 2));
  // A season under way: its season file names the next race, 4, or 3 when
  // race 3 was taken back (its old report stays and is not read). A season
  // without one (every race's report looked for) is the history tests'.
  engine::SeasonFileData next;
  next.raceNumber = size > 0 && data[0] & 2 ? 3 : 4;
  next.simExePath = "c:\\sim\\nascar.exe";
  season.Write(std::string("util/") + engine::kSeasonFileNames[size > 0 && data[0] & 4 ? 1 : 0],
               engine::EncodeSeasonFile(next));
  const std::uint64_t before = season.Changes();
  const int last = season_tools::LastScoredRace("C:\\util");
  FUZZ_CHECK(last == next.raceNumber - 1);
  const auto history = season_tools::ReadSeasonHistory("C:\\util", last);
  const std::string csv = season_tools::HistoryCsv(history);
  std::string why;
  const std::string player =
      season_tools::FindPlayerName("C:\\util", "c:\\sim\\nascar.exe", 3, why);
  FUZZ_CHECK(player.empty() != why.empty());
  const std::string html = season_tools::HistoryHtml(history, player);
  FUZZ_CHECK(season.Changes() == before);
  FUZZ_CHECK(history.size() <= 2);
  for (std::size_t i = 0; i < history.size(); ++i) {
    FUZZ_CHECK(history[i].race <= last);
    if (i + 1 < history.size()) FUZZ_CHECK(history[i].race < history[i + 1].race);
  }
  FUZZ_CHECK(!Holds(html, "<script"));
  // A report's text may say "javascript:" as text; no attribute may start
  // with it.
  FUZZ_CHECK(!Holds(html, "=\"javascript:"));
  FUZZ_CHECK(!Holds(html, "='javascript:"));
  return 0;
}
