// season_check on a long season, as a user meets it, beside the least the
// same work needs (tools_floor): medians of alternating runs of the
// programs themselves, wall time.
//   - the check (season_check UTIL) beside reading the same files once;
//   - --build of the season's CSV files beside reading them and writing
//     the same files, and beside doing that as a crash-safe build must:
//     staged, every file and folder synced, renamed into place (the fair
//     floor for a build that syncs what it stages);
//   - --verify's wall time beside its CPU time (a command that waits at its
//     end shows it here).
// The season is made here: the demo season's three races again and again,
// with the demo's simulator folder.
//   tools_bench [--races N] [--runs N] [--keep]
// --keep leaves the season's folder and names it, for a look with strace
// or perf.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/season_layout.h"
#include "tools/demo_season/demo_season.h"

extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace {

namespace fs = std::filesystem;

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  int status = -1;
};

// Runs a program with its output thrown away; its wall and CPU time.
Run Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
      run.status = WEXITSTATUS(status);
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string ReadHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHost(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// The CSV files of a season of `races` races: the demo's calendar rows and
// race sheets in turn.
void WriteSeasonSheets(const fs::path& csv, int races) {
  const fs::path demo = KV_DEMO_CSV;
  std::vector<std::string> rows;
  std::string header;
  {
    std::ifstream in(demo / "calendar.csv", std::ios::binary);
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) rows.push_back(line);
    }
  }
  std::string calendar = header + "\n";
  for (int r = 1; r <= races; ++r) {
    const std::size_t k = static_cast<std::size_t>(r - 1) % rows.size();
    std::string row = rows[k];
    row = std::to_string(r) + row.substr(row.find(','));
    // The heading only in the first race's row.
    if (r > 1) row = row.substr(0, row.rfind(',') + 1);
    calendar += row + "\n";
    const std::string nn = engine::RaceText(r);
    WriteHost(csv / "races" / (nn + ".csv"),
              ReadHost(demo / "races" / (engine::RaceText(static_cast<int>(k) + 1) + ".csv")));
  }
  WriteHost(csv / "calendar.csv", calendar);
}

// Every file below `dir`, packed for tools_floor.
std::string Pack(const fs::path& dir) {
  std::string pack;
  auto u32 = [&pack](std::size_t v) {
    for (int k = 0; k < 4; ++k) pack += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string name = fs::relative(f, dir).generic_string();
    const std::string bytes = ReadHost(f);
    u32(name.size());
    pack += name;
    u32(bytes.size());
    pack += bytes;
  }
  return pack;
}

struct Pair {
  std::vector<double> tool, floor;
};

void Report(const char* what, const Pair& p) {
  const double tool = Median(p.tool), floor = Median(p.floor);
  std::printf("%-44s %8.2f ms   floor %8.2f ms   ratio %.2fx\n", what, tool, floor,
              floor > 0 ? tool / floor : 0);
}

}  // namespace

int main(int argc, char** argv) {
  int races = 254;
  int runs = 11;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep") keep = true;
    if (i + 1 < argc && arg == "--races") races = std::atoi(argv[++i]);
    if (i + 1 < argc && arg == "--runs") runs = std::atoi(argv[++i]);
  }
  const std::string tool = KV_SEASON_CHECK, floorTool = KV_TOOLS_FLOOR;
  std::string templ = (fs::temp_directory_path() / "kv-tools-bench-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) return 1;
  const fs::path root = templ;
  std::string error;
  if (!demo::WriteDemoSimulator(root, "/bin/true", error)) {
    std::fprintf(stderr, "tools_bench: %s\n", error.c_str());
    return 1;
  }
  const fs::path csv = root / "csv", util = root / "util", out = root / "out";
  const std::string sim = (root / "sim" / demo::kDemoSimExeName).string();
  WriteSeasonSheets(csv, races);
  bool ok = Spawn({tool, "--build", csv.string(), util.string()}).status == 0;
  const fs::path pack = root / "season.pack";
  WriteHost(pack, Pack(util));

  Pair check, build, buildSynced;
  std::vector<double> verifyWall, verifyCpu;
  for (int i = 0; i < runs && ok; ++i) {
    // The check finds problems in no race: status 0.
    const Run c = Spawn({tool, "--sim", sim, util.string()});
    const Run cf = Spawn({floorTool, "read", util.string(), (root / "sim/cars").string(),
                          (root / "sim/tracks").string()});
    fs::remove_all(out);
    const Run b = Spawn({tool, "--build", csv.string(), out.string()});
    fs::remove_all(out);
    const Run bf = Spawn({floorTool, "write", csv.string(), pack.string(), out.string()});
    fs::remove_all(out);
    const Run bs = Spawn({floorTool, "write-synced", csv.string(), pack.string(), out.string()});
    const Run v = Spawn({tool, "--verify", util.string()});
    ok = c.status == 0 && cf.status == 0 && b.status == 0 && bf.status == 0 && bs.status == 0 &&
         v.status >= 0;
    check.tool.push_back(c.wallMs);
    check.floor.push_back(cf.wallMs);
    build.tool.push_back(b.wallMs);
    build.floor.push_back(bf.wallMs);
    buildSynced.tool.push_back(b.wallMs);
    buildSynced.floor.push_back(bs.wallMs);
    verifyWall.push_back(v.wallMs);
    verifyCpu.push_back(v.cpuMs);
  }
  if (keep) {
    std::printf("the season is kept in %s\n", root.c_str());
  } else {
    fs::remove_all(root);
  }
  if (!ok) {
    std::fprintf(stderr, "tools_bench: ERROR a run failed\n");
    return 1;
  }
  std::printf("season of %d races, medians of %d runs (wall time)\n", races, runs);
  Report("season_check UTIL / reading its files once", check);
  Report("season_check --build / writing its files", build);
  Report("season_check --build / the same, synced", buildSynced);
  std::printf("%-44s %8.2f ms   CPU %10.2f ms   wall - CPU %.2f ms\n", "season_check --verify",
              Median(verifyWall), Median(verifyCpu), Median(verifyWall) - Median(verifyCpu));
  return 0;
}
