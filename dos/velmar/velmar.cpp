// Start-up, main menu and the three commands of the DOS program.
#include "dos/velmar/velmar.h"

#include <cstdio>

#include "dos/dos_dialog.h"
#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "engine/race.h"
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

int Question(std::string_view title, int emphasis, std::string_view l1, std::string_view l2,
             std::string_view l3, std::string_view l4 = {}) {
  return dos::ShowMessageBox(title, emphasis, l1, l2, l3, l4);
}

}  // namespace

Velmar::Velmar() : race(engine::VelmarProfile()) {}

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
  dos::DrawCentredLine(50, "Welcome to Race No ", v.race.Context().raceText.c_str());
  dos::DrawCentredLine(hT + 55, "Event name: ", v.race.Context().currentRace.eventName.c_str());
  dos::DrawCentredLine(2 * hT + 60, "Track name: ", v.race.Context().currentRace.trackName.c_str());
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
  using engine::SessionResult;
  SelectMenuItem(v, 0);
  for (;;) {
    SessionResult r = v.race.Qualify(*v.dialog);
    DrawMainMenuScreen(v);
    if (r == SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    if (r == SessionResult::kDone) {
      // A grid that cannot be made (already told) fails the qualification
      // like a session without its files, so the race stays refused.
      SessionResult grid = v.race.MakeGrid(*v.dialog);
      if (grid == SessionResult::kCarsMissing) {
        ReportMissingCars(v);
        return;
      }
      if (grid == SessionResult::kDone) break;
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
  using engine::SessionResult;
  SelectMenuItem(v, 1);
  if (!platform::Exists(v.race.ReportName(engine::RaceReport::kQualifying))) {
    Question("Warning !!", 4, "Qualification session was not completed !",
             "You should qualify before the race !!!",
             "Press any key to return to qualify session");
    SelectMenuItem(v, 0);
    return;
  }
  for (;;) {
    SessionResult r = v.race.Race(*v.dialog);
    DrawMainMenuScreen(v);
    if (r == SessionResult::kCarsMissing) {
      ReportMissingCars(v);
      return;
    }
    // Results that cannot be archived (already told) fail the race like
    // results never saved: the standings must not be made from an old
    // report.
    if (r == SessionResult::kDone &&
        v.race.Archive(*v.dialog) == engine::ArchiveResult::kArchived) {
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
  // Results missing or a season that could not be merged: both told by the
  // scoring, and neither leaves standings to show.
  if (v.race.Score(*v.dialog) != engine::ScoreResult::kScored) {
    Question("Info !!", 15, "Standings can't be generate before running the Race !",
             "Run your Race before generate the Statistics and Standings ?",
             "Press any key to continue");
    SelectMenuItem(v, 1);
    return;
  }
  ShowStandingsScreen(v);
  DrawMainMenuScreen(v);
  const std::string standings = v.race.ReportName(engine::RaceReport::kStandings);
  Question("Info !!", 4, "Standings were sucessfully generated and written to file:", standings,
           "Now you will exit the util and you may watch your results",
           "Press any key to continue");
  // A season file that cannot advance must not pass unseen: the next start
  // would score this race again.
  if (v.race.Advance() == engine::AdvanceResult::kNotWritten) {
    Question("Error !!!", 4,
             "The season file could not be written:", v.race.Context().profile->seasonFileName,
             "The next start of the util will prepare this race again !",
             "Press any key to continue");
  }
  v.menuSelection = 3;
  DrawMainMenuScreen(v);
  v.exitRequested = 1;
}

void ReportMissingCars(Velmar& v) {
  Question("Error !!", 15, "There were missing cars in your CARS dir !",
           "The list of those cars was stored in 'missing.txt' file !",
           "Please exit the util and check CARS directory");
  platform::File out = platform::Open(engine::kMissingCarsName, platform::OpenFor::kCreate,
                                      platform::FileMode::kText);
  if (!out) return;  // the box has told the list's place; nothing more to do
  out.Write("Following cars are needed to run the util: \n" + v.race.MissingCars());
  out.Write("\n\nPlease check if they were copied from distribution files or check if\n");
  out.Write("the number of cars is not greater than 128 - \n");
  out.Write("then sim won't see som eof the cars !");
  out.Close();
}

int RunDosProgram(Velmar& v) {
  dos::StartGraphics();
  dos::DosDialog boxes;
  boxes.SetRedrawAfterSimulator([&v] { DrawMainMenuScreen(v); });
  // Graphics are left by the dialog; the status travels back through the
  // engine's failure result, and the program ends with it here.
  std::optional<int> endStatus;
  boxes.SetProgramEnd([&endStatus](int status) { endStatus = status; });
  boxes.SetPathRule(SimulatorPathAsTyped);
  v.dialog = &boxes;

  dos::DrawBanner();
  engine::OpenResult opened = v.race.Open(boxes);
  if (endStatus) return *endStatus;
  // A race folder without its files: the messages were shown, the program
  // takes its ordinary way out.
  if (opened != engine::OpenResult::kOpened) v.exitRequested = 1;

  if (v.exitRequested != 1) {
    DrawMainMenuScreen(v);
    if (v.race.InstallCarSet(boxes) == engine::InstallResult::kListMissing) {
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
