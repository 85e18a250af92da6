#include "engine/calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_drive.h"

namespace {

using engine::TrackField;
using testing_support::Backing;
using testing_support::TempDrive;

// A race line with each field written from its first column.
std::string Line(const std::string& event, const std::string& track, const std::string& cars,
                 const std::string& ai, const std::string& real, const std::string& type,
                 const std::string& temp, const std::string& wind, const std::string& dir) {
  std::string line(80, ' ');
  auto put = [&](std::size_t column, const std::string& text) {
    line.replace(column, text.size(), text);
  };
  put(4, event);
  put(25, track);
  put(37, cars);
  put(43, ai);
  put(50, real);
  put(58, type);
  put(65, temp);
  put(71, wind);
  put(77, dir);
  line.resize(77 + dir.size());
  return line + "\n";
}

std::string WithWind(const std::string& dir) {
  return Line("Daytona 500", "daytona", "43", "98", "100", "0", "25", "10", dir);
}

TEST(ParseRaceLine, ReadsEveryFieldFromItsColumns) {
  struct Case {
    std::string line;
    TrackField track;
    const char* event;
    const char* name;
    int cars, ai, real, type, temp, wind;
    int direction;
  } cases[] = {
      // The example line of the calendar's format.
      {"    Daytona 500          daytona     43    98     100     0      25    10    NE\n",
       TrackField::kName, "Daytona 500", "daytona", 43, 98, 100, 0, 250, 100, 32},
      {Line("Daytona 500", "Daytona", "43", "98", "100", "1", "-3", "", "SE"), TrackField::kName,
       "Daytona 500", "Daytona", 43, 98, 100, 1, -30, 0, 224},
      // 20 characters without a pair of blanks stay whole; a single blank
      // does not cut the name.
      {Line("ABCDEFGHIJ KLMNOPQRS", "rockingh", "40", "1", "2", "2", "+7", "15", "W"),
       TrackField::kName, "ABCDEFGHIJ KLMNOPQRS", "rockingh", 40, 1, 2, 2, 70, 150, 128},
      // The field's first pair of blanks at its last possible column.
      {Line("Race", "rockingha", "", "", "", "", "", "", ""), TrackField::kMalformed, "Race", "", 0,
       0, 0, 0, 0, 0, 0},
      {std::string(25, ' ') + "rockingh  \n", TrackField::kName, "", "rockingh", 0, 0, 0, 0, 0, 0,
       0},
      // A name of nine letters leaves no room for the pair.
      {Line("Race", "rockinghm", "43", "", "", "", "", "", ""), TrackField::kMalformed, "Race", "",
       43, 0, 0, 0, 0, 0, 0},
      // The line ends right after the track name, or inside the field.
      {"    Daytona 500          daytona\n", TrackField::kNoData, "Daytona 500", "", 0, 0, 0, 0, 0,
       0, 0},
      {"    Daytona 500          dayto", TrackField::kNoData, "Daytona 500", "", 0, 0, 0, 0, 0, 0,
       0},
      {"    Daytona 500          \n", TrackField::kNoData, "Daytona 500", "", 0, 0, 0, 0, 0, 0, 0},
      // The line ends before the track field.
      {"    Daytona 500\n", TrackField::kMalformed, "Daytona 500", "", 0, 0, 0, 0, 0, 0, 0},
      {"\n", TrackField::kMalformed, "", "", 0, 0, 0, 0, 0, 0, 0},
      // The line ends with a pair of blanks after the track name: every
      // number is 0.
      {"    Daytona 500          daytona  \n", TrackField::kName, "Daytona 500", "daytona", 0, 0, 0,
       0, 0, 0, 0},
      // Numbers read on past their field while digits follow; no digits
      // give 0.
      {Line("Race", "daytona", "4", "x", "", "", "", "", "").replace(38, 5, "33333"),
       TrackField::kName, "Race", "daytona", 433333, 0, 0, 0, 0, 0, 0},
      // Values beyond 32 bits saturate, also after the temperature's and the
      // wind's times ten; a long number runs on into the next field's columns.
      {Line("Race", "daytona", "99999999999", "", "", "", "", "", ""), TrackField::kName, "Race",
       "daytona", 2147483647, 99999, 0, 0, 0, 0, 0},
      {Line("Race", "daytona", "1", "0", "0", "0", "999999999999", "", ""), TrackField::kName,
       "Race", "daytona", 1, 0, 0, 0, 2147483647, 9999990, 0},
      {Line("Race", "daytona", "1", "0", "0", "0", "-99999999999", "", ""), TrackField::kName,
       "Race", "daytona", 1, 0, 0, 0, -2147483647 - 1, 9999990, 0},
      // A blank field reads on to the next number: every field is read from
      // its first column with leading blanks skipped.
      {Line("Race", "daytona", "", "", "", "", "", "12", ""), TrackField::kName, "Race", "daytona",
       12, 12, 12, 12, 120, 120, 0},
  };
  for (const auto& c : cases) {
    engine::ParsedRaceLine r = engine::ParseRaceLine(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.track, c.track);
    EXPECT_EQ(r.entry.eventName, c.event);
    EXPECT_EQ(r.entry.trackName, c.name);
    EXPECT_EQ(r.entry.carCount, c.cars);
    EXPECT_EQ(r.entry.aiStrength, c.ai);
    EXPECT_EQ(r.entry.realStrength, c.real);
    EXPECT_EQ(r.entry.raceType, c.type);
    EXPECT_EQ(r.entry.temperature, c.temp);
    EXPECT_EQ(r.entry.windSpeed, c.wind);
    EXPECT_EQ(r.entry.windDirection, c.direction);
  }
}

TEST(ParseRaceLine, WindDirectionTakesTheLongestCompassName) {
  struct Case {
    std::string field;
    int angle;
  } cases[] = {
      {"E", 0},    {"NE", 32},   {"N", 64},  {"NW", 96}, {"W", 128}, {"SW", 160},
      {"S", 192},  {"SE", 224},  {"ne", 0},  {"", 0},    {"X", 0},   {"N ", 64},
      {"NNE", 64}, {"SEX", 224}, {"Ne", 64}, {" NE", 0}, {"ESE", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ParseRaceLine(WithWind(c.field)).entry.windDirection, c.angle)
        << "'" << c.field << "'";
  }
  // Without its line end, and cut at three characters.
  std::string bare = WithWind("NW");
  bare.pop_back();
  EXPECT_EQ(engine::ParseRaceLine(bare).entry.windDirection, 96);
  EXPECT_EQ(engine::ParseRaceLine(WithWind("E") + "NW").entry.windDirection, 0);
  std::string longer = WithWind("WSW");
  longer.insert(longer.size() - 1, "NW");
  EXPECT_EQ(engine::ParseRaceLine(longer).entry.windDirection, 128);
}

TEST(ReadDecimal, ReadsLikeTheCalendarsNumbers) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"3\n", 3},
      {"  12 races", 12},
      {"-4", -4},
      {"+5", 5},
      {"", 0},
      {"x3", 0},
      {"\t7", 7},
      {"- 3", 0},
      {"07", 7},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ReadDecimal(c.text), c.value) << c.text;
}

TEST(CalendarFile, ReadsTextLinesInPiecesOf249Characters) {
  TempDrive drive{'C', Backing::kMemory};
  std::string long_line(300, 'a');
  drive.Write("kaldora.cal", "2\r\nheading\r\n" + long_line + "\r\nlast");
  engine::CalendarFile cal;
  ASSERT_TRUE(cal.Open(drive.Dos("\\KALDORA.CAL")));
  std::string line;
  std::vector<std::string> lines;
  while (cal.ReadLine(line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "2\n");
  EXPECT_EQ(lines[1], "heading\n");
  EXPECT_EQ(lines[2], std::string(249, 'a'));
  EXPECT_EQ(lines[3], std::string(51, 'a') + "\n");
  EXPECT_EQ(lines[4], "last");
  ASSERT_TRUE(cal.Rewind());
  ASSERT_TRUE(cal.ReadLine(line));
  EXPECT_EQ(line, "2\n");
  cal.Close();
  EXPECT_FALSE(cal.ReadLine(line));
  EXPECT_FALSE(cal.Open(drive.Dos("\\none.cal")));
}

}  // namespace
