// Drives a running program's windows from another process under the same
// Windows session, for the window test of kaldora.exe. One operation per
// run; texts go to standard output, one per line.
//
//   wait CAPTION [SECONDS]         a visible top-level window appears
//   gone CAPTION [SECONDS]         no such window remains
//   text CAPTION ID                a control's text
//   visible CAPTION ID             1 when the control is visible, else 0
//   click CAPTION ID               presses a button
//   command CAPTION ID             sends a menu command
//   lines CAPTION ID               every line of a list box
//   focus CAPTION 0                activates the window, prints the id of the
//                                  control with the input focus
//   key CAPTION VK                 activates the window, presses and releases
//                                  a key on the focused control
//   box TITLE BUTTON [SECONDS]     prints a message box's text, presses BUTTON
//                                  (TITLE "*": any box, its title printed too)
//   open TITLE PATH [SECONDS]      types PATH into the file-open dialog, confirms
//   cancel TITLE [SECONDS]         cancels the file-open dialog
//   fits CAPTION                   for every visible control with a text, as
//                                  the program measures it in its font:
//                                  "ok" or "CUT", its id, the extent, the
//                                  room and the text; status 1 on a cut
//   boxfit TITLE [SECONDS]         the same for a message box's text, in the
//                                  message font; the box stays
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win/win32/text_fit.h"

namespace {

// The caption "*" stands for any caption.
HWND FindVisible(const char* caption, const char* cls = nullptr) {
  if (caption != nullptr && caption[0] == '*' && caption[1] == '\0') caption = nullptr;
  HWND h = nullptr;
  while ((h = FindWindowExA(nullptr, h, cls, caption)) != nullptr) {
    if (IsWindowVisible(h)) return h;
  }
  return nullptr;
}

HWND WaitFor(const char* caption, double seconds, const char* cls = nullptr) {
  for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
    if (HWND h = FindVisible(caption, cls)) return h;
    Sleep(50);
  }
  return nullptr;
}

struct Search {
  int id;
  const char* cls;
  const char* text;
  HWND found;
};

BOOL CALLBACK Match(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (s->id >= 0 && GetDlgCtrlID(h) != s->id) return TRUE;
  if (s->cls != nullptr && lstrcmpiA(cls, s->cls) != 0) return TRUE;
  if (s->text != nullptr) {
    char t[256] = {};
    GetWindowTextA(h, t, sizeof t);
    std::string plain;
    for (const char* p = t; *p; ++p) {
      if (*p != '&') plain += *p;
    }
    if (lstrcmpiA(plain.c_str(), s->text) != 0) return TRUE;
  }
  s->found = h;
  return FALSE;
}

HWND Child(HWND top, int id, const char* cls = nullptr, const char* text = nullptr) {
  Search s{id, cls, text, nullptr};
  EnumChildWindows(top, Match, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::string TextOf(HWND h) {
  int n = static_cast<int>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
  std::string t(static_cast<std::size_t>(n) + 1, '\0');
  SendMessageA(h, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(t.data()));
  t.resize(std::strlen(t.c_str()));
  return t;
}

void PrintFit(const kaldora::win32::TextFit& fit, int id, const std::string& text) {
  std::string flat;
  for (char c : text) flat += c == '\r' ? ' ' : c == '\n' ? '|' : c;
  std::printf("%s %d %dx%d in %dx%d: %s\n", fit.Fits() ? "ok " : "CUT", id, fit.needWidth,
              fit.needHeight, fit.haveWidth, fit.haveHeight, flat.c_str());
}

struct FitCheck {
  HWND top;
  UINT message;
  int cuts;
};

BOOL CALLBACK CheckFit(HWND h, LPARAM lp) {
  auto* check = reinterpret_cast<FitCheck*>(lp);
  if (!IsWindowVisible(h)) return TRUE;
  LRESULT answer = SendMessageA(check->top, check->message, reinterpret_cast<WPARAM>(h), 0);
  if (auto fit = kaldora::win32::UnpackTextFit(answer)) {
    PrintFit(*fit, GetDlgCtrlID(h), TextOf(h));
    if (!fit->Fits()) ++check->cuts;
  }
  return TRUE;
}

int Fail(const char* what, const char* name) {
  std::fprintf(stderr, "gui_driver: %s: %s\n", what, name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage", "op caption [args]");
  std::string op = argv[1];
  const char* caption = argv[2];
  double seconds = 10;

  if (op == "wait") {
    if (argc > 3) seconds = std::atof(argv[3]);
    return WaitFor(caption, seconds) ? 0 : Fail("no window", caption);
  }
  if (op == "gone") {
    if (argc > 3) seconds = std::atof(argv[3]);
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      if (FindVisible(caption) == nullptr) return 0;
      Sleep(50);
    }
    return Fail("still there", caption);
  }
  if (op == "boxfit") {
    if (argc > 3) seconds = std::atof(argv[3]);
    HWND box = WaitFor(caption, seconds, "#32770");
    if (box == nullptr) return Fail("no dialog", caption);
    HWND text = Child(box, 0xFFFF, "Static");
    if (text == nullptr) return Fail("no text", caption);
    // A message box draws its text in the message font, wrapped at words.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT client;
    GetClientRect(text, &client);
    const std::string t = TextOf(text);
    RECT r{0, 0, client.right, 0};
    DrawTextA(dc, t.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    kaldora::win32::TextFit fit{r.right, r.bottom, client.right, client.bottom};
    PrintFit(fit, 0xFFFF, t);
    return fit.Fits() ? 0 : 1;
  }
  if (op == "fits") {
    HWND top = WaitFor(caption, 5);
    if (top == nullptr) return Fail("no window", caption);
    FitCheck check{top, RegisterWindowMessageA(kaldora::win32::kTextFitMessage), 0};
    EnumChildWindows(top, CheckFit, reinterpret_cast<LPARAM>(&check));
    return check.cuts == 0 ? 0 : 1;
  }
  if (op == "box" || op == "open" || op == "cancel") {
    if (op != "cancel" && argc < 4) return Fail("usage", "box TITLE BUTTON");
    int at = op == "cancel" ? 3 : 4;
    if (argc > at) seconds = std::atof(argv[at]);
    HWND box = WaitFor(caption, seconds, "#32770");
    if (box == nullptr) return Fail("no dialog", caption);
    if (op == "box") {
      // The message is the box's one static text with no id of its own;
      // with the caption "*" the box's title comes first.
      HWND text = Child(box, 0xFFFF, "Static");
      if (caption[0] == '*') std::printf("[%s]\n", TextOf(box).c_str());
      std::printf("%s\n", text ? TextOf(text).c_str() : "");
      HWND button = Child(box, -1, "Button", argv[3]);
      if (button == nullptr) return Fail("no button", argv[3]);
      PostMessageA(button, BM_CLICK, 0, 0);
      // Back only when the box has gone, so that the next box is a new one.
      for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(50);
      return 0;
    }
    if (op == "open") {
      // The file name field: a combo box (id 1148) or an edit (id 1152).
      HWND name = Child(box, 1148);
      if (name == nullptr) name = Child(box, 1152);
      if (name == nullptr) return Fail("no file name field", caption);
      SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
      return 0;
    }
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDCANCEL)));
    return 0;
  }

  if (argc < 4) return Fail("usage", "op caption id");
  int id = std::atoi(argv[3]);
  HWND top = WaitFor(caption, 5);
  if (top == nullptr) return Fail("no window", caption);
  if (op == "command") {
    PostMessageA(top, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return 0;
  }
  if (op == "focus" || op == "key") {
    // The user comes back to the window, as after a message box.
    SetForegroundWindow(top);
    Sleep(300);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &gui)) {
      return Fail("no thread", caption);
    }
    if (op == "focus") {
      std::printf("%d\n", gui.hwndFocus ? GetDlgCtrlID(gui.hwndFocus) : 0);
      return 0;
    }
    if (gui.hwndFocus == nullptr) return Fail("no focus", caption);
    PostMessageA(gui.hwndFocus, WM_KEYDOWN, static_cast<WPARAM>(id), 1);
    PostMessageA(gui.hwndFocus, WM_KEYUP, static_cast<WPARAM>(id), 0xC0000001);
    return 0;
  }
  HWND control = Child(top, id);
  if (control == nullptr) return Fail("no control", argv[3]);
  if (op == "text") {
    std::printf("%s\n", TextOf(control).c_str());
  } else if (op == "visible") {
    std::printf("%d\n", IsWindowVisible(control) ? 1 : 0);
  } else if (op == "click") {
    PostMessageA(control, BM_CLICK, 0, 0);
  } else if (op == "lines") {
    // Across processes only the wide form hands over the whole line.
    int n = static_cast<int>(SendMessageW(control, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      int len = static_cast<int>(SendMessageW(control, LB_GETTEXTLEN, i, 0));
      std::vector<wchar_t> w(static_cast<std::size_t>(len) + 1);
      SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(w.data()));
      std::string a(static_cast<std::size_t>(len) * 2 + 1, '\0');
      int m = WideCharToMultiByte(CP_ACP, 0, w.data(), len, a.data(), static_cast<int>(a.size()),
                                  nullptr, nullptr);
      a.resize(static_cast<std::size_t>(m > 0 ? m : 0));
      std::printf("%s\n", a.c_str());
    }
  } else {
    return Fail("unknown operation", op.c_str());
  }
  return 0;
}
