// One race as both programs run it: the run's SeasonContext, the race's
// FieldTable and the player's name, and the steps of a race in their order.
// The front ends call only this face; each keeps its own questions, texts
// and the place where it offers to try a step again.
#pragma once

#include <memory>
#include <string>

#include "engine/results.h"
#include "engine/season.h"
#include "engine/season_layout.h"

namespace engine {

class RaceRun {
 public:
  explicit RaceRun(const SeasonProfile& profile);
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

  SeasonContext& Context() { return context_; }
  const SeasonContext& Context() const { return context_; }
  FieldTable& Table() { return *table_; }
  const FieldTable& Table() const { return *table_; }
  const std::string& MissingCars() const { return table_->missingCars; }
  const std::string& PlayerName() const { return playerName_; }
  // For a run whose car set was installed before (the screens' tests).
  void SetPlayerName(std::string name) { playerName_ = std::move(name); }

 private:
  SeasonContext context_;
  std::unique_ptr<FieldTable> table_;
  std::string playerName_;
};

}  // namespace engine
