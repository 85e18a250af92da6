#include "engine/sessions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/season_layout.h"
#include "engine/texts.h"
#include "platform/dosfs.h"
#include "tests/engine/sim_fixture.h"

namespace {

using engine::Emphasis;
using engine::MessageKind;
using engine::SessionResult;
using testing_support::DialogCall;
using testing_support::Ff;
using testing_support::Hex;
using testing_support::kEarnhardtRace;
using testing_support::kGordonRace;
using testing_support::PrepareSeason;
using testing_support::SimSetup;
using testing_support::Strengths32;

// Turns each pair of digits into one byte: "62000000" becomes 0x62 and three zeros, which is 98 as
// a little-endian 32-bit number. The i + 1 test drops an odd last digit, and a pair without any
// hex digit makes std::stoi throw.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Race 3 (real strength 98, 3 cars, -5.0 degrees, wind 12.5 from index 3)
// patched into 94 bytes of 0xFF.
const std::string kPatchedFf = FromHex(
    "62000000"          // 0: real cars strength 98
    "ffffffffffffffff"  // 4..11
    "6b616c646f7261"
    "00"                        // 12: "kaldora", 19: 0
    "ff"                        // 20
    "03000000"                  // 21: 3 cars
    "ffffffffffffffffffffffff"  // 25..36
    "00000000"                  // 37: 0
    "ffffffff"                  // 41..44
    "ceffffff"                  // 45: -50
    "ffffff"                    // 49..51
    "60"                        // 52: wind direction 96
    "7d000000"                  // 53: wind speed 125
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");  // 57..93

TEST(PatchRaceConfig, WritesTheRaceFieldsAndRestoreBringsBackTheBytes) {
  SimSetup s(engine::KaldoraWindowsProfile());
  // The file is 6 bytes longer than the 94-byte record, so the test can see that patching leaves
  // the bytes after the record alone.
  s.drive.Write("sim/race.cfg", Ff(100));
  engine::RaceConfigRecord saved = engine::PatchRaceConfig(s.context);
  EXPECT_EQ(s.context.raceCfgPath, "c:\\sim\\race.cfg");
  ASSERT_EQ(kPatchedFf.size(), 94u);
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), kPatchedFf + Ff(6));

  // Whatever the simulator wrote into the record goes.
  std::string during = s.drive.Read("sim/race.cfg");
  // Zeroes the record but keeps the 6 bytes behind it. A restore that put back only the patched
  // fields would leave zeros between them and fail the last check.
  during.replace(0, 94, std::string(94, '\x00'));
  s.drive.Write("sim/race.cfg", during);
  EXPECT_TRUE(engine::RestoreRaceConfig(s.context, saved));
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
}

// Without a race.cfg the patch hands back a record whose held is false. Restoring such a record
// counts as success and creates no file, so a caller can restore without asking first whether
// there was anything to patch.
TEST(PatchRaceConfig, AMissingFileIsNeitherCreatedNorRestored) {
  SimSetup s(engine::VelmarProfile());
  engine::RaceConfigRecord saved = engine::PatchRaceConfig(s.context);
  EXPECT_FALSE(saved.held);
  EXPECT_TRUE(engine::RestoreRaceConfig(s.context, saved));
  EXPECT_FALSE(s.drive.Has("sim/race.cfg"));
}

TEST(PatchRaceConfig, AShortFileIsWrittenBackAsTheWholeRecord) {
  SimSetup s(engine::KaldoraWindowsProfile());
  s.drive.Write("sim/race.cfg", std::string(10, '\x11'));
  engine::RaceConfigRecord saved = engine::PatchRaceConfig(s.context);
  std::string patched = s.drive.Read("sim/race.cfg");
  ASSERT_EQ(patched.size(), 94u);
  EXPECT_EQ(patched.substr(0, 4), FromHex("62000000"));
  // The 10-byte file supplies bytes 4 to 9, hence six 0x11. Bytes 10 and 11 lie past its old end
  // and come out as zero.
  EXPECT_EQ(patched.substr(4, 8), std::string(6, '\x11') + std::string(2, '\0'));
  EXPECT_TRUE(engine::RestoreRaceConfig(s.context, saved));
  // Restoring writes all 94 bytes and does not cut the file back, so it ends with its own 10 bytes
  // followed by 84 zeros.
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), std::string(10, '\x11') + std::string(84, '\0'));
}

// The expected values show the limits: at most 19 characters in the first part and 9 in the
// second. In "ab cdefghijklmnopqr" the 16 letters after the blank are cut to "cdefghijk". Blanks
// after the first one stay in the second part, as in "foo bar", and a leading blank leaves the
// first part empty.
TEST(SplitParameterLine, SplitsAtTheFirstBlankWithinTheFields) {
  struct Case {
    const char* line;
    const char* first;
    const char* second;
  } cases[] = {
      {"-x foo bar", "-x", "foo bar"},
      {"-nosound", "-nosound", ""},
      {"", "", ""},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs", ""},
      {"ab cdefghijklmnopqr", "ab", "cdefghijk"},
      {"abcdefghijklmnopqr stuv", "abcdefghijklmnopqr", ""},
      {" lead", "", "lead"},
  };
  for (const auto& c : cases) {
    engine::SimulatorParameters p = engine::SplitParameterLine(c.line);
    EXPECT_EQ(p.first, c.first) << c.line;
    EXPECT_EQ(p.second, c.second) << c.line;
  }
}

// ---- ArchiveRaceResults

std::string LongResults() {
  // Rows are added whole until the size reaches 9000 bytes, so the body may end slightly above
  // that.
  std::string body = "NASCAR race results\r\n";
  while (body.size() < 9000) body += "1  1    24   Jeff Gordon                200 170\r\n";
  return body;
}

// The headers differ in their indentation, but both end in "\n\r", and the body has to follow them
// byte for byte.
TEST(ArchiveRaceResults, CopiesTheWholeResultsBehindTheProgramsHeader) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* header;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(),
       "          Race results:\n               Race No 07 at 'Daytona 500' ('daytona' track)\n\r"},
      {&engine::VelmarProfile(),
       "\t\t\tRace results:\n\t\tRace No 07 at 'Daytona 500' ('daytona' track)\n\r"},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    s.context.raceNumber = 7;
    // The file names depend on the race number, so the paths are derived again after it changes.
    // Otherwise they would still name race 3, which the other tests use as it comes from the
    // fixture.
    engine::DeriveRacePaths(s.context);
    const std::string body = LongResults();
    s.drive.Write("sim/07race.stn", body);
    // Archiving has to work on results that can be read but not written.
    s.drive.SetReadOnly("sim/07race.stn");
    ASSERT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kArchived);
    EXPECT_EQ(s.drive.Read("util/07race.stn"), c.header + body);
    EXPECT_TRUE(s.dialog.calls.empty());

    // A second archive of the race replaces the report.
    s.context.currentRace.eventName = "Pepsi 400";
    // Write access comes back first because the test is about to replace the results file it made
    // read-only above.
    std::filesystem::permissions(s.drive.Host("sim/07race.stn"),
                                 std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    s.drive.Write("sim/07race.stn", "short");
    ASSERT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kArchived);
    std::string header = c.header;
    // "Daytona 500" is 11 characters long. The race number and the track stay the same, so only
    // the event name in the header changes.
    header.replace(header.find("Daytona 500"), 11, "Pepsi 400");
    // The second body is much shorter than the first, so any tail of the old report left in the
    // file would show here.
    EXPECT_EQ(s.drive.Read("util/07race.stn"), header + "short");
  }
}

// Missing results are reported by their full path, while a report that cannot be written is
// reported by its bare name. Both cases return kFailed after exactly one message and leave the
// earlier report untouched.
TEST(ArchiveRaceResults, TellsWhenTheResultsCannotBeReadOrTheReportWritten) {
  struct Case {
    const engine::SeasonProfile* profile;
    bool results_present;
    Emphasis emphasis;
    const char* title;
    const char* text;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), false, Emphasis::kNone, "Error !",
       "Following file (race results) was not found:\n  'c:\\sim\\03race.stn'\nI can't generate "
       "the standings and statistics !\n"},
      {&engine::VelmarProfile(), false, Emphasis::kSecondLine, "Error !!!",
       "Following file (Race results) was not found:\nc:\\sim\\03race.stn\nI can't generate the "
       "standings and statistics\nPress any key to continue"},
      {&engine::KaldoraWindowsProfile(), true, Emphasis::kNone, "Error !",
       "Following file (race results) could not be written:\n  '03race.stn'\nI can't generate "
       "the standings and statistics !\n"},
      {&engine::VelmarProfile(), true, Emphasis::kSecondLine, "Error !!!",
       "Following file (Race results) could not be written:\n03race.stn\nI can't generate the "
       "standings and statistics\nPress any key to continue"},
  };
  for (const auto& c : cases) {
    SimSetup s(*c.profile);
    if (c.results_present) s.drive.Write("sim/03race.stn", "new results");
    s.drive.Write("util/03race.stn", "an earlier report");
    // The read-only report is what makes writing fail when results are present. When they are
    // absent it is read-only too, yet the message is about the results, so that failure is the one
    // reported.
    s.drive.SetReadOnly("util/03race.stn");
    EXPECT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kFailed);
    EXPECT_EQ(s.drive.Read("util/03race.stn"), "an earlier report");
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    EXPECT_EQ(s.dialog.calls[0].kind, MessageKind::kError);
    EXPECT_EQ(s.dialog.calls[0].title, c.title);
    EXPECT_EQ(s.dialog.calls[0].text, c.text);
    EXPECT_EQ(s.dialog.calls[0].emphasis, c.emphasis);
  }
}

// ---- whole sessions against the stand-in simulator

struct Said {
  MessageKind kind;
  const char* title;
  const char* text;
  Emphasis emphasis;
};

// What one program is expected to say in a session, together with the profile that selects it. The
// texts are spelled out instead of being taken from the profile, so a changed wording in the
// engine fails these tests.
struct ProgramCase {
  const char* name;
  const engine::SeasonProfile* profile;
  const char* saveFile;
  Said qualifyingStarting, qualifyingOver, savedGameMissing, qualResultsMissing;
  Said raceStarting, raceOver, raceResultsMissing;
};

// kaldora says the same with either simulator but for the saved game's
// name.
ProgramCase KaldoraCase(const char* name, const engine::SeasonProfile* profile,
                        const char* saveFile, const char* savedGameMissing) {
  // The values are assigned by position. The seven messages all have type Said, so two of them in
  // the wrong order would still compile and only show up as failing texts.
  return {
      name,
      profile,
      saveFile,
      {MessageKind::kInformation, "Information !",
       "Now the game will start\nPlease qualify and save the qualification results with "
       "correct name !\n",
       Emphasis::kNone},
      {MessageKind::kInformation, "Info !",
       "Qualification is over !\nNow you can run the race session !", Emphasis::kNone},
      {MessageKind::kError, "Error !", savedGameMissing, Emphasis::kNone},
      {MessageKind::kError, "Error !",
       "Saved qualify results (STN) file was not found:\n  'c:\\sim\\03qual.stn'\nI can't "
       "start the race !\n",
       Emphasis::kNone},
      {MessageKind::kInformation, "Info !",
       "Now the game will start !\nPlease run the Race and save the race results with correct "
       "name.\nYou may also exit the race and return later to race, but do not save "
       "results.\n",
       Emphasis::kNone},
      {MessageKind::kInformation, "Info !",
       "Race is over !!!\nNow you can generate the standings and statistics.\n", Emphasis::kNone},
      {MessageKind::kError, "Error !",
       "Following file (race results) was not found:\n  'c:\\sim\\03race.stn'\nI can't "
       "generate the standings and statistics !\n",
       Emphasis::kNone}};
}

// The two kaldora entries differ in profile and saved game name. The velmar texts end in a key
// prompt, and its closing and error messages carry an emphasis where kaldora's have none.
const ProgramCase kPrograms[] = {
    KaldoraCase("kaldora, Windows simulator", &engine::KaldoraWindowsProfile(), "racesave.biw",
                "Saved qualify results (BIN) file was not found:\n  "
                "'c:\\sim\\tracks\\daytona\\racesave.biw'\nI can't start the race !\n"),
    KaldoraCase("kaldora, DOS simulator", &engine::KaldoraDosProfile(), "racesave.bin",
                "Saved qualify results (BIN) file was not found:\n  "
                "'c:\\sim\\tracks\\daytona\\racesave.bin'\nI can't start the race !\n"),
    {"velmar",
     &engine::VelmarProfile(),
     "racesave.bin",
     {MessageKind::kInformation, "Info !",
      "Now the game will start !!!!\nPlease qualify and save the qualification results with "
      "correct name\nPress any key to continue",
      Emphasis::kNone},
     {MessageKind::kInformation, "Info !",
      "Qualification is over !!!!\nNow you can run the race session\nPress any key to continue",
      Emphasis::kSecondLineWhite},
     {MessageKind::kError, "Error !!!",
      "Saved qualify results (BIN file) was not found\nc:\\sim\\tracks\\daytona\\racesave.bin\nI "
      "can't start the race\nPress any key to continue",
      Emphasis::kSecondLine},
     {MessageKind::kError, "Error !!!",
      "Following file (qualify results) was not found:\nc:\\sim\\03qual.stn\nI can't start the "
      "race\nPress any key to continue",
      Emphasis::kSecondLine},
     {MessageKind::kInformation, "Info !",
      "Now the game will start !!!!\nPlease run the Race and save the race results with correct "
      "name\nYou may also exit the race and return later to race, but do not save "
      "results\nPress any key to continue",
      Emphasis::kNone},
     {MessageKind::kInformation, "Info !",
      "Race is over !!!!\nNow you can generate the standings and statistics\nPress any key to "
      "continue",
      Emphasis::kSecondLineWhite},
     {MessageKind::kError, "Error !!!",
      "Following file (Race results) was not found:\nc:\\sim\\03race.stn\nI can't generate the "
      "standings and statistics\nPress any key to continue",
      Emphasis::kSecondLine}},
};

// Decides whether a run contains the parameter question, which shifts the later dialog calls by
// one.
bool IsVelmar(const ProgramCase& p) {
  return p.profile->program == engine::Program::kVelmar;
}

const char* const kParametersPrompt = "Please input parameters for your Nascar 2 (ENTER for none)";

// None of these checks stops the test, so one wrong message reports every part that differs.
void ExpectTold(const DialogCall& call, const Said& said) {
  EXPECT_EQ(call.op, "Tell");
  EXPECT_EQ(call.kind, said.kind);
  EXPECT_EQ(call.title, said.title);
  EXPECT_EQ(call.text, said.text);
  EXPECT_EQ(call.emphasis, said.emphasis);
}

// The dialog of one run of the simulator: the runner's first message, the
// DOS program's parameter question, the simulator's start and end, then
// its last message.
void ExpectRun(const std::vector<DialogCall>& calls, std::size_t from, const Said& first,
               const Said& last, const ProgramCase& p) {
  std::size_t at = from;
  // From index 0, velmar needs calls 0 to 4 and kaldora calls 0 to 3. The ASSERT guards the
  // indexing below, but in a helper it only leaves this function, and the calling test goes on.
  ASSERT_GE(calls.size(), at + (IsVelmar(p) ? 5 : 4));
  ExpectTold(calls[at++], first);
  if (IsVelmar(p)) {
    EXPECT_EQ(calls[at].op, "AskLine");
    EXPECT_EQ(calls[at++].text, kParametersPrompt);
  }
  EXPECT_EQ(calls[at++].op, "SimulatorStarting");
  EXPECT_EQ(calls[at++].op, "SimulatorEnded");
  ExpectTold(calls[at++], last);
  // Nothing may follow the last message, so an extra dialog call fails the run as well.
  EXPECT_EQ(calls.size(), at);
}

// The stand-in's log lines that start with `prefix`, in order.
std::vector<std::string> LogLines(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    // A search from position 0 can match only at the start of the line. The callers' prefixes end
    // in a blank, which keeps "arg " from picking up "arg0 " or "args " lines, and "car " from
    // picking up "carset " lines.
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

// Lower case makes the comparison independent of how the platform spells the directory.
std::string CurrentDirLower() {
  return engine::ToLower(platform::CurrentDirectory());
}

// What every run leaves: race.cfg as it was and the util directory current.
void ExpectSimulatorLeft(const SimSetup& s) {
  // This needs a race.cfg that began as 100 bytes of 0xFF, so callers must not start from other
  // contents.
  EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
  EXPECT_EQ(CurrentDirLower(), "c:\\util");
}

void ExpectOwnStrengths(const SimSetup& s) {
  // Whole files are compared, so a stray write outside the strengths fails here too.
  for (const auto& car : s.cars) EXPECT_EQ(s.CarFile(car.file), car.Bytes()) << car.file;
}

std::string Qualify(const ProgramCase& p) {
  return testing_support::QualifyScript(p.saveFile);
}
std::string RaceLine(const ProgramCase& p) {
  return testing_support::RaceScript(p.saveFile);
}

std::string Label(const ProgramCase& p, const char* what) {
  return std::string(p.name) + ": " + what;
}

TEST(RunQualifyingSession, RunsTheSimulatorWithRaceCfgPatchedAndChecksWhatWasSaved) {
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    s.InstallStandin(Qualify(p));
    // Queues the answer to the parameter question. Only velmar asks it, so for kaldora the line
    // stays unused and the simulator gets no arguments.
    s.dialog.lines.push_back("-x foo bar");

    EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kDone);
    ExpectRun(s.dialog.calls, 0, p.qualifyingStarting, p.qualifyingOver, p);
    EXPECT_EQ(s.context.savedDir, "c:\\util");
    EXPECT_EQ(s.context.simQualResultPath, "c:\\sim\\03qual.stn");
    EXPECT_EQ(s.context.savedGamePath, std::string("c:\\sim\\tracks\\daytona\\") + p.saveFile);

    // What the simulator saw while it ran, and race.cfg after it.
    std::string log = s.Log();
    // Comparing with a one-element vector also shows that the simulator ran exactly once.
    EXPECT_EQ(LogLines(log, "racecfg "), std::vector<std::string>{Hex(kPatchedFf)});
    EXPECT_EQ(LogLines(log, "carset "), std::vector<std::string>{"kaldora 3"});
    if (IsVelmar(p)) {
      // The answer is split at its first blank, as SplitParameterLine does, so "foo bar" arrives
      // as a single argument. velmar starts the program by its full path, kaldora by its bare
      // name.
      EXPECT_EQ(LogLines(log, "arg "), (std::vector<std::string>{"1 [-x]", "2 [foo bar]"}));
      EXPECT_EQ(LogLines(log, "arg0 "), std::vector<std::string>{"[c:\\sim\\nascar.exe]"});
    } else {
      EXPECT_EQ(LogLines(log, "args "), std::vector<std::string>{"0"});
      EXPECT_EQ(LogLines(log, "arg0 "), std::vector<std::string>{"[nascar.exe]"});
    }
    ExpectSimulatorLeft(s);
    ExpectOwnStrengths(s);

    // The stand-in's export and saved game, as the grid reads them.
    std::string export_line = s.drive.Read("sim/03qual.stn");
    // Cuts the export so that it starts 5 characters before "PONE", and the columns below count
    // from there. If the name is missing, the wrapped position makes substr throw, which fails the
    // test.
    export_line = export_line.substr(export_line.find("PONE") - 5);
    EXPECT_EQ(export_line.substr(35, 7), "181.577");
    EXPECT_EQ(export_line.substr(47, 6), "30.123");
    std::string game = s.drive.Read(std::string("sim/tracks/daytona/") + p.saveFile);
    EXPECT_EQ(game.substr(p.profile->savedGameSlotBase, 4), FromHex("99c10000"));
  }
}

// After a clean exit the saved game is looked for first and the export second, so an existing game
// without an export gives the export's message. After an error exit, a crash or a failed start,
// files from an earlier session do not count, and the saved game's message appears although both
// files exist.
TEST(RunQualifyingSession, FailsAfterARunThatSavedNothingUsableAndRunsAgain) {
  struct Case {
    const char* what;
    const char* script;  // the failing run
    bool exe;            // the simulator can be started
    bool stale_game, stale_export;
    bool export_message;  // the export's message rather than the saved game's
  } cases[] = {
      {"left without saving", "quit\n", true, false, false, false},
      {"saved the game only", "quit\n", true, true, false, true},
      {"exited with an error", "exit 3\n", true, true, true, false},
      {"killed", "crash\n", true, true, true, false},
      {"cannot be started", "", false, true, true, false},
  };
  for (const ProgramCase& p : kPrograms) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Label(p, c.what));
      SimSetup s(*p.profile);
      PrepareSeason(s);
      std::string game = std::string("sim/tracks/daytona/") + p.saveFile;
      if (c.stale_game) s.drive.Write(game, "an earlier saved game");
      if (c.stale_export) s.drive.Write("sim/03qual.stn", "an earlier export");
      // The failing part comes first and is used up by the first run, which leaves the qualifying
      // part for the second call.
      s.InstallStandin(std::string(c.script) + Qualify(p));
      // Even without the executable the dialog shows the simulator's start and end, so ExpectRun
      // below applies unchanged.
      if (!c.exe) std::filesystem::remove(s.drive.Host("sim/nascar.exe"));

      EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog),
                SessionResult::kFailed);
      ExpectRun(s.dialog.calls, 0, p.qualifyingStarting,
                c.export_message ? p.qualResultsMissing : p.savedGameMissing, p);
      ExpectSimulatorLeft(s);
      // With the executable gone a second call could only fail again, so the retry is left out.
      if (!c.exe) continue;

      // The runner repeats every step when it is called again.
      std::size_t before = s.dialog.calls.size();
      EXPECT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kDone);
      ExpectRun(s.dialog.calls, before, p.qualifyingStarting, p.qualifyingOver, p);
      // The log holds both runs at this point for scripts that got far enough, so the newest entry
      // is the one to check.
      EXPECT_EQ(LogLines(s.Log(), "racecfg ").back(), Hex(kPatchedFf));
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
    }
  }
}

TEST(SessionRunners, MissingCarsStopBeforeAnythingChanges) {
  for (const ProgramCase& p : kPrograms) {
    for (bool race : {false, true}) {
      SCOPED_TRACE(Label(p, race ? "race" : "qualifying"));
      SimSetup s(*p.profile);
      PrepareSeason(s);
      std::filesystem::remove(s.drive.Host("sim/cars/gordon.car"));
      s.InstallStandin(race ? RaceLine(p) : Qualify(p));
      SessionResult r = race ? engine::RunRaceSession(s.context, *s.table, s.dialog)
                             : engine::RunQualifyingSession(s.context, *s.table, s.dialog);
      EXPECT_EQ(r, SessionResult::kCarsMissing);
      EXPECT_EQ(s.table->missingCars, "GORDON.CAR");
      EXPECT_TRUE(s.dialog.calls.empty());
      EXPECT_FALSE(s.drive.Has("sim/standin.log"));
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
      // earnh.car comes after the missing car in the field and still has its own bytes: no race
      // strengths were written.
      EXPECT_EQ(s.CarFile("earnh.car"), s.cars[2].Bytes());
    }
  }
}

TEST(RunRaceSession, RacesWithTheRaceStrengthsAndRestoresThemWhenResultsWereSaved) {
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    s.InstallStandin(Qualify(p) + RaceLine(p));
    ASSERT_EQ(engine::RunQualifyingSession(s.context, *s.table, s.dialog), SessionResult::kDone);
    std::size_t before = s.dialog.calls.size();

    EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kDone);
    ExpectRun(s.dialog.calls, before, p.raceStarting, p.raceOver, p);
    EXPECT_EQ(s.context.simRaceResultPath, "c:\\sim\\03race.stn");

    // During the run: race.cfg patched, the race strengths in the car files
    // (the player's car keeps its own).
    std::string log = s.Log();
    EXPECT_EQ(LogLines(log, "racecfg ").back(), Hex(kPatchedFf));
    std::vector<std::string> cars = LogLines(log, "car ");
    // Qualifying and the race each log three cars, so entries 3 to 5 belong to the race.
    ASSERT_EQ(cars.size(), 6u);
    EXPECT_EQ(cars[3], "0 t_player.car " + Hex(Strengths32(s.cars[0].strengths)));
    EXPECT_EQ(cars[4], "1 gordon.car " + Hex(kGordonRace));
    EXPECT_EQ(cars[5], "2 earnh.car " + Hex(kEarnhardtRace));
    // After it: every byte as before.
    ExpectSimulatorLeft(s);
    ExpectOwnStrengths(s);
    // kaldora.str may not be left in util once the cars have their own strengths back.
    EXPECT_FALSE(s.drive.Has("util/kaldora.str"));

    // The archived report: the stand-in's results, the strongest car first.
    ASSERT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kArchived);
    std::string report = s.drive.Read("util/03race.stn");
    std::string results = s.drive.Read("sim/03race.stn");
    ASSERT_GE(report.size(), results.size());
    // Compares from the end, because the length of the header in front depends on the program.
    EXPECT_EQ(report.substr(report.size() - results.size()), results);
    std::size_t first = report.find("\r\n1  ");
    ASSERT_NE(first, std::string::npos);
    // Skips the "\r\n" and counts columns in the row: the car number is at 8 and the driver's name
    // at 13, the same layout as the row in LongResults.
    EXPECT_EQ(report.substr(first + 2 + 8, 2), "3 ");
    EXPECT_EQ(report.substr(first + 2 + 13, 14), "Dale Earnhardt");
  }
}

// A failed race leaves the race strengths in the car files but still restores race.cfg. Results
// from an earlier session do not turn an error exit or a crash into a finished race.
TEST(RunRaceSession, ARaceLeftUnsavedKeepsItsStrengthsUntilItIsSaved) {
  struct Case {
    const char* what;
    const char* script;
    bool stale_results;
  } cases[] = {
      {"left without saving", "quit\n", false},
      {"exited with an error", "exit 3\n", true},
      {"killed", "crash\n", true},
  };
  for (const ProgramCase& p : kPrograms) {
    for (const auto& c : cases) {
      SCOPED_TRACE(Label(p, c.what));
      SimSetup s(*p.profile);
      PrepareSeason(s);
      if (c.stale_results) s.drive.Write("sim/03race.stn", "earlier results");
      s.InstallStandin(std::string(c.script) + RaceLine(p));

      EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kFailed);
      ExpectRun(s.dialog.calls, 0, p.raceStarting, p.raceResultsMissing, p);
      ExpectSimulatorLeft(s);
      // The expected file is the car's own bytes with the 32 bytes from offset 31 replaced by the
      // race strengths; everything around them must be unchanged.
      EXPECT_EQ(s.CarFile("gordon.car"),
                std::string(s.cars[1].Bytes()).replace(31, 32, kGordonRace));
      EXPECT_EQ(s.CarFile("earnh.car"),
                std::string(s.cars[2].Bytes()).replace(31, 32, kEarnhardtRace));

      // Taken up again after a restart of the program: the simulator sees
      // the race strengths again, and the saved race brings back the car
      // set's own values.
      s.table = std::make_unique<engine::FieldTable>();
      std::size_t before = s.dialog.calls.size();
      EXPECT_EQ(engine::RunRaceSession(s.context, *s.table, s.dialog), SessionResult::kDone);
      ExpectRun(s.dialog.calls, before, p.raceStarting, p.raceOver, p);
      std::vector<std::string> cars = LogLines(s.Log(), "car ");
      // Three cars from each run: even the run that crashed logged its cars first. Entry 4 is
      // therefore gordon.car in the second run.
      ASSERT_EQ(cars.size(), 6u);
      EXPECT_EQ(cars[4], "1 gordon.car " + Hex(kGordonRace));
      ExpectOwnStrengths(s);
      EXPECT_EQ(s.drive.Read("sim/race.cfg"), Ff(100));
    }
  }
}

// Fails the reads of one path after the first `allowed` ones.
class FailReadAfter : public platform::FaultInjector {
 public:
  // Registers itself for its whole lifetime, so it must not be copied and its scope decides which
  // reads can fail. The path has to be given in lower case, because only the incoming path is
  // lowered.
  FailReadAfter(std::string path, int allowed) : path_(std::move(path)), allowed_(allowed) {
    platform::SetFaultInjector(this);
  }
  ~FailReadAfter() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view dos_path) override {
    if (op != platform::FsOp::kRead || engine::ToLower(dos_path) != path_) return false;
    // With allowed 2 the counter is 2, 1 and 0 at the first three reads: two pass and the third
    // fails. It keeps falling below zero, so every later read fails as well. Reads of other paths
    // returned above and are not counted.
    return allowed_-- <= 0;
  }

 private:
  std::string path_;
  int allowed_;
};

// Results of many times the copy's buffer come out whole; a read that fails
// in the middle leaves the earlier report as it was and is told.
TEST(ArchiveRaceResults, LargeResultsAreCopiedWholeAndACutShortReadChangesNothing) {
  std::string body;
  // The numbers do not repeat within this size (0, 7919, 15838 and so on, wrapping to 2944 at i =
  // 13), so a block that is lost, doubled or moved changes the text.
  for (std::size_t i = 0; body.size() < 300000; ++i) {
    body += std::to_string(i * 7919 % 100003) + (i % 9 == 0 ? "\r\n" : " ");
  }
  // The bytes after the NUL would be lost if the copy treated its data as C strings.
  body.push_back('\0');
  body += "after a NUL";
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    s.drive.Write("sim/03race.stn", body);
    ASSERT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kArchived);
    const std::string report = s.drive.Read("util/03race.stn");
    // "track)\n\r" is 8 characters long, so header is the offset of the first body byte.
    const std::size_t header = report.find("track)\n\r") + 8;
    EXPECT_NE(report.substr(0, header).find("Race No 03 at '" + s.context.currentRace.eventName),
              std::string::npos);
    EXPECT_EQ(report.substr(header), body);
    EXPECT_TRUE(s.dialog.calls.empty());

    s.drive.Write("util/03race.stn", "an earlier report");
    {
      // The third read fails, after part of the results has been read. The inner block ends the
      // fault before the report is checked.
      FailReadAfter fault("c:\\sim\\03race.stn", 2);
      EXPECT_EQ(engine::ArchiveRaceResults(s.context, s.dialog), engine::ArchiveResult::kFailed);
    }
    EXPECT_EQ(s.drive.Read("util/03race.stn"), "an earlier report");
    // No file whose name contains "03race.stn.~" may be left in util after the failed copy.
    for (const auto& e : std::filesystem::directory_iterator(s.drive.Host("util"))) {
      EXPECT_EQ(e.path().filename().string().find("03race.stn.~"), std::string::npos);
    }
    ASSERT_EQ(s.dialog.calls.size(), 1u);
    // A read that breaks off is told with the same message as results that are missing altogether.
    engine::Message m = engine::Compose(p.profile->texts->sessions.raceResultsMissing,
                                        {s.context.simRaceResultPath});
    EXPECT_EQ(s.dialog.calls[0].title, m.title);
    EXPECT_EQ(s.dialog.calls[0].text, m.text);
  }
}

// Fails every open of one path after the first `allowed` ones.
class FailOpenAfter : public platform::FaultInjector {
 public:
  // Unlike FailReadAfter this does not register itself: the test sets it and has to clear it
  // before the object goes out of scope. The path must be in lower case here too.
  FailOpenAfter(std::string path, int allowed) : path_(std::move(path)), allowed_(allowed) {}
  bool ShouldFail(platform::FsOp op, std::string_view dos_path) override {
    if (op != platform::FsOp::kOpen || engine::ToLower(dos_path) != path_) return false;
    return allowed_-- <= 0;
  }

 private:
  std::string path_;
  int allowed_;
};

TEST(RunRaceSession, CarsThatGoMissingBeforeTheRunRestoreRaceCfgAndDoNotStartIt) {
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    SimSetup s(*p.profile);
    PrepareSeason(s);
    s.InstallStandin(RaceLine(p));
    // The first open of the file succeeds, so the check before the first message passes. The
    // second one fails, which makes the car disappear between that message and the start of the
    // simulator.
    FailOpenAfter fault("c:\\sim\\cars\\earnh.car", 1);
    platform::SetFaultInjector(&fault);
    SessionResult r = engine::RunRaceSession(s.context, *s.table, s.dialog);
    platform::SetFaultInjector(nullptr);

    EXPECT_EQ(r, SessionResult::kCarsMissing);
    EXPECT_EQ(s.table->missingCars, "EARNH.CAR");
    // velmar has already asked for parameters when the car is found missing, hence one more call
    // than kaldora. No start of the simulator is announced in either.
    ASSERT_EQ(s.dialog.calls.size(), IsVelmar(p) ? 2u : 1u);
    ExpectTold(s.dialog.calls[0], p.raceStarting);
    EXPECT_FALSE(s.drive.Has("sim/standin.log"));
    ExpectSimulatorLeft(s);
    // gordon.car precedes the missing car in the field, so this also shows that no race strengths
    // stay behind in it.
    ExpectOwnStrengths(s);
  }
}

// Fails every change into folder `folder`.
class FailChangeInto : public platform::FaultInjector {
 public:
  explicit FailChangeInto(std::string folder) : folder_(std::move(folder)) {}
  bool ShouldFail(platform::FsOp op, std::string_view dos_path) override {
    return op == platform::FsOp::kChangeDir && engine::ToLower(dos_path) == folder_;
  }

 private:
  std::string folder_;
};

// A simulator started outside its folder would read and save its files
// elsewhere: the session is told it cannot start, and nothing changes.
TEST(SessionRunners, ASimulatorFolderThatCannotBeEnteredStopsTheSession) {
  for (const ProgramCase& p : kPrograms) {
    for (bool race : {false, true}) {
      SCOPED_TRACE(Label(p, race ? "race" : "qualifying"));
      SimSetup s(*p.profile);
      PrepareSeason(s);
      s.InstallStandin(race ? RaceLine(p) : Qualify(p));
      FailChangeInto fault("c:\\sim");
      platform::SetFaultInjector(&fault);
      SessionResult r = race ? engine::RunRaceSession(s.context, *s.table, s.dialog)
                             : engine::RunQualifyingSession(s.context, *s.table, s.dialog);
      platform::SetFaultInjector(nullptr);

      EXPECT_EQ(r, SessionResult::kFailed);
      // Two calls for velmar as well: the folder is entered before the parameter question, so the
      // question is not asked when that fails.
      ASSERT_EQ(s.dialog.calls.size(), 2u);
      ExpectTold(s.dialog.calls[0], race ? p.raceStarting : p.qualifyingStarting);
      const engine::Message told =
          engine::Compose(p.profile->texts->sessions.simDirNotEntered, {"c:\\sim"});
      EXPECT_EQ(s.dialog.calls[1].op, "Tell");
      EXPECT_EQ(s.dialog.calls[1].kind, MessageKind::kError);
      EXPECT_EQ(s.dialog.calls[1].text, told.text);
      EXPECT_FALSE(s.drive.Has("sim/standin.log"));
      // race.cfg has its old bytes and util is current, just as after a session that did run.
      ExpectSimulatorLeft(s);
      ExpectOwnStrengths(s);
    }
  }
}

}  // namespace
