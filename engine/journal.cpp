#include "engine/journal.h"

#include <vector>

#include "engine/bytes.h"
#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/season_lock.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr char kMagic[] = "KVJ1";
constexpr std::size_t kMagicSize = 4;

void AppendText(std::string& out, std::string_view text) {
  AppendI32LE(out, static_cast<std::int32_t>(text.size()));
  out += text;
}

void AppendRecord(std::string& out, char kind, const std::string& rest) {
  out.push_back(kind);
  AppendI32LE(out, static_cast<std::int32_t>(rest.size()));
  out += rest;
}

std::string LentRecord(const LentFile& lent) {
  std::string rest;
  AppendText(rest, lent.path);
  return rest + lent.bytes;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool U32(std::uint32_t& value) {
    if (bytes_.size() - at_ < 4) return false;
    value = static_cast<std::uint32_t>(
        GetI32LE(reinterpret_cast<const unsigned char*>(bytes_.data()) + at_));
    at_ += 4;
    return true;
  }
  bool Bytes(std::size_t n, std::string& out) {
    if (bytes_.size() - at_ < n) return false;
    out.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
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

std::optional<Journal> Parse(const std::string& bytes) {
  if (bytes.size() < kMagicSize + 4 || bytes.compare(0, kMagicSize, kMagic) != 0) {
    return std::nullopt;
  }
  const std::string_view body(bytes.data(), bytes.size() - 4);
  Reader tail(std::string_view(bytes).substr(body.size()));
  std::uint32_t sum = 0;
  if (!tail.U32(sum) || sum != Checksum(body)) return std::nullopt;
  Journal j;
  Reader r(body.substr(kMagicSize));
  while (!r.AtEnd()) {
    std::string kind, rest;
    std::uint32_t length = 0;
    if (!r.Bytes(1, kind) || !r.U32(length) || !r.Bytes(length, rest)) return std::nullopt;
    switch (kind[0]) {
      case 'D':
        j.simDir = rest;
        break;
      case 'C':
        if (!ParseLent(rest, j.raceCfg.emplace())) return std::nullopt;
        break;
      case 'S':
        j.strengthsCarsDir = rest;
        break;
      case 'L':
        if (!ParseLent(rest, j.carSet.emplace())) return std::nullopt;
        break;
      case 'P': {
        Reader p(rest);
        std::string race;
        ScoringIntent intent;
        if (!p.Bytes(1, race) || !p.U32(intent.pointsLength) || !p.U32(intent.pointsChecksum)) {
          return std::nullopt;
        }
        intent.raceNumber = static_cast<std::uint8_t>(race[0]);
        j.scoring = intent;
        break;
      }
      case 'U': {
        Reader u(rest);
        std::string race, remain;
        UndoIntent intent;
        if (!u.Bytes(1, race) || !u.Bytes(1, remain) || !u.U32(intent.pointsLength) ||
            !u.U32(intent.pointsChecksum)) {
          return std::nullopt;
        }
        intent.raceNumber = static_cast<std::uint8_t>(race[0]);
        intent.pointsRemain = remain[0] != 0;
        j.undo = intent;
        break;
      }
      default:
        return std::nullopt;  // a kind this program does not know
    }
  }
  return j;
}

std::string Serialize(const Journal& j) {
  std::string out = kMagic;
  if (!j.simDir.empty()) AppendRecord(out, 'D', j.simDir);
  if (j.raceCfg) AppendRecord(out, 'C', LentRecord(*j.raceCfg));
  if (j.strengthsCarsDir) AppendRecord(out, 'S', *j.strengthsCarsDir);
  if (j.carSet) AppendRecord(out, 'L', LentRecord(*j.carSet));
  if (j.scoring) {
    std::string rest(1, static_cast<char>(j.scoring->raceNumber));
    AppendI32LE(rest, static_cast<std::int32_t>(j.scoring->pointsLength));
    AppendI32LE(rest, static_cast<std::int32_t>(j.scoring->pointsChecksum));
    AppendRecord(out, 'P', rest);
  }
  if (j.undo) {
    std::string rest(1, static_cast<char>(j.undo->raceNumber));
    rest.push_back(j.undo->pointsRemain ? 1 : 0);
    AppendI32LE(rest, static_cast<std::int32_t>(j.undo->pointsLength));
    AppendI32LE(rest, static_cast<std::int32_t>(j.undo->pointsChecksum));
    AppendRecord(out, 'U', rest);
  }
  AppendI32LE(out, static_cast<std::int32_t>(Checksum(out)));
  return out;
}

// Writes race.cfg's lent bytes back over its start and puts them on disk.
bool PutBack(const LentFile& lent) {
  platform::File f =
      platform::Open(lent.path, platform::OpenFor::kReadWrite, platform::FileMode::kBinary);
  if (!f) return false;
  bool ok = f.Seek(0) && f.Write(lent.bytes) && f.Sync();
  return f.Close() && ok;
}

// A journal names files to write: it is only acted on when every one of
// them is the simulator's own file of a season file in this folder, so
// that a journal that came with a season package (or was changed by hand)
// cannot send bytes anywhere else.
bool NamesOnlyTheSimulatorsFiles(const SeasonContext& context, const Journal& j) {
  const bool lends_simulator_files = j.raceCfg || j.strengthsCarsDir || j.carSet;
  if (!lends_simulator_files) return true;
  bool season_names_it = false;
  for (const char* name : kSeasonFileNames) {
    std::optional<SeasonFileData> season = PeekSeasonFile(UtilFilePath(context, name));
    if (!season) continue;
    SeasonContext named(*context.profile);
    named.simExePath = season->simExePath;
    DeriveSimulatorPaths(named);
    season_names_it |= named.simDir == j.simDir;
  }
  // The simulator's own files, as a run in that folder names them.
  SeasonContext sim(*context.profile);
  sim.simExePath = j.simDir;
  DeriveSimulatorPaths(sim);
  return season_names_it && !j.simDir.empty() &&
         (!j.raceCfg ||
          (j.raceCfg->path == sim.raceCfgPath && j.raceCfg->bytes.size() <= kRaceConfigSize)) &&
         (!j.strengthsCarsDir || *j.strengthsCarsDir == CarsDirectory(sim)) &&
         (!j.carSet || j.carSet->path == sim.carSetPath);
}

// Whether the points file is the one of `length` and `checksum` (as the
// programs wrote it, CR LF after every line). An editor that saved it since
// with other line ends, or without the last one, has not made it another
// season: it is compared with its lines ended as the programs end them too.
bool PointsFileIs(const SeasonContext& context, std::uint32_t length, std::uint32_t checksum) {
  const std::string path = UtilFilePath(context, kPointsFileName);
  std::optional<std::string> raw = ReadWholeFile(path);
  if (!raw) return false;
  if (raw->size() == length && Checksum(*raw) == checksum) return true;
  platform::File f = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!f) return false;
  std::string text, piece;
  while (f.ReadLine(piece, 4096)) text += piece;
  if (f.Failed()) return false;
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::string own;
  for (char c : text) {
    if (c == '\n') own += '\r';
    own += c;
  }
  return own.size() == length && Checksum(own) == checksum;
}

}  // namespace

std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::optional<Journal> ReadJournal(const SeasonContext& context) {
  const std::string path = UtilFilePath(context, kJournalFileName);
  if (!platform::Exists(path) && !platform::IsLink(path)) return Journal{};
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

bool WriteJournal(const SeasonContext& context, const Journal& journal) {
  const std::string path = UtilFilePath(context, kJournalFileName);
  if (journal.Empty()) return !platform::Exists(path) || platform::Remove(path);
  return platform::ReplaceFileAtomically(path, Serialize(journal), platform::FileMode::kBinary);
}

bool UpdateJournal(const SeasonContext& context, const std::function<void(Journal&)>& change) {
  std::optional<Journal> j = ReadJournal(context);
  if (!j) return false;
  change(*j);
  if (j->Empty()) j->simDir.clear();
  return WriteJournal(context, *j);
}

RecoveryResult RecoverLoans(SeasonContext& context, UserDialog& dialog) {
  const SafetyTexts& texts = context.profile->texts->safety;
  const std::string path = UtilFilePath(context, kJournalFileName);
  auto fail = [&](std::string_view file) {
    dialog.Tell(Compose(texts.notRecovered, {file}));
    dialog.EndProgram(1);
    return RecoveryResult::kEnded;
  };
  auto refuseLink = [&](const std::string& file) {
    if (!platform::IsLink(file)) return false;
    dialog.Tell(Compose(texts.fileIsLink, {file}));
    dialog.EndProgram(1);
    return true;
  };
  if (refuseLink(path)) return RecoveryResult::kEnded;
  std::optional<Journal> read = ReadJournal(context);
  std::vector<std::string> done;
  if (!read || !NamesOnlyTheSimulatorsFiles(context, *read)) {
    // Not one of ours, or damaged: the files it names cannot be trusted. It
    // is kept aside for the user rather than acted on.
    const std::string aside = path + ".bad";
    if (!platform::RenameReplace(path, aside)) return fail(path);
    dialog.Tell(Compose(texts.journalSetAside, {aside}));
    // A whole journal that names other simulator files (the season file
    // now names another simulator) still holds this season's own steps:
    // they touch only the util folder and are checked against its points
    // file, and dropping one would score or take back a race twice.
    Journal own;
    if (read) {
      own.scoring = read->scoring;
      own.undo = read->undo;
    }
    if (!own.Empty() && !WriteJournal(context, own)) return fail(path);
    read = own;
  }
  Journal j = *read;
  if (j.Empty()) {
    if (platform::Exists(path) && !platform::Remove(path)) return fail(path);
    return RecoveryResult::kRecovered;
  }

  // What the steps below read or write must be the season's and the
  // simulator's own files: a link in the place of one would lead a restore
  // (or the bytes it restores) out of the season.
  std::vector<std::string> written;
  if (j.raceCfg) written.push_back(j.raceCfg->path);
  if (j.strengthsCarsDir) written.push_back(KeptStrengthsPath(context));
  if (j.carSet) written.push_back(j.carSet->path);
  if (j.scoring || j.undo) {
    for (const char* name : kSeasonFileNames) {
      written.push_back(UtilFilePath(context, name));
    }
  }
  for (const std::string& file : written) {
    if (refuseLink(file)) return RecoveryResult::kEnded;
  }
  if ((j.raceCfg || j.strengthsCarsDir || j.carSet) && !j.simDir.empty() &&
      LockSimulator(context, j.simDir, dialog) != LockResult::kLocked) {
    return RecoveryResult::kEnded;
  }
  if (j.raceCfg) {
    if (!PutBack(*j.raceCfg)) return fail(j.raceCfg->path);
    done.push_back(j.raceCfg->path);
  }
  if (j.strengthsCarsDir) {
    if (!RestoreKeptStrengths(context, *j.strengthsCarsDir)) {
      return fail(KeptStrengthsPath(context));
    }
    done.push_back("the cars' own strengths");
  }
  if (j.carSet) {
    // The list is replaced in one step, so it is the old or the new one;
    // only a list that a power cut left missing or empty is put back.
    std::optional<std::string> now = ReadWholeFile(j.carSet->path);
    if (!now || now->empty()) {
      if (!platform::ReplaceFileAtomically(j.carSet->path, j.carSet->bytes,
                                           platform::FileMode::kBinary)) {
        return fail(j.carSet->path);
      }
      done.push_back(j.carSet->path);
    }
  }
  if (j.scoring) {
    const ScoringIntent& intent = *j.scoring;
    const bool scored = PointsFileIs(context, intent.pointsLength, intent.pointsChecksum);
    const std::string seasonFile = UtilFilePath(context, context.profile->seasonFileName);
    std::optional<SeasonFileData> season = PeekSeasonFile(seasonFile);
    const std::string race = RaceText(intent.raceNumber);
    if (scored && season && season->raceNumber == intent.raceNumber) {
      // The points file holds the race: the season moves on past it.
      if (!SetSeasonFileRace(seasonFile, static_cast<std::uint8_t>(intent.raceNumber + 1))) {
        return fail(seasonFile);
      }
      done.push_back("race " + race + " scored, the season file moved on");
    } else if (!scored) {
      done.push_back("race " + race + " not scored");
    }
  }
  if (j.undo) {
    const UndoIntent& intent = *j.undo;
    const bool putBack = intent.pointsRemain
                             ? PointsFileIs(context, intent.pointsLength, intent.pointsChecksum)
                             : !platform::Exists(UtilFilePath(context, kPointsFileName));
    const std::string race = RaceText(intent.raceNumber);
    if (putBack) {
      // The points file is the one from before the race: the season files
      // go back to the race too.
      for (const char* name : kSeasonFileNames) {
        const std::string seasonFile = UtilFilePath(context, name);
        std::optional<SeasonFileData> season = PeekSeasonFile(seasonFile);
        if (!season || season->raceNumber <= intent.raceNumber) continue;
        if (!SetSeasonFileRace(seasonFile, intent.raceNumber)) return fail(seasonFile);
      }
      done.push_back("race " + race + " taken back, the season file set back");
    } else {
      done.push_back("race " + race + " not taken back");
    }
  }
  if (!WriteJournal(context, Journal{})) return fail(path);
  if (!done.empty()) {
    std::string list;
    for (const std::string& d : done) list += (list.empty() ? "" : ", ") + d;
    dialog.Tell(Compose(texts.recovered, {list}));
  }
  return RecoveryResult::kRecovered;
}

}  // namespace engine
