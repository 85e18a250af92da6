#include "tools/season_check/season_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/open_season.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/season_lock.h"
#include "engine/standings.h"
#include "engine/text_builder.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace season_tools {
namespace {

using engine::Content;
using engine::FieldText;
using engine::MessageText;
using engine::StartupFailure;

// Columns of the car number and strengths 6, 7, 4, 5, 2, 3, 0, 1 of NN.set.
constexpr std::size_t kStrengthsColumns[9] = {0, 3, 7, 11, 15, 19, 23, 27, 31};

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A decimal integer stands at the column: blanks, an optional sign, at
// least one digit.
bool HasNumberAt(std::string_view line, std::size_t column) {
  std::size_t i = column;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

// A text file read as the programs read it: pieces of at most `chars`
// characters, each with the number of the file's line it starts on. The
// pieces' bytes are kept one after another in one string, not in a string
// each.
struct Piece {
  std::size_t start = 0;  // in PieceFile::bytes
  std::size_t length = 0;
  int line = 0;
};

struct PieceFile {
  std::string bytes;
  std::vector<Piece> pieces;

  std::size_t Count() const { return pieces.size(); }
  bool Empty() const { return pieces.empty(); }
  const Piece& operator[](std::size_t i) const { return pieces[i]; }
  std::string_view Text(const Piece& p) const {
    return std::string_view(bytes.data() + p.start, p.length);
  }
};

// Into `out`; false when the file cannot be opened. `out` and `text` (where
// each line is read) keep their buffers from file to file.
bool ReadPieces(const std::string& path, std::size_t chars, PieceFile& out, std::string& text) {
  platform::File file = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!file) return false;
  out.bytes.clear();
  out.pieces.clear();
  out.pieces.reserve(8);  // the usual file in one step
  out.bytes.reserve(256);
  int line = 1;
  while (file.ReadLine(text, chars)) {
    out.pieces.push_back({out.bytes.size(), text.size(), line});
    out.bytes += text;
    if (text.back() == '\n') ++line;
  }
  return true;
}

// Why checks are skipped.
constexpr const char* kNoSimulator =
    "no simulator is known (no season file names one); give its path with --sim";
constexpr const char* kSimulatorNotFound = "the simulator was not found";
constexpr const char* kNoCarsFolder = "the simulator has no cars folder";
constexpr const char* kNoTracksFolder = "the simulator has no tracks folder";
// What is skipped, in the order of the checks.
constexpr const char* kCarSetCheck = "the simulator's car set";
constexpr const char* kTrackCheck = "the track";
constexpr const char* kCarFilesCheck = "the car files";
constexpr const char* kStrengthCarsCheck = "the car numbers of NN.set";
constexpr const char* kQualifyingCheck = "NNqual.txt";

class Checker {
 public:
  explicit Checker(const CheckInput& input)
      : in_(input),
        profile_(*input.profile),
        startup_(profile_.texts->startup),
        context_(profile_),
        calendarPath_(
            engine::ToLower(engine::InUtilFolder(input.utilDir, engine::kCalendarFileName))) {}

  CheckReport Run();

 private:
  std::string Show(std::string_view dos) const {
    return in_.show ? in_.show(dos) : std::string(dos);
  }
  // The same for a message's argument: the path itself, with no copy, when
  // it is shown as it is.
  std::string_view Shown(std::string_view dos, std::string& scratch) const {
    if (!in_.show) return dos;
    scratch = in_.show(dos);
    return scratch;
  }
  // Made in place in the list: the path copied once, the text moved once.
  void Add(int race, std::string_view file, int line, std::string text) {
    Problem& p = report_.problems.emplace_back();
    p.race = race;
    if (in_.show) {
      p.file = in_.show(file);
    } else {
      p.file.assign(file);
    }
    p.line = line;
    p.text = std::move(text);
  }
  void AddMessage(int race, std::string_view file, int line, const MessageText& m,
                  std::initializer_list<std::string_view> args = {}) {
    // Only the text is kept.
    Add(race, file, line, engine::ComposeText(m.text, args));
  }
  void AddStartup(int race, std::string_view file, int line, StartupFailure failure,
                  std::initializer_list<std::string_view> args = {}) {
    AddMessage(race, file, line, engine::StartupFailureText(startup_, failure), args);
  }
  // `what` and `why` are texts of the checker's own (literals): kept as
  // they are.
  void Skipped(int race, const char* what, std::string_view why) {
    report_.skipped.push_back({race, what, why});
  }

  void CheckSimulator();
  PieceFile CheckCalendar();
  void CheckRace(int race, std::string_view text, int line);
  // Empty when the race's field was read; else why not.
  std::string_view CheckCarSet(int race);
  void CheckStrengths(int race, std::string_view noField);
  void CheckQualifying(int race);

  const CheckInput& in_;
  const engine::SeasonProfile& profile_;
  const engine::StartupTexts& startup_;
  engine::SeasonContext context_;
  const std::string calendarPath_;
  // A member, not on the heap: one checker checks one season.
  engine::FieldTable table_;
  // The race's track file, car set list and strengths file, in buffers
  // kept from race to race.
  std::string trackFile_;
  std::string list_;
  std::string strengths_;
  // The race's NN.set, then its NNqual.txt, and where each line is read.
  PieceFile raceFile_;
  std::string line_;
  // Empty when the simulator is there; else why the checks that need it
  // are skipped. The same for its cars and tracks folders.
  std::string_view noSim_;
  std::string_view noCars_;
  std::string_view noTracks_;
  CheckReport report_;
};

// The simulator's path, from the command line or the season file, and the
// files of the simulator that the start-up needs. A simulator that is not
// there is one problem: what needs it is skipped, not told again for every
// race.
void Checker::CheckSimulator() {
  context_.simExePath = engine::ToLower(in_.simExePath);
  if (context_.simExePath.empty()) {
    // Either program's season file names the simulator; this program's own
    // comes first.
    const std::string own = profile_.seasonFileName;
    const std::string names[] = {own, own == engine::kKaldoraSeasonFileName
                                          ? engine::kVelmarSeasonFileName
                                          : engine::kKaldoraSeasonFileName};
    for (const std::string& name : names) {
      const std::string path = engine::InUtilFolder(in_.utilDir, name);
      if (!platform::Exists(path)) continue;
      std::optional<engine::SeasonFileData> data = engine::PeekSeasonFile(path);
      if (!data) {
        AddMessage(0, engine::ToLower(path), 0, startup_.seasonFileDamaged);
        continue;
      }
      context_.simExePath = data->simExePath;
      break;
    }
  }
  if (context_.simExePath.empty()) {
    noSim_ = kNoSimulator;
    Skipped(0, kCarSetCheck, noSim_);
    return;
  }
  // The limit is on the path that the programs use.
  if (!engine::SimPathFits(profile_, context_.simExePath)) {
    AddMessage(0, context_.simExePath, 0, startup_.simPathTooLong, {context_.simExePath});
  }
  if (!platform::Exists(context_.simExePath)) {
    std::string shown;
    AddMessage(0, context_.simExePath, 0, startup_.simNotFound,
               {Shown(context_.simExePath, shown)});
    noSim_ = kSimulatorNotFound;
    Skipped(0, kCarSetCheck, noSim_);
    return;
  }
  engine::DeriveSimulatorPaths(context_);
  if (!platform::Exists(context_.carSetPath)) {
    AddStartup(0, context_.carSetPath, 0, StartupFailure::kCarSetMissing);
    if (!platform::Exists(engine::CarsFolderPath(context_))) noCars_ = kNoCarsFolder;
  }
  const std::string tracks = engine::TracksFolderPath(context_);
  if (!platform::Exists(tracks)) {
    Add(0, tracks, 0,
        "The simulator has no tracks folder: none of the calendar's tracks is there.");
    noTracks_ = kNoTracksFolder;
  }
}

// The count of races and the race lines, as the start-up reads them; the
// pieces of the race lines that are there come back.
PieceFile Checker::CheckCalendar() {
  const std::string& path = calendarPath_;
  PieceFile calendar;
  PieceFile* const pieces =
      ReadPieces(path, engine::kCalendarLineChars, calendar, line_) ? &calendar : nullptr;
  // A file that opened is there: asked only when it did not.
  if (pieces == nullptr || !platform::Exists(path)) {
    AddStartup(0, path, 0, StartupFailure::kCalendarMissing);
    return {};
  }
  for (std::size_t i = 0; i < pieces->Count(); ++i) {
    const Piece& p = (*pieces)[i];
    if (pieces->Text(p).back() != '\n' && i + 1 < pieces->Count() &&
        (*pieces)[i + 1].line == p.line) {
      Add(0, path, p.line,
          "This line is longer than 249 characters: the programs read the rest as "
          "the next line,\nand every later race one line too far down.");
    }
  }
  const std::int32_t count = pieces->Empty() ? 0 : engine::ReadDecimal(pieces->Text((*pieces)[0]));
  if (count > profile_.maxRaceCount) {
    AddStartup(0, path, 1, StartupFailure::kTooManyRaces, {std::to_string(profile_.maxRaceCount)});
  }
  const std::int64_t after = pieces->Empty() ? 0 : static_cast<std::int64_t>(pieces->Count()) - 1;
  if (count < 0 || after < std::int64_t{count} + 1) {
    AddStartup(0, path, 1, StartupFailure::kTooFewRaces);
  }
  // Race r is the piece r + 1 (after line 1 and the heading): moved to
  // the front in place, each from further on than where it goes.
  std::size_t races = 0;
  for (std::int64_t r = 1; r <= count && r + 1 <= after && r <= profile_.maxRaceCount; ++r) {
    calendar.pieces[races++] = calendar.pieces[static_cast<std::size_t>(r + 1)];
  }
  calendar.pieces.resize(races);
  return calendar;
}

void Checker::CheckRace(int race, std::string_view text, int line) {
  const std::string& calendar = calendarPath_;
  context_.raceNumber = static_cast<std::uint8_t>(race);
  engine::ParsedRaceLine parsed = engine::ParseRaceLine(text);
  context_.currentRace = parsed.entry;
  engine::DeriveRaceFolderPaths(context_);
  if (parsed.track == engine::TrackField::kNoData) {
    AddStartup(race, calendar, line, StartupFailure::kRaceDataMissing);
    Skipped(race, "the race's files and cars", "its line in the calendar has no data");
    return;
  }
  if (parsed.track != engine::TrackField::kName || !engine::IsPlainName(parsed.entry.trackName)) {
    AddStartup(race, calendar, line, StartupFailure::kBadTrackName);
  } else if (!noSim_.empty() || !noTracks_.empty()) {
    Skipped(race, kTrackCheck, noSim_.empty() ? noTracks_ : noSim_);
  } else {
    engine::AssignTrackFilePath(trackFile_, context_);
    if (!platform::Exists(trackFile_)) {
      AddStartup(race, calendar, line, StartupFailure::kTrackFileMissing, {parsed.entry.trackName});
    }
  }
  const std::int32_t cars = parsed.entry.carCount;
  if (cars > engine::kMaxCars) {
    AddStartup(race, calendar, line, StartupFailure::kTooManyCars,
               {std::to_string(cars), std::to_string(engine::kMaxCars)});
  } else if (cars < 1) {
    Add(race, calendar, line,
        "The race has no cars: the number of cars (column 37) is " + std::to_string(cars) + ".");
  }

  // Other numbers need no file of the race folder. Whether NNqual.txt is
  // there, once asked, is asked no more. As at the programs' start, a file
  // that cannot be opened (a FIFO in its place) is missing.
  auto opens = [](const std::string& path) {
    return static_cast<bool>(
        platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kBinary));
  };
  bool qualAsked = false;
  bool qualThere = false;
  switch (static_cast<engine::RaceType>(parsed.entry.raceType)) {
    case engine::RaceType::kGridAndQual:
      if (!opens(context_.gridPath)) {
        std::string shown;
        AddStartup(race, context_.gridPath, 0, StartupFailure::kGridMissing,
                   {Shown(context_.gridPath, shown)});
      }
      [[fallthrough]];
    case engine::RaceType::kQualOnly:
      qualAsked = true;
      qualThere = opens(context_.qualPath);
      if (!qualThere) {
        std::string shown;
        AddStartup(race, context_.qualPath, 0, StartupFailure::kQualMissing,
                   {Shown(context_.qualPath, shown)});
      }
      break;
    case engine::RaceType::kPointsOnly: {
      // Scoring any earlier race creates the points file; only a first
      // race of this type cannot find it.
      if (race != 1) break;
      const std::string points =
          engine::ToLower(engine::InUtilFolder(in_.utilDir, engine::kPointsFileName));
      if (!platform::Exists(points)) AddStartup(race, points, 0, StartupFailure::kPointsMissing);
      break;
    }
  }

  std::string_view noField;
  if (cars < 1 || cars > engine::kMaxCars) {
    noField = "the race's number of cars is wrong";
    Skipped(race, kCarFilesCheck, noField);
  } else {
    noField = CheckCarSet(race);
  }
  CheckStrengths(race, noField);
  if (noField.empty()) {
    CheckQualifying(race);
  } else if (qualAsked ? qualThere : platform::Exists(context_.qualPath)) {
    Skipped(race, kQualifyingCheck, noField);
  }
}

std::string_view Checker::CheckCarSet(int race) {
  engine::AssignRaceCarSetListPath(list_, context_);
  const std::string& list = list_;
  if (!platform::Exists(list)) {
    std::string shown;
    AddMessage(race, list, 0, startup_.copySourceMissing, {Shown(list, shown)});
    Skipped(race, kCarFilesCheck, "the race's car set list is missing");
    return "the race's car set list is missing";
  }
  const std::string_view noCars = noSim_.empty() ? noCars_ : noSim_;
  if (!noCars.empty()) {
    Skipped(race, kCarFilesCheck, noCars);
    return noCars;
  }
  if (engine::LoadFieldFrom(context_, list, table_) == engine::FieldResult::kCarsMissing) {
    // The folder as typed, or as the season file has it (with its
    // backslash) when nobody typed it.
    const std::string cars = engine::CarsDirectory(context_);
    const std::string folder = cars.ends_with('\\') ? cars.substr(0, cars.size() - 1) : cars;
    std::string shown = Show(folder);
    if (shown == folder) shown = cars;
    Add(race, list, 0,
        "These cars of the race's car set are missing or cannot be used in\n  '" + shown +
            "':\n  " + table_.missingCars);
    return "a car of the race's car set is missing or cannot be used";
  }
  return {};
}

// The lines of NN.set, and when the race's field is known, that each names
// a real driver's car of it.
void Checker::CheckStrengths(int race, std::string_view noField) {
  engine::AssignRaceStrengthsPath(strengths_, context_);
  const std::string& path = strengths_;
  PieceFile* const pieces =
      ReadPieces(path, engine::kStrengthsLineChars, raceFile_, line_) ? &raceFile_ : nullptr;
  if (pieces == nullptr) {
    std::string shown;
    AddMessage(race, path, 0, profile_.texts->cars.strengthsFileMissing, {Shown(path, shown)});
    return;
  }
  if (!noField.empty()) Skipped(race, kStrengthCarsCheck, noField);
  const engine::FieldTable& t = table_;
  for (std::size_t k = 0; k < pieces->Count(); ++k) {
    const Piece& p = (*pieces)[k];
    const std::string_view text = pieces->Text(p);
    std::string_view line = Content(text);
    if (text.back() != '\n' && k + 1 < pieces->Count() && (*pieces)[k + 1].line == p.line) {
      Add(race, path, p.line,
          "This line is longer than 118 characters: the programs read the rest as another line.");
    }
    if (IsBlank(line)) continue;
    bool parses = true;
    for (std::size_t column : kStrengthsColumns) parses = parses && HasNumberAt(line, column);
    if (!parses) {
      Add(race, path, p.line,
          "This line does not hold a car number (column 0) and eight strengths\n"
          "(columns 3, 7, 11, 15, 19, 23, 27 and 31).");
      continue;
    }
    if (!noField.empty()) continue;
    const std::int32_t number = engine::ReadDecimal(line);
    bool inField = false;
    for (std::uint32_t i = 1; i < t.count && !inField; ++i) inField = t.cars[i].carNumber == number;
    if (inField) continue;
    const bool player = t.count > 0 && t.cars[0].carNumber == number;
    const std::string_view tail =
        player ? ":\nit is the player's, whose strengths are never changed." : ".";
    const std::string_view head = "Car number ";
    const std::string_view middle = " is not a real driver's car of the race's field";
    const std::string digits = std::to_string(number);
    std::string message;
    {
      engine::TextBuilder w(message, head.size() + digits.size() + middle.size() + tail.size());
      w.Append(head);
      w.Append(digits);
      w.Append(middle);
      w.Append(tail);
    }
    Add(race, path, p.line, std::move(message));
  }
}

void Checker::CheckQualifying(int race) {
  PieceFile* const pieces =
      ReadPieces(context_.qualPath, engine::kQualifyingLineChars, raceFile_, line_) ? &raceFile_
                                                                                    : nullptr;
  // Told by the race type's check where the race needs it.
  if (pieces == nullptr) return;
  const engine::FieldTable& t = table_;
  const std::size_t lookup = std::min<std::size_t>(t.count, context_.currentRace.carCount);
  std::vector<bool> hasLine(lookup, false);
  // The drivers named in a line, one buffer for every line.
  std::string names;
  for (const Piece& p : pieces->pieces) {
    const std::string_view text = pieces->Text(p);
    const std::size_t owner = engine::QualifyingLineOwner(t, lookup, text);
    if (owner == 0) continue;
    hasLine[owner] = true;
    names.clear();
    int found = 0;
    for (std::size_t i = 1; i < lookup; ++i) {
      std::string_view name = FieldText(t.entries[i].driverName);
      if (text.find(name) == std::string_view::npos) continue;
      if (found++ > 0) names += ", ";
      names += name;
    }
    if (found > 1) {
      const std::string_view head = "The names of more than one driver occur in this line: ";
      const std::string_view middle = ".\nThe programs give it to ";
      const std::string_view ownerName = FieldText(t.entries[owner].driverName);
      std::string message;
      {
        engine::TextBuilder w(message,
                              head.size() + names.size() + middle.size() + ownerName.size() + 1);
        w.Append(head);
        w.Append(names);
        w.Append(middle);
        w.Append(ownerName);
        w.Append(".");
      }
      Add(race, context_.qualPath, p.line, std::move(message));
    }
  }
  std::string missing;
  for (std::size_t i = 1; i < lookup; ++i) {
    if (hasLine[i]) continue;
    if (!missing.empty()) missing += ", ";
    missing += FieldText(t.entries[i].driverName);
  }
  if (!missing.empty()) {
    std::string shown;
    AddMessage(race, context_.qualPath, 0, profile_.texts->grid.driversWithoutTime,
               {Shown(context_.qualPath, shown), missing});
  }
}

CheckReport Checker::Run() {
  // Room for a season's usual problems without growing the lists.
  report_.problems.reserve(16);
  report_.skipped.reserve(8);
  context_.utilDir = in_.utilDir;
  if (!engine::UtilDirFits(context_)) {
    // The limit is on the path that the programs use.
    AddStartup(0, in_.utilDir, 0, StartupFailure::kUtilDirTooLong, {in_.utilDir});
  }
  CheckSimulator();
  const PieceFile races = CheckCalendar();
  report_.races = static_cast<int>(races.Count());
  for (std::size_t i = 0; i < races.Count(); ++i) {
    CheckRace(static_cast<int>(i + 1), races.Text(races[i]), races[i].line);
  }
  // Problems of the season first, then race by race (as they are found,
  // unless a check of the season came after a race's).
  auto byRace = [](const Problem& a, const Problem& b) { return a.race < b.race; };
  if (!std::is_sorted(report_.problems.begin(), report_.problems.end(), byRace)) {
    std::stable_sort(report_.problems.begin(), report_.problems.end(), byRace);
  }
  return std::move(report_);
}

}  // namespace

std::unique_ptr<platform::FolderLock> LockSeasonForChange(const std::string& utilDir,
                                                          std::string& report) {
  const std::string lockPath =
      engine::ToLower(engine::InUtilFolder(utilDir, engine::kLockFileName));
  platform::LockAttempt lock = platform::TryLockFolder(lockPath, "season_check");
  if (lock.outcome == platform::LockOutcome::kTaken) return std::move(lock.lock);
  if (lock.outcome == platform::LockOutcome::kHeld) {
    report += "The season is in use by " + (lock.holder.empty() ? "another program" : lock.holder) +
              ".\n";
  } else {
    report += lockPath + " cannot be written.\n";
  }
  report += "Nothing was changed.\n";
  return nullptr;
}

CheckReport CheckSeason(const CheckInput& input) {
  return Checker(input).Run();
}

namespace {

// "season", "race 3", "races 1 to 16", "races 2, 5 to 7 and 9", written
// straight into the report.
void AppendRaces(engine::TextBuilder& w, const std::vector<int>& races) {
  if (races.size() == 1) {
    if (races[0] == 0) {
      w.Append("season");
    } else {
      w.Append("race ");
      w.Append(std::to_string(races[0]));
    }
    return;
  }
  // Runs of races that follow each other; two in a row are told apart.
  // Counted first: the last one is joined with " and ".
  auto runEnd = [&races](std::size_t i) {
    std::size_t j = i;
    while (j + 1 < races.size() && races[j + 1] == races[j] + 1) ++j;
    return j;
  };
  std::size_t runs = 0;
  for (std::size_t i = 0; i < races.size();) {
    const std::size_t j = runEnd(i);
    runs += j == i + 1 ? 2 : 1;
    i = j + 1;
  }
  w.Append("races ");
  std::size_t k = 0;
  auto run = [&w, &k, runs](int first, std::string_view to, int last) {
    w.Append(k == 0 ? "" : k + 1 == runs ? " and " : ", ");
    ++k;
    w.Append(std::to_string(first));
    if (to.empty()) return;
    w.Append(to);
    w.Append(std::to_string(last));
  };
  for (std::size_t i = 0; i < races.size();) {
    const std::size_t j = runEnd(i);
    if (j == i + 1) {
      run(races[i], {}, 0);
      run(races[j], {}, 0);
    } else {
      run(races[i], j == i ? "" : " to ", races[j]);
    }
    i = j + 1;
  }
}

// A problem's block: its race, file and line, then each line of its text
// indented.
void AppendProblem(engine::TextBuilder& w, const Problem& p) {
  if (p.race == 0) {
    w.Append("season, ");
  } else {
    w.Append("race ");
    w.Append(std::to_string(p.race));
    w.Append(", ");
  }
  w.Append(p.file);
  if (p.line > 0) {
    w.Append(", line ");
    w.Append(std::to_string(p.line));
  }
  w.Append(":\n");
  std::string_view text = p.text;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Each line with its break, the last one's added.
  for (;;) {
    w.Append("    ");
    const std::size_t brk = text.find('\n');
    if (brk == std::string_view::npos) break;
    w.Append(text.substr(0, brk + 1));
    text.remove_prefix(brk + 1);
  }
  w.Append(text);
  w.Append("\n");
}

}  // namespace

std::string FormatReport(const CheckReport& report) {
  // One line per check and reason, with the races it was skipped in, in
  // the order in which the checks were first skipped.
  struct Line {
    std::string_view what, why;  // the report's own
    std::vector<int> races;
  };
  std::vector<Line> lines;
  lines.reserve(report.skipped.size());
  for (const Skip& s : report.skipped) {
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&s](const Line& l) { return l.what == s.what && l.why == s.why; });
    if (line == lines.end()) {
      lines.push_back({s.what, s.why, {}});
      line = lines.end() - 1;
    }
    if (line->races.empty() || line->races.back() != s.race) line->races.push_back(s.race);
  }
  auto firstRace = [](const Line& a, const Line& b) { return a.races[0] < b.races[0]; };
  if (!std::is_sorted(lines.begin(), lines.end(), firstRace)) {
    std::stable_sort(lines.begin(), lines.end(), firstRace);
  }

  std::size_t room = 100;
  for (const Problem& p : report.problems) room += 40 + p.file.size() + p.text.size() * 2;
  for (const Line& l : lines) room += 40 + l.what.size() + l.why.size();
  std::string out;
  {
    // Sized once: a report has a few pieces for every problem.
    engine::TextBuilder w(out, room);
    for (const Problem& p : report.problems) AppendProblem(w, p);
    for (const Line& l : lines) {
      w.Append("not checked, ");
      AppendRaces(w, l.races);
      w.Append(": ");
      w.Append(l.what);
      w.Append(": ");
      w.Append(l.why);
      w.Append(".\n");
    }

    const std::size_t n = report.problems.size();
    if (n == 0) {
      w.Append("No problems");
    } else {
      w.Append(std::to_string(n));
      w.Append(n == 1 ? " problem" : " problems");
    }
    w.Append(" found in ");
    w.Append(std::to_string(report.races));
    w.Append(report.races == 1 ? " race" : " races");
    if (!lines.empty()) {
      w.Append("; ");
      w.Append(std::to_string(lines.size()));
      w.Append(lines.size() == 1 ? " check was" : " checks were");
      w.Append(" not made");
    }
    w.Append(".\n");
  }
  return out;
}

}  // namespace season_tools
