// The after-race work on a full field, on the real disk and on a memory
// drive, each beside the cost of reading and writing the same files' bytes
// with plain I/O and (for scoring, which replaces files) beside the floor
// of the syncs and renames that keeping the season whole requires:
//   - the grid of a 40-car field (both qualifying reads and ComputeGrid);
//   - a 40-car race scored into a 100-driver season (ScoreRace).
// The inputs are restored between iterations outside the timed part. The
// ratios are printed after the table. The disk is the temporary folder's
// (TMPDIR=/dev/shm for tmpfs).
//
// With --syscalls it prints instead the system calls of one grid and one
// scoring on the disk beside those of their floors, counted by strace(1):
// the program runs itself under strace, each piece of work between two
// marks (an access(2) of a path that names it), and counts the calls
// between the marks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bytes.h"
#include "engine/paths.h"
#include "engine/qualifying.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "platform/dosfs.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

// The environment handed to strace, as POSIX declares it.
extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace {

using testing_support::Backing;
using testing_support::TempDrive;

constexpr platform::FileMode kBin = platform::FileMode::kBinary;

constexpr int kCars = 40;
constexpr int kSeasonDrivers = 100;

// A set-up step that fails would make every figure after it meaningless.
void Must(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "grid_bench: %s failed\n", what);
  std::abort();
}

std::string DriverName(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Driver Number %02d", i);
  return buf;
}

// Plain I/O of whole files, the yardstick of each drive: on the disk the C
// library and the POSIX calls on host paths; on the memory drive the
// layer's own calls, binary, one read or write a file.
class PlainIo {
 public:
  explicit PlainIo(const TempDrive& drive) : drive_(drive) {}

  std::string Read(std::string_view rel) const {
    std::string out;
    if (drive_.memory()) {
      platform::File f = platform::Open(Dos(rel), platform::OpenFor::kRead, kBin);
      std::int64_t n = f.Length();
      out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      out.resize(f.Read(out.data(), out.size()));
      return out;
    }
    if (std::FILE* f = std::fopen(Host(rel).c_str(), "rb")) {
      char buf[8192];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
    return out;
  }
  void Write(std::string_view rel, const std::string& bytes, bool sync = false) const {
    if (drive_.memory()) {
      platform::File f = platform::Open(Dos(rel), platform::OpenFor::kCreate, kBin);
      Must(f.Write(bytes) && (!sync || f.Sync()), "a write");
      return;
    }
    if (std::FILE* f = std::fopen(Host(rel).c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fflush(f);
      if (sync) fsync(fileno(f));
      std::fclose(f);
    }
  }
  void Remove(std::string_view rel) const {
    if (drive_.memory()) {
      Must(platform::Remove(Dos(rel)), "a remove");
    } else {
      std::remove(Host(rel).c_str());
    }
  }
  // What the crash-safety design asks of a file that is replaced: the new
  // bytes in a temporary file, synced, renamed over the old one, and the
  // folder synced.
  void Replace(std::string_view rel, const std::string& bytes) const {
    const std::string tmp = std::string(rel) + ".~";
    Write(tmp, bytes, true);
    if (drive_.memory()) {
      Must(platform::RenameReplace(Dos(tmp), Dos(rel)), "a rename");
      return;
    }
    std::rename(Host(tmp).c_str(), Host(rel).c_str());
    std::string folder = Host(rel);
    folder.resize(folder.rfind('/'));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      fsync(fd);
      close(fd);
    }
  }

 private:
  std::string Dos(std::string_view rel) const {
    std::string p(1, '\\');
    p += rel;
    std::replace(p.begin(), p.end(), '/', '\\');
    return drive_.Dos(p);
  }
  std::string Host(std::string_view rel) const { return drive_.Host(rel).string(); }
  const TempDrive& drive_;
};

struct GridSetup {
  explicit GridSetup(Backing backing) : drive('C', backing) { Build(); }
  TempDrive drive;
  engine::SeasonContext ctx{engine::KaldoraWindowsProfile()};
  std::unique_ptr<engine::FieldTable> fresh = std::make_unique<engine::FieldTable>();
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  std::string savedGame;
  testing_support::RecordingDialog dialog;

  void Build() {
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
  // The grid computed once, untimed: the report it wrote.
  std::string GridOnce() {
    Restore();
    engine::ReadPlayerQualifying(ctx, *table);
    engine::ReadRealQualifying(ctx, *table);
    Must(engine::ComputeGrid(ctx, *table, dialog) == engine::GridResult::kDone, "the grid");
    return drive.Read("util/01qual_r.stn");
  }
};

struct SeasonSetup {
  explicit SeasonSetup(Backing backing) : drive('C', backing) { Build(); }
  TempDrive drive;
  engine::SeasonContext ctx{engine::KaldoraWindowsProfile()};
  std::unique_ptr<engine::FieldTable> table = std::make_unique<engine::FieldTable>();
  std::string points;
  testing_support::RecordingDialog dialog;

  void Build() {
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

// The grid: both qualifying reads and ComputeGrid.
void Grid(benchmark::State& state, Backing backing) {
  GridSetup s(backing);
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

// The same bytes read and written whole. With `floor`, the report is
// replaced as the crash-safety design asks (the saved game is patched in
// place).
void GridPlain(benchmark::State& state, Backing backing, bool floor) {
  GridSetup s(backing);
  const std::string report = s.GridOnce();
  const PlainIo io(s.drive);
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(io.Read("sim/01qual.stn"));
    benchmark::DoNotOptimize(io.Read("util/races/01/01qual.txt"));
    std::string game = io.Read("sim/tracks/daytona/racesave.biw");
    io.Write("sim/tracks/daytona/racesave.biw", game);
    if (floor) {
      io.Replace("util/01qual_r.stn", report);
    } else {
      io.Write("util/01qual_r.stn", report);
    }
  }
}

// A formatted line as the text-mode file holds it: CR LF at its end.
std::string OnDisk(std::string_view line) {
  line.remove_suffix(1);
  return std::string(line) + "\r\n";
}

// The grid report's lines formatted alone, with the report's printf
// formats and the grid's values, and no I/O: the least the report costs
// wherever it is written. Each line is first checked against the report.
void GridLines(benchmark::State& state, Backing backing) {
  GridSetup s(backing);
  const std::string report = s.GridOnce();
  const engine::FieldTable& t = *s.table;
  auto line = [&](int i, char* buf, std::size_t size) {
    const engine::FieldEntry& e = t.qualOrder[i];
    const double speed = e.qualSpeed;
    const double seconds = static_cast<float>(static_cast<double>(e.qualTime) * 0.001);
    return std::snprintf(buf, size,
                         speed >= 100.0 ? "%-2d     %-25s              %3.3f       %3.3f\n"
                                        : "%-2d     %-25s               %3.3f       %3.3f\n",
                         i + 1, e.driverName, speed, seconds);
  };
  char buf[160];
  for (int i = 0; i < kCars; ++i) {
    line(i, buf, sizeof buf);
    if (report.find(OnDisk(buf)) == std::string::npos) {
      state.SkipWithError("the yardstick's lines are not the report's");
      return;
    }
  }
  for (auto _ : state) {
    for (int i = 0; i < kCars; ++i) benchmark::DoNotOptimize(line(i, buf, sizeof buf));
  }
}

void Score(benchmark::State& state, Backing backing) {
  SeasonSetup s(backing);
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

// The same bytes: results and season read, the temporary file written and
// read back, the season, its backup and the standings written. With
// `floor`, the three files that scoring replaces are replaced as the
// crash-safety design asks (temporary file synced, renamed, folder
// synced): the least any scoring that keeps the season whole can cost.
void ScorePlain(benchmark::State& state, Backing backing, bool floor) {
  SeasonSetup s(backing);
  s.Restore();
  Must(engine::ScoreRace(s.ctx, *s.table, s.dialog) == engine::ScoreResult::kScored, "scoring");
  const std::string merged = s.drive.Read("util/kaldora.pts");
  const std::string report = s.drive.Read("util/07stand.stn");
  const PlainIo io(s.drive);
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(io.Read("util/07race.stn"));
    const std::string before = io.Read("util/kaldora.pts");
    io.Write("util/kaldora.tmp", merged);
    benchmark::DoNotOptimize(io.Read("util/kaldora.tmp"));
    if (floor) {
      io.Replace("util/07points.bak", before);
      io.Replace("util/07stand.stn", report);
      io.Replace("util/kaldora.pts", merged);
    } else {
      io.Write("util/07points.bak", before);
      io.Write("util/07stand.stn", report);
      io.Write("util/kaldora.pts", merged);
    }
    io.Remove("util/kaldora.tmp");
  }
}

// The points file's and the standings' lines formatted alone, with their
// printf formats and the scored season's values, and no I/O. Each line is
// first checked against the files scoring wrote.
void ScoreLines(benchmark::State& state, Backing backing) {
  SeasonSetup s(backing);
  s.Restore();
  Must(engine::ScoreRace(s.ctx, *s.table, s.dialog) == engine::ScoreResult::kScored, "scoring");
  const std::string points = s.drive.Read("util/kaldora.pts");
  const std::string report = s.drive.Read("util/07stand.stn");
  const engine::FieldTable& t = *s.table;
  char buf[200];
  auto pointsLine = [&](std::uint32_t i) {
    const engine::FieldEntry& e = t.entries[i];
    return std::snprintf(buf, sizeof buf,
                         "%-4d %-2d %-25s %-5d %-5d %-2d %-2d %-2d %-2d %-2d %-2d %-2d\n", e.points,
                         e.carNumber, e.driverName, e.lapsCompleted, e.lapsLed, e.starts, e.wins,
                         e.poles, e.top5, e.top10, e.bestFinish, e.worstFinish);
  };
  auto standingsLine = [&](std::uint32_t i) {
    const engine::FieldEntry& e = t.entries[i];
    return std::snprintf(
        buf, sizeof buf,
        "%2d   %2d    %-25s   %4d    %2d    %2d   %2d %5d %5d   %2d   %2d    %2d   %2d\n",
        static_cast<int>(i + 1), e.carNumber, e.driverName, e.points, e.starts, e.wins, e.poles,
        e.lapsCompleted, e.lapsLed, e.top5, e.top10, e.bestFinish, e.worstFinish);
  };
  auto in = [&](const std::string& file) { return file.find(OnDisk(buf)) != std::string::npos; };
  for (std::uint32_t i = 0; i < t.count; ++i) {
    pointsLine(i);
    const bool pointsFound = in(points);
    standingsLine(i);
    if (!pointsFound || !in(report)) {
      state.SkipWithError("the yardstick's lines are not the files'");
      return;
    }
  }
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < t.count; ++i) {
      benchmark::DoNotOptimize(pointsLine(i));
      benchmark::DoNotOptimize(standingsLine(i));
    }
  }
}

// Prints, after the table, each piece of work against its yardsticks.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions, the medians.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const std::string& a, const std::string& b) {
      auto x = times_.find(a);
      auto y = times_.find(b);
      if (x == times_.end() || y == times_.end() || y->second <= 0) return;
      std::printf("%-28s %6.2fx %s\n", a.c_str(), x->second / y->second, b.c_str());
    };
    std::printf(
        "\nAgainst the yardsticks (goals: 1.5x the floor on the disk, 3x plain I/O on\n"
        "the memory drive):\n");
    for (const char* work : {"Grid40Cars", "ScoreRace40Into100"}) {
      const std::string w = work;
      ratio(w + "/disk", w + "/disk/floor");
      ratio(w + "/disk", w + "/disk/plain");
      ratio(w + "/memory", w + "/memory/plain");
      ratio(w + "/lines", w + "/memory/plain");
    }
    std::printf("(/lines: the printf formatting of the report lines alone, without any I/O)\n");
  }

 private:
  std::map<std::string, double> times_;
};

// --syscalls ends so when strace is missing or may not trace (ctest's skip).
constexpr int kNoStrace = 77;

// --syscalls: the work of each line, once warm, between its marks.
const char* const kMarkRoot = "/kv-grid-bench-mark/";

void Mark(const std::string& work, const char* end) {
  access((kMarkRoot + work + "/" + end).c_str(), F_OK);
}

void MarkedWork(const std::string& work, const std::function<void()>& restore,
                const std::function<void()>& run) {
  for (int i = 0; i < 3; ++i) {
    restore();
    if (i == 2) Mark(work, "begin");
    run();
    if (i == 2) Mark(work, "end");
  }
}

int RunMarked() {
  GridSetup grid(Backing::kHost);
  MarkedWork(
      "grid", [&] { grid.Restore(); },
      [&] {
        engine::ReadPlayerQualifying(grid.ctx, *grid.table);
        engine::ReadRealQualifying(grid.ctx, *grid.table);
        Must(engine::ComputeGrid(grid.ctx, *grid.table, grid.dialog) == engine::GridResult::kDone,
             "the grid");
      });
  const std::string report = grid.GridOnce();
  const PlainIo gridIo(grid.drive);
  MarkedWork(
      "grid-floor", [&] { grid.Restore(); },
      [&] {
        benchmark::DoNotOptimize(gridIo.Read("sim/01qual.stn"));
        benchmark::DoNotOptimize(gridIo.Read("util/races/01/01qual.txt"));
        std::string game = gridIo.Read("sim/tracks/daytona/racesave.biw");
        gridIo.Write("sim/tracks/daytona/racesave.biw", game);
        gridIo.Replace("util/01qual_r.stn", report);
      });
  SeasonSetup season(Backing::kHost);
  MarkedWork(
      "score", [&] { season.Restore(); },
      [&] {
        Must(engine::ScoreRace(season.ctx, *season.table, season.dialog) ==
                 engine::ScoreResult::kScored,
             "scoring");
      });
  const std::string merged = season.drive.Read("util/kaldora.pts");
  const std::string standings = season.drive.Read("util/07stand.stn");
  const PlainIo io(season.drive);
  MarkedWork(
      "score-floor", [&] { season.Restore(); },
      [&] {
        benchmark::DoNotOptimize(io.Read("util/07race.stn"));
        const std::string before = io.Read("util/kaldora.pts");
        io.Write("util/kaldora.tmp", merged);
        benchmark::DoNotOptimize(io.Read("util/kaldora.tmp"));
        io.Replace("util/07points.bak", before);
        io.Replace("util/07stand.stn", standings);
        io.Replace("util/kaldora.pts", merged);
        io.Remove("util/kaldora.tmp");
      });
  return 0;
}

// The calls between each work's marks in strace's log, by name.
std::map<std::string, std::map<std::string, int>> CountBetweenMarks(const std::string& log) {
  std::map<std::string, std::map<std::string, int>> counts;
  std::ifstream in(log);
  std::string line;
  std::string inside;
  while (std::getline(in, line)) {
    const std::size_t mark = line.find(kMarkRoot);
    if (mark != std::string::npos) {
      const std::string rest = line.substr(mark + std::strlen(kMarkRoot));
      const std::string work = rest.substr(0, rest.find('/'));
      inside = rest.compare(work.size(), 6, "/begin") == 0 ? work : "";
      continue;
    }
    if (inside.empty() || line.find("resumed>") != std::string::npos) continue;
    // "PID name(args" with -f: the call's name.
    std::size_t from = line.find_first_not_of("0123456789 ");
    std::size_t to = line.find('(', from);
    if (from == std::string::npos || to == std::string::npos) continue;
    ++counts[inside][line.substr(from, to - from)];
  }
  return counts;
}

int CountSyscalls(const char* self) {
  const std::string log =
      (std::filesystem::temp_directory_path() / ("grid-bench-strace-" + std::to_string(getpid())))
          .string();
  std::vector<std::string> args = {"strace", "-f", "-qq", "-o", log, self, "--syscall_marks"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, "strace", nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "grid_bench: strace could not run the benchmark\n");
    return kNoStrace;
  }
  auto counts = CountBetweenMarks(log);
  std::remove(log.c_str());
  if (counts.size() != 4) {
    std::fprintf(stderr, "grid_bench: strace's log lacks the marks of the work\n");
    return 1;
  }
  auto total = [&](const std::string& work) {
    int n = 0;
    for (const auto& [name, k] : counts[work]) n += k;
    return n;
  };
  for (const char* work : {"grid", "grid-floor", "score", "score-floor"}) {
    std::printf("%-12s %4d system calls:", work, total(work));
    for (const auto& [name, k] : counts[work]) std::printf(" %s %d", name.c_str(), k);
    std::printf("\n");
  }
  std::printf("\nAgainst the floor (goal: scoring within 1.5x):\n");
  for (const char* work : {"grid", "score"}) {
    const int floor = total(std::string(work) + "-floor");
    if (floor > 0) {
      std::printf("%-12s %6.2fx %s-floor\n", work, static_cast<double>(total(work)) / floor, work);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--syscalls") return CountSyscalls(argv[0]);
  if (argc == 2 && std::string_view(argv[1]) == "--syscall_marks") return RunMarked();
  benchmark::RegisterBenchmark("Grid40Cars/lines", GridLines, Backing::kMemory);
  benchmark::RegisterBenchmark("ScoreRace40Into100/lines", ScoreLines, Backing::kMemory);
  for (Backing b : {Backing::kHost, Backing::kMemory}) {
    const std::string where = b == Backing::kHost ? "/disk" : "/memory";
    benchmark::RegisterBenchmark(("Grid40Cars" + where).c_str(), Grid, b);
    benchmark::RegisterBenchmark(("Grid40Cars" + where + "/plain").c_str(), GridPlain, b, false);
    benchmark::RegisterBenchmark(("Grid40Cars" + where + "/floor").c_str(), GridPlain, b, true);
    benchmark::RegisterBenchmark(("ScoreRace40Into100" + where).c_str(), Score, b);
    benchmark::RegisterBenchmark(("ScoreRace40Into100" + where + "/plain").c_str(), ScorePlain, b,
                                 false);
    benchmark::RegisterBenchmark(("ScoreRace40Into100" + where + "/floor").c_str(), ScorePlain, b,
                                 true);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
