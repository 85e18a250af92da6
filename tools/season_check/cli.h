// The command line of season_check: its commands are the rows of the table
// in cli.cpp (see command.h); --help prints them. Paths on it are host paths.
#pragma once

#include <string>
#include <vector>

namespace season_tools {

// Runs one command; what it prints goes to out (and usage errors to err).
// Exit status: 0 done and no problem, 1 problems found, not everything
// checked or nothing done, 2 a wrong command line.
int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace season_tools
