// The start-up sequence: season file, car set, calendar, track and race
// folder checks, and the SeasonContext filled from them.
#pragma once

#include "engine/season.h"
#include "engine/texts.h"

namespace engine {

// The check that ended a start-up. (The simulator that is not found and
// the damaged season file are OpenSeasonFile's, told with their texts.)
enum class StartupFailure {
  kUtilDirTooLong,
  kCarSetMissing,
  kCalendarMissing,
  kTooFewRaces,
  kTooManyRaces,
  kSeasonOver,
  kRaceDataMissing,
  kBadTrackName,
  kTrackFileMissing,
  kTooManyCars,
  kGridMissing,
  kQualMissing,
  kPointsMissing,
};

// The message of a failure in a program's texts (before Compose fills in
// its names and paths).
const MessageText& StartupFailureText(const StartupTexts& texts, StartupFailure failure);

// The util directory and the race folder paths built on it fit their
// buffers for every race the program can run.
bool UtilDirFits(const SeasonContext& context);

// Runs the start-up for context.profile with the util directory as the
// current directory, and leaves it current. kRaceFolderIncomplete comes
// only for the DOS program, each missing file told; its caller ends the
// program its own way.
OpenResult OpenSeason(SeasonContext& context, UserDialog& dialog);

}  // namespace engine
