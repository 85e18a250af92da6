// The stand-in simulator. Started in the simulator directory, it reads what
// the real simulator reads when it starts (race.cfg, the car set list it
// names, the car files) and then does what the next line of its script
// tells, as a player would inside the simulator:
//
//   qualify NN TRACK SAVEFILE speed|time SPEED LAPTIME SLOTMS
//       writes NNqual.stn (the player's line: second name, speed at column
//       35, lap time at column 47; the word "Time" in the heading when
//       "time") and tracks\TRACK\SAVEFILE with the player's qualifying slot
//       (SLOTMS) at the base of the edition (36 for a .biw file, 314 else).
//   race NN TRACK SAVEFILE SEED
//       writes NNrace.stn: five heading lines, then one line per car in
//       finishing order, decided by the grid in the saved game's slots, the
//       car strengths and SEED.
//   quit          ends without saving anything.
//   exit STATUS   ends with STATUS without saving anything.
//   crash         ends through a signal without saving anything.
//
// The script is "standin.scr" in the current directory; each run takes its
// first line and writes the rest back. Every run appends to "standin.log"
// what it found: its arguments (argument 0 last, as "arg0"), race.cfg's
// first 94 bytes, the car set and bytes 31 to 62 of every car file (hex). It then writes "standin!"
// into race.cfg's bytes 86 to 93, as the simulator saves its own settings.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "version.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kConfigSize = 94;

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Names are found ignoring case, as on the simulator's own systems.
fs::path Locate(const std::string& relative) {
  fs::path at = ".";
  std::string part;
  std::istringstream in(relative);
  while (std::getline(in, part, '/')) {
    if (part.empty()) continue;
    fs::path exact = at / part;
    std::error_code ec;
    if (!fs::exists(exact, ec)) {
      for (const auto& e : fs::directory_iterator(at, ec)) {
        if (Lower(e.path().filename().string()) == Lower(part)) {
          exact = e.path();
          break;
        }
      }
    }
    at = exact;
  }
  return at;
}

std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::int32_t I32(const std::string& b, std::size_t at) {
  auto u = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k]));
  };
  return static_cast<std::int32_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24);
}

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct Car {
  std::string file;
  bool whole = false;
  std::int32_t number = 0;
  std::int64_t strength = 0;  // sum of the eight values
  std::string driverName;
  std::string exportName;
};

struct Race {
  std::string setName;
  int count = 0;
  std::vector<Car> cars;
};

Race ReadRace(std::ostream& log) {
  Race race;
  fs::path cfgPath = Locate("race.cfg");
  std::optional<std::string> cfg = ReadFile(cfgPath);
  if (!cfg || cfg->size() < kConfigSize) {
    log << "racecfg missing\n";
    return race;
  }
  log << "racecfg " << Hex(cfg->substr(0, kConfigSize)) << "\n";
  for (std::size_t i = 12; i < 20 && (*cfg)[i] != '\0'; ++i) race.setName += (*cfg)[i];
  race.count = std::clamp(I32(*cfg, 21), 0, 40);
  log << "carset " << race.setName << " " << race.count << "\n";

  // The simulator keeps its settings in race.cfg when it ends.
  cfg->replace(86, 8, "standin!");
  WriteFile(cfgPath, *cfg);

  std::optional<std::string> list = ReadFile(Locate("cars/" + race.setName + ".lst"));
  std::size_t at = 0;
  for (int i = 0; list && i < race.count; ++i) {
    if (at + 4 > list->size()) break;
    std::int32_t n = I32(*list, at);
    if (n < 0 || at + 4 + static_cast<std::size_t>(n) > list->size()) break;
    Car car;
    car.file = list->substr(at + 4, static_cast<std::size_t>(n));
    at += 4 + static_cast<std::size_t>(n);
    std::optional<std::string> bytes = ReadFile(Locate("cars/" + car.file));
    if (!bytes || bytes->size() < 67) {
      log << "car " << i << " " << car.file << " missing\n";
      race.cars.push_back(car);
      continue;
    }
    log << "car " << i << " " << car.file << " " << Hex(bytes->substr(31, 32)) << "\n";
    car.number = static_cast<unsigned char>((*bytes)[28]);
    for (int k = 0; k < 8; ++k) car.strength += I32(*bytes, 31 + 4 * k);
    std::int32_t l1 = I32(*bytes, 63);
    if (l1 >= 0 && 71 + static_cast<std::size_t>(l1) <= bytes->size()) {
      car.driverName = bytes->substr(67, static_cast<std::size_t>(l1));
      std::int32_t l2 = I32(*bytes, 67 + static_cast<std::size_t>(l1));
      std::size_t from = 71 + static_cast<std::size_t>(l1);
      if (l2 >= 0 && from + static_cast<std::size_t>(l2) <= bytes->size()) {
        car.exportName = bytes->substr(from, static_cast<std::size_t>(l2));
        car.whole = true;
      }
    }
    race.cars.push_back(car);
  }
  return race;
}

std::uint32_t SlotBase(const std::string& saveFile) {
  return Lower(saveFile).ends_with(".biw") ? 36 : 314;
}

std::string Pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

int Qualify(const Race& race, std::istringstream& args) {
  std::string nn, track, saveFile, mode, speed, lapTime;
  std::uint32_t slotMs = 0;
  if (!(args >> nn >> track >> saveFile >> mode >> speed >> lapTime >> slotMs)) return 2;
  std::string player = race.cars.empty() ? "" : race.cars[0].exportName;
  std::string out = "NASCAR qualifying results at " + track + "\r\n";
  out += mode == "time" ? "Pos  Driver                           Speed       Time\r\n"
                        : "Pos  Driver                           Speed\r\n";
  out += Pad(Pad("1", 5) + player, 35) + Pad(speed, 12) + lapTime + "\r\n";
  WriteFile(nn + "qual.stn", out);

  std::uint32_t base = SlotBase(saveFile);
  std::string game(base + 4 * 40 + 16, static_cast<char>(0xA5));
  for (std::size_t i = 0; i < 40; ++i) PutU32(game, base + 4 * i, 0);
  PutU32(game, base, slotMs);
  fs::path dir = Locate("tracks/" + track);
  fs::create_directories(dir);
  WriteFile(dir / saveFile, game);
  return 0;
}

int RaceRun(const Race& race, std::istringstream& args) {
  std::string nn, track, saveFile;
  std::uint32_t seed = 0;
  if (!(args >> nn >> track >> saveFile >> seed)) return 2;
  const std::size_t n = race.cars.size();
  std::optional<std::string> game = ReadFile(Locate("tracks/" + track + "/" + saveFile));
  std::uint32_t base = SlotBase(saveFile);

  // The grid: by the qualifying times in the saved game's slots.
  std::vector<std::size_t> grid(n);
  std::vector<std::uint32_t> slot(n);
  for (std::size_t i = 0; i < n; ++i) {
    grid[i] = i;
    std::size_t at = base + 4 * i;
    slot[i] = game && at + 4 <= game->size() ? static_cast<std::uint32_t>(I32(*game, at))
                                             : static_cast<std::uint32_t>(i);
  }
  std::stable_sort(grid.begin(), grid.end(),
                   [&](std::size_t a, std::size_t b) { return slot[a] < slot[b]; });
  std::vector<std::size_t> start(n);
  for (std::size_t p = 0; p < n; ++p) start[grid[p]] = p + 1;

  // The finish: strength, less a little for each grid place, and luck.
  std::vector<std::int64_t> score(n);
  std::uint32_t r = seed;
  for (std::size_t i = 0; i < n; ++i) {
    r = r * 1103515245u + 12345u;
    score[i] = race.cars[i].strength * 4 - static_cast<std::int64_t>(start[i]) * 3 + (r >> 16) % 10;
  }
  std::vector<std::size_t> finish = grid;
  std::stable_sort(finish.begin(), finish.end(),
                   [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });

  const int laps = 200;
  std::string out = "NASCAR race results\r\n";
  out += "Race " + nn + " at " + track + "\r\n";
  out += "Laps: " + std::to_string(laps) + "\r\n";
  out += "Fin St   Car  Driver                     Laps Led\r\n";
  out += "-------------------------------------------------\r\n";
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t i = finish[p];
    int led = (p == 0 ? 120 : 0) + (p == 1 ? 30 : 0) + (start[i] == 1 ? 50 : 0);
    char line[128];
    std::snprintf(line, sizeof line, "%-3d%-5d%-5d%-25.25s  %-4d%d\r\n", static_cast<int>(p + 1),
                  static_cast<int>(start[i]), static_cast<int>(race.cars[i].number),
                  race.cars[i].driverName.c_str(), laps - static_cast<int>(p / 4), led);
    out += line;
  }
  WriteFile(nn + "race.stn", out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the log or the script is touched. The programs start
  // the simulator with no argument or two, so a lone option is the user's.
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(
        "Usage: standin_sim\n"
        "The stand-in for the racing simulator, for tests and the demo season.\n"
        "Started in the simulator folder, it reads race.cfg and the car files\n"
        "as the simulator does, then does what the first line of standin.scr\n"
        "there says (qualify, race, quit, exit STATUS or crash), as a player\n"
        "would inside the simulator, and logs what it found in standin.log.\n"
        "\n"
        "      --help     show this help and exit\n"
        "      --version  show the version and exit\n",
        stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("standin_sim (kaldora-velmar) %s\n", KV_VERSION);
    return 0;
  }
  std::ofstream log("standin.log", std::ios::binary | std::ios::app);

  // The next action, and the script without it.
  std::string actionLine;
  fs::path scriptPath = Locate("standin.scr");
  if (std::optional<std::string> script = ReadFile(scriptPath)) {
    std::istringstream lines(*script);
    std::string line, rest;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (actionLine.empty() && !line.empty()) {
        actionLine = line;
      } else if (!actionLine.empty()) {
        rest += line + "\n";
      }
    }
    WriteFile(scriptPath, rest);
  }
  log << "run " << (actionLine.empty() ? "none" : actionLine) << "\n";
  log << "args " << argc - 1 << "\n";
  for (int i = 1; i < argc; ++i) log << "arg " << i << " [" << argv[i] << "]\n";
  if (argc > 0) log << "arg0 [" << argv[0] << "]\n";

  Race race = ReadRace(log);
  std::istringstream args(actionLine);
  std::string action;
  args >> action;
  int status = 0;
  if (action == "qualify") {
    status = Qualify(race, args);
  } else if (action == "race") {
    status = RaceRun(race, args);
  } else if (action == "exit") {
    args >> status;
  } else if (action == "crash") {
    log << "end crash\n";
    log.close();
    std::raise(SIGTERM);
    return 3;  // where the signal does not end the process
  } else if (action != "quit" && !action.empty()) {
    status = 2;
  }
  log << "end " << status << "\n";
  return status;
}
