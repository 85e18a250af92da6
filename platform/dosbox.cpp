// The DOSBox command line, the same on every host but for the host's paths.
#include "platform/dosbox.h"

#include <cstddef>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/dosfs.h"

namespace platform {
namespace {

#ifdef _WIN32
constexpr bool kWindowsHost = true;
#else
constexpr bool kWindowsHost = false;
#endif

constexpr std::string_view kConfigName = "dosbox.conf";
// DOSBox 0.74 runs the first 11 -c lines and drops the others.
constexpr std::size_t kMostCommandLines = 11;

bool IsSeparator(char c) {
  return c == '/' || (kWindowsHost && c == '\\');
}

// A host path cut into its root ("/", "c:\") and its names.
struct HostParts {
  std::string root;
  std::vector<std::string> names;
};

HostParts SplitHost(std::string_view path) {
  HostParts p;
  std::size_t at = 0;
  if (kWindowsHost && path.size() >= 2 && path[1] == ':') {
    p.root.assign(path.substr(0, 2));
    at = 2;
  }
  if (at < path.size() && IsSeparator(path[at])) {
    p.root += kWindowsHost ? '\\' : '/';
    ++at;
  }
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) p.names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return p;
}

std::string JoinHost(const HostParts& p, std::size_t count) {
  std::string out = p.root;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += kWindowsHost ? '\\' : '/';
    out += p.names[i];
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return kWindowsHost ? EqualNoCase(a, b) : a == b;
}

// A character that DOSBox's shell reads as its own in a command line (the
// -c lines are run as a batch file, where % expands too).
bool ShellCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f || c == '&' || c == '|' || c == '<' || c == '>' || c == '%' ||
         c == '"';
}

// `quotes`: a player's own line may quote its paths.
bool HoldsShellCharacter(std::string_view text, bool quotes = false) {
  for (char c : text) {
    if (ShellCharacter(c) && !(quotes && c == '"')) return true;
  }
  return false;
}

bool ShortNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-~!#$'(){}^@`").find(c) != std::string_view::npos;
}

// A DOS 8.3 name: up to 8 characters, then up to 3 after one dot.
bool IsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : stem) {
    if (!ShortNameCharacter(c)) return false;
  }
  for (char c : ext) {
    if (!ShortNameCharacter(c)) return false;
  }
  return true;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool EndsWithNoCase(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && EqualNoCase(name.substr(name.size() - end.size()), end);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The words of a line, a quoted one kept whole without its quotes.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    std::string word;
    bool quoted = false;
    for (; at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t')); ++at) {
      if (line[at] == '"') {
        quoted = !quoted;
      } else {
        word += line[at];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

// A mount line of the player's [autoexec]: the line as it is, and, where it
// mounts a host folder on a drive, the drive and the folder.
struct PlayerMount {
  std::string line;
  char drive = 0;
  std::string folder;  // "" for an image or a line not understood
};

// The mount and imgmount lines of a configuration's [autoexec] section.
std::vector<PlayerMount> PlayerMounts(std::string_view conf) {
  std::vector<PlayerMount> mounts;
  bool inAutoexec = false;
  while (!conf.empty()) {
    std::size_t end = conf.find('\n');
    std::string_view line = Trim(conf.substr(0, end));
    conf.remove_prefix(end == std::string_view::npos ? conf.size() : end + 1);
    if (!line.empty() && line.front() == '[') {
      inAutoexec = EqualNoCase(Trim(line.substr(0, line.find(']') + 1)), "[autoexec]");
      continue;
    }
    if (!inAutoexec) continue;
    if (!line.empty() && line.front() == '@') line = Trim(line.substr(1));
    std::vector<std::string> words = Words(line);
    if (words.empty() || !(EqualNoCase(words[0], "mount") || EqualNoCase(words[0], "imgmount"))) {
      continue;
    }
    PlayerMount m;
    m.line.assign(line);
    std::string letter = words.size() > 1 ? words[1] : "";
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    if (letter.size() == 1 && AsciiUpper(letter[0]) >= 'A' && AsciiUpper(letter[0]) <= 'Z') {
      m.drive = AsciiUpper(letter[0]);
      if (EqualNoCase(words[0], "mount") && words.size() > 2) {
        m.folder = words[2];
        // DOSBox takes ~ for the home folder.
        const char* home = std::getenv("HOME");
        if (!kWindowsHost && home != nullptr && (m.folder == "~" || m.folder.starts_with("~/"))) {
          m.folder = home + m.folder.substr(1);
        }
      }
    }
    mounts.push_back(std::move(m));
  }
  return mounts;
}

// How many leading names of `folder` the mounted folder covers, or -1 when
// it does not hold `folder` (a relative folder is not understood).
int Covers(const HostParts& mounted, const HostParts& folder) {
  if (mounted.root.empty() || !SameName(mounted.root, folder.root) ||
      mounted.names.size() > folder.names.size()) {
    return -1;
  }
  for (std::size_t i = 0; i < mounted.names.size(); ++i) {
    if (!SameName(mounted.names[i], folder.names[i])) return -1;
  }
  return static_cast<int>(mounted.names.size());
}

DosboxCommand Refuse(DosboxRefusal why, std::string_view what) {
  DosboxCommand c;
  c.refusal = why;
  c.refused.assign(what);
  return c;
}

}  // namespace

DosboxCommand DosboxCommandLine(const FoundDosbox& dosbox, std::string_view program,
                                std::span<const std::string> params) {
  DosboxCommand c;
  c.args.push_back(dosbox.hostPath);
  const std::string host = HostPath(program);
  HostParts parts = SplitHost(host);
  // A program on a memory drive has no host folder to mount; DOSBox is not
  // started for it (SpawnAndWait refuses while its folder is current).
  if (parts.names.empty()) return c;
  const std::string name = parts.names.back();
  parts.names.pop_back();
  std::vector<PlayerMount> mounts;
  // The player's own configuration beside the program.
  std::string dosFolder(program.substr(0, program.find_last_of('\\') + 1));
  std::string confPath = dosFolder + std::string(kConfigName);
  if (!dosFolder.empty() && Exists(confPath)) {
    std::string conf;
    if (File f = Open(confPath, OpenFor::kRead, FileMode::kBinary)) {
      char buffer[4096];
      while (std::size_t n = f.Read(buffer, sizeof buffer)) conf.append(buffer, n);
    }
    mounts = PlayerMounts(conf);
    c.args.insert(c.args.end(), {"-conf", HostPath(confPath)});
  }
  // The autoexec of the player's or the user's configuration would start
  // its own programs first.
  c.args.push_back("-noautoexec");
  if (kWindowsHost) c.args.push_back("-noconsole");

  // The drive that holds the program: the player's mount that covers the
  // most of its folder, else the folder above it on C: or the first letter
  // that the player's lines leave free.
  char drive = 0;
  std::size_t covered = 0;
  for (const PlayerMount& m : mounts) {
    if (HoldsShellCharacter(m.line, true)) return Refuse(DosboxRefusal::kCharacter, m.line);
    c.args.insert(c.args.end(), {"-c", m.line});
    if (m.folder.empty()) continue;
    int n = Covers(SplitHost(m.folder), parts);
    if (n >= 0 && (drive == 0 || static_cast<std::size_t>(n) > covered)) {
      drive = m.drive;
      covered = static_cast<std::size_t>(n);
    }
  }
  const bool coveredByPlayer = drive != 0;
  if (drive == 0) {
    covered = parts.names.empty() ? 0 : parts.names.size() - 1;
    const std::string mounted = JoinHost(parts, covered);
    if (HoldsShellCharacter(mounted)) return Refuse(DosboxRefusal::kCharacter, mounted);
    for (drive = 'C'; drive < 'Z'; ++drive) {
      bool used = false;
      for (const PlayerMount& m : mounts) used = used || m.drive == drive;
      if (!used) break;
    }
    c.args.insert(c.args.end(), {"-c", "mount " + std::string(1, drive) + " \"" + mounted + "\""});
  }
  // Ours beside the player's mounts: the drive, the folder, the program,
  // exit, and the mount of the folder above when no line of the player's
  // holds the program.
  if (mounts.size() + 4 + (coveredByPlayer ? 0 : 1) > kMostCommandLines) {
    return Refuse(DosboxRefusal::kTooManyMounts, HostPath(confPath));
  }
  c.args.insert(c.args.end(), {"-c", std::string(1, drive) + ":"});
  std::string cd = "cd \\";
  for (std::size_t i = covered; i < parts.names.size(); ++i) {
    if (!IsShortName(parts.names[i])) return Refuse(DosboxRefusal::kLongName, parts.names[i]);
    if (i > covered) cd += '\\';
    cd += Upper(parts.names[i]);
  }
  c.args.insert(c.args.end(), {"-c", cd});
  if (!IsShortName(name)) return Refuse(DosboxRefusal::kLongName, name);

  std::string run = EndsWithNoCase(name, ".bat") ? "call " + Upper(name) : Upper(name);
  for (const std::string& p : params) {
    if (p.empty()) continue;
    if (HoldsShellCharacter(p)) return Refuse(DosboxRefusal::kCharacter, p);
    run += ' ';
    run += p;
  }
  c.args.insert(c.args.end(), {"-c", run, "-c", "exit"});
  return c;
}

std::string_view TrimmedLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' ||
                           line.back() == '\n')) {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace platform
