// Race scoring and season standings: the race results report NNrace.stn
// scored into points, merged into the season points file "kaldora.pts"
// (through the temporary file "kaldora.tmp") and written as the standings
// report NNstand.stn. All four files live in the current directory, the
// util directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

// Points by the place of a result line among the result lines.
inline constexpr std::int32_t kRacePointsTable[kMaxCars] = {
    175, 170, 165, 160, 155, 150, 146, 142, 138, 134, 130, 127, 124, 121,
    118, 115, 112, 109, 106, 103, 100, 97,  94,  91,  88,  85,  82,  79,
    76,  73,  70,  67,  64,  61,  58,  55,  52,  49,  46,  43};

// Scores raceText + "race.stn", creates or merges the points file and
// writes raceText + "stand.stn"; entries and count end as the standings.
// Before a merge changes the points file, a copy of it is kept under
// PointsBackupName (season_layout.h); race 1 merged into a points file of
// earlier races is told first (the texts' earlierSeason). kScored when the
// standings were written; kResultsMissing after telling the user that the
// race results report cannot be opened (count is then 0); kNotMerged after
// telling the user that the season could not be merged (results or points
// file unreadable, points file not replaceable, its copy, the temporary file
// or the report not writable, more than 100 drivers): the points file is
// then as it was and no report is written.
ScoreResult ScoreRace(SeasonContext& context, FieldTable& table, UserDialog& dialog);

// ScoreRace and AdvanceRaceNumber as one step that completes or never
// happened: the new points file's length and checksum go into the journal
// (journal.h) before it replaces the old one, the season file is advanced
// right after, and the journal then forgets the step; a start after a dead
// run finishes or drops it. kDone: scored and advanced. kResultsMissing and
// kNotMerged: as ScoreRace, nothing changed. kNotAdvanced: scored, but the
// season file could not be advanced (not told here: the caller tells it in
// its place); the journal keeps the step, so the next start advances the
// season instead of scoring the race again.
ScoreAndAdvanceResult ScoreAndAdvance(SeasonContext& context, FieldTable& table,
                                      UserDialog& dialog);

// The standings report's lines of the drivers (below its title and
// heading) for the season that the points file holds now; nothing when it
// cannot be read.
[[nodiscard]] std::optional<std::string> StandingsLinesOfSeason(const SeasonContext& context);

// Whether the standings report of race `raceNumber` in the util folder
// lists the season that the points file holds now, as the scoring that
// wrote both left them: what a dead run's scoring step is checked against.
[[nodiscard]] bool StandingsReportAgrees(const SeasonContext& context, std::uint8_t raceNumber);

// Stable descending neighbour-exchange sorts: two neighbours are exchanged
// only when the later one has strictly more laps led / points.
void SortByLapsLed(FieldEntry* entries, std::size_t n);
void SortByPoints(FieldEntry* entries, std::size_t n);

}  // namespace engine
