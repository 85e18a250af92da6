// The check: season_check [--sim=EXE] [--program=kaldora|velmar] UTILDIR
#include <filesystem>

#include "engine/season.h"
#include "tools/season_check/command.h"
#include "tools/season_check/season_check.h"

namespace season_tools {

// The value set in program beforehand is its default, because ParseOptions writes only to the
// options that it meets.
int RunCheck(const std::vector<std::string>& args, CommandOutput& io) {
  std::string sim, program = "kaldora";
  std::vector<std::string> operands;
  std::string why;
  if (!ParseOptions(args, {{"sim", &sim}, {"program", &program}}, operands, why)) {
    return UsageError(io, why);
  }
  if (operands.empty()) return UsageError(io, "no util directory given");
  if (operands.size() > 1) return UsageError(io, "unexpected argument: " + operands[1]);
  const engine::SeasonProfile* profile = &engine::KaldoraWindowsProfile();
  if (program == "velmar") {
    profile = &engine::VelmarProfile();
  } else if (program != "kaldora") {
    return UsageError(io, "unknown program: " + program);
  }
  std::string simDos;
  // Without --sim, simDos stays empty and goes to CheckSeason that way. A path given but not
  // translatable stops here instead of passing for no simulator.
  if (!sim.empty() && (simDos = DosPath(sim)).empty()) {
    return UsageError(io, "the simulator's path is on no drive: " + sim);
  }
  std::optional<std::string> util = UtilDir(operands[0], io);
  if (!util) return 2;

  UserPaths paths;
  paths.Add(*util, operands[0]);
  if (!simDos.empty()) {
    paths.Add(simDos, sim);
    const std::size_t cut = simDos.rfind('\\');
    if (cut != std::string::npos) {
      // The simulator's folder is added too, so that files beside the executable are also shown as
      // typed. A cut at 2 means a drive root, which keeps its backslash: c:\n2sim gives c:\, while
      // c:\sim\n2sim gives c:\sim.
      paths.Add(simDos.substr(0, cut == 2 ? 3 : cut),
                std::filesystem::path(sim).parent_path().string());
    }
  }
  CheckReport report = CheckSeason(
      {*util, simDos, profile, [&paths](std::string_view dos) { return paths.Show(dos); }});
  io.out += FormatReport(report);
  // A check that was skipped counts like a problem, so 0 means that everything was checked.
  return report.problems.empty() && report.skipped.empty() ? 0 : 1;
}

}  // namespace season_tools
