// The main form's three sessions in a demo season with the stand-in
// simulator: the real engine, the real files, a fake control surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/season_file.h"
#include "platform/dosfs.h"
#include "tests/engine/golden_files.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/tool_run.h"
#include "tests/win/fake_controls.h"
#include "tools/demo_season/demo_season.h"
#include "win/forms/form_description.h"
#include "win/forms/main_form.h"

namespace {

using engine::MessageKind;
using engine::RetryAnswer;
using kaldora::ControlId;
using testing_support::FakeControls;
using testing_support::RecordingDialog;
using testing_support::TempDrive;

const char kQualify[] = "qualify 01 brenmoor racesave.biw speed 179.500 0:30.102 30102\n";
const char kRace[] = "race 01 brenmoor racesave.biw 7\n";

// Splits a report as the form's list does, so the two can be compared: carriage returns are
// dropped, blank lines are kept, and a closing line end adds no empty entry. Long lines are not
// split at 249 characters as in the list, so a report compared this way must stay within that
// width.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class WholeRace : public ::testing::Test {
 protected:
  // The order counts: the season is written, util is made current and the answer to the path
  // question is queued before Construct, since the demo season has no season file and start-up
  // asks for the simulator. A failed ASSERT here keeps the test body from running on a half-made
  // form. Clearing the calls drops that first question from later counts.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSeason(drive_.root(), KV_STANDIN_SIM, error)) << error;
    drive_.Enter("util");
    dialog_.paths.push_back("c:\\sim\\" + std::string(demo::kDemoSimExeName));
    form_.emplace(engine::KaldoraWindowsProfile(), dialog_, controls_);
    ASSERT_EQ(form_->Construct(), 0);
    ASSERT_EQ(form_->FormCreate(), 0);
    ASSERT_FALSE(dialog_.end_status.has_value());
    dialog_.calls.clear();
  }

  // Lines are used in the order of the simulator's runs, so a run that a test means to fail needs
  // a line of its own as well.
  void Script(const std::string& lines) const { drive_.Write("sim/standin.scr", lines); }

  // The last message told.
  const testing_support::DialogCall& Last() const { return dialog_.calls.back(); }
  // Holds the title of every recorded call in order, questions included, so comparing the whole
  // list also proves that nothing else was shown.
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& c : dialog_.calls) t.push_back(c.title);
    return t;
  }
  // Counts the starts of the simulator by the text "run " in its log. Each search begins one
  // character after the last find, so no entry is counted twice.
  int Runs() const {
    std::string log = drive_.Read("sim/standin.log");
    int n = 0;
    for (std::size_t at = log.find("run "); at != std::string::npos; at = log.find("run ", at + 1))
      ++n;
    return n;
  }

  // The form is declared after the drive, dialog and controls, so it is destroyed before them.
  TempDrive drive_{'C'};
  RecordingDialog dialog_;
  FakeControls controls_{kaldora::MainFormDescription(engine::SimEdition::kWindows)};
  // Made in SetUp; reset where the run of the program ends.
  std::optional<kaldora::TMainForm> form_;
};

TEST_F(WholeRace, QualificationRaceAndStandingsEachShowTheirReport) {
  EXPECT_EQ(controls_.at(ControlId::kTitle1).caption, "Welcome to Race no 01");
  EXPECT_EQ(form_->PlayerName(), "Pat Quill");
  Script(std::string(kQualify) + kRace);

  form_->ButtonOption1Click();
  EXPECT_TRUE(form_->Context().qualified);
  EXPECT_EQ(controls_.at(ControlId::kGroupBox1).caption, "Qualifying results");
  EXPECT_EQ(controls_.at(ControlId::kListBox2).lines, LinesOf(drive_.Read("util/01qual_r.stn")));
  EXPECT_GT(controls_.at(ControlId::kListBox2).lines.size(), 20u);
  ASSERT_GE(dialog_.calls.size(), 2u);
  // The report view tells its own message first and the session's success message follows, so they
  // are the last two calls.
  EXPECT_EQ(dialog_.calls[dialog_.calls.size() - 2].title, "Information !");
  EXPECT_EQ(Last().title, "Info !");
  EXPECT_EQ(Last().text,
            "Qualification session was successful !\nYou can now start Race session.\n");
  // Closes the report, so that the next view is seen to be opened by the race and not left over
  // from the qualification.
  form_->Button2Click();

  dialog_.calls.clear();
  form_->ButtonOption2Click();
  EXPECT_TRUE(form_->Context().raced);
  EXPECT_EQ(controls_.at(ControlId::kGroupBox1).caption, "Race results");
  EXPECT_EQ(controls_.at(ControlId::kListBox2).fontPoints, 7);
  EXPECT_EQ(controls_.at(ControlId::kListBox2).lines, LinesOf(drive_.Read("util/01race.stn")));
  EXPECT_EQ(Last().text,
            "Race session was successful !\nYou can now generate 'Standings and statistics' !\n");
  form_->Button2Click();

  dialog_.calls.clear();
  form_->ButtonOption3Click();
  EXPECT_TRUE(form_->Context().standingsDone);
  EXPECT_EQ(controls_.at(ControlId::kGroupBox1).caption, "Race results");
  EXPECT_EQ(controls_.at(ControlId::kListBox2).lines, LinesOf(drive_.Read("util/01stand.stn")));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Information !", "Info !"}));
  EXPECT_EQ(Last().text,
            "Standings were sucessfully generated and written to file:\n  '01stand.stn'\n"
            "You can check this file for your results !\n");
  // The season file names the next race; this run stays on its race.
  EXPECT_EQ(static_cast<unsigned char>(drive_.Read("util/kaldora.ini")[0]),
            2 + engine::kSeasonFileOffset);
  // Race 1 is finished, so the file already names race 2, while the title of this run still says
  // 01.
  EXPECT_EQ(controls_.at(ControlId::kTitle1).caption, "Welcome to Race no 01");

  // After the standings every session only warns.
  for (auto click :
       {&kaldora::TMainForm::ButtonOption1Click, &kaldora::TMainForm::ButtonOption2Click,
        &kaldora::TMainForm::ButtonOption3Click}) {
    dialog_.calls.clear();
    ((*form_).*click)();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Warning !"}));
  }
  // One qualification and one race. Neither the standings nor the three clicks that only warn may
  // start the simulator.
  EXPECT_EQ(Runs(), 2);
  // The files of the race; the window test under Wine expects the same.
  for (const char* name : {"01qual_r.stn", "01race.stn", "01stand.stn", "kaldora.pts"}) {
    testing_support::ExpectGolden(std::string("kaldora/") + name,
                                  drive_.Read(std::string("util/") + name));
  }
}

// The demo season played through from its first race to its last, each race
// in a run of its own, then verified against its race archives by
// season_check with kaldora's scoring.
TEST_F(WholeRace, AWholeSeasonPlayedThroughVerifiesAsConsistentWithItsArchives) {
  // The whole season is scripted at once, two lines a race. Race 2 says "time" because its demo
  // qualifying file lists lap times instead of speeds.
  Script(std::string(kQualify) + kRace +
         "qualify 02 ostvale racesave.biw time 151.250 0:35.120 35120\n"
         "race 02 ostvale racesave.biw 11\n"
         "qualify 03 carrow racesave.biw speed 177.125 0:31.400 31400\n"
         "race 03 carrow racesave.biw 3\n");
  // Follows the one order the form accepts: the race needs the qualifying report, and the
  // standings need the race. The report is closed between sessions as a player would do.
  auto play = [](kaldora::TMainForm& form) {
    form.ButtonOption1Click();
    form.Button2Click();
    form.ButtonOption2Click();
    form.Button2Click();
    form.ButtonOption3Click();
    EXPECT_TRUE(form.Context().standingsDone);
  };
  play(*form_);
  // The run ends: its season lock goes with it.
  form_.reset();
  // Each pass is a new start that takes its race number from the season file the last one moved
  // on. No path is queued in the dialog, because the simulator's path is by now kept in that file.
  // The form is destroyed at the end of the pass, before the next start needs the lock.
  for (int race = 2; race <= 3; ++race) {
    SCOPED_TRACE(race);
    RecordingDialog dialog;
    FakeControls controls{kaldora::MainFormDescription(engine::SimEdition::kWindows)};
    kaldora::TMainForm form{engine::KaldoraWindowsProfile(), dialog, controls};
    ASSERT_EQ(form.Construct(), 0);
    ASSERT_EQ(form.FormCreate(), 0);
    play(form);
  }
  // After the last race the number still moves on, to 4, although the calendar has only three
  // races. The cast keeps a byte above 127 from being read as a negative number.
  ASSERT_EQ(static_cast<unsigned char>(drive_.Read("util/kaldora.ini")[0]),
            4 + engine::kSeasonFileOffset);
  // The tool gets the folder's host path, as it runs outside the form and its drive. Its output is
  // compared whole, so any extra finding fails the test.
  testing_support::ToolRun v = testing_support::Tool({"--verify", drive_.Host("util").string()});
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_EQ(v.out,
            "Races 01 to 03 replayed from their archives with kaldora's scoring.\nconsistent\n");
}

// A session done in this run is not run again: its button only warns, and
// the simulator is not started.
TEST_F(WholeRace, ASessionDoneInThisRunOnlyWarns) {
  Script(std::string(kQualify) + kRace);
  struct Step {
    void (kaldora::TMainForm::*click)();
    const char* text;
  } steps[] = {
      {&kaldora::TMainForm::ButtonOption1Click,
       "Qualifications were already ran !\nPlease run the race if you didn't make them  !\n"},
      {&kaldora::TMainForm::ButtonOption2Click,
       "Race was already ran !\nPlease run the standings if you didn't make them  !\n"},
      {&kaldora::TMainForm::ButtonOption3Click,
       "Standings were already generated !\nPlease exit the util to complete the Race !\n"},
  };
  // The steps stand in the order of the sessions, since each first click must succeed before the
  // next session is allowed.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    ((*form_).*step.click)();
    // With the report closed, a visible group box after the second click could only mean that the
    // session had opened its view again.
    form_->Button2Click();
    // The state is noted after the successful click and compared after the second, so even a
    // silent rerun or a second merge of the points would show.
    const int runs = Runs();
    const std::string season = drive_.Read("util/kaldora.ini");
    const std::string points = drive_.Read("util/kaldora.pts");
    dialog_.calls.clear();
    ((*form_).*step.click)();
    ASSERT_EQ(dialog_.calls.size(), 1u);
    EXPECT_EQ(Last().op, "Tell");
    EXPECT_EQ(Last().kind, MessageKind::kWarning);
    EXPECT_EQ(Last().title, "Warning !");
    EXPECT_EQ(Last().text, step.text);
    EXPECT_FALSE(controls_.at(ControlId::kGroupBox1).visible);
    EXPECT_EQ(Runs(), runs);
    EXPECT_EQ(drive_.Read("util/kaldora.ini"), season);
    EXPECT_EQ(drive_.Read("util/kaldora.pts"), points);
  }
}

// The first script line makes the simulator quit and the queued answer asks for another go, which
// uses the second line: two runs, one question. The answer is then used up, so the failed race
// below gets no retry and ends as cancelled.
TEST_F(WholeRace, AFailedQualificationIsRunAgainOnRetryAndLeftOnCancel) {
  Script(std::string("quit\n") + kQualify);
  dialog_.retry_answers = {RetryAnswer::kRetry};
  form_->ButtonOption1Click();
  EXPECT_TRUE(form_->Context().qualified);
  EXPECT_EQ(Runs(), 2);
  int asked = 0;
  for (const auto& c : dialog_.calls) {
    // Other messages, such as the success at the end, are passed over; only the retry question is
    // counted and checked.
    if (c.op != "AskRetry") continue;
    ++asked;
    EXPECT_EQ(c.kind, MessageKind::kError);
    EXPECT_EQ(c.title, "Error !");
    EXPECT_EQ(c.text,
              "Qualification session was unsuccessful !\n'Press 'Retry' to run  it again.\n"
              "Press 'Cancel' to exit from qualification.\n");
  }
  EXPECT_EQ(asked, 1);

  // A failed race is given up on cancel.
  Script("quit\n");
  dialog_.calls.clear();
  form_->ButtonOption2Click();
  EXPECT_FALSE(form_->Context().raced);
  ASSERT_EQ(Last().op, "AskRetry");
  EXPECT_EQ(Last().kind, MessageKind::kWarning);
  EXPECT_EQ(Last().text,
            "Race session was unsuccessful !\nYou probably exit the race before the end or "
            "results file is incorrect.\nPress 'Retry' to start again, 'Cancel' to exit the "
            "session !\n");
  EXPECT_FALSE(drive_.Has("util/01race.stn"));
}

// The points and the race number are in separate files, so one can be written while the other
// fails. The race must then count as scored: a second click in this run only warns, and the next
// start finishes the step without merging the points again.
TEST_F(WholeRace, ASeasonFileThatCannotAdvanceIsToldAndTheRaceIsNotScoredTwice) {
  Script(std::string(kQualify) + kRace);
  form_->ButtonOption1Click();
  form_->ButtonOption2Click();
  const std::string season = drive_.Read("util/kaldora.ini");
  // Protected only after both sessions are done, so the standings are the step that meets the
  // failure.
  drive_.SetReadOnly("util/kaldora.ini");
  dialog_.calls.clear();
  form_->ButtonOption3Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Information !", "Info !", "Error !"}));
  EXPECT_EQ(Last().text,
            "The season file could not be written:\n  'kaldora.ini'\nThe race is scored; the "
            "next start of the util will move the season on !\n");
  EXPECT_EQ(drive_.Read("util/kaldora.ini"), season);
  const std::string points = drive_.Read("util/kaldora.pts");
  dialog_.calls.clear();
  form_->ButtonOption3Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Warning !"}));
  EXPECT_EQ(drive_.Read("util/kaldora.pts"), points);

  // The program ends; the next start, with the file writable again, moves
  // the season on instead of preparing the race to be scored again.
  form_.reset();
  // Adds the one permission and keeps the others, so the next start differs only in being able to
  // write the file.
  std::filesystem::permissions(drive_.Host("util/kaldora.ini"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  RecordingDialog next_dialog;
  FakeControls next_controls{kaldora::MainFormDescription(engine::SimEdition::kWindows)};
  kaldora::TMainForm next{engine::KaldoraWindowsProfile(), next_dialog, next_controls};
  ASSERT_EQ(next.Construct(), 0);
  // The new start repairs first and then opens on race 02. The message about the repair must come
  // before any other.
  EXPECT_EQ(next.Context().raceText, "02");
  ASSERT_FALSE(next_dialog.calls.empty());
  EXPECT_EQ(next_dialog.calls[0].text,
            "The last run of the util was stopped before it had finished !\n"
            "What it had left was put back:\n  race 01 scored, the season file moved on\n");
  // Unchanged points show that race 1 was not merged a second time, and the missing journal shows
  // that the repair will not be repeated at a later start.
  EXPECT_EQ(drive_.Read("util/kaldora.pts"), points);
  EXPECT_FALSE(drive_.Has("util/kaldora.jnl"));
}

// Makes one kind of file operation fail on paths that hold a text.
class FailOn : public platform::FaultInjector {
 public:
  // The text may stand anywhere in the path, so a bare file name matches in whatever folder it is
  // used. Upper and lower case must agree.
  FailOn(platform::FsOp op, std::string needle) : op_(op), needle_(std::move(needle)) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return op == op_ && path.find(needle_) != std::string_view::npos;
  }

 private:
  platform::FsOp op_;
  std::string needle_;
};

// The first qualification uses up a script line although it fails, hence the second kQualify. One
// fault strikes the reading of the saved game, the other the rename that puts the race report in
// place.
TEST_F(WholeRace, AGridOrArchiveThatFailsIsNeverReportedAsSuccess) {
  Script(std::string(kQualify) + kQualify + kRace);
  {
    FailOn fail(platform::FsOp::kOpen, "racesave.biw");
    platform::SetFaultInjector(&fail);
    form_->ButtonOption1Click();
    // The injector is set by address and serves all file operations, so it must be taken out
    // before the block ends and fail is destroyed.
    platform::SetFaultInjector(nullptr);
  }
  EXPECT_FALSE(form_->Context().qualified);
  EXPECT_EQ(Last().title, "Error !");
  EXPECT_FALSE(controls_.at(ControlId::kGroupBox1).visible);

  form_->ButtonOption1Click();
  ASSERT_TRUE(form_->Context().qualified);
  form_->Button2Click();
  dialog_.calls.clear();
  {
    FailOn fail(platform::FsOp::kRename, "01race.stn");
    platform::SetFaultInjector(&fail);
    form_->ButtonOption2Click();
    platform::SetFaultInjector(nullptr);
  }
  EXPECT_FALSE(form_->Context().raced);
  EXPECT_EQ(Last().title, "Error !");
  // A failed rename must not leave a report under its final name, since that would pass for a
  // finished race.
  EXPECT_FALSE(drive_.Has("util/01race.stn"));
  EXPECT_FALSE(controls_.at(ControlId::kGroupBox1).visible);
}

// Without race results the click gives two messages, of which the general advice comes last. The
// season file must still name the same race.
TEST_F(WholeRace, StandingsBeforeTheRaceTellBothMessagesAndChangeNothing) {
  const std::string season = drive_.Read("util/kaldora.ini");
  form_->ButtonOption3Click();
  ASSERT_EQ(dialog_.calls.size(), 2u);
  EXPECT_EQ(Last().kind, MessageKind::kError);
  EXPECT_EQ(Last().title, "Error !");
  EXPECT_EQ(Last().text,
            "You can only create Standings after the race is over !\nRun your Race before you "
            "choose this option !\n");
  EXPECT_FALSE(form_->Context().standingsDone);
  EXPECT_EQ(drive_.Read("util/kaldora.ini"), season);
  EXPECT_FALSE(controls_.at(ControlId::kGroupBox1).visible);
}

// Race results that are there but cannot be merged into the season are
// told by the scoring alone: the race is over, so the hint to run it first
// would be wrong, and the standings can be tried again in this run.
TEST_F(WholeRace, AMergeThatFailsIsNotToldAsARaceNotRun) {
  Script(std::string(kQualify) + kRace);
  form_->ButtonOption1Click();
  form_->ButtonOption2Click();
  ASSERT_TRUE(form_->Context().raced);
  form_->Button2Click();
  const std::string season = drive_.Read("util/kaldora.ini");
  dialog_.calls.clear();
  {
    // Only the step that puts the new points file in place fails; the race's own report is there
    // and readable.
    FailOn fail(platform::FsOp::kRename, "kaldora.pts");
    platform::SetFaultInjector(&fail);
    form_->ButtonOption3Click();
    platform::SetFaultInjector(nullptr);
  }
  ASSERT_EQ(dialog_.calls.size(), 1u);
  EXPECT_EQ(Last().title, "Error !");
  EXPECT_NE(Last().text.find("kaldora.pts"), std::string::npos) << Last().text;
  EXPECT_FALSE(form_->Context().standingsDone);
  EXPECT_FALSE(controls_.at(ControlId::kGroupBox1).visible);
  EXPECT_EQ(drive_.Read("util/kaldora.ini"), season);

  dialog_.calls.clear();
  // Nothing was marked as done by the failed try, so the same click now succeeds without a new
  // race.
  form_->ButtonOption3Click();
  EXPECT_TRUE(form_->Context().standingsDone);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Information !", "Info !"}));
}

// A points file of an earlier season (its season file removed by hand):
// race 1 is merged into it as ever, and the player is told so before the
// standings, with the command that starts a season clean.
TEST_F(WholeRace, RaceOneOverAnEarlierSeasonIsToldBeforeTheStandings) {
  // The golden file holds the points after race 1 of the demo season, so every driver in it has
  // one start already.
  const std::string old =
      testing_support::TempDrive::ReadHost(testing_support::GoldenPath("kaldora/kaldora.pts"));
  drive_.Write("util/kaldora.pts", old);
  Script(std::string(kQualify) + kRace);
  form_->ButtonOption1Click();
  form_->ButtonOption2Click();
  form_->Button2Click();
  dialog_.calls.clear();
  form_->ButtonOption3Click();
  EXPECT_TRUE(form_->Context().standingsDone);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Warning !", "Information !", "Info !"}));
  EXPECT_EQ(dialog_.calls[0].kind, MessageKind::kWarning);
  EXPECT_NE(dialog_.calls[0].text.find("season_check --new-season"), std::string::npos)
      << dialog_.calls[0].text;
  // The backup must hold the bytes from before the merge, as it is the way back to the earlier
  // season.
  EXPECT_EQ(drive_.Read("util/01points.bak"), old);
  // The same drivers twice: every one has two starts.
  for (const std::string& line : LinesOf(drive_.Read("util/kaldora.pts"))) {
    // The starts stand left-aligned in three characters from column 46. One start from the old
    // file and one from this race make 2.
    EXPECT_EQ(line.substr(46, 3), "2  ") << line;
  }
}

// The removed car belongs to race 1, so the check of the car set must notice it. A car outside
// that race, such as kd37.car, would not do for this test.
TEST_F(WholeRace, MissingCarsStopTheQualificationBeforeTheSimulator) {
  Script(kQualify);
  std::filesystem::remove(drive_.Host("sim/cars/kd05.car"));
  form_->ButtonOption1Click();
  EXPECT_FALSE(form_->Context().qualified);
  // No log at all means that the simulator was not started.
  EXPECT_FALSE(drive_.Has("sim/standin.log"));
  ASSERT_FALSE(dialog_.calls.empty());
  const std::string& text = Last().text;
  EXPECT_EQ(Last().title, "Error !");
  // rfind from position 0 can match only at the very start, so this tests the beginning of the
  // message. The list of cars stands between this opening and the fixed tail, and its names are in
  // capitals.
  EXPECT_EQ(text.rfind("Following cars are missing in the CARS dir:\n", 0), 0u);
  EXPECT_NE(text.find("KD05.CAR"), std::string::npos) << text;
  const std::string tail =
      "\nExit the util and make sure ALL those cars in the CARS dir\nWithout them, the util "
      "can't determine qualifying results !!!\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
