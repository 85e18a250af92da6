#include "tools/season_check/history.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/season.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "platform/dosfs.h"
#include "tools/season_check/season_check.h"

namespace season_tools {
namespace {

constexpr int kMostRaces = 255;
constexpr std::size_t kReportLineChars = 300;

std::string_view Content(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
  std::size_t a = text.find(open);
  if (a == std::string_view::npos) return {};
  a += open.size();
  std::size_t b = text.find(close, a);
  return b == std::string_view::npos ? text.substr(a) : text.substr(a, b - a);
}

bool ReadInt(std::string_view& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::size_t digits = i;
  long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000) {
    v = v * 10 + (text[i++] - '0');
  }
  if (i == digits) return false;
  value = static_cast<int>(negative ? -v : v);
  text.remove_prefix(i);
  return true;
}

// A row of the report: position and car number, the name (names never
// hold two blanks in a row), then the eleven totals.
std::optional<StandingRow> ParseRow(std::string_view line) {
  StandingRow row;
  if (!ReadInt(line, row.position) || !ReadInt(line, row.carNumber)) return std::nullopt;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  std::size_t end = line.find("  ");
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  row.driverName = std::string(line.substr(0, end));
  line.remove_prefix(end);
  int* fields[] = {&row.points,  &row.starts, &row.wins,  &row.poles,      &row.lapsCompleted,
                   &row.lapsLed, &row.top5,   &row.top10, &row.bestFinish, &row.worstFinish};
  for (int* f : fields) {
    if (!ReadInt(line, *f)) return std::nullopt;
  }
  if (line.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return row;
}

std::optional<RaceStandings> ReadReport(const std::string& path, int race) {
  platform::File file = platform::Open(path, platform::OpenFor::kRead, platform::FileMode::kText);
  if (!file) return std::nullopt;
  RaceStandings out;
  out.race = race;
  out.raceText = engine::RaceText(race);
  std::string line;
  bool inRows = false;
  int n = 0;
  while (file.ReadLine(line, kReportLineChars)) {
    std::string_view c = Content(line);
    if (++n == 2) {
      out.eventName = std::string(Between(c, "at '", "' ('"));
      out.trackName = std::string(Between(c, "' ('", "' track)"));
    }
    if (!inRows) {
      inRows = c.starts_with("====");
      continue;
    }
    if (std::optional<StandingRow> row = ParseRow(c)) out.rows.push_back(std::move(*row));
  }
  return out;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// HTML text: the markup characters escaped, bytes beyond ASCII taken as
// Latin-1 (the reports are 8-bit DOS and Windows text).
std::string Html(std::string_view text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c >= 0x80 || c < 0x20) {
          out += "&#" + std::to_string(c < 0x20 ? 0xFFFD : c) + ";";
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A step between the chart's grid lines of 1, 2 or 5 times a power of ten,
// giving at most six lines.
int TickStep(int most) {
  int step = 1;
  for (;;) {
    for (int m : {1, 2, 5}) {
      if (most <= step * m * 6) return step * m;
    }
    step *= 10;
  }
}

// The chart's look: the player's line on top and strong, the season's top
// five in colour and labelled at their line ends, every other driver a thin
// grey line behind them.
constexpr const char* kPlayerColour = "#c0001a";
constexpr const char* kTopColours[] = {"#1f5fa8", "#2e8b3a", "#d17a00", "#7a4fa0", "#00838f"};
constexpr const char* kOtherColour = "#c4c4c4";
constexpr std::size_t kLabelled = 5;

// The width of a text of the chart's 12 px sans-serif, a little generous.
double TextWidth(std::string_view text, double fontSize = 12) {
  return static_cast<double>(text.size()) * fontSize * 0.6;
}

struct DriverLine {
  std::string name;
  std::vector<std::pair<std::size_t, int>> points;  // (race index, points)
  int rank = 0;                                     // in the last standings, 1 = leader; 0: left
  bool player = false;
};

std::string Chart(const std::vector<RaceStandings>& history, const std::string& playerName) {
  // Drivers in the order of the last standings, then any who left it.
  std::vector<DriverLine> drivers;
  auto find = [&drivers](const std::string& name) {
    return std::find_if(drivers.begin(), drivers.end(),
                        [&name](const DriverLine& d) { return d.name == name; });
  };
  const RaceStandings& last = history.back();
  for (const StandingRow& r : last.rows) {
    if (find(r.driverName) == drivers.end()) {
      drivers.push_back({r.driverName, {}, static_cast<int>(drivers.size()) + 1, false});
    }
  }
  int most = 1;
  for (std::size_t i = 0; i < history.size(); ++i) {
    for (const StandingRow& r : history[i].rows) {
      auto d = find(r.driverName);
      if (d == drivers.end()) {
        drivers.push_back({r.driverName, {}, 0, false});
        d = drivers.end() - 1;
      }
      if (d->points.empty() || d->points.back().first != i) d->points.emplace_back(i, r.points);
      most = std::max(most, r.points);
    }
  }
  for (DriverLine& d : drivers) d.player = !playerName.empty() && d.name == playerName;
  const int step = TickStep(most);
  const int top = (most + step - 1) / step * step;

  // The race labels under the plot: number and event, level while they
  // fit beside each other, else slanted.
  const std::size_t races = history.size();
  std::vector<std::string> eventLabels;
  double longestEvent = 0;
  for (const RaceStandings& r : history) {
    eventLabels.push_back(r.eventName);
    longestEvent = std::max(longestEvent, TextWidth(r.eventName, 11));
  }
  constexpr double kPlotW = 720, kPlotH = 340, kTop = 16;
  const double spacing = races > 1 ? kPlotW / static_cast<double>(races - 1) : kPlotW;
  const bool level = longestEvent + 8 <= spacing;
  constexpr double kSlant = 0.6428;  // sin 40 degrees
  const double labelsH = level ? 34 : 22 + longestEvent * kSlant + 8;

  // Labels at the line ends of the top five and the player, pushed apart
  // so that they never overlap.
  struct Label {
    std::size_t driver;
    double lineY;
    double y;
    std::string text;
  };
  auto y = [&](int points) { return kTop + kPlotH - kPlotH * points / top; };
  std::vector<Label> labels;
  double labelsW = 0;
  for (std::size_t d = 0; d < drivers.size(); ++d) {
    const DriverLine& line = drivers[d];
    if (line.points.empty() || !(line.player || (line.rank >= 1 && line.rank <= 5))) continue;
    std::string text = (line.rank > 0 ? std::to_string(line.rank) + ". " : "") + line.name + " " +
                       std::to_string(line.points.back().second) + (line.player ? " (player)" : "");
    const double at = y(line.points.back().second);
    labelsW = std::max(labelsW, TextWidth(text, line.player ? 13 : 12));
    labels.push_back({d, at, at, std::move(text)});
  }
  std::stable_sort(labels.begin(), labels.end(),
                   [](const Label& a, const Label& b) { return a.lineY < b.lineY; });
  constexpr double kLabelGap = 15;
  for (std::size_t i = 1; i < labels.size(); ++i) {
    labels[i].y = std::max(labels[i].y, labels[i - 1].y + kLabelGap);
  }
  // Labels pushed below the plot's foot move back up together.
  if (!labels.empty() && labels.back().y > kTop + kPlotH + 4) {
    labels.back().y = kTop + kPlotH + 4;
    for (std::size_t i = labels.size() - 1; i-- > 0;) {
      labels[i].y = std::min(labels[i].y, labels[i + 1].y - kLabelGap);
    }
  }

  const double left = 22 + TextWidth(std::to_string(top)) + 12;
  double right = 24 + std::max(labelsW, 10.0) + 8;
  if (!level) right = std::max(right, 12.0);
  const double width = left + kPlotW + right;
  const double height = kTop + kPlotH + labelsH + 20;
  auto x = [&](std::size_t i) {
    return races == 1 ? left + kPlotW / 2
                      : left + kPlotW * static_cast<double>(i) / static_cast<double>(races - 1);
  };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) +
                    "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " +
                    Num(height) + "\" role=\"img\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>Points of each driver after each race</title>\n";
  // The grid and the points axis.
  for (int p = 0; p <= top; p += step) {
    svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(y(p)) + "\" x2=\"" + Num(left + kPlotW) +
           "\" y2=\"" + Num(y(p)) + "\" stroke=\"#e6e6e6\"/>\n";
    svg += "<text x=\"" + Num(left - 6) + "\" y=\"" + Num(y(p) + 4) + "\" text-anchor=\"end\">" +
           std::to_string(p) + "</text>\n";
  }
  svg += "<text transform=\"translate(14 " + Num(kTop + kPlotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" font-weight=\"bold\">Points</text>\n";
  // The race axis: number and event of each race.
  for (std::size_t i = 0; i < races; ++i) {
    const double foot = kTop + kPlotH;
    svg += "<line x1=\"" + Num(x(i)) + "\" y1=\"" + Num(foot) + "\" x2=\"" + Num(x(i)) +
           "\" y2=\"" + Num(foot + 4) + "\" stroke=\"#444444\"/>";
    svg += "<text x=\"" + Num(x(i)) + "\" y=\"" + Num(foot + 16) + "\" text-anchor=\"middle\">" +
           history[i].raceText + "</text>";
    if (level) {
      svg += "<text x=\"" + Num(x(i)) + "\" y=\"" + Num(foot + 30) +
             "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#555555\">" + Html(eventLabels[i]) +
             "</text>\n";
    } else {
      svg += "<text transform=\"translate(" + Num(x(i) + 3) + " " + Num(foot + 26) +
             ") rotate(-40)\" text-anchor=\"end\" font-size=\"11\" fill=\"#555555\">" +
             Html(eventLabels[i]) + "</text>\n";
    }
  }
  svg += "<text x=\"" + Num(left + kPlotW / 2) + "\" y=\"" + Num(height - 6) +
         "\" text-anchor=\"middle\" font-weight=\"bold\">Race (number and event)</text>\n";
  svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kPlotW) +
         "\" height=\"" + Num(kPlotH) + "\" fill=\"none\" stroke=\"#444444\"/>\n";

  // The lines: the others first, then the top five, the player last, so
  // that the strong lines lie on top.
  auto draw = [&](const DriverLine& line, const std::string& colour, double strokeWidth,
                  const char* cls) {
    std::string pts;
    for (const auto& [race, points] : line.points) {
      pts += (pts.empty() ? "" : " ") + Num(x(race)) + "," + Num(y(points));
    }
    svg += "<g class=\"" + std::string(cls) + "\"><title>" + Html(line.name) + "</title>";
    if (line.points.size() == 1) {
      svg += "<circle cx=\"" + Num(x(line.points[0].first)) + "\" cy=\"" +
             Num(y(line.points[0].second)) + "\" r=\"" + Num(strokeWidth + 1) + "\" fill=\"" +
             colour + "\"/>";
    } else {
      svg += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
             Num(strokeWidth) + "\" stroke-linejoin=\"round\" points=\"" + pts + "\"/>";
    }
    if (line.player && line.points.size() > 1) {
      for (const auto& [race, points] : line.points) {
        svg += "<circle cx=\"" + Num(x(race)) + "\" cy=\"" + Num(y(points)) +
               "\" r=\"3.5\" fill=\"" + colour + "\"/>";
      }
    }
    svg += "</g>\n";
  };
  for (const DriverLine& d : drivers) {
    if (!d.player && (d.rank < 1 || d.rank > static_cast<int>(kLabelled))) {
      draw(d, kOtherColour, 1.2, "other");
    }
  }
  for (const DriverLine& d : drivers) {
    if (!d.player && d.rank >= 1 && d.rank <= static_cast<int>(kLabelled)) {
      draw(d, kTopColours[d.rank - 1], 2.2, "top");
    }
  }
  for (const DriverLine& d : drivers) {
    if (d.player) draw(d, kPlayerColour, 4, "player");
  }

  // The labels, each joined to its line's end when it had to move.
  for (const Label& l : labels) {
    const DriverLine& d = drivers[l.driver];
    const std::string colour = d.player ? kPlayerColour : kTopColours[d.rank - 1];
    // The joint starts at the plot's edge, so that it never reads as data
    // where the line ends before the last race.
    const double endX = left + kPlotW;
    svg += "<line x1=\"" + Num(endX + 3) + "\" y1=\"" + Num(l.lineY) + "\" x2=\"" +
           Num(left + kPlotW + 18) + "\" y2=\"" + Num(l.y) + "\" stroke=\"" + colour +
           "\" stroke-width=\"1\"/>";
    svg += "<text class=\"label\" x=\"" + Num(left + kPlotW + 22) + "\" y=\"" + Num(l.y + 4) +
           "\" fill=\"" + colour + "\"" +
           (d.player ? " font-weight=\"bold\" font-size=\"13\"" : "") + ">" + Html(l.text) +
           "</text>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

std::vector<RaceStandings> ReadSeasonHistory(const std::string& utilDir, int lastRace) {
  std::vector<RaceStandings> history;
  // The folder's part of the path lower-cased once; the report names are
  // lower case already, and a season without a season file asks for every
  // race's.
  std::string path = engine::ToLower(engine::InUtilFolder(utilDir, ""));
  const std::size_t folder = path.size();
  for (int race = 1; race <= std::min(lastRace, kMostRaces); ++race) {
    path.resize(folder);
    path += engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings);
    if (std::optional<RaceStandings> r = ReadReport(path, race)) history.push_back(std::move(*r));
  }
  return history;
}

int LastScoredRace(const std::string& utilDir) {
  int next = 0;
  for (const char* name : engine::kSeasonFileNames) {
    if (std::optional<engine::SeasonFileData> d =
            engine::PeekSeasonFile(engine::InUtilFolder(utilDir, name))) {
      next = std::max(next, static_cast<int>(d->raceNumber));
    }
  }
  return next == 0 ? kMostRaces : next - 1;
}

std::string FindPlayerName(const std::string& utilDir, const std::string& simExePath, int race,
                           std::string& why) {
  engine::SeasonContext context(engine::KaldoraWindowsProfile());
  context.utilDir = utilDir;
  context.simExePath = engine::ToLower(simExePath);
  for (const char* name : engine::kSeasonFileNames) {
    if (!context.simExePath.empty()) break;
    if (std::optional<engine::SeasonFileData> d =
            engine::PeekSeasonFile(engine::InUtilFolder(utilDir, name))) {
      context.simExePath = d->simExePath;
    }
  }
  if (context.simExePath.empty()) {
    why = "no simulator is known (no season file names one); give its path with --sim";
    return "";
  }
  context.raceNumber = static_cast<std::uint8_t>(race);
  engine::DerivePaths(context);
  context.currentRace.carCount = 1;  // the player's car only
  const std::string list = engine::RaceCarSetListPath(context);
  auto table = std::make_unique<engine::FieldTable>();
  if (engine::LoadFieldFrom(context, list, *table) == engine::FieldResult::kCarsMissing ||
      table->count == 0) {
    why = "the player's car of race " + context.raceText + " was not found";
    return "";
  }
  return std::string(engine::FieldText(table->entries[0].driverName));
}

std::string HistoryCsv(const std::vector<RaceStandings>& history) {
  std::string out =
      "race,event,track,position,car,driver,points,starts,wins,poles,laps_completed,laps_led,"
      "top5,top10,best_finish,worst_finish\n";
  for (const RaceStandings& race : history) {
    for (const StandingRow& r : race.rows) {
      out += std::to_string(race.race) + "," + CsvField(race.eventName) + "," +
             CsvField(race.trackName) + "," + std::to_string(r.position) + "," +
             std::to_string(r.carNumber) + "," + CsvField(r.driverName);
      for (int v : {r.points, r.starts, r.wins, r.poles, r.lapsCompleted, r.lapsLed, r.top5,
                    r.top10, r.bestFinish, r.worstFinish}) {
        out += ',';
        out += std::to_string(v);
      }
      out += "\n";
    }
  }
  return out;
}

std::string HistoryHtml(const std::vector<RaceStandings>& history, const std::string& playerName) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Season standings</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 2em; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #999999; padding: 2px 8px; }\n"
      "td.n { text-align: right; }\n"
      "tr.player td { font-weight: bold; color: #c0001a; }\n"
      "svg { display: block; max-width: 100%; height: auto; }\n"
      "</style>\n</head>\n<body>\n";
  if (history.empty()) {
    return out +
           "<h1>Season standings</h1>\n<p>No race of the season has been scored.</p>\n"
           "</body>\n</html>\n";
  }
  const RaceStandings& last = history.back();
  out += "<h1>Season standings after race " + last.raceText + "</h1>\n";
  out += "<p>at '" + Html(last.eventName) + "' ('" + Html(last.trackName) + "' track)</p>\n";
  // The chart first: it is what the page is read for at a glance.
  out += "<h2>Points over the races</h2>\n";
  const bool marked = std::any_of(last.rows.begin(), last.rows.end(),
                                  [&](const StandingRow& r) { return r.driverName == playerName; });
  out += marked ? "<p>The thick red line is the player, " + Html(playerName) +
                      "; the season's top five are in colour and named at their line ends.</p>\n"
                : std::string(
                      "<p>The season's top five are in colour and named at their line "
                      "ends; the player is not known, so no line is marked.</p>\n");
  out += Chart(history, marked ? playerName : "");
  out +=
      "<h2>Standings</h2>\n<table>\n<tr><th>Pos.</th><th>#num</th><th>Driver</th><th>points</"
      "th><th>starts</th>"
      "<th>wins</th><th>poles</th><th>lcompl</th><th>lled</th><th>top5</th><th>top10</th>"
      "<th>best</th><th>worst</th></tr>\n";
  for (const StandingRow& r : last.rows) {
    out += r.driverName == playerName ? "<tr class=\"player\">" : "<tr>";
    out += "<td class=\"n\">" + std::to_string(r.position) + "</td><td class=\"n\">" +
           std::to_string(r.carNumber) + "</td><td>" + Html(r.driverName) + "</td>";
    for (int v : {r.points, r.starts, r.wins, r.poles, r.lapsCompleted, r.lapsLed, r.top5, r.top10,
                  r.bestFinish, r.worstFinish}) {
      out += "<td class=\"n\">" + std::to_string(v) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";
  out += "<h2>Races</h2>\n<table>\n<tr><th>Race</th><th>Event</th><th>Track</th></tr>\n";
  for (const RaceStandings& race : history) {
    out += "<tr><td class=\"n\">" + race.raceText + "</td><td>" + Html(race.eventName) +
           "</td><td>" + Html(race.trackName) + "</td></tr>\n";
  }
  return out + "</table>\n</body>\n</html>\n";
}

}  // namespace season_tools
