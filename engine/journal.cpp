/*
 * Turns a Journal into one checksummed byte string and back, and carries changes to it through the
 * file in the util folder. SerializeJournal frames what is set as kind, length and rest, and
 * ParseJournal undoes this with Reader, giving either a whole journal or nothing. The two must
 * agree on field order, since fields carry no tags of their own. UpdateJournal is the path for
 * changes: it reads the file, runs the caller's change on the copy in memory, and writes the
 * result back.
 */
#include "engine/journal.h"

#include "engine/bytes.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr char kMagic[] = "KVJ1";
// Leaves out the literal's closing NUL, which is not written to the file either.
constexpr std::size_t kMagicSize = 4;

// The cast keeps the bit pattern, so values above 0x7FFFFFFF come back unchanged through
// Reader::U32.
void AppendU32(std::string& out, std::uint32_t value) {
  AppendI32LE(out, static_cast<std::int32_t>(value));
}

void AppendText(std::string& out, std::string_view text) {
  AppendU32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// The length counts `rest` alone: a 9-byte rest makes a record of 1 + 4 + 9 = 14 bytes.
void AppendRecord(std::string& out, char kind, const std::string& rest) {
  out.push_back(kind);
  AppendU32(out, static_cast<std::uint32_t>(rest.size()));
  out += rest;
}

// The old bytes carry no length of their own and run to the end of the record, so nothing may be
// appended after them. A 20-character path and 94 bytes give a rest of 4 + 20 + 94 = 118.
std::string LentRecord(const LentFile& lent) {
  std::string rest;
  AppendText(rest, lent.path);
  return rest + lent.bytes;
}

// Cursor over bytes it does not own: the string behind the view must outlive it. `at_` never
// passes the end, so `size() - at_` cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool U8(std::uint8_t& value) {
    if (bytes_.size() - at_ < 1) return false;
    value = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }
  bool U32(std::uint32_t& value) {
    if (bytes_.size() - at_ < 4) return false;
    value = static_cast<std::uint32_t>(
        GetI32LE(reinterpret_cast<const unsigned char*>(bytes_.data()) + at_));
    at_ += 4;
    return true;
  }
  bool Bytes(std::size_t n, std::string& out) {
    // Compares with what is left instead of adding `n` to `at_`, so a huge length read from the
    // file cannot overflow the sum. With 10 bytes and `at_` at 6, n = 5 fails because 4 < 5, and
    // the position stays put.
    if (bytes_.size() - at_ < n) return false;
    out.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
  // When the length is read but the text is cut short, the position stays after the length;
  // callers give up on the whole record then.
  bool Text(std::string& out) {
    std::uint32_t n = 0;
    return U32(n) && Bytes(n, out);
  }
  std::string Rest() {
    std::string out(bytes_.substr(at_));
    at_ = bytes_.size();
    return out;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ParseLent(const std::string& rest, LentFile& lent) {
  Reader r(rest);
  if (!r.Text(lent.path)) return false;
  lent.bytes = r.Rest();
  return true;
}

bool ParseScoring(const std::string& rest, ScoringIntent& intent) {
  Reader r(rest);
  return r.U8(intent.raceNumber) && r.U32(intent.pointsLength) && r.U32(intent.pointsChecksum);
}

bool ParseUndo(const std::string& rest, UndoIntent& intent) {
  Reader r(rest);
  std::uint8_t remain = 0;
  if (!r.U8(intent.raceNumber) || !r.U8(remain) || !r.U32(intent.pointsLength) ||
      !r.U32(intent.pointsChecksum)) {
    return false;
  }
  // Any nonzero byte counts as true; SerializeJournal writes 1.
  intent.pointsRemain = remain != 0;
  return true;
}

bool ParseSlots(const std::string& rest, LentSlots& slots) {
  Reader r(rest);
  if (!r.U8(slots.raceNumber) || !r.Text(slots.path) || !r.U32(slots.offset) ||
      !r.U32(slots.reportLength) || !r.U32(slots.reportChecksum)) {
    return false;
  }
  slots.bytes = r.Rest();
  return true;
}

bool ParsePutAway(const std::string& rest, PutAwayStep& step) {
  Reader r(rest);
  if (!r.Text(step.folder)) return false;
  // No count is stored: names follow one another until the record ends, and one cut short fails
  // the record.
  while (!r.AtEnd()) {
    if (!r.Text(step.names.emplace_back())) return false;
  }
  return true;
}

bool ParseRebuild(const std::string& rest, RebuildStep& step) {
  Reader r(rest);
  while (!r.AtEnd()) {
    std::uint8_t replace = 0;
    RebuildStep::Entry& e = step.entries.emplace_back();
    if (!r.U8(replace) || !r.Text(e.name)) return false;
    e.replace = replace != 0;
  }
  return true;
}

// One record into the journal; false when its rest is not whole.
bool ParseRecord(char kind, const std::string& rest, Journal& j) {
  // Kinds may come in any order. If one is repeated, `emplace` discards the earlier value and the
  // last record wins, while unknown kinds pile up in file order. A failed parse can leave a
  // half-filled entry in `j`, which ParseJournal drops with the rest.
  switch (kind) {
    case 'D':
      j.simDir = rest;
      return true;
    case 'C':
      return ParseLent(rest, j.raceCfg.emplace());
    case 'S':
      j.strengthsCarsDir = rest;
      return true;
    case 'L':
      return ParseLent(rest, j.carSet.emplace());
    case 'P':
      return ParseScoring(rest, j.scoring.emplace());
    case 'U':
      return ParseUndo(rest, j.undo.emplace());
    case 'G':
      return ParseSlots(rest, j.savedGame.emplace());
    case 'N':
      return ParsePutAway(rest, j.putAway.emplace());
    case 'B':
      j.buildSwap.emplace().staged = rest;
      return true;
    case 'R':
      return ParseRebuild(rest, j.rebuild.emplace());
    default:
      // A newer build's step: kept, for its length tells where the next
      // record starts.
      j.unknown.push_back({kind, rest});
      return true;
  }
}

}  // namespace

// The unsigned product wraps modulo 2^32 as intended. Going through `unsigned char` keeps bytes
// above 0x7F from being sign-extended where `char` is signed, which would change the sum.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::optional<Journal> ParseJournal(std::string_view bytes) {
  // The shortest journal accepted is 8 bytes, magic and checksum with no records; this also keeps
  // the subtraction below from wrapping.
  if (bytes.size() < kMagicSize + 4 || bytes.substr(0, kMagicSize) != kMagic) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(body.size()));
  std::uint32_t sum = 0;
  // Checked before any record is parsed, so a torn or altered file is turned down whole.
  if (!tail.U32(sum) || sum != Checksum(body)) return std::nullopt;
  Journal j;
  Reader r(body.substr(kMagicSize));
  while (!r.AtEnd()) {
    std::uint8_t kind = 0;
    std::uint32_t length = 0;
    std::string rest;
    if (!r.U8(kind) || !r.U32(length) || !r.Bytes(length, rest)) return std::nullopt;
    if (!ParseRecord(static_cast<char>(kind), rest, j)) return std::nullopt;
  }
  return j;
}

std::string SerializeJournal(const Journal& j) {
  std::string out = kMagic;
  if (!j.simDir.empty()) AppendRecord(out, 'D', j.simDir);
  if (j.raceCfg) AppendRecord(out, 'C', LentRecord(*j.raceCfg));
  // Tests that the optional is set, not its text, so an empty folder path still gets its record;
  // `simDir` is left out when empty.
  if (j.strengthsCarsDir) AppendRecord(out, 'S', *j.strengthsCarsDir);
  if (j.carSet) AppendRecord(out, 'L', LentRecord(*j.carSet));
  if (j.scoring) {
    std::string rest(1, static_cast<char>(j.scoring->raceNumber));
    AppendU32(rest, j.scoring->pointsLength);
    AppendU32(rest, j.scoring->pointsChecksum);
    AppendRecord(out, 'P', rest);
  }
  if (j.undo) {
    std::string rest(1, static_cast<char>(j.undo->raceNumber));
    rest.push_back(j.undo->pointsRemain ? 1 : 0);
    AppendU32(rest, j.undo->pointsLength);
    AppendU32(rest, j.undo->pointsChecksum);
    AppendRecord(out, 'U', rest);
  }
  if (j.savedGame) {
    std::string rest(1, static_cast<char>(j.savedGame->raceNumber));
    AppendText(rest, j.savedGame->path);
    AppendU32(rest, j.savedGame->offset);
    AppendU32(rest, j.savedGame->reportLength);
    AppendU32(rest, j.savedGame->reportChecksum);
    AppendRecord(out, 'G', rest + j.savedGame->bytes);
  }
  if (j.putAway) {
    std::string rest;
    AppendText(rest, j.putAway->folder);
    for (const std::string& name : j.putAway->names) AppendText(rest, name);
    AppendRecord(out, 'N', rest);
  }
  if (j.buildSwap) AppendRecord(out, 'B', j.buildSwap->staged);
  if (j.rebuild) {
    std::string rest;
    for (const RebuildStep::Entry& e : j.rebuild->entries) {
      rest.push_back(e.replace ? 1 : 0);
      AppendText(rest, e.name);
    }
    AppendRecord(out, 'R', rest);
  }
  // Unknown records go after the known ones whatever their place was in the file read, each with
  // its kind and rest unchanged.
  for (const UnknownRecord& u : j.unknown) AppendRecord(out, u.kind, u.rest);
  // The sum is taken before its own four bytes are appended, so it covers the magic and every
  // record.
  AppendU32(out, Checksum(out));
  return out;
}

std::optional<Journal> ReadJournal(const SeasonContext& context) {
  const std::string path = UtilFilePath(context, kJournalFileName);
  // A link counts as a journal that is there even when Exists says no, so a failed read of it
  // gives nothing rather than an empty journal.
  if (!platform::Exists(path) && !platform::IsLink(path)) return Journal{};
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return ParseJournal(*bytes);
}

bool WriteJournal(const SeasonContext& context, const Journal& journal) {
  const std::string path = UtilFilePath(context, kJournalFileName);
  // Empty() does not look at `simDir`, so a journal holding only that is removed too. A file
  // already absent counts as success.
  if (journal.Empty()) return !platform::Exists(path) || platform::Remove(path);
  return platform::ReplaceFileAtomically(path, SerializeJournal(journal),
                                         platform::FileMode::kBinary);
}

bool UpdateJournal(const SeasonContext& context, const std::function<void(Journal&)>& change) {
  std::optional<Journal> j = ReadJournal(context);
  // Stops before `change` runs, so a journal that cannot be read is never overwritten with a fresh
  // one and its loans are not lost.
  if (!j) return false;
  change(*j);
  if (j->Empty()) j->simDir.clear();
  return WriteJournal(context, *j);
}

void ForgetInJournal(const SeasonContext& context, const std::function<void(Journal&)>& change) {
  static_cast<void>(UpdateJournal(context, change));
}

}  // namespace engine
