// The season's history from the standings reports NNstand.stn that every
// scored race leaves in the util directory: one table per race, written as
// CSV (one row per driver and race) and as a self-contained HTML page with
// the last standings and an SVG chart of each driver's points.
#pragma once

#include <string>
#include <vector>

namespace season_tools {

struct StandingRow {
  int position = 0;
  int carNumber = 0;
  std::string driverName;
  int points = 0;
  int starts = 0;
  int wins = 0;
  int poles = 0;
  int lapsCompleted = 0;
  int lapsLed = 0;
  int top5 = 0;
  int top10 = 0;
  int bestFinish = 0;
  int worstFinish = 0;
};

struct RaceStandings {
  int race = 0;
  std::string raceText;  // "01"
  std::string eventName;
  std::string trackName;
  std::vector<StandingRow> rows;
};

// The reports of races 1 up to lastRace (inclusive) that exist, in race
// order. Lines that are not standings rows are passed over.
std::vector<RaceStandings> ReadSeasonHistory(const std::string& utilDir, int lastRace);

// The last race a history may take: the race before the one that a season
// file of the util directory names (a race taken back by the undo command
// keeps its old report until it is scored again), else every race.
int LastScoredRace(const std::string& utilDir);

// The player's driver name: the first car of the race's car set list (the
// player's, always), read from the simulator's cars folder. simExePath is
// the simulator's DOS path; empty: the one a season file names. Empty, with
// why set, when it cannot be known.
std::string FindPlayerName(const std::string& utilDir, const std::string& simExePath, int race,
                           std::string& why);

std::string HistoryCsv(const std::vector<RaceStandings>& history);
// The page marks the player's line and row when playerName is in the last
// standings.
std::string HistoryHtml(const std::vector<RaceStandings>& history, const std::string& playerName);

}  // namespace season_tools
