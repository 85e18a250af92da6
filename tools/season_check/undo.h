// Taking back a scored race: the points file put back from the copy that
// scoring the race kept (NNpoints.bak), and the season files set back to
// that race, so that the race can be scored again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace season_tools {

// 0 when the race was taken back, 1 when nothing could be or was changed
// (or, told in `report`, when the points file was put back but a season
// file could not be). `report` tells what was done, line by line, with each
// path as `show` gives it.
int UndoRace(const std::string& utilDir, int race, std::string& report,
             const std::function<std::string(std::string_view)>& show);

}  // namespace season_tools
