// season_check built where there is no libcsv (the Windows cross build):
// the CSV commands tell that they are not in this build.
#include "tools/season_check/csv_season.h"

namespace season_tools {

int BuildSeason(const BuildRequest&, std::string& out) {
  out += "season_check: this build has no CSV reader (libcsv); --build is not available.\n";
  return 1;
}

int ExportSeason(const ExportRequest&, std::string& out) {
  out += "season_check: this build has no CSV reader (libcsv); --export is not available.\n";
  return 1;
}

}  // namespace season_tools
