// season_check: the season authors' and players' tool beside the programs.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/season_check/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status = season_tools::RunTool(args, out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
