// Where the files of a season live: the util folder, its race folders and
// the simulator's folder. Every file name of a season and every path built
// from the context is formed here and nowhere else, so that a change of the
// layout is a change of this file.
//
// Names are relative to the util folder, which is the current directory
// while a program runs; paths are full DOS paths, lower case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

// ---------------------------------------------------------------------------
// The util folder

inline constexpr const char* kCalendarFileName = "kaldora.cal";
// The season files of the two programs; either program's tools read both.
inline constexpr const char* kKaldoraSeasonFileName = "kaldora.ini";
inline constexpr const char* kVelmarSeasonFileName = "velmar.ini";
inline constexpr const char* kSeasonFileNames[] = {kKaldoraSeasonFileName, kVelmarSeasonFileName};
// The season points file and the temporary file a merge goes through.
inline constexpr const char* kPointsFileName = "kaldora.pts";
inline constexpr const char* kPointsTempName = "kaldora.tmp";
// The cars' own strengths, kept while race strengths are in the car files.
inline constexpr const char* kKeptStrengthsName = "kaldora.str";
// The DOS program's list of the car files a race is missing.
inline constexpr const char* kMissingCarsName = "missing.txt";
// What a run has on loan (journal.h), and the lock that keeps a season
// folder to one run (season_lock.h; the simulator folder has one too).
inline constexpr const char* kJournalFileName = "kaldora.jnl";
inline constexpr const char* kLockFileName = "kaldora.lck";
// One line a player may write: the path of DOSBox's program, which runs a
// simulator that is a DOS program.
inline constexpr const char* kDosboxFileName = "dosbox.txt";

// The race number as the per-race file names carry it: "01" ... "99", "100".
std::string RaceText(int raceNumber);

// The three reports a race leaves in the util folder.
enum class RaceReport { kQualifying, kRace, kStandings };

// raceText + "qual_r.stn", "race.stn" or "stand.stn".
std::string ReportName(std::string_view raceText, RaceReport report);
// The copy of the points file that scoring the race keeps ("03points.bak").
std::string PointsBackupName(std::string_view raceText);
// Where taking back race 1, which created the points file, moves it.
std::string PointsUndoneName(std::string_view raceText);
// Where rebuilding the season from its race archives keeps the points file
// it replaces: "kaldora-20261230-101502.pts" for the time stamp given.
std::string RebuiltPointsCopyName(std::string_view stamp);

// The one join of a folder and a name: folder + "\" + name, the case kept.
// A folder that ends in its separator (a drive's root, "C:\") gets no
// second one, and an empty folder (the current directory) none at all.
std::string JoinedPath(std::string_view folder, std::string_view name);
// A file of the util folder by its name, lower case.
std::string UtilFilePath(const SeasonContext& context, std::string_view name);
// JoinedPath(utilDir, name): the path as the user gave the folder.
std::string InUtilFolder(std::string_view utilDir, std::string_view name);
// The kept strengths' path, lower case.
std::string KeptStrengthsPath(const SeasonContext& context);

// ---------------------------------------------------------------------------
// Race folders: utilDir\races\NN\ with the race's files NN + suffix.

inline constexpr const char* kRacesFolderName = "races";
inline constexpr const char* kGridFileSuffix = "grid.txt";
inline constexpr const char* kQualFileSuffix = "qual.txt";
inline constexpr const char* kStrengthsFileSuffix = ".set";
// The race's car set list, installed into the simulator before the race.
inline constexpr const char* kCarSetListName = "kaldora.lst";

// What a race folder holds, by the race type of the calendar line.
enum class RaceType { kQualOnly = 0, kGridAndQual = 1, kPointsOnly = 2 };

// utilDir\races\NN\NN + suffix, lower case (NN has at least two digits).
std::string RaceFilePath(const SeasonContext& context, int raceNumber, std::string_view suffix);
// The current race's car set list and strengths file.
std::string RaceCarSetListPath(const SeasonContext& context);
std::string RaceStrengthsPath(const SeasonContext& context);

// ---------------------------------------------------------------------------
// The simulator's folder

inline constexpr const char* kCarsFolderName = "cars";
inline constexpr const char* kTracksFolderName = "tracks";
inline constexpr const char* kRaceConfigName = "race.cfg";
// The bytes of race.cfg that a session patches and puts back.
inline constexpr std::size_t kRaceConfigSize = 94;
inline constexpr const char* kPlayerCarName = "t_player.car";
inline constexpr const char* kWindowsSavedGameName = "racesave.biw";
inline constexpr const char* kDosSavedGameName = "racesave.bin";
// The simulator's results of a session: raceText + suffix in its folder.
inline constexpr const char* kSimQualResultSuffix = "qual.stn";
inline constexpr const char* kSimRaceResultSuffix = "race.stn";

// The simulator's CARS directory (carSetPath's directory), with its
// trailing backslash.
std::string CarsDirectory(const SeasonContext& context);
// The CARS and TRACKS folders themselves, without a trailing backslash.
std::string CarsFolderPath(const SeasonContext& context);
std::string TracksFolderPath(const SeasonContext& context);
// A car file of the CARS directory, by the name the car set list gives.
std::string CarFilePath(const SeasonContext& context, std::string_view carFileName);
// The player's car file, whose driver name is the player's.
std::string PlayerCarPath(const SeasonContext& context);
// trackDir + the track's name + ".dat", lower case.
std::string TrackFilePath(const SeasonContext& context);

// ---------------------------------------------------------------------------
// Derived paths

// From simExePath: simExeName, simDir, carSetPath and raceCfgPath.
void DeriveSimulatorPaths(SeasonContext& context);
// From utilDir, raceNumber, currentRace.trackName, simDir and the profile:
// raceText, trackDir, gridPath, qualPath, savedGamePath, simQualResultPath
// and simRaceResultPath.
void DeriveRacePaths(SeasonContext& context);
// Only raceText, trackDir, gridPath and qualPath, for a reader of the race
// folder that runs no session.
void DeriveRaceFolderPaths(SeasonContext& context);
// Both, for a context whose simulator and race are known.
void DerivePaths(SeasonContext& context);

}  // namespace engine
