// demo_season <folder> <simulator>: writes the demo season below <folder>
// with a copy of <simulator> (the stand-in simulator) as its executable.
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_season/demo_season.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: demo_season FOLDER SIMULATOR\n"
    "Writes a demo season of three invented races below FOLDER: the util\n"
    "folder FOLDER/util and a simulator folder FOLDER/sim whose executable is\n"
    "a copy of SIMULATOR (the stand-in simulator). Files of an earlier demo\n"
    "there are replaced.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {}};
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    if (c == 'h') {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (c == 'V') {
      std::printf("demo_season (kaldora-velmar) %s\n", KV_VERSION);
      return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argc - optind != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* folder = argv[optind];
  const char* simulator = argv[optind + 1];
  std::string error;
  if (!demo::WriteDemoSeason(folder, simulator, error)) {
    std::fprintf(stderr, "demo_season: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path root = std::filesystem::absolute(folder);
  std::printf("util folder: %s\nsimulator:   %s\n", (root / "util").string().c_str(),
              (root / "sim" / demo::kDemoSimExeName).string().c_str());
  return 0;
}
