/*
 * Builds a form's native windows from its layout description and translates between window
 * messages and the program's commands, hints and captions. RegisterClasses must run before Create,
 * which fills the maps from control id to handle and from handle to description that the later
 * lookups rely on. Messages reach FormProc, directly or forwarded by ContainerProc, and go on to
 * Handle, which calls the OnCommand, OnHint and OnDestroy of the concrete form. MainWindow::Run
 * pumps messages for the program's life, while AboutWindow::RunModal runs a nested loop until its
 * box is dismissed. Brushes, fonts and fitted font sizes are cached per form and shared by
 * creation and painting.
 */
#include "win/win32/window.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

#include "win/win32/glyphs.h"
#include "win/win32/text_fit.h"

namespace kaldora::win32 {
namespace {

constexpr const char* kContainerClass = "KvPanel";
// A menu item's command id is this number plus its index in layout_.menu, so Handle gets the item
// back by subtraction: id 1003 is menu[3].
constexpr int kFirstMenuId = 1000;

COLORREF Ref(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

Rgb FromRef(COLORREF c) {
  return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
}

int ControlWindowId(ControlId id) {
  return kFirstControlId + static_cast<int>(id);
}

// The top-level window's user data holds the FormWindow pointer that FormProc stores at
// WM_NCCREATE. A container keeps its control description in the same slot, so the pointer must be
// read from the root and not from the container.
FormWindow* FormOf(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

}  // namespace

// Panels and the group box: they paint themselves and pass their
// children's notifications on to the form.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      break;
    }
    // Controls send these to their direct parent, which may be a container. The form finds the
    // control by the handle in the message, so nesting depth does not matter. The result has to be
    // passed back, since the colour messages answer with a brush.
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_NOTIFY:
      return SendMessageA(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    // WM_PAINT fills the whole client area, so a separate erase would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    // The caption is painted in the client area by WM_PAINT, so a new text shows only after a
    // repaint.
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      const auto* desc =
          reinterpret_cast<const ControlDescription*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      FormWindow* form = FormOf(hwnd);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (desc != nullptr && form != nullptr) {
        Rgb bg = form->BackgroundOf(*desc);
        HBRUSH brush = form->Brush(bg);
        FillRect(dc, &rc, brush);
        if (desc->kind == ControlKind::kGroupBox) {
          HFONT font = form->FittedFont(*desc);
          HGDIOBJ old = SelectObject(dc, font);
          TEXTMETRICA tm;
          GetTextMetricsA(dc, &tm);
          RECT frame = rc;
          // The frame's top edge drops to the middle of the caption's row: with a text height of
          // 13 it starts 6 pixels down.
          frame.top += tm.tmHeight / 2;
          DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
          char text[256];
          int n = GetWindowTextA(hwnd, text, sizeof text);
          if (n > 0) {
            SetBkColor(dc, Ref(bg));
            SetTextColor(dc, Ref(desc->font.colour));
            SIZE size;
            GetTextExtentPoint32A(dc, text, n, &size);
            // This patch of background interrupts the frame line behind the caption. A caption 40
            // pixels wide gets a patch from 8 to 52 and its text from 10 to 50.
            RECT label{8, 0, 8 + size.cx + 4, tm.tmHeight};
            FillRect(dc, &label, brush);
            TextOutA(dc, 10, 0, text, n);
          }
          SelectObject(dc, old);
        } else if (desc->flags & kRaisedInnerLoweredOuter) {
          DrawEdge(dc, &rc, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        } else if ((desc->flags & kNoOuterBevel) == 0) {
          DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The two maps own the handles that Brush and FontFor return, so callers must not delete them.
FormWindow::~FormWindow() {
  for (auto& [c, b] : brushes_) DeleteObject(b);
  for (auto& [k, f] : fonts_) DeleteObject(f);
}

void FormWindow::RegisterClasses(HINSTANCE instance) {
  // The bar classes include the status bar that Create makes and the tooltip window that
  // AddTooltips makes.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ContainerProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kContainerClass;
  RegisterClassA(&wc);
  // The small icon is made once for both forms, as the system would make
  // it (scaled from the large one); left to the system, each class would
  // get a copy of its own.
  HICON icon = ProgramIcon();
  HICON small_icon = static_cast<HICON>(
      CopyImage(icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  for (const char* name : {"TMainForm", "TAboutBox"}) {
    WNDCLASSEXA f{};
    f.cbSize = sizeof f;
    f.lpfnWndProc = FormProc;
    f.hInstance = instance;
    f.hCursor = LoadCursor(nullptr, IDC_ARROW);
    f.hIcon = icon;
    f.hIconSm = small_icon;
    f.lpszClassName = name;
    RegisterClassExA(&f);
  }
}

// Answers to the WM_CTLCOLOR messages come from here. Windows uses such a brush after the handler
// has returned and does not free it, so a brush made for each message would leak; the cache keeps
// one for each colour.
HBRUSH FormWindow::Brush(Rgb colour) {
  COLORREF ref = Ref(colour);
  auto it = brushes_.find(ref);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(ref);
  brushes_[ref] = b;
  return b;
}

// The key joins face, size and style, for example "Arial/13/b" for a bold face at 13 pixels. The
// text colour is left out because it is set on the DC at drawing time.
HFONT FormWindow::FontFor(const ControlDescription& c, int pixels) {
  std::string key = std::string(c.font.face) + "/" + std::to_string(pixels) + "/" +
                    (c.font.bold ? "b" : "") + (c.font.fixedPitch ? "f" : "");
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // A negative height asks for the character height; a positive one would be taken as the cell
  // height, including internal leading, and give smaller letters.
  HFONT f = CreateFontA(-pixels, 0, 0, 0, c.font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        c.font.fixedPitch ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_SWISS),
                        c.font.face);
  fonts_[key] = f;
  return f;
}

// Painting has to use the size FitText settled on, or the drawn text would differ from the
// measured one. A control without an entry gets the size in its description.
HFONT FormWindow::FittedFont(const ControlDescription& c) {
  auto it = fitted_pixels_.find(&c);
  return FontFor(c, it == fitted_pixels_.end() ? c.font.pixels : it->second);
}

void FormWindow::FitText(HWND control, const ControlDescription& c, bool redraw) {
  // The forms were laid out for fonts narrower than some systems give (Wine
  // without its bitmap fonts, large font settings): a text that would be cut
  // is drawn a little smaller instead, the control keeps its place and size.
  constexpr int kMostShrink = 6;
  // A 13 pixel font may go down to 8 and a 16 pixel font to 10. A font already below 8 stays as it
  // is, since the loop stops after its first round.
  const int smallest = std::max(8, c.font.pixels - kMostShrink);
  // Each call starts again from the layout's size, so a shorter caption gets back the size that a
  // longer one lost.
  int pixels = c.font.pixels;
  for (;; --pixels) {
    HFONT font = FontFor(c, pixels);
    // The font is set before measuring because a memo wraps its lines in its current font, and the
    // measure counts those rows.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    std::optional<TextFit> fit = MeasureTextFit(control, c, font);
    if (!fit || fit->Fits() || pixels <= smallest) break;
  }
  // The key is the description's address, as are the pointers in descriptions_, so
  // layout_.controls must not be reallocated once the controls exist.
  fitted_pixels_[&c] = pixels;
  if (redraw) InvalidateRect(control, nullptr, TRUE);
}

Rgb FormWindow::BackgroundOf(const ControlDescription& c) const {
  if (c.hasColour) return c.colour;
  // Panels have the face colour of their own, every other control takes its
  // parent's colour.
  if (c.kind == ControlKind::kPanel) return FromRef(GetSysColor(COLOR_BTNFACE));
  return ParentBackgroundOf(c);
}

// Calls BackgroundOf for the parent, which may come back here for its own parent, until a colour
// is found. A label in a group box on a panel, none with a colour set, ends at the panel's face
// colour. A parent that is not in the list ends the climb at the form's colour, so the parent
// links must not form a circle.
Rgb FormWindow::ParentBackgroundOf(const ControlDescription& c) const {
  for (const auto& p : layout_.controls) {
    if (p.id == c.parent) return BackgroundOf(p);
  }
  return layout_.colour;
}

// Gives null for a handle that is not one of this form's controls; the message handlers use that
// to leave foreign windows to the default handling.
const ControlDescription* FormWindow::DescriptionOf(HWND control) const {
  auto it = descriptions_.find(control);
  return it == descriptions_.end() ? nullptr : it->second;
}

HWND FormWindow::Control(ControlId id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// An entry with a negative parent is a top-level popup; otherwise parent is the index of its popup
// in the same list. A popup must come before its items, because its handle is looked up while the
// list is walked.
void FormWindow::CreateMenuBar() {
  if (layout_.menu.empty()) return;
  menu_ = CreateMenu();
  std::map<int, HMENU> popups;
  for (std::size_t i = 0; i < layout_.menu.size(); ++i) {
    const MenuItemDescription& m = layout_.menu[i];
    if (m.parent < 0) {
      HMENU popup = CreatePopupMenu();
      popups[static_cast<int>(i)] = popup;
      AppendMenuA(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), m.caption);
    } else {
      // The index counts top-level entries too: an item at index 1 under the popup at index 0 gets
      // id 1001.
      AppendMenuA(popups[m.parent], MF_STRING, kFirstMenuId + i, m.caption);
    }
  }
}

// Makes the menu, the form window and then the controls in layout order, and returns false at the
// first window that fails. The form itself stays hidden until it is run.
bool FormWindow::Create(HINSTANCE instance) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD ex = 0;
  if (layout_.dialogBorder) {
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_CLIPCHILDREN;
    ex = WS_EX_DLGMODALFRAME;
  } else {
    style |= WS_MINIMIZEBOX;
    if (layout_.maximizeBox) style |= WS_MAXIMIZEBOX;
  }
  // The menu comes first because the outer size worked out below depends on whether there is one.
  CreateMenuBar();
  int w = layout_.width;
  int h = layout_.height;
  // A zero width means that the layout gives the client area's size, and the caption, borders and
  // menu are added to it.
  if (w == 0) {
    RECT rc{0, 0, layout_.clientWidth, layout_.clientHeight};
    AdjustWindowRectEx(&rc, style, menu_ != nullptr, ex);
    w = rc.right - rc.left;
    h = rc.bottom - rc.top;
  }
  int x = layout_.left;
  int y = layout_.top;
  // A negative left centres the form on both axes and overrides the layout's top. A form 400 wide
  // on a 1920 screen starts at 760.
  if (x < 0) {
    x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  }
  brushes_[Ref(layout_.colour)] = CreateSolidBrush(Ref(layout_.colour));
  hwnd_ = CreateWindowExA(ex, layout_.className, layout_.caption, style, x, y, w, h, nullptr, menu_,
                          instance, this);
  if (hwnd_ == nullptr) return false;
  // The classes are registered without a background brush. This sets it for the whole class, which
  // is why forms of different colours need separate classes.
  SetClassLongPtrA(hwnd_, GCLP_HBRBACKGROUND,
                   reinterpret_cast<LONG_PTR>(brushes_[Ref(layout_.colour)]));

  instance_ = instance;

  for (const ControlDescription& c : layout_.controls) {
    // A parent must come before its children in the list. Otherwise the lookup gives null, and
    // Windows refuses to create a child window without a parent.
    HWND parent = c.parent == ControlId::kNone ? hwnd_ : Control(c.parent);
    DWORD cs = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD cex = 0;
    const char* cls = "STATIC";
    std::string text = c.caption;
    void* param = nullptr;
    switch (c.kind) {
      case ControlKind::kPanel:
      case ControlKind::kGroupBox:
        cls = kContainerClass;
        cs |= WS_CLIPCHILDREN;
        // ContainerProc takes this pointer at WM_NCCREATE and reads it on every paint, so it must
        // point into the layout and not at a copy.
        param = const_cast<ControlDescription*>(&c);
        break;
      case ControlKind::kSpeedButton:
        cls = "BUTTON";
        cs |= BS_OWNERDRAW;
        break;
      case ControlKind::kButton:
        cls = "BUTTON";
        // The default push button and owner-drawn styles are alternative values of one type field
        // and cannot be combined, so the system draws a default button and DrawButton draws the
        // others.
        cs |= WS_TABSTOP | ((c.flags & kDefaultButton) ? BS_DEFPUSHBUTTON : BS_OWNERDRAW);
        break;
      case ControlKind::kBitButton:
        cls = "BUTTON";
        cs |= WS_TABSTOP | BS_OWNERDRAW;
        break;
      case ControlKind::kLabel:
        cs |= (c.flags & kCentred) ? SS_CENTER : SS_LEFT;
        break;
      case ControlKind::kImage:
        cs |= SS_OWNERDRAW;
        break;
      case ControlKind::kMemo:
        cls = "EDIT";
        cs |= ES_MULTILINE | ES_AUTOVSCROLL;
        if (c.flags & kReadOnly) cs |= ES_READONLY;
        if (c.flags & kOemConvert) cs |= ES_OEMCONVERT;
        if ((c.flags & kNoTabStop) == 0) cs |= WS_TABSTOP;
        if ((c.flags & kNoBorder) == 0) cex |= WS_EX_CLIENTEDGE;
        text.clear();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
          // An edit control breaks lines at the pair "\r\n", and MeasureTextFit splits at the same
          // pair.
          if (i > 0) text += "\r\n";
          text += c.lines[i];
        }
        break;
      case ControlKind::kListBox:
        cls = "LISTBOX";
        // Without LBS_NOINTEGRALHEIGHT the list would shrink to a whole number of rows and lose
        // the layout's height.
        cs |= WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
        cex |= WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kStatusBar:
        cls = STATUSCLASSNAMEA;
        cs |= CCS_BOTTOM;
        break;
    }
    HWND h = CreateWindowExA(cex, cls, text.c_str(), cs, c.left, c.top, c.width, c.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlWindowId(c.id))),
                             instance, param);
    if (h == nullptr) return false;
    // Both maps are filled before the control is shown, since its colour and draw messages are
    // answered through DescriptionOf.
    controls_[c.id] = h;
    descriptions_[h] = &c;
    // The form is not on the screen yet: it is drawn whole when shown.
    FitText(h, c, false);
    if (c.kind == ControlKind::kListBox && c.itemHeight > 0) {
      SendMessageA(h, LB_SETITEMHEIGHT, 0, c.itemHeight);
    }
    if (c.kind == ControlKind::kStatusBar && (c.flags & kSimplePanel)) {
      SendMessageA(h, SB_SIMPLE, TRUE, 0);
    }
    if (c.flags & kImeDisabled) ImmAssociateContext(h, nullptr);
    if (c.flags & kDisabled) EnableWindow(h, FALSE);
    if ((c.flags & kHidden) == 0) ShowWindow(h, SW_SHOWNA);
  }
  return true;
}

// The hints show only over a window on the screen: their window is made
// when the form is first shown, not before a start-up message that comes
// ahead of it.
void FormWindow::AddTooltips() {
  // The second test makes repeated calls harmless: the tooltip window is made once.
  if (!layout_.showHints || tips_ != nullptr) return;
  tips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  if (tips_ == nullptr) return;
  for (const ControlDescription& c : layout_.controls) {
    HWND h = Control(c.id);
    if (h == nullptr || c.hint[0] == '\0') continue;
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that
    // control's mouse messages itself, so the message loop need not relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(h);
    ti.lpszText = const_cast<char*>(c.hint);
    SendMessageA(tips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// Serves the owner-drawn image as well as the buttons, since both arrive as WM_DRAWITEM. Image and
// speed button return early; the code after them draws the push buttons.
void FormWindow::DrawButton(const DRAWITEMSTRUCT& item) {
  const ControlDescription* c = DescriptionOf(item.hwndItem);
  if (c == nullptr) return;
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  bool pressed = (item.itemState & ODS_SELECTED) != 0;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  if (c->kind == ControlKind::kImage) {
    DrawGlyph(dc, rc, Glyph::kProgram, false, false);
    return;
  }
  if (c->kind == ControlKind::kSpeedButton) {
    FillRect(dc, &rc, Brush(BackgroundOf(*c)));
    if (pressed) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    RECT g = rc;
    InflateRect(&g, -4, -4);
    DrawGlyph(dc, g, c->id == ControlId::kSpeedButton1 ? Glyph::kInfo : Glyph::kExit, pressed,
              disabled);
    return;
  }
  DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  RECT text = rc;
  // The shift applies to the rectangle that places both check mark and caption, so the glyph is
  // drawn below with pressed false; passing true would move it twice.
  if (pressed) OffsetRect(&text, 1, 1);
  if (c->flags & kOkKind) {
    // A 20 by 20 square, centred vertically: in a button 25 high it runs from 2 to 22. Moving the
    // left edge by 24 afterwards shifts the centred caption 12 pixels to the right.
    RECT g{text.left + 14, text.top + (text.bottom - text.top) / 2 - 10, text.left + 34,
           text.top + (text.bottom - text.top) / 2 + 10};
    DrawGlyph(dc, g, Glyph::kCheck, false, disabled);
    text.left += 24;
  }
  HGDIOBJ old = SelectObject(dc, FittedFont(*c));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : Ref(c->font.colour));
  char caption[256];
  int n = GetWindowTextA(item.hwndItem, caption, sizeof caption);
  DrawTextA(dc, caption, n, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&rc, -4, -4);
    DrawFocusRect(dc, &rc);
  }
}

void FormWindow::SetListFont(ControlId id, int points) {
  HWND h = Control(id);
  const ControlDescription* c = DescriptionOf(h);
  if (c == nullptr) return;
  HDC dc = GetDC(h);
  // A point is 1/72 inch, so 9 points at 96 dots per inch give 12 pixels.
  int pixels = MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(h, dc);
  // The size is not entered in fitted_pixels_, so a later FitText on this control would replace
  // it.
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*c, pixels)), TRUE);
}

LRESULT CALLBACK FormWindow::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // Messages arrive before CreateWindowExA returns, and Handle passes hwnd_ to the default
    // procedure, so it is set here already.
    reinterpret_cast<FormWindow*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when no form is attached
  // yet.
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT FormWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  // The window test's question: how a control's text fits.
  static const UINT text_fit_message = RegisterWindowMessageA(kTextFitMessage);
  // The number is assigned at run time, so it cannot be a case label in the switch.
  if (msg == text_fit_message) {
    HWND control = reinterpret_cast<HWND>(wp);
    const ControlDescription* c = DescriptionOf(control);
    return c == nullptr ? 0 : PackTextFit(MeasureTextFit(control, *c, FittedFont(*c)));
  }
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (lp == 0 && id >= kFirstMenuId &&
          id < kFirstMenuId + static_cast<int>(layout_.menu.size())) {
        OnCommand(layout_.menu[id - kFirstMenuId].click);
        return 0;
      }
      // IsDialogMessageA in the message loops turns Enter into IDOK. On a form with a dialog
      // border that counts as OK whichever control has the focus.
      if (id == IDOK && layout_.dialogBorder) {
        OnCommand(Command::kAboutOk);
        return 0;
      }
      // Enter on a focused button presses it, as on the about box's OK.
      if (id == IDOK && lp == 0) {
        const ControlDescription* f = DescriptionOf(GetFocus());
        if (f != nullptr &&
            (f->kind == ControlKind::kButton || f->kind == ControlKind::kBitButton) &&
            f->click != Command::kNone) {
          OnCommand(f->click);
        }
        return 0;
      }
      const ControlDescription* c = DescriptionOf(reinterpret_cast<HWND>(lp));
      // Other notifications, such as a list's selection change, use the same message and must not
      // run the command.
      if (c != nullptr && HIWORD(wp) == BN_CLICKED && c->click != Command::kNone) {
        OnCommand(c->click);
        return 0;
      }
      break;
    }
    case WM_DRAWITEM:
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    // A read-only or disabled edit control asks through WM_CTLCOLORSTATIC instead of
    // WM_CTLCOLOREDIT, so the messages share one answer.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      const ControlDescription* c = DescriptionOf(reinterpret_cast<HWND>(lp));
      if (c == nullptr) break;
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, Ref(c->font.colour));
      // A transparent label shows its parent's colour: the parents here are
      // all of one colour, and a parent does not paint below its children.
      Rgb bg = BackgroundOf(*c);
      if (c->flags & kTransparent) {
        SetBkMode(dc, TRANSPARENT);
        bg = ParentBackgroundOf(*c);
      }
      SetBkColor(dc, Ref(bg));
      return reinterpret_cast<LRESULT>(Brush(bg));
    }
    case WM_SETCURSOR: {
      const ControlDescription* c = DescriptionOf(reinterpret_cast<HWND>(wp));
      if (c != nullptr && (c->flags & kArrowCursor)) {
        // The default procedure offers WM_SETCURSOR to the parent first. Returning TRUE here stops
        // the control from setting its own cursor, such as the I-beam of a memo.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    }
    case WM_MENUSELECT: {
      UINT flags = HIWORD(wp);
      // This combination reports that the menu has closed, so the hint is cleared.
      if (flags == 0xFFFF && lp == 0) {
        OnHint("");
      } else if (flags & MF_POPUP) {
        // For a popup the low word is a position in the menu bar, not an id. Position 1 in a list
        // of popup, item, item, popup must find index 3, so the countdown moves only on top-level
        // entries.
        int index = LOWORD(wp);
        for (const auto& m : layout_.menu) {
          if (m.parent < 0 && index-- == 0) OnHint(m.hint);
        }
      } else {
        int i = LOWORD(wp) - kFirstMenuId;
        if (i >= 0 && i < static_cast<int>(layout_.menu.size())) OnHint(layout_.menu[i].hint);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // The control that had the focus gets it back when a message box or
      // the about box gives the window back.
      if (LOWORD(wp) == WA_INACTIVE) {
        NoteFocus();
        return 0;
      }
      // A non-zero high word means the window is minimized. The noted control may have been hidden
      // or disabled since, so it is checked before it gets the focus. Returning 0 keeps the
      // default handling from giving the focus to the form itself.
      if (HIWORD(wp) == 0 && focus_ != nullptr && IsChild(hwnd_, focus_) &&
          IsWindowVisible(focus_) && IsWindowEnabled(focus_)) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The default handling would destroy the window, but this box is only hidden so that it can
      // be shown again.
      if (layout_.dialogBorder) {
        OnCommand(Command::kAboutOk);
        return 0;
      }
      break;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

// A message box takes the focus from the window before it deactivates it,
// so the focused control is noted after every message the window handles.
void FormWindow::NoteFocus() {
  HWND f = GetFocus();
  // When the focus is outside the form the last noted control is kept, which is what lets
  // WM_ACTIVATE restore it.
  if (f != nullptr && IsChild(hwnd_, f)) focus_ = f;
}

void AboutWindow::OnCommand(Command command) {
  // Only sets the flag; the loop in RunModal tests it after the current message and then hides the
  // window.
  if (command == Command::kAboutOk) done_ = true;
}

void AboutWindow::RunModal(HWND owner) {
  done_ = false;
  EnableWindow(owner, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  if (HWND ok = Control(ControlId::kOKButton)) SetFocus(ok);
  MSG msg;
  bool quit = false;
  while (!done_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT and -1 an error; both end the loop.
    if (got <= 0) {
      quit = true;
      break;
    }
    if (!IsDialogMessageA(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    NoteFocus();
  }
  // The owner is enabled before the box is hidden. With the owner still disabled, Windows would
  // activate some other window, possibly another program's.
  EnableWindow(owner, TRUE);
  ShowWindow(hwnd_, SW_HIDE);
  SetActiveWindow(owner);
  // The nested loop has swallowed WM_QUIT, so it is posted again for the loop in MainWindow::Run
  // to end as well.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

int MainWindow::Run() {
  AddTooltips();
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Mouse moves go to the control under the pointer and not to the form, so they are picked up
    // here, before dispatch.
    if (msg.message == WM_MOUSEMOVE) TrackHint(msg.hwnd);
    if (!IsDialogMessageA(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    NoteFocus();
  }
  return 0;
}

void MainWindow::TrackHint(HWND under_mouse) {
  const char* hint = "";
  // Climbs to the nearest window with a description and takes its hint even if that is empty: a
  // control without a hint on a panel with one shows nothing.
  for (HWND h = under_mouse; h != nullptr && h != hwnd_; h = GetParent(h)) {
    if (const ControlDescription* c = DescriptionOf(h)) {
      hint = c->hint;
      break;
    }
  }
  OnHint(hint);
}

void MainWindow::OnHint(const char* hint) {
  // Stops an unchanged hint, so a stream of mouse moves over one control reaches the form only
  // once.
  if (hint_ == hint) return;
  hint_ = hint;
  if (form_ != nullptr) form_->ShowHint(hint_);
}

void MainWindow::OnCommand(Command command) {
  // Commands that arrive before Attach has set the form are dropped.
  if (form_ != nullptr) form_->Run(command);
}

void MainWindow::OnDestroy() {
  PostQuitMessage(0);
}

void MainWindow::SetCaption(ControlId id, std::string_view text) {
  HWND h = Control(id);
  // A string_view need not end in a zero byte, which the window functions require, so it is copied
  // first.
  std::string t(text);
  SetWindowTextA(h, t.c_str());
  const ControlDescription* c = DescriptionOf(h);
  // A list box keeps the font size its view chose.
  if (c != nullptr && HasMeasuredText(c->kind)) FitText(h, *c);
  if (c != nullptr && (c->flags & kTransparent)) {
    // The parent paints what lies behind a transparent label.
    HWND parent = GetParent(h);
    RECT rc;
    GetWindowRect(h, &rc);
    // Treats the rectangle as two points and converts them from screen to parent coordinates, as
    // InvalidateRect expects.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    InvalidateRect(parent, &rc, TRUE);
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
}

std::string MainWindow::Caption(ControlId id) const {
  HWND h = Control(id);
  int n = GetWindowTextLengthA(h);
  // The extra byte is for the terminating zero that GetWindowTextA writes; the text is then cut to
  // the length really copied. A control that does not exist gives an empty string.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  n = GetWindowTextA(h, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

void MainWindow::SetVisible(ControlId id, bool visible) {
  ShowWindow(Control(id), visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::SetEnabled(ControlId id, bool enabled) {
  EnableWindow(Control(id), enabled ? TRUE : FALSE);
}

void MainWindow::Show(ControlId id) {
  // Also raises the control above its siblings, which SetVisible does not do. The zeros for
  // position and size are ignored because of the flags.
  SetWindowPos(Control(id), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void MainWindow::Hide(ControlId id) {
  ShowWindow(Control(id), SW_HIDE);
}

void MainWindow::ClearLines(ControlId id) {
  SendMessageA(Control(id), LB_RESETCONTENT, 0, 0);
}

void MainWindow::AddLine(ControlId id, std::string_view line) {
  std::string t(line);
  SendMessageA(Control(id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void MainWindow::SetFontSize(ControlId id, int points) {
  SetListFont(id, points);
}

void MainWindow::Focus(ControlId id) {
  SetFocus(Control(id));
}

void MainWindow::SetStatusText(std::string_view text) {
  std::string t(text);
  // SB_SIMPLEID addresses the text shown in simple mode, which Create turns on for a status bar
  // with kSimplePanel.
  SendMessageA(Control(ControlId::kStatusLine), SB_SETTEXTA, SB_SIMPLEID,
               reinterpret_cast<LPARAM>(t.c_str()));
}

void MainWindow::ShowAboutBox() {
  // Returns only when the box has been dismissed, while messages go on being handled in the nested
  // loop.
  about_.RunModal(hwnd_);
}

void MainWindow::CloseMainWindow() {
  // Posted, not sent, so the calling command finishes before the window is destroyed. The default
  // handling of WM_CLOSE then leads to OnDestroy, which ends Run.
  PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace kaldora::win32
