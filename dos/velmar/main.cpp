// velmar: the DOS-style season manager. It takes no arguments; the season
// file in the folder it is started from holds everything it needs.
//
// For display-less runs (the demo job, scripted checks) VELMAR_KEYS may name
// a file of keys in the headless backend's script notation; the program then
// draws into memory and reads its keys from that file.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

#include "headless.h"
#include "velmar.h"

int main() {
  if (const char* keyFile = std::getenv("VELMAR_KEYS")) {
    std::ifstream in(keyFile, std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Line ends only separate the script's lines.
    std::erase(script, '\n');
    std::erase(script, '\r');
    std::deque<int> keys;
    if (!in.is_open() || !bgi::ParseKeyScript(script, &keys)) {
      std::fprintf(stderr, "velmar: cannot read the key script %s\n", keyFile);
      return 2;
    }
    bgi::UseHeadless(std::move(keys));
  }
  return velmar::RunDosProgram();
}
