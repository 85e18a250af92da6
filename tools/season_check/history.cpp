#include "tools/season_check/history.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/cars.h"
#include "engine/paths.h"
#include "engine/season.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/text_fields.h"
#include "platform/dosfs.h"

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

// Blanks, an optional '-' and digits (at most nine: a longer number is
// read as more than one).
bool ReadInt(std::string_view& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t digits = i;
  long v = 0;
  for (; i < text.size() && v < 100000000 && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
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

// printf output appended to out, with no string in between.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Appendf(std::string& out, const char* format, ...) {
  char buf[512];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
  } else if (n > 0) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, again);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// What AppendHtml writes for a byte: 0 the byte itself, 1 to 5 the entity
// kEntities[n - 1], 6 its number.
constexpr const char* kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
constexpr std::array<std::uint8_t, 256> kHtmlKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (std::size_t c = 0; c < kinds.size(); ++c) kinds[c] = c < 0x20 || c >= 0x80 ? 6 : 0;
  kinds['&'] = 1;
  kinds['<'] = 2;
  kinds['>'] = 3;
  kinds['"'] = 4;
  kinds['\''] = 5;
  return kinds;
}();

// HTML text: the markup characters escaped, bytes beyond ASCII taken as
// Latin-1 (the reports are 8-bit DOS and Windows text).
void AppendHtml(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the characters not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::uint8_t kind = kHtmlKinds[c];
    if (kind == 0) continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    if (kind < 6) {
      out += kEntities[kind - 1];
    } else {
      out += "&#";
      out += std::to_string(c < 0x20 ? 0xFFFD : c);
      out += ';';
    }
  }
  out.append(text.substr(plain));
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
  std::string_view name;                            // a row's
  std::vector<std::pair<std::size_t, int>> points;  // (race index, points)
  int rank = 0;                                     // in the last standings, 1 = leader; 0: left
  bool player = false;
};

// The drivers' lines: in the order of the last standings, then any who
// left it; `most` is the most points any driver had after any race.
std::vector<DriverLine> ChartLines(const std::vector<RaceStandings>& history,
                                   std::string_view playerName, int& most) {
  // An index by name, sorted, finds each row's driver.
  std::vector<DriverLine> drivers;
  std::vector<std::pair<std::string_view, std::size_t>> byName;
  auto find = [&](const std::string& name, int rank) -> DriverLine& {
    auto at = std::lower_bound(byName.begin(), byName.end(), std::string_view(name),
                               [](const std::pair<std::string_view, std::size_t>& e,
                                  std::string_view n) { return e.first < n; });
    if (at != byName.end() && at->first == name) return drivers[at->second];
    byName.insert(at, {name, drivers.size()});
    drivers.push_back({name, {}, rank, false});
    return drivers.back();
  };
  const RaceStandings& last = history.back();
  for (const StandingRow& r : last.rows) find(r.driverName, static_cast<int>(drivers.size()) + 1);
  most = 1;
  for (std::size_t i = 0; i < history.size(); ++i) {
    for (const StandingRow& r : history[i].rows) {
      DriverLine& d = find(r.driverName, 0);
      if (d.points.empty() || d.points.back().first != i) d.points.emplace_back(i, r.points);
      most = std::max(most, r.points);
    }
  }
  for (DriverLine& d : drivers) d.player = !playerName.empty() && d.name == playerName;
  return drivers;
}

constexpr double kPlotW = 720, kPlotH = 340, kTop = 16;

// Where the chart's parts go.
struct ChartFrame {
  std::size_t races = 0;
  int step = 1;
  int top = 1;        // the points at the plot's top
  bool level = true;  // the race labels level, else slanted
  double labelsH = 0;
  double left = 0;
  double width = 0;
  double height = 0;

  double X(std::size_t i) const {
    return races == 1 ? left + kPlotW / 2
                      : left + kPlotW * static_cast<double>(i) / static_cast<double>(races - 1);
  }
  double Y(int points) const { return kTop + kPlotH - kPlotH * points / top; }
};

// The points axis and the race labels under the plot: number and event,
// level while they fit beside each other, else slanted.
ChartFrame FrameOf(const std::vector<RaceStandings>& history, int most) {
  ChartFrame f;
  f.step = TickStep(most);
  f.top = (most + f.step - 1) / f.step * f.step;
  f.races = history.size();
  double longestEvent = 0;
  for (const RaceStandings& r : history) {
    longestEvent = std::max(longestEvent, TextWidth(r.eventName, 11));
  }
  const double spacing = f.races > 1 ? kPlotW / static_cast<double>(f.races - 1) : kPlotW;
  f.level = longestEvent + 8 <= spacing;
  constexpr double kSlant = 0.6428;  // sin 40 degrees
  f.labelsH = f.level ? 34 : 22 + longestEvent * kSlant + 8;
  return f;
}

// The frame's width and height, once the labels at the lines' ends are
// known.
void PlaceFrame(ChartFrame& f, double labelsW) {
  f.left = 22 + TextWidth(std::to_string(f.top)) + 12;
  double right = 24 + std::max(labelsW, 10.0) + 8;
  if (!f.level) right = std::max(right, 12.0);
  f.width = f.left + kPlotW + right;
  f.height = kTop + kPlotH + f.labelsH + 20;
}

struct ChartLabel {
  std::size_t driver;
  double lineY;
  double y;
  std::string text;
};

// Labels at the line ends of the top five and the player, pushed apart so
// that they never overlap; labelsW is the widest.
std::vector<ChartLabel> PlaceLabels(const std::vector<DriverLine>& drivers, const ChartFrame& f,
                                    double& labelsW) {
  std::vector<ChartLabel> labels;
  labelsW = 0;
  for (std::size_t d = 0; d < drivers.size(); ++d) {
    const DriverLine& line = drivers[d];
    if (line.points.empty() || !(line.player || (line.rank >= 1 && line.rank <= 5))) continue;
    std::string text;
    if (line.rank > 0) {
      text += std::to_string(line.rank);
      text += ". ";
    }
    text += line.name;
    text += ' ';
    text += std::to_string(line.points.back().second);
    if (line.player) text += " (player)";
    const double at = f.Y(line.points.back().second);
    labelsW = std::max(labelsW, TextWidth(text, line.player ? 13 : 12));
    labels.push_back({d, at, at, std::move(text)});
  }
  std::stable_sort(labels.begin(), labels.end(),
                   [](const ChartLabel& a, const ChartLabel& b) { return a.lineY < b.lineY; });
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
  return labels;
}

// The svg element's start, the grid, both axes and the plot's frame.
void AppendAxes(std::string& out, const std::vector<RaceStandings>& history, const ChartFrame& f) {
  Appendf(out,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.1f\" height=\"%.1f\" "
          "viewBox=\"0 0 %.1f %.1f\" role=\"img\" font-family=\"sans-serif\" "
          "font-size=\"12\">\n",
          f.width, f.height, f.width, f.height);
  out += "<title>Points of each driver after each race</title>\n";
  // The grid and the points axis.
  for (int p = 0; p <= f.top; p += f.step) {
    Appendf(out,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e6e6e6\"/>\n"
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d</text>\n",
            f.left, f.Y(p), f.left + kPlotW, f.Y(p), f.left - 6, f.Y(p) + 4, p);
  }
  Appendf(out,
          "<text transform=\"translate(14 %.1f) rotate(-90)\" text-anchor=\"middle\" "
          "font-weight=\"bold\">Points</text>\n",
          kTop + kPlotH / 2);
  // The race axis: number and event of each race.
  for (std::size_t i = 0; i < f.races; ++i) {
    const double foot = kTop + kPlotH;
    Appendf(out,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#444444\"/>"
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">",
            f.X(i), foot, f.X(i), foot + 4, f.X(i), foot + 16);
    out += history[i].raceText;
    out += "</text>";
    if (f.level) {
      Appendf(out,
              "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"11\" "
              "fill=\"#555555\">",
              f.X(i), foot + 30);
    } else {
      Appendf(out,
              "<text transform=\"translate(%.1f %.1f) rotate(-40)\" text-anchor=\"end\" "
              "font-size=\"11\" fill=\"#555555\">",
              f.X(i) + 3, foot + 26);
    }
    AppendHtml(out, history[i].eventName);
    out += "</text>\n";
  }
  Appendf(out,
          "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-weight=\"bold\">Race "
          "(number and event)</text>\n"
          "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
          "stroke=\"#444444\"/>\n",
          f.left + kPlotW / 2, f.height - 6, f.left, kTop, kPlotW, kPlotH);
}

// One driver's line, in its group.
void AppendDriverLine(std::string& out, const DriverLine& line, const char* colour,
                      double strokeWidth, const char* cls, const ChartFrame& f) {
  out += "<g class=\"";
  out += cls;
  out += "\"><title>";
  AppendHtml(out, line.name);
  out += "</title>";
  if (line.points.size() == 1) {
    Appendf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/>",
            f.X(line.points[0].first), f.Y(line.points[0].second), strokeWidth + 1, colour);
  } else if (line.points.empty()) {
    Appendf(out,
            "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" "
            "stroke-linejoin=\"round\" points=\"\"/>",
            colour, strokeWidth);
  } else {
    Appendf(out,
            "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" "
            "stroke-linejoin=\"round\" points=\"",
            colour, strokeWidth);
    for (std::size_t k = 0; k < line.points.size(); ++k) {
      Appendf(out, "%s%.1f,%.1f", k == 0 ? "" : " ", f.X(line.points[k].first),
              f.Y(line.points[k].second));
    }
    out += "\"/>";
  }
  if (line.player && line.points.size() > 1) {
    for (const auto& [race, points] : line.points) {
      Appendf(out, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.5\" fill=\"%s\"/>", f.X(race),
              f.Y(points), colour);
    }
  }
  out += "</g>\n";
}

// The labels, each joined to its line's end when it had to move.
void AppendLabels(std::string& out, const std::vector<ChartLabel>& labels,
                  const std::vector<DriverLine>& drivers, const ChartFrame& f) {
  for (const ChartLabel& l : labels) {
    const DriverLine& d = drivers[l.driver];
    const char* colour = d.player ? kPlayerColour : kTopColours[d.rank - 1];
    // The joint starts at the plot's edge, so that it never reads as data
    // where the line ends before the last race.
    const double endX = f.left + kPlotW;
    Appendf(out,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
            "stroke-width=\"1\"/>"
            "<text class=\"label\" x=\"%.1f\" y=\"%.1f\" fill=\"%s\"%s>",
            endX + 3, l.lineY, f.left + kPlotW + 18, l.y, colour, f.left + kPlotW + 22, l.y + 4,
            colour, d.player ? " font-weight=\"bold\" font-size=\"13\"" : "");
    AppendHtml(out, l.text);
    out += "</text>\n";
  }
}

// The chart, appended to out.
void AppendChart(std::string& out, const std::vector<RaceStandings>& history,
                 std::string_view playerName) {
  int most = 1;
  const std::vector<DriverLine> drivers = ChartLines(history, playerName, most);
  ChartFrame frame = FrameOf(history, most);
  double labelsW = 0;
  const std::vector<ChartLabel> labels = PlaceLabels(drivers, frame, labelsW);
  PlaceFrame(frame, labelsW);
  AppendAxes(out, history, frame);
  // The lines: the others first, then the top five, the player last, so
  // that the strong lines lie on top.
  const int labelled = static_cast<int>(kLabelled);
  for (const DriverLine& d : drivers) {
    if (!d.player && (d.rank < 1 || d.rank > labelled)) {
      AppendDriverLine(out, d, kOtherColour, 1.2, "other", frame);
    }
  }
  for (const DriverLine& d : drivers) {
    if (!d.player && d.rank >= 1 && d.rank <= labelled) {
      AppendDriverLine(out, d, kTopColours[d.rank - 1], 2.2, "top", frame);
    }
  }
  for (const DriverLine& d : drivers) {
    if (d.player) AppendDriverLine(out, d, kPlayerColour, 4, "player", frame);
  }
  AppendLabels(out, labels, drivers, frame);
  out += "</svg>\n";
}

}  // namespace

std::vector<RaceStandings> ReadSeasonHistory(const std::string& utilDir, int lastRace) {
  std::vector<RaceStandings> history;
  for (int race = 1; race <= std::min(lastRace, kMostRaces); ++race) {
    const std::string path = engine::ToLower(engine::InUtilFolder(
        utilDir, engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings)));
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
  // The race folder's list and the simulator's cars folder are all the
  // paths this needs.
  engine::DeriveSimulatorPaths(context);
  context.raceText = engine::RaceText(race);
  context.currentRace.carCount = 1;  // the player's car only
  const std::string list = engine::RaceCarSetListPath(context);
  // On the stack: a table on the heap for one name cost more than the
  // reading.
  engine::FieldTable table;
  if (engine::LoadFieldFrom(context, list, table) == engine::FieldResult::kCarsMissing ||
      table.count == 0) {
    why = "the player's car of race " + context.raceText + " was not found";
    return "";
  }
  return std::string(engine::FieldText(table.entries[0].driverName));
}

std::string HistoryCsv(const std::vector<RaceStandings>& history) {
  std::string out =
      "race,event,track,position,car,driver,points,starts,wins,poles,laps_completed,laps_led,"
      "top5,top10,best_finish,worst_finish\n";
  for (const RaceStandings& race : history) {
    for (const StandingRow& r : race.rows) {
      out += std::to_string(race.race);
      out += ',';
      AppendCsvField(out, race.eventName);
      out += ',';
      AppendCsvField(out, race.trackName);
      for (int v : {r.position, r.carNumber}) {
        out += ',';
        out += std::to_string(v);
      }
      out += ',';
      AppendCsvField(out, r.driverName);
      for (int v : {r.points, r.starts, r.wins, r.poles, r.lapsCompleted, r.lapsLed, r.top5,
                    r.top10, r.bestFinish, r.worstFinish}) {
        out += ',';
        out += std::to_string(v);
      }
      out += '\n';
    }
  }
  return out;
}

std::string HistoryHtml(const std::vector<RaceStandings>& history, const std::string& playerName) {
  constexpr std::string_view kHead =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Season standings</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 2em; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #999999; padding: 2px 8px; }\n"
      "td.n { text-align: right; }\n"
      "tr.player td { font-weight: bold; color: #c0001a; }\n"
      "svg { display: block; max-width: 100%; height: auto; }\n"
      "</style>\n</head>\n<body>\n";
  std::string out(kHead);
  if (history.empty()) {
    return out +
           "<h1>Season standings</h1>\n<p>No race of the season has been scored.</p>\n"
           "</body>\n</html>\n";
  }
  const RaceStandings& last = history.back();
  out += "<h1>Season standings after race ";
  out += last.raceText;
  out += "</h1>\n<p>at '";
  AppendHtml(out, last.eventName);
  out += "' ('";
  AppendHtml(out, last.trackName);
  out += "' track)</p>\n";
  // The chart first: it is what the page is read for at a glance.
  out += "<h2>Points over the races</h2>\n";
  const bool marked = std::any_of(last.rows.begin(), last.rows.end(),
                                  [&](const StandingRow& r) { return r.driverName == playerName; });
  if (marked) {
    out += "<p>The thick red line is the player, ";
    AppendHtml(out, playerName);
    out += "; the season's top five are in colour and named at their line ends.</p>\n";
  } else {
    out +=
        "<p>The season's top five are in colour and named at their line "
        "ends; the player is not known, so no line is marked.</p>\n";
  }
  AppendChart(out, history, marked ? std::string_view(playerName) : std::string_view());
  out +=
      "<h2>Standings</h2>\n<table>\n<tr><th>Pos.</th><th>#num</th><th>Driver</th><th>points</"
      "th><th>starts</th>"
      "<th>wins</th><th>poles</th><th>lcompl</th><th>lled</th><th>top5</th><th>top10</th>"
      "<th>best</th><th>worst</th></tr>\n";
  for (const StandingRow& r : last.rows) {
    out += r.driverName == playerName ? "<tr class=\"player\">" : "<tr>";
    out += "<td class=\"n\">";
    out += std::to_string(r.position);
    out += "</td><td class=\"n\">";
    out += std::to_string(r.carNumber);
    out += "</td><td>";
    AppendHtml(out, r.driverName);
    out += "</td>";
    for (int v : {r.points, r.starts, r.wins, r.poles, r.lapsCompleted, r.lapsLed, r.top5, r.top10,
                  r.bestFinish, r.worstFinish}) {
      out += "<td class=\"n\">";
      out += std::to_string(v);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";
  out += "<h2>Races</h2>\n<table>\n<tr><th>Race</th><th>Event</th><th>Track</th></tr>\n";
  for (const RaceStandings& race : history) {
    out += "<tr><td class=\"n\">";
    out += race.raceText;
    out += "</td><td>";
    AppendHtml(out, race.eventName);
    out += "</td><td>";
    AppendHtml(out, race.trackName);
    out += "</td></tr>\n";
  }
  out += "</table>\n</body>\n</html>\n";
  return out;
}

}  // namespace season_tools
