/*
 * Carries out the main form's commands: Run maps a click to a handler, the handler has race_ do
 * the work, and the outcome goes to the user through dialog_ and controls_. The handlers share
 * context_, a reference to the season state held by race_, whose flags tell which steps of the
 * race are done. Construct fills in the titles from that state and FormCreate installs the car
 * set. The three session handlers have one shape: refuse if already done, work, show the report,
 * and mark the step only at the end.
 */
#include "win/forms/main_form.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/race.h"
#include "engine/texts.h"

namespace kaldora {
namespace {

using engine::Compose;

// The list box's font size by report.
constexpr int kReportFontPoints[] = {9, 7, 6};

const engine::WindowTexts& Texts() {
  return engine::KaldoraTexts().window;
}

}  // namespace

// The report's enum value is the index into three parallel tables, so their order must follow the
// enum. A new report needs an entry in the font sizes and in both text tables.
ReportView ReportViewOf(Report report) {
  const auto i = static_cast<std::size_t>(report);
  return {Texts().reportCaptions[i], kReportFontPoints[i], Texts().reportStoredTexts[i]};
}

// context_ is bound to what race_ holds, so race_ must stay declared before context_ in the class:
// members are initialised in the order of declaration, not of this list.
TMainForm::TMainForm(const engine::SeasonProfile& profile, engine::UserDialog& dialog,
                     FormControls& controls)
    : race_(profile), context_(race_.Context()), dialog_(dialog), controls_(controls) {}

// `opened` is moved from here, so context_ is taken from race_ and not from the parameter.
TMainForm::TMainForm(engine::SeasonContext opened, engine::UserDialog& dialog,
                     FormControls& controls)
    : race_(std::move(opened)), context_(race_.Context()), dialog_(dialog), controls_(controls) {}

TMainForm::~TMainForm() = default;

// Run this once per form: each title is read back and extended, so a second call would append the
// text again. With a raceText of "5", "Welcome to Race no " becomes "Welcome to Race no 5". After
// a failed Open the titles stay as they were.
int TMainForm::Construct() {
  if (race_.Open(dialog_) != engine::OpenResult::kOpened) return 1;
  controls_.SetCaption(ControlId::kTitle1,
                       controls_.Caption(ControlId::kTitle1) + context_.raceText);
  controls_.SetCaption(ControlId::kTitle2,
                       controls_.Caption(ControlId::kTitle2) + context_.currentRace.eventName);
  controls_.SetCaption(ControlId::kTitle3,
                       controls_.Caption(ControlId::kTitle3) + context_.currentRace.trackName);
  return 0;
}

int TMainForm::FormCreate() {
  hintsInstalled_ = true;
  if (race_.InstallCarSet(dialog_) == engine::InstallResult::kNotInstalled) {
    // EndProgram may come back, as a test's dialog does, so the return after it is needed to
    // report the failure.
    dialog_.EndProgram(1);
    return 1;
  }
  return 0;
}

// Hints that arrive before FormCreate has run are dropped.
void TMainForm::ShowHint(std::string_view hint) {
  if (hintsInstalled_) controls_.SetStatusText(hint);
}

void TMainForm::HelpAbout() {
  controls_.ShowAboutBox();
}

void TMainForm::FileExitItemClick() {
  controls_.CloseMainWindow();
}

// `what` is the word for the session, qualifying or race, put into the message after the list of
// cars. Call it only after race_ has answered kCarsMissing.
void TMainForm::TellMissingCars(const char* what) {
  dialog_.Tell(Compose(Texts().carsMissing, {race_.MissingCars(), what}));
}

void TMainForm::ButtonOption1Click() {
  using engine::SessionResult;
  if (context_.qualified) {
    dialog_.Tell(Compose(Texts().qualifiedAlready));
    return;
  }
  // Repeats until the session is done or the user cancels. Missing cars end it at once, with no
  // offer to retry.
  for (;;) {
    SessionResult r = race_.Qualify(dialog_);
    if (r == SessionResult::kCarsMissing) {
      TellMissingCars(Texts().qualifyingWord);
      return;
    }
    if (r == SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(Texts().qualifyingFailed)) == engine::RetryAnswer::kCancel) return;
  }
  // Reached only with a finished session. Leaving here skips MarkQualified, so the next click
  // starts again with Qualify.
  switch (race_.MakeGrid(dialog_)) {
    case SessionResult::kDone:
      break;
    case SessionResult::kCarsMissing:
      TellMissingCars(Texts().qualifyingWord);
      return;
    case SessionResult::kFailed:
      // A grid that could not be written has been told; success must not
      // follow.
      return;
  }
  ShowReportView(Report::kQualifying);
  dialog_.Tell(Compose(Texts().qualifyingDone));
  // Comes last so that no early return above leaves the race marked as qualified.
  race_.MarkQualified();
}

void TMainForm::ButtonOption2Click() {
  using engine::SessionResult;
  if (context_.raced) {
    dialog_.Tell(Compose(Texts().racedAlready));
    return;
  }
  // Asks race_ about the qualifying report and does not look at context_.qualified.
  if (!race_.QualifyingReported()) {
    dialog_.Tell(Compose(Texts().notQualified));
    return;
  }
  for (;;) {
    SessionResult r = race_.Race(dialog_);
    if (r == SessionResult::kCarsMissing) {
      TellMissingCars(Texts().raceWord);
      return;
    }
    if (r == SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(Texts().raceFailed)) == engine::RetryAnswer::kCancel) return;
  }
  // Results that could not be archived have been told; success must not follow.
  if (race_.Archive(dialog_) == engine::ArchiveResult::kFailed) return;
  ShowReportView(Report::kRace);
  dialog_.Tell(Compose(Texts().raceDone));
  race_.MarkRaced();
}

void TMainForm::ButtonOption3Click() {
  using engine::ScoreAndAdvanceResult;
  if (context_.standingsDone) {
    dialog_.Tell(Compose(Texts().standingsAlready));
    return;
  }
  // Kept in a variable because it is looked at twice: kNotAdvanced passes through the switch like
  // kDone, shows the standings, and gets its extra message afterwards.
  const ScoreAndAdvanceResult scored = race_.ScoreAndAdvance(dialog_);
  switch (scored) {
    case ScoreAndAdvanceResult::kDone:
    case ScoreAndAdvanceResult::kNotAdvanced:
      break;
    case ScoreAndAdvanceResult::kResultsMissing:
      dialog_.Tell(Compose(Texts().standingsTooEarly));
      return;
    case ScoreAndAdvanceResult::kNotMerged:
      // The results are there but the season could not be merged, which
      // the scoring has told on its own.
      return;
  }
  ShowReportView(Report::kStandings);
  dialog_.Tell(Compose(Texts().standingsDone, {race_.ReportName(Report::kStandings)}));
  // Scored, but the season file could not move on: told after the box.
  if (scored == ScoreAndAdvanceResult::kNotAdvanced) {
    dialog_.Tell(Compose(Texts().seasonNotAdvanced, {context_.profile->seasonFileName}));
  }
  // The standings are written either way: a second scoring would count the
  // race twice.
  race_.MarkStandingsDone();
}

void TMainForm::ShowReportView(Report report) {
  const ReportView view = ReportViewOf(report);
  const std::string name = race_.ReportName(report);
  // A report that cannot be opened shows as an empty list.
  const std::vector<std::string> lines = race_.ReportLines(report);
  // ButtonOption4 gives way to Button2, which occupies the same place on the form.
  controls_.SetVisible(ControlId::kButtonOption4, false);
  controls_.SetEnabled(ControlId::kButtonOption4, false);
  controls_.Hide(ControlId::kButton2);
  controls_.SetVisible(ControlId::kButton2, true);
  controls_.SetEnabled(ControlId::kButton2, true);
  controls_.Show(ControlId::kButton2);
  // The list keeps its lines when the view is closed, so those of the previous report must go
  // before new ones are added.
  controls_.ClearLines(ControlId::kListBox2);
  controls_.SetCaption(ControlId::kGroupBox1, view.caption);
  controls_.SetVisible(ControlId::kGroupBox1, true);
  controls_.SetEnabled(ControlId::kGroupBox1, true);
  controls_.Show(ControlId::kGroupBox1);
  controls_.SetFontSize(ControlId::kListBox2, view.fontPoints);
  controls_.SetVisible(ControlId::kListBox2, true);
  controls_.SetEnabled(ControlId::kListBox2, true);
  controls_.Show(ControlId::kListBox2);
  for (const std::string& piece : lines) {
    // Each piece is an entry, without its line end.
    std::string_view line = piece;
    // Takes off one line end at most: "abc\n" becomes "abc", a last line without one stays whole,
    // and a lone "\n" becomes an empty entry.
    if (line.ends_with('\n')) line.remove_suffix(1);
    controls_.AddLine(ControlId::kListBox2, line);
  }
  // Must follow the enabling of Button2 above, since Windows gives no keyboard input to a disabled
  // window.
  controls_.Focus(ControlId::kButton2);
  dialog_.Tell(Compose(Texts().reportStored, {view.storedText, name}));
}

// Undoes ShowReportView. ListBox2 is not touched: it is a child of GroupBox1 and disappears with
// it.
void TMainForm::Button2Click() {
  controls_.SetVisible(ControlId::kButton2, false);
  controls_.SetEnabled(ControlId::kButton2, false);
  controls_.Hide(ControlId::kButton2);
  controls_.SetVisible(ControlId::kGroupBox1, false);
  controls_.SetEnabled(ControlId::kGroupBox1, false);
  controls_.Hide(ControlId::kGroupBox1);
  controls_.SetVisible(ControlId::kButtonOption4, true);
  controls_.SetEnabled(ControlId::kButtonOption4, true);
  controls_.Show(ControlId::kButtonOption4);
}

// Several controls can share a command: kFileExit comes from the menu, SpeedButton2 and
// ButtonOption4. kAboutOk belongs to the about box and does nothing here.
void TMainForm::Run(Command command) {
  switch (command) {
    case Command::kHelpAbout:
      HelpAbout();
      break;
    case Command::kFileExit:
      FileExitItemClick();
      break;
    case Command::kOption1:
      ButtonOption1Click();
      break;
    case Command::kOption2:
      ButtonOption2Click();
      break;
    case Command::kOption3:
      ButtonOption3Click();
      break;
    case Command::kCloseResults:
      Button2Click();
      break;
    case Command::kNone:
    case Command::kAboutOk:
      break;
  }
}

}  // namespace kaldora
