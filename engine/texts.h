// Each program's message texts, one table per program (texts_kaldora.cpp,
// texts_velmar.cpp). The engine never spells a text itself: it takes the
// message from its profile's table and fills in the names and paths.
//
// A text holds '\n' line breaks and "{}" where Compose inserts its
// arguments, in order. The DOS program's boxes show each line apart.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

struct MessageText {
  MessageKind kind = MessageKind::kError;
  const char* title = "";
  const char* text = "";
  Emphasis emphasis = Emphasis::kNone;
};

// The message with each "{}" of its text replaced by the next argument.
Message Compose(const MessageText& m, std::initializer_list<std::string_view> args = {});

// Season file, calendar and start-up checks.
struct StartupTexts {
  MessageText copySourceMissing;  // CopyWholeFile: "{}" is the source path

  // The season file.
  const char* simPathPrompt = "";
  MessageText simNotFound;        // "{}": the simulator path
  MessageText simPathTooLong;     // "{}": the refused path
  MessageText buschQuestion;      // asked only where the profile says so
  MessageText seasonFileDamaged;  // the season file is 2 bytes or shorter
  // The season file is there but cannot be opened for writing: "{}" is its
  // path. It is left as it is.
  MessageText seasonFileNotWritable;
  // No season file is there and none can be made (a full disk, a read-only
  // folder): "{}" is its path.
  MessageText seasonFileNotCreated;

  // The start-up checks.
  MessageText utilDirTooLong;  // "{}": the util directory
  MessageText carSetMissing;
  MessageText calendarMissing;
  MessageText tooFewRaces;
  MessageText tooManyRaces;  // "{}": the most races the program can run
  MessageText seasonOver;
  MessageText raceDataMissing;
  MessageText badTrackName;
  MessageText trackFileMissing;  // "{}": the track name
  MessageText tooManyCars;       // "{}" twice: the race's cars, the most cars
  MessageText gridMissing;       // "{}": the grid file's path
  MessageText qualMissing;       // "{}": the qualifying file's path
  MessageText pointsMissing;
};

// Car set, car files and per-race car-set installation.
struct CarTexts {
  MessageText carSetInstalled;
  // The race folder has no race strengths file: "{}" is its path.
  MessageText strengthsFileMissing;
  // The entry of the missing-cars list that stands for the records that the
  // car set list lacks: "{}" the records it holds, "{}" the race's cars.
  const char* carSetListShort = "";
};

// Simulator configuration and session runners.
struct SessionTexts {
  MessageText qualifyingStarting;
  MessageText savedGameMissing;    // "{}" is the saved game's path
  MessageText qualResultsMissing;  // "{}" is the qualifying export's path
  MessageText qualifyingOver;
  MessageText raceStarting;
  MessageText raceResultsMissing;  // "{}" is the race results' path
  MessageText raceOver;
  MessageText reportNotWritten;  // "{}" is the race results report's name
  // A simulator that is a DOS program and no DOSBox to run it: "{}" is the
  // file in which the player may name DOSBox's program.
  MessageText dosboxMissing;
  // The program named there is not there: "{}" is what it names, "{}" the
  // file.
  MessageText dosboxNamedMissing;
  // A folder or file name that DOS shows only under a short name of
  // DOSBox's own: "{}" is the name.
  MessageText dosboxLongName;
  // A parameter or a line of the player's DOSBox configuration that holds a
  // character DOSBox's shell takes as its own: "{}" is the text.
  MessageText dosboxCharacter;
  // The player's dosbox.conf beside the simulator mounts more drives than
  // DOSBox can be given: "{}" is its path.
  MessageText dosboxTooManyMounts;
  // The simulator's folder cannot be made current to start it there: "{}"
  // is the folder.
  MessageText simDirNotEntered;
  // The prompt for the simulator's parameters; nullptr where the program
  // starts the simulator by its name with no parameters.
  const char* parametersPrompt = nullptr;
  // The race results report's header: its first line, and the second line
  // up to the race number.
  const char* reportTitleLine = "";
  const char* reportRaceLine = "";
};

// Qualifying times and the starting grid.
struct GridTexts {
  // Report NNqual_r.stn, first line: "{}" are the race text and the track.
  const char* reportTitle = "";
  // No usable qualifying result of the player: "{}" are the export and the
  // saved game.
  MessageText playerResultMissing;
  // The saved game could not be read or written: "{}" is its path.
  MessageText savedGameFailed;
  // Real drivers without a speed or time, who start from the back: "{}" is
  // the qualifying file, then the names joined by ", ".
  MessageText driversWithoutTime;
  // The report could not be written whole (a full disk): "{}" is its name.
  MessageText reportNotWritten;
  // The journal could not note the slots before they change: "{}" is its
  // path.
  MessageText journalNotWritten;
};

// Race scoring and season standings.
struct StandingsTexts {
  // Report NNstand.stn, the heading under the title (rule line included).
  const char* reportHeading = "";
  // The race results report cannot be opened: "{}" is its name.
  MessageText resultsMissing;
  // The season points file exists but cannot be read: "{}" is its name.
  MessageText pointsUnreadable;
  // A season file could not be written; the points file is as it was:
  // "{}" is the file's name.
  MessageText fileNotWritten;
  // The season would hold more drivers than the standings can: "{}" is the
  // number it would reach.
  MessageText tooManyDrivers;
  // Race 1 is scored while the points file holds earlier races (a season
  // file removed by hand): told before the race is merged into them. "{}"
  // are the points file and the copy of it that the merge keeps.
  MessageText earlierSeason;
};

// Files that a session could not put back as they were.
struct SafetyTexts {
  // The cars' own strengths could not be kept before the race strengths
  // were to be written; no car file was changed: "{}" is the kept file.
  MessageText strengthsNotKept;
  // Some car files still hold the race strengths; their own values stay
  // kept in "{}" and are written back after the next saved race.
  MessageText strengthsNotRestored;
  // race.cfg could not be written back after the run: "{}" is its path.
  MessageText raceCfgNotRestored;
  // The util directory could not be made current again: "{}" is its path.
  MessageText utilDirNotRestored;

  // Another program holds the season: "{}" is its name.
  MessageText seasonInUse;
  // Another program holds the simulator: "{}" its folder, "{}" its name.
  MessageText simulatorInUse;
  // The simulator's files are lent to the season of another util folder
  // (running, or stopped before it had finished): "{}" is that folder.
  MessageText simulatorLent;
  // A lock file cannot be opened for writing: "{}" is its path.
  MessageText lockNotWritable;
  // The last run died; what it left was put back: "{}" lists it.
  MessageText recovered;
  // The journal of a dead run could not be read or names files that are
  // not this season's; it was kept aside as "{}" and nothing it names was
  // put back.
  MessageText journalSetAside;
  // What a dead run left could not be put back: "{}" is the file.
  MessageText notRecovered;
  // A file could not be written before the simulator started; nothing is
  // left changed: "{}" is the file.
  MessageText fileNotWritten;
  // A link where a season or simulator file should be: "{}" is the file.
  MessageText fileIsLink;
  // A file larger than any season's, refused unread; nothing was changed:
  // "{}" is the file, then the limit.
  MessageText fileTooLarge;
  // The journal of a dead run holds steps of kinds that this build does
  // not know (a newer one wrote them): "{}" lists the kinds.
  MessageText journalStepsUnknown;

  // The items that `recovered` lists, joined by recoveredSeparator; "{}" is
  // the race text.
  const char* recoveredStrengths = "";
  const char* recoveredScored = "";
  const char* recoveredNotScored = "";
  const char* recoveredTakenBack = "";
  const char* recoveredNotTakenBack = "";
  // season_check's own steps: a season built from CSV files swapped in,
  // and a season put away ("{}" is its folder).
  const char* recoveredBuilt = "";
  const char* recoveredPutAway = "";
  // A rebuild of the points file and standings reports put into place.
  const char* recoveredRebuilt = "";
  const char* recoveredSeparator = "";
};

// The Windows program's own texts: its session commands and results view
// (empty in the DOS program's table).
struct WindowTexts {
  MessageText qualifiedAlready;
  MessageText qualifyingFailed;  // asked with Retry and Cancel
  MessageText qualifyingDone;
  MessageText racedAlready;
  MessageText notQualified;
  MessageText raceFailed;  // asked with Retry and Cancel
  MessageText raceDone;
  MessageText standingsAlready;
  MessageText standingsTooEarly;
  MessageText standingsDone;      // "{}": the standings report's name
  MessageText seasonNotAdvanced;  // "{}": the season file's name
  // "{}" twice: the missing cars, then the session's word below.
  MessageText carsMissing;
  const char* qualifyingWord = "";
  const char* raceWord = "";
  // The results view: "{}" twice, the report's stored text, then its name.
  MessageText reportStored;
  // By report (qualifying, race, standings): the view's caption and the
  // start of its stored message.
  const char* reportCaptions[3] = {"", "", ""};
  const char* reportStoredTexts[3] = {"", "", ""};
};

// An item of the DOS program's main menu: its line and the lines below it.
struct MenuItemText {
  const char* text = "";
  std::span<const char* const> description;
};

// The DOS program's own texts: its screens, its menu and its questions
// (empty in the Windows program's table). Its boxes show each line of a
// message apart.
struct ScreenTexts {
  const char* graphicsError = "";  // "{}": the graphics system's message
  const char* bannerTitle = "";
  const char* bannerVersion = "";
  const char* goodBye = "";

  // The main menu screen.
  const char* welcomeCaption = "";
  const char* eventCaption = "";
  const char* trackCaption = "";
  const char* menuHint = "";
  const char* menuNote = "";
  MenuItemText menuItems[4];

  // The commands' questions and notes.
  MessageText qualifyingFailed;
  MessageText qualifyingDone;
  MessageText notQualified;
  MessageText raceFailed;
  MessageText raceDone;
  MessageText standingsRefused;
  MessageText standingsDone;      // "{}": the standings report's name
  MessageText seasonNotAdvanced;  // "{}": the season file's name
  MessageText carsMissing;
  // The list of missing cars written to a file: "{}" is the list.
  const char* missingCarsList = "";
  MessageText missingCarsNotWritten;

  // The report screens.
  const char* qualifyingCaption = "";
  const char* raceCaption = "";
  const char* standingsCaption = "";
  const char* standingsColumns = "";
  const char* pressAnyKey = "";
  const char* qualifyingStored = "";  // "{}": the report's name
  const char* raceStored = "";        // "{}": the report's name
};

struct ProgramTexts {
  StartupTexts startup;
  CarTexts cars;
  SessionTexts sessions;
  GridTexts grid;
  StandingsTexts standings;
  SafetyTexts safety;
  WindowTexts window;
  ScreenTexts screens;
};

// A text without a title or kind, with each "{}" replaced by the next
// argument.
std::string ComposeText(const char* text, std::initializer_list<std::string_view> args = {});

const ProgramTexts& KaldoraTexts();
const ProgramTexts& VelmarTexts();

}  // namespace engine
