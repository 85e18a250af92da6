// The least work that season_check's commands on a long season need, for
// tools_bench to set beside them: plain POSIX calls, each file once.
//   tools_floor read DIR...             reads every file below each DIR once
//                                       (the check: the util folder and the
//                                       simulator's cars and tracks)
//   tools_floor write CSVDIR PACK OUTDIR  reads every file below CSVDIR once
//                                       (the build's input), then writes the
//                                       files packed in PACK below OUTDIR,
//                                       making their folders (its output)
//   tools_floor write-synced CSVDIR PACK OUTDIR
//                                       the same as a crash-safe build must
//                                       do it: into OUTDIR.tmp, every file
//                                       and folder synced, then renamed to
//                                       OUTDIR and its parent synced
// PACK holds, for each file, its name below OUTDIR ('/' between folders)
// and its bytes, each after its length as a 32-bit little-endian number.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return n == 0;
}

// Every file below `dir`, once; the count of bytes read.
bool ReadTree(const std::string& dir, std::size_t& bytes) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool ok = true;
  std::string content;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      ok = ReadTree(path, bytes) && ok;
    } else {
      ok = ReadFile(path, content) && ok;
      bytes += content.size();
    }
  }
  closedir(d);
  return ok;
}

std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
  return v;
}

bool SyncPath(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

// `sync`: each file synced before it is closed, then each folder, the
// deepest first.
bool WritePacked(const std::string& pack, const std::string& out, bool sync) {
  if (mkdir(out.c_str(), 0777) != 0) return false;
  std::set<std::string> made;
  std::size_t at = 0;
  while (at + 4 <= pack.size()) {
    const std::uint32_t nameSize = U32(pack, at);
    const std::string name = pack.substr(at + 4, nameSize);
    at += 4 + nameSize;
    const std::uint32_t size = U32(pack, at);
    at += 4;
    for (std::size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      const std::string folder = name.substr(0, slash);
      if (made.insert(folder).second && mkdir((out + "/" + folder).c_str(), 0777) != 0) {
        return false;
      }
    }
    const int fd = open((out + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = write(fd, pack.data() + at, size) == static_cast<ssize_t>(size) &&
                         (!sync || fsync(fd) == 0);
    if (close(fd) != 0 || !written) return false;
    at += size;
  }
  if (sync) {
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
      if (!SyncPath(out + "/" + *folder)) return false;
    }
    if (!SyncPath(out)) return false;
  }
  return at == pack.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
    std::size_t bytes = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = ReadTree(argv[i], bytes) && ok;
    return ok && bytes > 0 ? 0 : 1;
  }
  const bool synced = argc == 5 && std::strcmp(argv[1], "write-synced") == 0;
  if (argc == 5 && (synced || std::strcmp(argv[1], "write") == 0)) {
    std::size_t bytes = 0;
    std::string pack;
    if (!ReadTree(argv[2], bytes) || !ReadFile(argv[3], pack)) return 1;
    if (!synced) return WritePacked(pack, argv[4], false) ? 0 : 1;
    const std::string out = argv[4];
    const std::string staged = out + ".tmp";
    const std::size_t slash = out.rfind('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : out.substr(0, slash);
    return WritePacked(pack, staged, true) && rename(staged.c_str(), out.c_str()) == 0 &&
                   SyncPath(parent)
               ? 0
               : 1;
  }
  std::fprintf(stderr,
               "usage: tools_floor read DIR... | write CSVDIR PACK OUTDIR |\n"
               "       write-synced CSVDIR PACK OUTDIR\n");
  return 2;
}
