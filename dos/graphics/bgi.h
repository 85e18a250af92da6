// A small graphics layer in the manner of the old DOS graphics libraries:
// one 640 x 480 page of 16 colour indices (the EGA/VGA palette), an 8 x 8
// bitmap font and a small stroked font, the drawing calls that the DOS
// screens use, and a key read without echo.
//
// The page lives in memory; a Backend shows it (an SDL window, or nothing at
// all for tests) and supplies the keys. Colour numbers keep their low four
// bits only, as on the 16-colour hardware.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace bgi {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One screen page: a colour index (0-15) per pixel, row by row.
struct Framebuffer {
  std::uint8_t pixels[kWidth * kHeight] = {};
  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }
};

// The standard 16-colour palette, as 0xRRGGBB.
extern const std::uint32_t kPalette[16];

enum Colour {
  BLACK = 0,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};

// Graphics results (graphresult).
enum GraphResult {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grError = -11,
};

// What shows the page and delivers keys.
class Backend {
 public:
  virtual ~Backend() = default;
  // Enters graphics mode; grOk or a GraphResult. `error` receives a reason.
  virtual int Open(std::string* error) = 0;
  // Leaves graphics mode.
  virtual void Close() = 0;
  // Waits for the next key code (0-255) with the page shown; `changed` says
  // whether the page was drawn on since the last call. An extended key gives
  // 0 and then its scan code on the next call.
  virtual int ReadKey(const Framebuffer& page, bool changed) = 0;
  // Waits `ms` milliseconds with the page shown.
  virtual void Delay(const Framebuffer& page, bool changed, int ms) = 0;
};

// Chooses the backend; without one, initgraph uses the SDL window.
void SetBackend(std::unique_ptr<Backend> backend);
std::unique_ptr<Backend> MakeSdlBackend();

// ---- graphics mode ----------------------------------------------------------
void initgraph();
void closegraph();
int graphresult();  // the result of the last initgraph, reset to grOk when read
const char* grapherrormsg(int result);
bool graphics_open();
int getmaxx();
int getmaxy();
const Framebuffer& page();

// ---- colours and fill ---------------------------------------------------------
enum FillStyle { EMPTY_FILL = 0, SOLID_FILL = 1 };

struct fillsettingstype {
  int pattern = SOLID_FILL;
  int color = WHITE;
};

void setcolor(int colour);
int getcolor();
// Patterns other than EMPTY_FILL (the background colour) fill solid.
void setfillstyle(int pattern, int colour);
void getfillsettings(fillsettingstype* settings);

// ---- drawing (clipped to the screen) ----------------------------------------
void cleardevice();
void clearviewport();
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// `points` holds count (x, y) pairs; the polygon is closed. Fills the
// inside with the fill settings and draws the outline in the current colour.
void fillpoly(int count, const int* points);

// ---- text ---------------------------------------------------------------------
enum Font { DEFAULT_FONT = 0, SMALL_FONT = 2 };
enum Direction { HORIZ_DIR = 0, VERT_DIR = 1 };
enum HorizJustify { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum VertJustify { BOTTOM_TEXT = 0, TOP_TEXT = 2 };  // CENTER_TEXT (1) as well

struct textsettingstype {
  int font = DEFAULT_FONT;
  int direction = HORIZ_DIR;
  int charsize = 1;
  int horiz = LEFT_TEXT;
  int vert = TOP_TEXT;
};

// Fonts other than the two known ones give the default font; only
// horizontal text is drawn.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype* settings);
int textwidth(std::string_view text);
// The font's character height; it does not depend on the text.
int textheight(std::string_view text);
void outtextxy(int x, int y, std::string_view text);

// ---- saving and restoring a screen rectangle --------------------------------
enum PutOp { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

// Bytes that getimage needs for the rectangle (corners included).
std::size_t imagesize(int left, int top, int right, int bottom);
// Pixels off the screen are kept as 0 and never put back.
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// ---- keyboard and time --------------------------------------------------------
// One key without echo: its character code; ENTER 13, ESC 27, BACKSPACE 8;
// an extended key 0 and then its scan code.
int getch();
void delay(int ms);

}  // namespace bgi
