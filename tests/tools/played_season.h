// A season played with one program (the Windows program unless told) on a
// TempDrive: each race's results written as the race session archives
// them, scored by the real standings step, and the season file advanced
// after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/season.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/season_builder.h"

namespace testing_support {

struct Result {
  int car;
  std::string name;
  int led;
};

// NNrace.stn as the race session archives it, finishing in the given order.
inline std::string RaceFile(const std::vector<Result>& results) {
  std::string out =
      "Race results\r\n Race No 01\r\n\r\nNascar Racing\r\nUnofficial results\r\nDaytona\r\n"
      "Fin St  Car  Driver                     Laps Led\r\n"
      "--- --- ---- -------------------------- ---- ---\r\n";
  char buf[120];
  int place = 0;
  for (const Result& r : results) {
    ++place;
    std::snprintf(buf, sizeof buf, "%-3d%-5d%-5d%-27s%-4d%d\r\n", place, place, r.car,
                  r.name.c_str(), 200, r.led);
    out += buf;
  }
  return out;
}

struct PlayedSeason {
  TempDrive drive;
  engine::SeasonContext ctx;
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  RecordingDialog dialog;
  std::optional<Car> player;          // set: the simulator and each race's car set name him first
  std::vector<std::string> calendar;  // the race lines of the races scored so far

  explicit PlayedSeason(const engine::SeasonProfile& profile = engine::KaldoraWindowsProfile())
      : ctx(profile) {
    drive.Write(std::string("util/") + profile.seasonFileName,
                SeasonFileBytes(1, "c:\\sim\\nascar.exe"));
    drive.Enter("util");
    ctx.utilDir = drive.Dos("\\util");
    ctx.raceNumber = 1;
  }
  // The simulator that the season file names, with the player's car file.
  void Player(const Car& car) {
    player = car;
    drive.Write("sim/nascar.exe", "MZ");
    drive.Write("sim/cars/" + car.file, CarFile(car));
  }
  // Also writes the calendar with the race's line (its number of cars
  // `cars`), as the author prepared it.
  engine::ScoreResult Score(const std::string& event, const std::string& track,
                            const std::vector<Result>& results, int cars = 40) {
    ctx.raceText = engine::RaceText(ctx.raceNumber);
    ctx.currentRace.eventName = event;
    ctx.currentRace.trackName = track;
    ctx.currentRace.carCount = cars;
    if (calendar.size() < ctx.raceNumber) calendar.resize(ctx.raceNumber);
    calendar[ctx.raceNumber - 1u] = RaceLine(event, track, cars, 0);
    std::string cal = std::to_string(calendar.size()) + "\r\n    Event                Track\r\n";
    for (const std::string& l : calendar) cal += l + "\r\n";
    drive.Write("util/kaldora.cal", cal);
    if (player) drive.Write("util/races/" + ctx.raceText + "/kaldora.lst", CarSetList({*player}));
    drive.Write("util/" + ctx.raceText + "race.stn", RaceFile(results));
    engine::ScoreResult r = engine::ScoreRace(ctx, *table, dialog);
    if (r == engine::ScoreResult::kScored &&
        engine::AdvanceRaceNumber(ctx) != engine::AdvanceResult::kAdvanced) {
      ADD_FAILURE() << "the season file was not advanced";
    }
    return r;
  }
  std::string Util() const { return drive.Host("util").string(); }
  // A file of the util folder as the tool tells it: under the path typed.
  std::string In(const std::string& name) const { return Util() + "/" + name; }
  int SeasonRace() const {
    return static_cast<std::uint8_t>(
        drive.Read(std::string("util/") + ctx.profile->seasonFileName)[0] -
        engine::kSeasonFileOffset);
  }
};

}  // namespace testing_support
