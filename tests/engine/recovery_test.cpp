// What a start does with the journal a dead run left: steps of kinds this
// build does not know, and records that the season's own run could not
// have written.
#include "engine/recovery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/season_lock.h"
#include "engine/texts.h"
#include "tests/engine/race_season.h"

namespace {

using testing_support::Backing;
using testing_support::kSeasonAfterRace1;
using testing_support::RaceSeason;
using testing_support::RecordingDialog;

const engine::SeasonProfile* const kPrograms[] = {&engine::KaldoraWindowsProfile(),
                                                  &engine::VelmarProfile()};

const std::string kOwnRaceCfg(100, '\x11');

std::vector<std::string> Told(const RecordingDialog& dialog) {
  std::vector<std::string> texts;
  for (const auto& c : dialog.calls) {
    if (c.op == "Tell") texts.push_back(c.text);
  }
  return texts;
}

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
  const std::string bytes = engine::SerializeJournal(j);
  std::optional<engine::Journal> back = engine::ParseJournal(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->raceCfg->bytes, j.raceCfg->bytes);
  ASSERT_EQ(back->unknown.size(), 1u);
  EXPECT_EQ(back->unknown[0].kind, 'Z');
  EXPECT_EQ(back->unknown[0].rest, j.unknown[0].rest);
  EXPECT_EQ(back->scoring->raceNumber, 2);
  EXPECT_EQ(engine::SerializeJournal(*back), bytes);
  // Cut anywhere, it is no journal.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(engine::ParseJournal(bytes.substr(0, cut))) << cut;
  }
}

// A newer build's journal: the loans this build knows are put back and the
// steps it does not know are told, not the whole journal set aside.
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
    EXPECT_EQ(Told(dialog), (std::vector<std::string>{Text(texts.recovered, {"c:\\sim\\race.cfg"}),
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
  };
  for (const engine::SeasonProfile* profile : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(profile->seasonFileName) + ": " + c.what);
      RaceSeason s(*profile, Backing::kMemory);
      const std::string game = std::string("sim/tracks/daytona/") + profile->savedGameName;
      s.drive.Write(game, std::string(400, '\x5A'));
      s.drive.Write("util/kaldora.pts", c.points);
      engine::Journal j;
      c.forge(j);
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
      EXPECT_EQ(Told(dialog), told);
      EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
    }
  }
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

}  // namespace
