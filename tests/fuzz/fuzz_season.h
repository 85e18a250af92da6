// A season on a memory drive for the fuzz targets: util directory
// C:\util (current), simulator C:\sim\nascar.exe, race 3 at Daytona 500 on
// the track daytona with three cars. Each target writes its input into one
// file of it, runs the real engine code and checks what no input may do.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bytes.h"
#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "platform/memory_drive.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace fuzz_support {

// Code of the harness itself, asked at every file operation: its coverage
// would only be noise to the fuzzer, and slow.
#if defined(__clang__)
#define FUZZ_HARNESS __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_HARNESS
#endif

// Stops the run when the engine asks for a file outside the util directory
// and the simulator's folders, or for a path that climbs out of a folder.
class PathGuard : public platform::FaultInjector {
 public:
  FUZZ_HARNESS bool ShouldFail(platform::FsOp op, std::string_view path) override {
    // A drive's name alone makes that drive current.
    if (path.size() == 2 && StartsNoCase(path, "c:")) return false;
    bool relative = path.size() < 2 || path[1] != ':';
    bool inside = relative || StartsNoCase(path, "c:\\util") || StartsNoCase(path, "c:\\sim\\");
    if (!inside || Climbs(path)) {
      std::fprintf(stderr, "file operation %s outside the season: %.*s\n", platform::FsOpName(op),
                   static_cast<int>(path.size()), path.data());
      std::abort();
    }
    return false;
  }

 private:
  // From dot to dot by memchr: the string library's search here would be
  // the instrumented copy of the engine's, and a loop over every character
  // is checked by the sanitizer at each of them, at every file operation.
  FUZZ_HARNESS static bool Climbs(std::string_view path) {
    const char* at = path.data();
    const char* const end = at + path.size();
    while (at < end) {
      const void* dot = std::memchr(at, '.', static_cast<std::size_t>(end - at));
      if (dot == nullptr) return false;
      at = static_cast<const char*>(dot) + 1;
      if (at < end && *at == '.') return true;
    }
    return false;
  }

  // `prefix` is lower case.
  FUZZ_HARNESS static bool StartsNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = s[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  }
};

inline std::string CarFile(int number, std::string_view driver, std::string_view second) {
  std::string out;
  out.reserve(28 + 3 + 8 * 4 + 4 + driver.size() + 4 + second.size() + 4);
  out.assign(28, '\x40');
  out.push_back(static_cast<char>(number));
  out += "\x5d\x5e";
  for (int k = 0; k < 8; ++k) engine::AppendI32LE(out, 90 + k);
  engine::AppendI32LE(out, static_cast<std::int32_t>(driver.size()));
  out += driver;
  engine::AppendI32LE(out, static_cast<std::int32_t>(second.size()));
  out += second;
  out += "TAIL";
  return out;
}

inline std::string CarList(std::initializer_list<std::string_view> names) {
  std::string out;
  for (std::string_view n : names) {
    engine::AppendI32LE(out, static_cast<std::int32_t>(n.size()));
    out += n;
  }
  return out;
}

// The simulator's qualifying export and the race folder's NNqual.txt that
// the grid targets use when their input is the other file.
inline constexpr const char* kExport =
    "Qualifying results\r\n"
    "Pos  Car  Driver                 Speed       Lap\r\n"
    "1    7    PONE                   181.577     30.123\r\n";
inline constexpr const char* kRealQual =
    "Jeff Gordon              182.100\r\n"
    "Dale Earnhardt           180.500\r\n";

inline constexpr const char* kRaceResults =
    "          Race results:\n"
    "               Race No 03 at 'Daytona 500' ('daytona' track)\n\r"
    "NASCAR race results\r\nDaytona 500\r\ndaytona\r\n\r\n"
    "Fin St  Car  Driver                     Laps Led\r\n"
    "--- --- ---- -------------------------- ---- ---\r\n"
    "1  2    24   Jeff Gordon                200 150\r\n"
    "2  1    3    Dale Earnhardt             200 50\r\n"
    "3  3    7    Player One                 199 0\r\n";

inline constexpr const char* kPoints =
    "185  24 Jeff Gordon               200   80    1  0  0  1  1  2  2 \r\n"
    "160  3  Dale Earnhardt            199   0     1  0  0  1  1  4  4 \r\n";

class Season {
 public:
  Season() {
    drive_.MakeDir("util/races/03");
    drive_.Write("sim/nascar.exe", "MZ");
    drive_.Write("sim/tracks/daytona/daytona.dat", "track");
    drive_.Write("sim/cars/kaldora.lst", CarList({"t_player.car", "gordon.car", "earnh.car"}));
    drive_.Write("sim/cars/t_player.car", CarFile(7, "Player One", "PONE"));
    drive_.Write("sim/cars/gordon.car", CarFile(24, "Jeff Gordon", "GORDON"));
    drive_.Write("sim/cars/earnh.car", CarFile(3, "Dale Earnhardt", "EARNHARDT"));
    drive_.Write("sim/race.cfg", std::string(100, '\xff'));
    drive_.Write("sim/03qual.stn", kExport);
    drive_.Write("sim/tracks/daytona/racesave.biw", std::string(512, '\0'));
    drive_.Write("sim/tracks/daytona/racesave.bin", std::string(512, '\0'));
    drive_.Write("util/races/03/03qual.txt", kRealQual);
    drive_.Write("util/races/03/03.set", "24 10  11  12  13  14  15  16  17\r\n");
    drive_.Write("util/races/03/kaldora.lst", CarList({"t_player.car", "gordon.car", "earnh.car"}));
    drive_.Write("util/03race.stn", kRaceResults);
    drive_.Write("util/kaldora.pts", kPoints);
    image_ = platform::ImageOfMemoryDrive('C');
    platform::SetFaultInjector(&guard_);
  }

  // Every file of the season as a run starts from it: the whole memory
  // drive C: put back (nothing a run left behind reaches the next one).
  void Reset() {
    if (!platform::RestoreMemoryDrive('C', *image_)) std::abort();
    drive_.Enter("util");
  }

  // One input's run: the season as a run starts from it, and put back when
  // the run ends (once before the first one too). What an input made is
  // freed within it: kept to the next input, the fuzzer would take it for a
  // leak and run the input again to look for one.
  class Input {
   public:
    explicit Input(Season& season) : season_(season) {
      static const bool kFirst = (season.Reset(), true);
      static_cast<void>(kFirst);
    }
    ~Input() { season_.Reset(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

   private:
    Season& season_;
  };

  // Changes to the drive so far, for the readers that must change no file:
  // any write, creation, removal or rename counts, even one that leaves
  // every file's bytes as they were.
  static std::uint64_t Changes() { return platform::MemoryChanges(); }

  void Write(std::string_view rel, std::string_view bytes) { drive_.Write(rel, bytes); }
  void Remove(std::string_view rel) { drive_.Remove(rel); }
  std::string Read(std::string_view rel) const { return drive_.Read(rel); }
  bool Has(std::string_view rel) const { return drive_.Has(rel); }

  // A context as the start-up leaves it for race 3, made once for each
  // program (the targets copy it where the engine changes it).
  static const engine::SeasonContext& Context(const engine::SeasonProfile& profile) {
    static const engine::SeasonContext kMade[] = {MakeContext(engine::KaldoraWindowsProfile()),
                                                  MakeContext(engine::KaldoraDosProfile()),
                                                  MakeContext(engine::VelmarProfile())};
    for (const engine::SeasonContext& c : kMade) {
      if (c.profile == &profile) return c;
    }
    std::abort();
  }

 private:
  static engine::SeasonContext MakeContext(const engine::SeasonProfile& profile) {
    engine::SeasonContext c(profile);
    c.raceNumber = 3;
    c.utilDir = "C:\\util";
    c.savedDir = "c:\\util";
    c.simExePath = "c:\\sim\\nascar.exe";
    c.currentRace.eventName = "Daytona 500";
    c.currentRace.trackName = "daytona";
    c.currentRace.carCount = 3;
    c.currentRace.aiStrength = 100;
    c.currentRace.realStrength = 98;
    engine::DerivePaths(c);
    return c;
  }

  testing_support::TempDrive drive_{'C', testing_support::Backing::kMemory};
  std::shared_ptr<const platform::MemoryImage> image_;
  PathGuard guard_;
};

inline Season& TheSeason() {
  static Season season;
  return season;
}

// The first input byte picks the program, the rest is the file.
inline const engine::SeasonProfile& PickProfile(const std::uint8_t* data, std::size_t size) {
  switch (size == 0 ? 0 : data[0] % 3) {
    case 1:
      return engine::KaldoraDosProfile();
    case 2:
      return engine::VelmarProfile();
    default:
      return engine::KaldoraWindowsProfile();
  }
}

inline std::string_view FileOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  return std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
}

// A check that holds for every input.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// `after` keeps the length of `before` and differs from it only in bytes
// `from` to `to` (not included). Compared by the C library, outside the
// instrumented code, a byte loop here being asked for every input.
FUZZ_HARNESS inline void CheckChangedOnlyWithin(std::string_view before, std::string_view after,
                                                std::size_t from, std::size_t to) {
  FUZZ_CHECK(after.size() == before.size());
  const std::size_t head = from < after.size() ? from : after.size();
  FUZZ_CHECK(std::memcmp(after.data(), before.data(), head) == 0);
  if (to < after.size()) {
    FUZZ_CHECK(std::memcmp(after.data() + to, before.data() + to, after.size() - to) == 0);
  }
}

}  // namespace fuzz_support
