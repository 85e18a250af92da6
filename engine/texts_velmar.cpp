// The DOS program's texts. Its boxes show at most four lines; the second
// line is the one that the emphasis colours.
#include "texts.h"

namespace engine {
namespace {

using K = MessageKind;
using E = Emphasis;

const ProgramTexts kTexts = {
    // ---- season file, calendar and start-up checks -----------------------
    .startup =
        {
            .copySourceMissing = {K::kError, "Error !!!",
                                  "The following file was not found:\n{}\nPatching can't "
                                  "continue - check the directories !!!\nPress any key to "
                                  "continue",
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
        },
};

}  // namespace

const ProgramTexts& VelmarTexts() {
  return kTexts;
}

}  // namespace engine
