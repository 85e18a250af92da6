/*
 * Draws each picture from integer fractions of the rectangle it is given, so one set of shapes
 * serves different sizes. DrawGlyph works out the square and colours, then hands the shapes to
 * small helpers that create, select and release their own GDI objects and leave the device context
 * as they found it. ProgramIcon runs the same DrawGlyph into an off-screen bitmap and turns the
 * result into an icon kept in a static.
 */
#include "win/win32/glyphs.h"

namespace kaldora::win32 {
namespace {

// The old brush and pen go back into the DC before the new ones are deleted, because GDI does not
// free an object that is still selected.
void Ellipse(HDC dc, int l, int t, int r, int b, COLORREF fill, COLORREF edge) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ ob = SelectObject(dc, brush);
  HGDIOBJ op = SelectObject(dc, pen);
  ::Ellipse(dc, l, t, r, b);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Box(HDC dc, int l, int t, int r, int b, COLORREF fill) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

void Polyline(HDC dc, const POINT* points, int n, int width, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ op = SelectObject(dc, pen);
  ::Polyline(dc, points, n);
  SelectObject(dc, op);
  DeleteObject(pen);
}

}  // namespace

void DrawGlyph(HDC dc, const RECT& rect, Glyph glyph, bool pressed, bool disabled) {
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  // The square is two pixels smaller than the shorter side, which leaves a margin for the pressed
  // shift. In a 24 by 24 rectangle s is 22 and x is left + 1; pressed makes it left + 2, and the
  // right edge just reaches left + 24.
  int s = (w < h ? w : h) - 2;
  int x = rect.left + (w - s) / 2 + (pressed ? 1 : 0);
  int y = rect.top + (h - s) / 2 + (pressed ? 1 : 0);
  COLORREF grey = RGB(160, 160, 160);
  switch (glyph) {
    case Glyph::kInfo: {
      // A blue disc with a white "i".
      Ellipse(dc, x, y, x + s, y + s, disabled ? grey : RGB(0, 64, 192), RGB(0, 0, 128));
      int cx = x + s / 2;
      Box(dc, cx - 1, y + s / 5, cx + 2, y + s / 5 + 3, RGB(255, 255, 255));
      Box(dc, cx - 1, y + s * 2 / 5, cx + 2, y + s * 4 / 5, RGB(255, 255, 255));
      break;
    }
    case Glyph::kExit: {
      // An open door with an arrow leaving it.
      Box(dc, x + s / 6, y + s / 8, x + s / 2, y + s - s / 8, disabled ? grey : RGB(128, 64, 0));
      Box(dc, x + s / 6 + 2, y + s / 8 + 2, x + s / 2 - 2, y + s - s / 8 - 2, RGB(255, 255, 192));
      COLORREF arrow = disabled ? grey : RGB(192, 0, 0);
      POINT shaft[] = {{x + s / 3, y + s / 2}, {x + s - 2, y + s / 2}};
      Polyline(dc, shaft, 2, 3, arrow);
      POINT head[] = {
          {x + s - s / 4, y + s / 3}, {x + s - 2, y + s / 2}, {x + s - s / 4, y + s - s / 3}};
      Polyline(dc, head, 3, 3, arrow);
      break;
    }
    case Glyph::kCheck: {
      POINT tick[] = {
          {x + s / 6, y + s / 2}, {x + s * 2 / 5, y + s * 3 / 4}, {x + s - s / 6, y + s / 5}};
      Polyline(dc, tick, 3, 3, disabled ? grey : RGB(0, 128, 0));
      break;
    }
    case Glyph::kProgram: {
      // A chequered flag on a pole.
      int fw = (rect.right - rect.left) - 4;
      int fh = (rect.bottom - rect.top) - 4;
      int l = rect.left + 3;
      int t = rect.top + 2;
      Box(dc, rect.left + 1, rect.top + 1, rect.left + 3, rect.bottom - 1, RGB(96, 64, 32));
      for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
          COLORREF c = (row + col) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
          // Each cell ends where the next begins, so rounding leaves no gaps: with fw 24 the
          // column edges are 0, 4, 9, 14, 19 and 24. Four rows of a sixth each cover the upper two
          // thirds of the height, and the pole shows below.
          Box(dc, l + col * fw / 5, t + row * fh / 6, l + (col + 1) * fw / 5,
              t + (row + 1) * fh / 6, c);
        }
      }
      break;
    }
  }
}

HICON ProgramIcon() {
  static HICON icon = [] {
    const int size = 32;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT flag{2, 4, size - 2, size - 4};
    DrawGlyph(dc, flag, Glyph::kProgram, false, false);
    // An all-black mask makes every pixel of the icon opaque, so the white around the flag is part
    // of the picture.
    SelectObject(dc, mask);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON made = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are released here.
    DeleteObject(colour);
    DeleteObject(mask);
    return made;
  }();
  return icon;
}

}  // namespace kaldora::win32
