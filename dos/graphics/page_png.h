// The page as an 8-bit palette PNG (the 16 colours of the palette).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/graphics/bgi.h"

namespace bgi {

std::vector<std::uint8_t> EncodePalettePng(const Framebuffer& page);
// False when the file cannot be written.
[[nodiscard]] bool WritePalettePng(const std::string& path, const Framebuffer& page);

}  // namespace bgi
