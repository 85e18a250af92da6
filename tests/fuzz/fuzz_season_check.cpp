// season_check over a season one of whose files is the input: the
// calendar, a race folder's strengths file, real qualifying or car set
// list, or the season file. The checker must not change any file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/season_layout.h"
#include "tests/fuzz/fuzz_season.h"
#include "tools/season_check/season_check.h"

namespace {

constexpr const char* kCalendar =
    "3\r\n"
    "    Event                Track       Cars  AI     Real    Type   Temp  Wind  Dir\r\n"
    "    Daytona 500          daytona     3     98     100     0      25    10    NE\r\n"
    "    Rockingham           daytona     3     98     100     1      25    10    NE\r\n"
    "    Atlanta              daytona     3     98     100     0      25    10    N\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input run(season);
  const engine::SeasonProfile& profile = fuzz_support::PickProfile(data, size);
  // The same for every input: built once.
  static const std::string exe = "c:\\sim\\nascar.exe";
  static const std::string seasonFile =
      std::string("\x04\x01") + static_cast<char>(exe.size()) + exe;
  static const std::string kaldoraSeason = std::string("util/") + engine::kKaldoraSeasonFileName;
  static const std::string velmarSeason = std::string("util/") + engine::kVelmarSeasonFileName;
  const std::string_view name = profile.seasonFileName;
  std::string otherSeason;
  if (name != engine::kKaldoraSeasonFileName && name != engine::kVelmarSeasonFileName) {
    otherSeason = "util/" + std::string(name);
  }
  const std::string& seasonPath = name == engine::kKaldoraSeasonFileName  ? kaldoraSeason
                                  : name == engine::kVelmarSeasonFileName ? velmarSeason
                                                                          : otherSeason;
  season.Write(seasonPath, seasonFile);
  season.Write("util/kaldora.cal", kCalendar);
  const char* files[] = {"util/kaldora.cal", "util/races/03/03.set", "util/races/03/03qual.txt",
                         "util/races/03/kaldora.lst", nullptr};
  const char* target = files[size == 0 ? 0 : data[0] / 3 % 5];
  season.Write(target != nullptr ? std::string_view(target) : std::string_view(seasonPath),
               fuzz_support::FileOf(data, size));
  const std::uint64_t before = season.Changes();
  // Kept from input to input: only what the input picks is set anew.
  static season_tools::CheckInput input;
  input.utilDir = "C:\\util";
  input.simExePath = size > 0 && data[0] % 2 ? std::string_view() : std::string_view(exe);
  input.profile = &profile;
  const season_tools::CheckReport report = season_tools::CheckSeason(input);
  const std::string text = season_tools::FormatReport(report);
  FUZZ_CHECK(season.Changes() == before);
  // Each problem's first line is in the report, after the one before's.
  std::size_t at = 0;
  for (const auto& problem : report.problems) {
    FUZZ_CHECK(problem.race >= 0 && problem.race <= report.races);
    const std::string_view first =
        std::string_view(problem.text).substr(0, problem.text.find('\n'));
    at = text.find(first, at);
    FUZZ_CHECK(at != std::string::npos);
  }
  return 0;
}
