// Reading and writing an open file: the same on every host, since every
// host opens a C stream in binary mode and the DOS text mode is done here.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dosfs.h"
#include "platform/file_impl.h"

namespace platform {
namespace {

// The next character of a text-mode stream, every line end read as one
// '\n': CR LF, LF, and the CRs that a DOS program writing "\r\n" in text
// mode leaves around it (CR CR LF, LF CR) are one end each; a CR that
// touches no LF ends a line, as old Mac editors save them. As in DOS text
// mode, Ctrl-Z ends the file: DOS editors put one after the last line. It
// is left in the stream so that every later read ends there too.
int TextGetc(File::Impl& file) {
  std::FILE* f = file.f;
  if (file.pendingEnds > 0) {
    --file.pendingEnds;
    return '\n';
  }
  for (;;) {
    int c = std::getc(f);
    if (c == 0x1A) {
      std::ungetc(c, f);
      return EOF;
    }
    const bool afterLf = file.afterLf;
    file.afterLf = c == '\n';
    if (c != '\r') return c;
    int crs = 1;
    int next = std::getc(f);
    while (next == '\r') {
      ++crs;
      next = std::getc(f);
    }
    if (next == '\n') {
      file.afterLf = true;
      return '\n';
    }
    if (next != EOF) std::ungetc(next, f);
    if (afterLf) continue;
    file.pendingEnds = crs - 1;
    return '\n';
  }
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
  if (InjectedFailure(FsOp::kRead, impl_->dosPath)) {
    impl_->failed = true;
    return 0;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t n = 0;
  if (impl_->mode == FileMode::kBinary) {
    n = std::fread(out, 1, size, impl_->f);
  } else {
    while (n < size) {
      int c = TextGetc(*impl_);
      if (c == EOF) break;
      out[n++] = static_cast<unsigned char>(c);
    }
  }
  if (std::ferror(impl_->f)) impl_->failed = true;
  return n;
}

bool File::Write(const void* buffer, std::size_t size) {
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kWrite, impl_->dosPath)) {
    impl_->failed = true;
    return false;
  }
  const auto* in = static_cast<const unsigned char*>(buffer);
  // A write after a read needs a positioning call in C streams.
  std::fseek(impl_->f, 0, SEEK_CUR);
  bool ok = true;
  if (impl_->mode == FileMode::kBinary) {
    ok = std::fwrite(in, 1, size, impl_->f) == size;
  } else {
    for (std::size_t i = 0; i < size && ok; ++i) {
      if (in[i] == '\n' && std::fputc('\r', impl_->f) == EOF) ok = false;
      if (ok && std::fputc(in[i], impl_->f) == EOF) ok = false;
    }
  }
  if (!ok) impl_->failed = true;
  return ok;
}

bool File::ReadLine(std::string& line, std::size_t max_chars) {
  line.clear();
  if (!impl_) return false;
  if (InjectedFailure(FsOp::kRead, impl_->dosPath)) {
    impl_->failed = true;
    return false;
  }
  const bool text = impl_->mode == FileMode::kText;
  while (line.size() < max_chars) {
    int c = text ? TextGetc(*impl_) : std::getc(impl_->f);
    if (c == EOF) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (std::ferror(impl_->f)) impl_->failed = true;
  return !line.empty();
}

bool File::Failed() const {
  return impl_ != nullptr && impl_->failed;
}

bool File::Close() {
  if (!impl_) return true;
  bool injected = InjectedFailure(FsOp::kClose, impl_->dosPath);
  bool ok = std::fclose(impl_->f) == 0;
  impl_.reset();
  return ok && !injected;
}

}  // namespace platform
