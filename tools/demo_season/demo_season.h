// A small invented season for trying the programs out and for the
// end-to-end tests: three races on invented tracks, an invented field and a
// simulator folder whose executable is the stand-in simulator.
//
// Layout below the root folder:
//   util\              the util folder (kaldora.cal, races\NN\...)
//   sim\               the simulator (race.cfg, tracks\, cars\, the executable)
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct DemoDriver {
  int carNumber;
  const char* driverName;
  const char* exportName;
  const char* carFileName;
};

struct DemoRace {
  const char* eventName;
  const char* trackName;
  int carCount;
  int aiStrength;
  int realStrength;
  int raceType;
  int temperature;
  int windSpeed;
  const char* windDirection;
  bool byTime;                   // NNqual.txt holds lap times, not speeds
  std::vector<int> realDrivers;  // indexes into DemoField(), in car set order
};

// The player's car (first of every car set) and the real drivers.
const DemoDriver& DemoPlayer();
const std::vector<DemoDriver>& DemoField();
const std::vector<DemoRace>& DemoRaces();

// The simulator executable's file name inside sim\.
inline constexpr const char* kDemoSimExeName = "n2sim";

// Writes the simulator folder sim\ below `root`: its car files, car set,
// tracks, race.cfg and a copy of `simulator` as its executable. The
// season's own files of the main job come from the CSV files of
// tools/demo_season/csv, built by season_check --build.
bool WriteDemoSimulator(const std::filesystem::path& root, const std::filesystem::path& simulator,
                        std::string& error);

// Writes the whole season below `root` (created when missing; files of an
// earlier demo are replaced). The executable is a copy of `simulator`.
// False, with a reason in `error`, when something could not be written.
bool WriteDemoSeason(const std::filesystem::path& root, const std::filesystem::path& simulator,
                     std::string& error);

// Bytes of the files, for the tests that build variants of the season.
std::string CarFileBytes(const DemoDriver& driver, const std::int32_t (&strengths)[8]);
std::string CarSetListBytes(const std::vector<std::string>& carFileNames);
std::string CalendarText();  // with CR LF line ends

}  // namespace demo
