#include "engine/qualifying.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/bytes.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr std::size_t kLineChars = kQualifyingLineChars;
constexpr std::size_t kExportSpeedColumn = 35;
constexpr std::size_t kExportTimeColumn = 47;
// A number is read from at most this many characters.
constexpr std::size_t kNumberChars = 64;

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// A decimal floating-point number from the start of text: leading blanks
// skipped, read up to the first character that is not part of it; 0 when
// there is none.
double ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  char number[kNumberChars + 1];
  std::size_t n = 0;
  while (i < text.size() && IsNumberChar(text[i]) && n < kNumberChars) number[n++] = text[i++];
  if (n == 0) return 0.0;
  // from_chars gives the same correctly rounded value as strtod without
  // its multiple-precision work; what it does not read (a leading '+', no
  // number at all, a value beyond a double's range) strtod reads as ever.
  double value = 0.0;
  if (std::from_chars(number, number + n, value).ec == std::errc()) return value;
  number[n] = '\0';
  return std::strtod(number, nullptr);
}

// The two characters before the first colon are the minutes (fewer when
// the colon stands at the very start); without a colon the text is seconds.
struct TimeText {
  bool hasColon = false;
  double minutes = 0.0;
  std::string_view seconds;
};

TimeText SplitTimeText(std::string_view text) {
  TimeText t;
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    t.seconds = text;
    return t;
  }
  std::size_t from = colon >= 2 ? colon - 2 : 0;
  t.hasColon = true;
  t.minutes = ReadDecimal(text.substr(from, colon - from));
  t.seconds = text.substr(colon + 1);
  return t;
}

// The player's export time: the seconds and the sum are single precision.
float PlayerSeconds(std::string_view text) {
  TimeText t = SplitTimeText(text);
  float seconds = static_cast<float>(ReadDecimal(t.seconds));
  if (!t.hasColon) return seconds;
  return static_cast<float>(t.minutes * 60.0 + static_cast<double>(seconds));
}

// The real drivers' times are double precision throughout.
double RealSeconds(std::string_view text) {
  TimeText t = SplitTimeText(text);
  double seconds = ReadDecimal(t.seconds);
  return t.hasColon ? t.minutes * 60.0 + seconds : seconds;
}

// Truncation toward zero into an unsigned 32-bit time; values outside its
// range (a nonsense input) are held at its ends.
std::uint32_t ToMilliseconds(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(value);
}

std::size_t CarsInField(const FieldTable& table) {
  return table.count < static_cast<std::uint32_t>(kMaxCars) ? table.count : kMaxCars;
}

std::string ReportText(const SeasonContext& context, const FieldTable& table, std::size_t n) {
  const GridTexts& texts = context.profile->texts->grid;
  MessageText title;
  title.text = texts.reportTitle;
  std::string out = Compose(title, {context.raceText, context.currentRace.trackName}).text;
  const bool bySpeed = table.qualMode == QualMode::kBySpeed;
  out += bySpeed ? "Pos.  Driver                                qual_speed    qual_time\n"
                   "---------------------------------------------------------------------\n"
                 : "Pos.  Driver                                qual_time\n"
                   "-----------------------------------------------------\n";
  // A line is at most 2 + 5 + 29 + 15 characters before the speed, which
  // a float holds to 39 digits, a sign and ".000", and 7 + 11 + 1 after it.
  char buf[160];
  out.reserve(out.size() + n * 80);
  for (std::size_t i = 0; i < n; ++i) {
    const FieldEntry& e = table.qualOrder[i];
    // The field need not end in a zero.
    char name[sizeof e.driverName + 1];
    std::memcpy(name, e.driverName, sizeof e.driverName);
    name[sizeof e.driverName] = '\0';
    const int place = static_cast<int>(i + 1);
    double seconds = static_cast<float>(static_cast<double>(e.qualTime) * 0.001);
    int length;
    if (bySpeed) {
      double speed = e.qualSpeed;
      length = std::snprintf(buf, sizeof buf,
                             speed >= 100.0 ? "%-2d     %-25s              %3.3f       %3.3f\n"
                                            : "%-2d     %-25s               %3.3f       %3.3f\n",
                             place, name, speed, seconds);
    } else {
      length = std::snprintf(buf, sizeof buf, "%-2d     %-25s               %3.3f\n", place, name,
                             seconds);
    }
    out.append(buf,
               static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buf) - 1)));
  }
  return out;
}

// Whole or not at all: a report that a full disk cut short would let the
// race start from a grid that is not the one in the saved game.
bool WriteReport(const SeasonContext& context, const std::string& text) {
  const std::string name = ReportName(context.raceText, RaceReport::kQualifying);
  if (platform::ReplaceFileAtomically(name, text, platform::FileMode::kText)) return true;
  // The failure is told either way; an earlier report that cannot be
  // taken away is one a broken disk keeps.
  static_cast<void>(platform::Remove(name));
  return false;
}

// Text mode's bytes on disk: CR LF for every '\n'.
std::string OnDisk(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The slots are lent in the journal, on disk, before they change: a start
// after a run that died before the grid's report was written puts back
// what the simulator saved.
bool LendSlots(const SeasonContext& context, std::uint32_t offset, std::string_view before,
               const std::string& report) {
  const std::string onDisk = OnDisk(report);
  return UpdateJournal(context, [&](Journal& j) {
    j.simDir = ToLower(context.simDir);
    j.savedGame = LentSlots{context.raceNumber,
                            context.savedGamePath,
                            offset,
                            static_cast<std::uint32_t>(onDisk.size()),
                            Checksum(onDisk),
                            std::string(before)};
  });
}

// The slots hold what the simulator saved again; false when they could not
// be written (the journal then keeps the loan for the next start).
bool PutBackSlots(const SeasonContext& context, std::int64_t offset, std::string_view before) {
  platform::File game = platform::Open(context.savedGamePath, platform::OpenFor::kReadWrite,
                                       platform::FileMode::kBinary);
  if (!game) return false;
  bool ok = game.Seek(offset) && game.Write(before) && game.Sync();
  return game.Close() && ok;
}

// The saved game open for the grid, and the slots from `first` as the
// simulator saved them and as the grid writes them.
struct GridSlots {
  platform::File& game;
  std::int64_t first;
  std::string_view before;
  std::string_view grid;
};

// Writes the grid's slots and then its report, the slots lent in the
// journal meanwhile: a grid whose report is not on disk was never made, and
// its saved game is put back as the simulator saved it.
GridResult StoreGrid(const SeasonContext& context, const FieldTable& table, std::size_t n,
                     GridSlots slots, const std::string& unknownNames, UserDialog& dialog) {
  const GridTexts& texts = context.profile->texts->grid;
  const std::string report = ReportText(context, table, n);
  if (!LendSlots(context, static_cast<std::uint32_t>(slots.first), slots.before, report)) {
    dialog.Tell(Compose(texts.journalNotWritten, {UtilFilePath(context, kJournalFileName)}));
    return GridResult::kFailed;
  }
  // On disk before the report says the grid is made.
  const bool written =
      slots.game.Seek(slots.first) && slots.game.Write(slots.grid) && slots.game.Sync();
  if (!slots.game.Close() || !written) {
    // Whatever reached the saved game goes back.
    if (PutBackSlots(context, slots.first, slots.before)) {
      ForgetInJournal(context, [](Journal& j) { j.savedGame.reset(); });
    }
    dialog.Tell(Compose(texts.savedGameFailed, {context.savedGamePath}));
    return GridResult::kFailed;
  }

  if (!unknownNames.empty()) {
    dialog.Tell(Compose(texts.driversWithoutTime, {context.qualPath, unknownNames}));
  }

  if (!WriteReport(context, report)) {
    // The next qualifying computes from what the simulator saved.
    if (PutBackSlots(context, slots.first, slots.before)) {
      ForgetInJournal(context, [](Journal& j) { j.savedGame.reset(); });
    }
    dialog.Tell(
        Compose(texts.reportNotWritten, {ReportName(context.raceText, RaceReport::kQualifying)}));
    return GridResult::kFailed;
  }
  // The grid is whole: its slots are the saved game's own now. A journal
  // that cannot forget the loan leaves them as they are, for the report
  // on disk says the grid was made.
  ForgetInJournal(context, [](Journal& j) { j.savedGame.reset(); });
  return GridResult::kDone;
}

// The grid's lap times in milliseconds, by the field's order; `known` is
// false for a car without a qualifying value.
struct GridTimes {
  std::uint32_t times[kMaxCars] = {};
  bool known[kMaxCars] = {};
};

// Qualifying by speed: each car's lap over the track length that the
// player's saved lap `ts` and speed give, the player's speed first scaled
// to the race's AI strength `ai`.
void TimesBySpeed(FieldTable& table, std::size_t n, std::uint32_t ts, std::int32_t ai, bool dos,
                  GridTimes& grid) {
  FieldEntry& player = table.entries[0];
  const float sp = player.qualSpeed;
  double lapLength;
  float scaled;
  if (dos) {
    lapLength = static_cast<double>(static_cast<float>(ts) * sp / 1000.0f / 3600.0f);
    scaled = static_cast<float>(200 - ai) * sp / 100.0f;
  } else {
    lapLength = static_cast<double>(ts) * static_cast<double>(sp) * 0.001 / 3600.0;
    float product = sp * static_cast<float>(200 - ai);
    scaled = static_cast<float>(static_cast<double>(product) * 0.01);
  }
  player.qualSpeed = scaled;
  for (std::size_t i = 0; i < n; ++i) {
    float s = table.entries[i].qualSpeed;
    if (!(s > 0.0f)) continue;
    grid.times[i] = ToMilliseconds(3600.0 * 1000.0 * lapLength / static_cast<double>(s));
    grid.known[i] = true;
  }
}

// Qualifying by time: the field's times as they are; only the player's is
// rescaled, to whole percent of Tp / Ts.
void TimesByTime(const FieldTable& table, std::size_t n, std::uint32_t ts, bool dos,
                 GridTimes& grid) {
  const std::uint32_t tp = table.entries[0].qualTime;
  const std::uint32_t wholePercent = tp * 100u / ts;
  float factor = static_cast<float>(wholePercent);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t t = table.entries[i].qualTime;
    if (t != 0) {
      float scaledTime =
          dos ? static_cast<float>(t) * (factor / 100.0f)
              : static_cast<float>(static_cast<double>(t) * (0.01 * static_cast<double>(factor)));
      grid.times[i] = ToMilliseconds(scaledTime);
      grid.known[i] = true;
    }
    factor = 100.0f;
  }
}

// Cars without a qualifying value start behind the slowest of the rest.
// Their names (the player's left out), as the message lists them.
std::string PlaceCarsWithoutTime(const FieldTable& table, std::size_t n, GridTimes& grid) {
  std::uint32_t slowest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (grid.known[i] && grid.times[i] > slowest) slowest = grid.times[i];
  }
  std::string unknownNames;
  for (std::size_t i = 0; i < n; ++i) {
    if (grid.known[i]) continue;
    grid.times[i] = slowest < 0xFFFFFFFFu ? slowest + 1 : slowest;
    if (i == 0) continue;
    if (!unknownNames.empty()) unknownNames += ", ";
    unknownNames += FieldText(table.entries[i].driverName);
  }
  return unknownNames;
}

}  // namespace

void ReadPlayerQualifying(SeasonContext& context, FieldTable& table) {
  FieldEntry& player = table.entries[0];
  player.qualSpeed = 0.0f;
  player.qualTime = 0;
  platform::File file = platform::Open(context.simQualResultPath, platform::OpenFor::kRead,
                                       platform::FileMode::kText);
  if (!file) return;
  std::string_view name = FieldText(player.exportName);
  std::string line;
  while (file.ReadLine(line, kLineChars)) {
    if (line.find("Time") != std::string::npos) table.qualMode = QualMode::kByTime;
    if (line.find(name) == std::string::npos) continue;
    if (table.qualMode == QualMode::kByTime) {
      float seconds = PlayerSeconds(Columns(line, kExportTimeColumn));
      player.qualTime = ToMilliseconds(static_cast<double>(seconds) * 1000.0);
    } else {
      player.qualSpeed = static_cast<float>(ReadDecimal(Columns(line, kExportSpeedColumn)));
    }
    break;
  }
}

double RealQualifyingSpeed(std::string_view value) {
  return ReadDecimal(value);
}

double RealQualifyingSeconds(std::string_view value) {
  return RealSeconds(value);
}

QualifyingNames::QualifyingNames(const FieldTable& table, std::size_t lookup) {
  first_.fill(-1);
  lookup = std::min<std::size_t>(lookup, kMaxCars);
  for (std::size_t i = 1; i < lookup; ++i) {
    const std::string_view name = FieldText(table.entries[i].driverName);
    // An empty name owns no line.
    if (!name.empty()) Add(name, static_cast<std::uint32_t>(i));
  }
}

void QualifyingNames::Add(std::string_view name, std::uint32_t driver) {
  const std::uint32_t at = namesSize_;
  const auto size = static_cast<std::uint32_t>(name.size());
  std::memcpy(names_.data() + at, name.data(), size);
  namesSize_ += size;
  auto leaf = [&](std::uint32_t depth, std::int32_t sibling) {
    nodes_[nodeCount_] = Node{-1, sibling, driver, at + depth, size - depth};
    return static_cast<std::int32_t>(nodeCount_++);
  };
  std::int32_t& root = first_[static_cast<unsigned char>(name[0])];
  if (root < 0) {
    root = leaf(0, -1);
    return;
  }
  std::int32_t node = root;
  std::uint32_t depth = 0;
  for (;;) {
    // How far the node's characters and the rest of the name agree (the
    // node was found by the first of them).
    const std::uint32_t labelAt = nodes_[node].labelAt;
    const std::uint32_t labelLength = nodes_[node].labelLength;
    std::uint32_t same = 1;
    if (labelLength <= size - depth &&
        std::memcmp(names_.data() + labelAt, names_.data() + at + depth, labelLength) == 0) {
      same = labelLength;
    }
    while (same < labelLength && depth + same < size &&
           names_[labelAt + same] == names_[at + depth + same]) {
      ++same;
    }
    if (same < labelLength) {
      // The name leaves the node inside it: the node ends where they part
      // and its rest goes below it.
      nodes_[nodeCount_] =
          Node{nodes_[node].child, -1, nodes_[node].owner, labelAt + same, labelLength - same};
      nodes_[node].child = static_cast<std::int32_t>(nodeCount_++);
      nodes_[node].labelLength = same;
      nodes_[node].owner = 0;
    }
    depth += same;
    if (depth == size) {
      // Of drivers with the same name, the first in car set order.
      if (nodes_[node].owner == 0) nodes_[node].owner = driver;
      return;
    }
    std::int32_t next = nodes_[node].child;
    while (next >= 0 && names_[nodes_[next].labelAt] != name[depth]) next = nodes_[next].sibling;
    if (next < 0) {
      const std::int32_t added = leaf(depth, nodes_[node].child);
      nodes_[node].child = added;
      return;
    }
    node = next;
  }
}

std::size_t QualifyingNames::Owner(std::string_view line) const {
  std::size_t owner = 0;
  std::size_t ownerLength = 0;
  if (nodeCount_ == 0) return owner;
  // Every name that starts at a position lies along one path of the tree.
  for (std::size_t from = 0; from < line.size(); ++from) {
    // What starts here is too short to beat the owner, or to tie with it.
    if (line.size() - from < ownerLength) break;
    std::int32_t node = first_[static_cast<unsigned char>(line[from])];
    std::size_t length = 0;
    while (node >= 0) {
      // The node was found by its first character.
      const Node& n = nodes_[node];
      if (line.size() - from - length < n.labelLength ||
          (n.labelLength > 1 &&
           std::memcmp(line.data() + from + length + 1, names_.data() + n.labelAt + 1,
                       n.labelLength - 1) != 0)) {
        break;
      }
      length += n.labelLength;
      if (n.owner != 0 && (length > ownerLength || (length == ownerLength && n.owner < owner))) {
        owner = n.owner;
        ownerLength = length;
      }
      if (from + length == line.size()) break;
      const char next = line[from + length];
      node = n.child;
      while (node >= 0 && names_[nodes_[node].labelAt] != next) node = nodes_[node].sibling;
    }
  }
  return owner;
}

std::size_t QualifyingLineOwner(const FieldTable& table, std::size_t lookup,
                                std::string_view line) {
  // One name may lie inside another: the longest name found owns the line,
  // the first in car set order among equally long ones.
  std::size_t owner = 0;
  std::size_t ownerLength = 0;
  for (std::size_t i = 1; i < lookup; ++i) {
    std::string_view name = FieldText(table.entries[i].driverName);
    if (name.size() > ownerLength && line.find(name) != std::string_view::npos) {
      owner = i;
      ownerLength = name.size();
    }
  }
  return owner;
}

std::size_t QualifyingLineOwner(std::span<const std::string_view> names, std::string_view line) {
  // As above, name by name.
  std::size_t owner = 0;
  std::size_t ownerLength = 0;
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i].size() > ownerLength && line.find(names[i]) != std::string_view::npos) {
      owner = i;
      ownerLength = names[i].size();
    }
  }
  return owner;
}

void ReadRealQualifying(SeasonContext& context, FieldTable& table) {
  const std::uint32_t base = context.profile->savedGameSlotBase;
  const std::size_t n = CarsInField(table);
  for (std::size_t i = 0; i < n; ++i) {
    FieldEntry& e = table.entries[i];
    e.savedGameSlot = static_cast<std::int32_t>(base + 4 * i);
    if (i > 0) {
      e.qualSpeed = 0.0f;
      e.qualTime = 0;
    }
  }
  std::size_t lookup =
      context.currentRace.carCount > 0 ? static_cast<std::size_t>(context.currentRace.carCount) : 0;
  if (lookup > n) lookup = n;

  platform::File file =
      platform::Open(context.qualPath, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!file) return;
  const QualifyingNames names(table, lookup);
  std::string line;
  while (file.ReadLine(line, kLineChars)) {
    const std::size_t owner = names.Owner(line);
    if (owner == 0) continue;
    FieldEntry& e = table.entries[owner];
    std::string_view value = Columns(line, kQualValueColumn);
    if (table.qualMode == QualMode::kByTime) {
      e.qualTime = ToMilliseconds(RealQualifyingSeconds(value) * 1000.0);
    } else {
      e.qualSpeed = static_cast<float>(RealQualifyingSpeed(value));
    }
  }
}

GridResult ComputeGrid(SeasonContext& context, FieldTable& table, UserDialog& dialog) {
  const SeasonProfile& profile = *context.profile;
  const GridTexts& texts = profile.texts->grid;
  const bool dos = profile.dosArithmetic;
  const bool byTime = table.qualMode == QualMode::kByTime;
  const std::size_t n = CarsInField(table);
  auto playerMissing = [&] {
    dialog.Tell(
        Compose(texts.playerResultMissing, {context.simQualResultPath, context.savedGamePath}));
    return GridResult::kFailed;
  };
  auto gameFailed = [&] {
    dialog.Tell(Compose(texts.savedGameFailed, {context.savedGamePath}));
    return GridResult::kFailed;
  };
  if (n == 0) return playerMissing();

  platform::File game = platform::Open(context.savedGamePath, platform::OpenFor::kReadWrite,
                                       platform::FileMode::kBinary);
  if (!game) return gameFailed();
  FieldEntry& player = table.entries[0];
  // The field's slots are read in one piece, patched here and written back
  // in one piece.
  std::int64_t first = player.savedGameSlot;
  std::int64_t last = player.savedGameSlot;
  for (std::size_t i = 0; i < n; ++i) {
    first = std::min<std::int64_t>(first, table.entries[i].savedGameSlot);
    last = std::max<std::int64_t>(last, table.entries[i].savedGameSlot);
  }
  if (first < 0) return gameFailed();
  std::string slots(static_cast<std::size_t>(last - first + 4), '\0');
  if (!game.Seek(first)) return gameFailed();
  std::size_t held = 0;
  while (held < slots.size()) {
    std::size_t got = game.Read(slots.data() + held, slots.size() - held);
    if (got == 0) break;
    held += got;
  }
  if (game.Failed()) return gameFailed();
  const std::string simulators = slots;  // what the simulator saved
  auto slotAt = [&](const FieldEntry& e) {
    return reinterpret_cast<unsigned char*>(slots.data()) + (e.savedGameSlot - first);
  };
  // The simulator writes the slot as 32 bits: a lap of 65.536 s or more
  // needs the upper half, in either program.
  if (static_cast<std::size_t>(player.savedGameSlot - first) + 4 > held) return gameFailed();
  const std::uint32_t ts = GetU32LE(slotAt(player));
  const float sp = player.qualSpeed;
  const std::uint32_t tp = player.qualTime;
  if (ts == 0 || (byTime ? tp == 0 : !(sp > 0.0f))) return playerMissing();

  GridTimes grid;
  if (byTime) {
    TimesByTime(table, n, ts, dos, grid);
  } else {
    TimesBySpeed(table, n, ts, context.currentRace.aiStrength, dos, grid);
  }
  const std::string unknownNames = PlaceCarsWithoutTime(table, n, grid);
  const std::uint32_t* times = grid.times;

  std::size_t end = 0;  // of the bytes to write back
  for (std::size_t i = 0; i < n; ++i) {
    // Slots are 32 bits and the simulator reads them whole: a short time
    // written over the low half of a long one would keep its upper half.
    unsigned char bytes[4];
    PutU32LE(bytes, times[i]);
    std::memcpy(slotAt(table.entries[i]), bytes, sizeof bytes);
    end = std::max(end, static_cast<std::size_t>(table.entries[i].savedGameSlot - first) + 4);
    table.entries[i].qualTime = times[i];
  }
  // A saved game that ends before the field's last slot is damaged: no
  // slot goes past its end.
  if (end > held) return gameFailed();
  for (std::size_t i = 0; i < n; ++i) table.qualOrder[i] = table.entries[i];
  SortQualOrder(table);
  const std::string_view before = std::string_view(simulators).substr(0, end);
  const std::string_view after = std::string_view(slots).substr(0, end);
  return StoreGrid(context, table, n, {game, first, before, after}, unknownNames, dialog);
}

void SortQualOrder(FieldTable& table) {
  const std::size_t n = CarsInField(table);
  if (n < 2) return;
  const bool bySpeed = table.qualMode == QualMode::kBySpeed;
  for (std::size_t a = 0; a + 1 < n; ++a) {
    bool exchanged = false;
    for (std::size_t k = n - 1; k > a; --k) {
      FieldEntry& later = table.qualOrder[k];
      FieldEntry& earlier = table.qualOrder[k - 1];
      bool exchange =
          bySpeed ? later.qualSpeed >= earlier.qualSpeed : later.qualTime < earlier.qualTime;
      if (exchange) std::swap(later, earlier);
      exchanged = exchanged || exchange;
    }
    // The later passes compare fewer of the same neighbours: none of them
    // would exchange either.
    if (!exchanged) break;
  }
}

}  // namespace engine
