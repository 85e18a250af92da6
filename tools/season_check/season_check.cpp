#include "tools/season_check/season_check.h"

#include <algorithm>
#include <map>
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
#include "engine/standings.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace season_tools {
namespace {

using engine::Content;
using engine::FieldText;
using engine::MessageText;
using engine::StartupFailure;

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
// characters, each with the number of the file's line it starts on.
struct Piece {
  std::string text;
  int line = 0;
};
using PieceFile = std::vector<Piece>;

// Nothing when the file cannot be opened.
std::optional<PieceFile> ReadPieces(std::string_view path, std::size_t chars) {
  platform::File file = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!file) return std::nullopt;
  PieceFile pieces;
  int line = 1;
  for (std::string text; file.ReadLine(text, chars);) {
    const bool ends = text.back() == '\n';
    pieces.push_back({std::move(text), line});
    if (ends) ++line;
  }
  return pieces;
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
  void Add(int race, std::string_view file, int line, std::string text) {
    report_.problems.push_back({race, Show(file), line, std::move(text)});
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
  // `bytes`: the list's, or nullptr when it could not be read.
  engine::FieldResult LoadField(const std::string& list, std::string* bytes);
  bool TrackThere(const std::string& path);
  bool ReadCar(std::string_view path, std::string& bytes);

  // The folder `dos` (lower case, as the paths of the programs are) as the
  // disk spells it, found once: the paths below it are then opened in one
  // call each, not by listing a folder whose name the disk spells in
  // another case (a util folder in the user's "Seasons") for every file.
  void SpellAsOnDisk(std::string_view dos);
  // The path as given to the platform layer: the same file, in the disk's
  // spelling where a folder of SpellAsOnDisk's holds it. The paths shown
  // stay as the programs form them.
  std::string Disk(std::string_view dos) const;
  bool Exists(std::string_view dos) const { return platform::Exists(Disk(dos)); }
  std::optional<PieceFile> ReadPieces(std::string_view dos, std::size_t chars) const {
    return season_tools::ReadPieces(Disk(dos), chars);
  }

  const CheckInput& in_;
  const engine::SeasonProfile& profile_;
  const engine::StartupTexts& startup_;
  engine::SeasonContext context_;
  const std::string calendarPath_;
  // The fields loaded so far, by the car set list's bytes and the race's
  // number of cars: races that share a car set read its car files once.
  // field_ is the current race's.
  struct Field {
    engine::FieldResult result = engine::FieldResult::kComplete;
    std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  };
  std::map<std::pair<std::string, std::int32_t>, Field> fields_;
  // Before any field is loaded: none.
  const engine::FieldTable noField_{};
  const engine::FieldTable* field_ = &noField_;
  // Whether each track file asked for is there: races share tracks.
  std::map<std::string, bool, std::less<>> tracks_;
  // Each car file's bytes once read (nothing: it cannot be read), by its
  // path: fields of different car set lists share their cars.
  std::map<std::string, std::optional<std::string>, std::less<>> carFiles_;
  // The folders of SpellAsOnDisk: lower case, and as the disk spells them.
  std::vector<std::pair<std::string, std::string>> spelled_;
  // The race's NNqual.txt once read (nothing: not read, or not there).
  std::optional<PieceFile> qualFile_;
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
    AddMessage(0, context_.simExePath, 0, startup_.simNotFound, {Show(context_.simExePath)});
    noSim_ = kSimulatorNotFound;
    Skipped(0, kCarSetCheck, noSim_);
    return;
  }
  engine::DeriveSimulatorPaths(context_);
  SpellAsOnDisk(context_.simDir);
  if (!Exists(context_.carSetPath)) {
    AddStartup(0, context_.carSetPath, 0, StartupFailure::kCarSetMissing);
    if (!Exists(engine::CarsFolderPath(context_))) noCars_ = kNoCarsFolder;
  }
  const std::string tracks = engine::TracksFolderPath(context_);
  if (!Exists(tracks)) {
    Add(0, tracks, 0,
        "The simulator has no tracks folder: none of the calendar's tracks is there.");
    noTracks_ = kNoTracksFolder;
  }
}

// The count of races and the race lines, as the start-up reads them; the
// pieces of the race lines that are there come back.
PieceFile Checker::CheckCalendar() {
  const std::string& path = calendarPath_;
  const std::optional<PieceFile> read = ReadPieces(path, engine::kCalendarLineChars);
  // A file that opened is there: asked only when it did not.
  if (!read || !Exists(path)) {
    AddStartup(0, path, 0, StartupFailure::kCalendarMissing);
    return {};
  }
  const PieceFile& pieces = *read;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.text.back() != '\n' && i + 1 < pieces.size() && pieces[i + 1].line == p.line) {
      Add(0, path, p.line,
          "This line is longer than 249 characters: the programs read the rest as "
          "the next line,\nand every later race one line too far down.");
    }
  }
  const std::int32_t count = pieces.empty() ? 0 : engine::ReadDecimal(pieces[0].text);
  if (count > profile_.maxRaceCount) {
    AddStartup(0, path, 1, StartupFailure::kTooManyRaces, {std::to_string(profile_.maxRaceCount)});
  }
  const std::int64_t after = pieces.empty() ? 0 : static_cast<std::int64_t>(pieces.size()) - 1;
  if (count < 0 || after < std::int64_t{count} + 1) {
    AddStartup(0, path, 1, StartupFailure::kTooFewRaces);
  }
  // Race r is the piece r + 1 (after line 1 and the heading).
  PieceFile races;
  for (std::int64_t r = 1; r <= count && r + 1 <= after && r <= profile_.maxRaceCount; ++r) {
    races.push_back(pieces[static_cast<std::size_t>(r + 1)]);
  }
  return races;
}

void Checker::CheckRace(int race, std::string_view text, int line) {
  const std::string& calendar = calendarPath_;
  qualFile_.reset();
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
    if (!TrackThere(engine::TrackFilePath(context_))) {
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
  auto opens = [this](const std::string& path) {
    return static_cast<bool>(
        platform::Open(Disk(path), platform::OpenFor::kRead, platform::FileMode::kBinary));
  };
  bool qualAsked = false;
  bool qualThere = false;
  switch (static_cast<engine::RaceType>(parsed.entry.raceType)) {
    case engine::RaceType::kGridAndQual:
      if (!opens(context_.gridPath)) {
        AddStartup(race, context_.gridPath, 0, StartupFailure::kGridMissing,
                   {Show(context_.gridPath)});
      }
      [[fallthrough]];
    case engine::RaceType::kQualOnly:
      qualAsked = true;
      // Read here once, for the check of its lines: a file that opened is
      // there.
      qualFile_ = ReadPieces(context_.qualPath, engine::kQualifyingLineChars);
      qualThere = qualFile_ || opens(context_.qualPath);
      if (!qualThere) {
        AddStartup(race, context_.qualPath, 0, StartupFailure::kQualMissing,
                   {Show(context_.qualPath)});
      }
      break;
    case engine::RaceType::kPointsOnly: {
      // Scoring any earlier race creates the points file; only a first
      // race of this type cannot find it.
      if (race != 1) break;
      const std::string points =
          engine::ToLower(engine::InUtilFolder(in_.utilDir, engine::kPointsFileName));
      if (!Exists(points)) AddStartup(race, points, 0, StartupFailure::kPointsMissing);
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
  } else if (qualAsked ? qualThere : Exists(context_.qualPath)) {
    Skipped(race, kQualifyingCheck, noField);
  }
}

std::string_view Checker::CheckCarSet(int race) {
  const std::string list = engine::RaceCarSetListPath(context_);
  const std::string_view noCars = noSim_.empty() ? noCars_ : noSim_;
  // Read once: a list that opened is there, and is the field's key.
  std::string bytes;
  const bool read = noCars.empty() && engine::ReadWholeFileInto(Disk(list), bytes);
  if (!read && !Exists(list)) {
    AddMessage(race, list, 0, startup_.copySourceMissing, {Show(list)});
    Skipped(race, kCarFilesCheck, "the race's car set list is missing");
    return "the race's car set list is missing";
  }
  if (!noCars.empty()) {
    Skipped(race, kCarFilesCheck, noCars);
    return noCars;
  }
  if (LoadField(list, read ? &bytes : nullptr) == engine::FieldResult::kCarsMissing) {
    // The folder as typed, or as the season file has it (with its
    // backslash) when nobody typed it.
    const std::string cars = engine::CarsDirectory(context_);
    const std::string folder = cars.ends_with('\\') ? cars.substr(0, cars.size() - 1) : cars;
    std::string shown = Show(folder);
    if (shown == folder) shown = cars;
    Add(race, list, 0,
        "These cars of the race's car set are missing or cannot be used in\n  '" + shown +
            "':\n  " + field_->missingCars);
    return "a car of the race's car set is missing or cannot be used";
  }
  return {};
}

// The race's field from its car set list, loaded once for every race with
// the same list and number of cars (the car files do not change while the
// season is checked).
engine::FieldResult Checker::LoadField(const std::string& list, std::string* bytes) {
  if (bytes == nullptr) {
    // A list that is there but cannot be read: told by the loader as it
    // tells it, and not kept.
    Field& once = fields_[{std::string(), -1}];
    once.result = engine::LoadFieldFrom(context_, Disk(list), *once.table);
    field_ = once.table.get();
    return once.result;
  }
  auto [at, added] = fields_.try_emplace({std::move(*bytes), context_.currentRace.carCount});
  Field& field = at->second;
  if (added) {
    field.result = engine::LoadFieldFromBytes(
        context_, at->first.first,
        [this](std::string_view car, std::string& out) { return ReadCar(car, out); }, *field.table);
  }
  field_ = field.table.get();
  return field.result;
}

bool Checker::TrackThere(const std::string& path) {
  auto [at, added] = tracks_.try_emplace(path, false);
  if (added) at->second = Exists(path);
  return at->second;
}

// Read once for every field that has the car.
bool Checker::ReadCar(std::string_view path, std::string& bytes) {
  auto at = carFiles_.find(path);
  if (at == carFiles_.end()) {
    std::optional<std::string> read(std::in_place);
    if (!engine::ReadWholeFileInto(Disk(path), *read)) read.reset();
    at = carFiles_.emplace(std::string(path), std::move(read)).first;
  }
  if (!at->second) return false;
  bytes.assign(*at->second);
  return true;
}

void Checker::SpellAsOnDisk(std::string_view dos) {
  std::string folder = engine::ToLower(dos);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  // The platform layer's own lookup, of the path as the programs give it;
  // kept only when it is the same DOS path (another drive could hold it).
  const std::string host = platform::HostPath(folder);
  std::string onDisk = host.empty() ? std::string() : platform::DosPathOf(host);
  if (onDisk.empty() || engine::ToLower(onDisk) != folder) return;
  spelled_.emplace_back(std::move(folder), std::move(onDisk));
}

std::string Checker::Disk(std::string_view dos) const {
  for (const auto& [lower, onDisk] : spelled_) {
    if (dos.size() < lower.size()) continue;
    const bool atRoot = lower.back() == '\\';
    if (dos.size() > lower.size() && !atRoot && dos[lower.size()] != '\\') continue;
    if (engine::ToLower(dos.substr(0, lower.size())) != lower) continue;
    return onDisk + std::string(dos.substr(lower.size()));
  }
  return std::string(dos);
}

// The lines of NN.set, and when the race's field is known, that each names
// a real driver's car of it.
void Checker::CheckStrengths(int race, std::string_view noField) {
  const std::string path = engine::RaceStrengthsPath(context_);
  const std::optional<PieceFile> read = ReadPieces(path, engine::kStrengthsLineChars);
  if (!read) {
    AddMessage(race, path, 0, profile_.texts->cars.strengthsFileMissing, {Show(path)});
    return;
  }
  const PieceFile& pieces = *read;
  if (!noField.empty()) Skipped(race, kStrengthCarsCheck, noField);
  const engine::FieldTable& t = *field_;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    std::string_view line = Content(p.text);
    if (p.text.back() != '\n' && k + 1 < pieces.size() && pieces[k + 1].line == p.line) {
      Add(race, path, p.line,
          "This line is longer than 118 characters: the programs read the rest as another line.");
    }
    if (IsBlank(line)) continue;
    // The car number at column 0, then the strengths.
    bool parses = HasNumberAt(line, 0);
    for (std::size_t column : engine::kStrengthColumns)
      parses = parses && HasNumberAt(line, column);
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
    Add(race, path, p.line,
        "Car number " + std::to_string(number) + " is not a real driver's car of the race's field" +
            (player ? ":\nit is the player's, whose strengths are never changed." : "."));
  }
}

void Checker::CheckQualifying(int race) {
  if (!qualFile_) qualFile_ = ReadPieces(context_.qualPath, engine::kQualifyingLineChars);
  // Told by the race type's check where the race needs it.
  if (!qualFile_) return;
  const engine::FieldTable& t = *field_;
  const std::size_t lookup = std::min<std::size_t>(t.count, context_.currentRace.carCount);
  std::vector<bool> hasLine(lookup, false);
  std::vector<std::string_view> drivers(lookup);
  for (std::size_t i = 1; i < lookup; ++i) drivers[i] = FieldText(t.entries[i].driverName);
  std::string names;
  for (const Piece& p : *qualFile_) {
    // The drivers named in the line, and its owner in one look at each
    // name: the longest name found, the first of equally long ones, as
    // engine::QualifyingLineOwner gives it.
    std::size_t owner = 0;
    int found = 0;
    names.clear();
    for (std::size_t i = 1; i < lookup; ++i) {
      const std::string_view name = drivers[i];
      if (p.text.find(name) == std::string::npos) continue;
      if (name.size() > drivers[owner].size()) owner = i;
      if (found++ > 0) names += ", ";
      names += name;
    }
    if (owner == 0) continue;
    hasLine[owner] = true;
    if (found > 1) {
      Add(race, context_.qualPath, p.line,
          "The names of more than one driver occur in this line: " + names +
              ".\nThe programs give it to " + std::string(FieldText(t.entries[owner].driverName)) +
              ".");
    }
  }
  std::string missing;
  for (std::size_t i = 1; i < lookup; ++i) {
    if (hasLine[i]) continue;
    if (!missing.empty()) missing += ", ";
    missing += FieldText(t.entries[i].driverName);
  }
  if (!missing.empty()) {
    AddMessage(race, context_.qualPath, 0, profile_.texts->grid.driversWithoutTime,
               {Show(context_.qualPath), missing});
  }
}

CheckReport Checker::Run() {
  context_.utilDir = in_.utilDir;
  SpellAsOnDisk(in_.utilDir);
  if (!engine::UtilDirFits(context_)) {
    // The limit is on the path that the programs use.
    AddStartup(0, in_.utilDir, 0, StartupFailure::kUtilDirTooLong, {in_.utilDir});
  }
  CheckSimulator();
  const PieceFile races = CheckCalendar();
  report_.races = static_cast<int>(races.size());
  for (std::size_t i = 0; i < races.size(); ++i) {
    CheckRace(static_cast<int>(i + 1), races[i].text, races[i].line);
  }
  // Problems of the season first, then race by race (as they are found,
  // unless a check of the season came after a race's).
  auto byRace = [](const Problem& a, const Problem& b) { return a.race < b.race; };
  std::stable_sort(report_.problems.begin(), report_.problems.end(), byRace);
  return std::move(report_);
}

}  // namespace

CheckReport CheckSeason(const CheckInput& input) {
  return Checker(input).Run();
}

namespace {

// "season", "race 3", "races 1 to 16", "races 2, 5 to 7 and 9".
void AppendRaces(std::string& out, const std::vector<int>& races) {
  if (races.size() == 1) {
    if (races[0] == 0) {
      out += "season";
    } else {
      out += "race ";
      out += std::to_string(races[0]);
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
  out += "races ";
  std::size_t k = 0;
  auto run = [&out, &k, runs](int first, std::string_view to, int last) {
    out += k == 0 ? "" : k + 1 == runs ? " and " : ", ";
    ++k;
    out += std::to_string(first);
    if (to.empty()) return;
    out += to;
    out += std::to_string(last);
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
void AppendProblem(std::string& out, const Problem& p) {
  if (p.race == 0) {
    out += "season, ";
  } else {
    out += "race ";
    out += std::to_string(p.race);
    out += ", ";
  }
  out += p.file;
  if (p.line > 0) {
    out += ", line ";
    out += std::to_string(p.line);
  }
  out += ":\n";
  std::string_view text = p.text;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Each line with its break, the last one's added.
  for (;;) {
    out += "    ";
    const std::size_t brk = text.find('\n');
    if (brk == std::string_view::npos) break;
    out += text.substr(0, brk + 1);
    text.remove_prefix(brk + 1);
  }
  out += text;
  out += "\n";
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
  std::stable_sort(lines.begin(), lines.end(), firstRace);

  std::string out;
  for (const Problem& p : report.problems) AppendProblem(out, p);
  for (const Line& l : lines) {
    out += "not checked, ";
    AppendRaces(out, l.races);
    out += ": ";
    out += l.what;
    out += ": ";
    out += l.why;
    out += ".\n";
  }

  const std::size_t n = report.problems.size();
  if (n == 0) {
    out += "No problems";
  } else {
    out += std::to_string(n);
    out += n == 1 ? " problem" : " problems";
  }
  out += " found in ";
  out += std::to_string(report.races);
  out += report.races == 1 ? " race" : " races";
  if (!lines.empty()) {
    out += "; ";
    out += std::to_string(lines.size());
    out += lines.size() == 1 ? " check was" : " checks were";
    out += " not made";
  }
  out += ".\n";
  return out;
}

}  // namespace season_tools
