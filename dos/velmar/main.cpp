// velmar: the DOS-style season manager. The season file in the folder it is
// started from holds everything it needs; --help and --version are answered
// before graphics start or any file is touched, and any other argument is
// ignored.
#include <getopt.h>

#include <cstdio>

#include "dos/velmar/velmar.h"
#include "version.h"

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {}};
  opterr = 0;  // an unknown option is ignored, not told
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    if (c == 'h') {
      std::printf(
          "Usage: velmar [--help] [--version]\n"
          "The DOS-style season manager for the racing simulator: start it in a\n"
          "season's util folder, where its season file velmar.ini is kept; the\n"
          "first start asks for the simulator's executable. Other arguments are\n"
          "ignored.\n"
          "\n"
          "      --help     show this help and exit\n"
          "      --version  show the version and exit\n");
      return 0;
    }
    if (c == 'V') {
      std::printf("velmar (kaldora-velmar) %s\n", KV_VERSION);
      return 0;
    }
  }
  return velmar::RunDosProgram();
}
