// The two forms of the Windows program described as data: every control's
// kind, parent, place, size, caption, hint, colours, font and initial state,
// and the main menu. The window layer builds the real windows from these
// tables; nothing about the forms' looks is spelled anywhere else.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/season.h"

namespace kaldora {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kGrey{128, 128, 128};

struct FontStyle {
  const char* face = "MS Sans Serif";
  int pixels = 14;  // character height
  Rgb colour = kBlack;
  bool bold = false;
  bool fixedPitch = false;
};

enum class ControlKind {
  kPanel,
  kSpeedButton,
  kLabel,
  kMemo,
  kButton,
  kBitButton,
  kGroupBox,
  kListBox,
  kStatusBar,
  kImage,
};

// Every control of both forms. The values are the controls' window ids
// (offset by kFirstControlId).
enum class ControlId {
  kNone,
  // TMainForm
  kSpeedBar,
  kSpeedButton1,
  kSpeedButton2,
  kLabel1,
  kPanel1,
  kTitle1,
  kTitle2,
  kTitle3,
  kOption1,
  kOption2,
  kOption3,
  kButtonOption1,
  kButtonOption2,
  kButtonOption3,
  kButtonOption4,
  kLabel2,
  kGroupBox1,
  kListBox2,
  kButton2,
  kStatusLine,
  // TAboutBox
  kAboutPanel1,
  kProgramIcon,
  kProductName,
  kVersion,
  kAboutLabel1,
  kComments,
  kCopyright,
  kOKButton,
};

inline constexpr int kFirstControlId = 100;

// What a click on a control or menu item runs.
enum class Command {
  kNone,
  kHelpAbout,
  kFileExit,
  kOption1,
  kOption2,
  kOption3,
  kCloseResults,
  kAboutOk,
};

enum ControlFlag : unsigned {
  kHidden = 1u << 0,
  kDisabled = 1u << 1,
  kTransparent = 1u << 2,
  kCentred = 1u << 3,  // centred caption, fixed size
  kReadOnly = 1u << 4,
  kAlignTop = 1u << 5,
  kNoBorder = 1u << 6,
  kNoTabStop = 1u << 7,
  kOemConvert = 1u << 8,
  kArrowCursor = 1u << 9,
  kImeDisabled = 1u << 10,
  kNoOuterBevel = 1u << 11,
  kRaisedInnerLoweredOuter = 1u << 12,
  kStretch = 1u << 13,
  kDefaultButton = 1u << 14,
  kTwoStateGlyph = 1u << 15,
  kOkKind = 1u << 16,  // bit button of the OK kind: check-mark glyph
  kSimplePanel = 1u << 17,
};

struct ControlDescription {
  ControlId id = ControlId::kNone;
  const char* name = "";
  ControlKind kind = ControlKind::kLabel;
  ControlId parent = ControlId::kNone;  // kNone: the form
  int left = 0, top = 0, width = 0, height = 0;
  const char* caption = "";
  const char* hint = "";
  bool hasColour = false;  // otherwise the parent's colour
  Rgb colour{};
  FontStyle font{};
  unsigned flags = 0;
  std::span<const char* const> lines{};  // memos
  Command click = Command::kNone;
  int itemHeight = 0;  // list boxes
};

struct MenuItemDescription {
  const char* name;
  const char* caption;
  const char* hint;
  int parent;  // index of the parent item in the same table, -1 for the bar
  Command click;
};

struct FormDescription {
  const char* className;  // "TMainForm", "TAboutBox"
  const char* name;
  const char* caption;
  int left, top;      // -1: centred on the screen
  int width, height;  // outer size; 0 when the client size is given
  int clientWidth, clientHeight;
  Rgb colour;
  FontStyle font;
  bool maximizeBox;
  bool dialogBorder;
  bool showHints;
  std::vector<ControlDescription> controls;
  std::span<const MenuItemDescription> menu;
};

// The four items that follow the simulator's edition.
struct EditionItems {
  const char* mainCaption;
  const char* versionCaption;
  int versionLeft, versionTop, versionWidth, versionHeight;
};

const EditionItems& EditionOf(engine::SimEdition edition);

inline constexpr const char* kApplicationTitle = "Kaldora Project";
inline constexpr const char* kOpenDialogFilter = "Executables (EXE)|*.exe|Batch files (BAT)|*.bat";

FormDescription MainFormDescription(engine::SimEdition edition);
FormDescription AboutBoxDescription(engine::SimEdition edition);

const ControlDescription* FindControl(const FormDescription& form, ControlId id);

}  // namespace kaldora
