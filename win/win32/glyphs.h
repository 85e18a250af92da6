// The program's own pictures, drawn with GDI: the two speed buttons'
// glyphs (normal and pressed), the OK check mark and the program icon.
#pragma once

#include <windows.h>

namespace kaldora::win32 {

enum class Glyph { kInfo, kExit, kCheck, kProgram };

// Draws the glyph into rect; pressed shifts it by a pixel, disabled greys it.
void DrawGlyph(HDC dc, const RECT& rect, Glyph glyph, bool pressed, bool disabled);

// The program icon for the window frames (created once).
HICON ProgramIcon();

}  // namespace kaldora::win32
