#include "win/forms/main_form.h"

#include "engine/race.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace kaldora {
namespace {

using engine::Compose;
using engine::MessageText;
using K = engine::MessageKind;

constexpr ReportView kReports[] = {
    {"Qualifying results", 9, "Qualify results were stored to\n  '"},
    {"Race results", 7, "Race results were stored to\n  '"},
    {"Race results", 6, "Standings were stored to \n  '"},
};

// Each read of a report line takes at most this many characters.
constexpr std::size_t kReportLineChars = 249;

const MessageText kQualifiedAlready{K::kWarning, "Warning !",
                                    "Qualifications were already ran !\n"
                                    "Please run the race if you didn't make them  !\n"};
const MessageText kQualFailed{K::kError, "Error !",
                              "Qualification session was unsuccessful !\n'"
                              "Press 'Retry' to run  it again.\n"
                              "Press 'Cancel' to exit from qualification.\n"};
const MessageText kQualDone{K::kInformation, "Info !",
                            "Qualification session was successful !\n"
                            "You can now start Race session.\n"};
const MessageText kRacedAlready{K::kWarning, "Warning !",
                                "Race was already ran !\n"
                                "Please run the standings if you didn't make them  !\n"};
const MessageText kNotQualified{K::kInformation, "Error !",
                                "Qualification session was not completed !\n"
                                "You should qualify before the race !\n"
                                "Please run qualify session again !\n"};
const MessageText kRaceFailed{
    K::kWarning, "Warning !",
    "Race session was unsuccessful !\n"
    "You probably exit the race before the end or results file is incorrect.\n"
    "Press 'Retry' to start again, 'Cancel' to exit the session !\n"};
const MessageText kRaceDone{K::kInformation, "Info !",
                            "Race session was successful !\n"
                            "You can now generate 'Standings and statistics' !\n"};
const MessageText kStandingsAlready{K::kWarning, "Warning !",
                                    "Standings were already generated !\n"
                                    "Please exit the util to complete the Race !\n"};
const MessageText kStandingsTooEarly{K::kError, "Error !",
                                     "You can only create Standings after the race is over !\n"
                                     "Run your Race before you choose this option !\n"};
const MessageText kStandingsDone{K::kInformation, "Info !",
                                 "Standings were sucessfully generated and written to file:\n"
                                 "  '{}'\nYou can check this file for your results !\n"};
// A season file that cannot advance must not pass unseen: the next start
// would score this race again.
const MessageText kSeasonNotAdvanced{K::kError, "Error !",
                                     "The season file could not be written:\n  '{}'\n"
                                     "The next start of the util will prepare this race again !\n"};
const MessageText kCarsMissing{K::kError, "Error !",
                               "Following cars are missing in the CARS dir:\n{}"
                               "\nExit the util and make sure ALL those cars in the CARS dir\n"
                               "Without them, the util can't determine {} results !!!\n"};
const MessageText kReportStored{K::kInformation, "Information !",
                                "{}{}'\nfile in Kaldora directory !"};

}  // namespace

const ReportView& ReportViewOf(Report report) {
  return kReports[static_cast<int>(report)];
}

TMainForm::TMainForm(const engine::SeasonProfile& profile, engine::UserDialog& dialog,
                     FormControls& controls)
    : race_(profile), context_(race_.Context()), dialog_(dialog), controls_(controls) {}

TMainForm::~TMainForm() = default;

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
  if (race_.InstallCarSet(dialog_) == engine::InstallResult::kListMissing) {
    dialog_.EndProgram(1);
    return 1;
  }
  return 0;
}

void TMainForm::ShowHint(std::string_view hint) {
  if (hintsInstalled_) controls_.SetStatusText(hint);
}

void TMainForm::HelpAbout() {
  controls_.ShowAboutBox();
}

void TMainForm::FileExitItemClick() {
  controls_.CloseMainWindow();
}

void TMainForm::TellMissingCars(const char* what) {
  dialog_.Tell(Compose(kCarsMissing, {race_.MissingCars(), what}));
}

void TMainForm::ButtonOption1Click() {
  using engine::SessionResult;
  if (context_.qualified) {
    dialog_.Tell(Compose(kQualifiedAlready));
    return;
  }
  for (;;) {
    SessionResult r = race_.Qualify(dialog_);
    if (r == SessionResult::kCarsMissing) {
      TellMissingCars("qualifying");
      return;
    }
    if (r == SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(kQualFailed)) == engine::RetryAnswer::kCancel) return;
  }
  switch (race_.MakeGrid(dialog_)) {
    case SessionResult::kDone:
      break;
    case SessionResult::kCarsMissing:
      TellMissingCars("qualifying");
      return;
    case SessionResult::kFailed:
      // A grid that could not be written has been told; success must not
      // follow.
      return;
  }
  ShowReportView(Report::kQualifying);
  dialog_.Tell(Compose(kQualDone));
  context_.qualified = true;
}

void TMainForm::ButtonOption2Click() {
  using engine::SessionResult;
  if (context_.raced) {
    dialog_.Tell(Compose(kRacedAlready));
    return;
  }
  if (!platform::Exists(race_.ReportPath(Report::kQualifying))) {
    dialog_.Tell(Compose(kNotQualified));
    return;
  }
  for (;;) {
    SessionResult r = race_.Race(dialog_);
    if (r == SessionResult::kCarsMissing) {
      TellMissingCars("race");
      return;
    }
    if (r == SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(kRaceFailed)) == engine::RetryAnswer::kCancel) return;
  }
  // Results that could not be archived have been told; success must not follow.
  if (race_.Archive(dialog_) == engine::ArchiveResult::kFailed) return;
  ShowReportView(Report::kRace);
  dialog_.Tell(Compose(kRaceDone));
  context_.raced = true;
}

void TMainForm::ButtonOption3Click() {
  using engine::ScoreResult;
  if (context_.standingsDone) {
    dialog_.Tell(Compose(kStandingsAlready));
    return;
  }
  switch (race_.Score(dialog_)) {
    case ScoreResult::kScored:
      break;
    case ScoreResult::kResultsMissing:
      dialog_.Tell(Compose(kStandingsTooEarly));
      return;
    case ScoreResult::kNotMerged:
      // The results are there but the season could not be merged, which
      // the scoring has told on its own.
      return;
  }
  ShowReportView(Report::kStandings);
  dialog_.Tell(Compose(kStandingsDone, {race_.ReportName(Report::kStandings)}));
  if (race_.Advance() == engine::AdvanceResult::kNotWritten) {
    dialog_.Tell(Compose(kSeasonNotAdvanced, {context_.profile->seasonFileName}));
  }
  // The standings are written either way: a second scoring would count the
  // race twice.
  context_.standingsDone = true;
}

void TMainForm::ShowReportView(Report report) {
  const ReportView& view = ReportViewOf(report);
  const std::string name = race_.ReportName(report);
  // A report that cannot be opened shows as an empty list.
  platform::File file =
      platform::Open(race_.ReportPath(report), platform::OpenFor::kRead, platform::FileMode::kText);
  controls_.SetVisible(ControlId::kButtonOption4, false);
  controls_.SetEnabled(ControlId::kButtonOption4, false);
  controls_.Hide(ControlId::kButton2);
  controls_.SetVisible(ControlId::kButton2, true);
  controls_.SetEnabled(ControlId::kButton2, true);
  controls_.Show(ControlId::kButton2);
  controls_.ClearLines(ControlId::kListBox2);
  controls_.SetCaption(ControlId::kGroupBox1, view.caption);
  controls_.SetVisible(ControlId::kGroupBox1, true);
  controls_.SetEnabled(ControlId::kGroupBox1, true);
  controls_.Show(ControlId::kGroupBox1);
  controls_.SetFontSize(ControlId::kListBox2, view.fontPoints);
  controls_.SetVisible(ControlId::kListBox2, true);
  controls_.SetEnabled(ControlId::kListBox2, true);
  controls_.Show(ControlId::kListBox2);
  if (file) {
    std::string line;
    while (file.ReadLine(line, kReportLineChars)) {
      std::size_t lf = line.find('\n');
      if (lf != std::string::npos) line.resize(lf);
      controls_.AddLine(ControlId::kListBox2, line);
    }
    file.Close();
  }
  controls_.Focus(ControlId::kButton2);
  dialog_.Tell(Compose(kReportStored, {view.storedText, name}));
}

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
