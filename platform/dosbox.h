// DOSBox, for a program that only DOS can run: found where a player keeps
// it, and given the command line with which a player runs the program in
// it (its folder mounted, the player's parameters, DOSBox ending with the
// program). Every piece of the command line is an argument of its own: no
// shell reads it. DOSBox's own shell reads the -c lines, so the texts that
// go into them are checked for the characters it takes as its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The environment variable that may name DOSBox's program on POSIX.
constexpr const char* kDosboxVariable = "KV_DOSBOX";

struct FoundDosbox {
  std::string program;   // what to start (a path for SpawnAndWait)
  std::string hostPath;  // the program's host path: DOSBox's argument 0
};

// A line a player wrote (a program's path), its outer blanks and its line
// end dropped.
std::string_view TrimmedLine(std::string_view line);

// DOSBox's program. `named` (one line a player wrote down, its line end
// and outer blanks dropped) is a path and nothing else, and when it is not
// empty it is the only place looked at: a program there, or nothing. With
// nothing named: on POSIX the program that KV_DOSBOX names, else "dosbox",
// "dosbox-staging" or "dosbox-x" in a folder of PATH (relative folders of
// PATH are passed over); on Windows DOSBox.exe or dosbox-x.exe in a folder
// "DOSBox*" of the program folders, or C:\DOSBox-X.
[[nodiscard]] std::optional<FoundDosbox> FindDosbox(std::string_view named);

enum class DosboxRefusal {
  kNone,
  // A folder or file name on the program's way inside DOSBox that is not a
  // DOS 8.3 name (DOSBox shows it under a short name of its own).
  kLongName,
  // A parameter, path or line of the player's configuration holding a
  // character that DOSBox's shell takes as its own (& | < > % ", control
  // characters).
  kCharacter,
  // The player's configuration holds more mount and imgmount lines than
  // DOSBox runs -c lines beside ours (it runs 11 at most and drops the
  // rest, "exit" with them): `refused` is the configuration's path.
  kTooManyMounts,
};

struct DosboxCommand {
  std::vector<std::string> args;  // DOSBox's whole argument list, argument 0 first
  DosboxRefusal refusal = DosboxRefusal::kNone;
  std::string refused;  // the name or text refused
};

// The command line that runs the DOS program at `program` (a DOS path on a
// host drive) in DOSBox with `params` (empty ones left out), as a player
// runs it: a dosbox.conf beside the program given with -conf, its
// [autoexec] skipped (it often starts the game itself) but its mount and
// imgmount lines given again; the folder above the program's mounted as C:
// unless one of those lines mounts a folder that holds the program (a drive
// C: of the player's own moves it to the first free letter); the program's
// folder made current; a .BAT run with "call"; and "exit", so that DOSBox
// ends with the program. With a refusal, `args` is empty.
[[nodiscard]] DosboxCommand DosboxCommandLine(const FoundDosbox& dosbox, std::string_view program,
                                              std::span<const std::string> params);

}  // namespace platform
