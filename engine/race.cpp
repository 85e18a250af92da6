#include "engine/race.h"

#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"

namespace engine {

RaceRun::RaceRun(const SeasonProfile& profile)
    : context_(profile), table_(std::make_unique<FieldTable>()) {}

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
    return SessionResult::kCarsMissing;
  }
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
  return engine::ScoreAndAdvance(context_, *table_, dialog);
}

std::string RaceRun::ReportName(RaceReport report) const {
  return engine::ReportName(context_.raceText, report);
}

std::string RaceRun::ReportPath(RaceReport report) const {
  return InUtilFolder(context_.utilDir, ReportName(report));
}

}  // namespace engine
