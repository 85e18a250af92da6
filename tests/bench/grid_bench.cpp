// The after-race work on a full field, each beside the cost of reading and
// writing the same files' bytes with plain file I/O:
//   - the grid of a 40-car field (both qualifying reads and ComputeGrid);
//   - a 40-car race scored into a 100-driver season (ScoreRace).
// The inputs are restored between iterations outside the timed part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/bytes.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::TempDrive;

constexpr int kCars = 40;
constexpr int kSeasonDrivers = 100;

std::string DriverName(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Driver Number %02d", i);
  return buf;
}

// Plain C file I/O on host paths: read whole files, write whole files.
std::string ReadPlain(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}
void WritePlain(const std::string& path, const std::string& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct GridSetup {
  TempDrive drive;
  engine::SeasonContext ctx{engine::KaldoraWindowsProfile()};
  std::unique_ptr<engine::FieldTable> fresh = std::make_unique<engine::FieldTable>();
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  std::string savedGame;
  testing_support::RecordingDialog dialog;

  GridSetup() {
    drive.MakeDir("util/races/01");
    drive.MakeDir("sim/tracks/daytona");
    drive.Enter("util");
    ctx.utilDir = drive.Dos("\\util");
    ctx.raceNumber = 1;
    ctx.simExePath = drive.Dos("\\sim\\nascar.exe");
    ctx.currentRace.trackName = "daytona";
    engine::DerivePaths(ctx);
    ctx.currentRace.aiStrength = 98;
    ctx.currentRace.carCount = kCars;
    fresh->count = kCars;
    std::string qual;
    for (int i = 0; i < kCars; ++i) {
      engine::SetFixedText(fresh->entries[i].driverName, DriverName(i));
      char line[80];
      std::snprintf(line, sizeof line, "%-25s%.3f\r\n", DriverName(i).c_str(), 185.0 - 0.137 * i);
      if (i > 0) qual += line;
    }
    engine::SetFixedText(fresh->entries[0].exportName, "P.Layer");
    drive.Write("util/races/01/01qual.txt", qual);
    drive.Write("sim/01qual.stn",
                "Qualifying results\r\n 1   P.Layer                       180.500     29.870\r\n");
    savedGame.assign(2000, '\x5a');
    engine::PutU32LE(reinterpret_cast<unsigned char*>(&savedGame[36]), 29870);
  }
  void Restore() {
    drive.Write("sim/tracks/daytona/racesave.biw", savedGame);
    *table = *fresh;
  }
};

void BM_Grid40Cars(benchmark::State& state) {
  GridSetup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    engine::ReadPlayerQualifying(s.ctx, *s.table);
    engine::ReadRealQualifying(s.ctx, *s.table);
    if (engine::ComputeGrid(s.ctx, *s.table, s.dialog) != engine::GridResult::kDone) {
      state.SkipWithError("grid failed");
      break;
    }
  }
}
BENCHMARK(BM_Grid40Cars);

void BM_Grid40CarsPlainIO(benchmark::State& state) {
  GridSetup s;
  s.Restore();
  engine::ReadPlayerQualifying(s.ctx, *s.table);
  engine::ReadRealQualifying(s.ctx, *s.table);
  engine::ComputeGrid(s.ctx, *s.table, s.dialog);
  const std::string report = s.drive.Read("util/01qual_r.stn");
  const std::string root = s.drive.root().string();
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadPlain(root + "/sim/01qual.stn"));
    benchmark::DoNotOptimize(ReadPlain(root + "/util/races/01/01qual.txt"));
    std::string game = ReadPlain(root + "/sim/tracks/daytona/racesave.biw");
    WritePlain(root + "/sim/tracks/daytona/racesave.biw", game);
    WritePlain(root + "/util/01qual_r.stn", report);
  }
}
BENCHMARK(BM_Grid40CarsPlainIO);

struct SeasonSetup {
  TempDrive drive;
  engine::SeasonContext ctx{engine::KaldoraWindowsProfile()};
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  std::string points;
  testing_support::RecordingDialog dialog;

  SeasonSetup() {
    drive.MakeDir("util");
    drive.Enter("util");
    ctx.utilDir = drive.Dos("\\util");
    ctx.raceText = "07";
    ctx.currentRace.eventName = "Benchmark 400";
    ctx.currentRace.trackName = "daytona";
    ctx.currentRace.carCount = kCars;
    char line[160];
    for (int i = 0; i < kSeasonDrivers; ++i) {
      std::snprintf(line, sizeof line,
                    "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\r\n", 900 - 7 * i,
                    i % 99, DriverName(i).c_str(), 1800, i % 13, 6, i % 2, i % 3, 2, 4, 1 + i % 20,
                    30 + i % 10);
      points += line;
    }
    std::string race =
        "h1\r\nh2\r\n\r\nNascar Racing\r\nUnofficial results\r\nDaytona\r\nFin\r\n---\r\n";
    // Every second season driver races: the race's 40 drivers are all in
    // the season, so the season stays at 100 drivers.
    for (int i = 0; i < kCars; ++i) {
      std::snprintf(line, sizeof line, "%-3d%-5d%-5d%-27s%-4d%d\r\n", i + 1, kCars - i,
                    (2 * i) % 99, DriverName(2 * i).c_str(), 200 - i / 4, i < 3 ? 40 - i : 0);
      race += line;
    }
    drive.Write("util/07race.stn", race);
  }
  void Restore() { drive.Write("util/kaldora.pts", points); }
};

void BM_ScoreRace40Into100(benchmark::State& state) {
  SeasonSetup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    if (engine::ScoreRace(s.ctx, *s.table, s.dialog) != engine::ScoreResult::kScored ||
        s.table->count != 100) {
      state.SkipWithError("scoring failed");
      break;
    }
  }
}
BENCHMARK(BM_ScoreRace40Into100);

void BM_ScoreRace40Into100PlainIO(benchmark::State& state) {
  SeasonSetup s;
  s.Restore();
  engine::ScoreRace(s.ctx, *s.table, s.dialog);
  const std::string merged = s.drive.Read("util/kaldora.pts");
  const std::string report = s.drive.Read("util/07stand.stn");
  const std::string root = s.drive.root().string();
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    // The same bytes: results and season read, temporary file written and
    // read back, season replaced, standings written.
    benchmark::DoNotOptimize(ReadPlain(root + "/util/07race.stn"));
    benchmark::DoNotOptimize(ReadPlain(root + "/util/kaldora.pts"));
    WritePlain(root + "/util/kaldora.tmp", merged);
    benchmark::DoNotOptimize(ReadPlain(root + "/util/kaldora.tmp"));
    WritePlain(root + "/util/kaldora.pts", merged);
    std::remove((root + "/util/kaldora.tmp").c_str());
    WritePlain(root + "/util/07stand.stn", report);
  }
}
BENCHMARK(BM_ScoreRace40Into100PlainIO);

}  // namespace

BENCHMARK_MAIN();
