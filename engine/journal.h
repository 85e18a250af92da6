// The journal of what a run has on loan: "kaldora.jnl" in the util folder.
// Before a run changes a file that is not its own (the simulator's
// race.cfg, its car files and car set list, the saved game's qualifying
// slots) it notes here what the file held, and before it commits a race's
// scoring it notes what the new points file will be. This module only
// reads and writes the journal; what a start does with one that a dead run
// left is recovery.h's. Nothing leaves the journal before its restore is on
// disk.
//
// The file, binary, little-endian; written whole through a temporary file
// that is synced and renamed over it, and removed when nothing is on loan:
//   "KVJ1"
//   records, each: a kind byte, a u32 length of the rest, the rest
//     'D' the simulator folder that the loans below belong to (its path)
//     'C' race.cfg lent: u32 path length, the path, then the bytes it held
//         (94)
//     'S' the cars' strengths lent: the cars folder's path; the cars' own
//         values are in "kaldora.str"
//     'L' the car set list being replaced: u32 path length, the path, then
//         the list's old bytes
//     'P' a race being scored: u8 race number, u32 length and u32 checksum
//         of the new points file as it is on disk
//     'U' a race being taken back (season_check --undo): u8 race number,
//         u8 1 when the points file is put back (0 when it is moved aside,
//         as after race 1), u32 length and u32 checksum of the points file
//         put back
//     'G' the saved game's qualifying slots lent while the grid is written:
//         u8 race number, u32 path length, the path, u32 offset of the
//         slots, u32 length and u32 checksum of the qualifying report as
//         it will be on disk, then the slots' old bytes
//     'N' a finished season being put away (season_check --new-season):
//         u32 length and the folder below the util folder it goes into
//         ("seasons\2026-12-30"), then each name moved, u32 length and
//         the name
//     'B' a season built from CSV files being swapped in (season_check
//         --build --replace): the name of the folder in the util folder
//         that holds the new season, whole and synced, and the old one
//         once it is set aside
//     'R' a rebuild's files going into place (season_check --rebuild): for
//         each, u8 1 when "NAME.~new" (written and synced) is renamed over
//         NAME, 0 when NAME is removed, then u32 length and NAME
//   u32 checksum of every byte before it
// A record of a kind this build does not know is kept as it is and told
// (a newer build wrote it): its length says where the next one starts.
// The checksum is 32-bit FNV-1a.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/season.h"
#include "engine/season_layout.h"

namespace engine {

struct LentFile {
  std::string path;
  std::string bytes;  // what the file held
};

struct ScoringIntent {
  std::uint8_t raceNumber = 0;
  std::uint32_t pointsLength = 0;
  std::uint32_t pointsChecksum = 0;
};

// The season files go back to `raceNumber` once the points file is the one
// put back (or, with `pointsRemain` false, is gone).
struct UndoIntent {
  std::uint8_t raceNumber = 0;
  bool pointsRemain = true;
  std::uint32_t pointsLength = 0;
  std::uint32_t pointsChecksum = 0;
};

// The saved game's slots while the grid of `raceNumber` is written: the
// step is done once the qualifying report of this length and checksum is
// on disk.
struct LentSlots {
  std::uint8_t raceNumber = 0;
  std::string path;
  std::uint32_t offset = 0;
  std::uint32_t reportLength = 0;
  std::uint32_t reportChecksum = 0;
  std::string bytes;  // what the slots held
};

// The season's outputs going into `folder` (below the util folder): the
// step goes on until every one of `names` is there.
struct PutAwayStep {
  std::string folder;
  std::vector<std::string> names;
};

// The new season's calendar and race folders going from the folder
// `staged` (in the util folder) into place, the old ones into its
// "replaced" folder: the step goes on until they are.
struct BuildSwapStep {
  std::string staged;
};

// The files of a rebuild going into place: the step goes on until each
// replaced file's "NAME.~new" is renamed over it and each removed one is
// gone.
struct RebuildStep {
  struct Entry {
    bool replace = true;
    std::string name;
  };
  std::vector<Entry> entries;
};

// A record of a kind this build does not know.
struct UnknownRecord {
  char kind = 0;
  std::string rest;
};

struct Journal {
  std::string simDir;
  std::optional<LentFile> raceCfg;
  std::optional<std::string> strengthsCarsDir;
  std::optional<LentFile> carSet;
  std::optional<ScoringIntent> scoring;
  std::optional<UndoIntent> undo;
  std::optional<LentSlots> savedGame;
  std::optional<PutAwayStep> putAway;
  std::optional<BuildSwapStep> buildSwap;
  std::optional<RebuildStep> rebuild;
  std::vector<UnknownRecord> unknown;

  // Whether the journal lends files of the simulator's folder.
  bool LendsSimulatorFiles() const { return raceCfg || strengthsCarsDir || carSet || savedGame; }
  // Whether it holds a step of season_check's own commands.
  bool HoldsCommandSteps() const { return undo || putAway || buildSwap || rebuild; }
  bool Empty() const {
    return !LendsSimulatorFiles() && !scoring && !HoldsCommandSteps() && unknown.empty();
  }
};

std::uint32_t Checksum(std::string_view bytes);

// The journal's bytes, and the journal of such bytes (nothing when they are
// not a whole journal).
std::string SerializeJournal(const Journal& journal);
std::optional<Journal> ParseJournal(std::string_view bytes);

// The journal of the util folder: empty when there is none; nothing when
// it is there but cannot be read or is not whole.
std::optional<Journal> ReadJournal(const SeasonContext& context);

// Writes the journal (removes it when it is empty). False when it could not
// be written; the file on disk is then as it was.
[[nodiscard]] bool WriteJournal(const SeasonContext& context, const Journal& journal);

// Reads the journal, lets `change` change it and writes it back. False when
// it could not be read or written.
[[nodiscard]] bool UpdateJournal(const SeasonContext& context,
                                 const std::function<void(Journal&)>& change);

// UpdateJournal for a step whose work is on disk already, so that the
// journal only forgets it: when that cannot be written the step stays, and
// the next start finds it done.
void ForgetInJournal(const SeasonContext& context, const std::function<void(Journal&)>& change);

}  // namespace engine
