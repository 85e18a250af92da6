/*
 * Drives OpenSeason, the start-up that reads the season file and calendar, finds the simulator and
 * fills the SeasonContext, on an in-memory drive with a scripted dialog. World builds a folder
 * tree on which the start succeeds; a test then spoils or replaces one part, enters the util
 * folder and compares the result, the dialog calls and the files. A large table holds the failures
 * with their exact words for the Windows and DOS programs. The later tests cover the filled
 * context, the choice of the race line, a dialog that changes the current directory, and file
 * operations made to fail.
 */
#include "engine/open_season.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/season_file.h"
#include "platform/dosfs.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using engine::Emphasis;
using engine::MessageKind;
using testing_support::Backing;
using testing_support::DialogCall;
using testing_support::RecordingDialog;
using testing_support::TempDrive;

// Hands out a reference to the profile itself, so its address can be kept in the tables and
// compared to tell the two programs apart.
const engine::SeasonProfile& Win() {
  return engine::KaldoraWindowsProfile();
}
const engine::SeasonProfile& Dos() {
  return engine::VelmarProfile();
}

// A race line with each field written from its first column.
std::string Race(const std::string& event, const std::string& track, int cars, int type,
                 const std::string& dir = "NE") {
  // The direction goes after the 77 columns, so it is the last field of the line and may have one
  // or two letters.
  std::string line(77, ' ');
  auto put = [&](std::size_t column, const std::string& text) {
    // Replaces as many characters as the text has, which keeps the later columns where they are. A
    // text wider than its field would run into the next one: the track has 12 columns, from 25 up
    // to the car count at 37.
    line.replace(column, text.size(), text);
  };
  put(4, event);
  put(25, track);
  put(37, std::to_string(cars));
  put(43, "98");
  put(50, "100");
  put(58, std::to_string(type));
  put(65, "25");
  put(71, "10");
  return line + dir + "\r\n";
}

const std::string kHeading =
    "    Event                Track       Cars  AI     Real    Type   Temp  Wind  Dir\r\n";

std::string Calendar(const std::string& count, const std::vector<std::string>& races) {
  // The count is passed as text and is not derived from `races`, so a test can state more or fewer
  // races than it lists.
  std::string out = count + "\r\n" + kHeading;
  for (const auto& r : races) out += r;
  return out;
}

std::string SeasonBytes(unsigned race, const std::string& path) {
  std::string b;
  // The sum is reduced to one byte, so a race number near the top of the range wraps round past
  // 255.
  b.push_back(static_cast<char>((race + engine::kSeasonFileOffset) % 256));
  b.push_back(1);
  // One byte for the length: "c:\nascar\nascar.exe" has 20 characters, which makes a file of 23
  // bytes.
  b.push_back(static_cast<char>(path.size()));
  return b + path;
}

// A util directory C:\util at race 1 of three (Daytona, race type 0), and
// a simulator at C:\nascar with its car set and tracks.
struct World {
  TempDrive drive{'C', Backing::kMemory};
  // Declared before season_file because that member is initialised from it, and members are
  // initialised in the order of declaration.
  std::string util;
  std::string season_file;

  World(const engine::SeasonProfile& profile, std::string util_folder = "util")
      : util(std::move(util_folder)), season_file(util + "/" + profile.seasonFileName) {
    // Three races of different types: 0 needs the qualifying file, 1 the grid as well, 5 neither.
    // Races 2 and 3 also differ from race 1 in track, so reading the wrong line shows.
    drive.Write(util + "/kaldora.cal", Calendar("3", {Race("Daytona 500", "Daytona", 40, 0),
                                                      Race("Rockingham", "rocking", 36, 1, "SW"),
                                                      Race("Final", "atlanta", 40, 5, "N")}));
    // The paths in this file are relative to the drive's root, so they work before the util folder
    // is entered.
    drive.Write(season_file, SeasonBytes(1, "c:\\nascar\\nascar.exe"));
    drive.Write(util + "/races/01/01qual.txt", "q");
    drive.Write(util + "/races/01/01grid.txt", "g");
    drive.Write(util + "/kaldora.pts", "p");
    drive.Write("nascar/nascar.exe", "MZ");
    drive.Write("nascar/cars/kaldora.lst", "l");
    drive.Write("nascar/tracks/daytona/daytona.dat", "d");
    drive.Write("nascar/tracks/rocking/rocking.dat", "d");
    drive.Write("nascar/tracks/atlanta/atlanta.dat", "d");
  }
  void Remove(const std::string& rel) const { drive.Remove(rel); }
  void Calendar1(const std::string& race1) const {
    // The line is repeated to match the count of 3; otherwise the check for too few races would
    // come before the one under test.
    drive.Write(util + "/kaldora.cal", Calendar("3", {race1, race1, race1}));
  }
};

// How the recording dialog notes the end of the program: the exit status 1 is kept as text in the
// last field.
const DialogCall kEnd{"EndProgram", {}, "", "1"};

struct FailureCase {
  const char* name;
  const engine::SeasonProfile* profile;
  // Runs on a complete World before OpenSeason is called, and should break just what the case is
  // about, since the checks run in a fixed order and the first failure usually ends the start.
  std::function<void(World&)> spoil;
  std::vector<DialogCall> calls;
  // The defaults from here on fit the usual case, a program that ends and leaves its season file
  // alone, so most table entries stop after `calls`.
  engine::OpenResult result = engine::OpenResult::kEnded;
  // Also true where the start itself creates the file; false where a damaged file is deleted or
  // none was ever written.
  bool season_file_kept = true;
  std::string util_folder = "util";
  // Answers for AskPath, handed to the dialog in this order.
  std::vector<std::string> paths = {};
};

std::vector<FailureCase> FailureCases() {
  // With "C:\" in front the folders make paths of 243 and 60 characters, each too long for its own
  // program.
  const std::string long_win = std::string(240, 'u');
  const std::string long_dos = std::string(57, 'u');
  const char* bad_track_win =
      "Wrong entry in 'kaldora.cal' file !!!\n"
      "Unknown track name, please correct track entry !\n"
      " Number of cars, AI Cars strength, Real cars strength and type of race !\n"
      "Exit and make sure that track name is correct in 'kaldora.cal' file !!";
  const char* bad_track_dos =
      "Wrong entry in 'kaldora.cal' file !!!\n"
      "Unknown track name, please correct track entry !\n"
      "Press any key to exit and make sure that track name is correct in 'kaldora.cal' file !";
  const char* car_set_win =
      "You must use Tessik original carset\n"
      "as the base for building updated carsets for this util !\n"
      "Exit, copy the carset to Nascar99 CARS directory\nand start the util again !";
  const char* car_set_dos =
      "You must use Tessik 1999 REAL (1999kesl) carset for N2 !!!\n"
      "I can't find 'kaldora.lst' file !\n"
      "Press any key to exit, and correct this error !";
  // The Windows texts for grid and qualifying file break their lines at different places, so they
  // are written out separately and not made from one pattern.
  const std::string grid_win =
      "The following file is missing, but is necessary to run the race:\n"
      "  'c:\\util\\races\\01\\01grid.txt'\nExit and make sure that this file is present\n"
      " in the RACES/#RACE directory !";
  const std::string qual_win =
      "The following file is missing, but is necessary to run the race:\n"
      "  'c:\\util\\races\\01\\01qual.txt'\nExit and make sure that this file is present in the "
      "RACES/#RACE directory !";
  const std::string grid_dos =
      "The following file is need to run the race !\nc:\\util\\races\\01\\01grid.txt\n"
      "Make sure that this file is present in the RACES/#RACE directory !\n"
      "Press any key and the util will exit now !";
  const std::string qual_dos =
      "The following file is need to run the race !\nc:\\util\\races\\01\\01qual.txt\n"
      "Make sure that this file is present in the RACES/#RACE directory !\n"
      "Press any key and the util will exit now !";
  auto no_season = [](World& w) { w.Remove(w.season_file); };
  // The returned function keeps its own copy of the line, as it is called long after this one has
  // ended.
  auto race1 = [](std::string line) { return [line](World& w) { w.Calendar1(line); }; };
  auto remove = [](std::string rel) { return [rel](World& w) { w.Remove(rel); }; };
  // Used where both race files are missing: the two are reported one after the other before the
  // start gives up.
  auto remove_both = [](World& w) {
    w.Remove("util/races/01/01grid.txt");
    w.Remove("util/races/01/01qual.txt");
  };
  // Builds the expected call for an error message. The emphasis is given only for texts that set
  // off their second line.
  auto error = [](const char* title, std::string text, Emphasis e = Emphasis::kNone) {
    return DialogCall{"Tell", MessageKind::kError, title, std::move(text), e};
  };

  return {
      {"simNotFound",
       &Win(),
       no_season,
       {{"AskPath", {}, "", "Please select your nascar99 starting file (exe) "},
        {"AskRetry", MessageKind::kError, "Error !",
         "' c:\\nothere.exe' file \nwas not found in your system !"},
        kEnd},
       engine::OpenResult::kEnded,
       false,
       "util",
       {"c:\\nothere.exe"}},
      {"simNotFound",
       &Dos(),
       no_season,
       {{"AskPath", {}, "", "Please input full path to your Nascar 2 including the filename"},
        {"AskRetry", MessageKind::kError, "Error !!!",
         "The following file was not found in your system\nc:\\nothere.exe\nPress any key or "
         "press ESCAPE to exit",
         Emphasis::kSecondLine},
        kEnd},
       engine::OpenResult::kEnded,
       false,
       "util",
       {"c:\\nothere.exe"}},
      {"seasonFileDamaged",
       &Win(),
       [](World& w) { w.drive.Write(w.season_file, "\x2b\x01"); },
       {error("Error !",
              "'kaldora.ini' file is probably damaged !!!\n"
              "The util will try to delete this file, but if it'll be\n"
              "unsuccesful, please delete it by yourself !!!\n"),
        kEnd},
       engine::OpenResult::kEnded,
       false},
      {"seasonFileDamaged",
       &Dos(),
       [](World& w) { w.drive.Write(w.season_file, "\x2b"); },
       {error("Error !!!",
              "'velmar.ini' file is probably damaged !!!\nThe size of this file is illegal !\n"
              "Press any key to exit, and correct this error !"),
        kEnd},
       engine::OpenResult::kEnded,
       false},
      {"utilDirTooLong",
       &Win(),
       [](World&) {},
       {error("Error !", "The path of the util directory is too long:\n  'C:\\" + long_win +
                             "'\nExit, move the util to a shorter path and start it again !"),
        kEnd},
       engine::OpenResult::kEnded,
       true,
       long_win},
      {"utilDirTooLong",
       &Dos(),
       [](World&) {},
       {error("Error !!!",
              "The path of the util directory is too long !!!\nC:\\" + long_dos +
                  "\nMove the util to a shorter path and run it again !\nPress any key to exit",
              Emphasis::kSecondLine),
        kEnd},
       engine::OpenResult::kEnded,
       true,
       long_dos},
      {"carSetMissing",
       &Win(),
       remove("nascar/cars/kaldora.lst"),
       {error("Error !", car_set_win), kEnd}},
      {"carSetMissing",
       &Dos(),
       remove("nascar/cars/kaldora.lst"),
       {error("Error !!!", car_set_dos, Emphasis::kSecondLine), kEnd}},
      // A season file with an empty simulator path is read; the car set is
      // then looked for in the util directory's cars folder.
      {"carSetMissing: empty simulator path",
       &Win(),
       [](World& w) { w.drive.Write(w.season_file, SeasonBytes(1, "")); },
       {error("Error !", car_set_win), kEnd}},
      // A failure after the season file was created keeps it.
      {"carSetMissing after a first start",
       &Win(),
       [](World& w) {
         // Without a season file the player is asked for the simulator and the file is written at
         // once. The missing car list is found only after that, so the new file must still be
         // there when the start ends.
         w.Remove(w.season_file);
         w.Remove("nascar/cars/kaldora.lst");
       },
       {{"AskPath", {}, "", "Please select your nascar99 starting file (exe) "},
        error("Error !", car_set_win),
        kEnd},
       engine::OpenResult::kEnded,
       true,
       "util",
       {"c:\\nascar\\nascar.exe"}},
      {"calendarMissing",
       &Win(),
       remove("util/kaldora.cal"),
       {error("Error !",
              "'kaldora.cal' file was not found in the util directory !\n"
              "This is key file for this util, which won't work without it !!!\n"
              "Exit, then copy this file to util directory and start again !"),
        kEnd}},
      {"calendarMissing",
       &Dos(),
       remove("util/kaldora.cal"),
       {error("Error !!!",
              "'kaldora.cal' file was not found in the util directory !\n"
              "This is key file for this util, which won't work without it !!!\n"
              "Press any key to exit, then copy this file to util directory"),
        kEnd}},
      {"tooFewRaces",
       &Win(),
       [](World& w) {
         // Three races are promised and two lines follow, so the file itself must be counted and
         // not just its first line believed.
         w.drive.Write("util/kaldora.cal",
                       Calendar("3", {Race("A", "daytona", 40, 0), Race("B", "daytona", 40, 0)}));
       },
       {error("Error !",
              "You don't have enough races in your calendar !!!\n"
              "Please correct this before running this program !\n"
              "Exit, then verify # of races in 'kaldora.cal' file !"),
        kEnd}},
      {"tooFewRaces",
       &Dos(),
       [](World& w) { w.drive.Write("util/kaldora.cal", "-1\r\n"); },
       {error("Error !!!",
              "You don't have enough races in your calendar !!!\n"
              "Please correct this before running this program !\n"
              "Press any key to exit, then verify # of races on 'kaldora.cal' file"),
        kEnd}},
      {"tooManyRaces",
       &Win(),
       [](World& w) { w.drive.Write("util/kaldora.cal", "255\r\n"); },
       {error("Error !",
              "You have too many races in your calendar !!!\n"
              "This util can't run more than 254 races in a season !\n"
              "Exit, then verify # of races in 'kaldora.cal' file !"),
        kEnd}},
      {"tooManyRaces",
       &Dos(),
       [](World& w) { w.drive.Write("util/kaldora.cal", "100\r\n"); },
       {error("Error !!!",
              "You have too many races in your calendar !!!\n"
              "This util can't run more than 99 races in a season !\n"
              "Press any key to exit, then verify # of races on 'kaldora.cal' file"),
        kEnd}},
      {"seasonOver",
       &Win(),
       [](World& w) { w.drive.Write(w.season_file, SeasonBytes(4, "c:\\nascar\\nascar.exe")); },
       {{"Tell", MessageKind::kWarning, "Warning !",
         "Your season is over !!!\n"
         "Press any key, delete 'kaldora,ini' file and start new season !\n"
         "Or file it away and start a new one with:\n"
         "  season_check --new-season <util folder>\n"},
        kEnd}},
      {"seasonOver",
       &Dos(),
       [](World& w) { w.drive.Write(w.season_file, SeasonBytes(4, "c:\\nascar\\nascar.exe")); },
       {{"Tell", MessageKind::kWarning, "Warning !!",
         "Your season is over !!!\n"
         "To race new season please delete 'velmar.ini' file and run util again !\n"
         "Press any key to exit and made those changes if you wish !\n"
         "Or file it away and start anew: season_check --new-season <util dir>"},
        kEnd}},
      {"raceDataMissing",
       &Win(),
       race1("    Daytona 500          daytona\r\n"),
       {error("Error !",
              "Wrong entry in 'kaldora.cal' file - no data for current race !!!\n"
              "After track name there are supposed to be:\n"
              " number of cars, AI Cars strength, Real cars strength, type of race\n"
              " temperaturem, wind speed and wind direction !\n"
              "Exit and make sure those values are in 'kaldora.cal' file !"),
        kEnd}},
      {"raceDataMissing",
       &Dos(),
       race1("    Daytona 500          daytona\r\n"),
       {error("Error !!!",
              "Wrong entry in 'kaldora.cal' file - no data for current race !!!\n"
              "After track name there should be:\n"
              "Number of cars, AI Cars strength, Real cars strength and type of race !\n"
              "Press any key to exit and make sure those values are in 'kaldora.cal' file !"),
        kEnd}},
      // Nine letters, even though such a track exists.
      {"badTrackName",
       &Win(),
       [](World& w) {
         // The nine-letter track gets its own folder and file, so the refusal can come only from
         // the name's length and not from a failed search.
         w.drive.Write("nascar/tracks/daytonaxx/daytonaxx.dat", "d");
         w.Calendar1(Race("Daytona 500", "daytonaxx", 40, 0));
       },
       {error("Error !", bad_track_win), kEnd}},
      {"badTrackName",
       &Dos(),
       race1(Race("Daytona 500", "daytonaxx", 40, 0)),
       {error("Error !!!", bad_track_dos), kEnd}},
      {"badTrackName: ends before the track field",
       &Dos(),
       race1("    Daytona 500\r\n"),
       {error("Error !!!", bad_track_dos), kEnd}},
      // A line beyond 249 characters counts as two: race 2 is then the long
      // line's second piece.
      {"badTrackName: a long line shifts the races",
       &Dos(),
       [](World& w) {
         w.drive.Write(w.season_file, SeasonBytes(2, "c:\\nascar\\nascar.exe"));
         w.drive.Write("util/kaldora.cal", Calendar("2", {std::string(300, 'x') + "\r\n",
                                                          Race("Shifted", "atlanta", 40, 5)}));
       },
       {error("Error !!!", bad_track_dos), kEnd}},
      // Names that would lead out of the tracks folder, even to a file that
      // is there.
      {"badTrackName: parent folder",
       &Win(),
       [](World& w) {
         // A track's file is sought as tracks\name\name.dat. With ".." as the name that is
         // tracks\..\...dat, which leads to this very file, so without a check of the name the
         // search would succeed.
         w.drive.Write("nascar/...dat", "d");
         w.Calendar1(Race("Escape", "..", 40, 0));
       },
       {error("Error !", bad_track_win), kEnd}},
      {"badTrackName: backslash",
       &Dos(),
       race1(Race("Escape", "..\\cars", 40, 0)),
       {error("Error !!!", bad_track_dos), kEnd}},
      {"badTrackName: slash",
       &Win(),
       race1(Race("Escape", "a/b", 40, 0)),
       {error("Error !", bad_track_win), kEnd}},
      {"badTrackName: drive",
       &Win(),
       race1(Race("Escape", "c:x", 40, 0)),
       {error("Error !", bad_track_win), kEnd}},
      {"trackFileMissing",
       &Win(),
       remove("nascar/tracks/daytona/daytona.dat"),
       {error("Error !",
              "The following track name was not found in your 'tracks' directory:\n"
              "  'Daytona'\nExit, check if trackname is correct in 'kaldora.cal'\n"
              "or track exists in your TRACKS directory !"),
        kEnd}},
      // An empty name is a name like any other: its track file is not there.
      {"trackFileMissing: empty name",
       &Win(),
       race1(Race("Daytona 500", "", 40, 0)),
       {error("Error !",
              "The following track name was not found in your 'tracks' directory:\n"
              "  ''\nExit, check if trackname is correct in 'kaldora.cal'\n"
              "or track exists in your TRACKS directory !"),
        kEnd}},
      {"trackFileMissing",
       &Dos(),
       remove("nascar/tracks/daytona/daytona.dat"),
       {error("Error !!!",
              "The following track name was not found in your 'tracks' directory !!!\nDaytona\n"
              "Press any key to exit\n"
              "Then check if trackname is correct in 'kaldora.cal' or track exists !",
              Emphasis::kSecondLine),
        kEnd}},
      {"tooManyCars",
       &Win(),
       race1(Race("Daytona 500", "daytona", 41, 0)),
       {error("Error !",
              "Wrong entry in 'kaldora.cal' file !!!\n"
              "The current race has 41 cars, but this util can't run more than 40 cars in a "
              "race !\nExit and correct the number of cars in 'kaldora.cal' file !"),
        kEnd}},
      {"tooManyCars",
       &Dos(),
       race1(Race("Daytona 500", "daytona", 43, 0)),
       {error("Error !!!",
              "Wrong entry in 'kaldora.cal' file !!!\n"
              "Current race has 43 cars, but the util can't run more than 40 !\n"
              "Press any key to exit and correct number of cars in 'kaldora.cal' file !",
              Emphasis::kSecondLine),
        kEnd}},
      {"gridMissing",
       &Win(),
       [](World& w) {
         // World's race 1 has type 0 and would not miss the grid; type 1 makes the file necessary.
         w.Calendar1(Race("Daytona 500", "daytona", 40, 1));
         w.Remove("util/races/01/01grid.txt");
       },
       {error("Error !", grid_win), kEnd}},
      // The DOS program returns after the race folder checks.
      {"gridMissing",
       &Dos(),
       [](World& w) {
         w.Calendar1(Race("Daytona 500", "daytona", 40, 1));
         w.Remove("util/races/01/01grid.txt");
       },
       {error("Error !!!", grid_dos, Emphasis::kSecondLine)},
       engine::OpenResult::kRaceFolderIncomplete},
      {"qualMissing",
       &Win(),
       remove("util/races/01/01qual.txt"),
       {error("Error !", qual_win), kEnd}},
      {"qualMissing",
       &Dos(),
       remove("util/races/01/01qual.txt"),
       {error("Error !!!", qual_dos, Emphasis::kSecondLine)},
       engine::OpenResult::kRaceFolderIncomplete},
      {"gridMissing and qualMissing",
       &Win(),
       [remove_both](World& w) {
         // One run must tell of both files, so the first missing file does not end the checks of
         // the race folder.
         w.Calendar1(Race("Daytona 500", "daytona", 40, 1));
         remove_both(w);
       },
       {error("Error !", grid_win), error("Error !", qual_win), kEnd}},
      {"gridMissing and qualMissing",
       &Dos(),
       [remove_both](World& w) {
         w.Calendar1(Race("Daytona 500", "daytona", 40, 1));
         remove_both(w);
       },
       {error("Error !!!", grid_dos, Emphasis::kSecondLine),
        error("Error !!!", qual_dos, Emphasis::kSecondLine)},
       engine::OpenResult::kRaceFolderIncomplete},
      {"pointsMissing",
       &Win(),
       [](World& w) {
         // Type 2 is the one that needs the points file, so the type has to change along with the
         // removal.
         w.Calendar1(Race("Daytona 500", "daytona", 40, 2));
         w.Remove("util/kaldora.pts");
       },
       {error("Error !",
              "The following file is missing, but is necessary to run the race:\n"
              "  'kaldora.pts'\nExit and make sure that this file is present in the util "
              "directory !"),
        kEnd}},
      {"pointsMissing",
       &Dos(),
       [](World& w) {
         w.Calendar1(Race("Daytona 500", "daytona", 40, 2));
         w.Remove("util/kaldora.pts");
       },
       {error("Error !!!",
              "The following file is need to run the race !\nkaldora.pts\n"
              "Make sure that this file is present in the util directory !\n"
              "Press any key and the util will exit now !",
              Emphasis::kSecondLine)},
       engine::OpenResult::kRaceFolderIncomplete},
  };
}

TEST(OpenSeason, EveryFailedCheckIsToldInEachProgramsWords) {
  for (const FailureCase& c : FailureCases()) {
    // Several cases share a name between the two programs, so the trace adds which profile was
    // running.
    SCOPED_TRACE(std::string(c.name) + (c.profile == &Win() ? " (kaldora)" : " (velmar)"));
    World w(*c.profile, c.util_folder);
    // Spoiled before the old bytes are read below, so season_before holds what OpenSeason will
    // find and not what World first wrote.
    c.spoil(w);
    const std::string season_before = w.drive.Read(w.season_file);
    w.drive.Enter(c.util_folder);
    RecordingDialog dialog;
    // Queued before the start, because OpenSeason asks for the path in the middle of its work.
    for (const auto& p : c.paths) dialog.paths.push_back(p);
    engine::SeasonContext ctx(*c.profile);
    EXPECT_EQ(engine::OpenSeason(ctx, dialog), c.result);
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(dialog.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      const DialogCall& got = dialog.calls[i];
      const DialogCall& want = c.calls[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(got.op, want.op);
      EXPECT_EQ(got.title, want.title);
      EXPECT_EQ(got.text, want.text);
      // Only these two calls carry a kind and an emphasis of their own; a path question and the
      // end of the program have none to compare.
      if (want.op == "Tell" || want.op == "AskRetry") {
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.emphasis, want.emphasis);
      }
    }
    // An exit status exists only if the dialog was told to end the program. With
    // kRaceFolderIncomplete the function returns to its caller without that.
    EXPECT_EQ(dialog.end_status.has_value(), c.result == engine::OpenResult::kEnded);
    EXPECT_EQ(w.drive.Has(w.season_file), c.season_file_kept);
    // The contents are compared only where the file was there from the start. When a path was
    // asked for, the file is new and there is nothing earlier to hold it against.
    if (c.season_file_kept && c.paths.empty()) {
      EXPECT_EQ(w.drive.Read(w.season_file), season_before);
    }
  }
}

TEST(OpenSeason, SuccessFillsTheContext) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* saved_game;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "c:\\nascar\\tracks\\daytona\\racesave.biw"},
      {&engine::KaldoraDosProfile(), "c:\\nascar\\tracks\\daytona\\racesave.bin"},
      {&engine::VelmarProfile(), "c:\\nascar\\tracks\\daytona\\racesave.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved_game);
    World w(*c.profile);
    // Mixed case in the stored path, to show below which values are lowered and which keep their
    // letters.
    w.drive.Write(w.season_file, SeasonBytes(1, "C:\\Nascar\\Nascar.exe"));
    w.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext ctx(*c.profile);
    ASSERT_EQ(engine::OpenSeason(ctx, dialog), engine::OpenResult::kOpened);
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
    EXPECT_EQ(ctx.raceNumber, 1);
    // The second byte of the season file, which SeasonBytes sets to 1.
    EXPECT_EQ(ctx.buschFlag, 1);
    EXPECT_EQ(ctx.raceCount, 3);
    // The same folder in two forms: utilDir keeps the drive's spelling while savedDir is in lower
    // case, and the paths built for the race files are lower case too.
    EXPECT_EQ(ctx.utilDir, "C:\\util");
    EXPECT_EQ(ctx.savedDir, "c:\\util");
    EXPECT_EQ(ctx.simExePath, "c:\\nascar\\nascar.exe");
    EXPECT_EQ(ctx.simExeName, "nascar.exe");
    EXPECT_EQ(ctx.simDir, "c:\\nascar\\");
    EXPECT_EQ(ctx.carSetPath, "c:\\nascar\\cars\\kaldora.lst");
    EXPECT_EQ(ctx.raceCfgPath, "c:\\nascar\\race.cfg");
    EXPECT_EQ(ctx.trackDir, "c:\\nascar\\tracks\\daytona\\");
    EXPECT_EQ(ctx.savedGamePath, c.saved_game);
    // The race number enters the file names with two digits, so race 1 gives 01qual.stn in the
    // simulator's folder.
    EXPECT_EQ(ctx.simQualResultPath, "c:\\nascar\\01qual.stn");
    EXPECT_EQ(ctx.simRaceResultPath, "c:\\nascar\\01race.stn");
    // Filled in although a race of type 0 does not need the grid: the paths are set whatever the
    // race type.
    EXPECT_EQ(ctx.gridPath, "c:\\util\\races\\01\\01grid.txt");
    EXPECT_EQ(ctx.qualPath, "c:\\util\\races\\01\\01qual.txt");
    EXPECT_EQ(ctx.raceText, "01");
    EXPECT_EQ(ctx.currentRace.eventName, "Daytona 500");
    // Keeps the calendar's capital letter, while trackDir above is made from the lowered name.
    EXPECT_EQ(ctx.currentRace.trackName, "Daytona");
    EXPECT_EQ(ctx.currentRace.carCount, 40);
    EXPECT_EQ(ctx.currentRace.aiStrength, 98);
    EXPECT_EQ(ctx.currentRace.realStrength, 100);
    EXPECT_EQ(ctx.currentRace.raceType, 0);
    // Temperature and wind speed are held as tenfold values: the calendar's 25 becomes 250 and its
    // 10 becomes 100.
    EXPECT_EQ(ctx.currentRace.temperature, 250);
    EXPECT_EQ(ctx.currentRace.windSpeed, 100);
    EXPECT_EQ(ctx.currentRace.windDirection, 32);
    EXPECT_FALSE(ctx.qualified || ctx.raced || ctx.standingsDone);
  }
}

TEST(OpenSeason, PicksTheRaceLineAndNeedsOnlyTheRaceTypesFiles) {
  struct Case {
    const char* name;
    // When empty, the three races written by World are used.
    std::string calendar;
    unsigned race;
    // Files the race type should not need. They are deleted before the start, so asking for one of
    // them would turn success into a failure.
    std::vector<const char*> removed;
    const char* event;
    const char* track;
  } cases[] = {
      {"race 2 is line 4", "", 2, {}, "Rockingham", "rocking"},
      {"the last race", "", 3, {}, "Final", "atlanta"},
      {"line 2 is never parsed",
       "1\r\n\r\n" + Race("Only", "daytona", 40, 5),
       1,
       {},
       "Only",
       "daytona"},
      {"more lines than races",
       Calendar("1", {Race("One", "daytona", 40, 5), "junk\r\n", "junk\r\n"}),
       1,
       {},
       "One",
       "daytona"},
      {"race type 5 needs nothing",
       Calendar("1", {Race("Five", "daytona", 40, 5)}),
       1,
       {"util/races/01/01grid.txt", "util/races/01/01qual.txt", "util/kaldora.pts"},
       "Five",
       "daytona"},
      {"race type 2 needs only the points file",
       Calendar("1", {Race("Two", "daytona", 40, 2)}),
       1,
       {"util/races/01/01grid.txt", "util/races/01/01qual.txt"},
       "Two",
       "daytona"},
      {"race type 0 needs no grid",
       Calendar("1", {Race("Zero", "daytona", 40, 0)}),
       1,
       {"util/races/01/01grid.txt", "util/kaldora.pts"},
       "Zero",
       "daytona"},
      {"a line ending after the pair of blanks",
       Calendar("1", {"    Short                daytona  \r\n"}),
       1,
       {"util/races/01/01grid.txt", "util/kaldora.pts"},
       "Short",
       "daytona"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rules for choosing the line and the files hold in both programs, so each case runs with
    // both profiles, each time in a fresh World.
    for (const engine::SeasonProfile* profile : {&Win(), &Dos()}) {
      World w(*profile);
      if (!c.calendar.empty()) w.drive.Write("util/kaldora.cal", c.calendar);
      w.drive.Write(w.season_file, SeasonBytes(c.race, "c:\\nascar\\nascar.exe"));
      // Pads to two digits as the folders do: 2 becomes "02", giving races/02/02qual.txt.
      std::string nn = c.race < 10 ? "0" + std::to_string(c.race) : std::to_string(c.race);
      // World fills only the folder of race 1, so the later races get their files here. This has
      // to come before the removal, or the files just deleted would be back.
      w.drive.Write("util/races/" + nn + "/" + nn + "qual.txt", "q");
      w.drive.Write("util/races/" + nn + "/" + nn + "grid.txt", "g");
      for (const char* r : c.removed) w.Remove(r);
      w.drive.Enter("util");
      RecordingDialog dialog;
      engine::SeasonContext ctx(*profile);
      ASSERT_EQ(engine::OpenSeason(ctx, dialog), engine::OpenResult::kOpened);
      EXPECT_TRUE(dialog.calls.empty());
      EXPECT_EQ(ctx.raceNumber, c.race);
      EXPECT_EQ(ctx.raceText, nn);
      EXPECT_EQ(ctx.currentRace.eventName, c.event);
      EXPECT_EQ(ctx.currentRace.trackName, c.track);
    }
  }
}

// The Windows file-open dialog may leave another current directory.
class WanderingDialog : public RecordingDialog {
 public:
  std::optional<std::string> AskPath(std::string_view prompt) override {
    // Moves before answering, as a file dialog would when the player browses. The check makes sure
    // the move really happened; if it failed, the test would pass without having tested the
    // return.
    EXPECT_TRUE(platform::ChangeDirectory("C:\\nascar\\cars"));
    return RecordingDialog::AskPath(prompt);
  }
};

TEST(OpenSeason, FirstStartReturnsToTheUtilDirectoryAfterTheQuestion) {
  World w(Win());
  // Only a start without a season file asks for the path, so the file must go for AskPath to be
  // called.
  w.Remove(w.season_file);
  w.drive.Enter("util");
  WanderingDialog dialog;
  dialog.paths.push_back("c:\\nascar\\nascar.exe");
  engine::SeasonContext ctx(Win());
  ASSERT_EQ(engine::OpenSeason(ctx, dialog), engine::OpenResult::kOpened);
  // The dialog left C:\nascar\cars as the current directory, so this holds only if the start went
  // back itself.
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\util");
  EXPECT_EQ(ctx.currentRace.eventName, "Daytona 500");
  // Written to the util folder and not to the folder the dialog ended in, for race 1 and with the
  // path just given.
  EXPECT_EQ(w.drive.Read(w.season_file), SeasonBytes(1, "c:\\nascar\\nascar.exe"));
}

// Fails every operation `op` on a path that ends with `name` (any case).
class FailOn : public platform::FaultInjector {
 public:
  // The name must be given in lower case: the path is lowered before the comparison, the name is
  // not.
  FailOn(platform::FsOp op, std::string name) : op_(op), name_(std::move(name)) {}
  bool ShouldFail(platform::FsOp op, std::string_view dos_path) override {
    // Only the end of the path is compared, so a bare file name matches in whatever folder, and
    // both relative and full paths are caught.
    return op == op_ && engine::ToLower(dos_path).ends_with(name_);
  }

 private:
  platform::FsOp op_;
  std::string name_;
};

// A start that cannot get back into the util folder, or cannot read the
// calendar again after counting its races, says so and ends: it reads no
// race from another folder or from half a calendar.
TEST(OpenSeason, AUtilFolderOrCalendarThatCannotBeReachedAgainEndsTheStart) {
  const engine::StartupTexts& texts = Win().texts->startup;
  struct Case {
    const char* what;
    platform::FsOp op;
    const char* name;
    // Put together from the profile's own text tables, so this test checks which message is chosen
    // and leaves its wording to the tables.
    std::string told;
  } cases[] = {
      {"the util folder", platform::FsOp::kChangeDir, "c:\\util",
       engine::Compose(Win().texts->safety.utilDirNotRestored, {"c:\\util"}).text},
      {"the calendar's start", platform::FsOp::kSeek, "kaldora.cal",
       engine::Compose(engine::StartupFailureText(texts, engine::StartupFailure::kCalendarMissing))
           .text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Win());
    w.drive.Enter("util");
    RecordingDialog dialog;
    engine::SeasonContext ctx(Win());
    // Created after the util folder was entered, so the set-up is not hit by it. From then on each
    // matching call fails, not only the first, so trying again would not help the start.
    FailOn fault(c.op, c.name);
    platform::SetFaultInjector(&fault);
    const engine::OpenResult result = engine::OpenSeason(ctx, dialog);
    // Cleared right after the call and before the first assertion: an ASSERT that left the test
    // earlier would leave the injector pointing at a destroyed object.
    platform::SetFaultInjector(nullptr);
    EXPECT_EQ(result, engine::OpenResult::kEnded);
    ASSERT_FALSE(dialog.calls.empty());
    EXPECT_EQ(dialog.calls.front().op, "Tell");
    // The first message must already be about this failure. One about a race or a track would mean
    // the start had gone on reading from the wrong folder or the wrong place in the calendar.
    EXPECT_EQ(dialog.calls.front().text, c.told);
    EXPECT_EQ(dialog.end_status, 1);
  }
}

}  // namespace
