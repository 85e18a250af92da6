// Season packages come from other players and the simulator writes what
// it writes: files that try to leave their folders, overfill their fields,
// state impossible counts or lengths, or hold binary junk. Each gives the
// clear message of its check or a sound result, and nothing is written
// outside the util directory and the simulator's CARS and track folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/cars.h"
#include "engine/install.h"
#include "engine/open_season.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_file.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"

namespace {

using testing_support::SimSetup;
using testing_support::TempDrive;
using testing_support::ThreeCars;

// Records every file operation whose path leaves the season's folders.
class OutsideWatch : public platform::FaultInjector {
 public:
  // Only watches: it returns false in both cases, so no operation is made to fail and the code
  // under test behaves as it would without the injector. The attempt is what counts here. A path
  // is recorded when the operation is asked for, whether or not it would have found a file.
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    std::string p = engine::ToLower(path);
    // A path with no colon as its second character has no drive, so it is resolved from the
    // current directory and counts as inside. The test for ".." below still applies to it.
    bool relative = p.size() < 2 || p[1] != ':';
    // The entire simulator folder passes here, since the code also works with files directly in
    // it, such as the result files. Changes to those files are caught afterwards by
    // ChangedOutside, which exempts only the cars and tracks folders.
    bool inside = p == "c:" || relative || p.starts_with("c:\\util") ||
                  p.starts_with("c:\\sim\\cars\\") || p.starts_with("c:\\sim\\tracks\\") ||
                  p.starts_with("c:\\sim\\");
    if (!inside || p.find("..") != std::string::npos) {
      outside.push_back(std::string(platform::FsOpName(op)) + " " + p);
    }
    return false;
  }
  // In order of the calls, each entry being the operation's name, a blank and the lower-case path,
  // so a failed comparison with an empty vector prints what was touched.
  std::vector<std::string> outside;
};

// The files written or changed below the drive's root, other than in the
// util directory and the simulator's CARS and track folders.
std::vector<std::string> ChangedOutside(const TempDrive& drive,
                                        const std::map<std::string, std::string>& before) {
  // Works from the host's files, not from the operations seen, so it is a second check independent
  // of OutsideWatch. `before` must be a snapshot taken by Files() on the same drive, because the
  // names relative to the root are the keys compared.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(drive.root())) {
    if (!e.is_regular_file()) continue;
    std::string name = std::filesystem::relative(e.path(), drive.root()).string();
    if (name.starts_with("util/") || name.starts_with("sim/cars/") ||
        name.starts_with("sim/tracks/")) {
      continue;
    }
    auto b = before.find(name);
    // A name that was not in the snapshot is a new file. For one that was, the whole contents are
    // compared, so a rewrite with the same bytes does not count as a change.
    if (b == before.end() || b->second != TempDrive::ReadHost(e.path())) out.push_back(name);
  }
  return out;
}

// Keys are paths relative to the drive's root and values are the full contents, the form
// ChangedOutside looks up. Directories are left out, so creating an empty folder makes no
// difference.
std::map<std::string, std::string> Files(const TempDrive& drive) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(drive.root())) {
    if (e.is_regular_file()) {
      files[std::filesystem::relative(e.path(), drive.root()).string()] =
          TempDrive::ReadHost(e.path());
    }
  }
  return files;
}

// Runs `step` in a world prepared by `prepare` and checks that it wrote
// nothing outside the season's folders.
void RunContained(SimSetup& s, const std::function<void()>& step, const std::string& what) {
  // The bystander file has to exist before the snapshot: then overwriting it shows as a change. It
  // is also a real target for the car name "c:\outside\keep.txt", which could otherwise be
  // reported missing just because nothing was there.
  s.drive.Write("outside/keep.txt", "a file of another program");
  auto before = Files(s.drive);
  OutsideWatch watch;
  // Installed after the set-up and the snapshot, so only the operations of `step` are recorded.
  // `watch` lives on this stack frame and must be taken out again before the function returns. An
  // ASSERT inside a step leaves only the lambda, so the removal and both checks still run.
  platform::SetFaultInjector(&watch);
  step();
  platform::SetFaultInjector(nullptr);
  EXPECT_EQ(watch.outside, std::vector<std::string>{}) << what;
  EXPECT_EQ(ChangedOutside(s.drive, before), std::vector<std::string>{}) << what;
}

// A linear congruential generator: the same seed gives the same bytes, so a failing case can be
// repeated. Unsigned arithmetic wraps by definition, and the byte is taken from bits 16 to 23
// because the lowest bits of such a generator repeat quickly. Seed 3 becomes 3310558080, whose
// shifted value 50515 gives 0x53 as the first byte.
std::string Junk(std::size_t n, unsigned seed) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(static_cast<char>(seed >> 16));
  }
  return out;
}

// ---- car set lists and car files

TEST(HostileFiles, CarNamesThatLeaveTheCarsFolderOrOverfillTheirFieldsAreMissingCars) {
  struct Case {
    const char* what;
    std::string name;
    // What missingCars must hold afterwards: the refused name in capitals, or the count message
    // when the list ends too soon.
    const char* listed;
  } cases[] = {
      {"parent folder", "..\\..\\util\\kaldora.pts", "..\\..\\UTIL\\KALDORA.PTS"},
      {"absolute path", "c:\\outside\\keep.txt", "C:\\OUTSIDE\\KEEP.TXT"},
      {"forward slash", "../race.cfg", "../RACE.CFG"},
      {"sixteen characters", "abcdefghijkl.car", "ABCDEFGHIJKL.CAR"},
      // A record without a name ends the list: the field is short.
      {"empty", "", "KALDORA.LST HOLDS 1 OF 3 CARS"},
  };
  for (const auto& c : cases) {
    SimSetup s(engine::KaldoraWindowsProfile());
    s.SetCars(ThreeCars());
    // The file that "../race.cfg" would reach from the cars folder is really there, so the name
    // must be refused for its form and not for a failed lookup.
    s.drive.Write("sim/race.cfg", std::string(100, '\xff'));
    // A sound car under the 16-character name: only the length of the name, one more than the
    // field takes, can make this car missing.
    s.drive.Write("sim/cars/abcdefghijkl.car", s.cars[1].Bytes());
    // The hostile name stands between two good ones. With an empty name the reading stops after
    // t_player.car, hence 1 of 3 cars.
    s.drive.Write("sim/cars/kaldora.lst",
                  testing_support::ListBytes({"t_player.car", c.name, "earnh.car"}));
    RunContained(
        s,
        [&] {
          // Loading and patching are tried one after the other on the same table. The second must
          // refuse by its own result as well, so a caller that goes on after a failed load still
          // patches nothing.
          EXPECT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kCarsMissing)
              << c.what;
          EXPECT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
                    engine::StrengthsResult::kCarsMissing)
              << c.what;
          // Nothing was applied: nothing to restore, whatever it answers.
          static_cast<void>(engine::RestoreStrengths(s.context, *s.table));
        },
        c.what);
    EXPECT_EQ(s.table->missingCars, c.listed) << c.what;
  }
}

// The limits from the accepting side: text that just fits stays whole and longer text is cut,
// while the field still loads as complete. A long driver name is no reason to refuse a car, unlike
// a long file name.
TEST(HostileFiles, FifteenCharacterCarNamesAndFieldFillingDriverNamesAreUsedWhole) {
  SimSetup s(engine::KaldoraWindowsProfile());
  std::vector<testing_support::TestCar> cars = ThreeCars();
  cars[1].file = "abcdefghijk.car";  // 15 characters, the whole field
  cars[1].driver = std::string(29, 'D');
  cars[2].driver = std::string(60, 'E');  // longer than every name field
  cars[2].second = std::string(40, 'S');
  s.SetCars(cars);
  RunContained(
      s, [&] { ASSERT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kComplete); },
      "names");
  EXPECT_STREQ(s.table->cars[1].carFileName, "abcdefghijk.car");
  EXPECT_EQ(std::string(s.table->entries[1].driverName), std::string(29, 'D'));
  // One 60-letter name fills two fields of different width: 29 letters remain in the entry and 39
  // in the car record. Comparing whole strings checks the cut length too, and text running on into
  // the next field would show as extra characters.
  EXPECT_EQ(std::string(s.table->entries[2].driverName), std::string(29, 'E'));
  EXPECT_EQ(std::string(s.table->cars[2].driverName), std::string(39, 'E'));
  EXPECT_EQ(std::string(s.table->entries[2].exportName), std::string(17, 'S'));
}

TEST(HostileFiles, NegativeAndImpossibleLengthsInBinaryFilesReadNothingBeyondTheFile) {
  auto with_length = [](std::int32_t l1, std::int32_t l2) {
    std::string car = testing_support::CarFileBytes(24, {}, "Jeff Gordon", "GORDON");
    // The driver name's length is a little-endian 32-bit number at offset 63, and the name itself
    // starts at 67.
    engine::PutI32LE(reinterpret_cast<unsigned char*>(car.data()) + 63, l1);
    // The second length follows the first name, so its place depends on l1: 67 + 11 letters of
    // "Jeff Gordon" = 78. With another l1 that position means nothing and l2 is ignored.
    if (l1 == 11) engine::PutI32LE(reinterpret_cast<unsigned char*>(car.data()) + 78, l2);
    return car;
  };
  struct Case {
    const char* what;
    // An empty list or car leaves the sound file of the fixture in place, so each case damages one
    // file. The list literals give their size of 4 because a zero byte would otherwise end them;
    // "\x00\x00\x00\x7f" reads as 0x7f000000, over two thousand million.
    std::string list;
    std::string car;
    const char* missing;
  } cases[] = {
      {"negative list length", std::string("\xff\xff\xff\xff", 4), "",
       "KALDORA.LST HOLDS 0 OF 3 CARS"},
      {"huge list length", std::string("\x00\x00\x00\x7f", 4), "", "KALDORA.LST HOLDS 0 OF 3 CARS"},
      {"negative driver name length", "", with_length(-5, 0), "GORDON.CAR"},
      {"driver name beyond the file", "", with_length(0x7fffffff, 0), "GORDON.CAR"},
      {"negative second name length", "", with_length(11, -1), "GORDON.CAR"},
      {"car file shorter than its fields", "", "short", "GORDON.CAR"},
  };
  for (const auto& c : cases) {
    SimSetup s(engine::VelmarProfile());
    s.SetCars(ThreeCars());
    if (!c.list.empty()) s.drive.Write("sim/cars/kaldora.lst", c.list);
    if (!c.car.empty()) s.drive.Write("sim/cars/gordon.car", c.car);
    RunContained(
        s,
        [&] {
          // A damaged list length leaves no car at all, which gives the count message. A damaged
          // car file leaves the other two cars sound, so only GORDON.CAR is named.
          EXPECT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kCarsMissing)
              << c.what;
        },
        c.what);
    EXPECT_EQ(s.table->missingCars, c.missing) << c.what;
  }
}

TEST(HostileFiles, ThePlayersNameNeverOverfillsItsField) {
  struct Case {
    const char* what;
    // The handmade files put 63 filler bytes before the length: "\xfb\xff\xff\xff" is -5, and
    // "\x10" claims 16 characters where one follows. The 50 bytes of junk end before the length
    // field begins.
    std::string car;
    std::string name;
  } cases[] = {
      {"29 characters", testing_support::CarFileBytes(7, {}, std::string(29, 'P'), "P"),
       std::string(29, 'P')},
      {"40 characters", testing_support::CarFileBytes(7, {}, std::string(40, 'P'), "P"),
       std::string(29, 'P')},
      {"negative length", std::string(63, 'x') + std::string("\xfb\xff\xff\xff", 4) + "Name", ""},
      {"length beyond the file", std::string(63, 'x') + std::string("\x10\x00\x00\x00", 4) + "N",
       ""},
      {"binary junk", Junk(50, 3), ""},
  };
  for (const auto& c : cases) {
    SimSetup s(engine::KaldoraWindowsProfile());
    s.SetCars(ThreeCars());
    s.drive.Write("sim/cars/t_player.car", c.car);
    // The race's own list must exist, or the installation would stop before it came to the
    // player's name.
    s.drive.Write("util/races/03/kaldora.lst", s.drive.Read("sim/cars/kaldora.lst"));
    // A value that no case expects, so an empty result proves that the name was cleared and not
    // just left alone.
    std::string name = "before";
    RunContained(
        s,
        [&] {
          // A player file that cannot be understood costs only the name; the car set still counts
          // as installed.
          EXPECT_EQ(engine::InstallRaceCarSet(s.context, s.dialog, name),
                    engine::InstallResult::kInstalled);
        },
        c.what);
    EXPECT_EQ(name, c.name) << c.what;
  }
}

// ---- the calendar and the start-up

struct StartWorld {
  // The least that OpenSeason needs to get as far as the calendar: a season file, the simulator's
  // program, its car list, one track and the qualifying file of race 1. The calendar is left to
  // each test.
  TempDrive drive;
  testing_support::RecordingDialog dialog;
  StartWorld() {
    drive.MakeDir("util");
    drive.Enter("util");
    std::string exe = "c:\\sim\\nascar.exe";
    // The season file holds the race number shifted by kSeasonFileOffset, a flag byte, the length
    // of the path in one byte, then the path; here the length is 17.
    std::string season = std::string(1, static_cast<char>(1 + engine::kSeasonFileOffset)) + "\x01";
    season.push_back(static_cast<char>(exe.size()));
    drive.Write("util/kaldora.ini", season + exe);
    drive.Write("util/races/01/01qual.txt", "q");
    drive.Write("sim/nascar.exe", "MZ");
    drive.Write("sim/cars/kaldora.lst", "l");
    drive.Write("sim/tracks/daytona/daytona.dat", "d");
  }
};

std::string RaceLine(const std::string& track, const std::string& cars) {
  // Fields sit at fixed columns: event 4, track 25, cars 37, wind direction 77. Each replace swaps
  // as many characters as it inserts, so the line keeps its width and later fields stay in place.
  std::string line(77, ' ');
  line.replace(4, 11, "Daytona 500");
  line.replace(25, track.size(), track);
  line.replace(37, cars.size(), cars);
  return line + "NE\r\n";
}

TEST(HostileFiles, CalendarsThatLeaveTheTracksFolderOrExceedTheCapacitiesAreRefused) {
  const std::string heading = "    Event                Track\r\n";
  struct Case {
    const char* what;
    std::string calendar;
    // Null where only the refusal matters and the wording is not checked.
    const char* first_line;  // of the message told
  } cases[] = {
      {"track name with a parent folder", "1\r\n" + heading + RaceLine("..\\x    ", "3"),
       "Wrong entry in 'kaldora.cal' file !!!"},
      {"track name with a drive", "1\r\n" + heading + RaceLine("c:\\x    ", "3"),
       "Wrong entry in 'kaldora.cal' file !!!"},
      {"nine-letter track name", "1\r\n" + heading + RaceLine("daytonaxx ", "3"),
       "Wrong entry in 'kaldora.cal' file !!!"},
      {"41 cars", "1\r\n" + heading + RaceLine("daytona", "41"),
       nullptr},  // the too-many-cars check
      {"256 races", "256\r\n" + heading, nullptr},
      {"a race line of 300 characters counts as two lines, not three",
       "3\r\n" + heading + RaceLine("daytona", "3").substr(0, 79) + std::string(221, 'x') + "\r\n",
       "You don't have enough races in your calendar !!!"},
      {"binary junk", Junk(600, 11), nullptr},
  };
  for (const auto& c : cases) {
    StartWorld w;
    w.drive.Write("util/kaldora.cal", c.calendar);
    engine::SeasonContext context(engine::KaldoraWindowsProfile());
    // The start-up builds its own context and has no SimSetup, so the watch is set by hand here
    // instead of through RunContained.
    OutsideWatch watch;
    platform::SetFaultInjector(&watch);
    engine::OpenResult result = engine::OpenSeason(context, w.dialog);
    platform::SetFaultInjector(nullptr);
    EXPECT_EQ(watch.outside, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(result, engine::OpenResult::kEnded) << c.what;
    EXPECT_EQ(w.dialog.end_status, 1) << c.what;
    ASSERT_FALSE(w.dialog.calls.empty()) << c.what;
    const auto& told = w.dialog.calls.front();
    EXPECT_EQ(told.op, "Tell") << c.what;
    // Junk reads as no races at all: the season-over warning.
    EXPECT_NE(told.kind, engine::MessageKind::kInformation) << c.what;
    if (c.first_line != nullptr) {
      // Without a line break find gives npos and substr then takes the whole text, so a message of
      // one line is compared in full.
      EXPECT_EQ(told.text.substr(0, told.text.find('\n')), c.first_line) << c.what;
    }
    // A calendar that is refused must not cost the player the progress kept in the season file.
    EXPECT_TRUE(w.drive.Has("util/kaldora.ini")) << c.what;
  }
}

// ---- text files of the season and the simulator with binary junk

TEST(HostileFiles, BinaryJunkInEveryTextFileGivesASoundResult) {
  // The added tens keep the seeds of the five files apart, so no two files of a round hold the
  // same junk.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SimSetup s(engine::KaldoraWindowsProfile());
    s.SetCars(ThreeCars());
    s.drive.Write("sim/tracks/daytona/racesave.biw", std::string(200, '\0'));
    const std::string game = s.drive.Read("sim/tracks/daytona/racesave.biw");
    s.drive.Write("sim/03qual.stn", Junk(3000, seed));
    s.drive.Write("util/races/03/03qual.txt", Junk(3000, seed + 10));
    s.drive.Write("util/races/03/03.set", Junk(3000, seed + 20));
    s.drive.Write("util/03race.stn", Junk(3000, seed + 30));
    s.drive.Write("util/kaldora.pts", Junk(3000, seed + 40) + "\r\n\r\n");
    RunContained(
        s,
        [&] {
          // The car list and car files stay sound, so loading and patching must succeed whatever
          // the text files hold.
          ASSERT_EQ(engine::LoadField(s.context, *s.table), engine::FieldResult::kComplete);
          engine::ReadPlayerQualifying(s.context, *s.table);
          engine::ReadRealQualifying(s.context, *s.table);
          // Junk may be refused or taken: only a crash or a file outside
          // the season changed fails, here and in the scoring below.
          static_cast<void>(engine::ComputeGrid(s.context, *s.table, s.dialog));
          ASSERT_EQ(engine::ApplyRaceStrengths(s.context, *s.table, s.dialog),
                    engine::StrengthsResult::kApplied);
          EXPECT_TRUE(engine::RestoreStrengths(s.context, *s.table));
          // Raised only now: with 40 cars asked for, the list of three would have been too short
          // for LoadField.
          s.context.currentRace.carCount = 40;
          static_cast<void>(engine::ScoreRace(s.context, *s.table, s.dialog));
        },
        "junk " + std::to_string(seed));
    // The saved game changes only in the three cars' slots.
    std::string now = s.drive.Read("sim/tracks/daytona/racesave.biw");
    // Comes first because substr(48) throws on a shorter string. Bytes 36 to 47 may differ; the
    // rest must be as it was.
    ASSERT_EQ(now.size(), game.size());
    EXPECT_EQ(now.substr(0, 36), game.substr(0, 36));
    EXPECT_EQ(now.substr(48), game.substr(48));
    // Patching changed these files and RestoreStrengths must have put back their exact bytes.
    for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes());
    EXPECT_LE(s.table->count, static_cast<std::uint32_t>(engine::kMaxDrivers));
  }
}

TEST(HostileFiles, AnEmptyPointsFileLineIsKeptAndNamesNoDriver) {
  SimSetup s(engine::KaldoraWindowsProfile());
  const std::string season =
      "\r\n185  24 Jeff Gordon               200   80    1  0  0  1  1  2  2 \r\n\r\n";
  s.drive.Write("util/kaldora.pts", season);
  // Seven heading lines with mixed line ends, one of them starting with a stray carriage return,
  // stand before the single result line.
  s.drive.Write("util/03race.stn",
                "h1\nh2\n\r3\r\n4\r\n5\r\n6\r\n7\r\n"
                "1  1    24   Jeff Gordon                200 10\r\n");
  RunContained(
      s,
      [&] {
        EXPECT_EQ(engine::ScoreRace(s.context, *s.table, s.dialog), engine::ScoreResult::kScored);
      },
      "empty line");
  // The driver's line is found behind the empty one and updated: 200 + 200 = 400 and 80 + 10 = 90,
  // and the 185 points double to 370. Both empty lines are written back in their places.
  EXPECT_EQ(s.drive.Read("util/kaldora.pts"),
            "\r\n370  24 Jeff Gordon               400   90    2  1  1  2  2  1  2 \r\n\r\n");
  EXPECT_EQ(s.table->count, 1u);
}

}  // namespace
