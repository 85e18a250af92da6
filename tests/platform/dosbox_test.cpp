// Which programs start through DOSBox, and the command line DOSBox gets.
#include "platform/dosbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/program_kind.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_drive.h"

namespace {

using platform::DosboxRefusal;
using platform::ProgramKind;
using testing_support::Backing;
using testing_support::TempDrive;

// A little-endian 32-bit value as four bytes.
std::string U32(std::uint32_t v) {
  std::string out;
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
  return out;
}

// An MZ header of 64 bytes whose new-header field points at `at`, then
// `tail`.
std::string Mz(std::uint32_t at, const std::string& tail) {
  std::string head = "MZ" + std::string(0x3a, '\x90') + U32(at);
  return head + tail;
}

class FailOn : public platform::FaultInjector {
 public:
  explicit FailOn(platform::FsOp op) : op_(op) { platform::SetFaultInjector(this); }
  ~FailOn() override { platform::SetFaultInjector(nullptr); }
  bool ShouldFail(platform::FsOp op, std::string_view) override { return op == op_; }

 private:
  platform::FsOp op_;
};

class Kinds : public testing::TestWithParam<Backing> {};

TEST_P(Kinds, AreToldFromTheFirstBytes) {
  TempDrive drive('C', GetParam());
  struct Case {
    const char* name;
    std::string bytes;
    ProgramKind kind;
  } cases[] = {
      // A DOS program: a 28-byte header is all DOS needs.
      {"n2.exe", "MZ" + std::string(26, '\0') + "\xb8\x00\x4c\xcd\x21", ProgramKind::kDos},
      {"ZMORDER.EXE", "ZM" + std::string(80, '\0'), ProgramKind::kDos},
      {"nascar.exe", Mz(0x80, std::string(0x40, '\0') + "PE" + std::string(2, '\0')),
       ProgramKind::kNative},
      // DOS/4GW and friends: an LE or LX image behind the DOS stub.
      {"nascar.exe", Mz(0x80, std::string(0x40, '\0') + "LE" + std::string(2, '\0')),
       ProgramKind::kDos},
      {"nascar.exe", Mz(0x40, "LX\0\0" + std::string(60, '\0')), ProgramKind::kDos},
      // A pointer past the end, or into the DOS header itself, leads nowhere.
      {"nascar.exe", Mz(0x1000, "PE\0\0"), ProgramKind::kDos},
      {"nascar.exe", Mz(0x3c, "PE\0\0"), ProgramKind::kDos},
      {"n2sim",
       "\x7f"
       "ELF\x02\x01\x01" +
           std::string(57, '\0'),
       ProgramKind::kNative},
      {"n2sim.sh", "#!/bin/sh\nexit 0\n", ProgramKind::kNative},
      {"N2.BAT", "@echo off\r\nN2.EXE %1\r\n", ProgramKind::kDos},
      {"n2.com", "\xb8\x00\x4c\xcd\x21", ProgramKind::kDos},
      // A script named as a batch file is a script.
      {"n2.bat", "#!/bin/sh\n", ProgramKind::kNative},
      {"empty", "", ProgramKind::kNative},
      {"EMPTY.COM", "", ProgramKind::kDos},
      {"short", "M", ProgramKind::kNative},
      {"short.exe", "MZ", ProgramKind::kDos},
      {"text.txt", "MY NOTES", ProgramKind::kNative},
  };
  for (const Case& c : cases) {
    drive.Write(std::string("sim/") + c.name, c.bytes);
    EXPECT_EQ(platform::ProgramKindOf(drive.Dos("\\sim\\") + c.name), c.kind)
        << c.name << " holding " << c.bytes.size() << " bytes";
    drive.Remove(std::string("sim/") + c.name);
  }
  EXPECT_EQ(platform::ProgramKindOf(drive.Dos("\\sim\\missing.exe")), ProgramKind::kNative);
}

// A file that cannot be opened or read is started as before, and fails as
// before.
TEST_P(Kinds, OfAnUnreadableFileAreNative) {
  TempDrive drive('C', GetParam());
  drive.Write("sim/n2.com", "MZ" + std::string(60, '\0'));
  for (platform::FsOp op : {platform::FsOp::kOpen, platform::FsOp::kRead}) {
    FailOn fail(op);
    EXPECT_EQ(platform::ProgramKindOf(drive.Dos("\\sim\\n2.com")), ProgramKind::kNative)
        << platform::FsOpName(op);
  }
}

INSTANTIATE_TEST_SUITE_P(Backings, Kinds, testing::Values(Backing::kHost, Backing::kMemory),
                         [](const testing::TestParamInfo<Backing>& info) {
                           return testing_support::BackingName(info.param);
                         });

#ifndef _WIN32
// A PATH and KV_DOSBOX of the test's own while it runs.
class Environment {
 public:
  Environment(const std::string& path, const char* dosbox) {
    env_.Set("PATH", path.c_str());
    env_.Set(platform::kDosboxVariable, dosbox);
  }

 private:
  testing_support::ScopedEnv env_;
};

void MakeProgram(const TempDrive& drive, const std::string& rel) {
  drive.Write(rel, "#!/bin/sh\n");
  std::filesystem::permissions(drive.Host(rel), std::filesystem::perms::owner_all);
}

TEST(FindDosbox, TakesTheNamedProgramThenTheVariableThenPath) {
  TempDrive drive;
  MakeProgram(drive, "named/my dosbox");
  MakeProgram(drive, "variable/dosbox-x");
  MakeProgram(drive, "path1/dosbox-x");
  MakeProgram(drive, "path2/dosbox");
  drive.Write("path0/dosbox", "not executable");
  MakeProgram(drive, "dosbox");
  const std::string root = drive.root().string();
  const std::string path = "bin:" + root + "/path0:" + root + "/path1:" + root + "/path2";
  drive.Enter();
  struct Case {
    std::string named;
    std::string variable;  // "" leaves it unset
    std::string found;     // "" for none
  } cases[] = {
      // The named program, its line end and outer blanks dropped, is the
      // only place looked at.
      {" " + root + "/named/my dosbox\r\n", "", root + "/named/my dosbox"},
      {root + "/named/missing", "", ""},
      {root + "/named", "", ""},
      // A path, never a command line or a relative name.
      {root + "/named/my dosbox -c exit", "", ""},
      {"dosbox", "", ""},
      {"", root + "/variable/dosbox-x", root + "/variable/dosbox-x"},
      {"", "/no/such/dosbox", ""},
      // PATH: "dosbox" in any folder first (a file that cannot run is
      // passed over), then the other names; "bin" (relative) is not looked
      // in, nor the current folder.
      {"", "", root + "/path2/dosbox"},
  };
  for (const Case& c : cases) {
    Environment env(path, c.variable.empty() ? nullptr : c.variable.c_str());
    std::optional<platform::FoundDosbox> found = platform::FindDosbox(c.named);
    EXPECT_EQ(found ? found->hostPath : "", c.found) << c.named << " / " << c.variable;
    if (found) {
      EXPECT_EQ(platform::HostPath(found->program), c.found);
    }
  }
  Environment only_x(root + "/path1", nullptr);
  EXPECT_EQ(platform::FindDosbox("")->hostPath, root + "/path1/dosbox-x");
  Environment none(root + "/path0", nullptr);
  EXPECT_FALSE(platform::FindDosbox(""));
}

// The simulator C:\games\nascar\N2.EXE on a host drive, and a DOSBox.
class CommandLine : public testing::Test {
 protected:
  CommandLine() {
    drive.Write("games/nascar/N2.EXE", "MZ");
    games = drive.root().string() + "/games";
  }
  platform::DosboxCommand Line(const std::string& program,
                               const std::vector<std::string>& params = {}) {
    return platform::DosboxCommandLine(dosbox, drive.Dos(program), params);
  }
  TempDrive drive;
  platform::FoundDosbox dosbox{"Z:\\usr\\bin\\dosbox", "/usr/bin/dosbox"};
  std::string games;
};

TEST_F(CommandLine, MountsTheFolderAboveAndRunsTheProgramInItsFolder) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe", {"-x", "", "two words"}).args,
            (Args{"/usr/bin/dosbox", "-noautoexec", "-c", "mount C \"" + games + "\"", "-c",
                  "C:", "-c", "cd \\NASCAR", "-c", "N2.EXE -x two words", "-c", "exit"}));
  // A batch file is called, or it would take the rest of the lines.
  drive.Write("games/nascar/n2.bat", "N2.EXE\r\n");
  EXPECT_EQ(Line("\\games\\nascar\\n2.bat").args,
            (Args{"/usr/bin/dosbox", "-noautoexec", "-c", "mount C \"" + games + "\"", "-c",
                  "C:", "-c", "cd \\NASCAR", "-c", "call N2.BAT", "-c", "exit"}));
  // A program at the root of the host.
  EXPECT_EQ(platform::DosboxCommandLine(dosbox, "Z:\\n2.com", {}).args,
            (Args{"/usr/bin/dosbox", "-noautoexec", "-c", "mount C \"/\"", "-c", "C:", "-c",
                  "cd \\", "-c", "N2.COM", "-c", "exit"}));
}

TEST_F(CommandLine, TakesThePlayersConfigurationAndItsMounts) {
  using Args = std::vector<std::string>;
  const std::string conf = drive.root().string() + "/games/nascar/DOSBOX.CONF";
  // A mount of the player's that holds the simulator decides its drive.
  drive.Write("games/nascar/DOSBOX.CONF",
              "[sdl]\r\nfullscreen=false\r\nmount x /nowhere\r\n[autoexec]\r\n"
              "@mount c \"" +
                  games +
                  "\"\r\n  imgmount d /cd/nascar.iso -t iso\r\n"
                  "c:\r\ncd nascar\r\nN2.EXE\r\n[other]\r\nmount e /x\r\n");
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe").args,
            (Args{"/usr/bin/dosbox", "-conf", conf, "-noautoexec", "-c",
                  "mount c \"" + games + "\"", "-c", "imgmount d /cd/nascar.iso -t iso", "-c",
                  "C:", "-c", "cd \\NASCAR", "-c", "N2.EXE", "-c", "exit"}));
  // Of two, the one that holds more of its folder; a drive C: elsewhere
  // moves ours to the first free letter.
  drive.Write("games/nascar/DOSBOX.CONF",
              "[autoexec]\nmount c " + drive.root().string() + "\nmount G " + games + "/nascar/\n");
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe").args,
            (Args{"/usr/bin/dosbox", "-conf", conf, "-noautoexec", "-c",
                  "mount c " + drive.root().string(), "-c", "mount G " + games + "/nascar/", "-c",
                  "G:", "-c", "cd \\", "-c", "N2.EXE", "-c", "exit"}));
  drive.Write("games/nascar/DOSBOX.CONF", "[autoexec]\nmount c /elsewhere\nmount d /cd\n");
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe").args,
            (Args{"/usr/bin/dosbox", "-conf", conf, "-noautoexec", "-c", "mount c /elsewhere", "-c",
                  "mount d /cd", "-c", "mount E \"" + games + "\"", "-c", "E:", "-c", "cd \\NASCAR",
                  "-c", "N2.EXE", "-c", "exit"}));
}

// Outside input never becomes a command of DOSBox's shell, and a name that
// DOS sees only under DOSBox's short alias is told before anything runs.
TEST_F(CommandLine, RefusesWhatDosboxWouldReadAsItsOwn) {
  struct Case {
    std::string program;
    std::vector<std::string> params;
    DosboxRefusal refusal;
    std::string refused;
  } cases[] = {
      {"\\games\\nascar\\n2.exe", {"-x", "a&exit"}, DosboxRefusal::kCharacter, "a&exit"},
      {"\\games\\nascar\\n2.exe", {"|", ""}, DosboxRefusal::kCharacter, "|"},
      {"\\games\\nascar\\n2.exe", {">c:\\x"}, DosboxRefusal::kCharacter, ">c:\\x"},
      {"\\games\\nascar\\n2.exe", {"<in"}, DosboxRefusal::kCharacter, "<in"},
      {"\\games\\nascar\\n2.exe", {"%path%"}, DosboxRefusal::kCharacter, "%path%"},
      {"\\games\\nascar\\n2.exe", {"a\"b"}, DosboxRefusal::kCharacter, "a\"b"},
      {"\\games\\nascar\\n2.exe", {"a\nexit"}, DosboxRefusal::kCharacter, "a\nexit"},
      {"\\games\\nascar\\n2.exe", {"a\rb"}, DosboxRefusal::kCharacter, "a\rb"},
      {"\\games\\Nascar Racing\\n2.exe", {}, DosboxRefusal::kLongName, "Nascar Racing"},
      {"\\games\\nascar2000\\n2.exe", {}, DosboxRefusal::kLongName, "nascar2000"},
      {"\\games\\nascar\\nascar2.exe1", {}, DosboxRefusal::kLongName, "nascar2.exe1"},
      {"\\games\\nascar\\nascar.sim.exe", {}, DosboxRefusal::kLongName, "nascar.sim.exe"},
      {"\\a&b\\nascar\\n2.exe", {}, DosboxRefusal::kCharacter, "/a&b"},
  };
  for (const Case& c : cases) {
    std::string rel = c.program.substr(1);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    drive.Write(rel, "MZ");
    platform::DosboxCommand line = Line(c.program, c.params);
    EXPECT_EQ(line.refusal, c.refusal) << c.program;
    std::string refused =
        c.refused.starts_with("/") ? drive.root().string() + c.refused : c.refused;
    EXPECT_EQ(line.refused, refused) << c.program;
    EXPECT_TRUE(line.args.empty()) << c.program;
  }
  drive.Write("games/nascar/dosbox.conf", "[autoexec]\nmount c /x > nul\n");
  platform::DosboxCommand line = Line("\\games\\nascar\\n2.exe");
  EXPECT_EQ(line.refusal, DosboxRefusal::kCharacter);
  EXPECT_EQ(line.refused, "mount c /x > nul");

  // DOSBox runs 11 -c lines and drops the rest, the "exit" with them: six
  // mounts of the player's beside our five fit, seven do not; one that
  // holds the simulator saves our mount.
  std::string mounts = "[autoexec]\n";
  for (char d : std::string("DEFGHI")) mounts += std::string("mount ") + d + " /x\n";
  drive.Write("games/nascar/dosbox.conf", mounts);
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe").args.size(), 1u + 3u + 2u * 11u);
  drive.Write("games/nascar/dosbox.conf", mounts + "imgmount j /cd.iso\n");
  line = Line("\\games\\nascar\\n2.exe");
  EXPECT_EQ(line.refusal, DosboxRefusal::kTooManyMounts);
  EXPECT_EQ(line.refused, drive.root().string() + "/games/nascar/dosbox.conf");
  drive.Write("games/nascar/dosbox.conf", mounts + "mount c " + games + "\n");
  EXPECT_EQ(Line("\\games\\nascar\\n2.exe").args.size(), 1u + 3u + 2u * 11u);
}
#endif

}  // namespace
