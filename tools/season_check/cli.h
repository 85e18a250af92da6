// The command line of season_check. Paths on it are host paths.
//   season_check <utildir> [--sim <exe>] [--program kaldora|velmar]
//   season_check --history <utildir> [--csv <file>] [--html <file>]
//   season_check --undo <utildir> <race>
//   season_check --new-season <utildir> [--force]
#pragma once

#include <string>
#include <vector>

namespace season_tools {

// Runs one command; what it prints goes to out (and usage errors to err).
// Exit status: 0 done and no problem, 1 problems found or nothing done,
// 2 a wrong command line.
int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace season_tools
