#include "tools/season_check/cli.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/season.h"
#include "platform/dosfs.h"
#include "tools/season_check/history.h"
#include "tools/season_check/new_season.h"
#include "tools/season_check/season_check.h"
#include "tools/season_check/undo.h"

namespace season_tools {
namespace {

constexpr const char* kUsage =
    "usage: season_check <utildir> [--sim <simulator exe>] [--program kaldora|velmar]\n"
    "       season_check --history <utildir> [--csv <out.csv>] [--html <out.html>]\n"
    "       season_check --undo <utildir> <race>\n"
    "       season_check --new-season <utildir> [--force]\n";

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

// Today's date on this machine, as the folder of a season put away is named.
std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16] = "season";
  if (const std::tm* local = std::localtime(&now)) {
    std::strftime(text, sizeof text, "%Y-%m-%d", local);
  }
  return text;
}

int NewSeasonCommand(const std::vector<std::string>& args, std::string& out, std::string& err) {
  NewSeasonInput input;
  std::optional<std::string> util;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--force") {
      input.force = true;
    } else if (!util && !args[i].starts_with("--")) {
      if (!(util = UtilDir(args[i], err))) return 2;
    } else {
      return Usage(err, "unexpected argument: " + args[i]);
    }
  }
  if (!util) return Usage(err);
  input.utilDir = *util;
  input.date = Today();
  return NewSeason(input, out);
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.empty()) return Usage(err);
  if (args[0] == "--history") return History(args, out, err);
  if (args[0] == "--undo") return Undo(args, out, err);
  if (args[0] == "--new-season") return NewSeasonCommand(args, out, err);
  if (args[0] == "--help" || args[0] == "-h") {
    out += kUsage;
    return 0;
  }
  return Check(args, out, err);
}

}  // namespace season_tools
