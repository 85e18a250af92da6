// velmar_scripted: velmar without a display, for the demo job and scripted
// checks. It draws into memory and reads its keys from the file named on
// its command line, in the headless backend's key-script notation; the
// season is run exactly as velmar runs it. What it shows is written as text
// on standard output (dos/transcript.h).
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

#include "dos/graphics/headless.h"
#include "dos/transcript.h"
#include "dos/velmar/velmar.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmar_scripted KEYFILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Line ends only separate the script's lines.
  std::erase(script, '\n');
  std::erase(script, '\r');
  std::deque<int> keys;
  if (!in.is_open() || !bgi::ParseKeyScript(script, &keys)) {
    std::fprintf(stderr, "velmar_scripted: cannot read the key script %s\n", argv[1]);
    return 2;
  }
  // The transcript goes to standard output as it happens, so that it keeps
  // its place among the good-bye and whatever the simulator prints.
  dos::SetTranscript([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  });
  bgi::HeadlessBackend& backend = bgi::UseHeadless(std::move(keys));
  backend.on_key_taken = dos::TranscriptKey;
  backend.on_script_end = dos::TranscriptWaiting;
  return velmar::RunDosProgram();
}
