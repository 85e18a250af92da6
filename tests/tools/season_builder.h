// Builds a season on a TempDrive as an author prepares it: the simulator's
// folder with its car files, car set and tracks, and the util directory
// with its calendar, season file and race folders.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/bytes.h"
#include "engine/season_file.h"
#include "tests/support/temp_drive.h"

namespace testing_support {

struct Car {
  std::string file;  // "gordon.car"
  int number;
  std::string driver;
};

// A car file: the car number at 28, strengths from 31, then the driver
// name and the second name, each after its 32-bit length.
inline std::string CarFile(const Car& car) {
  std::string bytes(31, '\0');
  bytes[28] = static_cast<char>(car.number);
  for (int k = 0; k < 8; ++k) engine::AppendI32LE(bytes, 100 + k);
  engine::AppendI32LE(bytes, static_cast<std::int32_t>(car.driver.size()));
  bytes += car.driver;
  engine::AppendI32LE(bytes, 5);
  bytes += "EXPRT";
  return bytes + std::string(16, '\0');
}

inline std::string CarSetList(const std::vector<Car>& cars) {
  std::string bytes;
  for (const Car& c : cars) {
    engine::AppendI32LE(bytes, static_cast<std::int32_t>(c.file.size()));
    bytes += c.file;
  }
  return bytes;
}

// A calendar race line in its columns.
inline std::string RaceLine(const std::string& event, const std::string& track, int cars,
                            int type) {
  char buf[120];
  std::snprintf(buf, sizeof buf, "    %-20s %-10s  %-5d %-6d %-7d %-6d %-5d %-5d NE", event.c_str(),
                track.c_str(), cars, 98, 100, type, 25, 10);
  return buf;
}

// A line of NN.set: the car number and eight strengths in their columns.
inline std::string StrengthsLine(int car) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%-3d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%d\r\n", car, 101, 102, 103, 104,
                105, 106, 107, 108);
  return buf;
}

// A line of NNqual.txt: the driver's name, the speed from column 25.
inline std::string QualLine(const std::string& driver, const char* speed = "181.577") {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%-25s%s\r\n", driver.c_str(), speed);
  return buf;
}

// The season file as the programs write it.
inline std::string SeasonFileBytes(int race, const std::string& simPath) {
  std::string bytes;
  bytes += static_cast<char>(static_cast<std::uint8_t>(race + engine::kSeasonFileOffset));
  bytes += '\1';
  bytes += static_cast<char>(simPath.size());
  return bytes + simPath;
}

struct SeasonBuilder {
  TempDrive& drive;
  std::vector<Car> cars = {{"t_player.car", 1, "Player One"},
                           {"gordon.car", 24, "Jeff Gordon"},
                           {"earnh.car", 3, "Dale Earnhardt"},
                           {"martin.car", 6, "Mark Martin"}};

  // The simulator with every car and the given tracks.
  void Simulator(const std::vector<std::string>& tracks) {
    drive.Write("sim/nascar.exe", "MZ");
    drive.Write("sim/cars/kaldora.lst", CarSetList(cars));
    for (const Car& c : cars) drive.Write("sim/cars/" + c.file, CarFile(c));
    for (const std::string& t : tracks) drive.Write("sim/tracks/" + t + "/" + t + ".dat", "track");
  }
  void SeasonFile(int race) {
    drive.Write("util/kaldora.ini", SeasonFileBytes(race, "c:\\sim\\nascar.exe"));
  }
  void Calendar(const std::vector<std::string>& lines) {
    std::string text = std::to_string(lines.size()) + "\r\n    Event                Track\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    drive.Write("util/kaldora.cal", text);
  }
  static std::string Folder(int race) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "util/races/%02d/%02d", race, race);
    return buf;
  }
  // A race folder with everything a race of type 1 needs, for these cars.
  void RaceFolder(int race, const std::vector<Car>& field) {
    std::string dir = Folder(race);
    drive.Write(dir.substr(0, dir.size() - 2) + "kaldora.lst", CarSetList(field));
    drive.Write(dir + "grid.txt", "grid\r\n");
    std::string set, qual;
    for (std::size_t i = 1; i < field.size(); ++i) {
      set += StrengthsLine(field[i].number);
      qual += QualLine(field[i].driver);
    }
    drive.Write(dir + ".set", set);
    drive.Write(dir + "qual.txt", qual);
  }
  void RaceFolder(int race) { RaceFolder(race, cars); }
};

}  // namespace testing_support
