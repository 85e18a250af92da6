// Putting a finished season away: season_check --new-season UTILDIR [--force]
#include <ctime>

#include "tools/season_check/command.h"
#include "tools/season_check/new_season.h"

namespace season_tools {
namespace {

// Today's date on this machine, as the folder of a season put away is named.
std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16] = "season";
  if (const std::tm* local = std::localtime(&now)) {
    std::strftime(text, sizeof text, "%Y-%m-%d", local);
  }
  return text;
}

}  // namespace

int RunNewSeason(const std::vector<std::string>& args, CommandOutput& io) {
  std::vector<std::string> operands;
  std::string why;
  NewSeasonInput input;
  if (!ParseOptions(args, {}, operands, why, {{"force", &input.force}})) {
    return UsageError(io, why);
  }
  if (operands.size() != 1) {
    return UsageError(io, operands.empty() ? "--new-season needs a util directory"
                                           : "unexpected argument: " + operands[1]);
  }
  std::optional<std::string> util = UtilDir(operands[0], io);
  if (!util) return 2;
  UserPaths paths;
  paths.Add(*util, operands[0]);
  input.utilDir = *util;
  input.date = Today();
  input.show = [&paths](std::string_view dos) { return paths.Show(dos); };
  return NewSeason(input, io.out);
}

}  // namespace season_tools
