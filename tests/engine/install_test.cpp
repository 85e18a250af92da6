/*
 * Runs InstallRaceCarSet against a simulator on a temporary drive and checks the files, the
 * messages and the player's name it leaves behind. The function copies the current race's car list
 * over the simulator's, tells the player, and reads the name from the player's car file in the
 * simulator's cars folder. The tests cover the copy in both programs' words, a race list that is
 * not there, and player files that are long, cut short or absent. A missing race list stops the
 * installation with the simulator's list and the caller's name untouched, while an unreadable
 * player file only empties the name.
 */
#include "engine/install.h"

#include <gtest/gtest.h>

#include "tests/engine/sim_fixture.h"

namespace {

using testing_support::CarFileBytes;
using testing_support::ListBytes;
using testing_support::SimSetup;
using testing_support::ThreeCars;

// The same bytes that SetCars(ThreeCars()) puts in the simulator's cars folder, which is why the
// missing-list test can compare the untouched list with it.
const std::string kRaceList = ListBytes({"t_player.car", "gordon.car", "earnh.car"});

TEST(InstallRaceCarSet, CopiesTheRaceListTellsAndReadsThePlayersName) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* title;
    const char* text;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "Information !",
       "New cars were added to cars directory\nand new starting grid (LST) file was created !\n"},
      {&engine::VelmarProfile(), "Message !!!",
       "New cars were added to cars directory\nand new starting grid (LST) file was created\n"
       "Press any key to continue"},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.SetCars(ThreeCars());
    // Replaces the list that SetCars wrote, since that one already equals kRaceList and would hide
    // a copy that never happened.
    s.drive.Write("sim/cars/kaldora.lst", "the previous race's list");
    // The copy has to get past the read-only mark on the old list.
    s.drive.SetReadOnly("sim/cars/kaldora.lst");
    s.drive.Write("util/races/03/kaldora.lst", kRaceList);
    // A player car file in the race folder is never the one read.
    s.drive.Write("util/races/03/t_player.car", CarFileBytes(1, {}, "Wrong Place", "W"));
    std::string player_name = "before";

    // Twice, as two starts of the program for the same race.
    for (int start = 0; start < 2; ++start) {
      ASSERT_EQ(engine::InstallRaceCarSet(s.context, s.dialog, player_name),
                engine::InstallResult::kInstalled);
      EXPECT_EQ(s.drive.Read("sim/cars/kaldora.lst"), kRaceList);
      EXPECT_EQ(player_name, "Player One");
    }
    ASSERT_EQ(s.dialog.calls.size(), 2u);
    for (const auto& call : s.dialog.calls) {
      EXPECT_EQ(call.op, "Tell");
      EXPECT_EQ(call.kind, engine::MessageKind::kInformation);
      EXPECT_EQ(call.title, c.title);
      EXPECT_EQ(call.text, c.text);
      EXPECT_EQ(call.emphasis, engine::Emphasis::kNone);
    }
  }
}

TEST(InstallRaceCarSet, AMissingRaceListIsToldAndLeavesTheSimulatorsList) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* text;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(),
       "The following file was not found:\n  'c:\\util\\races\\03\\kaldora.lst'\nPatching can't "
       "continue - check the directories !"},
      {&engine::VelmarProfile(),
       "The following file was not found:\nc:\\util\\races\\03\\kaldora.lst\nPatching can't "
       "continue - check the directories !!!\nPress any key to continue"},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.SetCars(ThreeCars());
    // Capitals on purpose: the message expected above shows the path in lower case, so the
    // directory is lowered when the path is built.
    s.context.utilDir = "C:\\UTIL";
    std::string player_name = "kept";
    EXPECT_EQ(engine::InstallRaceCarSet(s.context, s.dialog, player_name),
              engine::InstallResult::kNotInstalled);
    EXPECT_EQ(s.drive.Read("sim/cars/kaldora.lst"), kRaceList);
    // On this failure the caller's string is not even cleared, unlike the case of an unreadable
    // player file, where it becomes empty.
    EXPECT_EQ(player_name, "kept");
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].text, c.text);
  }
}

TEST(InstallRaceCarSet, PlayerNameIsCutToItsFieldOrEmptyWhenItCannotBeRead) {
  const std::string name29 = "Twenty-Nine Characters Name!!";
  const std::string name35 = name29 + "abcdef";
  std::string too_long_length = CarFileBytes(1, {}, "Short", "S");
  // Overwrites the name's length at offset 63 with 500, far more than the bytes that follow.
  engine::PutI32LE(reinterpret_cast<unsigned char*>(too_long_length.data()) + 63, 500);
  struct Case {
    const char* what;
    std::string file;  // the player car file's bytes; empty: no file
    // Reading the name must not need write access to the player's file.
    bool read_only;
    std::string expected;
  } cases[] = {
      {"29 characters", CarFileBytes(1, {}, name29, "P"), false, name29},
      {"35 characters", CarFileBytes(1, {}, name35, "P"), false, name29},
      {"read-only file", CarFileBytes(1, {}, "Player One", "P"), true, "Player One"},
      {"no file", "", false, ""},
      {"shorter than 67 bytes", CarFileBytes(1, {}, "Player One", "P").substr(0, 66), false, ""},
      {"name past the end", too_long_length, false, ""},
  };
  for (const auto& c : cases) {
    // SetCars is not called, so the player file exists only if the case writes one. The case cut
    // to 66 bytes lacks the last byte of the length, which occupies 63 to 66.
    SimSetup s(engine::VelmarProfile());
    s.drive.Write("util/races/03/kaldora.lst", kRaceList);
    if (!c.file.empty()) s.drive.Write("sim/cars/t_player.car", c.file);
    if (c.read_only) s.drive.SetReadOnly("sim/cars/t_player.car");
    // Must be gone in each case: the name is either read anew or emptied.
    std::string player_name = "stale";
    ASSERT_EQ(engine::InstallRaceCarSet(s.context, s.dialog, player_name),
              engine::InstallResult::kInstalled)
        << c.what;
    EXPECT_EQ(player_name, c.expected) << c.what;
    if (!c.file.empty()) {
      // The player's file is only read, also when its name is cut or its length makes no sense.
      EXPECT_EQ(s.drive.Read("sim/cars/t_player.car"), c.file) << c.what;
    }
  }
}

}  // namespace
