#include "tools/season_check/cli.h"

#include <filesystem>
#include <optional>

#include "engine/season.h"
#include "platform/dosfs.h"
#include "tools/season_check/csv_season.h"
#include "tools/season_check/history.h"
#include "tools/season_check/season_check.h"
#include "tools/season_check/undo.h"

namespace season_tools {
namespace {

constexpr const char* kUsage =
    "usage: season_check <utildir> [--sim <simulator exe>] [--program kaldora|velmar]\n"
    "       season_check --history <utildir> [--csv <out.csv>] [--html <out.html>]\n"
    "       season_check --undo <utildir> <race>\n"
    "       season_check --build <csvdir> <utildir> [--replace] [--sim <simulator exe>]\n"
    "                    [--program kaldora|velmar]\n"
    "       season_check --export <utildir> <csvdir> [--sim <simulator exe>]\n";

int Usage(std::string& err, const std::string& why = "") {
  if (!why.empty()) err += "season_check: " + why + "\n";
  err += kUsage;
  return 2;
}

// The DOS path of a host path, made absolute first.
std::string DosPath(const std::string& host) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(host, ec);
  if (ec) return "";
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return platform::DosPathOf(text);
}

std::optional<std::string> UtilDir(const std::string& host, std::string& err) {
  std::string dos = DosPath(host);
  if (dos.empty() || !platform::Exists(dos)) {
    err += "season_check: no such util directory: " + host + "\n";
    return std::nullopt;
  }
  return dos;
}

bool WriteOutput(const std::string& host, const std::string& bytes, std::string& err) {
  std::string dos = DosPath(host);
  if (dos.empty() || !platform::ReplaceFileAtomically(dos, bytes, platform::FileMode::kBinary)) {
    err += "season_check: could not write " + host + "\n";
    return false;
  }
  return true;
}

int Check(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::optional<std::string> util;
  std::string sim;
  const engine::SeasonProfile* profile = &engine::KaldoraWindowsProfile();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sim" && i + 1 < args.size()) {
      sim = DosPath(args[++i]);
      if (sim.empty()) return Usage(err, "the simulator's path is on no drive: " + args[i]);
    } else if (args[i] == "--program" && i + 1 < args.size()) {
      const std::string& p = args[++i];
      if (p == "velmar") {
        profile = &engine::VelmarProfile();
      } else if (p != "kaldora") {
        return Usage(err, "unknown program: " + p);
      }
    } else if (!util && !args[i].starts_with("--")) {
      if (!(util = UtilDir(args[i], err))) return 2;
    } else {
      return Usage(err, "unexpected argument: " + args[i]);
    }
  }
  if (!util) return Usage(err);
  CheckReport report = CheckSeason({*util, sim, profile});
  out += FormatReport(report);
  return report.problems.empty() ? 0 : 1;
}

int History(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::optional<std::string> util;
  std::string csv, html;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--csv" && i + 1 < args.size()) {
      csv = args[++i];
    } else if (args[i] == "--html" && i + 1 < args.size()) {
      html = args[++i];
    } else if (!util && !args[i].starts_with("--")) {
      if (!(util = UtilDir(args[i], err))) return 2;
    } else {
      return Usage(err, "unexpected argument: " + args[i]);
    }
  }
  if (!util || (csv.empty() && html.empty())) return Usage(err);
  std::vector<RaceStandings> history = ReadSeasonHistory(*util, LastScoredRace(*util));
  if (!csv.empty() && !WriteOutput(csv, HistoryCsv(history), err)) return 1;
  if (!html.empty() && !WriteOutput(html, HistoryHtml(history), err)) return 1;
  out += std::to_string(history.size()) + (history.size() == 1 ? " race" : " races") +
         " of standings written.\n";
  return 0;
}

int Undo(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.size() != 3) return Usage(err);
  std::optional<std::string> util = UtilDir(args[1], err);
  if (!util) return 2;
  const std::string& number = args[2];
  if (number.empty() || number.size() > 3 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return Usage(err, "not a race number: " + number);
  }
  return UndoRace(*util, std::stoi(number), out);
}

// --build <csvdir> <utildir> and --export <utildir> <csvdir>: the two
// folders first, then the options.
int Sheets(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const bool build = args[0] == "--build";
  std::vector<std::string> folders;
  bool replace = false;
  std::string sim;
  const engine::SeasonProfile* profile = &engine::KaldoraWindowsProfile();
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (build && args[i] == "--replace") {
      replace = true;
    } else if (build && args[i] == "--program" && i + 1 < args.size()) {
      if (args[++i] == "velmar") {
        profile = &engine::VelmarProfile();
      } else if (args[i] != "kaldora") {
        return Usage(err, "unknown program: " + args[i]);
      }
    } else if (args[i] == "--sim" && i + 1 < args.size()) {
      sim = DosPath(args[++i]);
      if (sim.empty()) return Usage(err, "the simulator's path is on no drive: " + args[i]);
    } else if (folders.size() < 2 && !args[i].starts_with("--")) {
      folders.push_back(args[i]);
    } else {
      return Usage(err, "unexpected argument: " + args[i]);
    }
  }
  if (folders.size() != 2) return Usage(err);
  if (build) {
    return BuildSeason({folders[0], folders[1], replace, profile->maxRaceCount, sim, profile}, out);
  }
  std::optional<std::string> util = UtilDir(folders[0], err);
  if (!util) return 2;
  return ExportSeason({*util, sim, folders[1], profile->maxRaceCount}, out);
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.empty()) return Usage(err);
  if (args[0] == "--history") return History(args, out, err);
  if (args[0] == "--undo") return Undo(args, out, err);
  if (args[0] == "--build" || args[0] == "--export") return Sheets(args, out, err);
  if (args[0] == "--help" || args[0] == "-h") {
    out += kUsage;
    return 0;
  }
  return Check(args, out, err);
}

}  // namespace season_tools
