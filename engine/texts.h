// Each program's message texts, one table per program (texts_kaldora.cpp,
// texts_velmar.cpp). The engine never spells a text itself: it takes the
// message from its profile's table and fills in the names and paths.
//
// A text holds '\n' line breaks and "{}" where Compose inserts its
// arguments, in order. The DOS program's boxes show each line apart.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "season.h"

namespace engine {

struct MessageText {
  MessageKind kind = MessageKind::kError;
  const char* title = "";
  const char* text = "";
  Emphasis emphasis = Emphasis::kNone;
};

// The message with each "{}" of its text replaced by the next argument.
Message Compose(const MessageText& m, std::initializer_list<std::string_view> args = {});

// Season file, calendar and start-up checks.
struct StartupTexts {
  MessageText copySourceMissing;  // CopyWholeFile: "{}" is the source path
};

// Car set, car files and per-race car-set installation.
struct CarTexts {};

// Simulator configuration and session runners.
struct SessionTexts {};

// Qualifying times and the starting grid.
struct GridTexts {
  // Report NNqual_r.stn, first line: "{}" are the race text and the track.
  const char* reportTitle = "";
  // No usable qualifying result of the player: "{}" are the export and the
  // saved game.
  MessageText playerResultMissing;
  // The saved game could not be read or written: "{}" is its path.
  MessageText savedGameFailed;
  // Real drivers without a speed or time, who start from the back: "{}" is
  // the qualifying file, then the names joined by ", ".
  MessageText driversWithoutTime;
};

// Race scoring and season standings.
struct StandingsTexts {
  // Report NNstand.stn, the heading under the title (rule line included).
  const char* reportHeading = "";
  // The race results report cannot be opened: "{}" is its name.
  MessageText resultsMissing;
  // The season points file exists but cannot be read: "{}" is its name.
  MessageText pointsUnreadable;
  // A season file could not be written; the points file is as it was:
  // "{}" is the file's name.
  MessageText fileNotWritten;
  // The season would hold more drivers than the standings can: "{}" is the
  // number it would reach.
  MessageText tooManyDrivers;
};

struct ProgramTexts {
  StartupTexts startup;
  CarTexts cars;
  SessionTexts sessions;
  GridTexts grid;
  StandingsTexts standings;
};

const ProgramTexts& KaldoraTexts();
const ProgramTexts& VelmarTexts();

}  // namespace engine
