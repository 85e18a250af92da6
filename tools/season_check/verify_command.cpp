// Replaying a season from its race archives:
//   season_check --verify [--program=kaldora|velmar] UTILDIR
//   season_check --rebuild [--program=kaldora|velmar] UTILDIR
#include "engine/season.h"
#include "tools/season_check/command.h"
#include "tools/season_check/replay.h"

namespace season_tools {
namespace {

// The common body of --verify and --rebuild: it settles the profile and the util folder, then
// hands both to run, whose status becomes the command's. The command name serves only the message
// for a missing folder.
int RunReplay(const char* command, int (*run)(const ReplayInput&, std::string&),
              const std::vector<std::string>& args, CommandOutput& io) {
  std::string program;
  std::vector<std::string> operands;
  std::string why;
  if (!ParseOptions(args, {{"program", &program}}, operands, why)) return UsageError(io, why);
  if (operands.empty()) return UsageError(io, std::string(command) + " needs a util directory");
  if (operands.size() > 1) return UsageError(io, "unexpected argument: " + operands[1]);
  // Stays null when no program is named and reaches run that way, unlike --build, which falls back
  // to the Kaldora profile.
  const engine::SeasonProfile* profile = nullptr;
  if (program == "kaldora") {
    profile = &engine::KaldoraWindowsProfile();
  } else if (program == "velmar") {
    profile = &engine::VelmarProfile();
  } else if (!program.empty()) {
    return UsageError(io, "unknown program: " + program);
  }
  std::optional<std::string> util = UtilDir(operands[0], io);
  if (!util) return 2;
  UserPaths paths;
  paths.Add(*util, operands[0]);
  // The lambda refers to the local paths, so run may call it only until it returns and must not
  // keep it.
  return run({*util, profile, [&paths](std::string_view dos) { return paths.Show(dos); }}, io.out);
}

}  // namespace

int RunVerify(const std::vector<std::string>& args, CommandOutput& io) {
  return RunReplay("--verify", VerifySeason, args, io);
}

int RunRebuild(const std::vector<std::string>& args, CommandOutput& io) {
  return RunReplay("--rebuild", RebuildSeason, args, io);
}

}  // namespace season_tools
