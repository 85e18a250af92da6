// What a start needs to find the temporary files a killed run left: the
// names in a folder and whether the process that wrote one is still there.
// Kept apart from dosfs.h's file operations, for these two only serve that
// clean-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of the entries of folder `dosFolder` (a memory drive's folder
// spelled as it is stored, as CurrentDirectory gives it); none when it
// cannot be listed.
[[nodiscard]] std::vector<std::string> NamesInFolder(std::string_view dosFolder);

// This process's id, as ReplaceFileAtomically writes it into a temporary
// file's name.
[[nodiscard]] unsigned long OwnProcessId();

// True when no process of id `pid` runs on this system.
[[nodiscard]] bool ProcessIsGone(unsigned long pid);

}  // namespace platform
