// DOS paths on a POSIX host: a drive table maps letters to host folders,
// every name is looked up case-insensitively, text mode is the DOS one, and
// the DOS read-only attribute is the owner's write permission (kept even for
// root, so that behaviour does not depend on who runs the program).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dosfs.h"
#include "platform/file_impl.h"

// The process's environment, as POSIX declares it.
extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace platform {
namespace {

struct DriveTable {
  // Host folder of each mapped drive, without a trailing slash ("" is "/").
  std::array<std::optional<std::string>, 26> root;
  // Each drive's current directory, as names below its root.
  std::array<std::vector<std::string>, 26> cwd;
  DriveTable() { root['Z' - 'A'] = ""; }
};

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

std::vector<std::string> SplitHost(std::string_view host) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < host.size()) {
    std::size_t j = host.find('/', i);
    if (j == std::string_view::npos) j = host.size();
    if (j > i) parts.emplace_back(host.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// The drive (0..25) whose root is the longest prefix of `host`, and the
// names below that root.
std::optional<std::pair<int, std::vector<std::string>>> DriveOfHost(std::string_view host) {
  std::vector<std::string> parts = SplitHost(host);
  int best = -1;
  std::ptrdiff_t bestLen = 0;
  for (int d = 0; d < 26; ++d) {
    const auto& r = Drives().root[d];
    if (!r) continue;
    std::vector<std::string> rp = SplitHost(*r);
    if (rp.size() > parts.size()) continue;
    if (!std::equal(rp.begin(), rp.end(), parts.begin())) continue;
    const auto len = static_cast<std::ptrdiff_t>(rp.size());
    if (best < 0 || len > bestLen) {
      best = d;
      bestLen = len;
    }
  }
  if (best < 0) return std::nullopt;
  return std::make_pair(best, std::vector<std::string>(parts.begin() + bestLen, parts.end()));
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& names) {
  std::string out = root;
  for (const auto& n : names) out += "/" + n;
  return out.empty() ? "/" : out;
}

// The host's current directory, as this layer last made it (or asked the
// system once, at the first need, or again after someone else changed it):
// every relative path starts there, so it is not asked for at each call.
std::optional<std::string>& KnownCwd() {
  static std::optional<std::string> known;
  return known;
}

const std::string& HostCwd() {
  std::optional<std::string>& known = KnownCwd();
  if (!known) {
    std::vector<char> buf(4096);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
      if (errno != ERANGE) {
        buf.assign({'/', '\0'});
        break;
      }
      buf.resize(buf.size() * 2);
    }
    known = buf.data();
  }
  return *known;
}

struct Resolved {
  int drive = -1;
  std::vector<std::string> names;  // below the drive's root, case resolved
  // Every name exists; `st` is then the last one's lstat.
  bool exists = false;
  struct stat st {};
};

std::string HostOf(const Resolved& r, std::size_t count) {
  std::string out = *Drives().root[r.drive];
  for (std::size_t k = 0; k < count; ++k) {
    out += '/';
    out += r.names[k];
  }
  return out.empty() ? "/" : out;
}

std::string HostOf(const Resolved& r) {
  return HostOf(r, r.names.size());
}

// The entry of host folder `dir` that matches `name` ignoring case and
// sorts first byte by byte; nothing when none does.
std::optional<std::string> FirstMatchIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == ".." || !EqualNoCase(n, name)) continue;
    if (!best || n < *best) best = std::string(n);
  }
  closedir(d);
  return best;
}

// The path's drive and names as spelled, "." and ".." taken away; nothing
// when its drive is not mapped.
std::optional<Resolved> Spelled(std::string_view dosPath) {
  Resolved r;
  std::string_view rest = dosPath;
  bool namedDrive =
      rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
  if (namedDrive) rest.remove_prefix(2);
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::optional<std::pair<int, std::vector<std::string>>> cur;
  if (!namedDrive || !absolute) cur = DriveOfHost(HostCwd());
  if (namedDrive) {
    r.drive = AsciiUpper(dosPath[0]) - 'A';
  } else {
    r.drive = cur ? cur->first : 'Z' - 'A';
  }
  if (!Drives().root[r.drive]) return std::nullopt;
  if (!absolute) {
    if (cur && cur->first == r.drive) {
      r.names = std::move(cur->second);
    } else {
      r.names = Drives().cwd[r.drive];
    }
  }
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    std::string_view name = rest.substr(i, j - i);
    i = j + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!r.names.empty()) r.names.pop_back();
      continue;
    }
    r.names.emplace_back(name);
  }
  return r;
}

// The first `count` names of `r` looked up as Resolve says; `exists`
// tells whether all of its names exist (and `st` is then the last one's).
void LookUp(Resolved& r, std::size_t count) {
  r.exists = false;
  if (lstat(HostOf(r, count).c_str(), &r.st) == 0) {
    r.exists = count == r.names.size();
    return;
  }
  if (count == 0) return;
  // The first `known` names exist as spelled; the next one does not.
  std::size_t known = count - 1;
  struct stat st;
  while (known > 0 && lstat(HostOf(r, known).c_str(), &st) != 0) --known;
  for (std::size_t k = known; k < count; ++k) {
    const std::string dir = HostOf(r, k);
    if (k > known && lstat((dir + "/" + r.names[k]).c_str(), &r.st) == 0) continue;
    std::optional<std::string> found = FirstMatchIgnoringCase(dir, r.names[k]);
    if (!found) return;
    r.names[k] = std::move(*found);
    if (lstat(HostOf(r, k + 1).c_str(), &r.st) != 0) return;  // gone meanwhile
  }
  r.exists = count == r.names.size();
}

// The path's names as spelled, "." and ".." taken away as DOS does; then
// each name as the folder spells it. The spelled path is tried whole first
// (one call): when it exists, every name in it matches exactly, and an
// exact match always wins. Only past the longest part that exists as
// spelled is a folder listed, for the first name that is missing; a name
// that no entry matches, and all after it, keep the case given. With
// `ownName` the last name is the layer's own (a temporary file's) and is
// taken as spelled: only its folder is looked up.
std::optional<Resolved> Resolve(std::string_view dosPath, bool ownName = false) {
  std::optional<Resolved> r = Spelled(dosPath);
  if (!r) return r;
  LookUp(*r, ownName && !r->names.empty() ? r->names.size() - 1 : r->names.size());
  return r;
}

bool IsReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// The host folder that holds the last name.
std::string FolderOf(const Resolved& r) {
  return HostOf(r, r.names.empty() ? 0 : r.names.size() - 1);
}

// A file of the host, read and written with the system's own calls (the
// stream code buffers the reads, and writes a text whole).
struct PosixFile : File::Impl {
  PosixFile(int descriptor, std::int64_t length) : fd(descriptor), lengthAtOpen(length) {}
  ~PosixFile() override {
    if (fd >= 0) close(fd);
  }
  std::size_t RawRead(void* buffer, std::size_t size, bool& error) override {
    // The end of the file stays the end until the file is moved in or
    // written, as a C stream's does: a reader asks again at every line.
    if (atEnd) return 0;
    lengthAtOpen = -1;
    ssize_t n;
    do {
      n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      error = true;
      return 0;
    }
    atEnd = n == 0;
    return static_cast<std::size_t>(n);
  }
  bool RawWrite(const void* buffer, std::size_t size) override {
    atEnd = false;
    lengthAtOpen = -1;
    const auto* p = static_cast<const char*>(buffer);
    while (size > 0) {
      ssize_t n = write(fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool RawSeek(std::int64_t offset, bool relative) override {
    atEnd = false;
    lengthAtOpen = -1;
    return lseek(fd, static_cast<off_t>(offset), relative ? SEEK_CUR : SEEK_SET) >= 0;
  }
  std::int64_t RawLength() override {
    // A file just opened has the length that the open's check saw (a call
    // less for each whole-file read: grid_bench --syscalls, scoring).
    if (lengthAtOpen >= 0) return lengthAtOpen;
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
  }
  bool RawSync() override { return fsync(fd) == 0; }
  bool RawClose() override {
    const bool ok = close(fd) == 0;
    fd = -1;
    return ok;
  }

  int fd = -1;
  std::int64_t lengthAtOpen = -1;
  bool atEnd = false;
};

}  // namespace

namespace host {

std::unique_ptr<File::Impl> Open(std::string_view dosPath, OpenFor how, bool ownName) {
  auto r = Spelled(dosPath);
  if (!r || r->names.empty()) return nullptr;
  // Opened without blocking, and only a regular file is taken: a FIFO or a
  // device where a season file should be would stop the program for ever.
  int flags = O_CLOEXEC | O_NONBLOCK;
  int fd = -1;
  if (how == OpenFor::kRead) {
    // Reading follows links: a season author may link a source file in.
    // The name as spelled is opened first: when it opens, every name in it
    // matched exactly, and an exact match wins.
    flags |= O_RDONLY;
    fd = open(HostOf(*r).c_str(), flags);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      LookUp(*r, r->names.size());
      if (r->exists) fd = open(HostOf(*r).c_str(), flags);
    }
  } else {
    // A file that is written is never reached through a link, which could
    // lead the write out of the season; its read-only attribute protects it.
    LookUp(*r, ownName ? r->names.size() - 1 : r->names.size());
    if (r->exists && (!S_ISREG(r->st.st_mode) || IsReadOnly(r->st))) return nullptr;
    flags |= O_RDWR | O_NOFOLLOW | (how == OpenFor::kCreate ? O_CREAT | O_TRUNC : 0);
    fd = open(HostOf(*r).c_str(), flags, 0666);
  }
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd, static_cast<std::int64_t>(st.st_size));
}

bool Exists(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r || !r->exists) return false;
  // A link exists when what it leads to does.
  struct stat st;
  return !S_ISLNK(r->st.st_mode) || stat(HostOf(*r).c_str(), &st) == 0;
}

bool IsLink(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  return r && !r->names.empty() && r->exists && S_ISLNK(r->st.st_mode);
}

bool Remove(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r || r->names.empty() || !r->exists) return false;
  const std::string host = HostOf(*r);
  // A link to a read-only file is kept as the file is.
  struct stat st = r->st;
  if (S_ISLNK(st.st_mode) && stat(host.c_str(), &st) != 0) st = r->st;
  if (IsReadOnly(st)) return false;
  return unlink(host.c_str()) == 0;
}

bool MakeWritable(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  // chmod would change the file a link leads to.
  if (!r || !r->exists || S_ISLNK(r->st.st_mode)) return false;
  return chmod(HostOf(*r).c_str(), (r->st.st_mode & 07777) | S_IWUSR) == 0;
}

bool RenameReplace(std::string_view from, std::string_view to, bool ownTemporary) {
  auto rf = ownTemporary ? Spelled(from) : Resolve(from);
  auto rt = Resolve(to);
  if (!rf || !rt || rt->names.empty()) return false;
  // The layer's temporary file was made beside the target, in the folder
  // just looked up.
  if (ownTemporary) {
    if (rf->names.empty()) return false;
    rf->names.assign(rt->names.begin(), rt->names.end() - 1);
    rf->names.push_back(Spelled(from)->names.back());
  }
  // The target's read-only attribute protects it, as on DOS and Windows;
  // a link, a FIFO or a device in the target's place is not replaced.
  if (rt->exists && (IsReadOnly(rt->st) || !S_ISREG(rt->st.st_mode))) return false;
  if (std::rename(HostOf(*rf).c_str(), HostOf(*rt).c_str()) != 0) return false;
  if (ownTemporary) {
    int dfd = open(FolderOf(*rt).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  }
  return true;
}

void SyncFolderOf(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r || r->names.empty()) return;
  int dfd = open(FolderOf(*r).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(getpid());
}

std::string CurrentDirectory() {
  auto cur = DriveOfHost(HostCwd());
  if (!cur) return "Z:\\";
  std::string out(1, static_cast<char>('A' + cur->first));
  out += ':';
  if (cur->second.empty()) return out + "\\";
  for (const auto& n : cur->second) out += "\\" + n;
  return out;
}

void ForgetCurrentDirectory() {
  KnownCwd().reset();
}

namespace {

bool ChangeHostDirectory(const std::string& host) {
  if (chdir(host.c_str()) != 0) return false;
  KnownCwd() = host;
  return true;
}

}  // namespace

bool ChangeDrive(int drive) {
  if (drive < 0 || drive >= 26 || !Drives().root[drive]) return false;
  if (InjectedFailure(FsOp::kChangeDir, std::string(1, static_cast<char>('A' + drive)) + ":"))
    return false;
  auto cur = DriveOfHost(HostCwd());
  if (cur) Drives().cwd[cur->first] = cur->second;
  if (ChangeHostDirectory(JoinHost(*Drives().root[drive], Drives().cwd[drive]))) return true;
  return ChangeHostDirectory(JoinHost(*Drives().root[drive], {}));
}

bool ChangeDirectory(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r || !r->exists) return false;
  const std::string host = HostOf(*r);
  struct stat st = r->st;
  if (S_ISLNK(st.st_mode) && stat(host.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return false;
  auto cur = DriveOfHost(HostCwd());
  if (cur) Drives().cwd[cur->first] = cur->second;
  if (!ChangeHostDirectory(host)) return false;
  Drives().cwd[r->drive] = r->names;
  return true;
}

int SpawnAndWait(std::string_view program, const std::vector<std::string>& args) {
  auto r = Resolve(program);
  if (!r) return -1;
  std::string host = HostOf(*r);
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(host.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string HostPath(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  return r ? HostOf(*r) : std::string();
}

std::string DosPathOf(std::string_view hostPath) {
  auto d = DriveOfHost(hostPath);
  if (!d) return "";
  std::string out(1, static_cast<char>('A' + d->first));
  out += ':';
  if (d->second.empty()) return out + "\\";
  for (const auto& n : d->second) out += "\\" + n;
  return out;
}

bool MapDrive(char letter, std::string_view hostDir) {
  char up = AsciiUpper(letter);
  if (up < 'A' || up > 'Z' || hostDir.empty() || hostDir[0] != '/') return false;
  std::string root(hostDir);
  while (!root.empty() && root.back() == '/') root.pop_back();
  Drives().root[up - 'A'] = root;
  Drives().cwd[up - 'A'].clear();
  // A test maps its drives after changing the host's directory itself.
  KnownCwd().reset();
  return true;
}

void UnmapDrive(char letter) {
  char up = AsciiUpper(letter);
  if (up < 'A' || up > 'Z') return;
  Drives().root[up - 'A'].reset();
  Drives().cwd[up - 'A'].clear();
  KnownCwd().reset();
}

// Folders: made, listed, removed and moved by their resolved host path.

bool MakeFolder(std::string_view dosPath, bool ownName) {
  auto r = Resolve(dosPath, ownName);
  if (!r || r->names.empty()) return false;
  // A name there in any case was resolved to it, so mkdir refuses it.
  return mkdir(HostOf(*r).c_str(), 0777) == 0;
}

bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries) {
  auto r = Resolve(dosPath);
  if (!r) return false;
  const std::string host = HostOf(*r);
  DIR* d = opendir(host.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    const std::string path = (host == "/" ? "" : host) + "/" + e->d_name;
    const bool folder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({std::string(n), folder});
  }
  closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool RemoveEmptyFolder(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r || r->names.empty()) return false;
  const std::string host = HostOf(*r);
  struct stat st;
  // rmdir would not follow a link, but say so plainly.
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return rmdir(host.c_str()) == 0;
}

bool MoveFolder(std::string_view from, std::string_view to) {
  auto rf = Resolve(from);
  auto rt = Resolve(to);
  if (!rf || !rt || rf->names.empty() || rt->names.empty()) return false;
  const std::string hostFrom = HostOf(*rf);
  const std::string hostTo = HostOf(*rt);
  struct stat st;
  if (lstat(hostFrom.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // rename would replace an empty folder there.
  if (lstat(hostTo.c_str(), &st) == 0) return false;
  return std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

}  // namespace host
}  // namespace platform
