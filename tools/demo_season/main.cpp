// demo_season [--simulator-only] <folder> <simulator>: writes the demo
// season below <folder> with a copy of <simulator> (the stand-in simulator)
// as its executable; with --simulator-only just the simulator folder (the
// main job builds the season's files from tools/demo_season/csv).
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo_season/demo_season.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: demo_season [--simulator-only] FOLDER SIMULATOR\n"
    "Writes a demo season of three invented races below FOLDER: the util\n"
    "folder FOLDER/util and a simulator folder FOLDER/sim whose executable is\n"
    "a copy of SIMULATOR (the stand-in simulator). Files of an earlier demo\n"
    "there are replaced.\n"
    "\n"
    "      --simulator-only  write the simulator folder alone\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n";

}  // namespace

// Ends with 0 when the files were written or only help or version was asked for, 1 when writing
// failed and 2 for a wrong command line.
int main(int argc, char** argv) {
  static const option kOptions[] = {{"simulator-only", no_argument, nullptr, 's'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {}};
  bool simulatorOnly = false;
  // The short option string is empty, so the letters in kOptions are only the values that
  // getopt_long hands back for the long names. Typing -s is thus an unknown option and ends in the
  // default case.
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 's':
        simulatorOnly = true;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case 'V':
        std::printf("demo_season (kaldora-velmar) %s\n", KV_VERSION);
        return 0;
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  // When parsing stops, optind is the index of the first operand. With demo_season
  // --simulator-only demo sim, argc is 4 and optind 2, which leaves exactly the two operands
  // needed; one more or one less is refused before anything is written.
  if (argc - optind != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* folder = argv[optind];
  const char* simulator = argv[optind + 1];
  std::string error;
  const bool written = simulatorOnly ? demo::WriteDemoSimulator(folder, simulator, error)
                                     : demo::WriteDemoSeason(folder, simulator, error);
  if (!written) {
    std::fprintf(stderr, "demo_season: %s\n", error.c_str());
    return 1;
  }
  // Made absolute only for the messages, so that the printed paths still hold from another working
  // directory.
  std::filesystem::path root = std::filesystem::absolute(folder);
  // The util folder is named only after a full season, since --simulator-only writes just the
  // simulator folder.
  if (!simulatorOnly) std::printf("util folder: %s\n", (root / "util").string().c_str());
  std::printf("simulator:   %s\n", (root / "sim" / demo::kDemoSimExeName).string().c_str());
  return 0;
}
