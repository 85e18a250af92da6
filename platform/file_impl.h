// The open file behind platform::File, shared by the host implementations:
// a C stream in binary mode, the DOS text translation done on top of it.
#pragma once

#include <cstdio>
#include <string>

#include "platform/dosfs.h"

namespace platform {

struct File::Impl {
  std::FILE* f = nullptr;
  FileMode mode = FileMode::kBinary;
  std::string dosPath;
  bool failed = false;
  // Text mode: the last character read was an LF, so CRs right after it
  // belong to the same line end.
  bool afterLf = false;
  // Text mode: line ends still to be given for a run of lone CRs.
  int pendingEnds = 0;
};

}  // namespace platform
