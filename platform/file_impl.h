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
};

}  // namespace platform
