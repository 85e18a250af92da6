// Where DOSBox is on Windows: the named program, else its usual install
// folders.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/dosbox.h"

namespace platform {
namespace {

bool IsAbsolute(std::string_view p) {
  // A drive letter alone is not enough: "C:dosbox.exe" depends on that drive's current folder, so
  // it is refused, while "C:\x" and a "\\server" path pass.
  return (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) || p.starts_with("\\\\");
}

std::optional<FoundDosbox> ProgramAt(std::string_view path) {
  if (!IsAbsolute(path)) return std::nullopt;
  std::string p(path);
  DWORD attributes = GetFileAttributesA(p.c_str());
  // A folder has attributes too, so existing is not enough to count as a program.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  // On Windows the DOS path is the host path, so one string serves as both.
  return FoundDosbox{p, p};
}

// The folders "DOSBox*" of a program folder, the newest version (the last
// by name) first.
std::vector<std::string> DosboxFolders(const std::string& programs) {
  std::vector<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((programs + "\\DOSBox*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      found.push_back(programs + "\\" + data.cFileName);
    }
  } while (FindNextFileA(h, &data));
  FindClose(h);
  // Sorting through reverse iterators leaves descending order: "DOSBox-0.74-3" comes before
  // "DOSBox-0.74".
  std::sort(found.rbegin(), found.rend());
  return found;
}

}  // namespace

std::optional<FoundDosbox> FindDosbox(std::string_view named) {
  named = TrimmedLine(named);
  if (!named.empty()) return ProgramAt(named);
  std::vector<std::string> folders;
  // Two of these may name the same folder; a repeat only costs a second look.
  for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const char* programs = std::getenv(variable);
    if (programs == nullptr || *programs == '\0') continue;
    for (std::string& f : DosboxFolders(programs)) folders.push_back(std::move(f));
  }
  folders.push_back("C:\\DOSBox-X");
  for (const std::string& folder : folders) {
    // Both names are tried in one folder before the next, so folder order outranks program name.
    for (const char* exe : {"DOSBox.exe", "dosbox-x.exe"}) {
      if (auto found = ProgramAt(folder + "\\" + exe)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace platform
