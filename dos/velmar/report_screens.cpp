// The three report screens: the qualifying order, the race results and the
// season standings, each with the race's header and a key press at its end.
#include <cstdio>
#include <string>
#include <vector>

#include "dos/graphics/bgi.h"
#include "dos/screens.h"
#include "dos/transcript.h"
#include "dos/velmar/velmar.h"
#include "engine/texts.h"

namespace velmar {
namespace {

const engine::ScreenTexts& Texts() {
  return engine::VelmarTexts().screens;
}

// A line of a report belongs to the player when it holds his name. With no
// name known no line is his (an empty name would be in every line).
bool IsPlayersLine(const Velmar& v, std::string_view line) {
  const std::string& name = v.race.PlayerName();
  return !name.empty() && line.find(name) != std::string_view::npos;
}

// A piece of a report without its last character, the line end (a last
// line without one, or a piece of a longer line, loses its last real
// character).
std::string_view WithoutLastChar(const std::string& line) {
  // The empty case is taken apart because size() - 1 would wrap round to a huge length. The view
  // points into the caller's string, which must outlive it.
  return std::string_view(line.data(), line.empty() ? 0 : line.size() - 1);
}

// The text settings are saved before the header changes the font, for EndReportScreen to put back.
// The banner comes before the header because it clears the whole screen; the header's transcript
// screen then replaces the banner's.
void StartReportScreen(const Velmar& v, const char* caption, bgi::textsettingstype& saved) {
  bgi::clearviewport();
  dos::DrawBanner();
  bgi::gettextsettings(&saved);
  DrawReportHeader(v, caption);
}

// The saved font and justification go back first, so the note and the prompt are measured and
// drawn with the settings from before the report. An empty note is skipped and its y is then
// unused.
void EndReportScreen(const bgi::textsettingstype& saved, const std::string& note,
                     std::int16_t noteY) {
  bgi::settextstyle(saved.font, saved.direction, saved.charsize);
  bgi::settextjustify(saved.horiz, saved.vert);
  if (!note.empty()) {
    bgi::setcolor(bgi::CYAN);
    dos::DrawCentredLine(noteY, note);
    dos::TranscriptLine(note);
  }
  bgi::setcolor(bgi::YELLOW);
  dos::DrawCentredLine(470, Texts().pressAnyKey);
  dos::TranscriptLine(Texts().pressAnyKey);
  bgi::getch();
}

void DrawReportLine(const Velmar& v, std::string_view line, int y) {
  // Colour and justification are set anew for each line, since the line before may have left green
  // behind.
  bgi::setcolor(bgi::WHITE);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  if (IsPlayersLine(v, line)) bgi::setcolor(bgi::GREEN);
  // Drawn as a C string: up to a NUL in it.
  const std::size_t end = line.find('\0');
  bgi::outtextxy(20, y,
                 std::string_view(line.data(), end == std::string_view::npos ? line.size() : end));
  dos::TranscriptLine(line);
}

// Draws in the current colour, so the caller sets it first. The rule is cut to the length asked
// for, at most its 95 characters, and does not go into the transcript.
void DrawStandingsColumns(std::size_t ruleLength) {
  static constexpr std::string_view kRule =
      "-----------------------------------------------------------------------------------------"
      "------";
  static_assert(kRule.size() == 95);
  bgi::outtextxy(20, 115, Texts().standingsColumns);
  bgi::outtextxy(20, 125, kRule.substr(0, ruleLength));
  dos::TranscriptLine(Texts().standingsColumns);
}

// A row of the qualifying screen as text: the two places it shows, in its
// columns.
std::string QualifyingRowText(const engine::FieldTable& t, int i, int carCount) {
  char row[160];
  std::snprintf(row, sizeof row, "%3d %-20s %-10s", i + 1, t.qualOrder[i].driverName,
                FormatQualifyingTime(t.qualOrder[i], t.qualMode).c_str());
  std::string text = row;
  if (i + 1 < carCount && i + 1 < engine::kMaxCars) {
    std::snprintf(row, sizeof row, "   %3d %-20s %s", i + 2, t.qualOrder[i + 1].driverName,
                  FormatQualifyingTime(t.qualOrder[i + 1], t.qualMode).c_str());
    text += row;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The three lines lie one text height plus 5 pixels apart: with a height of 12 they are at y 50,
// 67 and 84. The default font is set at the end for the rows that follow, so a caller that needs
// the old settings must save them before.
void DrawReportHeader(const Velmar& v, const char* caption) {
  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
  const int hT = bgi::textheight("T");
  dos::DrawCentredLine(50, caption, v.race.Context().raceText.c_str());
  dos::DrawCentredLine(static_cast<std::int16_t>(hT + 55), Texts().eventCaption,
                       v.race.Context().currentRace.eventName.c_str());
  dos::DrawCentredLine(static_cast<std::int16_t>(2 * hT + 60), Texts().trackCaption,
                       v.race.Context().currentRace.trackName.c_str());
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  // The joined texts below serve the transcript alone. They start a new screen there, to which the
  // report's lines are then added.
  if (!dos::TranscriptOn()) return;
  const engine::SeasonContext& c = v.race.Context();
  dos::TranscriptScreen({caption + c.raceText, Texts().eventCaption + c.currentRace.eventName,
                         Texts().trackCaption + c.currentRace.trackName});
}

// Gives three decimals, cut and not rounded, from the six significant digits that %g prints. A
// time of 45678 gives "45.678", 45500 gives "45.5" and then "45.500", and a speed of 9.8769 gives
// "9.876".
std::string FormatQualifyingTime(const engine::FieldEntry& entry, engine::QualMode mode) {
  double value = mode == engine::QualMode::kBySpeed ? static_cast<double>(entry.qualSpeed)
                                                    : entry.qualTime / 1000.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  std::string text = buf;
  std::size_t dot = text.find('.');
  // %g drops the point of a whole number: 46000 prints as "46" and becomes "46.000".
  if (dot == std::string::npos) return text + ".000";
  text.resize(std::min(text.size(), dot + 4));
  while (text.size() < dot + 4) text += '0';
  return text;
}

// Each pass draws one row of two places, the odd one on the left and the even one on the right.
// The player is found by his whole name here, not by a search within a line.
void ShowQualifyingResultsScreen(Velmar& v) {
  bgi::textsettingstype saved;
  StartReportScreen(v, Texts().qualifyingCaption, saved);
  const engine::FieldTable& t = v.race.Table();
  const int carCount = v.race.Context().currentRace.carCount;
  auto isPlayer = [&](int i) {
    return !v.race.PlayerName().empty() && v.race.PlayerName() == t.qualOrder[i].driverName;
  };
  for (int i = 0; i < carCount && i < engine::kMaxCars; i += 2) {
    // As i grows by 2, the rows are 16 pixels apart: 120, 136, 152.
    const int y = 120 + 8 * i;
    bgi::setcolor(bgi::WHITE);
    // Place numbers end at x = 50 so that their last digits line up; the justification must go
    // back to left before the name.
    bgi::settextjustify(bgi::RIGHT_TEXT, bgi::TOP_TEXT);
    bgi::outtextxy(50, y, std::to_string(i + 1).c_str());
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    if (isPlayer(i)) bgi::setcolor(bgi::GREEN);
    bgi::outtextxy(58, y, t.qualOrder[i].driverName);
    bgi::outtextxy(225, y, FormatQualifyingTime(t.qualOrder[i], t.qualMode).c_str());
    bgi::setcolor(bgi::WHITE);
    // With an odd number of cars the last row has no right half.
    if (i + 1 < carCount && i + 1 < engine::kMaxCars) {
      if (isPlayer(i + 1)) bgi::setcolor(bgi::GREEN);
      bgi::settextjustify(bgi::RIGHT_TEXT, bgi::TOP_TEXT);
      bgi::outtextxy(350, y, std::to_string(i + 2).c_str());
      bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
      bgi::outtextxy(358, y, t.qualOrder[i + 1].driverName);
      bgi::outtextxy(525, y, FormatQualifyingTime(t.qualOrder[i + 1], t.qualMode).c_str());
    }
    if (dos::TranscriptOn()) dos::TranscriptLine(QualifyingRowText(t, i, carCount));
  }
  EndReportScreen(saved,
                  engine::ComposeText(Texts().qualifyingStored,
                                      {v.race.ReportName(engine::RaceReport::kQualifying)}),
                  455);
}

void ShowRaceResultsScreen(Velmar& v) {
  bgi::textsettingstype saved;
  StartReportScreen(v, Texts().raceCaption, saved);
  bgi::setcolor(bgi::WHITE);
  const std::vector<std::string> lines = v.race.ReportLines(engine::RaceReport::kRace);
  // The results begin at the eighth line.
  for (std::size_t k = 7; k < lines.size(); ++k) {
    // The eighth line is drawn at y 110, the ninth at 119. A report of seven lines or fewer draws
    // no rows.
    DrawReportLine(v, WithoutLastChar(lines[k]), 110 + 9 * static_cast<int>(k - 7));
  }
  EndReportScreen(
      saved,
      engine::ComposeText(Texts().raceStored, {v.race.ReportName(engine::RaceReport::kRace)}), 460);
}

void ShowStandingsScreen(Velmar& v) {
  const char* caption = Texts().standingsCaption;
  bgi::textsettingstype saved;
  StartReportScreen(v, caption, saved);
  bgi::setcolor(bgi::YELLOW);
  DrawStandingsColumns(89);
  const std::vector<std::string> lines = v.race.ReportLines(engine::RaceReport::kStandings);
  // Counts the rows of the current page from 1, so the first is at y 145 and the 29th at 425.
  int n = 1;
  // The table begins at the sixth line.
  for (std::size_t k = 5; k < lines.size(); ++k) {
    DrawReportLine(v, WithoutLastChar(lines[k]), 135 + 10 * n);
    ++n;
    // After 29 rows the page is full: the prompt waits for a key, then the next page starts with
    // its own banner, header and columns.
    if (n == 30) {
      bgi::setcolor(bgi::YELLOW);
      dos::DrawCentredLine(470, Texts().pressAnyKey);
      dos::TranscriptLine(Texts().pressAnyKey);
      bgi::getch();
      n = 1;
      // StartReportScreen is not called again here, as it would overwrite the saved settings with
      // those the report itself has set. The header leaves yellow as the colour, which the columns
      // are drawn in.
      bgi::clearviewport();
      dos::DrawBanner();
      DrawReportHeader(v, caption);
      DrawStandingsColumns(95);
    }
  }
  EndReportScreen(saved, "", 0);
}

}  // namespace velmar
