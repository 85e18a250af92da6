// One season at a time, no write through a link, every write checked, every
// editor's line ends, and the start that puts back what a dead run left:
// each through whole starts and races of the programs in a real season.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/race.h"
#include "engine/recovery.h"
#include "engine/season_lock.h"
#include "engine/texts.h"
#include "tests/engine/race_season.h"
#include "tests/support/dies_at.h"

namespace {

using testing_support::DiesAt;
using testing_support::kField;
using testing_support::kSeasonAfterRace1;
using testing_support::RaceSeason;
using testing_support::RecordingDialog;
using testing_support::RunProgram;
using testing_support::TempDrive;

const engine::SeasonProfile* const kPrograms[] = {&engine::KaldoraWindowsProfile(),
                                                  &engine::VelmarProfile()};

using Files = std::map<std::string, std::string>;

// Every file of the seasons' and the simulator's folders but the lock
// files, whose holder line the programs write. (On Windows the drive is the
// system's: only these folders are the test's.)
Files AllFiles(const TempDrive& drive) {
  Files files;
  for (const char* folder : {"util", "other", "sim"}) {
    if (!drive.Has(folder)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(drive.Host(folder))) {
      if (!e.is_regular_file() || e.path().filename() == engine::kLockFileName) continue;
      files[std::filesystem::relative(e.path(), drive.root()).generic_string()] =
          TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

std::string Text(const engine::MessageText& m, std::initializer_list<std::string_view> args) {
  return engine::Compose(m, args).text;
}

int SimulatorRuns(const RaceSeason& s) {
  std::string log = s.drive.Has("sim/standin.log") ? s.drive.Read("sim/standin.log") : "";
  int n = 0;
  for (std::size_t at = log.find("run "); at != std::string::npos; at = log.find("run ", at + 1)) {
    ++n;
  }
  return n;
}

const std::string kOwnRaceCfg(100, '\x11');

void ExpectOwnSimulatorFiles(const RaceSeason& s) {
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), kOwnRaceCfg);
  for (std::size_t i = 0; i < kField.size(); ++i) {
    EXPECT_EQ(s.drive.Read("sim/cars/" + kField[i].file), s.cars[i]) << kField[i].file;
  }
}

// ---- one season at a time

TEST(SeasonLock, ASecondProgramOnTheSeasonIsToldWhoHoldsItAndTouchesNothing) {
  struct Case {
    const engine::SeasonProfile* first;
    const engine::SeasonProfile* second;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), &engine::KaldoraWindowsProfile()},
      {&engine::VelmarProfile(), &engine::KaldoraWindowsProfile()},
      {&engine::KaldoraWindowsProfile(), &engine::VelmarProfile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first->seasonFileName) + " then " + c.second->seasonFileName);
    RaceSeason s(*c.first);
    s.drive.Write(std::string("util/") + c.second->seasonFileName,
                  testing_support::SeasonFileBytes(2, "c:\\sim\\nascar.exe"));
    s.drive.Enter("util");
    RecordingDialog first_dialog;
    engine::SeasonContext first(*c.first);
    ASSERT_EQ(engine::OpenSeason(first, first_dialog), engine::OpenResult::kOpened);

    const Files before = AllFiles(s.drive);
    RecordingDialog dialog;
    engine::SeasonContext second(*c.second);
    EXPECT_EQ(engine::OpenSeason(second, dialog), engine::OpenResult::kEnded);
    EXPECT_EQ(dialog.Told(), (std::vector<std::string>{Text(c.second->texts->safety.seasonInUse,
                                                            {engine::LockHolderName(*c.first)})}));
    EXPECT_EQ(dialog.end_status, 1);
    EXPECT_EQ(AllFiles(s.drive), before);

    // The first program ends: the season is free again.
    first = engine::SeasonContext(*c.first);
    RecordingDialog again;
    engine::SeasonContext third(*c.second);
    EXPECT_EQ(engine::OpenSeason(third, again), engine::OpenResult::kOpened);
  }
}

// Every file operation's path, lower case.
class PathWatch : public platform::FaultInjector {
 public:
  bool ShouldFail(platform::FsOp /*op*/, std::string_view path) override {
    paths.push_back(engine::ToLower(path));
    return false;
  }
  std::vector<std::string> paths;
};

// A program refused by the lock never reads the journal of the one that
// holds it: that program is alive, and what it has on loan is its own.
TEST(SeasonLock, AProgramRefusedByTheLockNeverReadsTheJournal) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile);
    s.drive.Enter("util");
    RecordingDialog first_dialog;
    std::optional<engine::RaceRun> first;
    first.emplace(*profile);
    ASSERT_EQ(first->Open(first_dialog), engine::OpenResult::kOpened);
    ASSERT_EQ(first->InstallCarSet(first_dialog), engine::InstallResult::kInstalled);
    s.drive.Write("util/kaldora.jnl", s.drive.Has("util/kaldora.jnl")
                                          ? s.drive.Read("util/kaldora.jnl")
                                          : std::string("a live program's journal"));
    const Files before = AllFiles(s.drive);

    PathWatch watch;
    RecordingDialog dialog;
    engine::SeasonContext second(*profile);
    platform::SetFaultInjector(&watch);
    const engine::OpenResult opened = engine::OpenSeason(second, dialog);
    platform::SetFaultInjector(nullptr);
    EXPECT_EQ(opened, engine::OpenResult::kEnded);
    EXPECT_EQ(dialog.Told(), (std::vector<std::string>{Text(profile->texts->safety.seasonInUse,
                                                            {engine::LockHolderName(*profile)})}));
    auto readsJournal = [](const PathWatch& w) {
      return std::any_of(w.paths.begin(), w.paths.end(), [](const std::string& path) {
        return path.find(engine::kJournalFileName) != std::string::npos;
      });
    };
    EXPECT_FALSE(readsJournal(watch));
    EXPECT_EQ(AllFiles(s.drive), before);

    // Once the first program is gone, the next start does read it.
    PathWatch after;
    first.reset();
    RecordingDialog next_dialog;
    engine::SeasonContext next(*profile);
    platform::SetFaultInjector(&after);
    EXPECT_EQ(engine::OpenSeason(next, next_dialog), engine::OpenResult::kOpened);
    platform::SetFaultInjector(nullptr);
    EXPECT_TRUE(readsJournal(after));
  }
}

// velmar started on a season in "other" whose season file names the same
// simulator as the season in "util": refused with `told`, its season file
// the only file that changed.
void ExpectTheOtherSeasonRefused(RaceSeason& s, const std::string& told) {
  s.drive.Enter("other");
  const Files before = AllFiles(s.drive);
  RecordingDialog dialog;
  engine::SeasonContext second(engine::VelmarProfile());
  s.drive.Write("other/velmar.ini", testing_support::SeasonFileBytes(2, "c:\\sim\\nascar.exe"));
  const Files with_season = AllFiles(s.drive);
  EXPECT_EQ(engine::OpenSeason(second, dialog), engine::OpenResult::kEnded);
  EXPECT_EQ(dialog.Told(), std::vector<std::string>{told});
  EXPECT_EQ(AllFiles(s.drive), with_season);
  EXPECT_NE(with_season, before);
}

TEST(SeasonLock, TwoSeasonsOnOneSimulatorRunOneAtATime) {
  RaceSeason s(engine::KaldoraWindowsProfile());
  std::filesystem::copy(s.drive.Host("util"), s.drive.Host("other"),
                        std::filesystem::copy_options::recursive);
  s.drive.Enter("util");
  RecordingDialog first_dialog;
  engine::SeasonContext first(engine::KaldoraWindowsProfile());
  ASSERT_EQ(engine::OpenSeason(first, first_dialog), engine::OpenResult::kOpened);

  ExpectTheOtherSeasonRefused(
      s, Text(engine::VelmarProfile().texts->safety.simulatorInUse, {"kaldora", "c:\\sim\\"}));
}

// A season stopped while it lent the simulator its race settings and
// strengths: another season that started on the simulator now would keep
// them as the simulator's own, and put them back after the first season's
// start had put the real ones back. It is told to start that season first.
TEST(SeasonLock, ASimulatorLentToAStoppedSeasonWaitsForItsStart) {
  RaceSeason s(engine::KaldoraWindowsProfile());
  std::filesystem::copy(s.drive.Host("util"), s.drive.Host("other"),
                        std::filesystem::copy_options::recursive);
  std::string util_dir;
  {
    // The first season's run takes the simulator and dies with race.cfg
    // lent.
    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext dead(engine::KaldoraWindowsProfile());
    ASSERT_EQ(engine::OpenSeason(dead, dialog), engine::OpenResult::kOpened);
    util_dir = dead.utilDir;
    engine::Journal j;
    j.simDir = "c:\\sim\\";
    j.raceCfg = engine::LentFile{"c:\\sim\\race.cfg", kOwnRaceCfg.substr(0, 94)};
    ASSERT_TRUE(engine::WriteJournal(dead, j));
    s.drive.Write("sim/race.cfg", std::string(94, '\x22') + kOwnRaceCfg.substr(94));
  }
  ExpectTheOtherSeasonRefused(
      s, Text(engine::VelmarProfile().texts->safety.simulatorLent, {util_dir}));

  // The first season's start puts race.cfg back; the other season then runs.
  {
    s.drive.Enter("util");
    RecordingDialog first_dialog;
    engine::SeasonContext first(engine::KaldoraWindowsProfile());
    ASSERT_EQ(engine::OpenSeason(first, first_dialog), engine::OpenResult::kOpened);
  }
  ExpectOwnSimulatorFiles(s);
  s.drive.Enter("other");
  RecordingDialog again;
  engine::SeasonContext third(engine::VelmarProfile());
  EXPECT_EQ(engine::OpenSeason(third, again), engine::OpenResult::kOpened);
  EXPECT_EQ(again.Told(), std::vector<std::string>{});
}

// ---- links

#ifndef _WIN32
TEST(SeasonLinks, ALinkWhereASeasonOrSimulatorFileShouldBeIsRefusedByName) {
  struct Case {
    const char* file;     // below the drive's root
    const char* dosPath;  // as the message names it
    bool dangling = false;
  } cases[] = {
      {"util/kaldora.ini", "c:\\util\\kaldora.ini"},
      {"util/velmar.ini", "c:\\util\\velmar.ini"},
      // A link that leads nowhere: a new season file would be made outside.
      {"util/kaldora.ini", "c:\\util\\kaldora.ini", true},
      {"util/velmar.ini", "c:\\util\\velmar.ini", true},
      {"util/kaldora.pts", "c:\\util\\kaldora.pts"},
      {"sim/race.cfg", "c:\\sim\\race.cfg"},
      {"sim/cars/kaldora.lst", "c:\\sim\\cars\\kaldora.lst"},
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      const std::string file = c.file;
      if (file.starts_with("util/") && file.ends_with(".ini") &&
          file != std::string("util/") + profile->seasonFileName) {
        continue;
      }
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + file);
      RaceSeason s(*profile);
      s.drive.MakeDir("outside");
      std::filesystem::rename(s.drive.Host(file), s.drive.Host("outside/file"));
      std::filesystem::create_symlink(s.drive.Host("outside/file"), s.drive.Host(file));
      if (c.dangling) std::filesystem::remove(s.drive.Host("outside/file"));
      const bool had_target = s.drive.Has("outside/file");
      const std::string outside = had_target ? s.drive.Read("outside/file") : "";
      s.drive.Enter("util");
      RecordingDialog dialog;
      EXPECT_FALSE(RunProgram(*profile, dialog));
      EXPECT_EQ(dialog.Told(),
                (std::vector<std::string>{Text(profile->texts->safety.fileIsLink, {c.dosPath})}));
      EXPECT_EQ(s.drive.Has("outside/file"), had_target);
      if (had_target) {
        EXPECT_EQ(s.drive.Read("outside/file"), outside);
      }
      EXPECT_EQ(SimulatorRuns(s), 0);
    }
  }
}

// A FIFO where a season or simulator file should be is not opened for
// reading or writing, which would wait for ever: the program says which
// file it could not use and ends there; a journal that cannot be read is
// set aside by name, as a damaged one is, and the race goes on; a car file
// that cannot be read is a missing car of the race. (An alarm ends the test
// if a program waits after all.)
TEST(SeasonFifos, AFifoWhereAFileShouldBeIsToldByNameAndNothingWaits) {
  struct Case {
    const char* file;     // below the drive's root
    const char* dosPath;  // as a message names it, lower case
    bool raceRuns = false;
  } cases[] = {
      {"sim/kaldora.lck", "c:\\sim\\kaldora.lck"},
      {"util/kaldora.jnl", "c:\\util\\kaldora.jnl.bad", true},
      {"util/kaldora.cal", "kaldora.cal"},
      {"util/races/02/kaldora.lst", "kaldora.lst"},
      {"util/races/02/02qual.txt", "c:\\util\\races\\02\\02qual.txt"},
      {"util/races/02/02grid.txt", "c:\\util\\races\\02\\02grid.txt"},
  };
  auto fifo = [](const RaceSeason& s, const std::string& file) {
    s.drive.Remove(file);
    ASSERT_EQ(mkfifo(s.drive.Host(file).c_str(), 0644), 0);
    s.drive.Enter("util");
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.file);
      RaceSeason s(*profile);
      fifo(s, c.file);
      RecordingDialog dialog;
      alarm(60);
      EXPECT_EQ(RunProgram(*profile, dialog), c.raceRuns);
      alarm(0);
      std::string all;
      for (const std::string& t : dialog.Told()) all += engine::ToLower(t) + "\n";
      EXPECT_NE(all.find(c.dosPath), std::string::npos) << "told:\n" << all;
      EXPECT_EQ(SimulatorRuns(s), c.raceRuns ? 2 : 0);
    }
    SCOPED_TRACE(std::string(profile->seasonFileName) + ": a car file");
    RaceSeason s(*profile);
    fifo(s, "sim/cars/" + kField[1].file);
    RecordingDialog dialog;
    alarm(60);
    engine::RaceRun run(*profile);
    ASSERT_EQ(run.Open(dialog), engine::OpenResult::kOpened);
    ASSERT_EQ(run.InstallCarSet(dialog), engine::InstallResult::kInstalled);
    EXPECT_EQ(run.Qualify(dialog), engine::SessionResult::kCarsMissing);
    alarm(0);
    std::string upper = kField[1].file;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(run.MissingCars().find(upper), std::string::npos) << run.MissingCars();
    EXPECT_EQ(SimulatorRuns(s), 0);
  }
}

TEST(SeasonLinks, AReportLinkedOutOfTheSeasonIsNotWrittenThrough) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile);
    s.drive.Write("outside/file", "someone else's");
    std::filesystem::create_symlink(s.drive.Host("outside/file"),
                                    s.drive.Host("util/02qual_r.stn"));
    s.drive.Enter("util");
    RecordingDialog dialog;
    EXPECT_FALSE(RunProgram(*profile, dialog));
    EXPECT_EQ(dialog.Told().back(), Text(profile->texts->grid.reportNotWritten, {"02qual_r.stn"}));
    EXPECT_EQ(s.drive.Read("outside/file"), "someone else's");
    ExpectOwnSimulatorFiles(s);
  }
}
#endif

// ---- every write checked

// Fails every write and sync of the files whose path holds `needle`, as a
// full disk does.
class DiskFull : public platform::FaultInjector {
 public:
  explicit DiskFull(std::string needle) : needle_(std::move(needle)) {}
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    return (op == platform::FsOp::kWrite || op == platform::FsOp::kSync) &&
           path.find(needle_) != std::string_view::npos;
  }

 private:
  std::string needle_;
};

TEST(CheckedWrites, AWriteThatFailsStopsTheRunSaysWhichFileAndLeavesNothingChanged) {
  enum class Said { kNotWritten, kReport, kStandings };
  struct Case {
    const char* needle;  // "" with a read-only car file
    Said told;
    const char* named;
    int simulatorRuns;  // before the failure
  } cases[] = {
      {"race.cfg", Said::kNotWritten, "c:\\sim\\race.cfg", 0},
      {"kaldora.jnl", Said::kNotWritten, "c:\\util\\kaldora.jnl", 0},
      {"earnh.car", Said::kNotWritten, "c:\\sim\\cars\\earnh.car", 1},
      {"", Said::kNotWritten, "c:\\sim\\cars\\earnh.car", 1},
      {"02qual_r.stn", Said::kReport, "02qual_r.stn", 1},
      {"02stand.stn", Said::kStandings, "02stand.stn", 2},
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.named);
      RaceSeason s(*profile);
      if (c.needle[0] == '\0') s.drive.SetReadOnly("sim/cars/earnh.car");
      s.drive.Enter("util");
      const std::string list = s.drive.Read("sim/cars/kaldora.lst");
      DiskFull full(c.needle[0] == '\0' ? "no such file" : c.needle);
      RecordingDialog dialog;
      platform::SetFaultInjector(&full);
      const bool scored = RunProgram(*profile, dialog);
      platform::SetFaultInjector(nullptr);

      EXPECT_FALSE(scored);
      const engine::ProgramTexts& texts = *profile->texts;
      const engine::MessageText& told = c.told == Said::kNotWritten ? texts.safety.fileNotWritten
                                        : c.told == Said::kReport   ? texts.grid.reportNotWritten
                                                                  : texts.standings.fileNotWritten;
      std::vector<std::string> all = dialog.Told();
      EXPECT_NE(std::find(all.begin(), all.end(), Text(told, {c.named})), all.end());
      EXPECT_EQ(SimulatorRuns(s), c.simulatorRuns);
      ExpectOwnSimulatorFiles(s);
      EXPECT_EQ(s.Util("kaldora.pts"), kSeasonAfterRace1);
      EXPECT_EQ(s.RaceInSeasonFile(), 2);
      EXPECT_FALSE(s.drive.Has("util/02qual_r.stn") && c.told == Said::kReport);
      EXPECT_FALSE(s.drive.Has("util/02stand.stn"));
      // The install is done before anything fails but the journal.
      EXPECT_EQ(s.drive.Read("sim/cars/kaldora.lst"),
                std::string(c.needle) == "kaldora.jnl" ? list : s.new_list);
    }
  }
}

// ---- line ends

std::string WithLineEnds(const std::string& crlf, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") == 0) {
      out += end;
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

TEST(LineEnds, ASeasonSavedWithAnyEditorsLineEndsRunsTheSameRace) {
  const char* const text_files[] = {"util/kaldora.cal", "util/kaldora.pts", "util/races/02/02.set",
                                    "util/races/02/02qual.txt", "util/races/02/02grid.txt"};
  const char* const outputs[] = {"util/02qual_r.stn", "util/02race.stn", "util/02stand.stn",
                                 "util/kaldora.pts"};
  for (const engine::SeasonProfile* profile : kPrograms) {
    std::map<std::string, std::string> expected;
    for (const char* end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ", line end " +
                   (end[0] == '\n'   ? "LF"
                    : end[1] == '\n' ? "CR LF"
                                     : "CR"));
      RaceSeason s(*profile);
      for (const char* f : text_files) s.drive.Write(f, WithLineEnds(s.drive.Read(f), end));
      s.drive.Enter("util");
      RecordingDialog dialog;
      ASSERT_TRUE(RunProgram(*profile, dialog));
      // The race strengths that the simulator found in the car files.
      std::string strengths;
      std::string log = s.drive.Read("sim/standin.log");
      for (std::size_t at = log.find("car "); at != std::string::npos;
           at = log.find("car ", at + 1)) {
        strengths += log.substr(at, log.find('\n', at) - at) + "\n";
      }
      std::map<std::string, std::string> got;
      for (const char* f : outputs) got[f] = s.drive.Read(f);
      got["strengths"] = strengths;
      if (expected.empty()) {
        expected = got;
        EXPECT_NE(got["util/kaldora.pts"].find("\r\n"), std::string::npos);
        continue;
      }
      for (const auto& [name, bytes] : expected) EXPECT_EQ(got[name], bytes) << name;
    }
  }
}

// ---- the start after a dead run

std::string KeptStrengths(const std::string& car_file, const std::string& own_car) {
  std::string out;
  engine::AppendI32LE(out, static_cast<std::int32_t>(car_file.size()));
  return out + car_file + own_car.substr(31, 32);
}

// The journal of a run that died scoring race 2 into `points`, with
// race.cfg of the simulator in `sim_dir` lent (and, with `strengths`, the
// strengths of its cars).
void WriteDeadJournal(const engine::SeasonProfile& profile, const std::string& sim_dir,
                      bool strengths, const std::string& points) {
  engine::SeasonContext dead(profile);
  dead.utilDir = "C:\\util";
  engine::Journal j;
  j.simDir = sim_dir;
  j.raceCfg = engine::LentFile{sim_dir + "race.cfg", std::string(94, '\x11')};
  if (strengths) j.strengthsCarsDir = sim_dir + "cars\\";
  j.scoring =
      engine::ScoringIntent{2, static_cast<std::uint32_t>(points.size()), engine::Checksum(points)};
  ASSERT_TRUE(engine::WriteJournal(dead, j));
}

// The standings report of race 2 that the scoring of the points file now
// in the util folder wrote before its journal step.
void LeaveStandingsReport(RaceSeason& s, const engine::SeasonProfile& profile) {
  engine::SeasonContext dead(profile);
  dead.utilDir = "C:\\util";
  std::optional<std::string> lines = engine::StandingsLinesOfSeason(dead);
  ASSERT_TRUE(lines);
  std::string report = "Season standings after Race No 02\r\n\r\n";
  for (char c : *lines) report += c == '\n' ? std::string("\r\n") : std::string(1, c);
  s.drive.Write("util/02stand.stn", report);
}

// A run that died in the standings step of race 2, its new points file
// committed, while the race's settings and strengths were still lent.
void LeaveADeadRun(RaceSeason& s, const engine::SeasonProfile& profile,
                   const std::string& new_points) {
  s.drive.Write("util/kaldora.pts", new_points);
  s.drive.Write("sim/race.cfg", std::string(94, '\x22') + std::string(6, '\x11'));
  std::string raced = s.cars[1];
  raced.replace(31, 32, std::string(32, '\x33'));
  s.drive.Write("sim/cars/gordon.car", raced);
  s.drive.Write("util/kaldora.str", KeptStrengths("gordon.car", s.cars[1]));
  LeaveStandingsReport(s, profile);
  WriteDeadJournal(profile, "c:\\sim\\", true, new_points);
}

// The start that puts back what a dead run left is itself stopped at every
// one of its file operations; the start after it still finds everything to
// put back, and the race is scored once.
TEST(Recovery, AStartStoppedWhilePuttingBackIsFinishedByTheNextOne) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    const std::string new_points = std::string(kSeasonAfterRace1) + "150  9  New Driver   \r\n";
    int count = 0;
    {
      RaceSeason s(*profile);
      LeaveADeadRun(s, *profile, new_points);
      s.drive.Enter("util");
      RecordingDialog dialog;
      engine::SeasonContext context(*profile);
      DiesAt counting(0);
      ASSERT_EQ(engine::RecoverLoans(context, dialog), engine::RecoveryResult::kRecovered);
      count = counting.seen();
    }
    ASSERT_GT(count, 0);
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("stopped from operation " + std::to_string(n));
      RaceSeason s(*profile);
      LeaveADeadRun(s, *profile, new_points);
      s.drive.Enter("util");
      {
        RecordingDialog dialog;
        engine::SeasonContext stopped(*profile);
        DiesAt dead(n);
        // Stopped at operation n, or through before it: the next start
        // below is what is checked.
        static_cast<void>(engine::OpenSeason(stopped, dialog));
      }
      RecordingDialog dialog;
      engine::SeasonContext context(*profile);
      ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
      EXPECT_EQ(context.raceNumber, 3);
      ExpectOwnSimulatorFiles(s);
      EXPECT_EQ(s.Util("kaldora.pts"), new_points);
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
      EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
    }
  }
}

TEST(Recovery, TheStartPutsBackWhatADeadRunLeftAndTellsItOnce) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile);
    const std::string new_points = std::string(kSeasonAfterRace1) + "150  9  New Driver   \r\n";
    LeaveADeadRun(s, *profile, new_points);

    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext context(*profile);
    ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
    EXPECT_EQ(context.raceNumber, 3);
    EXPECT_EQ(dialog.Told(),
              (std::vector<std::string>{
                  Text(profile->texts->safety.recovered,
                       {"c:\\sim\\race.cfg, the cars' own strengths, race 02 scored, the season "
                        "file moved on"})}));
    ExpectOwnSimulatorFiles(s);
    EXPECT_EQ(s.Util("kaldora.pts"), new_points);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    EXPECT_FALSE(s.drive.Has("util/kaldora.str"));
  }
}

TEST(Recovery, AScoringWhoseNewPointsFileIsNotOnDiskIsDropped) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile);
    engine::SeasonContext dead(*profile);
    dead.utilDir = "C:\\util";
    engine::Journal j;
    j.scoring = engine::ScoringIntent{2, 99, 12345};
    ASSERT_TRUE(engine::WriteJournal(dead, j));
    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext context(*profile);
    ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
    EXPECT_EQ(context.raceNumber, 2);
    EXPECT_EQ(
        dialog.Told(),
        (std::vector<std::string>{Text(profile->texts->safety.recovered, {"race 02 not scored"})}));
    EXPECT_EQ(s.Util("kaldora.pts"), kSeasonAfterRace1);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
  }
}

// The run died between the points file and the season file, and the points
// file was then opened and saved in another editor: its line ends changed,
// it is still the season with the race in it (and the old one still the
// old one), so the race is counted once.
TEST(Recovery, APointsFileSavedByAnotherEditorAfterADeadRunIsStillKnown) {
  const std::string new_points = std::string(kSeasonAfterRace1) + "150  9  New Driver   \r\n";
  struct Case {
    const char* what;
    std::string points;
    int race;  // after the start
    const char* told;
  } cases[] = {
      {"the new season, LF", WithLineEnds(new_points, "\n"), 3,
       "race 02 scored, the season file moved on"},
      {"the new season, CR", WithLineEnds(new_points, "\r"), 3,
       "race 02 scored, the season file moved on"},
      {"the new season, no last line end", new_points.substr(0, new_points.size() - 2), 3,
       "race 02 scored, the season file moved on"},
      {"the old season, LF", WithLineEnds(kSeasonAfterRace1, "\n"), 2, "race 02 not scored"},
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.what);
      RaceSeason s(*profile);
      engine::SeasonContext dead(*profile);
      dead.utilDir = "C:\\util";
      engine::Journal j;
      j.scoring = engine::ScoringIntent{2, static_cast<std::uint32_t>(new_points.size()),
                                        engine::Checksum(new_points)};
      ASSERT_TRUE(engine::WriteJournal(dead, j));
      s.drive.Write("util/kaldora.pts", c.points);
      LeaveStandingsReport(s, *profile);
      s.drive.Enter("util");
      RecordingDialog dialog;
      engine::SeasonContext context(*profile);
      ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
      EXPECT_EQ(context.raceNumber, c.race);
      EXPECT_EQ(dialog.Told(),
                (std::vector<std::string>{Text(profile->texts->safety.recovered, {c.told})}));
      EXPECT_EQ(s.Util("kaldora.pts"), c.points);
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    }
  }
}

// A journal names files to write back: one that cannot be read, or that
// names anything but the simulator's own files of this season (one that
// came with a season package, or was changed by hand), is not acted on.
TEST(Recovery, AJournalThatCannotBeTrustedIsKeptAsideAndTold) {
  auto journal = [](const std::string& sim_dir, const std::string& race_cfg) {
    engine::SeasonContext dead(engine::KaldoraWindowsProfile());
    engine::Journal j;
    j.simDir = sim_dir;
    j.raceCfg = engine::LentFile{race_cfg, "planted"};
    std::string bytes;
    {
      TempDrive scratch('D');
      scratch.MakeDir("u");
      dead.utilDir = scratch.Dos("\\u");
      EXPECT_TRUE(engine::WriteJournal(dead, j));
      bytes = scratch.Read("u/kaldora.jnl");
    }
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a journal", "KVJ1 not a journal"},
      {"a file outside the simulator", journal("c:\\sim\\", "c:\\outside\\file")},
      {"another simulator", journal("c:\\outside\\", "c:\\outside\\race.cfg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceSeason s(engine::KaldoraWindowsProfile());
    s.drive.Write("outside/file", "someone else's");
    s.drive.Write("outside/race.cfg", "someone else's");
    s.drive.Write("util/kaldora.jnl", c.bytes);
    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext context(engine::KaldoraWindowsProfile());
    ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
    EXPECT_EQ(dialog.Told(),
              (std::vector<std::string>{Text(engine::KaldoraTexts().safety.journalSetAside,
                                             {"c:\\util\\kaldora.jnl.bad"})}));
    EXPECT_EQ(s.Util("kaldora.jnl.bad"), c.bytes);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    EXPECT_EQ(s.drive.Read("outside/file"), "someone else's");
    EXPECT_EQ(s.drive.Read("outside/race.cfg"), "someone else's");
    ExpectOwnSimulatorFiles(s);
  }
}

// A journal that names another simulator (the season file was pointed at
// a new one after the run died) is set aside, but its scoring step touches
// only this season and is checked against its points file: it is finished,
// not dropped, or the race would be scored a second time.
TEST(Recovery, AJournalSetAsideStillFinishesItsScoring) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile);
    const std::string new_points = std::string(kSeasonAfterRace1) + "150  9  New Driver   \r\n";
    s.drive.Write("util/kaldora.pts", new_points);
    LeaveStandingsReport(s, *profile);
    s.drive.Write("outside/race.cfg", "someone else's");
    WriteDeadJournal(*profile, "c:\\outside\\", false, new_points);
    const std::string journal = s.Util("kaldora.jnl");

    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext context(*profile);
    ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
    EXPECT_EQ(context.raceNumber, 3);
    EXPECT_EQ(
        dialog.Told(),
        (std::vector<std::string>{
            Text(profile->texts->safety.journalSetAside, {"c:\\util\\kaldora.jnl.bad"}),
            Text(profile->texts->safety.recovered, {"race 02 scored, the season file moved on"})}));
    EXPECT_EQ(s.Util("kaldora.pts"), new_points);
    EXPECT_EQ(s.Util("kaldora.jnl.bad"), journal);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    EXPECT_EQ(s.drive.Read("outside/race.cfg"), "someone else's");
    ExpectOwnSimulatorFiles(s);
  }
}

#ifndef _WIN32
// What the start puts back goes through no link: one where a file that the
// journal has the start read or write should be stops it, named, with the
// journal kept for the start after the link is gone.
TEST(Recovery, ALinkWhereAFileOnLoanShouldBeIsRefusedByName) {
  struct Case {
    const char* what;
    const char* file;     // below the drive's root; "" for the season file
    const char* dosPath;  // as the message names it; "" for the season file
  } cases[] = {
      {"race.cfg lent", "sim/race.cfg", "c:\\sim\\race.cfg"},
      {"strengths lent", "util/kaldora.str", "c:\\util\\kaldora.str"},
      {"a race being scored", "", ""},
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.what);
      RaceSeason s(*profile);
      const std::string file =
          *c.file != 0 ? std::string(c.file) : std::string("util/") + profile->seasonFileName;
      const std::string dos_path = *c.dosPath != 0
                                       ? std::string(c.dosPath)
                                       : std::string("c:\\util\\") + profile->seasonFileName;
      std::string raced = s.cars[1];
      raced.replace(31, 32, std::string(32, '\x33'));
      s.drive.Write("sim/cars/gordon.car", raced);
      std::string outside = KeptStrengths("gordon.car", raced);
      if (file != "util/kaldora.str") {
        s.drive.Write("util/kaldora.str", KeptStrengths("gordon.car", s.cars[1]));
        outside = s.drive.Read(file);
      }
      s.drive.Write("outside/file", outside);
      std::filesystem::remove(s.drive.Host(file));
      std::filesystem::create_symlink(s.drive.Host("outside/file"), s.drive.Host(file));
      const std::string points = s.Util("kaldora.pts");
      WriteDeadJournal(*profile, "c:\\sim\\", true, points);
      const std::string journal = s.Util("kaldora.jnl");

      s.drive.Enter("util");
      RecordingDialog dialog;
      engine::SeasonContext context(*profile);
      EXPECT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kEnded);
      EXPECT_EQ(dialog.Told(),
                (std::vector<std::string>{Text(profile->texts->safety.fileIsLink, {dos_path})}));
      EXPECT_EQ(s.drive.Read("outside/file"), outside);
      EXPECT_EQ(s.drive.Read("sim/cars/gordon.car"), raced);
      EXPECT_EQ(s.Util("kaldora.jnl"), journal);
      EXPECT_EQ(SimulatorRuns(s), 0);
    }
  }
}
#endif

}  // namespace
