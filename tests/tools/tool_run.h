// The season tool run as from its command line, its output kept.
#pragma once

#include <string>
#include <vector>

#include "tools/season_check/cli.h"

namespace testing_support {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

inline ToolRun Tool(const std::vector<std::string>& args) {
  ToolRun r;
  r.status = season_tools::RunTool(args, r.out, r.err);
  return r;
}

}  // namespace testing_support
