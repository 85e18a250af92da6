// What a start does with the journal a dead run left: steps of kinds this
// build does not know, records that the season's own run could not have
// written, the saved game's slots lent while the grid is written (killed
// at every operation of the grid step), and the temporary files a killed
// run leaves behind.
#include "engine/recovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/bytes.h"
#include "engine/journal.h"
#include "engine/season_lock.h"
#include "engine/texts.h"
#include "platform/leftovers.h"
#include "tests/engine/race_season.h"
#include "tests/support/dies_at.h"
#include "tests/support/power_cut.h"

namespace {

using testing_support::Backing;
using testing_support::DiesAt;
using testing_support::kSeasonAfterRace1;
using testing_support::RaceSeason;
using testing_support::RecordingDialog;

const engine::SeasonProfile* const kPrograms[] = {&engine::KaldoraWindowsProfile(),
                                                  &engine::VelmarProfile()};

const std::string kOwnRaceCfg(100, '\x11');

std::string Text(const engine::MessageText& m, std::initializer_list<std::string_view> args) {
  return engine::Compose(m, args).text;
}

// A journal as a dead run of the season in C:\util leaves it.
void WriteJournal(const engine::SeasonProfile& profile, const engine::Journal& j) {
  engine::SeasonContext dead(profile);
  dead.utilDir = "C:\\util";
  ASSERT_TRUE(engine::WriteJournal(dead, j));
}

engine::ScoringIntent ScoringOf(std::uint8_t race, const std::string& points) {
  return {race, static_cast<std::uint32_t>(points.size()), engine::Checksum(points)};
}

// ---- the format

// A record of a kind this build does not know is kept by its length: the
// records after it are read, and written back as they were.
TEST(JournalFormat, ARecordOfAnUnknownKindIsKeptByItsLength) {
  engine::Journal j;
  j.simDir = "c:\\sim\\";
  j.raceCfg = engine::LentFile{"c:\\sim\\race.cfg", std::string(94, '\x11')};
  j.unknown.push_back({'Z', std::string("\x00\x01newer", 7)});
  j.scoring = engine::ScoringIntent{2, 99, 1234};
  j.savedGame = engine::LentSlots{2, "c:\\sim\\tracks\\daytona\\racesave.biw", 36, 10, 20, "abcd"};
  const std::string bytes = engine::SerializeJournal(j);
  std::optional<engine::Journal> back = engine::ParseJournal(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->raceCfg->bytes, j.raceCfg->bytes);
  ASSERT_EQ(back->unknown.size(), 1u);
  EXPECT_EQ(back->unknown[0].kind, 'Z');
  EXPECT_EQ(back->unknown[0].rest, j.unknown[0].rest);
  EXPECT_EQ(back->scoring->raceNumber, 2);
  EXPECT_EQ(back->savedGame->path, j.savedGame->path);
  EXPECT_EQ(back->savedGame->bytes, "abcd");
  EXPECT_EQ(engine::SerializeJournal(*back), bytes);
  // Cut anywhere, it is no journal.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(engine::ParseJournal(bytes.substr(0, cut))) << cut;
  }
}

// A newer build's journal: the loans this build knows are put back and the
// steps it does not know are told, not the whole journal set aside.
// season_check's steps read back as they were written, beside the others.
TEST(JournalFormat, TheCommandsStepsReadBackAsWritten) {
  engine::Journal j;
  j.undo = engine::UndoIntent{3, true, 10, 20};
  j.putAway = engine::PutAwayStep{"seasons\\2026-12-30", {"kaldora.ini", "01race.stn"}};
  j.buildSwap = engine::BuildSwapStep{".season-build-42"};
  j.rebuild = engine::RebuildStep{{{true, "02stand.stn"}, {false, "kaldora.pts"}}};
  std::optional<engine::Journal> read = engine::ParseJournal(engine::SerializeJournal(j));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->putAway->folder, j.putAway->folder);
  EXPECT_EQ(read->putAway->names, j.putAway->names);
  EXPECT_EQ(read->buildSwap->staged, j.buildSwap->staged);
  ASSERT_EQ(read->rebuild->entries.size(), 2u);
  EXPECT_TRUE(read->rebuild->entries[0].replace);
  EXPECT_EQ(read->rebuild->entries[0].name, "02stand.stn");
  EXPECT_FALSE(read->rebuild->entries[1].replace);
  EXPECT_EQ(read->rebuild->entries[1].name, "kaldora.pts");
  EXPECT_EQ(read->undo->raceNumber, 3);
  EXPECT_TRUE(read->unknown.empty());
  EXPECT_TRUE(read->HoldsCommandSteps());
}

TEST(Recovery, StepsOfAnUnknownKindAreSkippedAndToldAndTheKnownLoansReturned) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    RaceSeason s(*profile, Backing::kMemory);
    s.drive.Write("sim/race.cfg", std::string(94, '\x22') + kOwnRaceCfg.substr(94));
    engine::Journal j;
    j.simDir = "c:\\sim\\";
    j.raceCfg = engine::LentFile{"c:\\sim\\race.cfg", kOwnRaceCfg.substr(0, 94)};
    j.unknown.push_back({'Z', "a newer step"});
    j.unknown.push_back({'\x07', ""});
    WriteJournal(*profile, j);
    s.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext context(*profile);
    ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
    const engine::SafetyTexts& texts = profile->texts->safety;
    EXPECT_EQ(dialog.Told(),
              (std::vector<std::string>{Text(texts.recovered, {"c:\\sim\\race.cfg"}),
                                        Text(texts.journalStepsUnknown, {"Z, #7"})}));
    EXPECT_EQ(s.drive.Read("sim/race.cfg"), kOwnRaceCfg);
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl.bad"));
  }
}

// ---- forged records

// Records with a right checksum that no run of this season could have
// written: none of them moves the season, and nothing is said to be put
// back that was not.
TEST(Recovery, ARecordTheSeasonCouldNotHaveWrittenMovesNothing) {
  // The season at race 2, race 1 in the points file.
  const std::string raced2 = std::string(kSeasonAfterRace1) + "150  9  New Driver   \r\n";
  struct Case {
    const char* what;
    std::function<void(engine::Journal&)> forge;
    bool setAside;       // told as a journal that cannot be used
    const char* listed;  // the recovered message's list, or nothing
    std::string points = kSeasonAfterRace1;
  } cases[] = {
      {"a scoring of race 2 whose points file is the one before it",
       [](engine::Journal& j) { j.scoring = ScoringOf(2, kSeasonAfterRace1); }, false, nullptr},
      {"a scoring of race 3 while the season names race 2",
       [](engine::Journal& j) { j.scoring = ScoringOf(3, kSeasonAfterRace1); }, false, nullptr},
      {"a scoring of race 2 without its standings report",
       [&](engine::Journal& j) { j.scoring = ScoringOf(2, raced2); }, false, nullptr, raced2},
      {"taking back race 1 with the points file that holds it",
       [](engine::Journal& j) {
         j.undo = engine::UndoIntent{
             1, true, static_cast<std::uint32_t>(std::string(kSeasonAfterRace1).size()),
             engine::Checksum(kSeasonAfterRace1)};
       },
       false, "race 01 not taken back"},
      {"taking back race 1 as moved aside while the points file is there",
       [](engine::Journal& j) {
         j.undo = engine::UndoIntent{1, false, 0, 0};
       },
       false, "race 01 not taken back"},
      {"race.cfg lent with no bytes",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.raceCfg = engine::LentFile{"c:\\sim\\race.cfg", ""};
       },
       true, nullptr},
      {"race.cfg lent with a few bytes",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.raceCfg = engine::LentFile{"c:\\sim\\race.cfg", "abc"};
       },
       true, nullptr},
      {"slots of a file outside the tracks",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.savedGame = engine::LentSlots{2, "c:\\sim\\race.cfg", 36, 0, 0, "abcd"};
       },
       true, nullptr},
      {"slots of a track folder that leads out",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.savedGame = engine::LentSlots{2, "c:\\sim\\tracks\\..\\racesave.biw", 36, 0, 0, "abcd"};
       },
       true, nullptr},
      {"slots of another race",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.savedGame = engine::LentSlots{5, "", 0, 0, 0, "abcd"};
       },
       true, nullptr},
      {"slots past the field",
       [](engine::Journal& j) {
         j.simDir = "c:\\sim\\";
         j.savedGame = engine::LentSlots{2, "", 0, 0, 0, std::string(4 * 41, 'x')};
       },
       true, nullptr},
      // season_check's own steps touch only the season's own names in the
      // util folder.
      {"a season put away outside the seasons folder",
       [](engine::Journal& j) {
         j.putAway = engine::PutAwayStep{"..\\elsewhere", {"kaldora.pts", "kaldora.ini"}};
       },
       false, nullptr},
      {"a season put away with the calendar and a name that leads out",
       [](engine::Journal& j) {
         j.putAway = engine::PutAwayStep{"seasons\\2027-01-01", {"kaldora.cal", "..\\x.pts"}};
       },
       false, nullptr},
      {"a build swapping in a folder that is no build's",
       [](engine::Journal& j) { j.buildSwap = engine::BuildSwapStep{"races"}; }, false, nullptr},
      {"a rebuild removing the season file",
       [](engine::Journal& j) {
         j.rebuild = engine::RebuildStep{{{false, "kaldora.ini"}, {false, "velmar.ini"}}};
       },
       false, nullptr},
      {"a rebuild removing the points file of a season past race 1",
       [](engine::Journal& j) {
         j.rebuild = engine::RebuildStep{{{false, "kaldora.pts"}}};
       },
       false, nullptr},
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.what);
      RaceSeason s(*profile, Backing::kMemory);
      const std::string game = std::string("sim/tracks/daytona/") + profile->savedGameName;
      const std::string gamePath =
          std::string("c:\\sim\\tracks\\daytona\\") + profile->savedGameName;
      s.drive.Write(game, std::string(400, '\x5A'));
      s.drive.Write("util/kaldora.pts", c.points);
      engine::Journal j;
      c.forge(j);
      // The slots' records name the season's own saved game and slots
      // unless the case forges them.
      if (j.savedGame && j.savedGame->path.empty()) {
        j.savedGame->path = gamePath;
        j.savedGame->offset = profile->savedGameSlotBase;
      }
      if (j.savedGame && j.savedGame->offset == 36)
        j.savedGame->offset = profile->savedGameSlotBase;
      WriteJournal(*profile, j);
      s.drive.Enter("util");
      RecordingDialog dialog;
      engine::SeasonContext context(*profile);
      ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
      EXPECT_EQ(context.raceNumber, 2);
      EXPECT_EQ(s.RaceInSeasonFile(), 2);
      EXPECT_EQ(s.Util("kaldora.pts"), c.points);
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), kOwnRaceCfg);
      EXPECT_EQ(s.drive.Read(game), std::string(400, '\x5A'));
      std::vector<std::string> told;
      if (c.setAside) {
        told.push_back(Text(profile->texts->safety.journalSetAside, {"c:\\util\\kaldora.jnl.bad"}));
      }
      if (c.listed != nullptr) told.push_back(Text(profile->texts->safety.recovered, {c.listed}));
      EXPECT_EQ(dialog.Told(), told);
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
      EXPECT_TRUE(s.drive.Has("util/kaldora.cal"));
      EXPECT_TRUE(s.drive.Has("util/races"));
      EXPECT_FALSE(s.drive.Has("util/seasons"));
      EXPECT_FALSE(s.drive.Has("elsewhere"));
    }
  }
}

// ---- nothing left behind

TEST(Recovery, AStartRemovesTheTemporaryFilesOfRunsThatAreGone) {
  RaceSeason s(engine::KaldoraWindowsProfile(), Backing::kMemory);
  // No process has an id this high (above every system's limit).
  const std::string gone = "2147483000";
  const std::string own = std::to_string(platform::OwnProcessId());
  s.drive.Write("util/kaldora.tmp", "half a season");
  s.drive.Write("util/kaldora.pts.~" + gone, "a replace that was killed");
  s.drive.Write("util/02stand.stn.~" + gone, "a report");
  s.drive.Write("util/kaldora.pts.~" + own, "this process's own");
  s.drive.Write("util/notes.~draft", "not a temporary file");
  s.drive.Write("util/races/02/02grid.txt.~" + gone, "not in the util folder");
  s.drive.Write("sim/cars/KALDORA.LST.~" + gone, "a car set list replace that was killed");
  s.drive.Write("sim/cars/kaldora.lst.~" + own, "this process's own");
  s.drive.Write("sim/cars/gordon.car.~" + gone, "not a file a run replaces");
  s.drive.Enter("util");
  RecordingDialog dialog;
  engine::SeasonContext context(engine::KaldoraWindowsProfile());
  ASSERT_EQ(engine::OpenSeason(context, dialog), engine::OpenResult::kOpened);
  EXPECT_FALSE(s.drive.Has("util/kaldora.tmp"));
  EXPECT_FALSE(s.drive.Has("util/kaldora.pts.~" + gone));
  EXPECT_FALSE(s.drive.Has("util/02stand.stn.~" + gone));
  EXPECT_TRUE(s.drive.Has("util/kaldora.pts.~" + own));
  EXPECT_TRUE(s.drive.Has("util/notes.~draft"));
  EXPECT_TRUE(s.drive.Has("util/races/02/02grid.txt.~" + gone));
  EXPECT_FALSE(s.drive.Has("sim/cars/KALDORA.LST.~" + gone));
  EXPECT_TRUE(s.drive.Has("sim/cars/kaldora.lst.~" + own));
  EXPECT_TRUE(s.drive.Has("sim/cars/gordon.car.~" + gone));
  EXPECT_EQ(dialog.Told(), std::vector<std::string>{});
}

// ---- the simulator lent elsewhere

// The check before the simulator's lock takes none: it answers that the
// simulator is not lent, and the simulator is still free.
TEST(SeasonLock, TheCheckForASimulatorLentElsewhereLocksNothing) {
  RaceSeason s(engine::KaldoraWindowsProfile(), Backing::kMemory);
  s.drive.Enter("util");
  RecordingDialog dialog;
  engine::SeasonContext context(engine::KaldoraWindowsProfile());
  context.utilDir = "C:\\util";
  EXPECT_EQ(engine::RefuseSimulatorLentElsewhere(context, "c:\\sim\\", dialog),
            engine::LentElsewhereResult::kNotLent);
  EXPECT_EQ(context.locks, nullptr);
  EXPECT_FALSE(s.drive.Has("sim/kaldora.lck"));
}

// ---- the saved game's slots on loan

// The player's car file's export name, as the simulator reads it.
std::string ExportName(const std::string& car) {
  const auto* b = reinterpret_cast<const unsigned char*>(car.data());
  const std::size_t l1 = static_cast<std::size_t>(engine::GetI32LE(b + 63));
  const std::size_t l2 = static_cast<std::size_t>(engine::GetI32LE(b + 67 + l1));
  return car.substr(71 + l1, l2);
}

// Race 2 qualified in the simulator: its export and its saved game, with the
// player's slot set, as the simulator leaves them.
struct QualifiedRace {
  explicit QualifiedRace(const engine::SeasonProfile& profile)
      : s(profile, Backing::kMemory),
        gameFile(std::string("sim/tracks/daytona/") + profile.savedGameName) {
    std::string line = "1    " + ExportName(s.cars[0]);
    line.resize(35, ' ');
    s.drive.Write("sim/02qual.stn",
                  "NASCAR qualifying results at daytona\r\n"
                  "Pos  Driver                           Speed\r\n" +
                      line + "181.577     30.123\r\n");
    const std::uint32_t base = profile.savedGameSlotBase;
    simulators.assign(base + 4 * 40 + 16, '\xA5');
    for (std::size_t i = 0; i < 40; ++i) {
      engine::PutU32LE(reinterpret_cast<unsigned char*>(&simulators[base + 4 * i]), 0);
    }
    engine::PutU32LE(reinterpret_cast<unsigned char*>(&simulators[base]), 49561);
    s.drive.Write(gameFile, simulators);
    s.drive.Enter("util");
  }
  RaceSeason s;
  std::string gameFile;
  std::string simulators;  // the saved game as the simulator saved it
};

// A start of a program up to the grid; `seam` is installed for the grid
// step only. The grid's result, or nothing when the start-up or the car
// set did not pass.
std::optional<engine::SessionResult> GridStep(const engine::SeasonProfile& profile,
                                              platform::FaultInjector* seam) {
  RecordingDialog dialog;
  engine::RaceRun run(profile);
  if (run.Open(dialog) != engine::OpenResult::kOpened ||
      run.InstallCarSet(dialog) != engine::InstallResult::kInstalled) {
    return std::nullopt;
  }
  platform::SetFaultInjector(seam);
  const engine::SessionResult result = run.MakeGrid(dialog);
  platform::SetFaultInjector(nullptr);
  return result;
}

// Killed at every operation of the grid step, the next start finds the
// saved game as the simulator saved it unless the grid's report is on disk
// (then as the grid wrote it), and the grid made again is the one a run
// without a kill makes: never computed from an already rescaled saved game.
TEST(SlotLoan, AKillAtAnyOperationOfTheGridLeavesTheSlotsOfTheSimulatorOrOfTheGrid) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    std::string gridGame, gridReport;
    int operations = 0;
    {
      QualifiedRace q(*profile);
      DiesAt count(0);
      platform::SetFaultInjector(nullptr);
      ASSERT_EQ(GridStep(*profile, &count), engine::SessionResult::kDone);
      operations = count.seen();
      gridGame = q.s.drive.Read(q.gameFile);
      gridReport = q.s.Util("02qual_r.stn");
      ASSERT_NE(gridGame, q.simulators);
      EXPECT_FALSE(q.s.drive.Has("util/kaldora.jnl"));
    }
    ASSERT_GT(operations, 5);
    for (int n = 1; n <= operations; ++n) {
      SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " +
                   std::to_string(operations));
      QualifiedRace q(*profile);
      {
        DiesAt dead(n);
        platform::SetFaultInjector(nullptr);
        GridStep(*profile, &dead);
      }
      // Started again: the loan is settled by the start-up.
      {
        RecordingDialog dialog;
        engine::RaceRun run(*profile);
        ASSERT_EQ(run.Open(dialog), engine::OpenResult::kOpened);
        EXPECT_FALSE(q.s.drive.Has("util/kaldora.jnl"));
        const bool gridded = q.s.drive.Has("util/02qual_r.stn");
        if (gridded) {
          EXPECT_EQ(q.s.Util("02qual_r.stn"), gridReport);
          EXPECT_EQ(q.s.drive.Read(q.gameFile), gridGame);
          continue;
        }
        EXPECT_EQ(q.s.drive.Read(q.gameFile), q.simulators) << "the slots were not put back";
      }
      ASSERT_EQ(GridStep(*profile, nullptr), engine::SessionResult::kDone);
      EXPECT_EQ(q.s.drive.Read(q.gameFile), gridGame);
      EXPECT_EQ(q.s.Util("02qual_r.stn"), gridReport);
      EXPECT_FALSE(q.s.drive.Has("util/kaldora.jnl"));
      if (HasFailure()) return;  // one kill point's story is enough to read
    }
  }
}

using testing_support::PowerCut;

// The power cut at every operation of the grid step, with what had not
// been synced dropped or kept and the folder changes undone or kept: the
// start after it finds the saved game as the simulator saved it, or as the
// grid wrote it when the grid's report survived.
TEST(SlotLoan, APowerCutAtAnyOperationOfTheGridLeavesTheSlotsOfTheSimulatorOrOfTheGrid) {
  constexpr std::size_t kAllBytes = static_cast<std::size_t>(-1);
  const platform::PowerLoss losses[] = {{0, false}, {1, false}, {kAllBytes, false},
                                        {0, true},  {5, true},  {kAllBytes, true}};
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    std::string gridGame, gridReport;
    int operations = 0;
    {
      QualifiedRace q(*profile);
      PowerCut count(-1, {});
      ASSERT_EQ(GridStep(*profile, &count), engine::SessionResult::kDone);
      operations = count.seen();
      gridGame = q.s.drive.Read(q.gameFile);
      gridReport = q.s.Util("02qual_r.stn");
    }
    for (int n = 1; n <= operations; ++n) {
      for (const platform::PowerLoss& loss : losses) {
        SCOPED_TRACE(testing::Message()
                     << "power cut at operation " << n << " of " << operations << ", "
                     << loss.keptBytes << " unsynced bytes kept, "
                     << (loss.folderChangesKept ? "folder changes kept" : "folder changes undone"));
        QualifiedRace q(*profile);
        PowerCut cut(n, loss);
        GridStep(*profile, &cut);
        RecordingDialog dialog;
        engine::RaceRun run(*profile);
        ASSERT_EQ(run.Open(dialog), engine::OpenResult::kOpened);
        EXPECT_FALSE(q.s.drive.Has("util/kaldora.jnl"));
        if (q.s.drive.Has("util/02qual_r.stn")) {
          EXPECT_EQ(q.s.Util("02qual_r.stn"), gridReport);
          EXPECT_EQ(q.s.drive.Read(q.gameFile), gridGame) << "a grid whose slots were lost";
        } else {
          EXPECT_EQ(q.s.drive.Read(q.gameFile), q.simulators) << "the slots were not put back";
        }
        if (HasFailure()) return;  // one cut's story is enough to read
      }
    }
  }
}

// A grid whose report cannot be written leaves the saved game as the
// simulator saved it, so that qualifying again computes from that.
TEST(SlotLoan, AGridWithoutItsReportPutsTheSlotsBack) {
  for (const engine::SeasonProfile* profile : kPrograms) {
    SCOPED_TRACE(profile->seasonFileName);
    QualifiedRace q(*profile);
    class NoReport : public platform::FaultInjector {
     public:
      bool ShouldFail(platform::FsOp op, std::string_view path) override {
        return op == platform::FsOp::kOpen && path.find("02qual_r.stn") != std::string_view::npos;
      }
    } noReport;
    EXPECT_EQ(GridStep(*profile, &noReport), engine::SessionResult::kFailed);
    EXPECT_EQ(q.s.drive.Read(q.gameFile), q.simulators);
    EXPECT_FALSE(q.s.drive.Has("util/02qual_r.stn"));
    EXPECT_FALSE(q.s.drive.Has("util/kaldora.jnl"));
  }
}

}  // namespace
