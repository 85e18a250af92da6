// Start-up, main menu and the three commands of the DOS program.
#include "dos/velmar/velmar.h"

#include <cstdio>

#include "dos/dos_dialog.h"
#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "platform/dosfs.h"

namespace velmar {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kUpArrow = 72;
constexpr int kDownArrow = 80;

bool IsYes(int key) {
  return key == 'y' || key == 'Y';
}

// The DOS program's dialog as the engine sees it: the graphics layer's
// boxes, with the simulator's path taken as a DOS path when it is typed as a
// host path.
class VelmarDialog : public engine::UserDialog {
 public:
  explicit VelmarDialog(dos::DosDialog& boxes) : boxes_(boxes) {}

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
  void SimulatorStarting() override { boxes_.SimulatorStarting(); }
  void SimulatorEnded() override { boxes_.SimulatorEnded(); }
  void EndProgram(int status) override { boxes_.EndProgram(status); }

 private:
  dos::DosDialog& boxes_;
};

int Question(std::string_view title, int emphasis, std::string_view l1, std::string_view l2,
             std::string_view l3, std::string_view l4 = {}) {
  return dos::ShowMessageBox(title, emphasis, l1, l2, l3, l4);
}

}  // namespace

Velmar::Velmar()
    : context(engine::VelmarProfile()), table(std::make_unique<engine::FieldTable>()) {}

std::string SimulatorPathAsTyped(std::string_view typed) {
  if (typed.empty() || typed.front() != '/') return std::string(typed);
  std::string dos = platform::DosPathOf(typed);
  return dos.empty() ? std::string(typed) : dos;
}

void DrawMainMenuScreen(Velmar& v) {
  dos::DrawBanner();
  bgi::setcolor(14);
  bgi::settextstyle(2, 0, 6);
  const int hT = bgi::textheight("T");
  dos::DrawCentredLine(50, "Welcome to Race No ", v.context.raceText.c_str());
  dos::DrawCentredLine(hT + 55, "Event name: ", v.context.currentRace.eventName.c_str());
  dos::DrawCentredLine(2 * hT + 60, "Track name: ", v.context.currentRace.trackName.c_str());
  bgi::settextstyle(0, 0, 1);
  bgi::setcolor(15);
  dos::DrawCentredLine(450,
                       "Select option (by pressing the key or using arrows and pressing ENTER");
  dos::DrawCentredLine(460, "NOTE: some options may not be available yet !!!");
  for (int i = 0; i < 4; ++i) dos::DrawMenuItem(i);
  dos::HighlightMenuItem(v.menuSelection);
}

void SelectMenuItem(Velmar& v, int index) {
  if (v.menuSelection == index) return;
  dos::DrawMenuItem(v.menuSelection);
  v.menuSelection = static_cast<std::int16_t>(index);
  dos::HighlightMenuItem(index);
}

void RunMenuLoop(Velmar& v) {
  static const int kItemKeys[4] = {'1', '2', '3', kEsc};
  while (v.exitRequested != 1) {
    int key = bgi::getch();
    if (key == kEnter) key = kItemKeys[v.menuSelection];
    switch (key) {
      case 0: {
        int scan = bgi::getch();
        if (scan == kUpArrow) {
          dos::DrawMenuItem(v.menuSelection);
          v.menuSelection =
              static_cast<std::int16_t>(v.menuSelection == 0 ? 3 : v.menuSelection - 1);
        } else if (scan == kDownArrow) {
          dos::DrawMenuItem(v.menuSelection);
          v.menuSelection =
              static_cast<std::int16_t>(v.menuSelection == 3 ? 0 : v.menuSelection + 1);
        }
        dos::HighlightMenuItem(v.menuSelection);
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
    if (r == engine::SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    if (r == engine::SessionResult::kDone) {
      if (engine::LoadField(v.context, *v.table) == 1) {
        ReportMissingCars(v);
        return;
      }
      engine::ReadPlayerQualifying(v.context, *v.table);
      engine::ReadRealQualifying(v.context, *v.table);
      // A grid that cannot be made (already told) fails the qualification
      // like a session without its files, so the race stays refused.
      if (engine::ComputeGrid(v.context, *v.table, *v.dialog) == 0) break;
    }
    if (!IsYes(Question("Question !!", 15, "Qualification session was unsuccessful !",
                        "Would you like to try again ?", "Press 'y' key if YES"))) {
      return;
    }
  }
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
             "You should qualify before the race !!!",
             "Press any key to return to qualify session");
    SelectMenuItem(v, 0);
    return;
  }
  for (;;) {
    engine::SessionResult r = engine::RunRaceSession(v.context, *v.table, *v.dialog);
    DrawMainMenuScreen(v);
    if (r == engine::SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    // Results that cannot be archived (already told) fail the race like
    // results never saved: the standings must not be made from an old
    // report.
    if (r == engine::SessionResult::kDone &&
        engine::ArchiveRaceResults(v.context, *v.dialog) == 0) {
      break;
    }
    if (!IsYes(Question("Question !!", 15, "Race session was unsuccessful !",
                        "You probably exit the race before the end or results file is incorrect",
                        "Would you like to try again ?", "Press 'y' key if YES"))) {
      return;
    }
  }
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
  // The season file moves on with the scoring, before any box: a run that
  // ends at the box has not left the race to be scored again.
  const int scored = engine::ScoreAndAdvance(v.context, *v.table, *v.dialog);
  if (scored == 1 || scored == 2) {
    Question("Info !!", 15, "Standings can't be generate before running the Race !",
             "Run your Race before generate the Statistics and Standings ?",
             "Press any key to continue");
    SelectMenuItem(v, 1);
    return;
  }
  ShowStandingsScreen(v);
  DrawMainMenuScreen(v);
  const std::string standings = v.context.raceText + "stand.stn";
  Question("Info !!", 4, "Standings were sucessfully generated and written to file:", standings,
           "Now you will exit the util and you may watch your results",
           "Press any key to continue");
  if (scored == 3) {
    // The race is scored; the journal keeps the step for the next start.
    Question("Error !!", 4,
             "The season file could not be written:", v.context.profile->seasonFileName,
             "The next start of the util will move it on !", "Press any key to continue");
  }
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
  bool written =
      out && out.Write("Following cars are needed to run the util: \n" + v.table->missingCars) &&
      out.Write(
          "\n\nPlease check if they were copied from distribution files or "
          "check if\n") &&
      out.Write("the number of cars is not greater than 128 - \n") &&
      out.Write("then sim won't see som eof the cars !");
  written = out.Close() && written;
  if (written) return;
  // A list that a full disk (or a link in its place) kept out is not left
  // half written, and the box above must not stand uncorrected.
  if (!platform::IsLink("missing.txt")) platform::Remove("missing.txt");
  Question("Error !!", 15, "The list could not be written to 'missing.txt' !",
           "Check the util directory (is the disk full ?)", "Press any key to continue");
}

int RunDosProgram(Velmar& v) {
  dos::StartGraphics();
  dos::DosDialog boxes;
  boxes.SetRedrawAfterSimulator([&v] { DrawMainMenuScreen(v); });
  // Graphics are left by the dialog; the status travels back through the
  // engine's failure result, and the program ends with it here.
  std::optional<int> endStatus;
  boxes.SetProgramEnd([&endStatus](int status) { endStatus = status; });
  VelmarDialog dialog(boxes);
  v.dialog = &dialog;

  dos::DrawBanner();
  int opened = engine::OpenSeason(v.context, dialog);
  if (endStatus) return *endStatus;
  // A race folder without its files: the messages were shown, the program
  // takes its ordinary way out.
  if (opened != 0) v.exitRequested = 1;

  if (v.exitRequested != 1) {
    DrawMainMenuScreen(v);
    if (engine::InstallRaceCarSet(v.context, dialog, v.playerName) == 1) {
      dos::StopGraphics();
      return 1;
    }
    RunMenuLoop(v);
  }

  dos::StopGraphics();
  std::fputs("\n\nBye for now ! See you soon !\n", stdout);
  std::fflush(stdout);
  return 0;
}

int RunDosProgram() {
  Velmar v;
  return RunDosProgram(v);
}

}  // namespace velmar
