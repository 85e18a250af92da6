// Taking back a scored race: season_check --undo UTILDIR RACE
#include "tools/season_check/command.h"
#include "tools/season_check/undo.h"

namespace season_tools {

// Checks the number of operands, then the race number, then the util folder, all before UndoRace
// can change anything; its status becomes the command's.
int RunUndo(const std::vector<std::string>& args, CommandOutput& io) {
  std::vector<std::string> operands;
  std::string why;
  if (!ParseOptions(args, {}, operands, why)) return UsageError(io, why);
  if (operands.size() != 2) {
    return UsageError(io, operands.size() < 2 ? "--undo needs a util directory and a race"
                                              : "unexpected argument: " + operands[2]);
  }
  const std::string& number = operands[1];
  // At most three digits keeps std::stoi from throwing: 007 becomes 7, while 0 and 999 pass here
  // and are refused by UndoRace, which takes 1 to 255.
  if (number.empty() || number.size() > 3 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return UsageError(io, "not a race number: " + number);
  }
  std::optional<std::string> util = UtilDir(operands[0], io);
  if (!util) return 2;
  UserPaths paths;
  paths.Add(*util, operands[0]);
  return UndoRace(*util, std::stoi(number), io.out,
                  [&paths](std::string_view dos) { return paths.Show(dos); });
}

}  // namespace season_tools
