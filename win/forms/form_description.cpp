/*
 * Builds the two forms as plain values: constant tables hold texts, colours and menu items, helper
 * functions return groups of controls, and the two public description functions join these groups
 * under a form's own size, font and caption. The edition picks an EditionItems, which changes the
 * main caption and the about box's version label and nothing else. Texts, memo lines and the menu
 * are held as pointers and spans into constants with static storage, so a returned description can
 * be copied or moved freely. FindControl then looks a control up by its id in a finished
 * description.
 */
#include "win/forms/form_description.h"

#include <initializer_list>
#include <vector>

namespace kaldora {
namespace {

using engine::SimEdition;

// The four numbers are left, top, width and height of the Version label inside the about panel,
// which is 346 wide. They go with the caption: 132 + 83 / 2 is about 173, the panel's middle, so a
// longer caption needs a new left and width together.
constexpr EditionItems kWindowsEdition{"Kaldora Project 1.0", "Version 1.0", 132, 49, 83, 20};
// The longer caption takes 200 pixels instead of 83, so the label starts further left: 76 + 200 /
// 2 = 176, still close to the panel's middle at 173. Top and height match the Windows edition,
// which keeps the row in place.
constexpr EditionItems kDosEdition{
    "Kaldora Project 1.0a WIn for DOS", "Version 1.0a - Win for DOS", 76, 49, 200, 20};

// Background colours in the order red, green, blue. A control shows one of these only if its entry
// also sets hasColour; setting colour alone leaves it with its parent's.
constexpr Rgb kFormColour{253, 255, 234};
constexpr Rgb kMemoColour{213, 255, 255};
constexpr Rgb kListColour{234, 255, 255};
constexpr Rgb kAboutPanelColour{245, 248, 177};
constexpr Rgb kAboutLabelColour{249, 255, 0};

// Each string is one line of the memo, and the commas matter: without one, the compiler joins two
// neighbouring strings into a single line and reports nothing. ControlDescription keeps only a
// span over this array, so it must stay a constant with static storage and not become a local.
// Seven lines at 13 pixels take about 91 of Option1's 97 pixels of height, so another line also
// needs a taller memo.
constexpr const char* kOption1Lines[] = {
    "The util will run Nascar 2 and you will qualify at the selected track.",
    "Remember: ",
    "         a) use the track as mentioned above,",
    "         b) save the qualify results to the NNqual file (NN-race number),",
    "         c) exit the track and save your game\".",
    "Util will then compare your qualify results to the 'real' drivers times and new ",
    "starting grid will be generated.",
};
// Five lines at 13 pixels take about 65 of the 81 pixels that Option2 has.
constexpr const char* kOption2Lines[] = {
    "The util run the sim and you must restore your game (after qual/during race).",
    "After end of race: ",
    "   a) save your results to the NNrace file (NN-race number).",
    "   b) if wrecked use 'Accelerate' feature and the save game.",
    "   c) exit the sim.",
};
// Two lines at 13 pixels take about 26 of Option3's 33 pixels, the tightest of the memos along
// with Option1.
constexpr const char* kOption3Lines[] = {
    "After each race standings will be generated, basing on the race results.",
    "Remember: do not use this option if your race is not over !",
};

// The fourth value is a position in this table, so the order of rows is part of the data:
// FileExitItem names row 0 (FileMenu) and HelpAboutItem names row 2 (HelpMenu). A row inserted
// before HelpMenu moves it to 3, and the parent of HelpAboutItem must then change too. The bar's
// own items carry kNone because they open a menu and run nothing.
constexpr MenuItemDescription kMainMenu[] = {
    {"FileMenu", "File", "", -1, Command::kNone},
    {"FileExitItem", "E&xit", "Application exit", 0, Command::kFileExit},
    {"HelpMenu", "&Help", "Help", -1, Command::kNone},
    {"HelpAboutItem", "&About...", "Show program information", 2, Command::kHelpAbout},
};

// Covers the proportional face that nearly all controls use, with fixedPitch left false. ListBox2
// spells out its FontStyle instead, since it needs another face and a fixed pitch to keep report
// columns aligned.
constexpr FontStyle Font(int pixels, Rgb colour = kBlack, bool bold = false) {
  return FontStyle{"MS Sans Serif", pixels, colour, bold, false};
}

// The part that the three option memos have in common; each adds its own bits with |, which works
// because every ControlFlag is a separate bit.
constexpr unsigned kMemoFlags = kArrowCursor | kNoTabStop | kNoBorder | kOemConvert;

// The main form's top: the speed bar and its buttons, the copyright line
// and the panel that names the race.
std::vector<ControlDescription> MainFormHeading() {
  using K = ControlKind;
  using C = ControlId;
  // A parent stands before its children: SpeedBar before its buttons, Panel1 before the titles.
  // Keep that order, since controls are created in the order of the list. A child's left and top
  // count from its parent, so Title3 at 61 in Panel1 at 72 lies 133 down the form, and its 20
  // pixels end exactly at the panel's height of 81. The titles' captions are only beginnings,
  // which TMainForm::Construct extends, so their trailing spaces are needed to separate the
  // appended text.
  return {
      {.id = C::kSpeedBar,
       .name = "SpeedBar",
       .kind = K::kPanel,
       .left = 0,
       .top = 0,
       .width = 656,
       .height = 41,
       .font = Font(14),
       .flags = kAlignTop},
      {.id = C::kSpeedButton1,
       .name = "SpeedButton1",
       .kind = K::kSpeedButton,
       .parent = C::kSpeedBar,
       .left = 624,
       .top = 8,
       .width = 31,
       .height = 31,
       .hint = "Info about the proggy",
       .font = Font(14),
       .flags = kTwoStateGlyph,
       .click = Command::kHelpAbout},
      {.id = C::kSpeedButton2,
       .name = "SpeedButton2",
       .kind = K::kSpeedButton,
       .parent = C::kSpeedBar,
       .left = 8,
       .top = 8,
       .width = 31,
       .height = 31,
       .hint = "Bye, bye",
       .font = Font(14),
       .flags = kTwoStateGlyph,
       .click = Command::kFileExit},
      {.id = C::kLabel1,
       .name = "Label1",
       .kind = K::kLabel,
       .left = 111,
       .top = 48,
       .width = 425,
       .height = 16,
       .caption = "(c) 1999 by Tessik (http://kaldora.tessik.example/)",
       .font = Font(14),
       .flags = kTransparent},
      {.id = C::kPanel1,
       .name = "Panel1",
       .kind = K::kPanel,
       .left = 24,
       .top = 72,
       .width = 617,
       .height = 81,
       .hasColour = true,
       .colour = kWhite,
       .font = Font(14),
       .flags = kNoOuterBevel},
      {.id = C::kTitle1,
       .name = "Title1",
       .kind = K::kLabel,
       .parent = C::kPanel1,
       .left = 0,
       .top = 5,
       .width = 617,
       .height = 20,
       .caption = "Welcome to Race no ",
       .font = Font(17, kRed, true),
       .flags = kCentred | kTransparent},
      {.id = C::kTitle2,
       .name = "Title2",
       .kind = K::kLabel,
       .parent = C::kPanel1,
       .left = 2,
       .top = 34,
       .width = 615,
       .height = 23,
       .caption = "Event name: ",
       .font = Font(17, kBlue, true),
       .flags = kCentred | kTransparent},
      {.id = C::kTitle3,
       .name = "Title3",
       .kind = K::kLabel,
       .parent = C::kPanel1,
       .left = 0,
       .top = 61,
       .width = 617,
       .height = 20,
       .caption = "Track name: ",
       .font = Font(17, kGreen, true),
       .flags = kCentred | kTransparent},
  };
}

// The three options, each a text and its button, and the exit button.
std::vector<ControlDescription> MainFormOptions() {
  using K = ControlKind;
  using C = ControlId;
  // Each option's button is centred on its memo's height: Option1 runs from 160 to 257 with its
  // middle at 208.5, and ButtonOption1 at 192 with height 33 has the same middle. Moving or
  // resizing a memo therefore means moving its button. The buttons end at 504 + 137 = 641, level
  // with the right edge of Panel1 at 24 + 617.
  return {
      {.id = C::kOption1,
       .name = "Option1",
       .kind = K::kMemo,
       .left = 24,
       .top = 160,
       .width = 473,
       .height = 97,
       .hasColour = true,
       .colour = kMemoColour,
       .font = Font(13),
       .flags = kMemoFlags | kImeDisabled,
       .lines = kOption1Lines},
      {.id = C::kOption2,
       .name = "Option2",
       .kind = K::kMemo,
       .left = 24,
       .top = 264,
       .width = 473,
       .height = 81,
       .hasColour = true,
       .colour = kMemoColour,
       .font = Font(13),
       .flags = kMemoFlags | kReadOnly,
       .lines = kOption2Lines},
      {.id = C::kOption3,
       .name = "Option3",
       .kind = K::kMemo,
       .left = 24,
       .top = 352,
       .width = 473,
       .height = 33,
       .hasColour = true,
       .colour = kMemoColour,
       .font = Font(13),
       .flags = kMemoFlags | kReadOnly,
       .lines = kOption3Lines},
      {.id = C::kButtonOption1,
       .name = "ButtonOption1",
       .kind = K::kButton,
       .left = 504,
       .top = 192,
       .width = 137,
       .height = 33,
       .caption = "&Qualification session",
       .hint = "Run qualification session",
       .font = Font(13, kNavy),
       .click = Command::kOption1},
      {.id = C::kButtonOption2,
       .name = "ButtonOption2",
       .kind = K::kButton,
       .left = 504,
       .top = 288,
       .width = 137,
       .height = 33,
       .caption = "&Race session",
       .hint = "Run race session",
       .font = Font(13, kNavy),
       .click = Command::kOption2},
      {.id = C::kButtonOption3,
       .name = "ButtonOption3",
       .kind = K::kButton,
       .left = 504,
       .top = 352,
       .width = 137,
       .height = 33,
       .caption = "&Standings",
       .hint = "Generate statistics and standings",
       .font = Font(13, kNavy),
       .click = Command::kOption3},
      {.id = C::kButtonOption4,
       .name = "ButtonOption4",
       .kind = K::kButton,
       .left = 251,
       .top = 408,
       .width = 153,
       .height = 41,
       .caption = "Exit Kaldora",
       .hint = "Bye, bye !",
       .font = Font(13, kRed, true),
       .click = Command::kFileExit},
      {.id = C::kLabel2,
       .name = "Label2",
       .kind = K::kLabel,
       .left = 88,
       .top = 416,
       .width = 3,
       .height = 16,
       .font = Font(14)},
  };
}

// The results view, hidden over the options until a report is shown, and
// the status line.
std::vector<ControlDescription> MainFormResultsView() {
  using K = ControlKind;
  using C = ControlId;
  // GroupBox1 spans 160 to 393 down the form and so covers the option memos and buttons, which end
  // at 385. Button2 lies over ButtonOption4 in the same way, which is why the two are swapped when
  // the view opens and closes. These three start both hidden and disabled, and
  // TMainForm::ShowReportView has to undo both. Button2 belongs to the form and not to GroupBox1,
  // so hiding the box does not take the button with it.
  return {
      {.id = C::kGroupBox1,
       .name = "GroupBox1",
       .kind = K::kGroupBox,
       .left = 8,
       .top = 160,
       .width = 641,
       .height = 233,
       .font = Font(14),
       .flags = kHidden | kDisabled},
      {.id = C::kListBox2,
       .name = "ListBox2",
       .kind = K::kListBox,
       .parent = C::kGroupBox1,
       .left = 8,
       .top = 16,
       .width = 625,
       .height = 208,
       .hasColour = true,
       .colour = kListColour,
       .font = FontStyle{"Courier", 15, kNavy, true, true},
       .flags = kHidden | kDisabled,
       .itemHeight = 17},
      {.id = C::kButton2,
       .name = "Button2",
       .kind = K::kBitButton,
       .left = 248,
       .top = 400,
       .width = 161,
       .height = 49,
       .caption = "OK",
       .hint = "Close the results view",
       .font = Font(14),
       .flags = kHidden | kDisabled | kOkKind,
       .click = Command::kCloseResults},
      {.id = C::kStatusLine,
       .name = "StatusLine",
       .kind = K::kStatusBar,
       .left = 0,
       .top = 454,
       .width = 656,
       .height = 26,
       .font = Font(15),
       .flags = kSimplePanel},
  };
}

// The about box's panel and what it holds (the version as the edition
// has it).
std::vector<ControlDescription> AboutPanel(const EditionItems& e) {
  using K = ControlKind;
  using C = ControlId;
  // The names Panel1 and Label1 also occur on the main form, so only the ids, here kAboutPanel1
  // and kAboutLabel1, tell the controls apart. The panel comes first because the others name it as
  // parent and count their places from its corner. Copying versionCaption copies a pointer to a
  // string literal, so the result does not depend on how long `e` lives.
  return {
      {.id = C::kAboutPanel1,
       .name = "Panel1",
       .kind = K::kPanel,
       .left = 10,
       .top = 16,
       .width = 346,
       .height = 198,
       .hasColour = true,
       .colour = kAboutPanelColour,
       .font = Font(14),
       .flags = kRaisedInnerLoweredOuter},
      {.id = C::kProgramIcon,
       .name = "ProgramIcon",
       .kind = K::kImage,
       .parent = C::kAboutPanel1,
       .left = 26,
       .top = 26,
       .width = 31,
       .height = 23,
       .font = Font(14),
       .flags = kStretch},
      {.id = C::kProductName,
       .name = "ProductName",
       .kind = K::kLabel,
       .parent = C::kAboutPanel1,
       .left = 74,
       .top = 20,
       .width = 198,
       .height = 20,
       .caption = "Kaldora Project",
       .hasColour = true,
       .colour = kGrey,
       .font = Font(17, kWhite)},
      {.id = C::kVersion,
       .name = "Version",
       .kind = K::kLabel,
       .parent = C::kAboutPanel1,
       .left = e.versionLeft,
       .top = e.versionTop,
       .width = e.versionWidth,
       .height = e.versionHeight,
       .caption = e.versionCaption,
       .hasColour = true,
       .colour = kGrey,
       .font = Font(17, kWhite)},
      {.id = C::kAboutLabel1,
       .name = "Label1",
       .kind = K::kLabel,
       .parent = C::kAboutPanel1,
       .left = 100,
       .top = 130,
       .width = 152,
       .height = 16,
       .caption = "Tessik",
       .hasColour = true,
       .colour = kAboutLabelColour,
       .font = Font(13, kBlue, true)},
      {.id = C::kComments,
       .name = "Comments",
       .kind = K::kLabel,
       .parent = C::kAboutPanel1,
       .left = 26,
       .top = 88,
       .width = 300,
       .height = 32,
       .caption = "Season manager for the Nascar simulator: qualifying, race and standings.",
       .font = Font(13)},
      {.id = C::kCopyright,
       .name = "Copyright",
       .kind = K::kLabel,
       .parent = C::kAboutPanel1,
       .left = 26,
       .top = 160,
       .width = 300,
       .height = 16,
       .caption = "Freeware. Written by Tessik, 1999.",
       .font = Font(13)},
  };
}

// The controls of `parts` in order, as the form creates them.
std::vector<ControlDescription> Joined(
    std::initializer_list<std::vector<ControlDescription>> parts) {
  // The order of the parts and of the entries within them is kept, so a parent that precedes its
  // child in a part still does so in the result.
  std::vector<ControlDescription> all;
  // The elements of an initializer_list are const, so entries are copied and not moved. That is
  // cheap, as they hold numbers, pointers and spans but no text of their own.
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

// No default: a new edition is a compile error (-Wswitch) until it has its
// items.
const EditionItems& EditionOf(SimEdition edition) {
  // The result refers to a constant with static storage, so a caller may keep the reference, as
  // AboutBoxDescription does.
  switch (edition) {
    case SimEdition::kWindows:
      return kWindowsEdition;
    case SimEdition::kDos:
      return kDosEdition;
  }
  return kWindowsEdition;  // not an edition: unreachable
}

// Gives the outer size and leaves the client size at 0, the opposite of the about box; exactly one
// of the two pairs should be set. The outer width of 664 leaves 8 pixels beyond the 656 that
// SpeedBar and StatusLine span, so a change of width touches those as well.
FormDescription MainFormDescription(SimEdition edition) {
  FormDescription f{
      .className = "TMainForm",
      .name = "MainForm",
      .caption = EditionOf(edition).mainCaption,
      .left = 72,
      .top = 42,
      .width = 664,
      .height = 526,
      .clientWidth = 0,
      .clientHeight = 0,
      .colour = kFormColour,
      .font = Font(14),
      .maximizeBox = false,
      .dialogBorder = false,
      .showHints = true,
      .controls = {},
      .menu = kMainMenu,
  };
  // The results view comes after the options it overlaps. What is in front while a report is open
  // does not rest on this order alone, as ShowReportView calls Show on the view's controls.
  f.controls = Joined({MainFormHeading(), MainFormOptions(), MainFormResultsView()});
  return f;
}

// Gives the client size, 367 by 262, and leaves the outer size at 0, so the layout does not depend
// on how thick the frame and title bar are. The place is -1, which centres the box, and an empty
// menu means it has no bar.
FormDescription AboutBoxDescription(SimEdition edition) {
  using K = ControlKind;
  using C = ControlId;
  const EditionItems& e = EditionOf(edition);
  FormDescription f{
      .className = "TAboutBox",
      .name = "AboutBox",
      .caption = "About",
      .left = -1,
      .top = -1,
      .width = 0,
      .height = 0,
      .clientWidth = 367,
      .clientHeight = 262,
      .colour = Rgb{212, 208, 200},
      .font = Font(14),
      .maximizeBox = false,
      .dialogBorder = true,
      .showHints = false,
      .controls = {},
      .menu = {},
  };
  f.controls = AboutPanel(e);
  // With no parent given, the button belongs to the form itself, below the panel: the panel ends
  // at 16 + 198 = 214 and the button starts at 222. Its middle, 137 + 92 / 2 = 183, is also the
  // panel's.
  f.controls.push_back({.id = C::kOKButton,
                        .name = "OKButton",
                        .kind = K::kButton,
                        .left = 137,
                        .top = 222,
                        .width = 92,
                        .height = 30,
                        .caption = "OK",
                        .font = Font(14),
                        .flags = kDefaultButton,
                        .click = Command::kAboutOk});
  return f;
}

// Searches from the front and returns a pointer into form.controls, so it is valid only while that
// form lives and its vector is not changed. Do not pass a temporary description and keep the
// result. An id of the other form gives null, for example kVersion in the main form, and so does
// kNone, which no entry uses.
const ControlDescription* FindControl(const FormDescription& form, ControlId id) {
  for (const auto& c : form.controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace kaldora
