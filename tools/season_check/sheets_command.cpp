// Seasons from CSV files and back:
//   season_check --build CSVDIR UTILDIR [--replace] [--sim=EXE] [--program=NAME]
//   season_check --export UTILDIR CSVDIR [--sim=EXE]
#include <filesystem>

#include "engine/season.h"
#include "tools/season_check/command.h"
#include "tools/season_check/csv_season.h"

namespace season_tools {
namespace {

// Two folders, an optional simulator and program.
struct SheetsLine {
  std::vector<std::string> folders;
  // sim keeps the path as typed, for messages, and simDos is its DOS form; both stay empty without
  // --sim.
  std::string sim, simDos;
  // Only --build can change this, so --export takes its race limit from this default.
  const engine::SeasonProfile* profile = &engine::KaldoraWindowsProfile();
  bool replace = false;
};

// Fills line for both commands; build decides which options are offered and how the message for a
// missing folder is worded. Returns 0 once line is complete, and the callers pass any other status
// straight back.
int ParseSheetsLine(const std::vector<std::string>& args, const char* command, bool build,
                    SheetsLine& line, CommandOutput& io) {
  std::string program = "kaldora", why;
  std::vector<FlagOption> flags;
  if (build) flags.push_back({"replace", &line.replace});
  std::vector<ValueOption> options = {{"sim", &line.sim}};
  if (build) options.push_back({"program", &program});
  if (!ParseOptions(args, options, line.folders, why, flags)) return UsageError(io, why);
  if (line.folders.size() < 2) {
    return UsageError(io, std::string(command) + (build ? " needs a CSV folder and a util folder"
                                                        : " needs a util folder and a CSV folder"));
  }
  // Past this check there are exactly two folders, so the callers may index 0 and 1.
  if (line.folders.size() > 2) return UsageError(io, "unexpected argument: " + line.folders[2]);
  if (program == "velmar") {
    line.profile = &engine::VelmarProfile();
  } else if (program != "kaldora") {
    return UsageError(io, "unknown program: " + program);
  }
  // The assignment fills simDos as part of the test: an empty DOS path for a given simulator means
  // it lies on no drive. Without --sim nothing is converted.
  if (!line.sim.empty() && (line.simDos = DosPath(line.sim)).empty()) {
    return UsageError(io, "the simulator's path is on no drive: " + line.sim);
  }
  return 0;
}

}  // namespace

int RunBuild(const std::vector<std::string>& args, CommandOutput& io) {
  SheetsLine line;
  if (int status = ParseSheetsLine(args, "--build", true, line, io)) return status;
  BuildRequest request;
  request.csvDir = DosPath(line.folders[0]);
  request.utilDir = DosPath(line.folders[1]);
  request.csvShown = line.folders[0];
  // Made absolute and normalised: ../util typed in /home/a/demo is shown as /home/a/util.
  request.utilShown = std::filesystem::absolute(line.folders[1]).lexically_normal().string();
  // Tested before BuildSeason is called. When both folders fail, only the CSV folder is named.
  if (request.csvDir.empty() || request.utilDir.empty()) {
    io.out += "season_check: " + (request.csvDir.empty() ? line.folders[0] : line.folders[1]) +
              " is on no drive; nothing was written.\n";
    return 1;
  }
  request.replace = line.replace;
  request.maxRaces = line.profile->maxRaceCount;
  request.simExePath = line.simDos;
  request.profile = line.profile;
  // The check of the written season names the paths as the user typed them.
  UserPaths paths;
  paths.Add(request.utilDir, line.folders[1]);
  if (!line.simDos.empty()) paths.Add(line.simDos, line.sim);
  // Captures paths by copy, so the function stored in request does not depend on this local.
  request.show = [paths](std::string_view dos) { return paths.Show(dos); };
  return BuildSeason(request, io.out);
}

int RunExport(const std::vector<std::string>& args, CommandOutput& io) {
  SheetsLine line;
  if (int status = ParseSheetsLine(args, "--export", false, line, io)) return status;
  std::optional<std::string> util = UtilDir(line.folders[0], io);
  if (!util) return 2;
  const std::string csvDos = DosPath(line.folders[1]);
  if (csvDos.empty()) {
    io.out += "season_check: " + line.folders[1] + " is on no drive; nothing was exported.\n";
    return 1;
  }
  // The values are matched by position: util folder and simulator as DOS paths, then the CSV
  // folder first as a DOS path and then as typed.
  return ExportSeason({*util, line.simDos, csvDos, line.folders[1], line.profile->maxRaceCount},
                      io.out);
}

}  // namespace season_tools
