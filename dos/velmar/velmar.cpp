// Start-up, main menu and the three commands of the DOS program.
#include "dos/velmar/velmar.h"

#include <cstdio>

#include "dos/dos_dialog.h"
#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "dos/transcript.h"
#include "dos/velmar/menu.h"
#include "engine/race.h"
#include "engine/texts.h"

namespace velmar {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kUpArrow = 72;
constexpr int kDownArrow = 80;

bool IsYes(int key) {
  return key == 'y' || key == 'Y';
}

const engine::ScreenTexts& Texts() {
  return engine::VelmarTexts().screens;
}

// A box of the program's own, closed by a key, which it returns.
int Question(const engine::MessageText& m, std::initializer_list<std::string_view> args = {}) {
  const engine::Message message = engine::Compose(m, args);
  const auto lines = dos::SplitMessageLines(message.text);
  return dos::ShowMessageBox(message.title, dos::EmphasisColour(message.emphasis), lines[0],
                             lines[1], lines[2], lines[3]);
}

}  // namespace

Velmar::Velmar() : race(engine::VelmarProfile()) {}

Velmar::Velmar(engine::SeasonContext opened) : race(std::move(opened)) {}

void DrawMainMenuScreen(Velmar& v) {
  const engine::SeasonContext& c = v.race.Context();
  dos::DrawBanner();
  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
  const int hT = bgi::textheight("T");
  dos::DrawCentredLine(50, Texts().welcomeCaption, c.raceText.c_str());
  dos::DrawCentredLine(static_cast<std::int16_t>(hT + 55), Texts().eventCaption,
                       c.currentRace.eventName.c_str());
  dos::DrawCentredLine(static_cast<std::int16_t>(2 * hT + 60), Texts().trackCaption,
                       c.currentRace.trackName.c_str());
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::WHITE);
  dos::DrawCentredLine(450, Texts().menuHint);
  dos::DrawCentredLine(460, Texts().menuNote);
  for (int i = 0; i < 4; ++i) DrawMenuItem(i);
  HighlightMenuItem(v.menuSelection);
  const auto items = MainMenuItems();
  dos::TranscriptScreen({Texts().welcomeCaption + c.raceText,
                         Texts().eventCaption + c.currentRace.eventName,
                         Texts().trackCaption + c.currentRace.trackName, items[0].text,
                         items[1].text, items[2].text, items[3].text});
}

void SelectMenuItem(Velmar& v, int index) {
  if (v.menuSelection == index) return;
  DrawMenuItem(v.menuSelection);
  v.menuSelection = static_cast<std::int16_t>(index);
  HighlightMenuItem(index);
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
          DrawMenuItem(v.menuSelection);
          v.menuSelection =
              static_cast<std::int16_t>(v.menuSelection == 0 ? 3 : v.menuSelection - 1);
        } else if (scan == kDownArrow) {
          DrawMenuItem(v.menuSelection);
          v.menuSelection =
              static_cast<std::int16_t>(v.menuSelection == 3 ? 0 : v.menuSelection + 1);
        }
        HighlightMenuItem(v.menuSelection);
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
    if (!IsYes(Question(Texts().qualifyingFailed))) {
      return;
    }
  }
  ShowQualifyingResultsScreen(v);
  DrawMainMenuScreen(v);
  if (IsYes(Question(Texts().qualifyingDone))) {
    RaceCommand(v);
  }
}

void RaceCommand(Velmar& v) {
  using engine::SessionResult;
  SelectMenuItem(v, 1);
  if (!v.race.QualifyingReported()) {
    Question(Texts().notQualified);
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
    if (!IsYes(Question(Texts().raceFailed))) {
      return;
    }
  }
  ShowRaceResultsScreen(v);
  DrawMainMenuScreen(v);
  if (IsYes(Question(Texts().raceDone))) {
    StandingsCommand(v);
  }
}

void StandingsCommand(Velmar& v) {
  SelectMenuItem(v, 2);
  // The season file moves on with the scoring, before any box: a run that
  // ends at the box has not left the race to be scored again.
  const engine::ScoreAndAdvanceResult scored = v.race.ScoreAndAdvance(*v.dialog);
  if (scored == engine::ScoreAndAdvanceResult::kResultsMissing) {
    Question(Texts().standingsRefused);
    SelectMenuItem(v, 1);
    return;
  }
  // A season that cannot be merged was told by the scoring itself; the race
  // was run, so the player is not sent to run it.
  if (scored == engine::ScoreAndAdvanceResult::kNotMerged) return;
  ShowStandingsScreen(v);
  DrawMainMenuScreen(v);
  Question(Texts().standingsDone, {v.race.ReportName(engine::RaceReport::kStandings)});
  if (scored == engine::ScoreAndAdvanceResult::kNotAdvanced) {
    // The race is scored; the journal keeps the step for the next start.
    Question(Texts().seasonNotAdvanced, {v.race.Context().profile->seasonFileName});
  }
  v.menuSelection = 3;
  DrawMainMenuScreen(v);
  v.exitRequested = 1;
}

void ReportMissingCars(Velmar& v) {
  Question(Texts().carsMissing);
  // The box above must not stand uncorrected when the list is not there.
  if (!v.race.WriteMissingCarsList()) Question(Texts().missingCarsNotWritten);
}

int RunDosProgram(Velmar& v) {
  dos::StartGraphics();
  dos::DosDialog boxes;
  boxes.SetRedrawAfterSimulator([&v] { DrawMainMenuScreen(v); });
  // Graphics are left by the dialog; the status travels back through the
  // engine's failure result, and the program ends with it here.
  std::optional<int> endStatus;
  boxes.SetProgramEnd([&endStatus](int status) { endStatus = status; });
  boxes.SetPathRule(engine::SimulatorPathAsTyped);
  v.dialog = &boxes;

  dos::DrawBanner();
  engine::OpenResult opened = v.race.Open(boxes);
  if (endStatus) return *endStatus;
  // A race folder without its files: the messages were shown, the program
  // takes its ordinary way out.
  if (opened != engine::OpenResult::kOpened) v.exitRequested = 1;

  if (v.exitRequested != 1) {
    DrawMainMenuScreen(v);
    if (v.race.InstallCarSet(boxes) == engine::InstallResult::kNotInstalled) {
      dos::StopGraphics();
      return 1;
    }
    RunMenuLoop(v);
  }

  dos::StopGraphics();
  std::fputs(Texts().goodBye, stdout);
  std::fflush(stdout);
  return 0;
}

int RunDosProgram() {
  Velmar v;
  return RunDosProgram(v);
}

}  // namespace velmar
