#include "engine/standings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/journal.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr std::size_t kResultLineChars = 149;
constexpr std::size_t kPointsLineChars = 119;
constexpr int kHeadingLines = 7;
constexpr std::size_t kNameWidth = 25;
constexpr std::size_t kResultNameColumn = 13;
constexpr std::size_t kPointsNameColumn = 8;

// The DOS program keeps every count, position and total in 16 bits.
std::int32_t Narrow(std::int64_t value, bool dos) {
  if (dos) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

std::int32_t Add(std::int32_t a, std::int32_t b, bool dos) {
  return Narrow(static_cast<std::int64_t>(a) + b, dos);
}

// A decimal integer from its first column: leading blanks skipped, an
// optional sign, then digits; no digits (or a column past the end) give 0.
std::int32_t ReadNumber(std::string_view line, std::size_t column, bool dos) {
  if (column >= line.size()) return 0;
  std::size_t i = column;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  std::int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (value < 1000000000000LL) value = value * 10 + (line[i] - '0');
  }
  return Narrow(negative ? -value : value, dos);
}

// The name field: up to 25 characters from its column, ending before the
// first two consecutive blanks within them.
std::string_view NameField(std::string_view line, std::size_t column) {
  return CutAtPairOfBlanks(Columns(line, column, kNameWidth));
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A points-file line has a driver only when it reaches the name column.
bool HasNameField(std::string_view content) {
  return content.size() > kPointsNameColumn;
}

// The name of a points-file line as it is compared and read back: the
// field from its column, blanks around it removed (a three-digit car
// number moves the name one column to the right).
std::string_view PointsLineName(std::string_view content) {
  std::string_view rest = content.substr(kPointsNameColumn);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::size_t shift = content.size() - kPointsNameColumn - rest.size();
  return TrimBlanks(NameField(content, kPointsNameColumn + shift));
}

FieldEntry ReadPointsLine(std::string_view content, bool dos) {
  FieldEntry e;
  e.points = ReadNumber(content, 0, dos);
  e.carNumber = ReadNumber(content, 5, dos);
  SetFixedText(e.driverName, PointsLineName(content));
  e.lapsCompleted = ReadNumber(content, 34, dos);
  e.lapsLed = ReadNumber(content, 40, dos);
  e.starts = ReadNumber(content, 46, dos);
  e.wins = ReadNumber(content, 49, dos);
  e.poles = ReadNumber(content, 52, dos);
  e.top5 = ReadNumber(content, 55, dos);
  e.top10 = ReadNumber(content, 58, dos);
  e.bestFinish = ReadNumber(content, 61, dos);
  e.worstFinish = ReadNumber(content, 64, dos);
  return e;
}

// The longest report or points line, with every number at its widest.
constexpr std::size_t kLongestLine = 200;

// Appends what snprintf put into `buf` (its result `n`).
void AppendPrinted(std::string& out, const char (&buf)[kLongestLine], int n) {
  if (n > 0) out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

void AppendPointsLine(std::string& out, const FieldEntry& e) {
  char buf[kLongestLine];
  const int n = std::snprintf(
      buf, sizeof buf, "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\n", e.points,
      e.carNumber, CString(e.driverName).text, e.lapsCompleted, e.lapsLed, e.starts, e.wins,
      e.poles, e.top5, e.top10, e.bestFinish, e.worstFinish);
  AppendPrinted(out, buf, n);
}

// Fills entries from the race results; returns how many were scored.
std::size_t ReadResults(platform::File& file, FieldTable& table, std::size_t maxResults, bool dos) {
  std::size_t count = 0;
  int counted = 0;
  std::string line;
  // Room for the longest line at once, not grown piece by piece.
  line.reserve(kResultLineChars);
  while (count < maxResults && file.ReadLine(line, kResultLineChars)) {
    if (line[0] == '\n') continue;
    if (++counted <= kHeadingLines) continue;
    std::string_view c = Content(line);
    FieldEntry& e = table.entries[count];
    e.finishPosition = ReadNumber(c, 0, dos);
    const std::int32_t start = ReadNumber(c, 3, dos);
    e.carNumber = ReadNumber(c, 8, dos);
    SetFixedText(e.driverName, NameField(c, kResultNameColumn));
    e.lapsCompleted = ReadNumber(c, 40, dos);
    e.lapsLed = ReadNumber(c, 44, dos);
    e.points = kRacePointsTable[count] + (e.lapsLed > 0 ? 5 : 0);
    e.wins = e.finishPosition == 1 ? 1 : 0;
    e.poles = start == 1 ? 1 : 0;
    e.starts = 1;
    e.top5 = e.finishPosition >= 1 && e.finishPosition <= 5 ? 1 : 0;
    e.top10 = e.finishPosition >= 1 && e.finishPosition <= 10 ? 1 : 0;
    e.bestFinish = e.finishPosition;
    e.worstFinish = e.finishPosition;
    ++count;
  }
  return count;
}

void AddSeasonLine(FieldEntry& e, const FieldEntry& line, bool dos) {
  e.points = Add(e.points, line.points, dos);
  e.lapsCompleted = Add(e.lapsCompleted, line.lapsCompleted, dos);
  e.lapsLed = Add(e.lapsLed, line.lapsLed, dos);
  e.starts = Add(e.starts, line.starts, dos);
  e.wins = Add(e.wins, line.wins, dos);
  e.poles = Add(e.poles, line.poles, dos);
  e.top5 = Add(e.top5, line.top5, dos);
  e.top10 = Add(e.top10, line.top10, dos);
  if (line.bestFinish < e.bestFinish) e.bestFinish = line.bestFinish;
  if (line.worstFinish > e.worstFinish) e.worstFinish = line.worstFinish;
}

// A text file's lines as read in pieces of at most kPointsLineChars: their
// characters one after the other and where each ends, in one buffer rather
// than a string a line.
class TextLines {
 public:
  std::size_t Count() const { return ends_.size(); }
  std::size_t Chars() const { return text_.size(); }
  std::string_view Line(std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(from, ends_[i] - from);
  }

  bool Read(std::string_view path) {
    text_.clear();
    ends_.clear();
    platform::File file = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
    if (!file) return false;
    // The text whole, then cut as C's fgets would read it: each line ends
    // after its line feed or after kPointsLineChars characters. Text mode
    // never gives more characters than the file has bytes.
    const std::int64_t length = file.Length();
    text_.resize(length > 0 ? static_cast<std::size_t>(length) : 512);
    std::size_t got = 0;
    for (;;) {
      if (got == text_.size()) text_.resize(2 * got);
      const std::size_t n = file.Read(text_.data() + got, text_.size() - got);
      if (n == 0) break;
      got += n;
    }
    text_.resize(got);
    // Every line but a last one ends at a line feed or at a full piece.
    std::size_t feeds = 0;
    for (std::size_t at = text_.find('\n'); at != std::string::npos;
         at = text_.find('\n', at + 1)) {
      ++feeds;
    }
    ends_.reserve(feeds + got / kPointsLineChars + 1);
    std::size_t lf = text_.find('\n');
    for (std::size_t at = 0; at < got;) {
      if (lf < at) lf = text_.find('\n', at);
      const std::size_t most = std::min(got, at + kPointsLineChars);
      at = lf < most ? lf + 1 : most;
      ends_.push_back(at);
    }
    // A file that ends without a line break still ends its last line: the
    // lines after it in the merged season must not join it.
    if (!text_.empty() && text_.back() != '\n') {
      text_ += '\n';
      ends_.back() = text_.size();
    }
    // A file cut short by a failed read would lose the drivers after it.
    return !file.Failed();
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The race's drivers by name, for the lines of the season: a line belongs
// to the first entry of the same name, compared whole (a name that lies
// inside a longer one is a different driver). The names are searched in
// byte order rather than one by one for every line.
class FieldNames {
 public:
  // A race has at most kMaxCars results.
  FieldNames(const FieldEntry* entries, std::size_t n)
      : n_(std::min(n, static_cast<std::size_t>(kMaxCars))) {
    for (std::size_t i = 0; i < n_; ++i) {
      names_[i] = TrimBlanks(FieldText(entries[i].driverName));
      order_[i] = static_cast<std::uint8_t>(i);
    }
    std::sort(order_, order_ + n_, [this](std::uint8_t a, std::uint8_t b) {
      return names_[a] < names_[b] || (names_[a] == names_[b] && a < b);
    });
  }

  // The first entry of that name, or nothing.
  std::optional<std::size_t> First(std::string_view name) const {
    const std::uint8_t* at =
        std::lower_bound(order_, order_ + n_, name,
                         [this](std::uint8_t i, std::string_view n) { return names_[i] < n; });
    if (at == order_ + n_ || names_[*at] != name) return std::nullopt;
    return *at;
  }

  // A line of the season names entry `first` (a result of First).
  void MarkInSeason(std::size_t first) { inSeason_[first] = true; }
  // Whether a line of the season names entry i.
  bool InSeason(std::size_t i) const { return i < n_ && inSeason_[*First(names_[i])]; }

 private:
  std::size_t n_;
  std::string_view names_[kMaxCars];
  std::uint8_t order_[kMaxCars];
  bool inSeason_[kMaxCars] = {};
};

bool WriteStandings(const SeasonContext& context, const FieldTable& table) {
  const StandingsTexts& texts = context.profile->texts->standings;
  std::string out;
  out.reserve(std::strlen(texts.reportHeading) + kLongestLine * (std::size_t{table.count} + 2));
  out.append("          Season standings after Race No ")
      .append(context.raceText)
      .append("\n               at '")
      .append(context.currentRace.eventName)
      .append("' ('")
      .append(context.currentRace.trackName)
      .append("' track)\n\n");
  out += texts.reportHeading;
  char buf[kLongestLine];
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const FieldEntry& e = table.entries[i];
    const int n = std::snprintf(
        buf, sizeof buf,
        "%2d   %2d    %-25s   %4d    %2d    %2d   %2d %5d %5d   %2d   %2d    %2d   %2d\n",
        static_cast<int>(i + 1), e.carNumber, CString(e.driverName).text, e.points, e.starts,
        e.wins, e.poles, e.lapsCompleted, e.lapsLed, e.top5, e.top10, e.bestFinish, e.worstFinish);
    AppendPrinted(out, buf, n);
  }
  return platform::ReplaceFileAtomically(ReportName(context.raceText, RaceReport::kStandings), out,
                                         platform::FileMode::kText);
}

// Called with the new points file's bytes as they will be on disk, just
// before it replaces the old one; false (after telling) stops the step.
using BeforeStore = std::function<bool(const std::string&)>;

// The points file's text as text mode writes it.
std::string OnDisk(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = std::min(text.find('\n', at), text.size());
    out.append(text.substr(at, lf - at));
    if (lf == text.size()) break;
    out += "\r\n";
    at = lf + 1;
  }
  return out;
}

// The standings report is written before the points file changes: a
// season merged without its report would be merged again when the step is
// repeated. A report whose season could not be stored is taken back.
ScoreResult ReportThenStore(const SeasonContext& context, const FieldTable& table,
                            const std::string& season, UserDialog& dialog,
                            const BeforeStore* beforeStore) {
  const StandingsTexts& texts = context.profile->texts->standings;
  const std::string report = ReportName(context.raceText, RaceReport::kStandings);
  if (!WriteStandings(context, table)) {
    dialog.Tell(Compose(texts.fileNotWritten, {report}));
    return ScoreResult::kNotMerged;
  }
  if (beforeStore != nullptr && !(*beforeStore)(OnDisk(season))) {
    platform::Remove(report);
    return ScoreResult::kNotMerged;
  }
  if (!platform::ReplaceFileAtomically(kPointsFileName, season, platform::FileMode::kText)) {
    platform::Remove(report);
    dialog.Tell(Compose(texts.fileNotWritten, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }
  return ScoreResult::kScored;
}

// Merges the scored race (entries 0 ... n-1) with the season in the points
// file; on success the entries hold the whole season, in file order.
ScoreResult MergeSeason(const SeasonContext& context, FieldTable& table, std::size_t n,
                        const StandingsTexts& texts, bool dos, UserDialog& dialog,
                        const BeforeStore* beforeStore) {
  TextLines lines;
  if (!lines.Read(kPointsFileName)) {
    dialog.Tell(Compose(texts.pointsUnreadable, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }

  std::string merged;
  merged.reserve(lines.Chars() + n * kLongestLine);
  std::size_t seasonDrivers = 0;
  FieldNames names(table.entries, n);
  for (std::size_t k = 0; k < lines.Count(); ++k) {
    const std::string_view line = lines.Line(k);
    std::string_view content = Content(line);
    if (!HasNameField(content)) {
      merged += line;
      continue;
    }
    ++seasonDrivers;
    const std::optional<std::size_t> first = names.First(PointsLineName(content));
    if (!first) {
      merged += line;
      continue;
    }
    names.MarkInSeason(*first);
    FieldEntry& owner = table.entries[*first];
    AddSeasonLine(owner, ReadPointsLine(content, dos), dos);
    AppendPointsLine(merged, owner);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (names.InSeason(i)) continue;
    AppendPointsLine(merged, table.entries[i]);
    ++seasonDrivers;
  }
  if (seasonDrivers > static_cast<std::size_t>(kMaxDrivers)) {
    dialog.Tell(Compose(texts.tooManyDrivers, {std::to_string(seasonDrivers)}));
    return ScoreResult::kNotMerged;
  }

  // The merged season goes to the temporary file and is read back from it;
  // the points file is then replaced in one step, never removed first.
  auto tempFailed = [&] {
    platform::Remove(kPointsTempName);
    dialog.Tell(Compose(texts.fileNotWritten, {kPointsTempName}));
    return ScoreResult::kNotMerged;
  };
  {
    platform::File temp =
        platform::Open(kPointsTempName, platform::OpenFor::kCreate, platform::FileMode::kText);
    if (!temp) return tempFailed();
    // Read back and removed, it needs no sync.
    bool written = temp.Write(merged);
    if (!temp.Close() || !written) return tempFailed();
  }
  if (!lines.Read(kPointsTempName)) return tempFailed();
  std::uint32_t count = 0;
  for (std::size_t k = 0; k < lines.Count(); ++k) {
    std::string_view content = Content(lines.Line(k));
    if (!HasNameField(content) || count >= static_cast<std::uint32_t>(kMaxDrivers)) continue;
    table.entries[count++] = ReadPointsLine(content, dos);
  }
  table.count = count;
  SortByPoints(table.entries, count);
  ScoreResult stored = ReportThenStore(context, table, merged, dialog, beforeStore);
  platform::Remove(kPointsTempName);
  return stored;
}

// Stable and descending by `key`, as a sort that exchanges two neighbours
// only when the later one has the strictly greater key leaves them, without
// the quadratic exchanges of whole entries: their places are sorted, equal
// keys in their order, and each entry is moved once.
template <typename Key>
void SortDescending(FieldEntry* entries, std::size_t n, Key key) {
  if (n < 2) return;
  if (n > static_cast<std::size_t>(kMaxDrivers)) {
    std::stable_sort(entries, entries + n,
                     [&key](const FieldEntry& a, const FieldEntry& b) { return key(a) > key(b); });
    return;
  }
  std::uint8_t order[kMaxDrivers];
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint8_t>(i);
  std::sort(order, order + n, [&](std::uint8_t a, std::uint8_t b) {
    const std::int32_t ka = key(entries[a]);
    const std::int32_t kb = key(entries[b]);
    return ka > kb || (ka == kb && a < b);
  });
  // Raw bytes: the entries are copied in whole, never constructed here.
  alignas(FieldEntry) unsigned char sorted[sizeof(FieldEntry) * kMaxDrivers];
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(sorted + i * sizeof(FieldEntry), &entries[order[i]], sizeof(FieldEntry));
  }
  std::memcpy(static_cast<void*>(entries), sorted, n * sizeof(FieldEntry));
}

}  // namespace

void SortByLapsLed(FieldEntry* entries, std::size_t n) {
  SortDescending(entries, n, [](const FieldEntry& e) { return e.lapsLed; });
}

void SortByPoints(FieldEntry* entries, std::size_t n) {
  // Stable, as the DOS program's exchange sort is: equal points keep their
  // order.
  SortDescending(entries, n, [](const FieldEntry& e) { return e.points; });
}

namespace {

ScoreResult ScoreRaceWith(SeasonContext& context, FieldTable& table, UserDialog& dialog,
                          const BeforeStore* beforeStore) {
  const SeasonProfile& profile = *context.profile;
  const StandingsTexts& texts = profile.texts->standings;
  const bool dos = profile.dosArithmetic;
  table.count = 0;

  const std::string resultsName = ReportName(context.raceText, RaceReport::kRace);
  std::size_t n = 0;
  {
    platform::File results =
        platform::Open(resultsName, platform::OpenFor::kRead, platform::FileMode::kText);
    if (!results) {
      dialog.Tell(Compose(texts.resultsMissing, {resultsName}));
      return ScoreResult::kResultsMissing;
    }
    std::int32_t cars = context.currentRace.carCount;
    std::size_t maxResults = cars <= 0 ? 0 : cars > kMaxCars ? kMaxCars : cars;
    n = ReadResults(results, table, maxResults, dos);
    // Results cut short by a failed read would score a different race.
    if (results.Failed()) {
      dialog.Tell(Compose(texts.pointsUnreadable, {resultsName}));
      return ScoreResult::kNotMerged;
    }
  }

  if (n > 0) {
    SortByLapsLed(table.entries, n);
    const std::int32_t most = table.entries[0].lapsLed;
    for (std::size_t i = 0; i < n; ++i) {
      if (table.entries[i].lapsLed == most) table.entries[i].points += 5;
    }
  }
  SortByPoints(table.entries, n);

  if (!platform::Exists(kPointsFileName)) {
    std::string season;
    season.reserve(n * kLongestLine);
    for (std::size_t i = 0; i < n; ++i) AppendPointsLine(season, table.entries[i]);
    table.count = static_cast<std::uint32_t>(n);
    return ReportThenStore(context, table, season, dialog, beforeStore);
  }
  // The season as it stands before this race, so that a race scored from
  // the wrong results can be taken back.
  const std::string backup = PointsBackupName(context.raceText);
  std::optional<std::string> before = ReadWholeFile(kPointsFileName);
  if (!before) {
    dialog.Tell(Compose(texts.pointsUnreadable, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }
  // A first race merged into an old season's points is what a season file
  // removed by hand leads to; it is merged as ever, but not in silence.
  const bool holdsPoints = before->find_first_not_of(" \r\n") != std::string::npos;
  if (context.raceNumber == 1 && holdsPoints) {
    dialog.Tell(Compose(texts.earlierSeason, {kPointsFileName, backup}));
  }
  if (!platform::ReplaceFileAtomically(backup, *before, platform::FileMode::kBinary)) {
    dialog.Tell(Compose(texts.fileNotWritten, {backup}));
    return ScoreResult::kNotMerged;
  }
  return MergeSeason(context, table, n, texts, dos, dialog, beforeStore);
}

}  // namespace

ScoreResult ScoreRace(SeasonContext& context, FieldTable& table, UserDialog& dialog) {
  return ScoreRaceWith(context, table, dialog, nullptr);
}

ScoreAndAdvanceResult ScoreAndAdvance(SeasonContext& context, FieldTable& table,
                                      UserDialog& dialog) {
  const std::uint8_t race = context.raceNumber;
  // What the new points file will be is on disk before it replaces the old
  // one, so that a start after a dead run can tell which of the two it
  // finds and finish or drop the step.
  const BeforeStore intent = [&](const std::string& points) {
    if (UpdateJournal(context, [&](Journal& j) {
          j.scoring =
              ScoringIntent{race, static_cast<std::uint32_t>(points.size()), Checksum(points)};
        })) {
      return true;
    }
    dialog.Tell(Compose(context.profile->texts->standings.fileNotWritten,
                        {UtilFilePath(context, kJournalFileName)}));
    return false;
  };
  const ScoreResult scored = ScoreRaceWith(context, table, dialog, &intent);
  if (scored != ScoreResult::kScored) {
    // The points file is the old one: the step never happened.
    UpdateJournal(context, [](Journal& j) { j.scoring.reset(); });
    return scored == ScoreResult::kResultsMissing ? ScoreAndAdvanceResult::kResultsMissing
                                                  : ScoreAndAdvanceResult::kNotMerged;
  }
  // The journal keeps the step while the season file has not moved on.
  if (AdvanceRaceNumber(context) != AdvanceResult::kAdvanced) {
    return ScoreAndAdvanceResult::kNotAdvanced;
  }
  UpdateJournal(context, [](Journal& j) { j.scoring.reset(); });
  return ScoreAndAdvanceResult::kDone;
}

}  // namespace engine
