// Sessions whose simulator is a DOS program: it runs in DOSBox, and when
// DOSBox is missing or cannot be given the simulator, nothing is lent and
// the simulator is not started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/sessions.h"
#include "engine/texts.h"
#include "platform/dosbox.h"
#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

using engine::SessionResult;
using testing_support::Backing;
using testing_support::Ff;
using testing_support::PrepareSeason;
using testing_support::SimSetup;

// A DOS program's first bytes: an MZ header that leads to no PE image.
const std::string kDosImage = "MZ" + std::string(62, '\0');

// No DOSBox anywhere but where a test names one: on POSIX a PATH and
// KV_DOSBOX of the test's own while it runs (the Windows test prefix has
// no DOSBox installed).
#ifdef _WIN32
class NoDosboxAround {
 public:
  NoDosboxAround() {}
};
#else
class NoDosboxAround {
 public:
  NoDosboxAround() {
    env_.Set("PATH", "/nonexistent");
    env_.Set(platform::kDosboxVariable, nullptr);
  }

 private:
  testing_support::ScopedEnv env_;
};
#endif

struct Program {
  const char* name;
  const engine::SeasonProfile* profile;
  // The texts of the missing DOSBox, with and without a named one, of a
  // long name, and of a player's configuration with too many mounts (its
  // path after the season's root).
  const char* missing;
  const char* namedMissing;
  const char* longName;
  const char* tooManyMounts;
};

const Program kPrograms[] = {
    {"kaldora, DOS simulator", &engine::KaldoraDosProfile(),
     "The simulator is a DOS program: DOSBox runs it, and DOSBox was not found !\n"
     "Install DOSBox, or write the path of its program into:\n  'c:\\util\\dosbox.txt'\n",
     "The DOSBox program was not found:\n  '/no/dosbox'\n"
     "Write its full path into:\n  'c:\\util\\dosbox.txt'\n",
     "DOSBox shows the following name to DOS only under a short name:\n  'nascar_racing.exe'\n"
     "Rename it to 8 letters at most (and 3 after the dot) !\n",
     "Too many mount lines for DOSBox in the [autoexec] of:\n  '{}/sim/dosbox.conf'\n"
     "Keep 6 mount and imgmount lines there at most !\n"},
    {"velmar", &engine::VelmarProfile(),
     "Nascar 2 is a DOS program: DOSBox runs it, and DOSBox was not found\n"
     "Install the dosbox package, or write DOSBox's path into:\nc:\\util\\dosbox.txt\n"
     "Press any key to continue",
     "The DOSBox program was not found:\n/no/dosbox\n"
     "Write its full path into c:\\util\\dosbox.txt\nPress any key to continue",
     "DOSBox shows this name to DOS only under a short name:\nnascar_racing.exe\n"
     "Rename it to 8 letters at most (and 3 after the dot)\nPress any key to continue",
     "Too many mount lines for DOSBox in the [autoexec] of:\n{}/sim/dosbox.conf\n"
     "Keep 6 mount and imgmount lines there at most\nPress any key to continue"},
};

// Nothing changed: race.cfg, the car files, no journal, the util folder
// current, the simulator not started.
void ExpectNothingLent(const SimSetup& s) {
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
  EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
  EXPECT_FALSE(s.drive.Has("sim/dosbox.args"));
  EXPECT_EQ(engine::ToLower(platform::CurrentDirectory()), "c:\\util");
}

class DosboxMissing : public testing::TestWithParam<Backing> {};

// Told before the session's start, on a host drive and on a memory drive.
TEST_P(DosboxMissing, IsToldBeforeAnythingIsLent) {
  NoDosboxAround env;
  for (const Program& p : kPrograms) {
    for (bool race : {false, true}) {
      for (const char* named : {"", "/no/dosbox\r\n"}) {
        SCOPED_TRACE(std::string(p.name) + (race ? ", race, " : ", qualifying, ") + named);
        SimSetup s(*p.profile, GetParam());
        PrepareSeason(s);
        s.drive.Write("sim/nascar.exe", kDosImage);
        if (*named) s.drive.Write("util/dosbox.txt", named);
        SessionResult r = race ? engine::RunRaceSession(s.context, *s.table, s.dialog)
                               : engine::RunQualifyingSession(s.context, *s.table, s.dialog);
        EXPECT_EQ(r, SessionResult::kFailed);
        ASSERT_EQ(s.dialog.calls.size(), 1u);
        EXPECT_EQ(s.dialog.calls[0].op, "Tell");
        EXPECT_EQ(s.dialog.calls[0].kind, engine::MessageKind::kError);
        EXPECT_EQ(s.dialog.calls[0].text, *named ? p.namedMissing : p.missing);
        ExpectNothingLent(s);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backings, DosboxMissing, testing::Values(Backing::kHost, Backing::kMemory),
                         [](const testing::TestParamInfo<Backing>& info) {
                           return testing_support::BackingName(info.param);
                         });

#ifndef _WIN32
TEST(DosboxSession, ASimulatorNameDosCannotSeeIsToldBeforeAnythingIsLent) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    s.drive.Write("sim/nascar_racing.exe", kDosImage);
    s.context.simExePath = "c:\\sim\\nascar_racing.exe";
    s.context.simExeName = "nascar_racing.exe";
    // Any program: the name is told before DOSBox would start.
    s.drive.Write("util/dosbox.txt", "/bin/sh\n");
    EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kFailed);
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].text, p.longName);
    ExpectNothingLent(s);
  }
}

TEST(DosboxSession, APlayersConfigurationDosboxCannotTakeIsToldBeforeAnythingIsLent) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    s.drive.Write("sim/nascar.exe", kDosImage);
    s.drive.Write("util/dosbox.txt", "/bin/sh\n");
    std::string conf = "[autoexec]\n";
    for (char d : std::string("DEFGHIJ")) conf += std::string("mount ") + d + " /x\n";
    s.drive.Write("sim/dosbox.conf", conf);
    EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kFailed);
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].text,
              engine::ComposeText(p.tooManyMounts, {s.drive.root().string()}));
    ExpectNothingLent(s);
  }
}

// A DOSBox that notes its arguments and folder, then plays the player with
// the native stand-in: what DOSBox would run in its place.
void InstallRecordingDosbox(const SimSetup& s, const std::string& then) {
  std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > dosbox.args\npwd > dosbox.cwd\n" + then;
  s.drive.Write("bin/dosbox", script);
  std::filesystem::permissions(s.drive.Host("bin/dosbox"), std::filesystem::perms::owner_all);
  s.drive.Write("util/dosbox.txt", s.drive.Host("bin/dosbox").string() + "\n");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(DosboxSession, RunsTheSimulatorInDosboxAndGoesOnAsAfterTheSimulator) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    InstallRecordingDosbox(s, std::string("exec ") + KV_STANDIN_SIM + "\n");
    s.drive.Write("sim/standin.scr", testing_support::QualifyScript("racesave.bin") +
                                         testing_support::RaceScript("racesave.bin"));
    s.drive.Write("sim/nascar.exe", kDosImage);
    s.dialog.lines = {"-x foo bar", "-race"};
    const bool velmar = p.profile->program == engine::Program::kVelmar;

    EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kDone);
    const std::string root = s.drive.root().string();
    std::vector<std::string> expected = {
        "-noautoexec", "-c",  "mount C \"" + root + "\"",
        "-c",          "C:",  "-c",
        "cd \\SIM",    "-c",  velmar ? "NASCAR.EXE -x foo bar" : "NASCAR.EXE",
        "-c",          "exit"};
    EXPECT_EQ(Lines(s.drive.Read("sim/dosbox.args")), expected);
    EXPECT_EQ(s.drive.Read("sim/dosbox.cwd"), root + "/sim\n");
    // What the simulator saw, and race.cfg put back after it.
    EXPECT_NE(s.Log().find("carset kaldora 3"), std::string::npos);
    EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
    EXPECT_EQ(engine::ToLower(platform::CurrentDirectory()), "c:\\util");

    EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kDone);
    expected[8] = velmar ? "NASCAR.EXE -race" : "NASCAR.EXE";
    EXPECT_EQ(Lines(s.drive.Read("sim/dosbox.args")), expected);
    EXPECT_TRUE(s.drive.Has("sim/03race.stn"));
    for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
    EXPECT_FALSE(s.drive.Has("util/kaldora.jnl"));
  }
}

// A DOSBox that ends at once, or cannot start, is a simulator that failed:
// told so, and everything put back.
TEST(DosboxSession, ADosboxThatEndsAtOnceIsASimulatorThatFailed) {
  for (const Program& p : kPrograms) {
    for (const char* then : {"exit 0\n", "kill -KILL $$\n"}) {
      SCOPED_TRACE(std::string(p.name) + ": " + then);
      SimSetup s(*p.profile);
      PrepareSeason(s);
      InstallRecordingDosbox(s, then);
      s.drive.Write("sim/nascar.exe", kDosImage);
      EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog),
                SessionResult::kFailed);
      EXPECT_EQ(s.dialog.calls.back().text,
                engine::Compose(p.profile->texts->sessions.savedGameMissing,
                                {"c:\\sim\\tracks\\daytona\\racesave.bin"})
                    .text);
      EXPECT_TRUE(s.drive.Has("sim/dosbox.args"));
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));

      EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kFailed);
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
      EXPECT_EQ(engine::ToLower(platform::CurrentDirectory()), "c:\\util");
    }
  }
}

// The player's parameter line is outside input: a character that DOSBox's
// shell would take as its own is told, and nothing runs or is lent.
TEST(DosboxSession, ParametersThatWouldBeDosboxCommandsAreRefused) {
  struct Case {
    const char* line;
    const char* refused;
  } cases[] = {{"-x&del *.*", "-x&del"},
               {"a|b", "a|b"},
               {"-x >nul", ">nul"},
               {"%path%", "%path%"},
               {"-x \"a", "\"a"}};
  for (const auto& [line, refused] : cases) {
    SCOPED_TRACE(line);
    SimSetup s(engine::VelmarProfile());
    PrepareSeason(s);
    InstallRecordingDosbox(s, "");
    s.drive.Write("sim/nascar.exe", kDosImage);
    s.dialog.lines = {line};
    EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kFailed);
    ASSERT_EQ(s.dialog.calls.size(), 3u);
    EXPECT_EQ(s.dialog.calls[1].op, "AskLine");
    EXPECT_EQ(s.dialog.calls[2].text,
              "DOSBox would take a character of this as its own command:\n" + std::string(refused) +
                  "\nLeave out & | < > % and \" (Nascar 2 was not started)\n"
                  "Press any key to continue");
    ExpectNothingLent(s);
  }
}
#endif

}  // namespace
