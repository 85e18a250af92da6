// The Windows program's texts.
#include "texts.h"

namespace engine {
namespace {

using K = MessageKind;
using E = Emphasis;

const ProgramTexts kTexts = {
    // ---- season file, calendar and start-up checks -----------------------
    .startup =
        {
            .copySourceMissing = {K::kError, "Error !",
                                  "The following file was not found:\n  '{}'\nPatching can't "
                                  "continue - check the directories !",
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
        },
};

}  // namespace

const ProgramTexts& KaldoraTexts() {
  return kTexts;
}

}  // namespace engine
