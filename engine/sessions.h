// The simulator sessions: race.cfg patched around each run, the qualifying
// and race runners that start the simulator and wait for it, and the
// archive of the race results into the util directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/season.h"
#include "engine/season_layout.h"

namespace engine {

// The first 94 bytes of race.cfg as PatchRaceConfig found them.
struct RaceConfigRecord {
  unsigned char bytes[kRaceConfigSize] = {};
  // False when race.cfg could not be opened: nothing was patched, and
  // nothing is to be restored.
  bool held = false;
  // Not empty when the patch could not be made: the file that could not be
  // written (the journal, which must hold the bytes first, or race.cfg).
  // The session must not start; RestoreRaceConfig puts back what was held.
  std::string failedFile;
};

// Writes the current race's fields into race.cfg (raceCfgPath) and returns
// the bytes it held before, for RestoreRaceConfig. The bytes are lent in
// the journal (journal.h), on disk, before race.cfg changes; a loan that a
// failed restore left is kept, as the file's own.
RaceConfigRecord PatchRaceConfig(const SeasonContext& context);

// Writes savedRaceConfig back over race.cfg's first 94 bytes (a second
// time when the first write fails), puts it on disk and only then takes the
// loan out of the journal. False when it could not be written (the journal
// keeps the loan for the next start).
[[nodiscard]] bool RestoreRaceConfig(const SeasonContext& context,
                                     const RaceConfigRecord& savedRaceConfig);

// The DOS program's parameter line, cut to its 19 characters and split at
// its first blank; the part after the blank is cut to 9 characters.
struct SimulatorParameters {
  std::string first;
  std::string second;
};
SimulatorParameters SplitParameterLine(std::string_view line);

// Runs the simulator for qualifying. kCarsMissing before anything changes
// when car files are missing (table.missingCars names them); kFailed, after
// telling the user, when the saved game or the qualifying export is
// missing after the run; kDone after telling the user.
SessionResult RunQualifyingSession(SeasonContext& context, FieldTable& table, UserDialog& dialog);

// Runs the simulator for the race with the race's strengths in the car
// files. kCarsMissing when car files are missing; kFailed, after telling
// the user, when no race results were saved (the car files then keep the
// race's strengths) or the cars' own strengths could not be kept (the
// simulator is then not started); kDone after telling the user.
//
// Both runners put race.cfg back and make the util directory current
// again after the run, and tell the user when they cannot; a runner that
// cannot return to the util directory returns kFailed.
SessionResult RunRaceSession(SeasonContext& context, FieldTable& table, UserDialog& dialog);

// Copies the simulator's race results, behind a two-line header, into the
// report NNrace.stn in the current directory. kFailed, after telling the
// user, when the results cannot be read or the report cannot be written (an
// earlier report is then left as it was).
ArchiveResult ArchiveRaceResults(const SeasonContext& context, UserDialog& dialog);

}  // namespace engine
