/*
 * Builds the names and paths of a season's files by joining strings; nothing here opens or checks
 * a file. The Derive functions store paths in the context, and the other functions return theirs
 * to the caller. Each stage feeds the next: simExePath gives simDir, simDir and the track name
 * give trackDir, and trackDir gives the saved game's path. After a change of race number or track,
 * the stored race paths stay as they were until they are derived again.
 */
#include "engine/season_layout.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "engine/paths.h"

namespace engine {

std::string RaceText(int raceNumber) {
  // Sixteen bytes hold a 32-bit int with its sign and closing zero, so no digit is cut off.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", raceNumber);
  return buf;
}

std::string ReportName(std::string_view raceText, RaceReport report) {
  std::string name(raceText);
  switch (report) {
    case RaceReport::kQualifying:
      return name + "qual_r.stn";
    case RaceReport::kRace:
      return name + "race.stn";
    // Leaves the switch for the last return, so a value outside the enumerators gets the standings
    // name too.
    case RaceReport::kStandings:
      break;
  }
  return name + "stand.stn";
}

std::string PointsBackupName(std::string_view raceText) {
  return std::string(raceText) + "points.bak";
}

std::string PointsUndoneName(std::string_view raceText) {
  return std::string(raceText) + "points.und";
}

std::string RebuiltPointsCopyName(std::string_view stamp) {
  return "kaldora-" + std::string(stamp) + ".pts";
}

std::string JoinedPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // A forward slash also counts as a separator here. The empty test must come first, since back()
  // needs at least one character.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

std::string UtilFilePath(const SeasonContext& context, std::string_view name) {
  return ToLower(JoinedPath(context.utilDir, name));
}

std::string InUtilFolder(std::string_view utilDir, std::string_view name) {
  return JoinedPath(utilDir, name);
}

std::string KeptStrengthsPath(const SeasonContext& context) {
  return UtilFilePath(context, kKeptStrengthsName);
}

namespace {

// The pieces joined, lower case.
std::string LowerJoined(std::initializer_list<std::string_view> pieces) {
  std::string path;
  // No separator is put between the pieces, so callers pass each "\" themselves.
  for (std::string_view p : pieces) path += p;
  return ToLower(path);
}

// A file below the util folder's races folder, joined as every util file.
std::string InRacesFolder(const SeasonContext& context,
                          std::initializer_list<std::string_view> below) {
  return ToLower(JoinedPath(context.utilDir, LowerJoined(below)));
}

// utilDir\races\NN\NN + suffix.
std::string RaceFile(const SeasonContext& context, std::string_view nn, std::string_view suffix) {
  return InRacesFolder(context, {kRacesFolderName, "\\", nn, "\\", nn, suffix});
}

}  // namespace

std::string RaceFilePath(const SeasonContext& context, int raceNumber, std::string_view suffix) {
  return RaceFile(context, RaceText(raceNumber), suffix);
}

std::string RaceCarSetListPath(const SeasonContext& context) {
  // Takes raceText as stored, so DeriveRaceFolderPaths must have run for this race;
  // RaceStrengthsPath formats raceNumber itself and does not depend on that.
  return InRacesFolder(context, {kRacesFolderName, "\\", context.raceText, "\\", kCarSetListName});
}

std::string RaceStrengthsPath(const SeasonContext& context) {
  return RaceFile(context, RaceText(context.raceNumber), kStrengthsFileSuffix);
}

std::string CarsDirectory(const SeasonContext& context) {
  std::string_view list = context.carSetPath;
  std::size_t at = list.find(kCarSetListName);
  // A path without the usual list name is cut after its last backslash instead, so the result
  // still ends in its separator.
  if (at == std::string_view::npos) at = AfterLastSeparator(list, "\\");
  return std::string(list.substr(0, at));
}

std::string CarsFolderPath(const SeasonContext& context) {
  // simDir keeps its trailing backslash from DeriveSimulatorPaths, so none is added.
  return context.simDir + kCarsFolderName;
}

std::string TracksFolderPath(const SeasonContext& context) {
  return context.simDir + kTracksFolderName;
}

std::string CarFilePath(const SeasonContext& context, std::string_view carFileName) {
  return CarsDirectory(context) + std::string(carFileName);
}

std::string PlayerCarPath(const SeasonContext& context) {
  return CarFilePath(context, kPlayerCarName);
}

std::string TrackFilePath(const SeasonContext& context) {
  return LowerJoined({context.trackDir, context.currentRace.trackName, ".dat"});
}

void DeriveSimulatorPaths(SeasonContext& context) {
  // For "c:\sim\sim.exe" cut is 7: simDir becomes "c:\sim\" and simExeName "sim.exe".
  const std::size_t cut = AfterLastSeparator(context.simExePath, "\\");
  context.simExeName = context.simExePath.substr(cut);
  context.simDir = context.simExePath.substr(0, cut);
  context.carSetPath = ToLower(context.simDir + kCarsFolderName + "\\" + kCarSetListName);
  context.raceCfgPath = ToLower(context.simDir + kRaceConfigName);
}

void DeriveRaceFolderPaths(SeasonContext& context) {
  // Set first, because gridPath and qualPath below are built from it.
  context.raceText = RaceText(context.raceNumber);
  context.trackDir =
      LowerJoined({context.simDir, kTracksFolderName, "\\", context.currentRace.trackName, "\\"});
  context.gridPath = RaceFile(context, context.raceText, kGridFileSuffix);
  context.qualPath = RaceFile(context, context.raceText, kQualFileSuffix);
}

void DeriveRacePaths(SeasonContext& context) {
  DeriveRaceFolderPaths(context);
  context.savedGamePath = LowerJoined({context.trackDir, context.profile->savedGameName});
  context.simQualResultPath = LowerJoined({context.simDir, context.raceText, kSimQualResultSuffix});
  context.simRaceResultPath = LowerJoined({context.simDir, context.raceText, kSimRaceResultSuffix});
}

void DerivePaths(SeasonContext& context) {
  // Must come first: the race paths start with the simDir it sets.
  DeriveSimulatorPaths(context);
  DeriveRacePaths(context);
}

}  // namespace engine
