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
    .cars = {},

    // ---- simulator configuration and sessions ----------------------------
    .sessions = {},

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
