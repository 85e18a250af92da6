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
    .grid = {},

    // ---- scoring and standings -------------------------------------------
    .standings = {},
};

}  // namespace

const ProgramTexts& VelmarTexts() {
  return kTexts;
}

}  // namespace engine
