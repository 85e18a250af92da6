// A season written from CSV files that any spreadsheet saves, and any
// season exported back to them:
//   calendar.csv    one row per race, in race order
//   races/NN.csv    one row per car of race NN, in car set order (the
//                   player's car first)
//   races/NNgrid.txt  optional: the race's grid file as it is, when it is
//                   not the one the build writes from the race's rows
// The build writes kaldora.cal and each race folder's NNqual.txt,
// NNgrid.txt, NN.set and kaldora.lst in the layout the programs read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/season.h"

namespace season_tools {

// Files of a folder by their path below it, with '/' between folders
// ("calendar.csv", "races/01.csv", "races/01/01qual.txt").
using FileSet = std::map<std::string, std::string>;

struct SheetProblem {
  std::string file;    // below the CSV folder: "races/03.csv"
  int line = 0;        // 0 when no line applies
  std::string column;  // empty when no column applies
  std::string text;
};

// The season's files from the CSV files, or the problems that keep them
// from being written (then nothing comes back). maxRaces is the program's
// limit of races.
FileSet SeasonFromSheets(const FileSet& sheets, int maxRaces, std::vector<SheetProblem>& problems);

std::string FormatProblem(const SheetProblem& problem);

struct BuildRequest {
  std::string csvDir;  // DOS paths
  std::string utilDir;
  // How the build's own messages show the two folders: the host paths as
  // the user gave them (the util folder's made absolute).
  std::string csvShown;
  std::string utilShown;
  bool replace = false;  // replace the season files of a util folder that has a season
  int maxRaces = 255;
  // DOS path of the simulator; when given, the written season is checked
  // against its car files and tracks before it is moved into place.
  std::string simExePath;
  const engine::SeasonProfile* profile = nullptr;  // for that check
  // How that check shows a DOS path of the util folder; empty: as it is.
  std::function<std::string(std::string_view)> show;
};

// Writes the season into utilDir only when every file is sound: into a
// temporary folder first, then moved into place. 0 when written, 1 when not
// (every reason in out).
int BuildSeason(const BuildRequest& request, std::string& out);

struct ExportRequest {
  std::string utilDir;     // DOS path
  std::string simExePath;  // DOS path; empty: the one the season file names
  std::string csvDir;      // DOS path
  std::string csvShown;    // how the messages show it: the host path as given
  int maxRaces = 255;
};

// Writes the season's CSV files, then builds them in memory and compares
// the result with the season: 0 when a build gives back every file byte
// for byte, 1 when it would not (each difference told) or nothing could be
// exported.
int ExportSeason(const ExportRequest& request, std::string& out);

}  // namespace season_tools
