// Putting a finished season away so that the next one starts clean: its
// outputs (points file, reports, the points copies of the undo command) and
// its season files are moved into a dated folder beside them,
// seasons\<date> in the util directory. Nothing is deleted or overwritten.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace season_tools {

struct NewSeasonInput {
  std::string utilDir;  // DOS path of the util directory
  std::string date;     // the folder's name, "2026-12-30"; "-2", "-3"... when taken
  bool force = false;   // put away a season that is not over yet
  // A DOS path as the report shows it (the form the user typed); unset:
  // as it is.
  std::function<std::string(std::string_view)> show;
};

// The util directory's files that belong to the season, by name, in the
// order they are moved: the season files first, so that a move cut short
// leaves at worst a first race over old points, which the programs tell.
std::vector<std::string> SeasonOutputs(const std::string& utilDir);

// With the season's lock (the programs' own, engine/season_lock.h) held
// throughout. 0 when the season was put away; 1 when nothing was moved (the
// season in use, a journal of a dead run there, nothing to move, a season
// not over without force, the folder not creatable) or a move failed part
// way. `report` tells what was done, line by line.
int NewSeason(const NewSeasonInput& input, std::string& report);

}  // namespace season_tools
