// DOS paths on Windows: they are the native paths, so this layer maps them
// straight onto the Win32 calls. Files are opened in binary mode and the
// DOS text mode is done by the shared stream code, the read-only
// attribute is respected for writes, renames and deletes, and each drive
// keeps its own current directory, as on DOS.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/dosfs.h"
#include "platform/file_impl.h"

namespace platform {
namespace {

std::string Z(std::string_view s) {
  return std::string(s);
}

DWORD Attributes(std::string_view path) {
  return GetFileAttributesA(Z(path).c_str());
}

bool IsDirectory(std::string_view path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(std::string_view path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (a & FILE_ATTRIBUTE_READONLY) != 0;
}

std::string HostCwd() {
  DWORD n = GetCurrentDirectoryA(0, nullptr);
  if (n == 0) return "C:\\";
  std::string buf(n, '\0');
  DWORD got = GetCurrentDirectoryA(n, buf.data());
  buf.resize(got < n ? got : 0);
  return buf;
}

int DriveOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') {
    char up = AsciiUpper(path[0]);
    if (up >= 'A' && up <= 'Z') return up - 'A';
  }
  return -1;
}

// The current directory that each drive had when it was left.
std::array<std::string, 26>& DriveDirs() {
  static std::array<std::string, 26> dirs;
  return dirs;
}

void RememberCurrent() {
  std::string cur = HostCwd();
  int d = DriveOf(cur);
  if (d >= 0) DriveDirs()[d] = cur;
}

// An absolute path with each name as the directory entry spells it.
std::string SpelledOnDisk(const std::string& path) {
  if (DriveOf(path) < 0 || path.size() < 3 || path[2] != '\\') return path;
  std::string out = path.substr(0, 3);
  out[0] = AsciiUpper(out[0]);
  std::size_t i = 3;
  while (i < path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string::npos) j = path.size();
    std::string name = path.substr(i, j - i);
    WIN32_FIND_DATAA found;
    HANDLE h = name.find_first_of("*?") == std::string::npos
                   ? FindFirstFileA((out + name).c_str(), &found)
                   : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) {
      name = found.cFileName;
      FindClose(h);
    }
    out += name;
    if (j < path.size()) out += '\\';
    i = j + 1;
  }
  return out;
}

// One argument as the C runtime of the started program will split it back.
void AppendQuoted(std::string& line, const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

bool IsReparsePoint(std::string_view path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

// A C stream in binary mode: the host's files.
struct StdioFile : File::Impl {
  explicit StdioFile(std::FILE* file) : f(file) {}
  ~StdioFile() override;
  std::size_t RawRead(void* buffer, std::size_t size, bool& error) override;
  bool RawWrite(const void* buffer, std::size_t size) override;
  bool RawSeek(std::int64_t offset, bool relative) override;
  std::int64_t RawLength() override;
  bool RawSync() override;
  bool RawClose() override;

  std::FILE* f = nullptr;
  // C streams need a positioning call between a write and a read.
  enum class Last { kNone, kRead, kWrite } last = Last::kNone;
};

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

bool StdioFile::RawSeek(std::int64_t offset, bool relative) {
  return _fseeki64(f, offset, relative ? SEEK_CUR : SEEK_SET) == 0;
}

std::int64_t StdioFile::RawLength() {
  if (std::fflush(f) != 0) return -1;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
  return static_cast<std::int64_t>(size.QuadPart);
}

bool StdioFile::RawSync() {
  if (std::fflush(f) != 0) return false;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
}

namespace host {

std::unique_ptr<File::Impl> Open(std::string_view dosPath, OpenFor how, bool /*ownName*/) {
  if (dosPath.empty()) return nullptr;
  // One look at the attributes: a name that is not there costs the system
  // a search of its folder (Wine matches names without regard to case).
  const DWORD a = Attributes(dosPath);
  if (a != INVALID_FILE_ATTRIBUTES) {
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) return nullptr;
    if (how != OpenFor::kRead &&
        (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return nullptr;
    }
  }
  const char* fmode = how == OpenFor::kRead ? "rb" : how == OpenFor::kReadWrite ? "r+b" : "w+b";
  std::FILE* f = std::fopen(Z(dosPath).c_str(), fmode);
  if (f == nullptr) return nullptr;
  // Only a file on a disk is a season file: a device name ("con", "nul")
  // or a pipe where one should be is not read or written.
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) {
    std::fclose(f);
    return nullptr;
  }
  return std::make_unique<StdioFile>(f);
}

bool IsLink(std::string_view dosPath) {
  return IsReparsePoint(dosPath);
}

bool Exists(std::string_view dosPath) {
  return Attributes(dosPath) != INVALID_FILE_ATTRIBUTES;
}

bool Remove(std::string_view dosPath) {
  if (dosPath.empty() || IsReadOnly(dosPath)) return false;
  return DeleteFileA(Z(dosPath).c_str()) != 0;
}

bool MakeWritable(std::string_view dosPath) {
  DWORD a = Attributes(dosPath);
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
  if ((a & FILE_ATTRIBUTE_READONLY) == 0) return true;
  a &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(Z(dosPath).c_str(), a) != 0;
}

// MOVEFILE_WRITE_THROUGH makes every rename durable.
bool RenameReplace(std::string_view from, std::string_view to, bool /*ownTemporary*/) {
  if (to.empty()) return false;
  const DWORD a = Attributes(to);
  if (a != INVALID_FILE_ATTRIBUTES &&
      ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
       (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY)) {
    return false;
  }
  return MoveFileExA(Z(from).c_str(), Z(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// MOVEFILE_WRITE_THROUGH has made the rename durable already.
void SyncFolderOf(std::string_view) {}

unsigned long ProcessId() {
  return GetCurrentProcessId();
}

std::string CurrentDirectory() {
  return HostCwd();
}

// The system is asked each time here.
void ForgetCurrentDirectory() {}

bool ChangeDrive(int drive) {
  if (drive < 0 || drive >= 26 || (GetLogicalDrives() & (1u << drive)) == 0) return false;
  std::string root = std::string(1, static_cast<char>('A' + drive)) + ":";
  if (InjectedFailure(FsOp::kChangeDir, root)) return false;
  RememberCurrent();
  const std::string& kept = DriveDirs()[drive];
  if (!kept.empty() && SetCurrentDirectoryA(kept.c_str())) return true;
  return SetCurrentDirectoryA((root + "\\").c_str()) != 0;
}

bool ChangeDirectory(std::string_view dosPath) {
  if (!IsDirectory(dosPath)) return false;
  RememberCurrent();
  if (!SetCurrentDirectoryA(Z(dosPath).c_str())) return false;
  // The directory as it is spelled on disk, whatever case the caller gave
  // (lower-cased paths are the rule here), as the POSIX layer reports it.
  std::string cur = HostCwd();
  std::string spelled = SpelledOnDisk(cur);
  if (spelled != cur) SetCurrentDirectoryA(spelled.c_str());
  RememberCurrent();
  return true;
}

int SpawnAndWait(std::string_view program, const std::vector<std::string>& args) {
  std::string app(program);
  std::string line;
  if (args.empty()) {
    AppendQuoted(line, app);
  } else {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i > 0) line += ' ';
      AppendQuoted(line, args[i]);
    }
  }
  std::fflush(nullptr);
  STARTUPINFOA si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  std::memset(&pi, 0, sizeof pi);
  if (!CreateProcessA(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return -1;
  }
  CloseHandle(pi.hThread);
  DWORD code = 0;
  bool ok = WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  if (!ok) return -1;
  // An exception status (0xC...) is the Windows form of a crash.
  if ((code & 0xC0000000u) == 0xC0000000u) return -1;
  return static_cast<int>(code);
}

std::string HostPath(std::string_view dosPath) {
  return std::string(dosPath);
}

std::string DosPathOf(std::string_view hostPath) {
  return std::string(hostPath);
}

bool MapDrive(char, std::string_view) {
  return false;
}

void UnmapDrive(char) {}

// Folders: made, listed, removed and moved by the native calls.

bool MakeFolder(std::string_view dosPath, bool /*ownName*/) {
  return CreateDirectoryA(Z(dosPath).c_str(), nullptr) != 0;
}

bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries) {
  if (!IsDirectory(dosPath)) return false;
  std::string pattern(dosPath);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string_view n = found.cFileName;
    if (n == "." || n == "..") continue;
    const DWORD a = found.dwFileAttributes;
    const bool folder =
        (a & FILE_ATTRIBUTE_DIRECTORY) != 0 && (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    entries.push_back({std::string(n), folder});
  } while (FindNextFileA(h, &found));
  FindClose(h);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool RemoveEmptyFolder(std::string_view dosPath) {
  if (!IsDirectory(dosPath) || IsReparsePoint(dosPath)) return false;
  return RemoveDirectoryA(Z(dosPath).c_str()) != 0;
}

bool MoveFolder(std::string_view from, std::string_view to) {
  if (!IsDirectory(from) || IsReparsePoint(from) || Exists(to)) return false;
  // Without MOVEFILE_REPLACE_EXISTING: nothing there is replaced.
  return MoveFileExA(Z(from).c_str(), Z(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace host
}  // namespace platform
