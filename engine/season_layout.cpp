#include "engine/season_layout.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "engine/paths.h"
#include "engine/text_builder.h"

namespace engine {

std::string RaceText(int raceNumber) {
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

// dst becomes the pieces joined, lower case, in its own storage: a context
// derives its paths once per race, and the buffers of the last race fit.
template <typename Pieces>
void AssignLowerJoined(std::string& dst, const Pieces& pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  dst.clear();
  {
    TextBuilder joined(dst, size);
    for (std::string_view p : pieces) joined.Append(p);
  }
  ToLowerInPlace(dst);
}

void AssignLower(std::string& dst, std::initializer_list<std::string_view> pieces) {
  AssignLowerJoined(dst, pieces);
}

// utilDir\races\NN\NN + suffix, in its pieces.
std::array<std::string_view, 8> RaceFilePieces(const SeasonContext& context, std::string_view nn,
                                               std::string_view suffix) {
  return {context.utilDir, "\\", kRacesFolderName, "\\", nn, "\\", nn, suffix};
}

void AssignRaceFilePath(std::string& dst, const SeasonContext& context, std::string_view nn,
                        std::string_view suffix) {
  AssignLowerJoined(dst, RaceFilePieces(context, nn, suffix));
}

}  // namespace

std::string RaceFilePath(const SeasonContext& context, int raceNumber, std::string_view suffix) {
  std::string out;
  AssignRaceFilePath(out, context, RaceText(raceNumber), suffix);
  return out;
}

std::size_t RaceFilePathSize(const SeasonContext& context, int raceNumber,
                             std::string_view suffix) {
  std::size_t size = 0;
  const std::string nn = RaceText(raceNumber);
  for (std::string_view p : RaceFilePieces(context, nn, suffix)) size += p.size();
  return size;
}

std::string RaceCarSetListPath(const SeasonContext& context) {
  std::string out;
  AssignRaceCarSetListPath(out, context);
  return out;
}

void AssignRaceCarSetListPath(std::string& out, const SeasonContext& context) {
  AssignLower(out, {context.utilDir, "\\", kRacesFolderName, "\\", context.raceText, "\\",
                    kCarSetListName});
}

std::string RaceStrengthsPath(const SeasonContext& context) {
  std::string out;
  AssignRaceStrengthsPath(out, context);
  return out;
}

void AssignRaceStrengthsPath(std::string& out, const SeasonContext& context) {
  AssignRaceFilePath(out, context, RaceText(context.raceNumber), kStrengthsFileSuffix);
}

std::string CarsDirectory(const SeasonContext& context) {
  std::string_view list = context.carSetPath;
  std::size_t at = list.find(kCarSetListName);
  if (at == std::string_view::npos) at = AfterLastSeparator(list, "\\");
  return std::string(list.substr(0, at));
}

std::string CarsFolderPath(const SeasonContext& context) {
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
  std::string out;
  AssignTrackFilePath(out, context);
  return out;
}

void AssignTrackFilePath(std::string& out, const SeasonContext& context) {
  AssignLower(out, {context.trackDir, context.currentRace.trackName, ".dat"});
}

void DeriveSimulatorPaths(SeasonContext& context) {
  const std::size_t cut = AfterLastSeparator(context.simExePath, "\\");
  context.simExeName = context.simExePath.substr(cut);
  context.simDir = context.simExePath.substr(0, cut);
  context.carSetPath = ToLower(context.simDir + kCarsFolderName + "\\" + kCarSetListName);
  context.raceCfgPath = ToLower(context.simDir + kRaceConfigName);
}

void DeriveRaceFolderPaths(SeasonContext& context) {
  context.raceText = RaceText(context.raceNumber);
  AssignLower(context.trackDir,
              {context.simDir, kTracksFolderName, "\\", context.currentRace.trackName, "\\"});
  AssignRaceFilePath(context.gridPath, context, context.raceText, kGridFileSuffix);
  AssignRaceFilePath(context.qualPath, context, context.raceText, kQualFileSuffix);
}

void DeriveRacePaths(SeasonContext& context) {
  DeriveRaceFolderPaths(context);
  AssignLower(context.savedGamePath, {context.trackDir, context.profile->savedGameName});
  AssignLower(context.simQualResultPath, {context.simDir, context.raceText, kSimQualResultSuffix});
  AssignLower(context.simRaceResultPath, {context.simDir, context.raceText, kSimRaceResultSuffix});
}

void DerivePaths(SeasonContext& context) {
  DeriveSimulatorPaths(context);
  DeriveRacePaths(context);
}

}  // namespace engine
