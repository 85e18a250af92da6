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
    .cars = {},

    // ---- simulator configuration and sessions ----------------------------
    .sessions = {},

    // ---- qualifying and grid ---------------------------------------------
    .grid = {},

    // ---- scoring and standings -------------------------------------------
    .standings = {},
};

}  // namespace

const ProgramTexts& KaldoraTexts() {
  return kTexts;
}

}  // namespace engine
