// The page kept as a PNG file when the player presses Print Screen.
#pragma once

#include <string>

#include "dos/graphics/bgi.h"

namespace bgi {

// Writes the page to the first free name velm0001.png ... velm9999.png in
// `dir`. An existing file or link of that name is never written through.
// Returns the file's path, or empty with `error` set.
[[nodiscard]] std::string SaveScreenshot(const Framebuffer& page, const std::string& dir,
                                         std::string* error);

}  // namespace bgi
