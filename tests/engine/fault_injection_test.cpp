// Every step that writes season or simulator files, run again and again
// with the Nth file operation failing (once, and from then on), N = 1, 2,
// ... until the step runs through without meeting a failure. After each run
// every file the step owns is byte for byte as before the step or as the
// step leaves it when nothing fails, and a step left undone was told.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/cars.h"
#include "engine/journal.h"
#include "engine/recovery.h"
#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/sessions.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"

namespace {

using engine::SessionResult;
using testing_support::Ff;
using testing_support::kEarnhardtRace;
using testing_support::kGordonRace;
using testing_support::PrepareSeason;
using testing_support::RecordingDialog;
using testing_support::SimSetup;
using testing_support::TempDrive;

// Fails the Nth operation that the file layer is asked to carry out, and
// with `persistent` every one after it.
class NthOperationFails : public platform::FaultInjector {
 public:
  NthOperationFails(int n, bool persistent) : n_(n), persistent_(persistent) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    ++seen_;
    bool fail = seen_ == n_ || (persistent_ && seen_ > n_);
    if (fail) failed.push_back(std::string(platform::FsOpName(op)) + " " + std::string(path));
    return fail;
  }
  // Which operations failed, for the test's messages.
  std::string What() const {
    std::string out = (persistent_ ? "from operation " : "operation ") + std::to_string(n_) + ":";
    for (const auto& f : failed) out += " [" + f + "]";
    return out;
  }
  std::vector<std::string> failed;

 private:
  int n_;
  bool persistent_;
  int seen_ = 0;
};

class InjectorScope {
 public:
  explicit InjectorScope(platform::FaultInjector* f) { platform::SetFaultInjector(f); }
  ~InjectorScope() { platform::SetFaultInjector(nullptr); }
};

using Files = std::map<std::string, std::string>;

// A file that the layer writes beside its target while replacing it; one
// that a failing remove could not take away again is harmless.
bool IsScratch(const std::string& path) {
  return path.find(".~") != std::string::npos || path.ends_with("kaldora.tmp");
}

// Every file below the drive's root, by its path relative to it, without
// the scratch files.
Files Snapshot(const TempDrive& drive) {
  Files files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(drive.root())) {
    if (!e.is_regular_file()) continue;
    std::string name = std::filesystem::relative(e.path(), drive.root()).string();
    if (!IsScratch(name)) files[name] = TempDrive::ReadHost(e.path());
  }
  return files;
}

// The names of the files that differ between two snapshots.
std::string Differences(const Files& now, const Files& expected) {
  std::string out;
  for (const auto& [name, bytes] : now) {
    auto e = expected.find(name);
    if (e == expected.end()) {
      out += " +" + name;
    } else if (e->second != bytes) {
      out += " ~" + name;
    }
  }
  for (const auto& [name, bytes] : expected) {
    if (!now.contains(name)) out += " -" + name;
  }
  return out;
}

bool ToldAnError(const RecordingDialog& dialog) {
  for (const auto& c : dialog.calls) {
    if (c.op == "Tell" && c.kind == engine::MessageKind::kError) return true;
  }
  return false;
}

// Runs `run` for N = 1, 2, ... in both modes until a run meets no failure.
// `run` builds its own files, runs the step and checks them.
void ForEveryFailure(const std::function<void(NthOperationFails&)>& run) {
  for (bool persistent : {false, true}) {
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 400) << "the step never ran through";
      NthOperationFails fault(n, persistent);
      run(fault);
      if (fault.failed.empty()) break;
    }
  }
}

// ---- the standings step

struct StandingsCase {
  const char* name;
  const engine::SeasonProfile* profile;
  bool season_exists;
};

const char kRace[] =
    "          Race results:\n"
    "               Race No 02 at 'Race 02' ('rockingh' track)\n\r"
    "NASCAR race results\r\nRace 02\r\nrockingh\r\n\r\n"
    "Fin St  Car  Driver                     Laps Led\r\n"
    "--- --- ---- -------------------------- ---- ---\r\n"
    "1  2    88   Dale Jarrett               300 150\r\n"
    "2  1    24   Jeff Gordon                300 100\r\n"
    "3  3    10   Ricky Rudd                 300 0\r\n";

const char kSeason[] =
    "185  24 Jeff Gordon               200   80    1  0  0  1  1  2  2 \r\n"
    "160  88 Dale Jarrett              199   0     1  0  0  1  1  4  4 \r\n"
    "146  2  Rusty Wallace             150   0     1  0  0  0  1  7  7 \r\n";

struct Standings {
  explicit Standings(const StandingsCase& c) : context(*c.profile) {
    drive.MakeDir("util");
    drive.Enter("util");
    context.utilDir = "C:\\util";
    context.raceNumber = 2;
    context.raceText = "02";
    context.currentRace.eventName = "Race 02";
    context.currentRace.trackName = "rockingh";
    context.currentRace.carCount = 3;
    drive.Write("util/02race.stn", kRace);
    if (c.season_exists) drive.Write("util/kaldora.pts", kSeason);
  }
  TempDrive drive;
  engine::SeasonContext context;
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  RecordingDialog dialog;
};

TEST(FaultInjection, TheStandingsStepMergesWholeOrNotAtAll) {
  const StandingsCase cases[] = {
      {"kaldora, first race", &engine::KaldoraWindowsProfile(), false},
      {"kaldora, merge", &engine::KaldoraWindowsProfile(), true},
      {"velmar, merge", &engine::VelmarProfile(), true},
  };
  for (const StandingsCase& c : cases) {
    Files before, after;
    {
      Standings clean(c);
      before = Snapshot(clean.drive);
      ASSERT_EQ(engine::ScoreRace(clean.context, *clean.table, clean.dialog),
                engine::ScoreResult::kScored)
          << c.name;
      after = Snapshot(clean.drive);
      ASSERT_EQ(after.count("util/02stand.stn"), 1u) << c.name;
    }
    ForEveryFailure([&](NthOperationFails& fault) {
      Standings s(c);
      engine::ScoreResult result;
      {
        InjectorScope scope(&fault);
        result = engine::ScoreRace(s.context, *s.table, s.dialog);
      }
      std::string what = std::string(c.name) + ", " + fault.What();
      Files now = Snapshot(s.drive);
      if (result == engine::ScoreResult::kScored) {
        EXPECT_EQ(Differences(now, after), "") << what;
        return;
      }
      EXPECT_TRUE(ToldAnError(s.dialog)) << what;
      // Undone: the points file as it was, and no report of a season that
      // was not merged unless taking it back failed as well.
      bool removal_failed = false;
      for (const auto& f : fault.failed) removal_failed |= f == "remove 02stand.stn";
      if (removal_failed && !before.contains("util/02stand.stn")) now.erase("util/02stand.stn");
      // The copy kept for an undo may stay, as long as it is the season as
      // it was.
      auto backup = now.find("util/02points.bak");
      if (backup != now.end() && before.contains("util/kaldora.pts")) {
        EXPECT_EQ(backup->second, before.at("util/kaldora.pts")) << what;
        now.erase(backup);
      }
      EXPECT_EQ(Differences(now, before), "") << what;
    });
  }
}

// ---- scoring and advance as one step

// Whatever operation fails (an I/O error, a full disk), the race is scored
// once: the step either happened (points file new, or about to be finished
// by the next start) or it did not, and scoring it again then gives the
// same season as a run without faults.
TEST(FaultInjection, TheScoringStepCountsTheRaceExactlyOnce) {
  for (const StandingsCase& c : {StandingsCase{"kaldora", &engine::KaldoraWindowsProfile(), true},
                                 StandingsCase{"velmar", &engine::VelmarProfile(), true}}) {
    const std::string season_file = std::string("util/") + c.profile->seasonFileName;
    const std::string at_race_2 = std::string("\x2c\x01\x11") + "c:\\sim\\nascar.exe";
    std::string points_after;
    {
      Standings clean(c);
      clean.drive.Write(season_file, at_race_2);
      ASSERT_EQ(engine::ScoreAndAdvance(clean.context, *clean.table, clean.dialog),
                engine::ScoreAndAdvanceResult::kDone);
      points_after = clean.drive.Read("util/kaldora.pts");
      ASSERT_EQ(clean.drive.Read(season_file)[0], '\x2d');
    }
    ForEveryFailure([&](NthOperationFails& fault) {
      Standings s(c);
      s.drive.Write(season_file, at_race_2);
      engine::ScoreAndAdvanceResult result;
      {
        InjectorScope scope(&fault);
        result = engine::ScoreAndAdvance(s.context, *s.table, s.dialog);
      }
      std::string what = std::string(c.name) + ", " + fault.What();
      if (result != engine::ScoreAndAdvanceResult::kDone &&
          result != engine::ScoreAndAdvanceResult::kNotAdvanced) {
        EXPECT_TRUE(ToldAnError(s.dialog)) << what;
      }
      // The next start.
      RecordingDialog next_dialog;
      engine::SeasonContext next(*c.profile);
      next.utilDir = "C:\\util";
      ASSERT_EQ(engine::RecoverLoans(next, next_dialog), engine::RecoveryResult::kRecovered)
          << what;
      const bool scored = s.drive.Read("util/kaldora.pts") == points_after;
      const bool advanced = s.drive.Read(season_file)[0] == '\x2d';
      EXPECT_EQ(scored, advanced) << what;
      EXPECT_EQ(scored, result == engine::ScoreAndAdvanceResult::kDone ||
                            result == engine::ScoreAndAdvanceResult::kNotAdvanced)
          << what;
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl")) << what;
      if (!scored) {
        EXPECT_EQ(s.drive.Read("util/kaldora.pts"), kSeason) << what;
        // Scored when the user runs the standings again: once.
        s.table = std::make_unique<engine::FieldTable>();
        ASSERT_EQ(engine::ScoreAndAdvance(s.context, *s.table, s.dialog),
                  engine::ScoreAndAdvanceResult::kDone)
            << what;
        EXPECT_EQ(s.drive.Read("util/kaldora.pts"), points_after) << what;
      }
    });
  }
}

// ---- the season-file advance

TEST(FaultInjection, TheSeasonFileAdvanceWritesTheNextRaceOrNothing) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    const std::string name = profile->seasonFileName;
    const std::string before = std::string("\x2d\x01\x11") + "c:\\sim\\nascar.exe";
    const std::string after = std::string("\x2e\x01\x11") + "c:\\sim\\nascar.exe";
    ForEveryFailure([&](NthOperationFails& fault) {
      TempDrive drive;
      drive.MakeDir("util");
      drive.Enter("util");
      drive.Write("util/" + name, before);
      engine::SeasonContext context(*profile);
      context.raceNumber = 3;
      engine::AdvanceResult result;
      {
        InjectorScope scope(&fault);
        result = engine::AdvanceRaceNumber(context);
      }
      std::string what = name + ", " + fault.What();
      std::string now = drive.Read("util/" + name);
      if (result == engine::AdvanceResult::kAdvanced) {
        EXPECT_EQ(now, after) << what;
        EXPECT_EQ(context.raceNumber, 4) << what;
      } else {
        // The caller is told by the result; the race stays the current one.
        EXPECT_EQ(now, before) << what;
        EXPECT_EQ(context.raceNumber, 3) << what;
      }
    });
  }
}

// ---- the archive of the race results

TEST(FaultInjection, TheArchiveReplacesTheReportWholeOrNotAtAll) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    std::string after;
    {
      SimSetup clean(*profile);
      clean.drive.Write("sim/03race.stn", "the new results\r\n");
      clean.drive.Write("util/03race.stn", "an earlier report");
      ASSERT_EQ(engine::ArchiveRaceResults(clean.context, clean.dialog),
                engine::ArchiveResult::kArchived);
      after = clean.drive.Read("util/03race.stn");
    }
    ForEveryFailure([&](NthOperationFails& fault) {
      SimSetup s(*profile);
      s.drive.Write("sim/03race.stn", "the new results\r\n");
      s.drive.Write("util/03race.stn", "an earlier report");
      Files before = Snapshot(s.drive);
      engine::ArchiveResult result;
      {
        InjectorScope scope(&fault);
        result = engine::ArchiveRaceResults(s.context, s.dialog);
      }
      std::string what = fault.What();
      Files now = Snapshot(s.drive);
      if (result == engine::ArchiveResult::kArchived) {
        Files expected = before;
        expected["util/03race.stn"] = after;
        EXPECT_EQ(Differences(now, expected), "") << what;
      } else {
        EXPECT_TRUE(ToldAnError(s.dialog)) << what;
        EXPECT_EQ(Differences(now, before), "") << what;
      }
    });
  }
}

// ---- the sessions: race.cfg patched and restored, the cars' strengths
// kept and brought back

std::string Qualify(const engine::SeasonProfile& p) {
  return testing_support::QualifyScript(p.savedGameName);
}
std::string RaceLine(const engine::SeasonProfile& p) {
  return testing_support::RaceScript(p.savedGameName);
}

bool Mentions(const RecordingDialog& dialog, std::string_view text) {
  for (const auto& c : dialog.calls) {
    if (c.op == "Tell" && c.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// race.cfg is as it was after every session, or the user was told that it
// could not be put back.
// When the patch itself failed the simulator ran on its own settings, and
// what it saved into race.cfg is its own.
void ExpectRaceCfgRestored(const SimSetup& s, const std::string& what) {
  std::string now = s.drive.Read("sim/race.cfg");
  if (now == Ff(100)) return;
  bool unpatched_run = s.drive.Has("sim/standin.log") &&
                       s.Log().find("racecfg " + testing_support::Hex(Ff(94))) != std::string::npos;
  if (unpatched_run && now == Ff(86) + "standin!" + Ff(6)) return;
  EXPECT_TRUE(Mentions(s.dialog, "race.cfg")) << what << ": race.cfg left patched, untold";
}

// The runner returns with the util directory current, or tells that it
// could not and fails the session.
void ExpectBackInUtil(SimSetup& s, SessionResult result, const std::string& what) {
  if (engine::ToLower(platform::CurrentDirectory()) == "c:\\util") return;
  EXPECT_TRUE(Mentions(s.dialog, "util directory could not")) << what;
  EXPECT_EQ(result, SessionResult::kFailed) << what;
  s.drive.Enter("util");
}

TEST(FaultInjection, TheQualifyingSessionLeavesRaceCfgAndTheCarsAsTheyWere) {
  for (const engine::SeasonProfile* profile :
       {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()}) {
    ForEveryFailure([&](NthOperationFails& fault) {
      SimSetup s(*profile);
      PrepareSeason(s);
      s.InstallStandin(Qualify(*profile));
      SessionResult result;
      {
        InjectorScope scope(&fault);
        result = engine::RunQualifyingSession(s.context, *s.table, s.dialog);
      }
      std::string what = fault.What();
      ExpectRaceCfgRestored(s, what);
      for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << what;
      if (result == SessionResult::kFailed) {
        EXPECT_TRUE(ToldAnError(s.dialog)) << what;
      }
      if (result == SessionResult::kDone && fault.failed.empty()) {
        EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100)) << what;
      }
      ExpectBackInUtil(s, result, what);
    });
  }
}

// One program: the race runner's file steps are the same in both.
TEST(FaultInjection, TheRaceSessionLeavesEveryCarWithItsOwnOrTheRaceStrengths) {
  for (const engine::SeasonProfile* profile : {&engine::KaldoraWindowsProfile()}) {
    ForEveryFailure([&](NthOperationFails& fault) {
      SimSetup s(*profile);
      PrepareSeason(s);
      s.InstallStandin(Qualify(*profile) + RaceLine(*profile) + RaceLine(*profile));
      ASSERT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kDone);
      s.dialog.calls.clear();
      SessionResult result;
      {
        InjectorScope scope(&fault);
        result = engine::RunRaceSession(s.context, *s.table, s.dialog);
      }
      std::string what = fault.What();
      ExpectRaceCfgRestored(s, what);
      ExpectBackInUtil(s, result, what);
      const std::string race[] = {s.cars[0].Bytes().substr(31, 32), kGordonRace, kEarnhardtRace};
      bool all_own = true;
      for (std::size_t i = 0; i < s.cars.size(); ++i) {
        std::string own = s.cars[i].Bytes();
        std::string now = s.CarFile(s.cars[i].file);
        std::string raced = std::string(own).replace(31, 32, race[i]);
        EXPECT_TRUE(now == own || now == raced) << what << ": " << s.cars[i].file;
        all_own = all_own && now == own;
      }
      if (result == SessionResult::kDone) {
        EXPECT_TRUE(all_own) << what << ": race strengths left after a saved race";
      } else if (result == SessionResult::kFailed) {
        EXPECT_TRUE(ToldAnError(s.dialog)) << what;
      }

      // Whatever was left, a later run of the program that saves the race
      // brings every car back to its own strengths.
      if (std::filesystem::exists(s.drive.Host("sim/03race.stn"))) {
        std::filesystem::remove(s.drive.Host("sim/03race.stn"));
      }
      s.drive.Write("sim/standin.scr", RaceLine(*profile));
      const std::string race_cfg = s.drive.Read("sim/race.cfg");
      s.table = std::make_unique<engine::FieldTable>();
      ASSERT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kDone)
          << what;
      for (const auto& car : s.cars) {
        EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << what << ": after the next run";
      }
      // race.cfg as the next run found it, or, where this run could not put
      // it back, its own bytes again from the journal's loan.
      const std::string now = s.drive.Read("sim/race.cfg");
      EXPECT_TRUE(now == race_cfg || (race_cfg.substr(0, 94) != Ff(94) && now == Ff(100)))
          << what << ": after the next run";
    });
  }
}

}  // namespace
