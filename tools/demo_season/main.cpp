// demo_season [--simulator-only] <folder> <simulator>: writes the demo
// season below <folder> with a copy of <simulator> (the stand-in simulator)
// as its executable; with --simulator-only just the simulator folder (the
// main job builds the season's files from tools/demo_season/csv).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_season/demo_season.h"

int main(int argc, char** argv) {
  const bool simulatorOnly = argc == 4 && std::string(argv[1]) == "--simulator-only";
  if (argc != 3 && !simulatorOnly) {
    std::fprintf(stderr, "usage: demo_season [--simulator-only] <folder> <simulator>\n");
    return 2;
  }
  const char* folder = argv[argc - 2];
  const char* simulator = argv[argc - 1];
  std::string error;
  const bool written = simulatorOnly ? demo::WriteDemoSimulator(folder, simulator, error)
                                     : demo::WriteDemoSeason(folder, simulator, error);
  if (!written) {
    std::fprintf(stderr, "demo_season: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path root = std::filesystem::absolute(folder);
  if (!simulatorOnly) std::printf("util folder: %s\n", (root / "util").string().c_str());
  std::printf("simulator:   %s\n", (root / "sim" / demo::kDemoSimExeName).string().c_str());
  return 0;
}
