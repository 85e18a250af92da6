// What the commands of season_check share: the row of the command table
// that each command fills in (cli.cpp holds the table; each command lives in
// its own source file), its options parsed with getopt_long, and host paths
// turned into DOS paths and back into the form the user typed them in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace season_tools {

struct CommandOutput {
  std::string& out;  // what the command did or found
  std::string& err;  // command line mistakes and failures to do anything
};

struct Command {
  const char* name;      // "--history"; "" for the default command, the check
  const char* title;     // the heading of its part of --help
  const char* synopsis;  // what follows the name in a usage line
  const char* summary;   // what it does, one paragraph of --help
  const char* options;   // its options, a "  --name=VALUE  what" line each, or ""
  // args: the command line after the command's name.
  int (*run)(const std::vector<std::string>& args, CommandOutput& io);
};

// A command line mistake: the reason, the usage lines, status 2.
int UsageError(CommandOutput& io, const std::string& why);

// One long option that takes a value ("--sim X" or "--sim=X"); the value
// given last counts.
struct ValueOption {
  const char* name;
  std::string* value;
};

// One long option that takes no value ("--replace").
struct FlagOption {
  const char* name;
  bool* set;
};

// Parses args with getopt_long (options may stand anywhere among the
// operands; "--" ends them). False, with why set, for an unknown option or
// one without its value.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<ValueOption>& options,
                  std::vector<std::string>& operands, std::string& why,
                  const std::vector<FlagOption>& flags = {});

// The DOS path of a host path, made absolute first; "" when no drive maps it.
std::string DosPath(const std::string& host);

// The DOS path of the util directory given on the command line, or nothing
// (told in err) when it is not there.
std::optional<std::string> UtilDir(const std::string& host, CommandOutput& io);

// DOS paths told back in the form in which the user typed the folder or file
// they lie in: "util/races/03/03.set" for c:\util\races\03\03.set when the
// user typed "util" for c:\util. Paths under nothing the user typed (the
// simulator that a season file names) stay as that file has them.
class UserPaths {
 public:
  void Add(std::string dos, std::string asTyped);
  std::string Show(std::string_view dos) const;

 private:
  std::vector<std::pair<std::string, std::string>> roots_;  // longest DOS path first
};

// The commands, each in its own source file.
int RunCheck(const std::vector<std::string>& args, CommandOutput& io);    // check_command.cpp
int RunHistory(const std::vector<std::string>& args, CommandOutput& io);  // history_command.cpp
int RunUndo(const std::vector<std::string>& args, CommandOutput& io);     // undo_command.cpp
int RunBuild(const std::vector<std::string>& args, CommandOutput& io);    // sheets_command.cpp
int RunExport(const std::vector<std::string>& args, CommandOutput& io);   // sheets_command.cpp
int RunNewSeason(const std::vector<std::string>& args,
                 CommandOutput& io);                                      // new_season_command.cpp
int RunVerify(const std::vector<std::string>& args, CommandOutput& io);   // verify_command.cpp
int RunRebuild(const std::vector<std::string>& args, CommandOutput& io);  // verify_command.cpp

}  // namespace season_tools
