// The journal a dead run left and the season files beside it, and the
// start's recovery over them: whatever the journal says, nothing is
// written outside the season's folders (the season's path guard), the
// points file is never changed, and the race the season file names agrees
// with the points file: it moves on only past a race whose scoring the
// points file and the standings report hold, and back only to a race whose
// kept copy the points file is.
//
// The input: byte 0 picks the program; byte 1 the race the season file
// names (1 + its low two bits) and, with its top bit, that the journal's
// part is records only, sealed here with the magic and the checksum (so
// that the fuzzer reaches the records); then parts split by "\n#~#\n":
// the journal, the points file, the standings report of the season's race
// and the points file kept before the race before it. A missing part is a
// missing file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/journal.h"
#include "engine/recovery.h"
#include "engine/season_file.h"
#include "tests/fuzz/fuzz_season.h"

namespace {

constexpr std::string_view kSeparator = "\n#~#\n";

std::vector<std::string_view> Parts(std::string_view rest) {
  std::vector<std::string_view> parts;
  while (parts.size() < 3) {
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(rest);
  return parts;
}

std::string Sealed(std::string_view records) {
  std::string out = "KVJ1";
  out += records;
  engine::AppendI32LE(out, static_cast<std::int32_t>(engine::Checksum(out)));
  return out;
}

std::string SeasonFile(int race) {
  const std::string sim = "c:\\sim\\nascar.exe";
  std::string bytes(1, static_cast<char>(race + engine::kSeasonFileOffset));
  bytes += '\1';
  bytes += static_cast<char>(sim.size());
  return bytes + sim;
}

// Whether the file holds `bytes`, or is missing when there are none.
bool Holds(const fuzz_support::Season& season, std::string_view rel,
           const std::optional<std::string>& bytes) {
  return season.Has(rel) ? bytes && season.Read(rel) == *bytes : !bytes;
}

// A file's lines as text mode reads them, each ended; nothing when it
// cannot be read.
std::optional<std::string> LinesOf(const std::string& path) {
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!f) return std::nullopt;
  std::string text, piece;
  while (f.ReadLine(piece, 4096)) text += piece;
  if (f.Failed()) return std::nullopt;
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const engine::SeasonProfile& profile = fuzz_support::PickProfile(data, size);
  if (size < 2) return 0;
  const int race = 1 + (data[1] & 3);
  const bool seal = (data[1] & 0x80) != 0;
  const std::vector<std::string_view> parts =
      Parts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));

  const std::string journal = seal ? Sealed(parts[0]) : std::string(parts[0]);
  std::optional<std::string> points;
  if (parts.size() > 1) points = std::string(parts[1]);
  const std::string raceText = engine::RaceText(race);
  const std::string report = "util/" + engine::ReportName(raceText, engine::RaceReport::kStandings);
  const std::string backupName = engine::PointsBackupName(engine::RaceText(race - 1));
  const std::string backup = "util/" + backupName;
  season.Write(std::string("util/") + profile.seasonFileName, SeasonFile(race));
  season.Write("util/kaldora.jnl", journal);
  if (points) {
    season.Write("util/kaldora.pts", *points);
  } else {
    season.Remove("util/kaldora.pts");
  }
  if (parts.size() > 2) season.Write(report, parts[2]);
  if (parts.size() > 3) season.Write(backup, parts[3]);

  engine::SeasonContext context(profile);
  context.utilDir = "C:\\util";
  testing_support::RecordingDialog dialog;
  const engine::RecoveryResult result = engine::RecoverLoans(context, dialog);

  const std::optional<engine::Journal> read = engine::ParseJournal(journal);
  // A season put away goes, whole, into a folder of util\seasons; what
  // that step does is checked with season_check's own tests.
  if (read && read->putAway) return 0;
  // A rebuild removes the points file of a season that has scored no race.
  const bool rebuiltAway = read && read->rebuild && race == 1 && !season.Has("util/kaldora.pts");
  FUZZ_CHECK(rebuiltAway || Holds(season, "util/kaldora.pts", points));
  const std::optional<engine::SeasonFileData> after =
      engine::PeekSeasonFile(std::string("C:\\util\\") + profile.seasonFileName);
  FUZZ_CHECK(after.has_value());
  const int now = after->raceNumber;
  if (now == race + 1) {
    // Past the race only for its scoring, with the points file and the
    // standings report that the scoring left.
    FUZZ_CHECK(read && read->scoring && read->scoring->raceNumber == race);
    FUZZ_CHECK(engine::StandingsReportAgrees(context, static_cast<std::uint8_t>(race)));
  } else if (now != race) {
    // Back only to the race being taken back, whose kept copy the points
    // file is.
    FUZZ_CHECK(now < race && read && read->undo && read->undo->raceNumber == now);
    FUZZ_CHECK(now == race - 1 && points && parts.size() > 3);
    FUZZ_CHECK(LinesOf("C:\\util\\kaldora.pts") == LinesOf("C:\\util\\" + backupName));
  }
  if (result == engine::RecoveryResult::kRecovered) FUZZ_CHECK(!season.Has("util/kaldora.jnl"));
  return 0;
}
