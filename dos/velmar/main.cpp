// velmar: the DOS-style season manager. It takes no arguments; the season
// file in the folder it is started from holds everything it needs.
#include "velmar.h"

int main() {
  return velmar::RunDosProgram();
}
