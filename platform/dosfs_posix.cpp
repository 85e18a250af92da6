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
#include <cstdio>
#include <optional>

#include "platform/dosfs.h"
#include "platform/file_impl.h"

// The process's environment, as POSIX declares it.
extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace platform {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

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

std::string HostCwd() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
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
  std::size_t best_len = 0;
  for (int d = 0; d < 26; ++d) {
    const auto& r = Drives().root[d];
    if (!r) continue;
    std::vector<std::string> rp = SplitHost(*r);
    if (rp.size() > parts.size()) continue;
    if (!std::equal(rp.begin(), rp.end(), parts.begin())) continue;
    if (best < 0 || rp.size() > best_len) {
      best = d;
      best_len = rp.size();
    }
  }
  if (best < 0) return std::nullopt;
  return std::make_pair(best, std::vector<std::string>(parts.begin() + best_len, parts.end()));
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& names) {
  std::string out = root;
  for (const auto& n : names) out += "/" + n;
  return out.empty() ? "/" : out;
}

// Finds `name` in host folder `dir`: the exact name first, otherwise the
// case-insensitive match that sorts first byte by byte.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualNoCase(n, name) && (!best || n < *best)) best = std::string(n);
  }
  closedir(d);
  return best;
}

struct Resolved {
  int drive = -1;
  std::vector<std::string> names;  // below the drive's root, case resolved
};

int CurrentDrive() {
  auto cur = DriveOfHost(HostCwd());
  return cur ? cur->first : 'Z' - 'A';
}

std::optional<Resolved> Resolve(std::string_view dos_path) {
  Resolved r;
  std::string_view rest = dos_path;
  bool named_drive =
      rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
  if (named_drive) {
    r.drive = Upper(rest[0]) - 'A';
    rest.remove_prefix(2);
  } else {
    r.drive = CurrentDrive();
  }
  const auto& root = Drives().root[r.drive];
  if (!root) return std::nullopt;
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!absolute) {
    auto cur = DriveOfHost(HostCwd());
    if (cur && cur->first == r.drive) {
      r.names = cur->second;
    } else {
      r.names = Drives().cwd[r.drive];
    }
  }
  // Resolve each name in the folder built so far.
  std::size_t i = 0;
  bool exists_so_far = true;
  while (i <= rest.size()) {
    std::size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    std::string name(rest.substr(i, j - i));
    i = j + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!r.names.empty()) r.names.pop_back();
      continue;
    }
    if (exists_so_far) {
      auto found = FindEntry(JoinHost(*root, r.names), name);
      if (found) {
        r.names.push_back(*found);
        continue;
      }
      exists_so_far = false;
    }
    r.names.push_back(name);
  }
  return r;
}

std::string HostOf(const Resolved& r) {
  return JoinHost(*Drives().root[r.drive], r.names);
}

bool IsReadOnly(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

bool IsLinkHost(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

bool IsLink(std::string_view dos_path) {
  if (dos_path.empty()) return false;
  auto r = Resolve(dos_path);
  return r && !r->names.empty() && IsLinkHost(HostOf(*r));
}

bool File::Seek(std::int64_t offset) {
  if (!impl_ || InjectedFailure(FsOp::kSeek, impl_->dosPath)) return false;
  return fseeko(impl_->f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t File::Length() {
  if (!impl_ || InjectedFailure(FsOp::kLength, impl_->dosPath)) return -1;
  if (std::fflush(impl_->f) != 0) return -1;
  struct stat st;
  if (fstat(fileno(impl_->f), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::Sync() {
  if (!impl_ || InjectedFailure(FsOp::kSync, impl_->dosPath)) return false;
  return std::fflush(impl_->f) == 0 && fsync(fileno(impl_->f)) == 0;
}

File Open(std::string_view dos_path, OpenFor how, FileMode mode) {
  if (InjectedFailure(FsOp::kOpen, dos_path)) return File();
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return File();
  std::string host = HostOf(*r);
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return File();
  if (how != OpenFor::kRead && IsReadOnly(host)) return File();
  std::FILE* f = nullptr;
  if (how == OpenFor::kRead) {
    // Reading follows links: a season author may link a source file in.
    f = std::fopen(host.c_str(), "rb");
  } else {
    // A file that is written is never reached through a link, which could
    // lead the write out of the season.
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (how == OpenFor::kCreate ? O_CREAT | O_TRUNC : 0);
    int fd = open(host.c_str(), flags, 0666);
    if (fd >= 0) {
      f = fdopen(fd, how == OpenFor::kCreate ? "w+b" : "r+b");
      if (f == nullptr) close(fd);
    }
  }
  if (f == nullptr) return File();
  auto impl = std::make_unique<File::Impl>();
  impl->f = f;
  impl->mode = mode;
  impl->dosPath = std::string(dos_path);
  return File(std::move(impl));
}

bool Exists(std::string_view dos_path) {
  // An empty name names no file (it would resolve to the current folder).
  if (dos_path.empty()) return false;
  auto r = Resolve(dos_path);
  if (!r) return false;
  struct stat st;
  return stat(HostOf(*r).c_str(), &st) == 0;
}

bool Remove(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kRemove, dos_path)) return false;
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return false;
  std::string host = HostOf(*r);
  if (IsReadOnly(host)) return false;
  return unlink(host.c_str()) == 0;
}

bool MakeWritable(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kMakeWritable, dos_path)) return false;
  auto r = Resolve(dos_path);
  if (!r) return false;
  std::string host = HostOf(*r);
  struct stat st;
  // chmod would change the file a link leads to.
  if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool RenameReplace(std::string_view from, std::string_view to) {
  if (InjectedFailure(FsOp::kRename, to)) return false;
  auto rf = Resolve(from);
  auto rt = Resolve(to);
  if (!rf || !rt || rt->names.empty()) return false;
  std::string host_to = HostOf(*rt);
  // The target's read-only attribute protects it, as on DOS and Windows;
  // a link in the target's place is not replaced.
  if (IsReadOnly(host_to) || IsLinkHost(host_to)) return false;
  return std::rename(HostOf(*rf).c_str(), host_to.c_str()) == 0;
}

bool ReplaceFileAtomically(std::string_view target, std::string_view bytes, FileMode mode) {
  std::string tmp = std::string(target) + ".~" + std::to_string(getpid());
  File f = Open(tmp, OpenFor::kCreate, mode);
  if (!f) return false;
  bool ok = f.Write(bytes) && f.Sync();
  ok = f.Close() && ok;
  if (ok && RenameReplace(tmp, target)) {
    // Make the rename itself durable.
    auto r = Resolve(target);
    if (r) {
      r->names.pop_back();
      int dfd = open(HostOf(*r).c_str(), O_RDONLY | O_DIRECTORY);
      if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
      }
    }
    return true;
  }
  Remove(tmp);
  return false;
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

bool ChangeDrive(int drive) {
  if (drive < 0 || drive >= 26 || !Drives().root[drive]) return false;
  if (InjectedFailure(FsOp::kChangeDir, std::string(1, static_cast<char>('A' + drive)) + ":"))
    return false;
  auto cur = DriveOfHost(HostCwd());
  if (cur) Drives().cwd[cur->first] = cur->second;
  std::string host = JoinHost(*Drives().root[drive], Drives().cwd[drive]);
  if (chdir(host.c_str()) == 0) return true;
  return chdir(JoinHost(*Drives().root[drive], {}).c_str()) == 0;
}

bool ChangeDirectory(std::string_view dos_path) {
  if (InjectedFailure(FsOp::kChangeDir, dos_path)) return false;
  auto r = Resolve(dos_path);
  if (!r) return false;
  std::string host = HostOf(*r);
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  auto cur = DriveOfHost(HostCwd());
  if (cur) Drives().cwd[cur->first] = cur->second;
  if (chdir(host.c_str()) != 0) return false;
  Drives().cwd[r->drive] = r->names;
  return true;
}

int SpawnAndWait(std::string_view program, const std::vector<std::string>& args) {
  if (InjectedFailure(FsOp::kSpawn, program)) return -1;
  auto r = Resolve(program);
  if (!r) return -1;
  std::string host = HostOf(*r);
  std::vector<char*> argv;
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

std::string HostPath(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  return r ? HostOf(*r) : std::string();
}

std::string DosPathOf(std::string_view host_path) {
  auto d = DriveOfHost(host_path);
  if (!d) return "";
  std::string out(1, static_cast<char>('A' + d->first));
  out += ':';
  if (d->second.empty()) return out + "\\";
  for (const auto& n : d->second) out += "\\" + n;
  return out;
}

bool MapDrive(char letter, std::string_view host_dir) {
  char up = Upper(letter);
  if (up < 'A' || up > 'Z' || host_dir.empty() || host_dir[0] != '/') return false;
  std::string root(host_dir);
  while (!root.empty() && root.back() == '/') root.pop_back();
  Drives().root[up - 'A'] = root;
  Drives().cwd[up - 'A'].clear();
  return true;
}

void UnmapDrive(char letter) {
  char up = Upper(letter);
  if (up < 'A' || up > 'Z') return;
  Drives().root[up - 'A'].reset();
  Drives().cwd[up - 'A'].clear();
}

}  // namespace platform
