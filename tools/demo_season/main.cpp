// demo_season <folder> <simulator>: writes the demo season below <folder>
// with a copy of <simulator> (the stand-in simulator) as its executable.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_season/demo_season.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demo_season <folder> <simulator>\n");
    return 2;
  }
  std::string error;
  if (!demo::WriteDemoSeason(argv[1], argv[2], error)) {
    std::fprintf(stderr, "demo_season: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path root = std::filesystem::absolute(argv[1]);
  std::printf("util folder: %s\nsimulator:   %s\n", (root / "util").string().c_str(),
              (root / "sim" / demo::kDemoSimExeName).string().c_str());
  return 0;
}
