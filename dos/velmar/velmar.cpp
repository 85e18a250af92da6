// Start-up, main menu and the three commands of the DOS program.
#include "velmar.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "dosfs.h"
#include "graphics.h"
#include "paths.h"

namespace velmar {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kUpArrow = 72;
constexpr int kDownArrow = 80;

bool IsYes(int key) { return key == 'y' || key == 'Y'; }

// The DOS program's dialog: the boxes of the graphics layer, completed by
// what happens around a run of the simulator and at the program's end.
class VelmarDialog : public engine::UserDialog {
 public:
  VelmarDialog(Velmar& v, engine::UserDialog& boxes) : v_(v), boxes_(boxes) {}

  void Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
            engine::Emphasis emphasis) override {
    boxes_.Tell(kind, title, text, emphasis);
  }
  engine::RetryAnswer AskRetry(engine::MessageKind kind, std::string_view title,
                               std::string_view text, engine::Emphasis emphasis) override {
    return boxes_.AskRetry(kind, title, text, emphasis);
  }
  engine::YesNoAnswer AskYesNo(std::string_view title, std::string_view text,
                               engine::Emphasis emphasis) override {
    return boxes_.AskYesNo(title, text, emphasis);
  }
  std::optional<std::string> AskPath(std::string_view prompt) override {
    std::optional<std::string> typed = boxes_.AskPath(prompt);
    if (!typed) return typed;
    return SimulatorPathAsTyped(*typed);
  }
  std::string AskLine(std::string_view prompt) override { return boxes_.AskLine(prompt); }

  void SimulatorStarting() override {
    v_.pause(2);
    gfx::StopGraphics();
  }
  void SimulatorEnded() override {
    gfx::StartGraphics();
    DrawMainMenuScreen(v_);
  }
  // Graphics are left here; the status travels back through the engine's
  // failure result to RunDosProgram, which ends the program with it.
  void EndProgram(int status) override {
    gfx::StopGraphics();
    ended_ = true;
    status_ = status;
  }

  bool ended() const { return ended_; }
  int status() const { return status_; }

 private:
  Velmar& v_;
  engine::UserDialog& boxes_;
  bool ended_ = false;
  int status_ = 0;
};

int Question(const char* title, int emphasis, const char* l1, const char* l2, const char* l3,
             const char* l4 = nullptr) {
  return gfx::ShowMessageBox(title, emphasis, l1, l2, l3, l4);
}

}  // namespace

Velmar::Velmar()
    : context(engine::VelmarProfile()),
      table(std::make_unique<engine::FieldTable>()),
      pause([](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }) {}

std::string SimulatorPathAsTyped(std::string_view typed) {
  if (typed.empty() || typed.front() != '/') return std::string(typed);
  std::string dos = platform::DosPathOf(typed);
  return dos.empty() ? std::string(typed) : dos;
}

void DrawMainMenuScreen(Velmar& v) {
  gfx::DrawBanner();
  gfx::SetColor(14);
  gfx::SetTextStyle(2, 0, 6);
  const int hT = gfx::TextHeight("T");
  gfx::DrawCentredLine(50, "Welcome to Race No ", v.context.raceText.c_str());
  gfx::DrawCentredLine(hT + 55, "Event name: ", v.context.currentRace.eventName.c_str());
  gfx::DrawCentredLine(2 * hT + 60, "Track name: ", v.context.currentRace.trackName.c_str());
  gfx::SetTextStyle(0, 0, 1);
  gfx::SetColor(15);
  gfx::DrawCentredLine(450, "Select option (by pressing the key or using arrows and pressing ENTER",
                       nullptr);
  gfx::DrawCentredLine(460, "NOTE: some options may not be available yet !!!", nullptr);
  for (int i = 0; i < 4; ++i) gfx::DrawMenuItem(i);
  gfx::HighlightMenuItem(v.menuSelection);
}

void SelectMenuItem(Velmar& v, int index) {
  if (v.menuSelection == index) return;
  gfx::DrawMenuItem(v.menuSelection);
  v.menuSelection = static_cast<std::int16_t>(index);
  gfx::HighlightMenuItem(index);
}

void RunMenuLoop(Velmar& v) {
  static const int kItemKeys[4] = {'1', '2', '3', kEsc};
  while (v.exitRequested != 1) {
    int key = gfx::ReadKey();
    if (key == kEnter) key = kItemKeys[v.menuSelection];
    switch (key) {
      case 0: {
        int scan = gfx::ReadKey();
        if (scan == kUpArrow) {
          gfx::DrawMenuItem(v.menuSelection);
          v.menuSelection = static_cast<std::int16_t>(v.menuSelection == 0 ? 3 : v.menuSelection - 1);
        } else if (scan == kDownArrow) {
          gfx::DrawMenuItem(v.menuSelection);
          v.menuSelection = static_cast<std::int16_t>(v.menuSelection == 3 ? 0 : v.menuSelection + 1);
        }
        gfx::HighlightMenuItem(v.menuSelection);
        break;
      }
      case kEsc:
        SelectMenuItem(v, 3);
        v.exitRequested = 1;
        break;
      case '1':
        QualificationCommand(v);
        break;
      case '2':
        RaceCommand(v);
        break;
      case '3':
        StandingsCommand(v);
        break;
      default:
        break;
    }
  }
}

void QualificationCommand(Velmar& v) {
  SelectMenuItem(v, 0);
  for (;;) {
    engine::SessionResult r = engine::RunQualifyingSession(v.context, *v.table, *v.dialog);
    DrawMainMenuScreen(v);
    if (r == engine::SessionResult::kFailed) {
      if (IsYes(Question("Question !!", 15, "Qualification session was unsuccessful !",
                         "Would you like to try again ?", "Press 'y' key if YES"))) {
        continue;
      }
      return;
    }
    if (r == engine::SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    break;
  }
  if (engine::LoadField(v.context, *v.table) == 1) {
    ReportMissingCars(v);
    return;
  }
  engine::ReadPlayerQualifying(v.context, *v.table);
  engine::ReadRealQualifying(v.context, *v.table);
  engine::ComputeGrid(v.context, *v.table, *v.dialog);
  ShowQualifyingResultsScreen(v);
  DrawMainMenuScreen(v);
  if (IsYes(Question("Question !!", 15, "Qualification session was successful and results !",
                     "Would you like to start the Race session ?", "Press 'y' key if YES"))) {
    RaceCommand(v);
  }
}

void RaceCommand(Velmar& v) {
  SelectMenuItem(v, 1);
  if (!platform::Exists(v.context.raceText + "qual_r.stn")) {
    Question("Warning !!", 4, "Qualification session was not completed !",
             "You should qualify before the race !!!", "Press any key to return to qualify session");
    SelectMenuItem(v, 0);
    return;
  }
  for (;;) {
    engine::SessionResult r = engine::RunRaceSession(v.context, *v.table, *v.dialog);
    DrawMainMenuScreen(v);
    if (r == engine::SessionResult::kFailed) {
      if (IsYes(Question("Question !!", 15, "Race session was unsuccessful !",
                         "You probably exit the race before the end or results file is incorrect",
                         "Would you like to try again ?", "Press 'y' key if YES"))) {
        continue;
      }
      return;
    }
    if (r == engine::SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    break;
  }
  engine::ArchiveRaceResults(v.context, *v.dialog);
  ShowRaceResultsScreen(v);
  DrawMainMenuScreen(v);
  if (IsYes(Question("Question !!", 15, "Race session was successful !",
                     "Would you like to generate the Statistics and Standings ?",
                     "Press 'y' key if YES"))) {
    StandingsCommand(v);
  }
}

void StandingsCommand(Velmar& v) {
  SelectMenuItem(v, 2);
  if (engine::ScoreRace(v.context, *v.table, *v.dialog) != 0) {
    Question("Info !!", 15, "Standings can't be generate before running the Race !",
             "Run your Race before generate the Statistics and Standings ?",
             "Press any key to continue");
    SelectMenuItem(v, 1);
    return;
  }
  ShowStandingsScreen(v);
  DrawMainMenuScreen(v);
  const std::string standings = v.context.raceText + "stand.stn";
  Question("Info !!", 4, "Standings were sucessfully generated and written to file:",
           standings.c_str(), "Now you will exit the util and you may watch your results",
           "Press any key to continue");
  engine::AdvanceRaceNumber(v.context);
  v.menuSelection = 3;
  DrawMainMenuScreen(v);
  v.exitRequested = 1;
}

void ReportMissingCars(Velmar& v) {
  Question("Error !!", 15, "There were missing cars in your CARS dir !",
           "The list of those cars was stored in 'missing.txt' file !",
           "Please exit the util and check CARS directory");
  platform::File out =
      platform::Open("missing.txt", platform::OpenFor::kCreate, platform::FileMode::kText);
  if (!out) return;  // the box has told the list's place; nothing more to do
  out.Write("Following cars are needed to run the util: \n" + v.table->missingCars);
  out.Write("\n\nPlease check if they were copied from distribution files or check if\n");
  out.Write("the number of cars is not greater than 128 - \n");
  out.Write("then sim won't see som eof the cars !");
  out.Close();
}

int RunDosProgram(Velmar& v) {
  gfx::StartGraphics();
  engine::UserDialog& boxes = gfx::DosDialog();
  VelmarDialog dialog(v, boxes);
  v.dialog = &dialog;

  gfx::DrawBanner();
  int opened = engine::OpenSeason(v.context, engine::VelmarProfile(), dialog);
  if (dialog.ended()) return dialog.status();
  if (opened != 0) v.exitRequested = 1;

  if (v.exitRequested != 1) {
    DrawMainMenuScreen(v);
    if (engine::InstallRaceCarSet(v.context, *v.table, dialog) == 1) {
      gfx::StopGraphics();
      return 1;
    }
    RunMenuLoop(v);
  }

  gfx::StopGraphics();
  std::fputs("\n\nBye for now ! See you soon !\n", stdout);
  std::fflush(stdout);
  return 0;
}

int RunDosProgram() {
  Velmar v;
  return RunDosProgram(v);
}

}  // namespace velmar
