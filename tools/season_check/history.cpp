#include "tools/season_check/history.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/paths.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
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

constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                    "#bcbd22", "#17becf", "#000000", "#aec7e8"};
constexpr const char* kDashes[] = {"", "6 3", "2 2", "8 3 2 3"};
constexpr std::size_t kColourCount = sizeof kColours / sizeof kColours[0];

std::string Chart(const std::vector<RaceStandings>& history) {
  // Drivers in the order of the last standings, then any who left it.
  std::vector<std::string> drivers;
  auto add = [&drivers](const std::string& name) {
    if (std::find(drivers.begin(), drivers.end(), name) == drivers.end()) drivers.push_back(name);
  };
  for (const StandingRow& r : history.back().rows) add(r.driverName);
  for (const RaceStandings& race : history) {
    for (const StandingRow& r : race.rows) add(r.driverName);
  }
  int most = 1;
  for (const RaceStandings& race : history) {
    for (const StandingRow& r : race.rows) most = std::max(most, r.points);
  }
  const int step = TickStep(most);
  const int top = (most + step - 1) / step * step;

  constexpr double kLeft = 60, kTop = 20, kPlotW = 640, kPlotH = 320, kLegendW = 260;
  constexpr double kRowH = 16;
  const double legendH = kTop + kRowH * static_cast<double>(drivers.size()) + 10;
  const double height = std::max(kTop + kPlotH + 40, legendH);
  const double width = kLeft + kPlotW + 20 + kLegendW;
  const std::size_t races = history.size();
  auto x = [&](std::size_t i) {
    return races == 1 ? kLeft + kPlotW / 2
                      : kLeft + kPlotW * static_cast<double>(i) / static_cast<double>(races - 1);
  };
  auto y = [&](int points) { return kTop + kPlotH - kPlotH * points / top; };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) +
                    "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " +
                    Num(height) + "\" role=\"img\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>Points of each driver after each race</title>\n";
  for (int p = 0; p <= top; p += step) {
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y(p)) + "\" x2=\"" + Num(kLeft + kPlotW) +
           "\" y2=\"" + Num(y(p)) + "\" stroke=\"#dddddd\"/>\n";
    svg += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y(p) + 4) + "\" text-anchor=\"end\">" +
           std::to_string(p) + "</text>\n";
  }
  for (std::size_t i = 0; i < races; ++i) {
    svg += "<text x=\"" + Num(x(i)) + "\" y=\"" + Num(kTop + kPlotH + 18) +
           "\" text-anchor=\"middle\">" + history[i].raceText + "</text>\n";
  }
  svg += "<text x=\"" + Num(kLeft + kPlotW / 2) + "\" y=\"" + Num(kTop + kPlotH + 34) +
         "\" text-anchor=\"middle\">Race</text>\n";
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kPlotW) +
         "\" height=\"" + Num(kPlotH) + "\" fill=\"none\" stroke=\"#444444\"/>\n";

  for (std::size_t d = 0; d < drivers.size(); ++d) {
    const std::string colour = kColours[d % kColourCount];
    const std::string dash = kDashes[(d / kColourCount) % 4];
    const std::string style = "stroke=\"" + colour + "\" stroke-width=\"2\"" +
                              (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\"");
    std::string pts;
    for (std::size_t i = 0; i < races; ++i) {
      for (const StandingRow& r : history[i].rows) {
        if (r.driverName != drivers[d]) continue;
        if (!pts.empty()) pts += " ";
        pts += Num(x(i)) + "," + Num(y(r.points));
        break;
      }
    }
    svg += "<g><title>" + Html(drivers[d]) + "</title>";
    if (pts.find(' ') == std::string::npos) {
      std::size_t comma = pts.find(',');
      svg += "<circle cx=\"" + pts.substr(0, comma) + "\" cy=\"" + pts.substr(comma + 1) +
             "\" r=\"3\" fill=\"" + colour + "\"/>";
    } else {
      svg += "<polyline fill=\"none\" " + style + " points=\"" + pts + "\"/>";
    }
    svg += "</g>\n";
    const double ly = kTop + kRowH * static_cast<double>(d) + 8;
    const double lx = kLeft + kPlotW + 20;
    svg += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(lx + 24) + "\" y2=\"" +
           Num(ly) + "\" " + style + "/>";
    svg += "<text x=\"" + Num(lx + 30) + "\" y=\"" + Num(ly + 4) + "\">" + Html(drivers[d]) +
           "</text>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

std::vector<RaceStandings> ReadSeasonHistory(const std::string& utilDir, int lastRace) {
  std::vector<RaceStandings> history;
  for (int race = 1; race <= std::min(lastRace, kMostRaces); ++race) {
    const std::string path = engine::ToLower(engine::UtilFilePath(
        utilDir, engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings)));
    if (std::optional<RaceStandings> r = ReadReport(path, race)) history.push_back(std::move(*r));
  }
  return history;
}

int LastScoredRace(const std::string& utilDir) {
  int next = 0;
  for (const char* name : engine::kSeasonFileNames) {
    if (std::optional<engine::SeasonFileData> d =
            engine::PeekSeasonFile(engine::UtilFilePath(utilDir, name))) {
      next = std::max(next, static_cast<int>(d->raceNumber));
    }
  }
  return next == 0 ? kMostRaces : next - 1;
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

std::string HistoryHtml(const std::vector<RaceStandings>& history) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Season standings</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 2em; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #999999; padding: 2px 8px; }\n"
      "td.n { text-align: right; }\n"
      "</style>\n</head>\n<body>\n";
  if (history.empty()) {
    return out +
           "<h1>Season standings</h1>\n<p>No race of the season has been scored.</p>\n"
           "</body>\n</html>\n";
  }
  const RaceStandings& last = history.back();
  out += "<h1>Season standings after race " + last.raceText + "</h1>\n";
  out += "<p>at '" + Html(last.eventName) + "' ('" + Html(last.trackName) + "' track)</p>\n";
  out +=
      "<table>\n<tr><th>Pos.</th><th>#num</th><th>Driver</th><th>points</th><th>starts</th>"
      "<th>wins</th><th>poles</th><th>lcompl</th><th>lled</th><th>top5</th><th>top10</th>"
      "<th>best</th><th>worst</th></tr>\n";
  for (const StandingRow& r : last.rows) {
    out += "<tr><td class=\"n\">" + std::to_string(r.position) + "</td><td class=\"n\">" +
           std::to_string(r.carNumber) + "</td><td>" + Html(r.driverName) + "</td>";
    for (int v : {r.points, r.starts, r.wins, r.poles, r.lapsCompleted, r.lapsLed, r.top5, r.top10,
                  r.bestFinish, r.worstFinish}) {
      out += "<td class=\"n\">" + std::to_string(v) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n<h2>Points over the races</h2>\n";
  out += Chart(history);
  out += "<h2>Races</h2>\n<table>\n<tr><th>Race</th><th>Event</th><th>Track</th></tr>\n";
  for (const RaceStandings& race : history) {
    out += "<tr><td class=\"n\">" + race.raceText + "</td><td>" + Html(race.eventName) +
           "</td><td>" + Html(race.trackName) + "</td></tr>\n";
  }
  return out + "</table>\n</body>\n</html>\n";
}

}  // namespace season_tools
