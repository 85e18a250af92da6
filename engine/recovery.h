// What a dead run left, put back or finished: the start's first step, with
// the util folder locked and current, reads the journal (journal.h) that a
// run which did not end left, returns every loan it names, finishes or
// drops its steps and removes what the run left behind. The writing half of
// taking back a race (season_check --undo) is here too, beside the start's
// finishing of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/journal.h"
#include "engine/season.h"

namespace engine {

// Puts back whatever a dead run left on loan (race.cfg's bytes, the cars'
// own strengths, the car set list, the saved game's slots), finishes a
// scoring whose new points file and standings report are on disk for the
// race the season file names (the season file then names the next race) or
// drops one whose points file is the old one, and likewise a race being
// taken back, removes the journal and tells the user in one message. A
// journal that cannot be read or names files that are not the season's own
// is set aside; steps of kinds this build does not know are skipped and
// told. kRecovered when nothing was left or all of it is done; kEnded after
// telling what could not be put back and calling EndProgram(1) (the journal
// then stays, for the next start).
RecoveryResult RecoverLoans(SeasonContext& context, UserDialog& dialog);

// After RecoverLoans: removes the temporary files a killed run left in the
// util folder (the merge's "kaldora.tmp", every "NAME.~PID" whose process
// is gone, a season_check build's folder that no journal names and that
// holds no old season, and a rebuild's "NAME.~new" that no journal names).
// Nothing reads them; one that cannot be removed stays.
void RemoveLeftovers(const SeasonContext& context);

// With the simulator locked: the same for the temporary files of the car
// set list ("kaldora.lst.~PID") that a killed run left in the simulator's
// cars folder.
void RemoveSimulatorLeftovers(const SeasonContext& context);

// Taking back race `race` of the season in context.utilDir, with the
// season locked: the step is noted in the journal first, then the points
// file is put back as `pointsBefore` (the copy that scoring the race kept)
// or, with nothing (race 1 created it), moved to PointsUndoneName. The
// caller then sets the season files back to the race and calls
// EndTakeBack. kJournalNotWritten: nothing changed. kNotWritten: the points
// file could not be put back or moved; it is as it was and the step is out
// of the journal again.
TakeBackResult TakeBackPoints(const SeasonContext& context, std::uint8_t race,
                              const std::optional<std::string>& pointsBefore);

// The season files are back at the race: the journal forgets the step. A
// journal that cannot forget it only makes the next start finish it again.
void EndTakeBack(const SeasonContext& context);

// Where season_check puts a finished season away: a new folder in this one
// of the util folder.
inline constexpr const char* kSeasonsFolderName = "seasons";
// season_check --build writes a new season into a folder of the util
// folder named so, and sets the old one aside in its folder kSetAsideName.
inline constexpr const char* kBuildStagedPrefix = ".season-build-";
inline constexpr const char* kBuildSetAsideName = "replaced";

// season_check --rebuild writes each new file as NAME and this, before
// the journal's step renames them into place.
inline constexpr const char* kRebuiltSuffix = ".~new";

// How a step of season_check's own ended: done (now or already), not done
// because what it needs is not there (a race taken back whose points file
// is not the one put back), failed (`failed` names the file or folder that
// could not be moved, the step stays), or skipped because the step is no
// step that season_check could have written (it moves nothing).
enum class StepEnd { kDone, kNotDone, kFailed, kSkipped };

// Each moved name of a season being put away that is still in the util
// folder goes into the step's folder (made when it is missing); a name
// already there is never replaced.
StepEnd FinishPutAway(const SeasonContext& context, const PutAwayStep& step, std::string& failed);

// The new season's calendar and race folders that are still in the staged
// folder go into place, each old one set aside first; then the staged
// folder (with the old season) is removed.
StepEnd FinishBuildSwap(const SeasonContext& context, const BuildSwapStep& step,
                        std::string& failed);

// The season files set back to the race when the points file is the one
// that the step put back (kNotDone when it is not: nothing changes).
StepEnd FinishTakeBack(const SeasonContext& context, const UndoIntent& intent, std::string& failed);

// Each rebuilt file still beside its place is renamed over it, each file
// the rebuild removes is removed. Only the points file and the standings
// reports are a rebuild's.
StepEnd FinishRebuild(const SeasonContext& context, const RebuildStep& step, std::string& failed);

// What FinishCommandSteps found and did.
struct CommandSteps {
  bool unreadable = false;  // the journal could not be read: nothing was done
  StepEnd putAway = StepEnd::kSkipped;
  std::string putAwayFolder;  // below the util folder
  StepEnd buildSwap = StepEnd::kSkipped;
  StepEnd takeBack = StepEnd::kSkipped;
  std::uint8_t takeBackRace = 0;
  StepEnd rebuild = StepEnd::kSkipped;
  std::string failed;        // what could not be finished (its steps stay)
  bool loansRemain = false;  // the journal still holds what a program lent or scores
  bool Found() const {
    return putAway != StepEnd::kSkipped || buildSwap != StepEnd::kSkipped ||
           takeBack != StepEnd::kSkipped || rebuild != StepEnd::kSkipped;
  }
};

// For season_check, with the season locked, before a command changes it:
// the steps of its own commands that a dead run of it left (a season put
// away, a build swapped in, a race taken back, a rebuild) finished as a start of a
// program finishes them, and out of the journal. What a program lent stays
// for the program's start.
CommandSteps FinishCommandSteps(const SeasonContext& context);

}  // namespace engine
