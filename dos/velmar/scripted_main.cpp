// velmar_scripted: velmar without a display, for the demo job and scripted
// checks. It draws into memory and reads its keys from the file named on
// its command line, in the headless backend's key-script notation; the
// season is run exactly as velmar runs it. What it shows is written as text
// on standard output (dos/transcript.h).
#include <getopt.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "dos/graphics/headless.h"
#include "dos/transcript.h"
#include "dos/velmar/velmar.h"
#include "version.h"

namespace {

constexpr const char* kUsage =
    "Usage: velmar_scripted [--snapshots DIR] KEYFILE\n"
    "velmar without a display: it draws into memory and reads its keys from\n"
    "KEYFILE, where characters stand for themselves and names in braces for\n"
    "the other keys ({ENTER}, {ESC}, {UP}, {F1} ...). Start it in a season's\n"
    "util folder, as velmar. It ends with status 3 when the script runs out\n"
    "while the program waits for a key. What it shows is written on standard\n"
    "output as it goes: each screen, box and question with its lines, and the\n"
    "keys taken on it; when the keys run out, what was waiting.\n"
    "\n"
    "      --snapshots DIR  write the page as DIR/0001.png, 0002.png ... each\n"
    "                       time a key is read\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {{"snapshots", required_argument, nullptr, 's'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {}};
  std::string snapshots;
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 's':
        snapshots = optarg;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case 'V':
        std::printf("velmar_scripted (kaldora-velmar) %s\n", KV_VERSION);
        return 0;
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  if (argc - optind != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!snapshots.empty()) {
    // Made before the run, and held as an absolute path: velmar changes
    // folders while the simulator runs.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(snapshots, ec);
    if (!ec) std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "velmar_scripted: cannot make the snapshot folder %s: %s\n",
                   snapshots.c_str(),
                   ec ? ec.message().c_str() : "a file of that name is in the way");
      return 2;
    }
    snapshots = dir.string();
  }
  const char* keyFile = argv[optind];
  std::ifstream in(keyFile, std::ios::binary);
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Line ends only separate the script's lines.
  std::erase(script, '\n');
  std::erase(script, '\r');
  std::deque<int> keys;
  if (!in.is_open() || !bgi::ParseKeyScript(script, &keys)) {
    std::fprintf(stderr, "velmar_scripted: cannot read the key script %s\n", keyFile);
    return 2;
  }
  // The transcript goes to standard output as it happens, so that it keeps
  // its place among the good-bye and whatever the simulator prints.
  dos::SetTranscript([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  });
  bgi::HeadlessBackend& backend = bgi::UseHeadless(std::move(keys));
  backend.snapshot_dir = snapshots;
  backend.on_key_taken = dos::TranscriptKey;
  backend.on_script_end = dos::TranscriptWaiting;
  return velmar::RunDosProgram();
}
