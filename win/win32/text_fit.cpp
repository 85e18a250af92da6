#include "win/win32/text_fit.h"

#include <algorithm>
#include <string>

namespace kaldora::win32 {
namespace {

std::string TextOf(HWND h) {
  const int n = GetWindowTextLengthA(h);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  const int got = GetWindowTextA(h, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// The room inside a button's frame; the OK kind keeps its check mark's
// place on the left free on both sides, since the caption is centred.
constexpr int kButtonFrame = 3;
constexpr int kCheckMarkRoom = 24;
// A group box's caption starts 10 pixels in and has 2 of background each
// side (the window layer's painting).
constexpr int kGroupCaptionRoom = 14;

// Text is measured in a memory DC of the screen's resolution, kept for the
// program's life: a control's own DC would be fetched from the window
// system for every measure, some twenty times in building a form.
HDC MeasuringDc() {
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

std::optional<TextFit> MeasureTextFit(HWND control, const ControlDescription& c, HFONT font) {
  if (!HasMeasuredText(c.kind)) return std::nullopt;
  const std::string text = TextOf(control);
  if (text.empty()) return std::nullopt;
  RECT client;
  GetClientRect(control, &client);
  HDC dc = MeasuringDc();
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  TextFit fit;
  switch (c.kind) {
    case ControlKind::kLabel: {
      // As a static control draws its text: wrapped at words, & as prefix.
      RECT r{0, 0, client.right, 0};
      UINT how = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
      if (c.flags & kCentred) how |= DT_CENTER;
      DrawTextA(dc, text.c_str(), -1, &r, how);
      fit = {r.right - r.left, r.bottom - r.top, client.right, client.bottom};
      break;
    }
    case ControlKind::kMemo: {
      RECT format{};
      SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      int widest = 0, lines = 0;
      std::size_t start = 0;
      while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Spaces at a line's end may run past the edge unseen.
        while (!line.empty() && line.back() == ' ') line.pop_back();
        SIZE size{};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        ++lines;
        start = end + 2;
      }
      // The rows the control made: more than the lines when one wrapped.
      const int rows =
          std::max(lines, static_cast<int>(SendMessageA(control, EM_GETLINECOUNT, 0, 0)));
      fit = {widest, rows * tm.tmHeight, format.right - format.left, format.bottom - format.top};
      break;
    }
    case ControlKind::kButton:
    case ControlKind::kBitButton: {
      RECT r{0, 0, 0, 0};
      DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      int room = client.right - 2 * kButtonFrame;
      if (c.flags & kOkKind) room -= 2 * kCheckMarkRoom;
      fit = {r.right - r.left, r.bottom - r.top, room, client.bottom - 2 * kButtonFrame};
      break;
    }
    case ControlKind::kGroupBox: {
      SIZE size{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      fit = {static_cast<int>(size.cx), tm.tmHeight, client.right - 2 * kGroupCaptionRoom,
             client.bottom};
      break;
    }
    default:
      break;
  }
  SelectObject(dc, old);
  return fit;
}

}  // namespace kaldora::win32
