// The authors' CSV files: any bytes, cut into calendar.csv and two race
// sheets at each "\n--\n", built into a season in memory. A season that the
// build accepts must read back, with the programs' readers, as it was
// written: every race line in its columns, every line within the length
// the programs read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calendar.h"
#include "engine/paths.h"
#include "tests/fuzz/fuzz_season.h"
#include "tools/season_check/csv_season.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);  // every line ends in CR LF
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Cut where it lies: each sheet is copied once, into its file.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"calendar.csv", "races/01.csv", "races/02.csv"};
  season_tools::FileSet sheets;
  std::size_t at = 0;
  for (const char* name : names) {
    std::size_t end = input.find("\n--\n", at);
    sheets[name] =
        input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (end == std::string_view::npos) break;
    at = end + 4;
  }
  std::vector<season_tools::SheetProblem> problems;
  season_tools::FileSet season = season_tools::SeasonFromSheets(sheets, 99, problems);
  FUZZ_CHECK(season.empty() != problems.empty());
  for (const season_tools::SheetProblem& problem : problems) {
    FUZZ_CHECK(!problem.file.empty() && !problem.text.empty());  // every problem is told whole
  }
  if (season.empty()) return 0;

  const std::vector<std::string> cal = Lines(season["kaldora.cal"]);
  FUZZ_CHECK(cal.size() >= 3);
  const std::int32_t races = engine::ReadDecimal(cal[0]);
  FUZZ_CHECK(races >= 1 && static_cast<std::size_t>(races) + 2 == cal.size());
  for (std::int32_t r = 1; r <= races; ++r) {
    const std::string& line = cal[static_cast<std::size_t>(r) + 1];
    FUZZ_CHECK(line.size() < engine::kCalendarLineChars);
    const engine::ParsedRaceLine parsed = engine::ParseRaceLine(line);
    FUZZ_CHECK(parsed.track == engine::TrackField::kName);
    FUZZ_CHECK(engine::IsPlainName(parsed.entry.trackName));
    FUZZ_CHECK(parsed.entry.carCount >= 1 && parsed.entry.carCount <= engine::kMaxCars);
    const std::string nn = engine::RaceText(r);
    const std::string list = season["races/" + nn + "/kaldora.lst"];
    FUZZ_CHECK(!list.empty());
    for (const std::string& name : {nn + "qual.txt", nn + ".set", nn + "grid.txt"}) {
      auto file = season.find("races/" + nn + "/" + name);
      if (file == season.end()) continue;
      for (const std::string& l : Lines(file->second)) FUZZ_CHECK(l.size() < 249);
    }
  }
  return 0;
}
