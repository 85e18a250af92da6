// The season engine's shared records: the run's SeasonContext, the race's
// FieldTable and the program profile.
//
// Engine operations are plain functions over these records that return
// the results of results.h and speak to the user through the UserDialog of
// user_dialog.h, which comes with these records for every operation's
// declaration. They touch files only through platform/.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/results.h"
#include "engine/user_dialog.h"

namespace engine {

struct ProgramTexts;  // texts.h: one table per program
struct SeasonLocks;   // season_lock.h

// ---------------------------------------------------------------------------
// Program profile: everything that differs between the two programs and the
// Windows program's two simulator editions lives in one of these values.

enum class Program { kKaldora, kVelmar };
enum class SimEdition { kWindows, kDos };

struct SeasonProfile {
  Program program;
  const char* seasonFileName;         // "kaldora.ini" / "velmar.ini"
  const char* savedGameName;          // "racesave.biw" / "racesave.bin"
  std::uint32_t savedGameSlotBase;    // 36 / 314
  bool asksBusch;                     // the DOS program asks the Busch question
  bool dosArithmetic;                 // 16-bit integers and the DOS float steps
  std::size_t pathBufferSize;         // 260 / 80 (a text holds one byte less)
  std::size_t utilDirBufferSize;      // 260 / 66
  std::size_t simExeNameBufferSize;   // 260 / 13
  std::size_t maxSimPathLength;       // 255 / 79
  int maxRaceCount;                   // races the program can run
  std::size_t carFileNameBufferSize;  // 16 / 13
  std::size_t exportNameBufferSize;   // 32 / 30
  std::size_t reportLineChars;        // 249 / 149: a report read a piece at a time
  const ProgramTexts* texts;
};

const SeasonProfile& KaldoraWindowsProfile();
const SeasonProfile& KaldoraDosProfile();
const SeasonProfile& VelmarProfile();
// The Windows program's profile for the simulator's edition.
const SeasonProfile& ProfileOf(SimEdition edition);

// ---------------------------------------------------------------------------
// Season context

struct CalendarEntry {
  std::string eventName;  // up to 20 characters, case kept
  std::string trackName;  // up to 8 characters, case kept
  std::int32_t carCount = 0;
  std::int32_t aiStrength = 0;
  std::int32_t realStrength = 0;
  std::int32_t raceType = 0;
  std::int32_t temperature = 0;    // tenths
  std::int32_t windSpeed = 0;      // tenths
  std::uint8_t windDirection = 0;  // full circle is 256
};

struct SeasonContext {
  explicit SeasonContext(const SeasonProfile& p) : profile(&p) {}

  const SeasonProfile* profile;

  std::uint8_t raceNumber = 0;
  std::uint8_t buschFlag = 0;
  std::int32_t raceCount = 0;
  std::string utilDir;
  std::string savedDir;
  std::string simExePath;
  std::string simExeName;
  std::string simDir;
  std::string carSetPath;
  std::string raceCfgPath;
  std::string trackDir;
  std::string savedGamePath;
  std::string simQualResultPath;
  std::string simRaceResultPath;
  std::string gridPath;
  std::string qualPath;
  std::string raceText;
  CalendarEntry currentRace;

  // The folder locks this run holds (season_lock.h); shared by the
  // context's copies, let go with the last of them.
  std::shared_ptr<SeasonLocks> locks;

  // Windows program only; live in memory for one run.
  bool qualified = false;
  bool raced = false;
  bool standingsDone = false;
};

// ---------------------------------------------------------------------------
// The race's field and the season standings

constexpr int kMaxCars = 40;
constexpr int kMaxDrivers = 100;

struct CarRecord {
  std::int32_t strengths[8] = {};
  std::int32_t carNumber = 0;  // the car file's byte 28
  char driverName[40] = {};
  std::int32_t driverNameLength = 0;
  char exportName[32] = {};
  std::int32_t exportNameLength = 0;
  char carFileName[16] = {};
};

// Integers are stored 32-bit; the DOS program's 16-bit arithmetic is applied
// where it computes them (profile.dosArithmetic).
struct FieldEntry {
  char driverName[30] = {};
  char exportName[18] = {};
  std::int32_t carNumber = 0;
  float qualSpeed = 0.0f;
  std::uint32_t qualTime = 0;
  std::int32_t finishPosition = 0;
  std::int32_t lapsLed = 0;
  std::int32_t lapsCompleted = 0;
  std::int32_t points = 0;
  std::int32_t wins = 0;
  std::int32_t poles = 0;
  std::int32_t starts = 0;
  std::int32_t savedGameSlot = 0;
  std::int32_t top5 = 0;
  std::int32_t top10 = 0;
  std::int32_t bestFinish = 0;
  std::int32_t worstFinish = 0;
};

enum class QualMode { kBySpeed, kByTime };

struct FieldTable {
  CarRecord cars[kMaxCars];
  CarRecord savedCars[kMaxCars];
  FieldEntry entries[kMaxDrivers];
  std::uint32_t count = 0;
  FieldEntry qualOrder[kMaxCars];
  std::string missingCars;
  QualMode qualMode = QualMode::kBySpeed;
};

// Copies `text` into a fixed field of N bytes, cut so that the terminating
// zero fits; the field's remaining bytes are zero.
template <std::size_t N>
void SetFixedText(char (&field)[N], std::string_view text) {
  std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

}  // namespace engine
