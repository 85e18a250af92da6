/*
 * Runs the season checker over small seasons built on a temporary drive and compares its report,
 * error text and exit status with what is expected. Many tests follow one path: GoodSeason lays
 * down a season without faults, the test spoils one thing, and Tool runs the command line on it.
 * Others call CheckSeason and FormatReport directly, to count file opens or to format reports made
 * by hand, and one starts the built program itself. Status 0 stands for no problems, 1 for
 * problems found and 2 for a command line or util directory that cannot be used. Relative paths
 * work only after drive.Enter(), so tests that type "util" enter the drive first.
 */
#include "tools/season_check/season_check.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "platform/dosfs.h"
#include "tests/engine/golden_files.h"
#include "tests/support/temp_drive.h"
#include "tests/tools/season_builder.h"
#include "tests/tools/tool_run.h"
#include "version.h"

namespace {

using testing_support::Car;
using testing_support::QualLine;
using testing_support::RaceLine;
using testing_support::SeasonBuilder;
using testing_support::StrengthsLine;
using testing_support::TempDrive;
using testing_support::Tool;
using testing_support::ToolRun;

// Every file below the drive's root with its bytes and time of change.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const TempDrive& drive) {
  // Keyed by path, so a file that is created, deleted or renamed between two snapshots makes the
  // maps differ, just as changed bytes do.
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(drive.root())) {
    // Entries that are not regular files, such as folders, are kept by name with an empty value. A
    // new folder is thus noticed, while a folder's own time of change is left out of the
    // comparison.
    if (!e.is_regular_file()) {
      files[e.path().string()] = {};
      continue;
    }
    // The time is kept beside the bytes so that a file rewritten with the same content still
    // counts as changed.
    files[e.path().string()] = {TempDrive::ReadHost(e.path()), e.last_write_time()};
  }
  return files;
}

// A season of two races that passes every check.
void GoodSeason(SeasonBuilder& s) {
  // Both tracks that the calendar below names must exist here, or the races would be told for an
  // unknown track.
  s.Simulator({"daytona", "rockingh"});
  // The season file also names c:\sim\nascar.exe. It is the only source of the simulator's path
  // when a test gives no --sim, so tests that delete it take the simulator away too.
  s.SeasonFile(1);
  // The numbers of cars, 4 and 3, must equal the sizes of the car sets written below. Race 1 is of
  // type 1 and race 2 of type 0, so two types are covered.
  s.Calendar(
      {RaceLine("Daytona 500", "daytona", 4, 1), RaceLine("Goodwrench 400", "rockingh", 3, 0)});
  s.RaceFolder(1);
  // Race 2 leaves out s.cars[2], earnh.car. Later cases rely on this: removing that car file harms
  // race 1 alone.
  s.RaceFolder(2, {s.cars[0], s.cars[1], s.cars[3]});
}

TEST(SeasonCheck, AGoodSeasonHasNoProblems) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // The absolute host path is passed and the drive is not entered, so the result does not depend
  // on the current directory.
  ToolRun r = Tool({drive.Host("util").string()});
  EXPECT_EQ(r.out, "No problems found in 2 races.\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// One fault of each kind that a race can have, one race each; race 16 is
// a good race among them.
void FaultySeason(SeasonBuilder& s) {
  // Only these two tracks are installed, which is what makes "indy" of race 4 an unknown track.
  s.Simulator({"daytona", "rockingh"});
  s.SeasonFile(1);
  const std::string good = RaceLine("Daytona 500", "daytona", 4, 1);
  // Race n is lines[n - 1]. The faults of races 1 to 8 lie in the calendar line or pair its race
  // type with a file changed below; those of races 9 to 15 lie only in the race folders, so these
  // races share the good line.
  std::vector<std::string> lines = {
      RaceLine("Busch Clash", "daytona", 4, 2),       // 1: first race needs the points file
      RaceLine("Coca-Cola 600", "charlotte", 4, 1),   // 2: track name too long
      "    Pepsi 400            dayto",               // 3: ends inside the track field
      RaceLine("Brickyard 400", "indy", 4, 1),        // 4: no such track
      RaceLine("Winston 500", "daytona", 41, 1),      // 5: too many cars
      RaceLine("Mountain Dew 500", "daytona", 4, 1),  // 6: grid file missing
      RaceLine("Miller 400", "daytona", 4, 0),        // 7: qualifying file missing
      RaceLine("Exhibition", "daytona", 0, 5),        // 8: no cars
      good,                                           // 9: no car set list
      good,                                           // 10: a car file missing
      good,                                           // 11: no strengths file
      good,                                           // 12: strengths line that does not parse
      good,                                           // 13: strengths for a car not in the field
      good,                                           // 14: a driver without qualifying line
      good,                                           // 15: a line with two drivers' names
      good,                                           // 16: good
  };
  s.Calendar(lines);
  // Each race first gets a complete folder with all four cars, so that what is then removed or
  // overwritten is the only fault of its folder.
  for (int race = 1; race <= 16; ++race) s.RaceFolder(race);
  const auto folder = [](int race) { return SeasonBuilder::Folder(race); };
  s.drive.Write(folder(1) + "grid.txt", "");  // type 2 needs neither, they may be there
  // Folder(6) is "util/races/06/06", the folder plus the number that begins the file names, so
  // adding "grid.txt" gives util/races/06/06grid.txt.
  std::filesystem::remove(s.drive.Host(folder(6) + "grid.txt"));
  std::filesystem::remove(s.drive.Host(folder(7) + "qual.txt"));
  // The car set list has no race number in its name, so its path is written out instead of being
  // built from Folder.
  std::filesystem::remove(s.drive.Host("util/races/09/kaldora.lst"));
  std::vector<Car> withGhost = s.cars;
  // No ghost.car was written to sim/cars, so the list itself can be read but names a car file that
  // does not exist. It takes the place of earnh.car.
  withGhost[2] = {"ghost.car", 9, "Nobody"};
  s.drive.Write("util/races/10/kaldora.lst", testing_support::CarSetList(withGhost));
  std::filesystem::remove(s.drive.Host(folder(11) + ".set"));
  // The second line has a car number and two strengths instead of eight. The empty third line and
  // the good fourth line show how reading goes on after the bad one.
  s.drive.Write(folder(12) + ".set",
                StrengthsLine(24) + "3  101 102\r\n" + "\r\n" + StrengthsLine(6));
  // Car 24 belongs here. Car 1 is the first of the car set, for which RaceFolder writes no
  // strengths, and 77 is the number of no car in the set.
  s.drive.Write(folder(13) + ".set", StrengthsLine(24) + StrengthsLine(1) + StrengthsLine(77));
  // Dale Earnhardt, whose car 3 is in the field, gets no line.
  s.drive.Write(folder(14) + "qual.txt", QualLine("Jeff Gordon") + QualLine("Mark Martin"));
  // The two names with " / " between them take 28 characters, so they run past column 25, where
  // QualLine would put the speed.
  s.drive.Write(folder(15) + "qual.txt",
                QualLine("Jeff Gordon") + "Mark Martin / Dale Earnhardt 181.000\r\n");
}

TEST(SeasonCheck, EveryFaultOfEveryRaceIsToldWithItsRaceFileAndLine) {
  TempDrive drive;
  SeasonBuilder s{drive};
  FaultySeason(s);
  // Paths come back as typed: relative to the drive's folder here.
  drive.Enter();
  ToolRun r = Tool({"util"});
  // The relative "util" also keeps the drive's place on the host out of the report, so the text
  // can be compared with a stored file.
  testing_support::ExpectGolden("tools/faulty_season.txt", r.out);
  // Sixteen races with many faults still end with status 1: the status tells that there are
  // problems, not how many.
  EXPECT_EQ(r.status, 1);
}

TEST(SeasonCheck, TheVelmarProgramsWordsAndLimits) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // The field of race 2 is the player, Jeff Gordon and Mark Martin. With this one line left, Mark
  // Martin has no qualifying line, which gives the report a message to word.
  s.drive.Write("util/races/02/02qual.txt", QualLine("Jeff Gordon"));
  drive.Enter();
  // The season holds kaldora.ini but no velmar.ini, so the run also covers a util folder prepared
  // with the other program's season file.
  ToolRun r = Tool({"util", "--program", "velmar"});
  testing_support::ExpectGolden("tools/velmar_words.txt", r.out);
  EXPECT_EQ(r.status, 1);
}

#ifndef _WIN32
// A FIFO where a season file should be is told by its name, as a file that
// is missing or cannot be used, and the check goes on without waiting.
TEST(SeasonCheck, AFifoWhereAFileShouldBeIsToldByName) {
  // Names are relative to the util folder. The last row ends in "/" and stands for a car file,
  // whose name is filled in from the season's own car list inside the loop.
  struct Case {
    const char* file;  // below the util folder
    const char* told;  // in the report
  } cases[] = {
      {"kaldora.cal", "'kaldora.cal' file was not found"},
      {"races/01/kaldora.lst", "races/01/kaldora.lst"},
      {"races/01/01grid.txt", "races/01/01grid.txt"},
      {"races/01/01qual.txt", "races/01/01qual.txt"},
      {"../sim/cars/", ""},  // race 1's second car
  };
  for (const Case& c : cases) {
    TempDrive drive;
    SeasonBuilder s{drive};
    GoodSeason(s);
    std::string file = std::string("util/") + c.file;
    std::string told = c.told;
    if (file.back() == '/') {
      // The path must be put together before the name is changed to capitals: the file on disk is
      // gordon.car, while the report tells it as GORDON.CAR. GoodSeason has already written its
      // files, so changing s.cars here does not touch the disk.
      file = "sim/cars/" + s.cars[1].file;
      for (char& ch : s.cars[1].file)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      told = s.cars[1].file;
    }
    SCOPED_TRACE(file);
    // mkfifo fails if the name exists, so the regular file has to go first.
    std::filesystem::remove(drive.Host(file));
    // Opening a FIFO for reading normally blocks until a writer comes, and none comes here. A
    // checker that simply opened the file would hang at this case instead of failing it. ASSERT
    // ends the test at once if the FIFO could not be made.
    ASSERT_EQ(mkfifo(drive.Host(file).c_str(), 0644), 0);
    ToolRun r = Tool({drive.Host("util").string()});
    EXPECT_EQ(r.status, 1);
    // Only the name is looked for, since the words around it differ from one kind of file to the
    // next.
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
  }
}
#endif

// Problems of the season as a whole: the simulator, its car set, the
// season file and the calendar's count and lines. One cause is told once:
// what needs a missing part of the simulator is listed as not checked, not
// as a problem of every race.
TEST(SeasonCheck, ProblemsOfTheSeasonAsAWhole) {
  // Each row gives a way to spoil a good season and the whole report expected. spoil is a plain
  // function pointer, so the lambdas cannot capture and must reach the season through their
  // parameter. Rows that leave out args run with "util" alone.
  struct Case {
    const char* name;
    void (*spoil)(SeasonBuilder&);
    const char* expected;
    std::vector<std::string> args = {"util"};
  } cases[] = {
      {"no calendar",
       [](SeasonBuilder& s) { std::filesystem::remove(s.drive.Host("util/kaldora.cal")); },
       "season, util/kaldora.cal:\n"
       "    'kaldora.cal' file was not found in the util directory !\n"
       "    This is key file for this util, which won't work without it !!!\n"
       "    Exit, then copy this file to util directory and start again !\n"
       "1 problem found in 0 races.\n"},
      {"too few races",
       [](SeasonBuilder& s) {
         s.drive.Write("util/kaldora.cal",
                       "3\r\nheading\r\n" + RaceLine("Daytona 500", "daytona", 4, 1) + "\r\n" +
                           RaceLine("Goodwrench 400", "rockingh", 3, 0) + "\r\n");
       },
       "season, util/kaldora.cal, line 1:\n"
       "    You don't have enough races in your calendar !!!\n"
       "    Please correct this before running this program !\n"
       "    Exit, then verify # of races in 'kaldora.cal' file !\n"
       "1 problem found in 2 races.\n"},
      {"too many races", [](SeasonBuilder& s) { s.drive.Write("util/kaldora.cal", "256\r\n"); },
       "season, util/kaldora.cal, line 1:\n"
       "    You have too many races in your calendar !!!\n"
       "    This util can't run more than 254 races in a season !\n"
       "    Exit, then verify # of races in 'kaldora.cal' file !\n"
       "season, util/kaldora.cal, line 1:\n"
       "    You don't have enough races in your calendar !!!\n"
       "    Please correct this before running this program !\n"
       "    Exit, then verify # of races in 'kaldora.cal' file !\n"
       "2 problems found in 0 races.\n"},
      {"a long heading",
       [](SeasonBuilder& s) {
         s.drive.Write("util/kaldora.cal", "1\r\n" + std::string(260, '-') + "\r\n" +
                                               RaceLine("Daytona 500", "daytona", 4, 1) + "\r\n");
       },
       "season, util/kaldora.cal, line 2:\n"
       "    This line is longer than 249 characters: the programs read the rest as the next line,\n"
       "    and every later race one line too far down.\n"
       "race 1, util/kaldora.cal, line 2:\n"
       "    Wrong entry in 'kaldora.cal' file !!!\n"
       "    Unknown track name, please correct track entry !\n"
       "     Number of cars, AI Cars strength, Real cars strength and type of race !\n"
       "    Exit and make sure that track name is correct in 'kaldora.cal' file !!\n"
       "race 1, util/kaldora.cal, line 2:\n"
       "    The race has no cars: the number of cars (column 37) is 0.\n"
       "not checked, race 1: the car files: the race's number of cars is wrong.\n"
       "not checked, race 1: the car numbers of NN.set: the race's number of cars is wrong.\n"
       "not checked, race 1: NNqual.txt: the race's number of cars is wrong.\n"
       "3 problems found in 1 race; 3 checks were not made.\n"},
      {"no simulator",
       [](SeasonBuilder& s) { std::filesystem::remove(s.drive.Host("sim/nascar.exe")); },
       "season, c:\\sim\\nascar.exe:\n"
       "    ' c:\\sim\\nascar.exe' file \n"
       "    was not found in your system !\n"
       "not checked, season: the simulator's car set: the simulator was not found.\n"
       "not checked, races 1 and 2: the track: the simulator was not found.\n"
       "not checked, races 1 and 2: the car files: the simulator was not found.\n"
       "not checked, races 1 and 2: the car numbers of NN.set: the simulator was not found.\n"
       "not checked, races 1 and 2: NNqual.txt: the simulator was not found.\n"
       "1 problem found in 2 races; 5 checks were not made.\n"},
      {"no installed car set",
       [](SeasonBuilder& s) { std::filesystem::remove(s.drive.Host("sim/cars/kaldora.lst")); },
       "season, c:\\sim\\cars\\kaldora.lst:\n"
       "    You must use Tessik original carset\n"
       "    as the base for building updated carsets for this util !\n"
       "    Exit, copy the carset to Nascar99 CARS directory\n"
       "    and start the util again !\n"
       "1 problem found in 2 races.\n"},
      {"damaged season file", [](SeasonBuilder& s) { s.drive.Write("util/kaldora.ini", "+\1"); },
       "season, util/kaldora.ini:\n"
       "    'kaldora.ini' file is probably damaged !!!\n"
       "    The util will try to delete this file, but if it'll be\n"
       "    unsuccesful, please delete it by yourself !!!\n"
       "not checked, season: the simulator's car set: no simulator is known (no season file "
       "names one); give its path with --sim.\n"
       "not checked, races 1 and 2: the track: no simulator is known (no season file names one); "
       "give its path with --sim.\n"
       "not checked, races 1 and 2: the car files: no simulator is known (no season file names "
       "one); give its path with --sim.\n"
       "not checked, races 1 and 2: the car numbers of NN.set: no simulator is known (no season "
       "file names one); give its path with --sim.\n"
       "not checked, races 1 and 2: NNqual.txt: no simulator is known (no season file names one); "
       "give its path with --sim.\n"
       "1 problem found in 2 races; 5 checks were not made.\n"},
      {"a wrong simulator folder",
       [](SeasonBuilder& s) { std::filesystem::remove(s.drive.Host("util/kaldora.ini")); },
       "season, elsewhere/nascar.exe:\n"
       "    ' elsewhere/nascar.exe' file \n"
       "    was not found in your system !\n"
       "not checked, season: the simulator's car set: the simulator was not found.\n"
       "not checked, races 1 and 2: the track: the simulator was not found.\n"
       "not checked, races 1 and 2: the car files: the simulator was not found.\n"
       "not checked, races 1 and 2: the car numbers of NN.set: the simulator was not found.\n"
       "not checked, races 1 and 2: NNqual.txt: the simulator was not found.\n"
       "1 problem found in 2 races; 5 checks were not made.\n",
       {"util", "--sim", "elsewhere/nascar.exe"}},
      {"no tracks folder",
       [](SeasonBuilder& s) {
         // With the season file gone, --sim is the only source of the simulator, and the folder is
         // told as sim/tracks, in the form typed, not as c:\sim\tracks.
         std::filesystem::remove(s.drive.Host("util/kaldora.ini"));
         // remove_all is needed because the folder holds the tracks, and remove fails on a folder
         // that is not empty.
         std::filesystem::remove_all(s.drive.Host("sim/tracks"));
       },
       "season, sim/tracks:\n"
       "    The simulator has no tracks folder: none of the calendar's tracks is there.\n"
       "not checked, races 1 and 2: the track: the simulator has no tracks folder.\n"
       "1 problem found in 2 races; 1 check was not made.\n",
       {"util", "--sim=sim/nascar.exe"}},
      {"no cars folder",
       [](SeasonBuilder& s) {
         // As in the case before, this leaves --sim as the only source, so the expected paths
         // begin with sim/ and not with c:\sim.
         std::filesystem::remove(s.drive.Host("util/kaldora.ini"));
         // The installed car set goes with the folder, hence the one problem. The tracks folder
         // remains, so the track check is still made and only the three checks that need car files
         // are listed.
         std::filesystem::remove_all(s.drive.Host("sim/cars"));
       },
       "season, sim/cars/kaldora.lst:\n"
       "    You must use Tessik original carset\n"
       "    as the base for building updated carsets for this util !\n"
       "    Exit, copy the carset to Nascar99 CARS directory\n"
       "    and start the util again !\n"
       "not checked, races 1 and 2: the car files: the simulator has no cars folder.\n"
       "not checked, races 1 and 2: the car numbers of NN.set: the simulator has no cars "
       "folder.\n"
       "not checked, races 1 and 2: NNqual.txt: the simulator has no cars folder.\n"
       "1 problem found in 2 races; 3 checks were not made.\n",
       {"util", "--sim=sim/nascar.exe"}},
      {"a car file missing",
       [](SeasonBuilder& s) {
         // The message then names the folder as 'sim/cars', after the path given with --sim.
         std::filesystem::remove(s.drive.Host("util/kaldora.ini"));
         // Only race 1 has this car in its set, so race 2 passes in full. The two checks of race 1
         // that need the numbers and drivers of the whole field are given up instead of being made
         // on part of it.
         std::filesystem::remove(s.drive.Host("sim/cars/earnh.car"));
       },
       "race 1, util/races/01/kaldora.lst:\n"
       "    These cars of the race's car set are missing or cannot be used in\n"
       "      'sim/cars':\n"
       "      EARNH.CAR\n"
       "not checked, race 1: the car numbers of NN.set: a car of the race's car set is missing "
       "or cannot be used.\n"
       "not checked, race 1: NNqual.txt: a car of the race's car set is missing or cannot be "
       "used.\n"
       "1 problem found in 2 races; 2 checks were not made.\n",
       {"util", "--sim", "sim/nascar.exe"}},
  };
  // Every case gets its own drive, since spoil changes files for good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    SeasonBuilder s{drive};
    GoodSeason(s);
    c.spoil(s);
    // The args of the table are relative to the drive's root, so it must be the current directory
    // before the tool runs.
    drive.Enter();
    ToolRun r = Tool(c.args);
    // The full text is compared, so an extra message, such as the same cause told again for each
    // race, fails the case.
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(SeasonCheck, TheSimulatorFromTheCommandLineOrEitherSeasonFile) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // From here on the simulator has to come from somewhere else. The first run below has no source
  // at all and must end with status 1.
  std::filesystem::remove(drive.Host("util/kaldora.ini"));
  // Without a season file the car files cannot be looked for.
  EXPECT_EQ(Tool({drive.Host("util").string()}).status, 1);
  // The simulator's host path from the command line.
  ToolRun r = Tool({drive.Host("util").string(), "--sim", drive.Host("sim/NASCAR.EXE").string()});
  // The path was typed as NASCAR.EXE while the disk has nascar.exe, so this also shows that letter
  // case does not matter in --sim.
  EXPECT_EQ(r.out, "No problems found in 2 races.\n");
  EXPECT_EQ(r.status, 0);
  // The other program's season file names it as well.
  drive.Write("util/velmar.ini", testing_support::SeasonFileBytes(2, "c:\\sim\\nascar.exe"));
  // No --program is given, so a run for the default program takes the path from velmar.ini.
  EXPECT_EQ(Tool({drive.Host("util").string()}).out, "No problems found in 2 races.\n");
  // The season file that was missing must not have been made by the runs above.
  EXPECT_FALSE(drive.Has("util/kaldora.ini"));
}

// Without a simulator the lines of NN.set are still read; only whose cars
// they name is left.
TEST(SeasonCheck, WithoutASimulatorNNSetIsStillChecked) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  std::filesystem::remove(drive.Host("util/kaldora.ini"));
  s.drive.Write("util/races/02/02.set", StrengthsLine(24) + "3  101 102\r\n");
  drive.Enter();
  ToolRun r = Tool({"util"});
  // The report is searched instead of compared whole because it also lists the checks not made.
  EXPECT_NE(r.out.find("race 2, util/races/02/02.set, line 2:\n"
                       "    This line does not hold a car number (column 0) and eight strengths\n"),
            std::string::npos)
      << r.out;
  // The leading line break makes sure that 1 is the whole number and not the end of a larger one.
  // The five checks are the installed car set, the track, the car files, the car numbers and the
  // qualifying file.
  EXPECT_NE(r.out.find("\n1 problem found in 2 races; 5 checks were not made.\n"),
            std::string::npos)
      << r.out;
}

// Paths are told in the form in which they were typed, with the names as
// they are on disk.
TEST(SeasonCheck, PathsAsTyped) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // The old file must go before the new one is written. Otherwise a disk that tells capitals apart
  // would hold both, and one that does not would keep the old spelling.
  std::filesystem::remove(drive.Host("util/races/02/02qual.txt"));
  // Mark Martin of race 2 has no line in the new file. That fault is needed only to make the
  // report tell the file's path.
  drive.Write("util/races/02/02QUAL.TXT", QualLine("Jeff Gordon"));
  drive.Enter();
  const std::string absolute = drive.Host("util").string();
  // A slash at the end is not doubled and a leading "./" is kept. The file name shows the capitals
  // of the disk in all four rows.
  const struct {
    std::string typed;
    std::string shown;
  } cases[] = {
      {"util", "util/races/02/02QUAL.TXT"},
      {"util/", "util/races/02/02QUAL.TXT"},
      {"./util", "./util/races/02/02QUAL.TXT"},
      {absolute, absolute + "/races/02/02QUAL.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ToolRun r = Tool({c.typed});
    // The first line of the report is compared whole, up to its colon, so a path with anything
    // before or after it would fail.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "race 2, " + c.shown + ":");
    // The path appears a second time inside the message, in quotes, and must have the same form
    // there.
    EXPECT_NE(r.out.find("\n      '" + c.shown + "'\n"), std::string::npos) << r.out;
    // The DOS form of the path must not show through for a user who typed a host path.
    EXPECT_EQ(r.out.find("c:\\util"), std::string::npos) << r.out;
  }
}

// Options by getopt_long: with their value after "=" or as the next word,
// before or after the util directory.
TEST(SeasonCheck, OptionsInEitherForm) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // Without the season file a run passes only if --sim was understood, so a clean result proves
  // that the option was read in each form.
  std::filesystem::remove(drive.Host("util/kaldora.ini"));
  drive.Enter();
  // The first element spells out its type because the bare braces after it give the compiler
  // nothing to deduce the list's type from.
  for (std::vector<std::string> args : {std::vector<std::string>{"util", "--sim", "sim/nascar.exe"},
                                        {"util", "--sim=sim/nascar.exe"},
                                        {"--sim=sim/nascar.exe", "util"},
                                        {"--program", "kaldora", "util", "--sim=sim/nascar.exe"},
                                        {"--sim=sim/nascar.exe", "--", "util"}}) {
    // Two words are enough to tell the rows apart, and each row has at least two.
    SCOPED_TRACE(args[0] + " " + args[1]);
    ToolRun r = Tool(args);
    EXPECT_EQ(r.out, "No problems found in 2 races.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  // The other program's profile finds nothing wrong with the same season either.
  ToolRun velmar = Tool({"util", "--program=velmar", "--sim=sim/nascar.exe"});
  EXPECT_EQ(velmar.out, "No problems found in 2 races.\n");
}

// Help and version touch no file: they answer whatever else the line holds.
TEST(SeasonCheck, HelpAndVersion) {
  TempDrive drive;
  // The later rows hold a folder that does not exist and an "x" where a race number belongs.
  // Either would be a mistake by itself, yet --help must still give status 0 and no error text.
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                        {"-h"},
                                        {drive.Host("nowhere").string(), "--help"},
                                        {"--undo", "nowhere", "x", "--help"}}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Only the beginning is compared in full. The rest of the help is tested below by looking for
    // each option's name.
    EXPECT_TRUE(r.out.starts_with(
        "Usage: season_check [--sim=EXE] [--program=kaldora|velmar] UTILDIR\n"
        "  or:  season_check --history UTILDIR [--csv=FILE] [--html=FILE] [--sim=EXE]\n"
        "  or:  season_check --undo UTILDIR RACE\n"
        "  or:  season_check --build CSVDIR UTILDIR [--replace] [--sim=EXE] "
        "[--program=kaldora|velmar]\n"
        "  or:  season_check --export UTILDIR CSVDIR [--sim=EXE]\n"
        "  or:  season_check --new-season UTILDIR [--force]\n"
        "  or:  season_check --verify [--program=kaldora|velmar] UTILDIR\n"
        "  or:  season_check --rebuild [--program=kaldora|velmar] UTILDIR\n"
        "  or:  season_check --help | --version\n"))
        << r.out;
    for (const char* option : {"--sim=EXE", "--program=NAME", "--csv=FILE", "--html=FILE", "--help",
                               "--version", "--replace", "--force", "Exit status:"}) {
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
  }
  // --version must win over --history in the same way, even with a folder that is not there.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--version"}, {"--history", "nowhere", "--version"}}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "season_check (kaldora-velmar) " KV_VERSION "\n");
  }
  // After "--" they are operands like any other word.
  EXPECT_EQ(Tool({"--", "--help"}).status, 2);
  // None of the runs that name "nowhere" may have created it.
  EXPECT_FALSE(drive.Has("nowhere"));
}

TEST(SeasonCheck, WritesNoFile) {
  TempDrive drive;
  SeasonBuilder s{drive};
  FaultySeason(s);
  // The first run below then has no simulator and the second gets one from --sim, so both the
  // skipped and the completed checks are covered.
  std::filesystem::remove(drive.Host("util/kaldora.ini"));
  // The calendar is made read-only before the snapshot, so that setting this up does not count as
  // a change.
  drive.SetReadOnly("util/kaldora.cal");
  const auto before = Snapshot(drive);
  Tool({drive.Host("util").string()});
  Tool({drive.Host("util").string(), "--sim", drive.Host("sim/nascar.exe").string()});
  // What the runs report does not matter here; only the disk is compared.
  EXPECT_EQ(Snapshot(drive), before);
}

// Counts the files opened, failing none.
class CountOpens : public platform::FaultInjector {
 public:
  // The injector is one global pointer, set here and cleared by the destructor. Two of these
  // objects must not overlap, since the end of one would switch off the counting of the other.
  CountOpens() { platform::SetFaultInjector(this); }
  ~CountOpens() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view path) override {
    // Paths are counted in lower case, so a file opened under two spellings counts as two opens of
    // one file and is noticed.
    if (op == platform::FsOp::kOpen) ++opens[engine::ToLower(path)];
    // Returning false lets the operation go ahead, so the counting does not alter what the checker
    // sees.
    return false;
  }
  // Opens by lower-case path. It goes away with the object, so a test must copy it before the
  // scope ends.
  std::map<std::string, int> opens;
};

// A long season reads each of its files once: the calendar, each race's
// files, and each car file once for all the races, whichever of the car
// sets names it (here races 1, 3 and 5 one set, 2 and 4 another); the
// problems are those of the races as before.
TEST(SeasonCheck, EachFileIsReadOncePerRun) {
  TempDrive drive;
  SeasonBuilder s{drive};
  s.Simulator({"daytona", "rockingh"});
  s.SeasonFile(1);
  // The second set is the first without earnh.car, so it needs no car file that the first has not
  // already read.
  const std::vector<Car> other = {s.cars[0], s.cars[1], s.cars[3]};
  std::vector<std::string> lines;
  for (int race = 1; race <= 5; ++race) {
    // Odd races have four cars and even ones three, matching the car set that RaceFolder writes
    // for the same race.
    lines.push_back(race % 2 ? RaceLine("Daytona 500", "daytona", 4, 1)
                             : RaceLine("Goodwrench 400", "rockingh", 3, 0));
    s.RaceFolder(race, race % 2 ? s.cars : other);
  }
  // No car has the number 77, so race 4 gets the one problem that shows the checks are still made
  // for later races.
  s.drive.Write(SeasonBuilder::Folder(4) + ".set", StrengthsLine(77));
  s.Calendar(lines);
  season_tools::CheckReport report;
  std::map<std::string, int> opens;
  {
    // The block limits the counting to CheckSeason, so building the season before it and
    // formatting the report after it are left out.
    CountOpens count;
    report =
        season_tools::CheckSeason({drive.Dos("\\util"), "", &engine::KaldoraWindowsProfile(), {}});
    // Copied here because count is destroyed at the closing brace.
    opens = count.opens;
  }
  // CheckSeason was given the DOS path of the folder, so the report tells the file in that form.
  EXPECT_EQ(season_tools::FormatReport(report),
            "race 4, c:\\util\\races\\04\\04.set, line 1:\n"
            "    Car number 77 is not a real driver's car of the race's field.\n"
            "1 problem found in 5 races.\n");
  // Once each, the car files too: the second list names every car of the
  // first but one, and its field is made from the cars already read.
  for (const auto& [path, n] : opens) EXPECT_EQ(n, 1) << path;
  // The loop above would pass on an empty map. A path that was not opened reads as 0 here, so
  // these lines also prove that the files were opened under the names expected.
  EXPECT_EQ(opens["c:\\util\\races\\05\\kaldora.lst"], 1);
  EXPECT_EQ(opens["c:\\util\\kaldora.cal"], 1);
  EXPECT_EQ(opens["c:\\util\\races\\03\\03qual.txt"], 1);
  // This car is in both sets and so in the fields of all five races, yet its file is opened once.
  EXPECT_EQ(opens["c:\\sim\\cars\\gordon.car"], 1);
}

// Folders that the disk spells in capitals are found once and read in
// the disk's spelling; the problems and their paths are the same as for
// the folders spelled as the programs spell them.
TEST(SeasonCheck, FoldersSpelledOtherwiseOnDiskGiveTheSameReport) {
  TempDrive drive;
  SeasonBuilder s{drive};
  FaultySeason(s);
  auto check = [&drive] {
    return season_tools::FormatReport(
        season_tools::CheckSeason({drive.Dos("\\util"), "", &engine::KaldoraWindowsProfile(), {}}));
  };
  const std::string lower = check();
  // Guards the comparison below: two short reports of a failed start would be equal as well, so
  // the first must be seen to cover all 16 races.
  EXPECT_NE(lower.find("16 races"), std::string::npos) << lower;
  // Only the letter case of the two top folders changes; what they hold stays as it was.
  std::filesystem::rename(drive.Host("util"), drive.Host("Util"));
  std::filesystem::rename(drive.Host("sim"), drive.Host("SIM"));
  EXPECT_EQ(check(), lower);
}

TEST(SeasonCheck, CommandLineMistakes) {
  TempDrive drive;
  const char* usage = "Usage: season_check [--sim=EXE] [--program=kaldora|velmar] UTILDIR\n";
  // Rows that use drive.Host("") name a folder that exists, so their status cannot come from a
  // missing directory. The rows cover too few and too many words, unknown options and programs, an
  // option without its value, and options that do not belong to the chosen action.
  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        {"--history", drive.Host("").string()},
                                        {drive.Host("").string(), "--program", "other"},
                                        {drive.Host("").string(), "extra"},
                                        {"--undo", drive.Host("").string(), "x1"},
                                        {drive.Host("").string(), "--sim"},
                                        {"--bogus", drive.Host("").string()},
                                        {drive.Host("").string(), "--history"},
                                        {"--undo", drive.Host("").string(), "1", "2"},
                                        {"--build", drive.Host("").string()},
                                        {"--build", "a", "b", "c"},
                                        {"--build", "a", "b", "--program=other"},
                                        {"--export", "a", "b", "--replace"},
                                        {"--export", drive.Host("").string()}}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 2);
    // The usage line goes to the error output and standard output stays empty, so a script reading
    // the report does not take the usage text for one.
    EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  ToolRun missing = Tool({drive.Host("nowhere").string()});
  EXPECT_EQ(missing.status, 2);
  // A folder that is not there shares status 2 with the mistakes above, but gets one exact message
  // without the usage text.
  EXPECT_EQ(missing.err,
            "season_check: no such util directory: " + drive.Host("nowhere").string() + "\n");
}

// The report of any list of problems and checks not made: each problem's
// lines indented under its race, file and line; each check and reason on
// one line with its races in runs, in the order of their first race.
TEST(SeasonCheck, TheReportOfProblemsAndChecksNotMade) {
  using season_tools::CheckReport;
  using season_tools::Problem;
  using season_tools::Skip;
  // Makes one Skip for each race with the same check and reason, which is the form that the
  // formatter should join into a single line.
  auto skips = [](std::initializer_list<int> races, const char* what = "the track",
                  const char* why = "no reason") {
    std::vector<Skip> out;
    for (int race : races) out.push_back({race, what, why});
    return out;
  };
  // The expected texts fix how races are joined: two neighbours are listed one by one, as "9, 10",
  // while three or more become a run, as "12 to 14". The same race given twice is told once. The
  // total counts lines and not races, so a check left out for nine races is still "1 check".
  struct Case {
    std::vector<Problem> problems;
    std::vector<Skip> skipped;
    int races;
    const char* expected;
  } cases[] = {
      {{}, {}, 0, "No problems found in 0 races.\n"},
      {{}, {}, 1, "No problems found in 1 race.\n"},
      {{{0, "util\\kaldora.cal", 0, "One line."}},
       {},
       2,
       "season, util\\kaldora.cal:\n    One line.\n1 problem found in 2 races.\n"},
      // Line breaks at the end are dropped, empty lines kept.
      {{{3, "a.set", 7, "First.\n\nThird.\n\n"}, {12, "b.txt", 0, ""}},
       {},
       12,
       "race 3, a.set, line 7:\n    First.\n    \n    Third.\n"
       "race 12, b.txt:\n    \n2 problems found in 12 races.\n"},
      {{},
       skips({0}),
       0,
       "not checked, season: the track: no reason.\n"
       "No problems found in 0 races; 1 check was not made.\n"},
      {{},
       skips({4, 4}),
       4,
       "not checked, race 4: the track: no reason.\n"
       "No problems found in 4 races; 1 check was not made.\n"},
      {{},
       skips({1, 2}),
       2,
       "not checked, races 1 and 2: the track: no reason.\n"
       "No problems found in 2 races; 1 check was not made.\n"},
      {{},
       skips({1, 2, 3}),
       3,
       "not checked, races 1 to 3: the track: no reason.\n"
       "No problems found in 3 races; 1 check was not made.\n"},
      {{},
       skips({1, 3}),
       3,
       "not checked, races 1 and 3: the track: no reason.\n"
       "No problems found in 3 races; 1 check was not made.\n"},
      {{},
       skips({1, 2, 4}),
       4,
       "not checked, races 1, 2 and 4: the track: no reason.\n"
       "No problems found in 4 races; 1 check was not made.\n"},
      {{},
       skips({2, 5, 6, 7, 9, 10, 12, 13, 14}),
       14,
       "not checked, races 2, 5 to 7, 9, 10 and 12 to 14: the track: no reason.\n"
       "No problems found in 14 races; 1 check was not made.\n"},
      // Lines by their first race, in the order first skipped among equals.
      {{{2, "x", 0, "P."}},
       [] {
         // Check and reason together form a group. The car files come first in this list but last
         // in the report, because their first race is 3. The track and NNqual.txt both begin with
         // race 1, so the track, skipped earlier, goes first, and its races 1 and 3 are joined.
         std::vector<Skip> s;
         s.push_back({3, "the car files", "one"});
         s.push_back({1, "the track", "two"});
         s.push_back({3, "the track", "two"});
         s.push_back({1, "NNqual.txt", "two"});
         s.push_back({4, "the car files", "one"});
         return s;
       }(),
       4,
       "race 2, x:\n    P.\n"
       "not checked, races 1 and 3: the track: two.\n"
       "not checked, race 1: NNqual.txt: two.\n"
       "not checked, races 3 and 4: the car files: one.\n"
       "1 problem found in 4 races; 3 checks were not made.\n"},
  };
  for (const Case& c : cases) {
    // The report is filled in by hand, so the formatter is tested without a season on disk.
    CheckReport report;
    report.problems = c.problems;
    report.skipped = c.skipped;
    report.races = c.races;
    EXPECT_EQ(season_tools::FormatReport(report), c.expected);
  }
}

// The installed program: its exit status tells the result.
TEST(SeasonCheck, TheProgramsExitStatus) {
  TempDrive drive;
  SeasonBuilder s{drive};
  GoodSeason(s);
  // SpawnAndWait is given the program's path in DOS form, so the host path has to be converted
  // first.
  const std::string exe = platform::DosPathOf(KV_SEASON_CHECK);
  // The program has no drive C: the season file's simulator is not there.
  const std::vector<std::string> args = {"season_check", drive.Host("util").string(), "--sim",
                                         drive.Host("sim/nascar.exe").string()};
  // The first word of args is the program's own name, as in any argv, and is not taken as the util
  // directory.
  EXPECT_EQ(platform::SpawnAndWait(exe, args), 0);
  // The same command is run again after this one change, so the step from 0 to 1 can only come
  // from the missing file.
  std::filesystem::remove(drive.Host("util/races/02/02qual.txt"));
  EXPECT_EQ(platform::SpawnAndWait(exe, args), 1);
  // Only the program's name is left, so there is no util directory, and the mistake must reach the
  // caller as status 2.
  EXPECT_EQ(platform::SpawnAndWait(exe, {"season_check"}), 2);
  EXPECT_EQ(platform::SpawnAndWait(exe, {"season_check", "--help"}), 0);
  EXPECT_EQ(platform::SpawnAndWait(exe, {"season_check", "--version"}), 0);
}

}  // namespace
