/*
 * Turns a command line into one call of a command's run function, and builds the usage, help and
 * version texts. Dispatch and texts both rest on kCommands: RunTool compares the first word with
 * the names in its rows, while UsageLines and Help walk the same rows in order, so a new row shows
 * up in all of them. RunTool settles help and version first, then a named command, and otherwise
 * falls back on row 0, which is why the check has to stay first. A command that finds its
 * arguments wrong can return the result of UsageError as its own exit status.
 */
#include "tools/season_check/cli.h"

#include <algorithm>
#include <string_view>

#include "tools/season_check/command.h"
#include "version.h"

namespace season_tools {
namespace {

// The commands of season_check, one row each; the first is the check, which
// runs when the command line starts with no command's name.
const Command kCommands[] = {
    {"", "Checking a season", "[--sim=EXE] [--program=kaldora|velmar] UTILDIR",
     "Checks every race of the season in UTILDIR with the programs' own readers and\n"
     "rules, without writing any file. It prints each problem with its race, file and\n"
     "line, then each check that it could not make and why, then the count of both.",
     "  --sim=EXE       the simulator (default: the one that the season file names)\n"
     "  --program=NAME  kaldora (default) or velmar: whose words and limits\n",
     RunCheck},
    {"--history", "Season history (--history)", "UTILDIR [--csv=FILE] [--html=FILE] [--sim=EXE]",
     "Writes the standings of every scored race as CSV and as one HTML page with a\n"
     "chart of each driver's points.",
     "  --csv=FILE      the CSV file to write\n"
     "  --html=FILE     the HTML page to write\n"
     "  --sim=EXE       the simulator whose car files name the player (default: the\n"
     "                  one that the season file names)\n",
     RunHistory},
    {"--undo", "Taking back a scored race (--undo)", "UTILDIR RACE",
     "Takes back scored race RACE (and every later one): the points file as it was\n"
     "before the race was scored, and the season files set back to the race.",
     "", RunUndo},
    {"--build", "Writing a season from CSV files (--build)",
     "CSVDIR UTILDIR [--replace] [--sim=EXE] [--program=kaldora|velmar]",
     "Writes the season's calendar and race folders into UTILDIR from the CSV files\n"
     "calendar.csv and races/NN.csv in CSVDIR, only when every row is sound; it tells\n"
     "each problem with its file, line and column.",
     "  --replace       replace the calendar and race folders of a season in UTILDIR\n"
     "  --sim=EXE       check the written season with the simulator's cars and tracks\n"
     "                  before it is moved into place\n"
     "  --program=NAME  kaldora (default) or velmar: whose limit of races\n",
     RunBuild},
    {"--export", "Exporting a season to CSV files (--export)", "UTILDIR CSVDIR [--sim=EXE]",
     "Writes the CSV files of the season in UTILDIR into CSVDIR and tells whether a\n"
     "build of them gives back every file of the season byte for byte.",
     "  --sim=EXE       the simulator whose car files give each car's number and driver\n"
     "                  (default: the one that the season file names)\n",
     RunExport},
    {"--new-season", "Putting a finished season away (--new-season)", "UTILDIR [--force]",
     "Moves the season files, the points file, every race's reports and the points\n"
     "copies of --undo into a new folder seasons/DATE of UTILDIR, so that the next\n"
     "start of a program begins a new season at race 01. Nothing is deleted.",
     "  --force         put the season away also when it is not over\n", RunNewSeason},
    {"--verify", "Verifying a season against its race archives (--verify)",
     "[--program=kaldora|velmar] UTILDIR",
     "Scores every scored race again, in memory, from its results NNrace.stn and\n"
     "its calendar line, and compares what that gives with the points file and each\n"
     "race's standings report. Prints \"consistent\", or the first race where the\n"
     "season departs from its archives, how, and the lines that differ. Writes\n"
     "nothing.",
     "  --program=NAME  kaldora or velmar: whose scoring (default: the program whose\n"
     "                  season file names the latest race)\n",
     RunVerify},
    {"--rebuild", "Rebuilding a season from its race archives (--rebuild)",
     "[--program=kaldora|velmar] UTILDIR",
     "Writes the points file and the standings reports as the race archives give\n"
     "them, keeping the old points file beside it under a dated name, and tells what\n"
     "changed. A race whose archive is missing stops it before anything is written.",
     "  --program=NAME  as for --verify\n", RunRebuild},
};

constexpr std::string_view kProgram = "season_check";

// The first row gets the word Usage and later ones get "or:", padded to the same seven columns so
// that the synopses line up. A row without a name adds no extra space, so the check reads
// season_check followed directly by its synopsis.
std::string UsageLines() {
  std::string text;
  for (const Command& c : kCommands) {
    text += text.empty() ? "Usage: " : "  or:  ";
    text += std::string(kProgram) + (*c.name != '\0' ? " " : "") + c.name + " " + c.synopsis + "\n";
  }
  return text + "  or:  " + std::string(kProgram) + " --help | --version\n";
}

std::string Help() {
  std::string text = UsageLines();
  text +=
      "Checks a season of kaldora and velmar before it is shared, writes its history,\n"
      "takes back a scored race, writes a season from CSV files and back, puts a\n"
      "finished season away, or verifies and rebuilds its standings from its race\n"
      "archives. Paths are host paths.\n";
  for (const Command& c : kCommands) {
    text += std::string("\n") + c.title + ":\n";
    // Indented under its heading, which help2man makes a subsection.
    std::string_view summary = c.summary;
    // Takes one line off the front of the summary per turn. The last line has no line break, so
    // find gives npos and min turns that into the length left; the second min keeps remove_prefix
    // within the view. For "ab\ncd" the first turn removes 3 characters and the second 2, which
    // empties it.
    while (!summary.empty()) {
      const std::size_t end = std::min(summary.find('\n'), summary.size());
      text += "  " + std::string(summary.substr(0, end)) + "\n";
      summary.remove_prefix(std::min(end + 1, summary.size()));
    }
    // Option texts carry their own indentation and line ends, so they go in unchanged. A row with
    // an empty text, such as --undo, gets no blank line either.
    if (*c.options != '\0') text += std::string("\n") + c.options;
  }
  text +=
      "\nOther options:\n"
      "  --help          print this help and exit\n"
      "  --version       print the version and exit\n"
      "\nExit status:\n"
      "  0 when the command did all it had to and found no problem, 1 when it found a\n"
      "  problem, could not check everything or did nothing, 2 for a wrong command line.\n";
  return text;
}

std::string Version() {
  // KV_VERSION is joined to its neighbours as adjacent literals, so it has to be a macro that
  // expands to a string literal.
  return std::string(kProgram) + " (kaldora-velmar) " KV_VERSION "\n";
}

}  // namespace

// Gives back 2, the status for a wrong command line, so that a caller can report and leave in one
// return statement. With an empty reason only the usage lines and the hint are added.
int UsageError(CommandOutput& io, const std::string& why) {
  if (!why.empty()) io.err += std::string(kProgram) + ": " + why + "\n";
  io.err += UsageLines() + "Try '" + std::string(kProgram) + " --help' for more information.\n";
  return 2;
}

int RunTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  CommandOutput io{out, err};
  // Help and version come before anything else, so that neither touches a
  // file whatever else the line holds.
  for (const std::string& a : args) {
    // Words after "--" are operands, so a folder really named --help can still be given there.
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out += Help();
      return 0;
    }
  }
  // A second pass, not a second test in the first loop, makes help win over version in whatever
  // order they stand: --version --help prints the help.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--version") {
      out += Version();
      return 0;
    }
  }
  if (!args.empty()) {
    for (const Command& c : kCommands) {
      // A command's name counts only as the first word; in "util --undo" it reaches the check as
      // an ordinary argument. The nameless row is passed over so that an empty first argument is
      // not taken for the check's name and dropped.
      if (*c.name != '\0' && args[0] == c.name) {
        // The name is cut off, so a command sees only its own options and operands.
        return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
      }
    }
  }
  // Nothing is cut off here, as the first word already belongs to the check. An empty command line
  // also comes this way and gets the check's own usage error.
  return kCommands[0].run(args, io);
}

}  // namespace season_tools
