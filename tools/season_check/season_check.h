// The season checker: every race of a season's calendar checked with the
// programs' own readers and rules, without writing any file, and every
// problem told in the programs' words where they have a message for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/season.h"

namespace season_tools {

struct Problem {
  int race = 0;      // 0: the season as a whole
  std::string file;  // the file the problem is in (or that is missing), as shown
  int line = 0;      // 1-based line of that file; 0 when no line applies
  std::string text;  // '\n' line breaks
};

struct CheckInput {
  std::string utilDir;     // DOS path of the util directory
  std::string simExePath;  // DOS path of the simulator; empty: from the season file
  const engine::SeasonProfile* profile = nullptr;
  // How a DOS path is shown to the user (in problems and in the messages'
  // paths); empty: as it is.
  std::function<std::string(std::string_view)> show;
};

// A check that could not be made, and why.
struct Skip {
  int race = 0;  // 0: the season as a whole
  // One of the checker's own texts each, never freed.
  std::string_view what;  // "the track"
  std::string_view why;   // "no simulator is known"
};

struct CheckReport {
  int races = 0;  // races of the calendar that were checked
  std::vector<Problem> problems;
  std::vector<Skip> skipped;  // in the order of races, then of the checks
};

// Opens every file it reads for reading only.
CheckReport CheckSeason(const CheckInput& input);

// The report as the checker prints it: one block per problem, then one line
// per check skipped for the same reason (naming its races), then a closing
// line with the number of both.
std::string FormatReport(const CheckReport& report);

}  // namespace season_tools
