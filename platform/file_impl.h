// The open file behind platform::File. Each backend supplies the raw byte
// operations; the shared stream code (dosfs_stream.cpp) does the DOS text
// mode and a read-ahead buffer on top of them, so every backend reads and
// writes the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dosfs.h"

namespace platform {

struct File::Impl {
  virtual ~Impl() = default;

  // Up to `size` bytes at the current position; `error` is set when the
  // backend failed (the end of the file is no failure).
  virtual std::size_t RawRead(void* buffer, std::size_t size, bool& error) = 0;
  virtual bool RawWrite(const void* buffer, std::size_t size) = 0;
  // To `offset` from the start, or by `offset` from the current position.
  virtual bool RawSeek(std::int64_t offset, bool relative) = 0;
  virtual std::int64_t RawLength() = 0;
  virtual bool RawSync() = 0;
  virtual bool RawClose() = 0;

  FileMode mode = FileMode::kBinary;
  std::string dosPath;
  bool failed = false;
  // Text mode: the last character read was an LF, so CRs right after it
  // belong to the same line end.
  bool afterLf = false;
  // Text mode: line ends still to be given for a run of lone CRs.
  int pendingEnds = 0;
  // Bytes read from the backend but not yet handed out: [aheadPos,
  // aheadEnd) of a buffer made at the first buffered read.
  std::unique_ptr<char[]> ahead;
  std::size_t aheadPos = 0;
  std::size_t aheadEnd = 0;
  // Text mode: a write's bytes as they go to disk, kept between writes.
  std::string translated;
};

}  // namespace platform
