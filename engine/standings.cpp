#include "engine/standings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/journal.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/text_builder.h"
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

// What a character is to a number's column, looked up rather than tested
// in turn.
enum CharKind : std::uint8_t { kOther, kBlank, kSign, kDigit };
constexpr std::array<std::uint8_t, 256> kCharKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  kinds[' '] = kinds['\t'] = kBlank;
  kinds['+'] = kinds['-'] = kSign;
  for (unsigned char c = '0'; c <= '9'; ++c) kinds[c] = kDigit;
  return kinds;
}();

// A line's characters with zeros after them up to every column that is
// read, so that a scan stops at the line's end without testing for it (a
// column past the end reads as empty). Every line is a piece of at most
// kResultLineChars.
class PaddedLine {
 public:
  explicit PaddedLine(std::string_view content) {
    const std::size_t n = std::min(content.size(), kResultLineChars);
    std::memcpy(text_, content.data(), n);
    std::memset(text_ + n, 0, sizeof text_ - n);
  }

  // A decimal integer from its first column: leading blanks skipped, an
  // optional sign, then digits; no digits (or a column past the end) give
  // 0. A value that has reached 10^12 takes no more digits, which is to
  // say that only the first 13 digits after any leading zeros count.
  std::int32_t Number(std::size_t column, bool dos) const {
    const unsigned char* p = text_ + column;
    while (kCharKinds[*p] == kBlank) ++p;
    bool negative = false;
    if (kCharKinds[*p] == kSign) negative = *p++ == '-';
    while (*p == '0') ++p;
    const unsigned char* digits = p;
    while (kCharKinds[*p] == kDigit) ++p;
    const std::size_t count = std::min(static_cast<std::size_t>(p - digits), std::size_t{13});
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (digits[i] - '0');
    return Narrow(negative ? -value : value, dos);
  }

 private:
  unsigned char text_[kResultLineChars + 1];
};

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

// The numbers of a points-file line, its name aside.
FieldEntry PointsLineNumbers(std::string_view content, bool dos) {
  const PaddedLine line(content);
  FieldEntry e;
  e.points = line.Number(0, dos);
  e.carNumber = line.Number(5, dos);
  e.lapsCompleted = line.Number(34, dos);
  e.lapsLed = line.Number(40, dos);
  e.starts = line.Number(46, dos);
  e.wins = line.Number(49, dos);
  e.poles = line.Number(52, dos);
  e.top5 = line.Number(55, dos);
  e.top10 = line.Number(58, dos);
  e.bestFinish = line.Number(61, dos);
  e.worstFinish = line.Number(64, dos);
  return e;
}

FieldEntry ReadPointsLine(std::string_view content, bool dos) {
  FieldEntry e = PointsLineNumbers(content, dos);
  SetFixedText(e.driverName, PointsLineName(content));
  return e;
}

// The longest report or points line, with every number at its widest.
constexpr std::size_t kLongestLine = 200;

void AppendPointsLine(TextBuilder& out, const FieldEntry& e) {
  out.Took(std::snprintf(out.Room(kLongestLine), kLongestLine,
                         "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\n", e.points,
                         e.carNumber, CString(e.driverName).text, e.lapsCompleted, e.lapsLed,
                         e.starts, e.wins, e.poles, e.top5, e.top10, e.bestFinish, e.worstFinish));
}

// The rest of a text-mode file into `text` (reused, so that the reads of
// one scoring share a buffer); false when a read failed or the file holds
// more than a file read whole may. Text mode never gives more characters
// than the file has bytes: one more is room for the read that finds the
// end.
bool ReadText(platform::File& file, std::string& text) {
  const std::int64_t length = file.Length();
  if (length > kWholeFileLimit) return false;
  text.resize(length > 0 ? static_cast<std::size_t>(length) + 1 : 512);
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > static_cast<std::size_t>(kWholeFileLimit)) return false;
      text.resize(2 * got);
    }
    const std::size_t n = file.Read(text.data() + got, text.size() - got);
    if (n == 0) break;
    got += n;
  }
  text.resize(got);
  return !file.Failed();
}

// A text's lines as C's fgets reads them in pieces of at most `piece`
// characters: each ends after its line feed or after `piece` characters.
// With `joinLast`, the text's last character is a line feed added to end
// a last line that had none, and it belongs to that line even when the
// line fills a piece.
class Lines {
 public:
  Lines(std::string_view text, std::size_t piece, bool joinLast = false)
      : rest_(text), piece_(piece), joinLast_(joinLast) {}

  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t most = std::min(rest_.size(), piece_);
    const void* lf = std::memchr(rest_.data(), '\n', most);
    std::size_t n = lf != nullptr
                        ? static_cast<std::size_t>(static_cast<const char*>(lf) - rest_.data()) + 1
                        : most;
    if (joinLast_ && rest_.size() == n + 1) ++n;
    line = std::string_view(rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view rest_;
  std::size_t piece_;
  bool joinLast_;
};

// Fills entries from the race results' lines, read only as far as the
// race's cars need; returns how many were scored.
std::size_t ReadResults(platform::File& results, FieldTable& table, std::size_t maxResults,
                        bool dos) {
  std::size_t count = 0;
  int counted = 0;
  std::string line;
  line.reserve(kResultLineChars);
  while (count < maxResults && results.ReadLine(line, kResultLineChars)) {
    if (line[0] == '\n') continue;
    if (++counted <= kHeadingLines) continue;
    std::string_view c = Content(line);
    const PaddedLine padded(c);
    FieldEntry& e = table.entries[count];
    e.finishPosition = padded.Number(0, dos);
    const std::int32_t start = padded.Number(3, dos);
    e.carNumber = padded.Number(8, dos);
    SetFixedText(e.driverName, NameField(c, kResultNameColumn));
    e.lapsCompleted = padded.Number(40, dos);
    e.lapsLed = padded.Number(44, dos);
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

// A points file's text (the season, or the temporary file read back) into
// `text`; false when it cannot be opened or read whole (a file cut short
// would lose the drivers after the cut). A text that ends without a line
// break gets one: the lines after it in the merged season must not join
// its last line. Returns whether it did (see Lines).
std::optional<bool> ReadPointsText(std::string_view path, std::string& text) {
  platform::File file = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!file || !ReadText(file, text)) return std::nullopt;
  const bool joined = !text.empty() && text.back() != '\n';
  if (joined) text += '\n';
  return joined;
}

// A name's bytes (the first 32: every name field is shorter) and its
// length mixed into one number, without a pass over its characters.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t words[4] = {};
  // An empty view may have no data at all.
  if (!name.empty()) std::memcpy(words, name.data(), std::min(name.size(), sizeof words));
  std::uint64_t h = name.size();
  for (const std::uint64_t w : words) h = (h ^ w) * 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

// The race's drivers by name, for the lines of the season: a line belongs
// to the first entry of the same name, compared whole (a name that lies
// inside a longer one is a different driver). The names are found by
// their hash, each compared in full only when the hashes agree, rather
// than one by one for every line.
class FieldNames {
 public:
  // A race has at most kMaxCars results.
  FieldNames(const FieldEntry* entries, std::size_t n)
      : n_(std::min(n, static_cast<std::size_t>(kMaxCars))) {
    std::memset(slots_, kFree, sizeof slots_);
    for (std::size_t i = 0; i < n_; ++i) {
      names_[i] = TrimBlanks(FieldText(entries[i].driverName));
      hashes_[i] = NameHash(names_[i]);
      const std::size_t slot = Slot(names_[i], hashes_[i]);
      if (slots_[slot] == kFree) slots_[slot] = static_cast<std::uint8_t>(i);
      first_[i] = slots_[slot];
    }
  }

  // The first entry of that name, or nothing.
  std::optional<std::size_t> First(std::string_view name) const {
    const std::uint8_t first = slots_[Slot(name, NameHash(name))];
    if (first == kFree) return std::nullopt;
    return first;
  }

  // A line of the season names entry `first` (a result of First).
  void MarkInSeason(std::size_t first) { inSeason_[first] = true; }
  // Whether a line of the season names entry i.
  bool InSeason(std::size_t i) const { return i < n_ && inSeason_[first_[i]]; }

 private:
  static constexpr std::size_t kSlots = 128;  // a power of two, over 2 * kMaxCars
  static constexpr std::uint8_t kFree = 0xFF;

  // The slot that holds the first entry of `name`, or the free one where
  // it would go (open addressing: the next slot after a taken one).
  std::size_t Slot(std::string_view name, std::uint64_t hash) const {
    std::size_t slot = hash >> 57;
    while (slots_[slot] != kFree &&
           (hashes_[slots_[slot]] != hash || names_[slots_[slot]] != name)) {
      slot = (slot + 1) % kSlots;
    }
    return slot;
  }

  std::size_t n_;
  std::string_view names_[kMaxCars];
  std::uint64_t hashes_[kMaxCars];
  std::uint8_t first_[kMaxCars];
  std::uint8_t slots_[kSlots];
  bool inSeason_[kMaxCars] = {};
};

// The standings report's line of each driver, at the end of `out`.
void AppendStandingsLines(std::string& out, const FieldTable& table) {
  TextBuilder lines(out);
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const FieldEntry& e = table.entries[i];
    lines.Took(std::snprintf(
        lines.Room(kLongestLine), kLongestLine,
        "%2d   %2d    %-25s   %4d    %2d    %2d   %2d %5d %5d   %2d   %2d    %2d   %2d\n",
        static_cast<int>(i + 1), e.carNumber, CString(e.driverName).text, e.points, e.starts,
        e.wins, e.poles, e.lapsCompleted, e.lapsLed, e.top5, e.top10, e.bestFinish, e.worstFinish));
  }
}

// The drivers of a points file's text, as the scoring reads the season
// back: into entries and count.
void ReadSeasonEntries(const std::string& text, bool joined, bool dos, FieldTable& table) {
  std::uint32_t count = 0;
  Lines lines(text, kPointsLineChars, joined);
  for (std::string_view line; lines.Next(line);) {
    std::string_view content = Content(line);
    if (!HasNameField(content) || count >= static_cast<std::uint32_t>(kMaxDrivers)) continue;
    table.entries[count++] = ReadPointsLine(content, dos);
  }
  table.count = count;
}

// The standings report, built in `out` (a buffer of the scoring's).
bool WriteStandings(const SeasonContext& context, const FieldTable& table,
                    const std::string& report, std::string& out) {
  const StandingsTexts& texts = context.profile->texts->standings;
  out.clear();
  out.reserve(std::strlen(texts.reportHeading) + kLongestLine * (std::size_t{table.count} + 2));
  out.append("          Season standings after Race No ")
      .append(context.raceText)
      .append("\n               at '")
      .append(context.currentRace.eventName)
      .append("' ('")
      .append(context.currentRace.trackName)
      .append("' track)\n\n");
  out += texts.reportHeading;
  AppendStandingsLines(out, table);
  return platform::ReplaceFileAtomically(report, out, platform::FileMode::kText);
}

// Called with the new points file's bytes as they will be on disk, just
// before it replaces the old one; false (after telling) stops the step.
using BeforeStore = std::function<bool(const std::string&)>;

// The points file's text as text mode writes it, into `out`: made once,
// it is what the temporary file, the journal and the points file get.
void OnDisk(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::string_view rest = text; !rest.empty();) {
    const void* lf = std::memchr(rest.data(), '\n', rest.size());
    if (lf == nullptr) {
      out += rest;
      break;
    }
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - rest.data());
    out.append(rest.data(), n).append("\r\n", 2);
    rest.remove_prefix(n + 1);
  }
}

// The standings report is written before the points file changes: a
// season merged without its report would be merged again when the step is
// repeated. A report whose season could not be stored is taken back.
// `season` is the new points file's bytes; `scratch` a buffer for the
// report.
ScoreResult ReportThenStore(const SeasonContext& context, const FieldTable& table,
                            const std::string& season, UserDialog& dialog,
                            const BeforeStore* beforeStore, std::string& scratch) {
  const StandingsTexts& texts = context.profile->texts->standings;
  const std::string report = ReportName(context.raceText, RaceReport::kStandings);
  if (!WriteStandings(context, table, report, scratch)) {
    dialog.Tell(Compose(texts.fileNotWritten, {report}));
    return ScoreResult::kNotMerged;
  }
  // Not stored, the race has no standings: its report goes again. The
  // failure is told either way, and the next scoring replaces a report
  // that could not be taken away.
  if (beforeStore != nullptr && !(*beforeStore)(season)) {
    static_cast<void>(platform::Remove(report));
    return ScoreResult::kNotMerged;
  }
  if (!platform::ReplaceFileAtomically(kPointsFileName, season, platform::FileMode::kBinary)) {
    static_cast<void>(platform::Remove(report));
    dialog.Tell(Compose(texts.fileNotWritten, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }
  return ScoreResult::kScored;
}

// Merges the scored race (entries 0 ... n-1) with the season in the points
// file; on success the entries hold the whole season, in file order. `text`
// is the scoring's buffer for the files it reads.
ScoreResult MergeSeason(const SeasonContext& context, FieldTable& table, std::size_t n,
                        const StandingsTexts& texts, bool dos, UserDialog& dialog,
                        const BeforeStore* beforeStore, std::string& text) {
  const std::optional<bool> joined = ReadPointsText(kPointsFileName, text);
  if (!joined) {
    dialog.Tell(Compose(texts.pointsUnreadable, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }

  std::string merged;
  merged.reserve(text.size() + n * kLongestLine);
  std::size_t seasonDrivers = 0;
  {
    TextBuilder out(merged);
    FieldNames names(table.entries, n);
    Lines season(text, kPointsLineChars, *joined);
    for (std::string_view line; season.Next(line);) {
      std::string_view content = Content(line);
      if (!HasNameField(content)) {
        out.Append(line);
        continue;
      }
      ++seasonDrivers;
      const std::optional<std::size_t> first = names.First(PointsLineName(content));
      if (!first) {
        out.Append(line);
        continue;
      }
      names.MarkInSeason(*first);
      FieldEntry& owner = table.entries[*first];
      AddSeasonLine(owner, PointsLineNumbers(content, dos), dos);
      AppendPointsLine(out, owner);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (names.InSeason(i)) continue;
      AppendPointsLine(out, table.entries[i]);
      ++seasonDrivers;
    }
  }
  if (seasonDrivers > static_cast<std::size_t>(kMaxDrivers)) {
    dialog.Tell(Compose(texts.tooManyDrivers, {std::to_string(seasonDrivers)}));
    return ScoreResult::kNotMerged;
  }

  // The merged season goes to the temporary file and is read back from it;
  // the points file is then replaced in one step, never removed first.
  // The temporary file is made anew by the next merge: removing it is
  // only tidying up, here and below.
  auto tempFailed = [&] {
    static_cast<void>(platform::Remove(kPointsTempName));
    dialog.Tell(Compose(texts.fileNotWritten, {kPointsTempName}));
    return ScoreResult::kNotMerged;
  };
  // The season's text is used up once merged: its buffer takes the new
  // points file's bytes, and the merged text's buffer, once they are on
  // disk, the temporary file read back and then the report.
  std::string& onDisk = text;
  OnDisk(merged, onDisk);
  {
    platform::File temp =
        platform::Open(kPointsTempName, platform::OpenFor::kCreate, platform::FileMode::kBinary);
    if (!temp) return tempFailed();
    // Read back and removed, it needs no sync.
    bool written = temp.Write(onDisk);
    if (!temp.Close() || !written) return tempFailed();
  }
  std::string& back = merged;
  const std::optional<bool> backJoined = ReadPointsText(kPointsTempName, back);
  if (!backJoined) return tempFailed();
  ReadSeasonEntries(back, *backJoined, dos, table);
  SortByPoints(table.entries, table.count);
  ScoreResult stored = ReportThenStore(context, table, onDisk, dialog, beforeStore, back);
  static_cast<void>(platform::Remove(kPointsTempName));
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
  // Each place as one number that sorts as wanted: the key turned so that
  // the greater comes first, then the place itself.
  std::uint64_t order[kMaxDrivers];
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t ascending = static_cast<std::uint32_t>(key(entries[i])) ^ 0x80000000u;
    order[i] = (std::uint64_t{~ascending} << 32) | i;
  }
  std::sort(order, order + n);
  // Raw bytes: the entries are copied in whole, never constructed here.
  alignas(FieldEntry) unsigned char sorted[sizeof(FieldEntry) * kMaxDrivers];
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(sorted + i * sizeof(FieldEntry), &entries[order[i] & 0xFFu], sizeof(FieldEntry));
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
  // The results, the points file and the temporary file read back, one
  // after the other, in one buffer.
  std::string text;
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

  // The season as it stands before this race, so that a race scored from
  // the wrong results can be taken back. Read first: a file that cannot
  // be read is then looked for, which a first race seldom needs.
  const WholeRead points = ReadWholeFileChecked(kPointsFileName, text);
  if (points == WholeRead::kTooLarge) {
    dialog.Tell(
        Compose(profile.texts->safety.fileTooLarge, {kPointsFileName, kWholeFileLimitText}));
    return ScoreResult::kNotMerged;
  }
  const bool read = points == WholeRead::kRead;
  if (!read && !platform::Exists(kPointsFileName)) {
    std::string season;
    season.reserve(n * kLongestLine);
    {
      TextBuilder out(season);
      for (std::size_t i = 0; i < n; ++i) AppendPointsLine(out, table.entries[i]);
    }
    table.count = static_cast<std::uint32_t>(n);
    OnDisk(season, text);
    return ReportThenStore(context, table, text, dialog, beforeStore, season);
  }
  if (!read) {
    dialog.Tell(Compose(texts.pointsUnreadable, {kPointsFileName}));
    return ScoreResult::kNotMerged;
  }
  const std::string& before = text;
  const std::string backup = PointsBackupName(context.raceText);
  // A first race merged into an old season's points is what a season file
  // removed by hand leads to; it is merged as ever, but not in silence.
  const bool holdsPoints = before.find_first_not_of(" \r\n") != std::string::npos;
  if (context.raceNumber == 1 && holdsPoints) {
    dialog.Tell(Compose(texts.earlierSeason, {kPointsFileName, backup}));
  }
  if (!platform::ReplaceFileAtomically(backup, before, platform::FileMode::kBinary)) {
    dialog.Tell(Compose(texts.fileNotWritten, {backup}));
    return ScoreResult::kNotMerged;
  }
  return MergeSeason(context, table, n, texts, dos, dialog, beforeStore, text);
}

}  // namespace

ScoreResult ScoreRace(SeasonContext& context, FieldTable& table, UserDialog& dialog) {
  return ScoreRaceWith(context, table, dialog, nullptr);
}

std::optional<std::string> StandingsLinesOfSeason(const SeasonContext& context) {
  std::string text;
  const std::optional<bool> joined = ReadPointsText(UtilFilePath(context, kPointsFileName), text);
  if (!joined) return std::nullopt;
  auto table = std::make_unique<FieldTable>();
  ReadSeasonEntries(text, *joined, context.profile->dosArithmetic, *table);
  SortByPoints(table->entries, table->count);
  std::string lines;
  AppendStandingsLines(lines, *table);
  return lines;
}

bool StandingsReportAgrees(const SeasonContext& context, std::uint8_t raceNumber) {
  const std::optional<std::string> lines = StandingsLinesOfSeason(context);
  if (!lines) return false;
  const std::string report =
      UtilFilePath(context, ReportName(RaceText(raceNumber), RaceReport::kStandings));
  platform::File file = platform::Open(report, platform::OpenFor::kRead, platform::FileMode::kText);
  std::string text;
  if (!file || !ReadText(file, text)) return false;
  // The title and the heading come before the drivers' lines.
  return text.size() > lines->size() &&
         text.compare(text.size() - lines->size(), lines->size(), *lines) == 0;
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
    ForgetInJournal(context, [](Journal& j) { j.scoring.reset(); });
    return scored == ScoreResult::kResultsMissing ? ScoreAndAdvanceResult::kResultsMissing
                                                  : ScoreAndAdvanceResult::kNotMerged;
  }
  // The journal keeps the step while the season file has not moved on.
  if (AdvanceRaceNumber(context) != AdvanceResult::kAdvanced) {
    return ScoreAndAdvanceResult::kNotAdvanced;
  }
  ForgetInJournal(context, [](Journal& j) { j.scoring.reset(); });
  return ScoreAndAdvanceResult::kDone;
}

}  // namespace engine
