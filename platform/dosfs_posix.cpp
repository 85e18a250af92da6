// DOS paths on a POSIX host: a drive table maps letters to host folders,
// every name is looked up case-insensitively, text mode is the DOS one, and
// the DOS read-only attribute is the owner's write permission (kept even for
// root, so that behaviour does not depend on who runs the program).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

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

// The names of the folder listed last, kept while nothing changes in it: a
// name looked up again there, and above all a name that the program is
// about to create, needs no new scan of a folder that may hold a thousand
// files. The kernel tells every change in the folder (inotify); the
// program's own creations, renames and removals are entered in the
// listing as they are made and their events expected, and any other change
// makes the next lookup list the folder again.
struct FolderListing {
  std::string dir;
  std::vector<std::string> names;  // in byte order
  bool valid = false;
  int fd = -1;  // the inotify instance, made at the first listing
  int wd = -1;  // its watch of `dir`
  // Events of this program's own changes not yet read: mask and name.
  std::vector<std::pair<std::uint32_t, std::string>> expected;
};

FolderListing& LastListing() {
  static FolderListing listing;
  return listing;
}

constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

// Reads the pending events; false when one of them is not of this program's
// own changes (the listing is then stale).
bool OnlyOwnEvents(FolderListing& l) {
  bool own = true;
  alignas(inotify_event) char buf[4096];
  for (;;) {
    ssize_t n = read(l.fd, buf, sizeof buf);
    if (n <= 0) break;
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      p += sizeof(inotify_event) + e->len;
      if ((e->mask & IN_Q_OVERFLOW) != 0) own = false;
      if (e->wd != l.wd) continue;
      std::string name = e->len > 0 ? std::string(e->name) : std::string();
      std::uint32_t kind = e->mask & kFolderEvents;
      if ((kind & IN_ATTRIB) != 0 && !name.empty()) continue;  // a file's own attributes
      auto it = std::find(l.expected.begin(), l.expected.end(), std::make_pair(kind, name));
      if (it == l.expected.end()) {
        own = false;
      } else {
        l.expected.erase(it);
      }
    }
  }
  return own;
}

void Forget(FolderListing& l) {
  l.valid = false;
  l.expected.clear();
  if (l.wd >= 0) inotify_rm_watch(l.fd, l.wd);
  l.wd = -1;
  if (l.fd >= 0) OnlyOwnEvents(l);
}

// Enters a change that this program made in `dir` into the listing when it
// is that folder's: `name` added (IN_CREATE, IN_MOVED_TO) or removed
// (IN_DELETE, IN_MOVED_FROM).
void NoteOwnChange(const std::string& dir, const std::string& name, std::uint32_t event) {
  FolderListing& l = LastListing();
  if (!l.valid || l.dir != dir) return;
  l.expected.emplace_back(event, name);
  auto it = std::lower_bound(l.names.begin(), l.names.end(), name);
  bool present = it != l.names.end() && *it == name;
  if ((event == IN_CREATE || event == IN_MOVED_TO) && !present) l.names.insert(it, name);
  if ((event == IN_DELETE || event == IN_MOVED_FROM) && present) l.names.erase(it);
}

bool ListFolder(FolderListing& l, const std::string& dir) {
  Forget(l);
  if (l.fd < 0) l.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Watched before it is read: a change while it reads is told.
  if (l.fd >= 0) l.wd = inotify_add_watch(l.fd, dir.c_str(), kFolderEvents | IN_ONLYDIR);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    Forget(l);
    return false;
  }
  l.names.clear();
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") l.names.emplace_back(n);
  }
  closedir(d);
  std::sort(l.names.begin(), l.names.end());
  l.dir = dir;
  l.valid = l.wd >= 0;
  return true;
}

// Finds `name` in host folder `dir`: the exact name first, otherwise the
// case-insensitive match that sorts first byte by byte.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = (dir == "/" ? "" : dir) + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  FolderListing& l = LastListing();
  bool fresh = l.valid && l.dir == dir && OnlyOwnEvents(l) && l.expected.empty();
  if (!fresh && !ListFolder(l, dir)) return std::nullopt;
  for (const std::string& n : l.names) {
    if (EqualNoCase(n, name)) return n;
  }
  return std::nullopt;
}

struct Resolved {
  int drive = -1;
  std::vector<std::string> names;  // below the drive's root, case resolved
};

std::optional<Resolved> Resolve(std::string_view dos_path) {
  Resolved r;
  std::string_view rest = dos_path;
  bool named_drive =
      rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
  if (named_drive) rest.remove_prefix(2);
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  // The host's current directory, asked once.
  std::optional<std::pair<int, std::vector<std::string>>> cur;
  if (!named_drive || !absolute) cur = DriveOfHost(HostCwd());
  if (named_drive) {
    r.drive = AsciiUpper(dos_path[0]) - 'A';
  } else {
    r.drive = cur ? cur->first : 'Z' - 'A';
  }
  const auto& root = Drives().root[r.drive];
  if (!root) return std::nullopt;
  if (!absolute) {
    if (cur && cur->first == r.drive) {
      r.names = std::move(cur->second);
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

bool IsReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

bool IsReadOnly(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && IsReadOnly(st);
}

// The host folder that holds the last name.
std::string FolderOf(const Resolved& r) {
  std::vector<std::string> up(r.names.begin(), r.names.end() - 1);
  return JoinHost(*Drives().root[r.drive], up);
}

bool IsLinkHost(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

bool StdioFile::RawSeek(std::int64_t offset, bool relative) {
  return fseeko(f, static_cast<off_t>(offset), relative ? SEEK_CUR : SEEK_SET) == 0;
}

std::int64_t StdioFile::RawLength() {
  if (std::fflush(f) != 0) return -1;
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool StdioFile::RawSync() {
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

namespace host {

std::unique_ptr<File::Impl> Open(std::string_view dos_path, OpenFor how) {
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return nullptr;
  std::string host = HostOf(*r);
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (how != OpenFor::kRead && exists && IsReadOnly(st)) return nullptr;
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
  if (f == nullptr) return nullptr;
  if (!exists) NoteOwnChange(FolderOf(*r), r->names.back(), IN_CREATE);
  return std::make_unique<StdioFile>(f);
}

bool Exists(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return false;
  struct stat st;
  return stat(HostOf(*r).c_str(), &st) == 0;
}

bool IsLink(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  return r && !r->names.empty() && IsLinkHost(HostOf(*r));
}

bool Remove(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return false;
  std::string host = HostOf(*r);
  if (IsReadOnly(host)) return false;
  if (unlink(host.c_str()) != 0) return false;
  NoteOwnChange(FolderOf(*r), r->names.back(), IN_DELETE);
  return true;
}

bool MakeWritable(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return false;
  std::string host = HostOf(*r);
  struct stat st;
  // chmod would change the file a link leads to.
  if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool RenameReplace(std::string_view from, std::string_view to) {
  auto rf = Resolve(from);
  auto rt = Resolve(to);
  if (!rf || !rt || rt->names.empty()) return false;
  std::string host_to = HostOf(*rt);
  // The target's read-only attribute protects it, as on DOS and Windows;
  // a link in the target's place is not replaced.
  if (IsReadOnly(host_to) || IsLinkHost(host_to)) return false;
  if (std::rename(HostOf(*rf).c_str(), host_to.c_str()) != 0) return false;
  if (!rf->names.empty()) NoteOwnChange(FolderOf(*rf), rf->names.back(), IN_MOVED_FROM);
  NoteOwnChange(FolderOf(*rt), rt->names.back(), IN_MOVED_TO);
  return true;
}

void SyncFolderOf(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return;
  r->names.pop_back();
  int dfd = open(HostOf(*r).c_str(), O_RDONLY | O_DIRECTORY);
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
  // The started program may change any folder.
  Forget(LastListing());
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
  char up = AsciiUpper(letter);
  if (up < 'A' || up > 'Z' || host_dir.empty() || host_dir[0] != '/') return false;
  std::string root(host_dir);
  while (!root.empty() && root.back() == '/') root.pop_back();
  Drives().root[up - 'A'] = root;
  Drives().cwd[up - 'A'].clear();
  return true;
}

void UnmapDrive(char letter) {
  char up = AsciiUpper(letter);
  if (up < 'A' || up > 'Z') return;
  Drives().root[up - 'A'].reset();
  Drives().cwd[up - 'A'].clear();
}

// Folders: made, listed, removed and moved by their resolved host path.

bool MakeFolder(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r || r->names.empty()) return false;
  // A name there in any case was resolved to it, so mkdir refuses it.
  return mkdir(HostOf(*r).c_str(), 0777) == 0;
}

bool ListFolder(std::string_view dos_path, std::vector<FolderEntry>& entries) {
  auto r = Resolve(dos_path);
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

bool RemoveEmptyFolder(std::string_view dos_path) {
  auto r = Resolve(dos_path);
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
  const std::string host_from = HostOf(*rf);
  const std::string host_to = HostOf(*rt);
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // rename would replace an empty folder there.
  if (lstat(host_to.c_str(), &st) == 0) return false;
  return std::rename(host_from.c_str(), host_to.c_str()) == 0;
}

}  // namespace host
}  // namespace platform
