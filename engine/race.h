// One race as both programs run it: the run's SeasonContext, the race's
// FieldTable and the player's name, the steps of a race in their order and
// the season files the front ends show. The front ends call only this
// face; each keeps its own questions, texts and the place where it offers
// to try a step again.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/results.h"
#include "engine/season.h"
#include "engine/season_layout.h"

namespace engine {

class RaceRun {
 public:
  explicit RaceRun(const SeasonProfile& profile);
  // A run over a season opened before (the context its start-up left): the
  // steps from the car set on.
  explicit RaceRun(SeasonContext opened);
  ~RaceRun();
  RaceRun(const RaceRun&) = delete;
  RaceRun& operator=(const RaceRun&) = delete;

  // 1. The start-up: season file, car set, calendar and race folder checks.
  OpenResult Open(UserDialog& dialog);
  // 2. The race's car set into the simulator; reads the player's name.
  InstallResult InstallCarSet(UserDialog& dialog);
  // 3. The qualifying session.
  SessionResult Qualify(UserDialog& dialog);
  // 4. The grid: the field loaded, both qualifyings read, the grid computed
  // into the saved game and the qualifying report. kCarsMissing when the
  // field cannot be loaded (MissingCars() names the cars; nothing told);
  // kFailed when the grid cannot be made (told).
  SessionResult MakeGrid(UserDialog& dialog);
  // 5. The race session.
  SessionResult Race(UserDialog& dialog);
  // 6. The simulator's race results into the race report.
  ArchiveResult Archive(UserDialog& dialog);
  // 7 and 8. The race scored into the season and the standings report,
  // and the season file on to the next race, as one step that completes or
  // never happened (the journal keeps it across a dead run).
  ScoreAndAdvanceResult ScoreAndAdvance(UserDialog& dialog);

  // A report of this race: its name in the util folder (the current
  // directory), and its full path there.
  std::string ReportName(RaceReport report) const;
  std::string ReportPath(RaceReport report) const;
  // True when this race's qualifying has been run to its report (in this
  // run or an earlier one): the race may be run.
  bool QualifyingReported() const;
  // The report as the program reads it, a piece at a time: C fgets pieces
  // of at most profile.reportLineChars characters, each holding its line's
  // '\n' where the line ends within it (a longer line comes in pieces, a
  // last line without an end comes without one). Nothing when the report
  // cannot be opened; the pieces before a read that fails.
  std::vector<std::string> ReportLines(RaceReport report) const;
  // Names MissingCars() in missing.txt in the util folder. False when the
  // list cannot be written whole; it is then not left half written.
  [[nodiscard]] bool WriteMissingCarsList() const;

  const SeasonContext& Context() const { return context_; }
  // The Windows program's marks of the sessions done in this run, which it
  // does not run again.
  void MarkQualified() { context_.qualified = true; }
  void MarkRaced() { context_.raced = true; }
  void MarkStandingsDone() { context_.standingsDone = true; }

  FieldTable& Table() { return *table_; }
  const FieldTable& Table() const { return *table_; }
  const std::string& MissingCars() const { return table_->missingCars; }
  // Read from the player's car file when the car set is installed.
  const std::string& PlayerName() const { return playerName_; }

 private:
  SeasonContext context_;
  std::unique_ptr<FieldTable> table_;
  std::string playerName_;
};

// The simulator's path as the DOS program takes what the user typed: a
// host path ("/home/...") is the DOS path of that file (as typed when no
// drive maps it); anything else stays as typed.
std::string SimulatorPathAsTyped(std::string_view typed);

}  // namespace engine
