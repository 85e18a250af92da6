// The Windows program's texts.
#include "engine/texts.h"

namespace engine {
namespace {

using K = MessageKind;
using E = Emphasis;

// Designated initializers must follow the order in which the members are declared, so a new text
// goes at the matching place here, not at the end. The {} marks carry no names and are told apart
// by position alone: in tooManyCars the race's car count comes first and the limit second, so
// rewording must keep their number and order. Window messages leave out the emphasis and get the
// member's default. reportStored closes a quote that each entry of reportStoredTexts opens: text 1
// with a file name X gives "Race results were stored to", then 'X' and "file in Kaldora directory
// !". Entry n of reportCaptions belongs to entry n of reportStoredTexts.
const ProgramTexts kTexts = {
    // ---- season file, calendar and start-up checks -----------------------
    .startup =
        {
            .copySourceMissing = {K::kError, "Error !",
                                  "The following file was not found:\n  '{}'\nPatching can't "
                                  "continue - check the directories !",
                                  E::kNone},
            .simPathPrompt = "Please select your nascar99 starting file (exe) ",
            .simNotFound = {K::kError, "Error !", "' {}' file \nwas not found in your system !",
                            E::kNone},
            .simPathTooLong = {K::kError, "Error !",
                               "The path of the following file is too long for this util:\n"
                               "  '{}'\nPlease select your nascar99 starting file from a "
                               "shorter path !",
                               E::kNone},
            .buschQuestion = {},
            .seasonFileDamaged = {K::kError, "Error !",
                                  "'kaldora.ini' file is probably damaged !!!\n"
                                  "The util will try to delete this file, but if it'll be\n"
                                  "unsuccesful, please delete it by yourself !!!\n",
                                  E::kNone},
            .seasonFileNotWritable = {K::kError, "Error !",
                                      "The following file cannot be written:\n  '{}'\n"
                                      "It was left as it is. Make it writable and start the "
                                      "util again !\n",
                                      E::kNone},
            .seasonFileNotCreated = {K::kError, "Error !",
                                     "The following file cannot be created:\n  '{}'\n"
                                     "The disk may be full or the util directory read only. "
                                     "Make room and start the util again !\n",
                                     E::kNone},
            .utilDirTooLong = {K::kError, "Error !",
                               "The path of the util directory is too long:\n  '{}'\n"
                               "Exit, move the util to a shorter path and start it again !",
                               E::kNone},
            .carSetMissing = {K::kError, "Error !",
                              "You must use Tessik original carset\n"
                              "as the base for building updated carsets for this util !\n"
                              "Exit, copy the carset to Nascar99 CARS directory\n"
                              "and start the util again !",
                              E::kNone},
            .calendarMissing = {K::kError, "Error !",
                                "'kaldora.cal' file was not found in the util directory !\n"
                                "This is key file for this util, which won't work without it "
                                "!!!\n"
                                "Exit, then copy this file to util directory and start again !",
                                E::kNone},
            .tooFewRaces = {K::kError, "Error !",
                            "You don't have enough races in your calendar !!!\n"
                            "Please correct this before running this program !\n"
                            "Exit, then verify # of races in 'kaldora.cal' file !",
                            E::kNone},
            .tooManyRaces = {K::kError, "Error !",
                             "You have too many races in your calendar !!!\n"
                             "This util can't run more than {} races in a season !\n"
                             "Exit, then verify # of races in 'kaldora.cal' file !",
                             E::kNone},
            .seasonOver = {K::kWarning, "Warning !",
                           "Your season is over !!!\n"
                           "Press any key, delete 'kaldora,ini' file and start new season !\n"
                           "Or file it away and start a new one with:\n"
                           "  season_check --new-season <util folder>\n",
                           E::kNone},
            .raceDataMissing =
                {K::kError, "Error !",
                 "Wrong entry in 'kaldora.cal' file - no data for current race !!!\n"
                 "After track name there are supposed to be:\n"
                 " number of cars, AI Cars strength, Real cars strength, type of race\n"
                 " temperaturem, wind speed and wind direction !\n"
                 "Exit and make sure those values are in 'kaldora.cal' file !",
                 E::kNone},
            .badTrackName =
                {K::kError, "Error !",
                 "Wrong entry in 'kaldora.cal' file !!!\n"
                 "Unknown track name, please correct track entry !\n"
                 " Number of cars, AI Cars strength, Real cars strength and type of race !\n"
                 "Exit and make sure that track name is correct in 'kaldora.cal' file !!",
                 E::kNone},
            .trackFileMissing =
                {K::kError, "Error !",
                 "The following track name was not found in your 'tracks' directory:\n  '{}'\n"
                 "Exit, check if trackname is correct in 'kaldora.cal'\n"
                 "or track exists in your TRACKS directory !",
                 E::kNone},
            .tooManyCars = {K::kError, "Error !",
                            "Wrong entry in 'kaldora.cal' file !!!\n"
                            "The current race has {} cars, but this util can't run more than {} "
                            "cars in a race !\n"
                            "Exit and correct the number of cars in 'kaldora.cal' file !",
                            E::kNone},
            .gridMissing = {K::kError, "Error !",
                            "The following file is missing, but is necessary to run the race:\n"
                            "  '{}'\nExit and make sure that this file is present\n"
                            " in the RACES/#RACE directory !",
                            E::kNone},
            .qualMissing = {K::kError, "Error !",
                            "The following file is missing, but is necessary to run the race:\n"
                            "  '{}'\nExit and make sure that this file is present in the "
                            "RACES/#RACE directory !",
                            E::kNone},
            .pointsMissing = {K::kError, "Error !",
                              "The following file is missing, but is necessary to run the race:\n"
                              "  'kaldora.pts'\nExit and make sure that this file is present in "
                              "the util directory !",
                              E::kNone},
        },

    // ---- car set, car files and car-set installation ---------------------
    .cars =
        {
            .carSetInstalled = {K::kInformation, "Information !",
                                "New cars were added to cars directory\nand new starting grid "
                                "(LST) file was created !\n",
                                E::kNone},
            .strengthsFileMissing = {K::kWarning, "Warning !",
                                     "Following file (race strengths) was not found:\n  '{}'\nThe "
                                     "race will run with the cars' own strengths !\n",
                                     E::kNone},
            .carSetListShort = "KALDORA.LST HOLDS {} OF {} CARS",
        },

    // ---- simulator configuration and sessions ----------------------------
    .sessions =
        {
            .qualifyingStarting = {K::kInformation, "Information !",
                                   "Now the game will start\nPlease qualify and save the "
                                   "qualification results with correct name !\n",
                                   E::kNone},
            .savedGameMissing = {K::kError, "Error !",
                                 "Saved qualify results (BIN) file was not found:\n  '{}'\nI "
                                 "can't start the race !\n",
                                 E::kNone},
            .qualResultsMissing = {K::kError, "Error !",
                                   "Saved qualify results (STN) file was not found:\n  '{}'\nI "
                                   "can't start the race !\n",
                                   E::kNone},
            .qualifyingOver = {K::kInformation, "Info !",
                               "Qualification is over !\nNow you can run the race session !",
                               E::kNone},
            .raceStarting = {K::kInformation, "Info !",
                             "Now the game will start !\nPlease run the Race and save the race "
                             "results with correct name.\nYou may also exit the race and return "
                             "later to race, but do not save results.\n",
                             E::kNone},
            .raceResultsMissing = {K::kError, "Error !",
                                   "Following file (race results) was not found:\n  '{}'\nI "
                                   "can't generate the standings and statistics !\n",
                                   E::kNone},
            .raceOver = {K::kInformation, "Info !",
                         "Race is over !!!\nNow you can generate the standings and "
                         "statistics.\n",
                         E::kNone},
            .reportNotWritten = {K::kError, "Error !",
                                 "Following file (race results) could not be written:\n  "
                                 "'{}'\nI can't generate the standings and statistics !\n",
                                 E::kNone},
            .dosboxMissing = {K::kError, "Error !",
                              "The simulator is a DOS program: DOSBox runs it, and DOSBox was "
                              "not found !\nInstall DOSBox, or write the path of its program "
                              "into:\n  '{}'\n",
                              E::kNone},
            .dosboxNamedMissing = {K::kError, "Error !",
                                   "The DOSBox program was not found:\n  '{}'\n"
                                   "Write its full path into:\n  '{}'\n",
                                   E::kNone},
            .dosboxLongName = {K::kError, "Error !",
                               "DOSBox shows the following name to DOS only under a short "
                               "name:\n  '{}'\nRename it to 8 letters at most (and 3 after "
                               "the dot) !\n",
                               E::kNone},
            .dosboxCharacter = {K::kError, "Error !",
                                "DOSBox would take a character of the following as its own "
                                "command:\n  '{}'\nLeave out & | < > % and \" !\n",
                                E::kNone},
            .dosboxTooManyMounts = {K::kError, "Error !",
                                    "Too many mount lines for DOSBox in the [autoexec] of:\n"
                                    "  '{}'\nKeep 6 mount and imgmount lines there at most !\n",
                                    E::kNone},
            .simDirNotEntered = {K::kError, "Error !",
                                 "The simulator's folder could not be made current:\n  '{}'\n"
                                 "I can't start the game !\n",
                                 E::kNone},
            .parametersPrompt = nullptr,
            .reportTitleLine = "          Race results:\n",
            .reportRaceLine = "               Race No ",
        },

    // ---- qualifying and grid ---------------------------------------------
    .grid =
        {
            .reportTitle = "          Qualifying order in Race No {} at {} track\n\n",
            .playerResultMissing = {K::kError, "Error !",
                                    "Your qualifying result was not found !\n"
                                    "Check that you qualified and saved your qualifying "
                                    "results and your game:\n  '{}'\n  '{}'\n"
                                    "I can't generate the starting grid !\n",
                                    E::kNone},
            .savedGameFailed = {K::kError, "Error !",
                                "The following file (saved game) could not be read or "
                                "written:\n  '{}'\nI can't generate the starting grid !\n",
                                E::kNone},
            .driversWithoutTime = {K::kWarning, "Warning !",
                                   "The following drivers have no qualifying time in:\n  '{}'\n"
                                   "{}\nThey will start from the back of the grid !\n",
                                   E::kNone},
            .reportNotWritten = {K::kError, "Error !",
                                 "The following file (qualifying results) could not be "
                                 "written:\n  '{}'\nThe disk may be full. Qualify again !\n",
                                 E::kNone},
            .journalNotWritten = {K::kError, "Error !",
                                  "The following file could not be written:\n  '{}'\n"
                                  "The saved game was not changed. I can't generate the "
                                  "starting grid !\n",
                                  E::kNone},
        },

    // ---- scoring and standings -------------------------------------------
    .standings =
        {
            .reportHeading =
                "Pos. #num  Driver                    points starts wins poles lcompl lled  "
                "top5 top10 best worst\n"
                "============================================================================="
                "====================\n",
            .resultsMissing = {K::kError, "Error !",
                               "Following file (Race results) was not found:\n  '{}'\n"
                               "Probably Race was not finished !!!",
                               E::kNone},
            .pointsUnreadable = {K::kError, "Error !",
                                 "The following file could not be read:\n  '{}'\n"
                                 "I can't generate the standings !\n",
                                 E::kNone},
            .fileNotWritten = {K::kError, "Error !",
                               "The following file could not be written:\n  '{}'\n"
                               "The season points file was not changed !\n",
                               E::kNone},
            .tooManyDrivers = {K::kError, "Error !",
                               "Too many drivers in your season !!!\n"
                               "The standings can hold 100 drivers, this race would make "
                               "{}.\nThe season points file was not changed !\n",
                               E::kNone},
            .earlierSeason = {K::kWarning, "Warning !",
                              "This is Race No 01, but '{}' holds points of earlier races !\n"
                              "This race will be added to them (the old season is kept in "
                              "'{}').\n"
                              "A new season starts clean with:\n"
                              "  season_check --new-season <util folder>\n",
                              E::kNone},
        },

    // ---- files a session could not put back --------------------------------
    .safety =
        {
            .strengthsNotKept = {K::kError, "Error !",
                                 "The cars' own strengths could not be saved in:\n  '{}'\n"
                                 "No car was changed, the race can't start !\n",
                                 E::kNone},
            .strengthsNotRestored = {K::kWarning, "Warning !",
                                     "Some cars still have the race strengths !\n"
                                     "Their own strengths are kept in:\n  '{}'\n"
                                     "and will be written back after your next race !\n",
                                     E::kNone},
            .raceCfgNotRestored = {K::kError, "Error !",
                                   "The following file could not be restored:\n  '{}'\n"
                                   "It still holds the settings of this race !\n",
                                   E::kNone},
            .utilDirNotRestored = {K::kError, "Error !",
                                   "The util directory could not be made current again:\n"
                                   "  '{}'\nExit and start the util again !\n",
                                   E::kNone},
            .seasonInUse = {K::kError, "Error !",
                            "This season is in use by another util ('{}') !\n"
                            "Only one util can run a season at a time.\n"
                            "Exit, finish the other one and start again !\n",
                            E::kNone},
            .simulatorInUse = {K::kError, "Error !",
                               "The simulator in the following directory is in use by another "
                               "util ('{}'):\n  '{}'\n"
                               "Exit, finish the other one and start again !\n",
                               E::kNone},
            .simulatorLent = {K::kError, "Error !",
                              "The simulator is in use by the util of another season, or still "
                              "holds its race settings or strengths because that util was "
                              "stopped before it had finished:\n  '{}'\n"
                              "Exit, let that util finish or start it again, and then start "
                              "this one again !\n",
                              E::kNone},
            .lockNotWritable = {K::kError, "Error !",
                                "The following file cannot be written:\n  '{}'\n"
                                "Nothing was changed. Exit and make the directory writable !\n",
                                E::kNone},
            .recovered = {K::kWarning, "Warning !",
                          "The last run of the util was stopped before it had finished !\n"
                          "What it had left was put back:\n  {}\n",
                          E::kNone},
            .journalSetAside = {K::kWarning, "Warning !",
                                "The last run of the util was stopped before it had finished, "
                                "and the journal of what it had lent the simulator could not be "
                                "read or names files that are not this season's. It was kept "
                                "as:\n  '{}'\n"
                                "Nothing it names was put back: check the simulator's race.cfg "
                                "and the strengths of its cars !\n",
                                E::kNone},
            .notRecovered = {K::kError, "Error !",
                             "The last run of the util was stopped before it had finished, and "
                             "the following file could not be put back:\n  '{}'\n"
                             "Exit, make it writable and start the util again !\n",
                             E::kNone},
            .fileNotWritten = {K::kError, "Error !",
                               "The following file could not be written:\n  '{}'\n"
                               "The game was not started, and what was changed was put back !\n",
                               E::kNone},
            .fileIsLink = {K::kError, "Error !",
                           "The following file is a link to another place:\n  '{}'\n"
                           "The util writes no file through a link: put the file itself "
                           "there !\n",
                           E::kNone},
            .fileTooLarge = {K::kError, "Error !",
                             "The following file is too large to be read:\n  '{}'\n"
                             "A season's files are far smaller than {}. Nothing was changed: "
                             "check the file and start again !\n",
                             E::kNone},
            .journalStepsUnknown = {K::kWarning, "Warning !",
                                    "The last run of the util was stopped before it had finished, "
                                    "and its journal holds steps that this version of the util "
                                    "does not know ({}). They were skipped: what they had on loan "
                                    "could not be put back. Check it with the util that wrote "
                                    "them !\n",
                                    E::kNone},
            .recoveredStrengths = "the cars' own strengths",
            .recoveredScored = "race {} scored, the season file moved on",
            .recoveredNotScored = "race {} not scored",
            .recoveredTakenBack = "race {} taken back, the season file set back",
            .recoveredNotTakenBack = "race {} not taken back",
            .recoveredBuilt = "the season built from CSV files",
            .recoveredPutAway = "the last season, put away in {}",
            .recoveredRebuilt = "the season rebuilt from its race archives",
            .recoveredSeparator = ", ",
        },

    // ---- the main window's session commands and results view -------------
    .window =
        {
            .qualifiedAlready = {K::kWarning, "Warning !",
                                 "Qualifications were already ran !\n"
                                 "Please run the race if you didn't make them  !\n"},
            .qualifyingFailed = {K::kError, "Error !",
                                 "Qualification session was unsuccessful !\n'"
                                 "Press 'Retry' to run  it again.\n"
                                 "Press 'Cancel' to exit from qualification.\n"},
            .qualifyingDone = {K::kInformation, "Info !",
                               "Qualification session was successful !\n"
                               "You can now start Race session.\n"},
            .racedAlready = {K::kWarning, "Warning !",
                             "Race was already ran !\n"
                             "Please run the standings if you didn't make them  !\n"},
            .notQualified = {K::kInformation, "Error !",
                             "Qualification session was not completed !\n"
                             "You should qualify before the race !\n"
                             "Please run qualify session again !\n"},
            .raceFailed = {K::kWarning, "Warning !",
                           "Race session was unsuccessful !\n"
                           "You probably exit the race before the end or results file is "
                           "incorrect.\n"
                           "Press 'Retry' to start again, 'Cancel' to exit the session !\n"},
            .raceDone = {K::kInformation, "Info !",
                         "Race session was successful !\n"
                         "You can now generate 'Standings and statistics' !\n"},
            .standingsAlready = {K::kWarning, "Warning !",
                                 "Standings were already generated !\n"
                                 "Please exit the util to complete the Race !\n"},
            .standingsTooEarly = {K::kError, "Error !",
                                  "You can only create Standings after the race is over !\n"
                                  "Run your Race before you choose this option !\n"},
            .standingsDone = {K::kInformation, "Info !",
                              "Standings were sucessfully generated and written to file:\n"
                              "  '{}'\nYou can check this file for your results !\n"},
            // A season file that cannot advance must not pass unseen. The
            // race is scored; the journal keeps the step, and the next start
            // moves the season on instead of scoring the race again.
            .seasonNotAdvanced = {K::kError, "Error !",
                                  "The season file could not be written:\n  '{}'\n"
                                  "The race is scored; the next start of the util will move "
                                  "the season on !\n"},
            .carsMissing = {K::kError, "Error !",
                            "Following cars are missing in the CARS dir:\n{}"
                            "\nExit the util and make sure ALL those cars in the CARS dir\n"
                            "Without them, the util can't determine {} results !!!\n"},
            .qualifyingWord = "qualifying",
            .raceWord = "race",
            .reportStored =
                {K::kInformation, "Information !", "{}{}'\nfile in Kaldora directory !"},
            .reportCaptions = {"Qualifying results", "Race results", "Race results"},
            .reportStoredTexts = {"Qualify results were stored to\n  '",
                                  "Race results were stored to\n  '",
                                  "Standings were stored to \n  '"},
        },

    // The DOS program's screens are not this program's.
    .screens = {},
};

}  // namespace

// The table has internal linkage through the unnamed namespace, so other source files can reach
// these texts only through this function. The const reference lets them read the table but not
// change it. Some members are deliberately empty here, namely buschQuestion, parametersPrompt (a
// null pointer) and screens, so code that works with any ProgramTexts has to allow for a text that
// is not there before it shows or formats it.
const ProgramTexts& KaldoraTexts() {
  // Hands out the one static table without copying it. The reference refers to an object with
  // static storage duration, so a caller may keep it, or a reference to one of its members, after
  // the call returns, and repeated calls yield the same object.
  return kTexts;
}

}  // namespace engine
