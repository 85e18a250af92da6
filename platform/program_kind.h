// What kind of program a file is, told from its first bytes, so that a
// DOS program is started through DOSBox and every other program directly.
#pragma once

#include <string_view>

namespace platform {

enum class ProgramKind {
  // Started directly: an ELF image or a "#!" script on POSIX, a PE image on
  // Windows, and anything that is not known to be a DOS program (it then
  // fails to start as any program that cannot run).
  kNative,
  // Started through DOSBox: an MZ image whose header leads to no "PE\0\0"
  // image (a plain DOS program, and the LE/LX images of DOS extenders), a
  // .COM or a .BAT file that is neither ELF nor "#!" script.
  kDos,
};

// The kind of the program at `dosPath`. A file that cannot be opened or
// read is kNative: it is started as before and fails as before.
[[nodiscard]] ProgramKind ProgramKindOf(std::string_view dosPath);

}  // namespace platform
