#include "win/forms/main_form.h"

#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "engine/texts.h"
#include "platform/dosfs.h"

namespace kaldora {
namespace {

using engine::Compose;
using engine::MessageText;
using K = engine::MessageKind;

constexpr ReportView kReports[] = {
    {"qual_r.stn", "Qualifying results", 9, "Qualify results were stored to\n  '"},
    {"race.stn", "Race results", 7, "Race results were stored to\n  '"},
    {"stand.stn", "Race results", 6, "Standings were stored to \n  '"},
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
// A season file that cannot advance must not pass unseen. The race is
// scored; the journal keeps the step, and the next start moves the season
// on instead of scoring the race again.
const MessageText kSeasonNotAdvanced{K::kError, "Error !",
                                     "The season file could not be written:\n  '{}'\n"
                                     "The race is scored; the next start of the util will move "
                                     "the season on !\n"};
const MessageText kCarsMissing{K::kError, "Error !",
                               "Following cars are missing in the CARS dir:\n{}"
                               "\nExit the util and make sure ALL those cars in the CARS dir\n"
                               "Without them, the util can't determine {} results !!!\n"};
const MessageText kReportStored{K::kInformation, "Information !",
                                "{}{}'\nfile in Kaldora directory !"};

std::string UtilFile(const engine::SeasonContext& context, std::string_view name) {
  std::string path = context.utilDir;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

}  // namespace

const ReportView& ReportViewOf(Report report) {
  return kReports[static_cast<int>(report)];
}

TMainForm::TMainForm(const engine::SeasonProfile& profile, engine::UserDialog& dialog,
                     FormControls& controls)
    : context_(profile),
      field_(std::make_unique<engine::FieldTable>()),
      dialog_(dialog),
      controls_(controls) {}

TMainForm::~TMainForm() = default;

int TMainForm::Construct() {
  if (engine::OpenSeason(context_, dialog_) != 0) return 1;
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
  if (engine::InstallRaceCarSet(context_, dialog_, playerName_) != 0) {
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
  dialog_.Tell(Compose(kCarsMissing, {field_->missingCars, what}));
}

void TMainForm::ButtonOption1Click() {
  if (context_.qualified) {
    dialog_.Tell(Compose(kQualifiedAlready));
    return;
  }
  for (;;) {
    engine::SessionResult r = engine::RunQualifyingSession(context_, *field_, dialog_);
    if (r == engine::SessionResult::kCarsMissing) {
      TellMissingCars("qualifying");
      return;
    }
    if (r == engine::SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(kQualFailed)) == engine::RetryAnswer::kCancel) return;
  }
  if (engine::LoadField(context_, *field_) == 1) {
    TellMissingCars("qualifying");
    return;
  }
  engine::ReadPlayerQualifying(context_, *field_);
  engine::ReadRealQualifying(context_, *field_);
  // A grid that could not be written has been told; success must not follow.
  if (engine::ComputeGrid(context_, *field_, dialog_) != 0) return;
  ShowReportView(Report::kQualifying);
  dialog_.Tell(Compose(kQualDone));
  context_.qualified = true;
}

void TMainForm::ButtonOption2Click() {
  if (context_.raced) {
    dialog_.Tell(Compose(kRacedAlready));
    return;
  }
  if (!platform::Exists(
          UtilFile(context_, context_.raceText + ReportViewOf(Report::kQualifying).fileSuffix))) {
    dialog_.Tell(Compose(kNotQualified));
    return;
  }
  for (;;) {
    engine::SessionResult r = engine::RunRaceSession(context_, *field_, dialog_);
    if (r == engine::SessionResult::kCarsMissing) {
      TellMissingCars("race");
      return;
    }
    if (r == engine::SessionResult::kDone) break;
    if (dialog_.AskRetry(Compose(kRaceFailed)) == engine::RetryAnswer::kCancel) return;
  }
  // Results that could not be archived have been told; success must not follow.
  if (engine::ArchiveRaceResults(context_, dialog_) != 0) return;
  ShowReportView(Report::kRace);
  dialog_.Tell(Compose(kRaceDone));
  context_.raced = true;
}

void TMainForm::ButtonOption3Click() {
  if (context_.standingsDone) {
    dialog_.Tell(Compose(kStandingsAlready));
    return;
  }
  // 1: no race results yet; 2: the results are there but the season could
  // not be merged, which the scoring has told on its own.
  // 3: scored, but the season file could not move on (told after the box).
  int scored = engine::ScoreAndAdvance(context_, *field_, dialog_);
  if (scored == 1) dialog_.Tell(Compose(kStandingsTooEarly));
  if (scored == 1 || scored == 2) return;
  ShowReportView(Report::kStandings);
  dialog_.Tell(
      Compose(kStandingsDone, {context_.raceText + ReportViewOf(Report::kStandings).fileSuffix}));
  if (scored == 3) {
    dialog_.Tell(Compose(kSeasonNotAdvanced, {context_.profile->seasonFileName}));
  }
  // The standings are written either way: a second scoring would count the
  // race twice.
  context_.standingsDone = true;
}

void TMainForm::ShowReportView(Report report) {
  const ReportView& view = ReportViewOf(report);
  std::string name = context_.raceText + view.fileSuffix;
  // A report that cannot be opened shows as an empty list.
  platform::File file =
      platform::Open(UtilFile(context_, name), platform::OpenFor::kRead, platform::FileMode::kText);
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
