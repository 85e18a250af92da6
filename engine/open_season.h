// The start-up sequence: season file, car set, calendar, track and race
// folder checks, and the SeasonContext filled from them.
#pragma once

#include "season.h"
#include "texts.h"

namespace engine {

// The check that ended a start-up.
enum class StartupFailure {
  kSimNotFound,
  kSeasonFileDamaged,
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

// Runs the start-up for context.profile with the util directory as the
// current directory, and leaves it current. 0: every check passed and the
// context is filled. 1: a failure was told and EndProgram(1) called. 2: the
// DOS program's race folder checks failed (each told); its caller ends the
// program its own way.
int OpenSeason(SeasonContext& context, UserDialog& dialog);

}  // namespace engine
