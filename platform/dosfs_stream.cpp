// Reading and writing an open file: the same on every backend, which only
// moves raw bytes. The DOS text mode is done here, a block at a time: reads
// go through a read-ahead buffer and a text write is translated whole and
// written in one call.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dosfs.h"
#include "platform/file_impl.h"

namespace platform {
namespace {

// The one buffer of a read: the backends read the system's files with
// its own calls.
constexpr std::size_t kReadAhead = 4096;
// As in DOS text mode, Ctrl-Z ends a text file: DOS editors put one after
// the last line. It stays unread, so that every later read ends there too.
constexpr char kCtrlZ = 0x1A;

// Makes sure there are unread bytes ahead; false at the end of the file.
bool Fill(File::Impl& impl) {
  if (impl.aheadPos < impl.aheadEnd) return true;
  if (!impl.ahead) impl.ahead.reset(new char[kReadAhead]);
  bool error = false;
  impl.aheadEnd = impl.RawRead(impl.ahead.get(), kReadAhead, error);
  impl.aheadPos = 0;
  if (error) impl.failed = true;
  return impl.aheadEnd > 0;
}

// Gives the backend its position back (the read-ahead was not consumed)
// before anything but a read.
bool Settle(File::Impl& impl) {
  std::size_t unread = impl.aheadEnd - impl.aheadPos;
  impl.aheadPos = impl.aheadEnd = 0;
  return unread == 0 || impl.RawSeek(-static_cast<std::int64_t>(unread), true);
}

int NextByte(File::Impl& impl) {
  if (!Fill(impl)) return EOF;
  return static_cast<unsigned char>(impl.ahead[impl.aheadPos++]);
}

// Puts back the byte just read, which is always still in the buffer.
void PutBack(File::Impl& impl) {
  --impl.aheadPos;
}

// A byte that needs no translation and ends no line.
bool Plain(char c, bool text) {
  return c != '\n' && (!text || (c != '\r' && c != kCtrlZ));
}

// The first byte of [p, end) that is not plain (end when all are).
const char* PlainEnd(const char* p, const char* end, bool text) {
  return std::find_if(p, end, [text](char c) { return !Plain(c, text); });
}

// The next character of a text-mode stream, every line end read as one
// '\n': CR LF, LF, and the CRs that a DOS program writing "\r\n" in text
// mode leaves around it (CR CR LF, LF CR) are one end each; a CR that
// touches no LF ends a line, as old Mac editors save them. Ctrl-Z ends the
// file.
int TextGetc(File::Impl& file) {
  if (file.pendingEnds > 0) {
    --file.pendingEnds;
    return '\n';
  }
  for (;;) {
    int c = NextByte(file);
    if (c == EOF) return EOF;
    if (c == kCtrlZ) {
      PutBack(file);
      return EOF;
    }
    const bool afterLf = file.afterLf;
    file.afterLf = c == '\n';
    if (c != '\r') return c;
    int crs = 1;
    int next = NextByte(file);
    while (next == '\r') {
      ++crs;
      next = NextByte(file);
    }
    if (next == '\n') {
      file.afterLf = true;
      return '\n';
    }
    if (next != EOF) PutBack(file);
    if (afterLf) continue;
    file.pendingEnds = crs - 1;
    return '\n';
  }
}

// The run of plain bytes ahead in the buffer, up to `most` of them, handed
// out at once: the common case, read a block at a time.
std::string_view PlainRun(File::Impl& impl, std::size_t most, bool text) {
  if (impl.pendingEnds > 0 || !Fill(impl)) return {};
  const char* p = impl.ahead.get() + impl.aheadPos;
  const char* end = impl.ahead.get() + std::min(impl.aheadEnd, impl.aheadPos + most);
  const char* run = PlainEnd(p, end, text);
  impl.aheadPos += static_cast<std::size_t>(run - p);
  if (run > p) impl.afterLf = false;
  return std::string_view(p, static_cast<std::size_t>(run - p));
}

}  // namespace

File::File() = default;
File::File(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
File::~File() {
  static_cast<void>(Close());  // a caller that needs the result closes first
}
File::File(File&& other) noexcept = default;
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    static_cast<void>(Close());  // as the destructor
    impl_ = std::move(other.impl_);
  }
  return *this;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (!impl_) return 0;
  if (InjectedFailure(FsOp::kRead, impl_->dosPath)) {
    impl_->failed = true;
    return 0;
  }
  auto* out = static_cast<char*>(buffer);
  Impl& impl = *impl_;
  std::size_t n = 0;
  if (impl.mode == FileMode::kBinary) {
    n = std::min(size, impl.aheadEnd - impl.aheadPos);
    if (n > 0) std::memcpy(out, impl.ahead.get() + impl.aheadPos, n);
    impl.aheadPos += n;
    if (n < size) {
      bool error = false;
      n += impl.RawRead(out + n, size - n, error);
      if (error) impl.failed = true;
    }
    return n;
  }
  while (n < size) {
    std::string_view run = PlainRun(impl, size - n, true);
    if (!run.empty()) {
      std::memcpy(out + n, run.data(), run.size());
      n += run.size();
      continue;
    }
    int c = TextGetc(impl);
    if (c == EOF) break;
    out[n++] = static_cast<char>(c);
  }
  return n;
}

bool File::Write(const void* buffer, std::size_t size) {
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kWrite, impl_->dosPath)) {
    impl_->failed = true;
    return false;
  }
  const auto* in = static_cast<const char*>(buffer);
  bool ok = Settle(*impl_);
  if (ok && impl_->mode == FileMode::kBinary) {
    ok = impl_->RawWrite(in, size);
  } else if (ok) {
    std::string& out = impl_->translated;
    out.clear();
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

bool File::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kRead, impl_->dosPath)) {
    impl_->failed = true;
    return false;
  }
  Impl& impl = *impl_;
  const bool text = impl.mode == FileMode::kText;
  while (line.size() < maxChars) {
    std::string_view run = PlainRun(impl, maxChars - line.size(), text);
    if (!run.empty()) {
      line.append(run);
      continue;
    }
    int c = text ? TextGetc(impl) : NextByte(impl);
    if (c == EOF) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

bool File::Seek(std::int64_t offset) {
  if (!impl_ || InjectedFailure(FsOp::kSeek, impl_->dosPath)) return false;
  impl_->aheadPos = impl_->aheadEnd = 0;
  return impl_->RawSeek(offset, false);
}

std::int64_t File::Length() {
  if (!impl_ || InjectedFailure(FsOp::kLength, impl_->dosPath)) return -1;
  return impl_->RawLength();
}

bool File::Sync() {
  if (!impl_ || InjectedFailure(FsOp::kSync, impl_->dosPath)) return false;
  return Settle(*impl_) && impl_->RawSync();
}

bool File::Failed() const {
  return impl_ != nullptr && impl_->failed;
}

bool File::Close() {
  if (!impl_) return true;
  bool injected = InjectedFailure(FsOp::kClose, impl_->dosPath);
  bool ok = impl_->RawClose();
  impl_.reset();
  return ok && !injected;
}

}  // namespace platform
