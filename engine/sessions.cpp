#include "engine/sessions.h"

#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/bytes.h"
#include "engine/cars.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosbox.h"
#include "platform/dosfs.h"
#include "platform/program_kind.h"

namespace engine {
namespace {

constexpr std::size_t kParameterLineChars = 19;
constexpr std::size_t kSecondParameterChars = 9;
// The race results are archived through a buffer of this size.
constexpr std::size_t kArchivePiece = std::size_t{64} << 10;

// simDir without its trailing backslash, except at a drive's root.
std::string SimulatorDirectory(const SeasonContext& context) {
  std::string dir = context.simDir;
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

struct SimulatorCommand {
  std::string program;
  std::vector<std::string> args;
};

// The Windows program starts the simulator by its name in the simulator
// directory; the DOS program by its full path with the two parameters that
// the player types.
SimulatorCommand CommandLine(const SeasonContext& context, UserDialog& dialog) {
  const char* prompt = context.profile->texts->sessions.parametersPrompt;
  if (prompt == nullptr) return {context.simExeName, {context.simExeName}};
  SimulatorParameters p = SplitParameterLine(dialog.AskLine(prompt));
  return {context.simExePath, {context.simExePath, p.first, p.second}};
}

// Tells why DOSBox cannot be given the simulator.
void TellRefusal(const platform::DosboxCommand& refused, const SessionTexts& texts,
                 UserDialog& dialog) {
  const MessageText* text = &texts.dosboxCharacter;
  if (refused.refusal == platform::DosboxRefusal::kLongName) text = &texts.dosboxLongName;
  if (refused.refusal == platform::DosboxRefusal::kTooManyMounts) {
    text = &texts.dosboxTooManyMounts;
  }
  dialog.Tell(Compose(*text, {refused.refused}));
}

// A simulator that is a DOS program runs in DOSBox. Before anything is
// told or changed: DOSBox found (where the player named it in the util
// folder's dosbox.txt, else where a player has it) and the simulator's
// names fit DOS. Nothing when the simulator starts directly; false, after
// telling the user, when it cannot run.
bool FindDosboxFor(const SeasonContext& context, UserDialog& dialog,
                   std::optional<platform::FoundDosbox>& dosbox) {
  dosbox.reset();
  if (platform::ProgramKindOf(context.simExePath) != platform::ProgramKind::kDos) return true;
  const SessionTexts& texts = context.profile->texts->sessions;
  const std::string namedIn = UtilFilePath(context, kDosboxFileName);
  std::string named = ReadWholeFile(namedIn).value_or("");
  named = named.substr(0, named.find_first_of("\r\n"));
  dosbox = platform::FindDosbox(named);
  if (!dosbox) {
    dialog.Tell(named.empty() ? Compose(texts.dosboxMissing, {namedIn})
                              : Compose(texts.dosboxNamedMissing, {named, namedIn}));
    return false;
  }
  platform::DosboxCommand probe = platform::DosboxCommandLine(*dosbox, context.simExePath, {});
  if (probe.refusal != platform::DosboxRefusal::kNone) {
    TellRefusal(probe, texts, dialog);
    return false;
  }
  return true;
}

// True when the simulator ran and ended normally. One that could not be
// started, failed or was killed has saved nothing that can be trusted.
// Through DOSBox the status is DOSBox's own: it tells a DOSBox that
// crashed, nothing of the program it ran.
bool RunSimulator(const SimulatorCommand& command, UserDialog& dialog) {
  dialog.SimulatorStarting();
  int status = platform::SpawnAndWait(command.program, command.args);
  dialog.SimulatorEnded();
  return status == 0;
}

struct StartedSession {
  SimulatorCommand command;
  RaceConfigRecord savedRaceConfig;
  // The parameters cannot be given to DOSBox: told, nothing patched, the
  // util directory current again.
  bool refused = false;
};

bool LeaveSimulator(SeasonContext& context, const RaceConfigRecord& saved, UserDialog& dialog);

// The start of every session: the util directory remembered, the start
// told, the simulator directory made current, the command line formed
// there (where the DOS program asks for it; through DOSBox for a DOS
// program) and race.cfg patched.
StartedSession StartSession(SeasonContext& context, const MessageText& starting,
                            const std::optional<platform::FoundDosbox>& dosbox,
                            UserDialog& dialog) {
  SaveCurrentDir(context);
  dialog.Tell(Compose(starting));
  std::string dir = SimulatorDirectory(context);
  if (!ChangeToDir(dir)) {
    // Started elsewhere, the simulator would read and save its files in
    // another folder than the one this run checks.
    dialog.Tell(Compose(context.profile->texts->sessions.simDirNotEntered, {dir}));
    StartedSession refused{SimulatorCommand{}, RaceConfigRecord{}, true};
    static_cast<void>(LeaveSimulator(context, refused.savedRaceConfig, dialog));
    return refused;
  }
  SimulatorCommand command = CommandLine(context, dialog);
  if (dosbox) {
    std::span<const std::string> params(command.args);
    platform::DosboxCommand run =
        platform::DosboxCommandLine(*dosbox, context.simExePath, params.subspan(1));
    if (run.refusal != platform::DosboxRefusal::kNone) {
      TellRefusal(run, context.profile->texts->sessions, dialog);
      StartedSession refused{std::move(command), RaceConfigRecord{}, true};
      LeaveSimulator(context, refused.savedRaceConfig, dialog);
      return refused;
    }
    command = {dosbox->program, std::move(run.args)};
  }
  return {std::move(command), PatchRaceConfig(context), false};
}

bool WriteRecord(const SeasonContext& context, const RaceConfigRecord& savedRaceConfig) {
  platform::File f = platform::Open(context.raceCfgPath, platform::OpenFor::kReadWrite,
                                    platform::FileMode::kBinary);
  if (!f) return false;
  bool ok = f.Seek(0) && f.Write(savedRaceConfig.bytes, kRaceConfigSize) && f.Sync();
  return f.Close() && ok;
}

// The cars' strengths are lent for the race session: a start after a dead
// run puts back what kaldora.str keeps.
bool LendStrengths(const SeasonContext& context, bool lent) {
  return UpdateJournal(context, [&](Journal& j) {
    if (lent) {
      j.simDir = ToLower(context.simDir);
      j.strengthsCarsDir = CarsDirectory(context);
    } else {
      j.strengthsCarsDir.reset();
    }
  });
}

// The end of every run: race.cfg and the car strengths put back, and the
// util directory current again. Each failure that leaves a file or the
// directory as it should not be is told; false when the util directory is
// not current.
bool LeaveSimulator(SeasonContext& context, const RaceConfigRecord& saved, UserDialog& dialog) {
  const SafetyTexts& texts = context.profile->texts->safety;
  if (!RestoreRaceConfig(context, saved)) {
    dialog.Tell(Compose(texts.raceCfgNotRestored, {context.raceCfgPath}));
  }
  // Relative names from here on must not land in the simulator directory.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (ChangeToDir(context.savedDir) &&
        ToLower(platform::CurrentDirectory()) == context.savedDir) {
      return true;
    }
  }
  dialog.Tell(Compose(texts.utilDirNotRestored, {context.savedDir}));
  return false;
}

// A session whose files could not all be written before the simulator
// starts: told, race.cfg put back, the simulator not started.
SessionResult NotStarted(SeasonContext& context, const RaceConfigRecord& saved,
                         UserDialog& dialog) {
  dialog.Tell(Compose(context.profile->texts->safety.fileNotWritten, {saved.failedFile}));
  LeaveSimulator(context, saved, dialog);
  return SessionResult::kFailed;
}

}  // namespace

RaceConfigRecord PatchRaceConfig(const SeasonContext& context) {
  RaceConfigRecord saved;
  platform::File f = platform::Open(context.raceCfgPath, platform::OpenFor::kReadWrite,
                                    platform::FileMode::kBinary);
  if (!f) return saved;
  // A record that cannot be read whole is not patched: writing it back
  // would put bytes into race.cfg that it never held.
  std::int64_t length = f.Length();
  if (length < 0) return saved;
  std::size_t expected = length < static_cast<std::int64_t>(kRaceConfigSize)
                             ? static_cast<std::size_t>(length)
                             : kRaceConfigSize;
  std::size_t got = 0;
  while (got < expected) {
    std::size_t n = f.Read(saved.bytes + got, expected - got);
    if (n == 0) break;
    got += n;
  }
  if (got < expected) return saved;
  // The bytes are on disk in the journal before race.cfg changes. A loan
  // that an earlier restore could not end holds the file's own bytes.
  const std::string path = context.raceCfgPath;
  bool lent = UpdateJournal(context, [&](Journal& j) {
    if (j.raceCfg && j.raceCfg->path == path && j.raceCfg->bytes.size() == kRaceConfigSize) {
      std::memcpy(saved.bytes, j.raceCfg->bytes.data(), kRaceConfigSize);
      return;
    }
    j.simDir = ToLower(context.simDir);
    j.raceCfg =
        LentFile{path, std::string(reinterpret_cast<const char*>(saved.bytes), sizeof saved.bytes)};
  });
  if (!lent) {
    saved.failedFile = UtilFilePath(context, kJournalFileName);
    return saved;
  }
  saved.held = true;

  const CalendarEntry& race = context.currentRace;
  unsigned char record[kRaceConfigSize];
  std::memcpy(record, saved.bytes, sizeof record);
  PutI32LE(record + 0, race.realStrength);
  std::memcpy(record + 12, "kaldora", 7);
  record[19] = 0;
  PutI32LE(record + 21, race.carCount);
  PutI32LE(record + 37, 0);
  PutI32LE(record + 45, race.temperature);
  record[52] = race.windDirection;
  PutI32LE(record + 53, race.windSpeed);
  bool patched = f.Seek(0) && f.Write(record, sizeof record);
  if (!f.Close() || !patched) saved.failedFile = path;
  return saved;
}

bool RestoreRaceConfig(const SeasonContext& context, const RaceConfigRecord& savedRaceConfig) {
  if (!savedRaceConfig.held) return true;
  // A second try for a file that was busy for a moment.
  if (!WriteRecord(context, savedRaceConfig) && !WriteRecord(context, savedRaceConfig)) {
    return false;
  }
  // race.cfg holds its own bytes again; a journal that cannot forget the
  // loan only makes the next start write them once more.
  ForgetInJournal(context, [](Journal& j) { j.raceCfg.reset(); });
  return true;
}

SimulatorParameters SplitParameterLine(std::string_view line) {
  line = line.substr(0, kParameterLineChars);
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {std::string(line), ""};
  return {std::string(line.substr(0, blank)),
          std::string(line.substr(blank + 1, kSecondParameterChars))};
}

SessionResult RunQualifyingSession(SeasonContext& context, FieldTable& table, UserDialog& dialog) {
  if (CheckMissingCars(context, table) == FieldResult::kCarsMissing) {
    return SessionResult::kCarsMissing;
  }
  std::optional<platform::FoundDosbox> dosbox;
  if (!FindDosboxFor(context, dialog, dosbox)) return SessionResult::kFailed;
  const SessionTexts& texts = context.profile->texts->sessions;
  auto [command, saved, refused] = StartSession(context, texts.qualifyingStarting, dosbox, dialog);
  if (refused) return SessionResult::kFailed;
  if (!saved.failedFile.empty()) return NotStarted(context, saved, dialog);
  bool endedNormally = RunSimulator(command, dialog);
  if (!LeaveSimulator(context, saved, dialog)) return SessionResult::kFailed;

  if (!endedNormally || !platform::Exists(context.savedGamePath)) {
    dialog.Tell(Compose(texts.savedGameMissing, {context.savedGamePath}));
    return SessionResult::kFailed;
  }
  if (!platform::Exists(context.simQualResultPath)) {
    dialog.Tell(Compose(texts.qualResultsMissing, {context.simQualResultPath}));
    return SessionResult::kFailed;
  }
  dialog.Tell(Compose(texts.qualifyingOver));
  return SessionResult::kDone;
}

SessionResult RunRaceSession(SeasonContext& context, FieldTable& table, UserDialog& dialog) {
  if (CheckMissingCars(context, table) == FieldResult::kCarsMissing) {
    return SessionResult::kCarsMissing;
  }
  std::optional<platform::FoundDosbox> dosbox;
  if (!FindDosboxFor(context, dialog, dosbox)) return SessionResult::kFailed;
  const SessionTexts& texts = context.profile->texts->sessions;
  auto [command, saved, refused] = StartSession(context, texts.raceStarting, dosbox, dialog);
  if (refused) return SessionResult::kFailed;
  if (!saved.failedFile.empty()) return NotStarted(context, saved, dialog);
  if (!LendStrengths(context, true)) {
    saved.failedFile = UtilFilePath(context, kJournalFileName);
    return NotStarted(context, saved, dialog);
  }
  if (StrengthsResult applied = ApplyRaceStrengths(context, table, dialog);
      applied != StrengthsResult::kApplied) {
    if (RestoreStrengths(context, table)) LendStrengths(context, false);
    bool back = LeaveSimulator(context, saved, dialog);
    // Cars whose own values could not be kept or written: told, and what
    // was written is put back.
    if (applied != StrengthsResult::kCarsMissing || !back) return SessionResult::kFailed;
    return SessionResult::kCarsMissing;
  }
  bool endedNormally = RunSimulator(command, dialog);
  // A race left without results keeps its strengths in the car files, so
  // that it can be taken up again with them; kaldora.str keeps their own.
  bool savedResults = endedNormally && platform::Exists(context.simRaceResultPath);
  if (savedResults && !RestoreStrengths(context, table)) {
    // Still lent: the next start writes them back.
    dialog.Tell(
        Compose(context.profile->texts->safety.strengthsNotRestored, {KeptStrengthsPath(context)}));
  } else {
    LendStrengths(context, false);
  }
  if (!LeaveSimulator(context, saved, dialog)) return SessionResult::kFailed;

  if (!savedResults) {
    dialog.Tell(Compose(texts.raceResultsMissing, {context.simRaceResultPath}));
    return SessionResult::kFailed;
  }
  dialog.Tell(Compose(texts.raceOver));
  return SessionResult::kDone;
}

ArchiveResult ArchiveRaceResults(const SeasonContext& context, UserDialog& dialog) {
  const SessionTexts& texts = context.profile->texts->sessions;
  platform::File results = platform::Open(context.simRaceResultPath, platform::OpenFor::kRead,
                                          platform::FileMode::kBinary);
  if (!results) {
    dialog.Tell(Compose(texts.raceResultsMissing, {context.simRaceResultPath}));
    return ArchiveResult::kFailed;
  }
  const CalendarEntry& race = context.currentRace;
  std::string header = texts.reportTitleLine;
  header += texts.reportRaceLine;
  header += context.raceText.substr(0, 2);
  header += " at '" + race.eventName + "' ('" + race.trackName + "' track)\n\r";
  // Every byte of the results goes into the report, a piece at a time:
  // whatever the file's size, the copy holds one piece.
  bool readFailed = false;
  const std::string name = ReportName(context.raceText, RaceReport::kRace);
  const bool written = platform::ReplaceFileAtomicallyBy(
      name, platform::FileMode::kBinary, [&](platform::File& out) {
        std::string piece(kArchivePiece, '\0');
        std::size_t n = results.Read(piece.data(), piece.size());
        // A results file of one piece goes out with the header in one write.
        if (n < piece.size() && !results.Failed()) {
          header.append(piece, 0, n);
          n = results.Read(piece.data(), piece.size());
        }
        if (!out.Write(header)) return false;
        for (; n > 0; n = results.Read(piece.data(), piece.size())) {
          if (!out.Write(piece.data(), n)) return false;
        }
        // Results cut short by a failed read are not the race's.
        readFailed = results.Failed();
        return !readFailed;
      });
  if (readFailed) {
    dialog.Tell(Compose(texts.raceResultsMissing, {context.simRaceResultPath}));
    return ArchiveResult::kFailed;
  }
  if (!written) {
    dialog.Tell(Compose(texts.reportNotWritten, {name}));
    return ArchiveResult::kFailed;
  }
  return ArchiveResult::kArchived;
}

}  // namespace engine
