/*
 * Carries one race through its steps by handing a single season context and a single field table
 * to the engine's functions. Most steps only forward to those functions and return their result.
 * Making the grid is the exception: it chains four calls and folds their outcomes into one session
 * result. The table is shared state: the grid step loads it, and the race and scoring steps are
 * then given the same object. The report functions work from the context alone, so they also serve
 * a race whose reports an earlier run wrote.
 */
#include "engine/race.h"

#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace engine {

RaceRun::RaceRun(const SeasonProfile& profile)
    : context_(profile), table_(std::make_unique<FieldTable>()) {}

RaceRun::RaceRun(SeasonContext opened)
    : context_(std::move(opened)), table_(std::make_unique<FieldTable>()) {}

RaceRun::~RaceRun() = default;

OpenResult RaceRun::Open(UserDialog& dialog) {
  return OpenSeason(context_, dialog);
}

InstallResult RaceRun::InstallCarSet(UserDialog& dialog) {
  return InstallRaceCarSet(context_, dialog, playerName_);
}

SessionResult RaceRun::Qualify(UserDialog& dialog) {
  return RunQualifyingSession(context_, *table_, dialog);
}

SessionResult RaceRun::MakeGrid(UserDialog& dialog) {
  if (LoadField(context_, *table_) == FieldResult::kCarsMissing) {
    // The table stays as the failed load left it, and WriteMissingCarsList takes the car names
    // from it.
    return SessionResult::kCarsMissing;
  }
  // Needs the loaded field, since the player's line is found by entry 0's exportName.
  ReadPlayerQualifying(context_, *table_);
  ReadRealQualifying(context_, *table_);
  switch (ComputeGrid(context_, *table_, dialog)) {
    case GridResult::kDone:
      return SessionResult::kDone;
    case GridResult::kFailed:
      break;
  }
  return SessionResult::kFailed;
}

SessionResult RaceRun::Race(UserDialog& dialog) {
  return RunRaceSession(context_, *table_, dialog);
}

ArchiveResult RaceRun::Archive(UserDialog& dialog) {
  return ArchiveRaceResults(context_, dialog);
}

ScoreAndAdvanceResult RaceRun::ScoreAndAdvance(UserDialog& dialog) {
  // The engine:: is needed: the member of the same name hides the free function, here and in
  // ReportName.
  return engine::ScoreAndAdvance(context_, *table_, dialog);
}

std::string RaceRun::ReportName(RaceReport report) const {
  return engine::ReportName(context_.raceText, report);
}

std::string RaceRun::ReportPath(RaceReport report) const {
  return InUtilFolder(context_.utilDir, ReportName(report));
}

bool RaceRun::QualifyingReported() const {
  // Existence is enough as a test because ComputeGrid leaves no report that it could not write
  // whole.
  return platform::Exists(ReportPath(RaceReport::kQualifying));
}

std::vector<std::string> RaceRun::ReportLines(RaceReport report) const {
  std::vector<std::string> pieces;
  platform::File in =
      platform::Open(ReportPath(report), platform::OpenFor::kRead, platform::FileMode::kText);
  if (!in) return pieces;
  // With a limit of 8, a line of 10 characters and its '\n' comes as pieces of 8 and 3.
  std::string piece;
  while (in.ReadLine(piece, context_.profile->reportLineChars)) pieces.push_back(piece);
  return pieces;
}

bool RaceRun::WriteMissingCarsList() const {
  const std::string path = InUtilFolder(context_.utilDir, kMissingCarsName);
  platform::File out = platform::Open(path, platform::OpenFor::kCreate, platform::FileMode::kText);
  bool written = out && out.Write(ComposeText(context_.profile->texts->screens.missingCarsList,
                                              {MissingCars()}));
  // Close stands first so that it runs even after a failed write, and its own failure counts too.
  written = out.Close() && written;
  if (written) return true;
  // A list that a full disk (or a link in its place) kept out is not left
  // half written.
  if (!platform::IsLink(path)) static_cast<void>(platform::Remove(path));  // failure told anyway
  return false;
}

std::string SimulatorPathAsTyped(std::string_view typed) {
  // Only a leading '/' marks a host path, so "C:\SIM" and an empty entry come back unchanged.
  if (typed.empty() || typed.front() != '/') return std::string(typed);
  std::string dos = platform::DosPathOf(typed);
  return dos.empty() ? std::string(typed) : dos;
}

}  // namespace engine
