// What the commands that change a season share: the programs' own lock of
// the season, held while they change it.
#pragma once

#include <memory>
#include <string>

#include "platform/folder_lock.h"

namespace season_tools {

// The programs' own lock of the season in utilDir (engine/season_lock.h),
// for the commands that change the season: held while the result lives.
// Nothing, after telling in `report` who holds it (or that its file cannot
// be written) and that nothing was changed.
std::unique_ptr<platform::FolderLock> LockSeasonForChange(const std::string& utilDir,
                                                          std::string& report);

}  // namespace season_tools
