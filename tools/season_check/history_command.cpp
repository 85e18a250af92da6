// The season's history: season_check --history UTILDIR [--csv=FILE]
// [--html=FILE] [--sim=EXE]
#include <algorithm>

#include "platform/dosfs.h"
#include "tools/season_check/command.h"
#include "tools/season_check/history.h"

namespace season_tools {
namespace {

// Writes a file that the user named on the command line in one step.
bool WriteOutput(const std::string& host, const std::string& bytes, CommandOutput& io) {
  std::string dos = DosPath(host);
  if (dos.empty() || !platform::ReplaceFileAtomically(dos, bytes, platform::FileMode::kBinary)) {
    io.err += "season_check: could not write " + host + "\n";
    return false;
  }
  return true;
}

}  // namespace

// Returns 1 when an output cannot be written and 0 even when the player stays unmarked, which
// costs only a line in io.out.
int RunHistory(const std::vector<std::string>& args, CommandOutput& io) {
  std::string csv, html, sim;
  std::vector<std::string> operands;
  std::string why;
  if (!ParseOptions(args, {{"csv", &csv}, {"html", &html}, {"sim", &sim}}, operands, why)) {
    return UsageError(io, why);
  }
  if (operands.empty()) return UsageError(io, "--history needs a util directory");
  if (operands.size() > 1) return UsageError(io, "unexpected argument: " + operands[1]);
  if (csv.empty() && html.empty()) return UsageError(io, "--history needs --csv or --html");
  std::string simDos;
  // simDos stays empty without --sim, and FindPlayerName then takes the simulator's path from a
  // season file.
  if (!sim.empty() && (simDos = DosPath(sim)).empty()) {
    return UsageError(io, "the simulator's path is on no drive: " + sim);
  }
  std::optional<std::string> util = UtilDir(operands[0], io);
  if (!util) return 2;

  // The limit keeps out the old report of a race that was taken back. An empty history still gets
  // its files written and is told as "0 races".
  std::vector<RaceStandings> history = ReadSeasonHistory(*util, LastScoredRace(*util));
  // The CSV goes first, so it stays on disk when writing the page fails afterwards.
  if (!csv.empty() && !WriteOutput(csv, HistoryCsv(history), io)) return 1;
  std::string player, noPlayer;
  if (!html.empty()) {
    if (!history.empty()) player = FindPlayerName(*util, simDos, history.back().race, noPlayer);
    // The two branches make this a temporary copy of the rows, which the const reference keeps
    // alive to the end of the block.
    const std::vector<StandingRow>& rows =
        history.empty() ? std::vector<StandingRow>{} : history.back().rows;
    if (!player.empty() && std::none_of(rows.begin(), rows.end(), [&](const StandingRow& r) {
          return r.driverName == player;
        })) {
      // Only the reason is set here; player still goes to HistoryHtml, which marks nothing for a
      // name outside the last standings.
      noPlayer = player + ", the player, is not in the standings";
    }
    if (!WriteOutput(html, HistoryHtml(history, player), io)) return 1;
  }
  io.out += std::to_string(history.size()) + (history.size() == 1 ? " race" : " races") +
            " of standings written.\n";
  if (!noPlayer.empty()) io.out += "The player's line is not marked: " + noPlayer + ".\n";
  return 0;
}

}  // namespace season_tools
