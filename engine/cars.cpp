#include "engine/cars.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/bytes.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "engine/texts.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"

namespace engine {
namespace {

constexpr std::int64_t kCarNumberOffset = 28;
constexpr std::int64_t kStrengthsOffset = 31;
constexpr std::size_t kStrengthsBytes = 32;
constexpr std::int64_t kDriverNameOffset = 63;
// A list record longer than this, or without a name, cannot name a car
// file; the list is taken as ending there rather than reading a corrupt
// length's worth of bytes or leaving a car out of the field unnoticed.
constexpr std::int32_t kLongestListName = 4096;
// A car file name as a car record holds it, zero included.
constexpr std::size_t kLongestCarName = sizeof(CarRecord{}.carFileName);
constexpr std::size_t kFieldDriverNameSize = sizeof(FieldEntry{}.driverName);
constexpr std::size_t kFieldExportNameSize = sizeof(FieldEntry{}.exportName);

struct CarFileFields {
  std::string_view listName;  // into the list's bytes (CarSet)
  std::int32_t carNumber = 0;
  std::int32_t strengths[8] = {};
  std::string driverName;
  std::string exportName;
};

int RaceCarCount(const SeasonContext& context) {
  return std::clamp(context.currentRace.carCount, 0, kMaxCars);
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Car file names compared as DOS compares them, without copies.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Most characters are the same as they stand: no case to fold.
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

const unsigned char* Bytes(const std::string& s, std::size_t at = 0) {
  return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

// The car files' paths of one call, as CarFilePath forms them, built in
// one buffer rather than a new string for every car: on the stack for a
// path as long as a Windows path may be, in one string beyond that.
class CarPaths {
 public:
  explicit CarPaths(const SeasonContext& context) : dir_(CarsDirectory(context)) {
    if (dir_.size() <= sizeof near_) std::memcpy(near_, dir_.data(), dir_.size());
  }
  std::string_view Of(std::string_view carFileName) {
    const std::size_t size = dir_.size() + carFileName.size();
    if (size > sizeof near_) {
      ConcatInto(far_, dir_, carFileName);
      return far_;
    }
    if (!carFileName.empty()) {
      std::memcpy(near_ + dir_.size(), carFileName.data(), carFileName.size());
    }
    return std::string_view(near_, size);
  }

 private:
  std::string dir_;
  char near_[260];
  std::string far_;
};

// The fields of a car file, or nothing when it is missing or ends before
// its names do.
// `buffer` holds the file's bytes afterwards; one buffer serves every car
// of a set, so that no car costs a new one.
// `readCar`: the caller's reader, or nullptr for the file itself.
std::optional<CarFileFields> ReadCarFile(std::string_view path, std::string& buffer,
                                         const CarFileReader* readCar) {
  if (!(readCar != nullptr ? (*readCar)(path, buffer) : ReadWholeFileInto(path, buffer))) {
    return std::nullopt;
  }
  const std::string* bytes = &buffer;
  const std::int64_t size = static_cast<std::int64_t>(bytes->size());
  if (size < kDriverNameOffset + 4) return std::nullopt;
  std::int32_t l1 = GetI32LE(Bytes(*bytes, kDriverNameOffset));
  std::int64_t secondAt = kDriverNameOffset + 4 + std::int64_t{l1};
  if (l1 < 0 || secondAt + 4 > size) return std::nullopt;
  std::int32_t l2 = GetI32LE(Bytes(*bytes, static_cast<std::size_t>(secondAt)));
  if (l2 < 0 || secondAt + 4 + std::int64_t{l2} > size) return std::nullopt;

  CarFileFields car;
  car.carNumber = static_cast<unsigned char>((*bytes)[kCarNumberOffset]);
  for (std::size_t k = 0; k < 8; ++k) {
    car.strengths[k] = GetI32LE(Bytes(*bytes, static_cast<std::size_t>(kStrengthsOffset) + 4 * k));
  }
  car.driverName.assign(*bytes, kDriverNameOffset + 4, static_cast<std::size_t>(l1));
  car.exportName.assign(*bytes, static_cast<std::size_t>(secondAt + 4),
                        static_cast<std::size_t>(l2));
  return car;
}

// A car set as read: the head of the list, which the cars' list names
// point into, and the fields of its usable cars.
struct CarSet {
  std::string list;
  std::vector<CarFileFields> cars;
};

// As much of the car set list as `wanted` records can take, read in one
// piece rather than a read for every length and name. A read that fails
// ends it there, as it ended the records read one by one.
void ReadListHead(std::string_view listPath, int wanted, std::string& bytes) {
  bytes.clear();
  platform::File list =
      platform::Open(listPath, platform::OpenFor::kRead, platform::FileMode::kBinary);
  if (!list || wanted <= 0) return;
  const std::size_t most = static_cast<std::size_t>(wanted) * (4 + kLongestListName);
  const std::int64_t length = list.Length();
  bytes.resize(length >= 0 ? std::min(static_cast<std::size_t>(length), most) : most);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = list.Read(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
}

// The list's head as ReadListHead would read it from a list read whole.
void ListHeadOf(std::string_view whole, int wanted, std::string& bytes) {
  const std::size_t most =
      wanted > 0 ? static_cast<std::size_t>(wanted) * (4 + kLongestListName) : 0;
  bytes.assign(whole.substr(0, std::min(whole.size(), most)));
}

// Reads the first carCount records of the list and their car files: the
// list from `listPath`, or from `listBytes` (the list read whole) when
// listPath is nullptr; the car files by `readCar` when it is given. Every
// car that cannot be used goes into `missing`; set.cars holds the fields of
// the usable ones (complete only when `missing` is empty).
void ReadCarSet(const SeasonContext& context, const std::string_view* listPath,
                std::string_view listBytes, const CarFileReader* readCar, CarPaths& paths,
                CarSet& set, std::string& missing) {
  const SeasonProfile& profile = *context.profile;
  auto addMissing = [&missing](std::string_view name) {
    if (!missing.empty()) missing += ", ";
    missing += name;
  };
  // Car names are told upper case, written straight into the list.
  auto addMissingUpper = [&missing, &addMissing](std::string_view name) {
    addMissing(name);
    for (std::size_t i = missing.size() - name.size(); i < missing.size(); ++i) {
      missing[i] = UpperAscii(missing[i]);
    }
  };
  const int wanted = RaceCarCount(context);
  std::string carBytes;
  std::vector<CarFileFields>& cars = set.cars;
  cars.clear();
  cars.reserve(static_cast<std::size_t>(wanted));
  missing.clear();

  if (listPath != nullptr) {
    ReadListHead(*listPath, wanted, set.list);
  } else {
    ListHeadOf(listBytes, wanted, set.list);
  }
  const std::string_view list = set.list;
  std::size_t at = 0;
  int records = 0;
  while (records < wanted && at + 4 <= list.size()) {
    std::int32_t length = GetI32LE(Bytes(set.list, at));
    if (length <= 0 || length > kLongestListName) break;
    if (at + 4 + static_cast<std::size_t>(length) > list.size()) break;
    const std::string_view name = list.substr(at + 4, static_cast<std::size_t>(length));
    at += 4 + name.size();
    ++records;

    // A name that could reach outside the CARS folder, or that the car
    // record cannot hold whole, never names a file to read or write.
    std::optional<CarFileFields> car;
    if (IsPlainName(name) && name.size() < profile.carFileNameBufferSize) {
      car = ReadCarFile(paths.Of(name), carBytes, readCar);
    }
    if (!car) {
      addMissingUpper(name);
      continue;
    }
    car->listName = name;
    cars.push_back(std::move(*car));
  }
  if (records < wanted) {
    MessageText entry{MessageKind::kError, "", profile.texts->cars.carSetListShort,
                      Emphasis::kNone};
    addMissing(Compose(entry, {std::to_string(records), std::to_string(wanted)}).text);
  }
}

// `bytes`: the eight strengths as the car file holds them.
bool WriteStrengthBytes(std::string_view path, const unsigned char* bytes) {
  platform::File f =
      platform::Open(path, platform::OpenFor::kReadWrite, platform::FileMode::kBinary);
  if (!f) return false;
  // On disk before the kept copy of the values it replaces can go.
  bool ok = f.Seek(kStrengthsOffset) && f.Write(bytes, kStrengthsBytes) && f.Sync();
  return f.Close() && ok;
}

bool WriteStrengths(std::string_view path, const std::int32_t (&strengths)[8]) {
  unsigned char bytes[kStrengthsBytes];
  for (std::size_t k = 0; k < 8; ++k) PutI32LE(bytes + 4 * k, strengths[k]);
  return WriteStrengthBytes(path, bytes);
}

// ---- kept strengths: records of a 32-bit name length, the name, and the
// eight strengths, all little-endian.

// The kept file's records, read, found, dropped and added where they
// stand in its bytes: no record costs a copy of its own.
class KeptFile {
 public:
  // False when the file exists but cannot be read whole: the values in it
  // are then in no other place. What follows the last whole record is not
  // kept. `room`: the records the caller will add.
  bool Read(const std::string& path, int room = 0) {
    const std::size_t extra =
        static_cast<std::size_t>(room) * (4 + kLongestCarName + kStrengthsBytes);
    if (!ReadWholeFileInto(path, bytes_, extra)) {
      bytes_.clear();
      bytes_.reserve(extra);
      return !platform::Exists(path);
    }
    std::size_t at = 0;
    while (at < bytes_.size()) {
      const std::size_t next = RecordEnd(at);
      if (next == 0) break;
      at = next;
    }
    bytes_.resize(at);
    return true;
  }

  // The strengths of the first record for `name`; false when there is none.
  bool Find(std::string_view name, std::int32_t (&strengths)[8]) const {
    for (std::size_t at = 0, end = RecordEnd(0); end != 0; at = end, end = RecordEnd(at)) {
      const std::string_view keptName = NameAt(at);
      if (!SameName(keptName, name)) continue;
      StrengthsAt(at + 4 + keptName.size(), strengths);
      return true;
    }
    return false;
  }

  // Drops the records for which drop(name, strength_bytes) is true, in
  // file order (the strengths as the file and the car files hold them);
  // the others close up behind each other. How many were dropped.
  template <typename Drop>
  int DropIf(Drop drop) {
    int dropped = 0;
    std::size_t keptEnd = 0;
    for (std::size_t at = 0, end = RecordEnd(0); end != 0; at = end, end = RecordEnd(at)) {
      const std::string_view name = NameAt(at);
      if (drop(name, Bytes(bytes_, at + 4 + name.size()))) {
        ++dropped;
      } else {
        if (keptEnd != at) std::memmove(bytes_.data() + keptEnd, bytes_.data() + at, end - at);
        keptEnd += end - at;
      }
    }
    bytes_.resize(keptEnd);
    return dropped;
  }

  void Add(std::string_view name, const std::int32_t (&strengths)[8]) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 4 + name.size() + kStrengthsBytes);
    auto* out = reinterpret_cast<unsigned char*>(bytes_.data()) + at;
    PutI32LE(out, static_cast<std::int32_t>(name.size()));
    if (!name.empty()) std::memcpy(out + 4, name.data(), name.size());
    for (std::size_t k = 0; k < 8; ++k) PutI32LE(out + 4 + name.size() + 4 * k, strengths[k]);
  }

  bool Empty() const { return bytes_.empty(); }

  // Replaces the file with the records, or removes it when none is left.
  bool Write(const std::string& path) const {
    if (bytes_.empty()) return !platform::Exists(path) || platform::Remove(path);
    return platform::ReplaceFileAtomically(path, bytes_, platform::FileMode::kBinary);
  }

 private:
  // Where the record at `at` ends; 0 when no whole record starts there.
  std::size_t RecordEnd(std::size_t at) const {
    if (at + 4 > bytes_.size()) return 0;
    const std::int32_t length = GetI32LE(Bytes(bytes_, at));
    if (length < 0 || length > kLongestListName) return 0;
    const std::size_t end = at + 4 + static_cast<std::size_t>(length) + kStrengthsBytes;
    return end <= bytes_.size() ? end : 0;
  }

  void StrengthsAt(std::size_t at, std::int32_t (&strengths)[8]) const {
    for (std::size_t k = 0; k < 8; ++k) strengths[k] = GetI32LE(Bytes(bytes_, at + 4 * k));
  }

  // The name of the whole record at `at`.
  std::string_view NameAt(std::size_t at) const {
    return std::string_view(bytes_).substr(at + 4,
                                           static_cast<std::size_t>(GetI32LE(Bytes(bytes_, at))));
  }

  std::string bytes_;  // whole records only, once read
};

// A number of the strengths file: decimal from its column, leading blanks
// skipped, optional sign; no digits (or a column past the line) give 0.
std::int32_t NumberAt(std::string_view line, std::size_t column) {
  std::size_t i = column;
  while (i < line.size() && IsSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  std::int64_t value = 0;
  for (; i < line.size(); ++i) {
    // One unsigned comparison tells a digit.
    const unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
    if (digit > 9) break;
    value = std::min<std::int64_t>(value * 10 + digit, std::int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

StrengthsLine ReadStrengthsLine(std::string_view line) {
  StrengthsLine read;
  read.carNumber = NumberAt(line, 0);
  for (int k = 0; k < 8; ++k) read.strengths[k] = NumberAt(line, kStrengthColumns[k]);
  return read;
}

FieldResult CheckMissingCars(const SeasonContext& context, FieldTable& table) {
  CarPaths paths(context);
  CarSet set;
  const std::string_view list = context.carSetPath;
  ReadCarSet(context, &list, {}, nullptr, paths, set, table.missingCars);
  return table.missingCars.empty() ? FieldResult::kComplete : FieldResult::kCarsMissing;
}

FieldResult LoadField(const SeasonContext& context, FieldTable& table) {
  return LoadFieldFrom(context, context.carSetPath, table);
}

namespace {

// LoadFieldFrom with the car paths of the caller, who writes the same car
// files afterwards; the list and the car files read as ReadCarSet says.
FieldResult LoadFieldWith(const SeasonContext& context, const std::string_view* listPath,
                          std::string_view listBytes, const CarFileReader* readCar, CarPaths& paths,
                          FieldTable& table) {
  CarSet set;
  ReadCarSet(context, listPath, listBytes, readCar, paths, set, table.missingCars);
  if (!table.missingCars.empty()) return FieldResult::kCarsMissing;
  const std::vector<CarFileFields>& cars = set.cars;
  const SeasonProfile& profile = *context.profile;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const CarFileFields& car = cars[i];
    CarRecord& record = table.cars[i];
    std::copy(std::begin(car.strengths), std::end(car.strengths), record.strengths);
    record.carNumber = car.carNumber;
    SetFixedText(record.driverName, car.driverName);
    record.driverNameLength = static_cast<std::int32_t>(car.driverName.size());
    SetFixedText(record.exportName,
                 std::string_view(car.exportName).substr(0, profile.exportNameBufferSize - 1));
    record.exportNameLength = static_cast<std::int32_t>(car.exportName.size());
    SetFixedText(record.carFileName, car.listName);

    FieldEntry& entry = table.entries[i];
    entry.carNumber = record.carNumber;
    SetFixedText(entry.driverName,
                 std::string_view(car.driverName).substr(0, kFieldDriverNameSize - 1));
    SetFixedText(entry.exportName,
                 std::string_view(car.exportName).substr(0, kFieldExportNameSize - 1));
  }
  table.count = static_cast<std::uint32_t>(cars.size());
  return FieldResult::kComplete;
}

}  // namespace

FieldResult LoadFieldFrom(const SeasonContext& context, std::string_view listPath,
                          FieldTable& table) {
  CarPaths paths(context);
  return LoadFieldWith(context, &listPath, {}, nullptr, paths, table);
}

FieldResult LoadFieldFromBytes(const SeasonContext& context, std::string_view listBytes,
                               const CarFileReader& readCar, FieldTable& table) {
  CarPaths paths(context);
  return LoadFieldWith(context, nullptr, listBytes, &readCar, paths, table);
}

StrengthsResult ApplyRaceStrengths(const SeasonContext& context, FieldTable& table,
                                   UserDialog& dialog) {
  CarPaths paths(context);
  const std::string_view list = context.carSetPath;
  if (LoadFieldWith(context, &list, {}, nullptr, paths, table) == FieldResult::kCarsMissing) {
    return StrengthsResult::kCarsMissing;
  }
  const int count = static_cast<int>(table.count);

  // The values to restore are the cars' own ones. A car that a race left
  // unsaved still holds that race's strengths; its own values were kept in
  // the util directory before they were first overwritten.
  // The race strengths go into no car file before the cars' own values
  // are safe in the kept file.
  const std::string keptPath = KeptStrengthsPath(context);
  auto notKept = [&] {
    dialog.Tell(Compose(context.profile->texts->safety.strengthsNotKept, {keptPath}));
    return StrengthsResult::kNotKept;
  };
  KeptFile kept;
  if (!kept.Read(keptPath, count)) return notKept();
  std::string_view names[kMaxCars];
  for (int i = 0; i < count; ++i) {
    names[i] = FieldText(table.cars[i].carFileName);
    table.savedCars[i] = table.cars[i];
    kept.Find(names[i], table.savedCars[i].strengths);
  }
  // Cars of other fields stay kept as they are, ahead of this field's.
  kept.DropIf([&](std::string_view name, const unsigned char*) {
    for (int i = 0; i < count; ++i) {
      if (SameName(name, names[i])) return true;
    }
    return false;
  });
  for (int i = 0; i < count; ++i) kept.Add(names[i], table.savedCars[i].strengths);
  if (!kept.Write(keptPath)) return notKept();

  std::string setPath = RaceStrengthsPath(context);
  platform::File set = platform::Open(setPath, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!set) {
    dialog.Tell(Compose(context.profile->texts->cars.strengthsFileMissing, {setPath}));
  }
  std::string line;
  line.reserve(kStrengthsLineChars + 1);
  while (set && set.ReadLine(line, kStrengthsLineChars)) {
    const StrengthsLine read = ReadStrengthsLine(line);
    for (int i = 1; i < count; ++i) {
      if (table.cars[i].carNumber != read.carNumber) continue;
      std::copy(std::begin(read.strengths), std::end(read.strengths), table.cars[i].strengths);
      break;
    }
  }
  // Only read: closing it loses nothing.
  static_cast<void>(set.Close());

  for (int i = 0; i < count; ++i) {
    const std::string_view path = paths.Of(table.cars[i].carFileName);
    if (!WriteStrengths(path, table.cars[i].strengths)) {
      // A race with some cars on their own values is not the race: the
      // caller puts back what was written and does not start it.
      dialog.Tell(Compose(context.profile->texts->safety.fileNotWritten, {path}));
      return StrengthsResult::kNotWritten;
    }
  }
  return StrengthsResult::kApplied;
}

bool RestoreKeptStrengths(const SeasonContext& context, std::string_view carsDir) {
  const std::string keptPath = KeptStrengthsPath(context);
  KeptFile kept;
  if (!kept.Read(keptPath)) return false;
  std::string path;
  // A car that is gone has nothing to put back into; one whose file
  // cannot be written stays kept.
  kept.DropIf([&](std::string_view name, const unsigned char* strengths) {
    ConcatInto(path, carsDir, name);
    if (!IsPlainName(name) || !platform::Exists(path)) return true;
    return WriteStrengthBytes(path, strengths);
  });
  return kept.Write(keptPath) && kept.Empty();
}

bool RestoreStrengths(const SeasonContext& context, FieldTable& table) {
  // ApplyRaceStrengths copies whole records, names included.
  if (table.savedCars[0].carFileName[0] == '\0') return true;
  // An unreadable kept file stays as it is: it still holds every car.
  const std::string keptPath = KeptStrengthsPath(context);
  KeptFile kept;
  const bool readKept = kept.Read(keptPath);
  const int count = RaceCarCount(context);
  // The names of the cars whose own values are back on disk.
  std::string_view written[kMaxCars];
  int writtenCount = 0;
  bool all = true;
  CarPaths paths(context);
  for (int i = 0; i < count; ++i) {
    const CarRecord& saved = table.savedCars[i];
    if (saved.carFileName[0] == '\0') continue;
    // A second try for a file that was busy for a moment.
    const std::string_view path = paths.Of(saved.carFileName);
    if (!WriteStrengths(path, saved.strengths) && !WriteStrengths(path, saved.strengths)) {
      all = false;
      continue;
    }
    written[writtenCount++] = FieldText(saved.carFileName);
  }
  // Those cars are no longer kept: one pass over the kept records for all
  // of them.
  const int dropped = kept.DropIf([&](std::string_view name, const unsigned char*) {
    for (int i = 0; i < writtenCount; ++i) {
      if (SameName(name, written[i])) return true;
    }
    return false;
  });
  if (readKept && dropped > 0) kept.Write(keptPath);
  return all;
}

}  // namespace engine
