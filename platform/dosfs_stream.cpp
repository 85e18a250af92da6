// Reading and writing an open file: the same on every backend, which only
// moves raw bytes. The DOS text mode is done here, a block at a time: reads
// go through a read-ahead buffer and a text write is translated whole and
// written in one call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/dosfs.h"
#include "platform/file_impl.h"

namespace platform {
namespace {

// Small: a host stream buffers too, and a sanitizer build fills each new
// buffer.
constexpr std::size_t kReadAhead = 512;
// As in DOS text mode, Ctrl-Z ends a text file: DOS editors put one after
// the last line. It stays unread, so that every later read ends there too.
constexpr char kCtrlZ = 0x1A;

// Makes sure there are unread bytes ahead; false at the end of the file.
bool Fill(File::Impl& impl) {
  if (impl.ahead_pos < impl.ahead_end) return true;
  if (!impl.ahead) impl.ahead.reset(new char[kReadAhead]);
  bool error = false;
  impl.ahead_end = impl.RawRead(impl.ahead.get(), kReadAhead, error);
  impl.ahead_pos = 0;
  if (error) impl.failed = true;
  return impl.ahead_end > 0;
}

// Gives the backend its position back (the read-ahead was not consumed)
// before anything but a read.
bool Settle(File::Impl& impl) {
  std::size_t unread = impl.ahead_end - impl.ahead_pos;
  impl.ahead_pos = impl.ahead_end = 0;
  return unread == 0 || impl.RawSeek(-static_cast<std::int64_t>(unread), true);
}

}  // namespace

File::File() = default;
File::File(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
File::~File() {
  Close();
}
File::File(File&& other) noexcept = default;
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (!impl_) return 0;
  if (InjectedFailure(FsOp::kRead, impl_->dos_path)) {
    impl_->failed = true;
    return 0;
  }
  auto* out = static_cast<char*>(buffer);
  Impl& impl = *impl_;
  std::size_t n = 0;
  if (impl.mode == FileMode::kBinary) {
    n = std::min(size, impl.ahead_end - impl.ahead_pos);
    if (n > 0) std::memcpy(out, impl.ahead.get() + impl.ahead_pos, n);
    impl.ahead_pos += n;
    if (n < size) {
      bool error = false;
      n += impl.RawRead(out + n, size - n, error);
      if (error) impl.failed = true;
    }
    return n;
  }
  while (n < size && Fill(impl)) {
    const char* p = impl.ahead.get() + impl.ahead_pos;
    const char* end = impl.ahead.get() + impl.ahead_end;
    while (p < end && n < size) {
      char c = *p;
      if (c == kCtrlZ) break;
      ++p;
      if (c != '\r') out[n++] = c;
    }
    impl.ahead_pos = static_cast<std::size_t>(p - impl.ahead.get());
    if (p < end && *p == kCtrlZ) break;
  }
  return n;
}

bool File::Write(const void* buffer, std::size_t size) {
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kWrite, impl_->dos_path)) {
    impl_->failed = true;
    return false;
  }
  const auto* in = static_cast<const char*>(buffer);
  bool ok = Settle(*impl_);
  if (ok && impl_->mode == FileMode::kBinary) {
    ok = impl_->RawWrite(in, size);
  } else if (ok) {
    std::string out;
    out.reserve(size + size / 16 + 2);
    const char* end = in + size;
    for (const char* p = in; p < end;) {
      const char* lf =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (lf == nullptr) {
        out.append(p, end);
        break;
      }
      out.append(p, lf);
      out += "\r\n";
      p = lf + 1;
    }
    ok = impl_->RawWrite(out.data(), out.size());
  }
  if (!ok) impl_->failed = true;
  return ok;
}

bool File::ReadLine(std::string& line, std::size_t max_chars) {
  line.clear();
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kRead, impl_->dos_path)) {
    impl_->failed = true;
    return false;
  }
  Impl& impl = *impl_;
  const bool text = impl.mode == FileMode::kText;
  bool done = false;
  while (!done && line.size() < max_chars && Fill(impl)) {
    const char* p = impl.ahead.get() + impl.ahead_pos;
    const char* end = impl.ahead.get() + impl.ahead_end;
    // Whole runs of plain characters at a time.
    while (p < end && line.size() < max_chars) {
      const char* run = p;
      const char* stop = p + std::min<std::size_t>(end - p, max_chars - line.size());
      while (run < stop && *run != '\n' && !(text && (*run == '\r' || *run == kCtrlZ))) ++run;
      line.append(p, run);
      p = run;
      if (p == stop) break;
      if (*p == '\n') {
        line.push_back('\n');
        ++p;
        done = true;
        break;
      }
      if (*p == kCtrlZ) {
        done = true;
        break;
      }
      ++p;  // a carriage return of a text file
    }
    impl.ahead_pos = static_cast<std::size_t>(p - impl.ahead.get());
  }
  return !line.empty();
}

bool File::Seek(std::int64_t offset) {
  if (!impl_ || InjectedFailure(FsOp::kSeek, impl_->dos_path)) return false;
  impl_->ahead_pos = impl_->ahead_end = 0;
  return impl_->RawSeek(offset, false);
}

std::int64_t File::Length() {
  if (!impl_ || InjectedFailure(FsOp::kLength, impl_->dos_path)) return -1;
  return impl_->RawLength();
}

bool File::Sync() {
  if (!impl_ || InjectedFailure(FsOp::kSync, impl_->dos_path)) return false;
  return Settle(*impl_) && impl_->RawSync();
}

bool File::Failed() const {
  return impl_ != nullptr && impl_->failed;
}

bool File::Close() {
  if (!impl_) return true;
  bool injected = InjectedFailure(FsOp::kClose, impl_->dos_path);
  bool ok = impl_->RawClose();
  impl_.reset();
  return ok && !injected;
}

StdioFile::~StdioFile() {
  if (f != nullptr) std::fclose(f);
}

std::size_t StdioFile::RawRead(void* buffer, std::size_t size, bool& error) {
  if (last == Last::kWrite) std::fseek(f, 0, SEEK_CUR);
  last = Last::kRead;
  std::size_t n = std::fread(buffer, 1, size, f);
  if (std::ferror(f)) error = true;
  return n;
}

bool StdioFile::RawWrite(const void* buffer, std::size_t size) {
  if (last == Last::kRead) std::fseek(f, 0, SEEK_CUR);
  last = Last::kWrite;
  return std::fwrite(buffer, 1, size, f) == size;
}

bool StdioFile::RawClose() {
  bool ok = std::fclose(f) == 0;
  f = nullptr;
  return ok;
}

}  // namespace platform
