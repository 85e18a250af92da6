// TMainForm's behaviour: the start-up in its construction and FormCreate,
// the three session buttons, the results view and the hint line. It talks
// to its controls only through FormControls, so the same code runs in the
// real window and in a test without a display.
#pragma once

#include <string>
#include <string_view>

#include "engine/race.h"
#include "win/forms/form_description.h"

namespace kaldora {

// What the form logic needs of its controls (the window layer, or a test's
// fake).
class FormControls {
 public:
  virtual ~FormControls() = default;
  virtual void SetCaption(ControlId id, std::string_view text) = 0;
  virtual std::string Caption(ControlId id) const = 0;
  virtual void SetVisible(ControlId id, bool visible) = 0;
  virtual void SetEnabled(ControlId id, bool enabled) = 0;
  // Makes the control visible and brings it to the front of its siblings.
  virtual void Show(ControlId id) = 0;
  virtual void Hide(ControlId id) = 0;
  virtual void ClearLines(ControlId id) = 0;
  virtual void AddLine(ControlId id, std::string_view line) = 0;
  virtual void SetFontSize(ControlId id, int points) = 0;
  virtual void Focus(ControlId id) = 0;
  virtual void SetStatusText(std::string_view text) = 0;
  // Runs the about box modally.
  virtual void ShowAboutBox() = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

// The three reports that the results view shows.
using Report = engine::RaceReport;

struct ReportView {
  const char* caption;     // GroupBox1
  int fontPoints;          // ListBox2
  const char* storedText;  // before the file name in the view's message
};

ReportView ReportViewOf(Report report);

class TMainForm {
 public:
  TMainForm(const engine::SeasonProfile& profile, engine::UserDialog& dialog,
            FormControls& controls);
  // Over a season opened before (see engine::RaceRun).
  TMainForm(engine::SeasonContext opened, engine::UserDialog& dialog, FormControls& controls);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // The start-up that runs in the window's construction: the season checks
  // and the three titles. 1 when a check failed: the dialog has ended the
  // program (a test's dialog returns, and nothing else happens).
  int Construct();
  // The create event: the hint handler and the race's car set. 1 when the
  // car set could not be installed (the program has been ended).
  int FormCreate();

  void ShowHint(std::string_view hint);
  void HelpAbout();
  void FileExitItemClick();
  void ButtonOption1Click();
  void ButtonOption2Click();
  void ButtonOption3Click();
  void ShowReportView(Report report);
  void Button2Click();

  // Runs the handler of a control's or menu item's click.
  void Run(Command command);

  const engine::SeasonContext& Context() const { return race_.Context(); }
  const std::string& PlayerName() const { return race_.PlayerName(); }
  bool HintsInstalled() const { return hintsInstalled_; }

 private:
  void TellMissingCars(const char* tail);

  engine::RaceRun race_;
  const engine::SeasonContext& context_;
  engine::UserDialog& dialog_;
  FormControls& controls_;
  bool hintsInstalled_ = false;
};

}  // namespace kaldora
