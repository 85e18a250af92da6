/*
 * Checks the main form's start-up, guards, report view, commands, hints and the tables of both
 * editions without a window or a simulator. Season writes a util folder and a simulator folder to
 * an in-memory drive, Form runs Construct on them, and a test then calls the form's handlers and
 * reads the outcome back from FakeControls and RecordingDialog. The files must be in place and the
 * util folder current before Construct runs. FormCreate is not part of the shared set-up; the hint
 * test calls it itself.
 */
#include "win/forms/main_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/win/fake_controls.h"
#include "win/forms/form_description.h"

namespace {

using engine::MessageKind;
using kaldora::ControlId;
using kaldora::Report;
using testing_support::Backing;
using testing_support::DialogCall;
using testing_support::FakeControls;
using testing_support::RecordingDialog;
using testing_support::TempDrive;

// Overwrites a row of 77 blanks, so a value keeps its column whatever the length of its
// neighbours, and the closing "NE" lands at column 77. A text must fit its column: an event at 4
// has 21 characters before the track at 25 overwrites it; "Daytona 500" takes 11.
std::string RaceLine(const std::string& event, const std::string& track) {
  std::string line(77, ' ');
  auto put = [&](std::size_t column, const std::string& text) {
    line.replace(column, text.size(), text);
  };
  put(4, event);
  put(25, track);
  put(37, "40");
  put(43, "98");
  put(50, "100");
  put(58, "0");
  put(65, "25");
  put(71, "10");
  return line + "NE\r\n";
}

// A util directory C:\util at race 7 of eight (the Daytona 500 at daytona)
// and a simulator at C:\nascar; the util directory is current.
struct Season {
  TempDrive drive{'C', Backing::kMemory};

  // A race must lie in 1 to 8 to have a line in the calendar, and only race 7 has the Daytona
  // event and track that the title test expects.
  explicit Season(int race = 7) {
    std::string cal =
        "8\r\n    Event                Track       Cars  AI     Real    Type   Temp  "
        "Wind  Dir\r\n";
    for (int i = 1; i <= 8; ++i) {
      cal += i == 7 ? RaceLine("Daytona 500", "daytona") : RaceLine("Race", "atlanta");
    }
    drive.Write("util/kaldora.cal", cal);
    std::string path = "c:\\nascar\\nascar.exe";
    std::string season;
    // The first byte is the race number plus kSeasonFileOffset, not the bare number.
    season.push_back(static_cast<char>(race + engine::kSeasonFileOffset));
    season.push_back(1);
    // The path follows as plain characters with no end mark, so this byte must equal its length,
    // 20 for the path above. A single byte also limits a path to 255 characters.
    season.push_back(static_cast<char>(path.size()));
    drive.Write("util/kaldora.ini", season + path);
    // Race 7 gives "07", which names both the folder and the files in it: races/07/07qual.txt.
    std::string nn = engine::RaceText(race);
    drive.Write("util/races/" + nn + "/" + nn + "qual.txt", "q");
    drive.Write("util/races/" + nn + "/" + nn + "grid.txt", "g");
    drive.Write("util/kaldora.pts", "p");
    drive.Write("nascar/nascar.exe", "MZ");
    drive.Write("nascar/cars/kaldora.lst", "l");
    drive.Write("nascar/tracks/daytona/daytona.dat", "d");
    drive.Write("nascar/tracks/atlanta/atlanta.dat", "d");
    drive.Enter("util");
  }
};

// A form whose start-up has run on a prepared season.
struct Form {
  // The order of these members matters. The drive and its files come first because start-up reads
  // them, and the form comes last so that it is destroyed before the dialog and controls it works
  // on.
  Season season;
  RecordingDialog dialog;
  FakeControls controls{kaldora::MainFormDescription(engine::SimEdition::kWindows)};
  kaldora::TMainForm form{engine::KaldoraWindowsProfile(), dialog, controls};

  // EXPECT is used because an ASSERT returns from its function, which a constructor does not
  // allow. The calls are cleared so that a test counts only the messages it causes itself.
  Form() {
    EXPECT_EQ(form.Construct(), 0);
    dialog.calls.clear();
  }
};

TEST(StartUp, TitlesNameTheRaceEventAndTrack) {
  Form f;
  EXPECT_EQ(f.controls.at(ControlId::kTitle1).caption, "Welcome to Race no 07");
  EXPECT_EQ(f.controls.at(ControlId::kTitle2).caption, "Event name: Daytona 500");
  EXPECT_EQ(f.controls.at(ControlId::kTitle3).caption, "Track name: daytona");
  for (auto id : {ControlId::kGroupBox1, ControlId::kListBox2, ControlId::kButton2}) {
    EXPECT_FALSE(f.controls.at(id).visible);
    EXPECT_FALSE(f.controls.at(id).enabled);
  }
}

// With no season file in util, start-up has no simulator path and must ask for one. No answer is
// queued in the dialog, which counts as cancelling: Construct returns 1, the program is told to
// end with status 1, and the first title is left without a race number.
TEST(StartUp, FirstStartAsksForTheSimulatorAndEndsWhenCancelled) {
  TempDrive drive{'C', Backing::kMemory};
  drive.MakeDir("util");
  drive.Enter("util");
  RecordingDialog dialog;
  FakeControls controls(kaldora::MainFormDescription(engine::SimEdition::kWindows));
  kaldora::TMainForm form(engine::KaldoraWindowsProfile(), dialog, controls);
  EXPECT_EQ(form.Construct(), 1);
  ASSERT_FALSE(dialog.calls.empty());
  EXPECT_EQ(dialog.calls.front().op, "AskPath");
  EXPECT_EQ(dialog.calls.front().text, "Please select your nascar99 starting file (exe) ");
  EXPECT_EQ(dialog.end_status, 1);
  EXPECT_EQ(controls.at(ControlId::kTitle1).caption, "Welcome to Race no ");
}

// Season writes only the race's input, 07qual.txt, and not the report 07qual_r.stn that a finished
// qualification leaves. So the click must stop at a single message.
TEST(Guards, RaceNeedsTheQualifyingReportOfThisRace) {
  Form f;
  f.form.ButtonOption2Click();
  ASSERT_EQ(f.dialog.calls.size(), 1u);
  EXPECT_EQ(f.dialog.calls[0].kind, MessageKind::kInformation);
  EXPECT_EQ(f.dialog.calls[0].title, "Error !");
  EXPECT_EQ(f.dialog.calls[0].text,
            "Qualification session was not completed !\nYou should qualify before the race !\n"
            "Please run qualify session again !\n");
  EXPECT_FALSE(f.form.Context().raced);
}

// Each case gets a fresh Form, so the one expected message and the list contents cannot come from
// the case before. Standings share the caption "Race results" with the race and differ in font
// size and message.
TEST(ReportView, ShowsEveryLineOfTheReportInItsCaptionAndSize) {
  struct Case {
    Report report;
    const char* file;
    const char* caption;
    int points;
    const char* message;
  } cases[] = {
      {Report::kQualifying, "07qual_r.stn", "Qualifying results", 9,
       "Qualify results were stored to\n  '07qual_r.stn'\nfile in Kaldora directory !"},
      {Report::kRace, "07race.stn", "Race results", 7,
       "Race results were stored to\n  '07race.stn'\nfile in Kaldora directory !"},
      {Report::kStandings, "07stand.stn", "Race results", 6,
       "Standings were stored to \n  '07stand.stn'\nfile in Kaldora directory !"},
  };
  // A list entry holds at most 249 characters, so this line of 300 appears as two entries of 249
  // and 51. The five lines of the file thus give six entries, with the blank line kept and "last"
  // shown although no line end follows it.
  const std::string long_line(300, 'x');
  for (const auto& c : cases) {
    Form f;
    f.season.drive.Write(std::string("util/") + c.file,
                         " Pos  Driver\r\n\r\n  1  Ann Example\r\n" + long_line + "\r\nlast");
    // This stale line must be gone afterwards: the view replaces the list and does not append to
    // it.
    f.controls.AddLine(ControlId::kListBox2, "from an earlier view");
    f.form.ShowReportView(c.report);
    const auto& list = f.controls.at(ControlId::kListBox2);
    EXPECT_EQ(list.lines,
              (std::vector<std::string>{" Pos  Driver", "", "  1  Ann Example",
                                        std::string(249, 'x'), std::string(51, 'x'), "last"}))
        << c.file;
    EXPECT_EQ(list.fontPoints, c.points);
    EXPECT_TRUE(list.visible && list.enabled);
    const auto& group = f.controls.at(ControlId::kGroupBox1);
    EXPECT_EQ(group.caption, c.caption);
    EXPECT_TRUE(group.visible && group.enabled);
    EXPECT_TRUE(f.controls.at(ControlId::kButton2).visible);
    EXPECT_TRUE(f.controls.at(ControlId::kButton2).enabled);
    EXPECT_FALSE(f.controls.at(ControlId::kButtonOption4).visible);
    EXPECT_FALSE(f.controls.at(ControlId::kButtonOption4).enabled);
    EXPECT_EQ(f.controls.focus, ControlId::kButton2);
    ASSERT_EQ(f.dialog.calls.size(), 1u);
    EXPECT_EQ(f.dialog.calls[0].kind, MessageKind::kInformation);
    EXPECT_EQ(f.dialog.calls[0].title, "Information !");
    EXPECT_EQ(f.dialog.calls[0].text, c.message);
  }
}

// The report file is never written here. The view still opens and tells its message, but the old
// line must not be left to pass for the race's results.
TEST(ReportView, AMissingReportShowsAnEmptyList) {
  Form f;
  f.controls.AddLine(ControlId::kListBox2, "from an earlier view");
  f.form.ShowReportView(Report::kRace);
  EXPECT_TRUE(f.controls.at(ControlId::kListBox2).lines.empty());
  EXPECT_TRUE(f.controls.at(ControlId::kGroupBox1).visible);
  ASSERT_EQ(f.dialog.calls.size(), 1u);
  EXPECT_EQ(f.dialog.calls[0].title, "Information !");
}

TEST(ReportView, CloseBringsBackTheExitButton) {
  Form f;
  f.form.ShowReportView(Report::kQualifying);
  f.form.Button2Click();
  for (auto id : {ControlId::kButton2, ControlId::kGroupBox1}) {
    EXPECT_FALSE(f.controls.at(id).visible);
    EXPECT_FALSE(f.controls.at(id).enabled);
  }
  EXPECT_TRUE(f.controls.at(ControlId::kButtonOption4).visible);
  EXPECT_TRUE(f.controls.at(ControlId::kButtonOption4).enabled);
}

// Takes the click value from the form description and passes it to Run, so both the table entry
// and the dispatch behind it are tested.
TEST(Commands, EachControlRunsItsHandler) {
  struct Case {
    ControlId control;
    int about;
    bool closed;
  } cases[] = {
      {ControlId::kSpeedButton1, 1, false},
      {ControlId::kSpeedButton2, 0, true},
      {ControlId::kButtonOption4, 0, true},
  };
  const auto form = kaldora::MainFormDescription(engine::SimEdition::kWindows);
  for (const auto& c : cases) {
    Form f;
    f.form.Run(kaldora::FindControl(form, c.control)->click);
    EXPECT_EQ(f.controls.aboutShown, c.about);
    EXPECT_EQ(f.controls.closed, c.closed);
  }
  for (const auto& item : form.menu) {
    Form f;
    f.form.Run(item.click);
    EXPECT_EQ(f.controls.closed, std::string(item.name) == "FileExitItem") << item.name;
    // The comparison gives 0 or 1, so the about box must be shown exactly once for its own item
    // and not at all for the others.
    EXPECT_EQ(f.controls.aboutShown, std::string(item.name) == "HelpAboutItem") << item.name;
  }
}

// Form runs Construct but not FormCreate, so the first hint must leave the status line empty. An
// empty hint later clears the line.
TEST(Hints, GoToTheStatusLineOnceTheFormIsCreated) {
  Form f;
  f.form.ShowHint("Run qualification session");
  EXPECT_EQ(f.controls.status, "");
  f.form.FormCreate();
  f.form.ShowHint("Run qualification session");
  EXPECT_EQ(f.controls.status, "Run qualification session");
  f.form.ShowHint("");
  EXPECT_EQ(f.controls.status, "");
}

// Both editions share everything but the main caption and the about box's
// version line (the other two items live in the engine's profile).
TEST(Editions, DifferOnlyInTheirFourItems) {
  using engine::SimEdition;
  // Compares the controls pairwise by position, so both editions must list them in the same order.
  // The control named by except is skipped.
  auto same = [](const kaldora::FormDescription& a, const kaldora::FormDescription& b,
                 ControlId except) {
    // A failed ASSERT leaves only this lambda, which keeps the loop from reading past the shorter
    // list; the test itself goes on.
    ASSERT_EQ(a.controls.size(), b.controls.size());
    for (std::size_t i = 0; i < a.controls.size(); ++i) {
      const auto& x = a.controls[i];
      const auto& y = b.controls[i];
      if (x.id == except) continue;
      // One side becomes a std::string so that the texts are compared and not two pointers.
      EXPECT_EQ(std::string(x.caption), y.caption) << x.name;
      EXPECT_EQ(x.left, y.left) << x.name;
      EXPECT_EQ(x.width, y.width) << x.name;
    }
  };
  auto mw = kaldora::MainFormDescription(SimEdition::kWindows);
  auto md = kaldora::MainFormDescription(SimEdition::kDos);
  EXPECT_STREQ(mw.caption, "Kaldora Project 1.0");
  EXPECT_STREQ(md.caption, "Kaldora Project 1.0a WIn for DOS");
  same(mw, md, ControlId::kNone);
  auto aw = kaldora::AboutBoxDescription(SimEdition::kWindows);
  auto ad = kaldora::AboutBoxDescription(SimEdition::kDos);
  same(aw, ad, ControlId::kVersion);
  const auto* vw = kaldora::FindControl(aw, ControlId::kVersion);
  const auto* vd = kaldora::FindControl(ad, ControlId::kVersion);
  EXPECT_STREQ(vw->caption, "Version 1.0");
  EXPECT_EQ((std::vector<int>{vw->left, vw->top, vw->width, vw->height}),
            (std::vector<int>{132, 49, 83, 20}));
  EXPECT_STREQ(vd->caption, "Version 1.0a - Win for DOS");
  // The longer text needs a wider box: it starts 56 further left than the other edition's and is
  // 117 wider, with the same top and height.
  EXPECT_EQ((std::vector<int>{vd->left, vd->top, vd->width, vd->height}),
            (std::vector<int>{76, 49, 200, 20}));
  EXPECT_STREQ(engine::KaldoraWindowsProfile().savedGameName, "racesave.biw");
  EXPECT_STREQ(engine::KaldoraDosProfile().savedGameName, "racesave.bin");
  EXPECT_EQ(engine::KaldoraWindowsProfile().savedGameSlotBase, 36u);
  EXPECT_EQ(engine::KaldoraDosProfile().savedGameSlotBase, 314u);
}

}  // namespace
