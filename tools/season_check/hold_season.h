// The programs' own season lock (engine/season_lock.h), held by the tools
// that change a season: no tool changes a season while a program runs it,
// and no program starts while a tool changes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

namespace season_tools {

// The lock of the util directory `utilDir`, held until it is destroyed;
// nothing, with the reason told as one line in `report`, when a program
// holds the season or the lock file cannot be written (shown by `show`).
std::unique_ptr<platform::FolderLock> HoldSeason(
    const std::string& utilDir, std::string& report,
    const std::function<std::string(std::string_view)>& show);

}  // namespace season_tools
