// The standings reports NNstand.stn as season_check --history reads them,
// written as CSV and HTML. Nothing is changed; no text of a report gets
// into the page as markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_season.h"
#include "tools/season_check/history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  const std::string report(fuzz_support::FileOf(data, size));
  season.Write("util/03stand.stn", report);
  // A second race's report from the same bytes, cut.
  if (size > 0 && data[0] % 2)
    season.Write("util/01stand.stn", report.substr(0, report.size() / 2));
  const auto before = season.Files();
  const int last = season_tools::LastScoredRace("C:\\util");
  const auto history = season_tools::ReadSeasonHistory("C:\\util", last > 0 ? last : 5);
  const std::string csv = season_tools::HistoryCsv(history);
  std::string why;
  const std::string player =
      season_tools::FindPlayerName("C:\\util", "c:\\sim\\nascar.exe", 3, why);
  FUZZ_CHECK(player.empty() != why.empty());
  const std::string html = season_tools::HistoryHtml(history, player);
  FUZZ_CHECK(season.Files() == before);
  FUZZ_CHECK(history.size() <= 2);
  for (std::size_t i = 0; i + 1 < history.size(); ++i) {
    FUZZ_CHECK(history[i].race < history[i + 1].race);
  }
  FUZZ_CHECK(html.find("<script") == std::string::npos);
  FUZZ_CHECK(html.find("javascript:") == std::string::npos);
  return 0;
}
