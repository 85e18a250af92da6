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
// util folder (the merge's "kaldora.tmp", and every "NAME.~PID" whose
// process is gone). Nothing reads them; one that cannot be removed stays.
void RemoveLeftovers(const SeasonContext& context);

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

}  // namespace engine
