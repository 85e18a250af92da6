// What the commands that change a season share: the programs' own lock of
// the season, held while they change it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/recovery.h"
#include "platform/folder_lock.h"

namespace season_tools {

// The programs' own lock of the season in utilDir (engine/season_lock.h),
// for the commands that change the season: held while the result lives.
// Nothing, after telling in `report` who holds it (or that its file cannot
// be written) and that nothing was changed.
std::unique_ptr<platform::FolderLock> LockSeasonForChange(const std::string& utilDir,
                                                          std::string& report);

// After the lock, before a command changes the season: the steps of
// season_check's own commands that a killed run left open (a season put
// away, a build swapped in, a race taken back) are finished and told in
// `report`. False, told, when one could not be finished: it stays open and
// the command changes nothing else. `steps` tells what was found.
bool FinishEarlierRun(const std::string& utilDir,
                      const std::function<std::string(std::string_view)>& show, std::string& report,
                      engine::CommandSteps& steps);

}  // namespace season_tools
