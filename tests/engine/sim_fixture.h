// A util directory and a simulator directory on a temporary drive, with
// builders for the simulator's binary files, for the car-set and session
// tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/bytes.h"
#include "engine/season.h"
#include "engine/season_layout.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace testing_support {

using Strengths = std::array<std::int32_t, 8>;

inline std::string Strengths32(const Strengths& s) {
  std::string out;
  for (std::int32_t v : s) engine::AppendI32LE(out, v);
  return out;
}

// A car file: simulator bytes (a pattern that no field takes) around the
// fields that the engine reads and writes, and a tail after the names.
inline std::string CarFileBytes(int number, const Strengths& strengths, const std::string& driver,
                                const std::string& second) {
  std::string out;
  for (int k = 0; k < 28; ++k) out.push_back(static_cast<char>(0x40 + k));
  out.push_back(static_cast<char>(number));
  out += "\x5d\x5e";
  out += Strengths32(strengths);
  engine::AppendI32LE(out, static_cast<std::int32_t>(driver.size()));
  out += driver;
  engine::AppendI32LE(out, static_cast<std::int32_t>(second.size()));
  out += second;
  out += "TAIL-OF-THE-CAR-FILE";
  return out;
}

inline std::string ListBytes(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    engine::AppendI32LE(out, static_cast<std::int32_t>(n.size()));
    out += n;
  }
  return out;
}

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct TestCar {
  std::string file;
  int number;
  Strengths strengths;
  std::string driver;
  std::string second;
  std::string Bytes() const { return CarFileBytes(number, strengths, driver, second); }
};

// Util directory C:\util (current), simulator C:\sim\nascar.exe, race 3 at
// Daytona 500 on the track daytona; on a host folder, or on a memory drive
// (where no simulator can be started).
class SimSetup {
 public:
  explicit SimSetup(const engine::SeasonProfile& profile, Backing backing = Backing::kHost)
      : drive('C', backing), context(profile), table(std::make_unique<engine::FieldTable>()) {
    drive.MakeDir("util/races/03");
    drive.MakeDir("sim/cars");
    drive.MakeDir("sim/tracks/daytona");
    drive.Enter("util");
    context.raceNumber = 3;
    context.utilDir = "C:\\util";
    context.simExePath = "c:\\sim\\nascar.exe";
    context.currentRace.eventName = "Daytona 500";
    context.currentRace.trackName = "daytona";
    context.currentRace.carCount = 3;
    context.currentRace.aiStrength = 100;
    context.currentRace.realStrength = 98;
    context.currentRace.temperature = -50;
    context.currentRace.windSpeed = 125;
    context.currentRace.windDirection = 96;
    // Every other path as the start-up forms it.
    engine::DerivePaths(context);
  }

  // Writes the cars' files and the installed car set list naming them.
  void SetCars(const std::vector<TestCar>& field) {
    cars = field;
    std::vector<std::string> names;
    for (const auto& c : field) {
      drive.Write("sim/cars/" + c.file, c.Bytes());
      names.push_back(c.file);
    }
    drive.Write("sim/cars/kaldora.lst", ListBytes(names));
  }
  std::string CarFile(const std::string& file) const { return drive.Read("sim/cars/" + file); }

  // The stand-in simulator as the simulator's executable, and its script.
  void InstallStandin(const std::string& script) {
    std::filesystem::copy_file(KV_STANDIN_SIM, drive.Host("sim/nascar.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    drive.Write("sim/standin.scr", script);
  }
  std::string Log() const { return drive.Read("sim/standin.log"); }

  TempDrive drive;
  engine::SeasonContext context;
  std::unique_ptr<engine::FieldTable> table;
  RecordingDialog dialog;
  std::vector<TestCar> cars;
};

// Three cars: the player's, then two real drivers.
inline std::vector<TestCar> ThreeCars() {
  return {
      {"t_player.car", 7, {1, 2, 3, 4, 5, 6, 7, 8}, "Player One", "PONE"},
      {"gordon.car", 24, {90, 91, 92, 93, 94, 95, 96, 97}, "Jeff Gordon", "GORDON"},
      {"earnh.car", 3, {80, 81, 82, 83, 84, 85, 86, 87}, "Dale Earnhardt", "EARNHARDT"},
  };
}

inline std::string Ff(std::size_t n) {
  return std::string(n, '\xff');
}

// A season ready for race 3's sessions: three cars, race.cfg all 0xFF, the
// race's strengths for cars 24 and 3.
inline void PrepareSeason(SimSetup& s) {
  s.SetCars(ThreeCars());
  s.drive.Write("sim/race.cfg", Ff(100));
  s.drive.Write("util/races/03/03.set",
                "24 10  11  12  13  14  15  16  17\n"
                "3  500 501 502 503 504 505 506 507\n");
}

// The race strengths that PrepareSeason gives cars 24 and 3, as their car
// files hold them.
inline const std::string kGordonRace = Strengths32({16, 17, 14, 15, 12, 13, 10, 11});
inline const std::string kEarnhardtRace = Strengths32({506, 507, 504, 505, 502, 503, 500, 501});

// The stand-in's script lines for race 3's sessions, the game saved as
// `saveFile`.
inline std::string QualifyScript(const std::string& saveFile) {
  return "qualify 03 daytona " + saveFile + " speed 181.577 30.123 49561\n";
}
inline std::string RaceScript(const std::string& saveFile) {
  return "race 03 daytona " + saveFile + " 7\n";
}

}  // namespace testing_support
