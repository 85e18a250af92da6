// A program that takes a season's folder lock through the platform layer,
// built for Windows (run under Wine) and, by tests/win/wine_native_lock.sh,
// natively from the same sources: the two kinds of program on one lock.
//   lock_holder hold LOCKFILE NAME   takes the lock as NAME, prints "taken",
//                                    holds it until its input ends
//   lock_holder try LOCKFILE NAME    prints "taken" or "held by HOLDER"
// Exit status: 0 taken, 2 held by another program, 1 the lock file failed.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lock_holder hold|try LOCKFILE NAME\n");
    return 1;
  }
  const std::string_view mode = argv[1];
  platform::LockAttempt attempt = platform::TryLockFolder(argv[2], argv[3]);
  switch (attempt.outcome) {
    case platform::LockOutcome::kTaken:
      std::printf("taken\n");
      break;
    case platform::LockOutcome::kHeld:
      std::printf("held by %s\n", attempt.holder.c_str());
      return 2;
    case platform::LockOutcome::kFailed:
      std::printf("failed\n");
      return 1;
  }
  std::fflush(stdout);
  if (mode == "hold") {
    while (std::fgetc(stdin) != EOF) {
    }
  }
  return 0;
}
