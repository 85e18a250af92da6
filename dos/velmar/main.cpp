// velmar: the DOS-style season manager. It takes no arguments; the season
// file in the folder it is started from holds everything it needs.
#include "dos/velmar/velmar.h"

int main() {
  return velmar::RunDosProgram();
}
