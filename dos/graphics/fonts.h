// The two fonts of the graphics layer, as tables that kv_font_convert
// makes at build time from the system's font files.
#pragma once

#include <cstdint>

namespace bgi {

// 8x8 bitmap font: eight rows per character byte, bit 7 the leftmost pixel.
extern const std::uint8_t kFont8x8[256][8];

// Stroked font, characters 32 to 127. Units: y grows downwards, capitals
// stand from -12 to the baseline at +9; x runs from `left` to `right`.
constexpr std::int8_t kPenUp = -128;
struct StrokeGlyph {
  std::int8_t left;
  std::int8_t right;
  std::uint16_t first;  // index into kStrokePoints
  std::uint16_t count;  // points, pen lifts ({kPenUp, 0}) included
};
extern const StrokeGlyph kStrokeGlyphs[96];
extern const std::int8_t kStrokePoints[][2];

}  // namespace bgi
