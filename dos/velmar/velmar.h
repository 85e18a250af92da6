// The DOS program velmar: its start-up, the main menu and its three
// commands, and the report screens shown after each of them.
//
// One race per start: the program opens the season, installs the race's car
// set, and runs the menu until ESC or until the standings are written.
#pragma once

#include <cstdint>
#include <string>

#include "engine/race.h"

namespace velmar {

// The program's state for one run: the race (the engine's records and the
// player's name, whose lines the report screens show in green), the dialog
// through which the engine speaks, and the menu's own two values.
struct Velmar {
  Velmar();
  // Over a season opened before (see engine::RaceRun).
  explicit Velmar(engine::SeasonContext opened);

  engine::RaceRun race;
  engine::UserDialog* dialog = nullptr;

  std::int16_t menuSelection = 0;  // the highlighted item, 0 to 3
  std::uint8_t exitRequested = 0;  // 1 ends the menu loop
};

// The whole program; the result is the process's exit status. Prints the
// good-bye text on standard output after graphics were left.
int RunDosProgram();

// The same over a given state, which the tests look into afterwards.
int RunDosProgram(Velmar& v);

// Main menu screen and menu loop.
void DrawMainMenuScreen(Velmar& v);
void SelectMenuItem(Velmar& v, int index);
void RunMenuLoop(Velmar& v);

// The three commands; a yes at the end of one leads into the next.
void QualificationCommand(Velmar& v);
void RaceCommand(Velmar& v);
void StandingsCommand(Velmar& v);

// Tells the user which car files are missing and writes them to missing.txt
// in the util directory.
void ReportMissingCars(Velmar& v);

// Report screens; each waits for a key and returns to its caller, which
// draws the main menu screen again.
void DrawReportHeader(const Velmar& v, const char* caption);
void ShowQualifyingResultsScreen(Velmar& v);
void ShowRaceResultsScreen(Velmar& v);
void ShowStandingsScreen(Velmar& v);

// An entry's qualifying speed (by speed) or lap time in seconds (by time),
// six significant digits, then exactly three decimals, cut.
std::string FormatQualifyingTime(const engine::FieldEntry& entry, engine::QualMode mode);

}  // namespace velmar
