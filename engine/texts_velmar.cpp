// The DOS program's texts. Its boxes show at most four lines; the second
// line is the one that the emphasis colours.
#include "engine/texts.h"

namespace engine {
namespace {

using K = MessageKind;
using E = Emphasis;

// The lines under the main menu's items.
constexpr const char* kItem0Lines[] = {
    "The util will run Nascar 2 and you will qualify at the selected track",
    "Remember: a) use the track as mentioned above",
    "          b) save the qualify results to the NNqual file (NN-race number)",
    "          c) exit the track and save your game",
    "Util will then compare your qualify results to the 'real' drivers times and",
    "new starting grid will be generated",
};
// The array index runs one behind the menu label: this list belongs to the item labelled "2 - Race
// or Continue race session", and the pairing is made by position in menuItems. Its size comes from
// the initialisers, so a line can be added without touching a count. The leading spaces in the
// last string are layout: "After end of race: " takes 19 characters, so 19 spaces put "b)" right
// under "a)". Rewording the text before "a)" means changing the number of spaces to match.
constexpr const char* kItem1Lines[] = {
    "The util run the sim and you must restore your game (after qual/during race)",
    "After end of race: a) save your results to the NNrace file (NN-race number)",
    "                   b) if wrecked use 'Accelerate' feature and the save game",
};
// Shown with "3 - Scoring and generating standings + statistics", the last item that has lines;
// the ESC item after it gets an empty list. The warning in the second line goes with the
// standingsRefused message further down, which tells the user that standings can't be generated
// before the race is run. Like the other two arrays, this one has static storage, so a menu item
// can go on referring to it for the whole run without owning the strings.
constexpr const char* kItem2Lines[] = {
    "After each race standings will be generated, basing on the race results",
    "Remember: do not use this option if your race is not over !",
};

// Designated initialisers must follow the declaration order of the members, so a new text goes in
// the same place here as in its struct. Adjacent literals join into one string, and only '\n'
// starts a new line: copySourceMissing is three literals but four lines, because it has three
// '\n'. A fourth '\n' would pass the box's limit. Most file messages put {} alone after the first
// '\n', so that kSecondLine colours the name. Placeholders carry no numbers, so their order
// matters: tooManyCars has the race's cars first and the limit second.
const ProgramTexts kTexts = {
    // ---- season file, calendar and start-up checks -----------------------
    .startup =
        {
            .copySourceMissing = {K::kError, "Error !!!",
                                  "The following file was not found:\n{}\nPatching can't "
                                  "continue - check the directories !!!\nPress any key to "
                                  "continue",
                                  E::kSecondLine},
            .simPathPrompt = "Please input full path to your Nascar 2 including the filename",
            .simNotFound = {K::kError, "Error !!!",
                            "The following file was not found in your system\n{}\n"
                            "Press any key or press ESCAPE to exit",
                            E::kSecondLine},
            .simPathTooLong = {K::kError, "Error !!!",
                               "The following path is too long for this util !!!\n{}\n"
                               "Install Nascar 2 in a shorter path\n"
                               "Press any key and input the path again",
                               E::kSecondLine},
            .buschQuestion = {K::kInformation, "Question !!!",
                              "Are you using Nascar 2 with Busch (BGNSEP) extension ?\n"
                              "It's important to know, because formats of calendars are "
                              "different\n"
                              "Press 'y' if YES or 'n' if 'NOT'",
                              E::kSecondLine},
            .seasonFileDamaged = {K::kError, "Error !!!",
                                  "'velmar.ini' file is probably damaged !!!\n"
                                  "The size of this file is illegal !\n"
                                  "Press any key to exit, and correct this error !",
                                  E::kNone},
            .seasonFileNotWritable = {K::kError, "Error !!!",
                                      "The following file cannot be written:\n{}\n"
                                      "It was left as it is, make it writable !\n"
                                      "Press any key to exit",
                                      E::kSecondLine},
            .seasonFileNotCreated = {K::kError, "Error !!!",
                                     "The following file cannot be created:\n{}\n"
                                     "Is the disk full or the directory read only ?\n"
                                     "Press any key to exit",
                                     E::kSecondLine},
            .utilDirTooLong = {K::kError, "Error !!!",
                               "The path of the util directory is too long !!!\n{}\n"
                               "Move the util to a shorter path and run it again !\n"
                               "Press any key to exit",
                               E::kSecondLine},
            .carSetMissing = {K::kError, "Error !!!",
                              "You must use Tessik 1999 REAL (1999kesl) carset for N2 !!!\n"
                              "I can't find 'kaldora.lst' file !\n"
                              "Press any key to exit, and correct this error !",
                              E::kSecondLine},
            .calendarMissing = {K::kError, "Error !!!",
                                "'kaldora.cal' file was not found in the util directory !\n"
                                "This is key file for this util, which won't work without it "
                                "!!!\n"
                                "Press any key to exit, then copy this file to util directory",
                                E::kNone},
            .tooFewRaces = {K::kError, "Error !!!",
                            "You don't have enough races in your calendar !!!\n"
                            "Please correct this before running this program !\n"
                            "Press any key to exit, then verify # of races on 'kaldora.cal' "
                            "file",
                            E::kNone},
            .tooManyRaces = {K::kError, "Error !!!",
                             "You have too many races in your calendar !!!\n"
                             "This util can't run more than {} races in a season !\n"
                             "Press any key to exit, then verify # of races on 'kaldora.cal' "
                             "file",
                             E::kNone},
            .seasonOver = {K::kWarning, "Warning !!",
                           "Your season is over !!!\n"
                           "To race new season please delete 'velmar.ini' file and run util "
                           "again !\n"
                           "Press any key to exit and made those changes if you wish !\n"
                           "Or file it away and start anew: season_check --new-season <util dir>",
                           E::kNone},
            .raceDataMissing =
                {K::kError, "Error !!!",
                 "Wrong entry in 'kaldora.cal' file - no data for current race !!!\n"
                 "After track name there should be:\n"
                 "Number of cars, AI Cars strength, Real cars strength and type of race !\n"
                 "Press any key to exit and make sure those values are in 'kaldora.cal' file !",
                 E::kNone},
            .badTrackName = {K::kError, "Error !!!",
                             "Wrong entry in 'kaldora.cal' file !!!\n"
                             "Unknown track name, please correct track entry !\n"
                             "Press any key to exit and make sure that track name is correct in "
                             "'kaldora.cal' file !",
                             E::kNone},
            .trackFileMissing =
                {K::kError, "Error !!!",
                 "The following track name was not found in your 'tracks' directory !!!\n{}\n"
                 "Press any key to exit\n"
                 "Then check if trackname is correct in 'kaldora.cal' or track exists !",
                 E::kSecondLine},
            .tooManyCars = {K::kError, "Error !!!",
                            "Wrong entry in 'kaldora.cal' file !!!\n"
                            "Current race has {} cars, but the util can't run more than {} !\n"
                            "Press any key to exit and correct number of cars in 'kaldora.cal' "
                            "file !",
                            E::kSecondLine},
            .gridMissing = {K::kError, "Error !!!",
                            "The following file is need to run the race !\n{}\n"
                            "Make sure that this file is present in the RACES/#RACE directory !\n"
                            "Press any key and the util will exit now !",
                            E::kSecondLine},
            .qualMissing = {K::kError, "Error !!!",
                            "The following file is need to run the race !\n{}\n"
                            "Make sure that this file is present in the RACES/#RACE directory !\n"
                            "Press any key and the util will exit now !",
                            E::kSecondLine},
            .pointsMissing = {K::kError, "Error !!!",
                              "The following file is need to run the race !\nkaldora.pts\n"
                              "Make sure that this file is present in the util directory !\n"
                              "Press any key and the util will exit now !",
                              E::kSecondLine},
        },

    // ---- car set, car files and car-set installation ---------------------
    .cars =
        {
            .carSetInstalled = {K::kInformation, "Message !!!",
                                "New cars were added to cars directory\nand new starting grid "
                                "(LST) file was created\nPress any key to continue",
                                E::kNone},
            .strengthsFileMissing = {K::kWarning, "Warning !!",
                                     "Following file (race strengths) was not found:\n{}\nThe "
                                     "race will run with the cars own strengths\nPress any key "
                                     "to continue",
                                     E::kSecondLine},
            .carSetListShort = "KALDORA.LST HOLDS {} OF {} CARS",
        },

    // ---- simulator configuration and sessions ----------------------------
    .sessions =
        {
            .qualifyingStarting = {K::kInformation, "Info !",
                                   "Now the game will start !!!!\nPlease qualify and save the "
                                   "qualification results with correct name\nPress any key to "
                                   "continue",
                                   E::kNone},
            .savedGameMissing = {K::kError, "Error !!!",
                                 "Saved qualify results (BIN file) was not found\n{}\nI can't "
                                 "start the race\nPress any key to continue",
                                 E::kSecondLine},
            .qualResultsMissing = {K::kError, "Error !!!",
                                   "Following file (qualify results) was not found:\n{}\nI "
                                   "can't start the race\nPress any key to continue",
                                   E::kSecondLine},
            .qualifyingOver = {K::kInformation, "Info !",
                               "Qualification is over !!!!\nNow you can run the race "
                               "session\nPress any key to continue",
                               E::kSecondLineWhite},
            .raceStarting = {K::kInformation, "Info !",
                             "Now the game will start !!!!\nPlease run the Race and save the "
                             "race results with correct name\nYou may also exit the race and "
                             "return later to race, but do not save results\nPress any key to "
                             "continue",
                             E::kNone},
            .raceResultsMissing = {K::kError, "Error !!!",
                                   "Following file (Race results) was not found:\n{}\nI can't "
                                   "generate the standings and statistics\nPress any key to "
                                   "continue",
                                   E::kSecondLine},
            .raceOver = {K::kInformation, "Info !",
                         "Race is over !!!!\nNow you can generate the standings and "
                         "statistics\nPress any key to continue",
                         E::kSecondLineWhite},
            .reportNotWritten = {K::kError, "Error !!!",
                                 "Following file (Race results) could not be written:\n{}\nI "
                                 "can't generate the standings and statistics\nPress any key "
                                 "to continue",
                                 E::kSecondLine},
            .dosboxMissing =
                {K::kError, "Error !!!",
                 "Nascar 2 is a DOS program: DOSBox runs it, and DOSBox was not found\n"
                 "Install the dosbox package, or write DOSBox's path into:\n{}\n"
                 "Press any key to continue",
                 E::kSecondLine},
            .dosboxNamedMissing = {K::kError, "Error !!!",
                                   "The DOSBox program was not found:\n{}\n"
                                   "Write its full path into {}\nPress any key to continue",
                                   E::kSecondLine},
            .dosboxLongName = {K::kError, "Error !!!",
                               "DOSBox shows this name to DOS only under a short name:\n{}\n"
                               "Rename it to 8 letters at most (and 3 after the dot)\n"
                               "Press any key to continue",
                               E::kSecondLine},
            .dosboxCharacter = {K::kError, "Error !!!",
                                "DOSBox would take a character of this as its own command:\n{}\n"
                                "Leave out & | < > % and \" (Nascar 2 was not started)\n"
                                "Press any key to continue",
                                E::kSecondLine},
            .dosboxTooManyMounts = {K::kError, "Error !!!",
                                    "Too many mount lines for DOSBox in the [autoexec] of:\n{}\n"
                                    "Keep 6 mount and imgmount lines there at most\n"
                                    "Press any key to continue",
                                    E::kSecondLine},
            .simDirNotEntered = {K::kError, "Error !!!",
                                 "The simulator's folder could not be made current:\n{}\n"
                                 "I can't start the game\nPress any key to continue",
                                 E::kSecondLine},
            .parametersPrompt = "Please input parameters for your Nascar 2 (ENTER for none)",
            .reportTitleLine = "\t\t\tRace results:\n",
            .reportRaceLine = "\t\tRace No ",
        },

    // ---- qualifying and grid ---------------------------------------------
    .grid =
        {
            .reportTitle = "\t\tQualifying order in Race No {} at {} track\n\n",
            .playerResultMissing = {K::kError, "Error !!!",
                                    "Your qualifying result was not found !!!\n{}\n"
                                    "Qualify and save the qualification results and your "
                                    "game ({})\nPress any key to continue",
                                    E::kSecondLine},
            .savedGameFailed = {K::kError, "Error !!!",
                                "Saved game (BIN file) could not be read or written:\n{}\n"
                                "I can't generate the starting grid\nPress any key to "
                                "continue",
                                E::kSecondLine},
            .driversWithoutTime = {K::kWarning, "Warning !!!",
                                   "No qualifying time in {} for:\n{}\n"
                                   "They will start from the back of the grid !!!\n"
                                   "Press any key to continue",
                                   E::kSecondLine},
            .reportNotWritten = {K::kError, "Error !!!",
                                 "The following file could not be written:\n{}\n"
                                 "The disk may be full, qualify again !\nPress any key to "
                                 "continue",
                                 E::kSecondLine},
            .journalNotWritten = {K::kError, "Error !!!",
                                  "The following file could not be written:\n{}\n"
                                  "I can't generate the starting grid\nPress any key to "
                                  "continue",
                                  E::kSecondLine},
        },

    // ---- scoring and standings -------------------------------------------
    .standings =
        {
            .reportHeading =
                "Pos. #num  Driver                    points starts wins poles lcompl lled  "
                "top5 top10 best worst\n"
                "============================================================================="
                "===================\n",
            .resultsMissing = {K::kError, "Error !!!",
                               "Following file (Race results) was not found:\n{}\n"
                               "Probably Race yet to be run !!!!\nPress any key to continue",
                               E::kSecondLine},
            .pointsUnreadable = {K::kError, "Error !!!",
                                 "The following file could not be read:\n{}\n"
                                 "I can't generate the standings !!!\nPress any key to "
                                 "continue",
                                 E::kSecondLine},
            .fileNotWritten = {K::kError, "Error !!!",
                               "The following file could not be written:\n{}\n"
                               "The season points file was not changed !!!\nPress any key to "
                               "continue",
                               E::kSecondLine},
            .tooManyDrivers =
                {K::kError, "Error !!!",
                 "Too many drivers in your season !!!\nThis race would make {} drivers\n"
                 "The standings can hold 100 drivers, the points file was not "
                 "changed !\nPress any key to continue",
                 E::kSecondLine},
            .earlierSeason =
                {K::kWarning, "Warning !!",
                 "This is Race No 01, but '{}' holds points of earlier races !\n"
                 "This race will be added to them (the old season is kept in {})\n"
                 "A new season starts clean with: season_check --new-season <util dir>\n"
                 "Press any key to continue",
                 E::kSecondLine},
        },

    // ---- files a session could not put back --------------------------------
    .safety =
        {
            .strengthsNotKept = {K::kError, "Error !!!",
                                 "The cars' own strengths could not be saved in:\n{}\n"
                                 "No car was changed, the race can't start\nPress any key to "
                                 "continue",
                                 E::kSecondLine},
            .strengthsNotRestored = {K::kWarning, "Warning !!!",
                                     "Some cars still have the race strengths !!!\n{}\n"
                                     "keeps their own, written back after your next race\n"
                                     "Press any key to continue",
                                     E::kSecondLine},
            .raceCfgNotRestored = {K::kError, "Error !!!",
                                   "The following file could not be restored:\n{}\n"
                                   "It still holds the settings of this race\nPress any key to "
                                   "continue",
                                   E::kSecondLine},
            .utilDirNotRestored = {K::kError, "Error !!!",
                                   "The util directory could not be made current again:\n{}\n"
                                   "Exit and start the util again\nPress any key to continue",
                                   E::kSecondLine},
            .seasonInUse = {K::kError, "Error !!!",
                            "This season is in use by another util !!!\n{}\n"
                            "Only one util can run a season at a time\nPress any key to exit",
                            E::kSecondLine},
            .simulatorInUse = {K::kError, "Error !!!",
                               "The simulator is in use by another util ({}) !!!\n{}\n"
                               "Finish the other one first\nPress any key to exit",
                               E::kSecondLine},
            .simulatorLent = {K::kError, "Error !!!",
                              "The simulator is in use by, or lent to, another season !!!\n{}\n"
                              "Let the util there finish, or start it again first\n"
                              "Press any key to exit",
                              E::kSecondLine},
            .lockNotWritable = {K::kError, "Error !!!",
                                "The following file cannot be written:\n{}\n"
                                "Nothing was changed\nPress any key to exit",
                                E::kSecondLine},
            .recovered = {K::kWarning, "Warning !!!",
                          "The last run was stopped before it had finished !!!\n"
                          "Put back: {}\nPress any key to continue",
                          E::kSecondLine},
            .journalSetAside = {K::kWarning, "Warning !!!",
                                "The last run left a journal that can't be used !!!\n{}\n"
                                "Check race.cfg and the cars' strengths by hand\n"
                                "Press any key to continue",
                                E::kSecondLine},
            .notRecovered = {K::kError, "Error !!!",
                             "The last run left a file that could not be put back:\n{}\n"
                             "Make it writable and start again\nPress any key to exit",
                             E::kSecondLine},
            .fileNotWritten = {K::kError, "Error !!!",
                               "The following file could not be written:\n{}\n"
                               "The game was not started, all was put back\n"
                               "Press any key to continue",
                               E::kSecondLine},
            .fileIsLink = {K::kError, "Error !!!",
                           "The following file is a link to another place:\n{}\n"
                           "Put the file itself there\nPress any key to exit",
                           E::kSecondLine},
            .fileTooLarge = {K::kError, "Error !!!",
                             "The following file is too large to be read:\n{}\n"
                             "A season's files are far smaller than {}, nothing was changed\n"
                             "Press any key to continue",
                             E::kSecondLine},
            .journalStepsUnknown = {K::kWarning, "Warning !!!",
                                    "The last run left steps this util does not know !!!\n{}\n"
                                    "They were skipped, check them with the util that wrote them\n"
                                    "Press any key to continue",
                                    E::kSecondLine},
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

    // The Windows program's window is not this program's.
    .window = {},

    // ---- the program's screens, menu and questions -----------------------
    .screens =
        {
            .graphicsError = "Graphics error: {}\n",
            .bannerTitle = "Velmar utility - racing with 'real' Nascar WC Cup starting grid",
            // The maker's web site ends the version line.
            .bannerVersion = "1.3 (99-02-17) Tessik (http://www.tessik.example.net)",
            .goodBye = "\n\nBye for now ! See you soon !\n",

            .welcomeCaption = "Welcome to Race No ",
            .eventCaption = "Event name: ",
            .trackCaption = "Track name: ",
            .menuHint = "Select option (by pressing the key or using arrows and pressing ENTER",
            .menuNote = "NOTE: some options may not be available yet !!!",
            .menuItems = {{"1 - Qualification session", kItem0Lines},
                          {"2 - Race or Continue race session", kItem1Lines},
                          {"3 - Scoring and generating standings + statistics", kItem2Lines},
                          {"ESC key - exit Velmar", {}}},

            .qualifyingFailed = {K::kInformation, "Question !!",
                                 "Qualification session was unsuccessful !\n"
                                 "Would you like to try again ?\nPress 'y' key if YES",
                                 E::kSecondLineWhite},
            .qualifyingDone = {K::kInformation, "Question !!",
                               "Qualification session was successful and results !\n"
                               "Would you like to start the Race session ?\n"
                               "Press 'y' key if YES",
                               E::kSecondLineWhite},
            .notQualified = {K::kWarning, "Warning !!",
                             "Qualification session was not completed !\n"
                             "You should qualify before the race !!!\n"
                             "Press any key to return to qualify session",
                             E::kSecondLine},
            .raceFailed = {K::kInformation, "Question !!",
                           "Race session was unsuccessful !\n"
                           "You probably exit the race before the end or results file is "
                           "incorrect\n"
                           "Would you like to try again ?\nPress 'y' key if YES",
                           E::kSecondLineWhite},
            .raceDone = {K::kInformation, "Question !!",
                         "Race session was successful !\n"
                         "Would you like to generate the Statistics and Standings ?\n"
                         "Press 'y' key if YES",
                         E::kSecondLineWhite},
            .standingsRefused = {K::kInformation, "Info !!",
                                 "Standings can't be generate before running the Race !\n"
                                 "Run your Race before generate the Statistics and Standings ?\n"
                                 "Press any key to continue",
                                 E::kSecondLineWhite},
            .standingsDone = {K::kInformation, "Info !!",
                              "Standings were sucessfully generated and written to file:\n{}\n"
                              "Now you will exit the util and you may watch your results\n"
                              "Press any key to continue",
                              E::kSecondLine},
            // A season file that cannot advance must not pass unseen. The
            // race is scored; the journal keeps the step for the next start.
            .seasonNotAdvanced = {K::kError, "Error !!",
                                  "The season file could not be written:\n{}\n"
                                  "The next start of the util will move it on !\n"
                                  "Press any key to continue",
                                  E::kSecondLine},
            .carsMissing = {K::kError, "Error !!",
                            "There were missing cars in your CARS dir !\n"
                            "The list of those cars was stored in 'missing.txt' file !\n"
                            "Please exit the util and check CARS directory",
                            E::kSecondLineWhite},
            .missingCarsList =
                "Following cars are needed to run the util: \n{}"
                "\n\nPlease check if they were copied from distribution files or check if\n"
                "the number of cars is not greater than 128 - \n"
                "then sim won't see som eof the cars !",
            .missingCarsNotWritten = {K::kError, "Error !!",
                                      "The list could not be written to 'missing.txt' !\n"
                                      "Check the util directory (is the disk full ?)\n"
                                      "Press any key to continue",
                                      E::kSecondLineWhite},

            .qualifyingCaption = "Qualifying results for Race No ",
            .raceCaption = "Race results for Race No ",
            .standingsCaption = "Season standings after Race No ",
            .standingsColumns = "Pos. #num  Driver                    points starts wins poles "
                                "lcompl lled top5 top10 best worst",
            .pressAnyKey = "Press any key to continue",
            .qualifyingStored = "Qualify results were stored to '{}' file in Kaldora directory",
            .raceStored = "Race results were stored to '{}' file in Kaldora directory",
        },
};

}  // namespace

// The table sits in the unnamed namespace and so has internal linkage; this function is how other
// source files reach it. The table is const but not constexpr, so nothing here forces it to be
// initialised at compile time. Code that runs during the static initialisation of another source
// file should therefore not rely on this call, since the order between source files is not fixed.
// Once main has begun, the reference stays valid until static objects are destroyed at exit.
const ProgramTexts& VelmarTexts() {
  // Hands out the one shared table without copying it, so each call gives the same object and a
  // caller may keep the reference. Because it is const, a {} can't be filled in place: the
  // finished text has to be built in a separate string, which leaves the pattern intact for the
  // next use, for example when the same message is shown for a second file.
  return kTexts;
}

}  // namespace engine
