// A season at race 2 of 3 with the stand-in as its simulator, and one start
// of a program that runs the race through the engine in the order both
// programs call it: for the tests that run whole races.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/qualifying.h"
#include "engine/race.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/season_builder.h"

namespace testing_support {

inline const std::vector<Car> kField = {{"t_player.car", 1, "Player One"},
                                        {"gordon.car", 24, "Jeff Gordon"},
                                        {"earnh.car", 3, "Dale Earnhardt"},
                                        {"martin.car", 6, "Mark Martin"}};

// The season after race 1, as the points file keeps it.
inline constexpr char kSeasonAfterRace1[] =
    "180  24 Jeff Gordon               200   120   1  1  1  1  1  1  1 \r\n"
    "170  3  Dale Earnhardt            200   0     1  0  0  1  1  2  2 \r\n"
    "165  1  Player One                200   0     1  0  0  1  1  3  3 \r\n"
    "160  6  Mark Martin               199   0     1  0  0  1  1  4  4 \r\n";

// A season at race 2 of 3 on the track daytona, the stand-in as the
// simulator; race 1's car set is the one installed.
// On a memory drive the simulator cannot be started: the season serves
// the steps after the race.
struct RaceSeason {
  explicit RaceSeason(const engine::SeasonProfile& p, Backing backing = Backing::kHost)
      : profile(p), drive('C', backing) {
    SeasonBuilder b{drive};
    b.cars = kField;
    b.Simulator({"daytona"});
    // Only ever started, never written: a link to the stand-in will do
    // where links need no rights.
#ifdef _WIN32
    if (!drive.memory()) {
      std::filesystem::copy_file(KV_STANDIN_SIM, drive.Host("sim/nascar.exe"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
#else
    if (!drive.memory()) {
      std::filesystem::remove(drive.Host("sim/nascar.exe"));
      std::filesystem::create_symlink(KV_STANDIN_SIM, drive.Host("sim/nascar.exe"));
    }
#endif
    drive.Write("sim/race.cfg", std::string(100, '\x11'));
    std::vector<std::string> lines;
    for (int race = 1; race <= 3; ++race) {
      lines.push_back(RaceLine("Race " + std::to_string(race), "daytona", 4, 1));
      b.RaceFolder(race);
    }
    b.Calendar(lines);
    // Race 2's list names the cars in another order, so that the two lists
    // differ.
    drive.Write("util/races/02/kaldora.lst",
                CarSetList({kField[0], kField[3], kField[2], kField[1]}));
    drive.Write(std::string("util/") + p.seasonFileName, SeasonFileBytes(2, "c:\\sim\\nascar.exe"));
    drive.Write("util/kaldora.pts", kSeasonAfterRace1);
    Script();
    for (const auto& c : kField) cars.push_back(drive.Read("sim/cars/" + c.file));
    old_list = drive.Read("sim/cars/kaldora.lst");
    new_list = drive.Read("util/races/02/kaldora.lst");
  }
  // What the player does in the simulator in each session.
  void Script() const {
    const std::string save = profile.savedGameName;
    drive.Write("sim/standin.scr", "qualify 02 daytona " + save +
                                       " speed 181.577 30.123 49561\n"
                                       "race 02 daytona " +
                                       save + " 7\n");
  }
  std::string Util(const std::string& name) const {
    return drive.Read("util/" + name);
  }
  int RaceInSeasonFile() const {
    std::string bytes = Util(profile.seasonFileName);
    return bytes.empty() ? -1 : static_cast<unsigned char>(bytes[0]) - engine::kSeasonFileOffset;
  }

  const engine::SeasonProfile& profile;
  TempDrive drive;
  std::vector<std::string> cars;
  std::string old_list;
  std::string new_list;
};

// One start of a program as its user runs a race: the start-up, the car
// set, qualifying, the race and the standings, in the order both programs
// call the engine. `opened` sees the context right after the start-up.
// True when the race was scored in this run.
template <typename AfterStart>
bool RunProgram(const engine::SeasonProfile& profile, RecordingDialog& dialog,
                AfterStart&& opened) {
  using engine::SessionResult;
  engine::RaceRun run(profile);
  if (run.Open(dialog) != engine::OpenResult::kOpened) return false;
  if (!opened(run.Context())) return false;
  if (run.InstallCarSet(dialog) != engine::InstallResult::kInstalled) return false;
  if (run.Qualify(dialog) != SessionResult::kDone || run.MakeGrid(dialog) != SessionResult::kDone) {
    return false;
  }
  if (!platform::Exists(run.ReportName(engine::RaceReport::kQualifying))) return false;
  if (run.Race(dialog) != SessionResult::kDone ||
      run.Archive(dialog) != engine::ArchiveResult::kArchived) {
    return false;
  }
  return run.ScoreAndAdvance(dialog) == engine::ScoreAndAdvanceResult::kDone;
}

inline bool RunProgram(const engine::SeasonProfile& profile, RecordingDialog& dialog) {
  return RunProgram(profile, dialog, [](const engine::SeasonContext&) { return true; });
}

}  // namespace testing_support
