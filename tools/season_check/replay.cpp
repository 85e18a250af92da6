#include "tools/season_check/replay.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/calendar.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/recovery.h"
#include "engine/season_file.h"
#include "engine/season_layout.h"
#include "engine/standings.h"
#include "engine/whole_file.h"
#include "platform/dosfs.h"
#include "platform/memory_drive.h"
#include "tools/season_check/season_change_lock.h"

namespace season_tools {
namespace {

struct RaceArchive {
  int race = 0;
  std::string raceText;
  engine::CalendarEntry entry;
  std::string results;  // NNrace.stn as it is on disk
};

// What scoring a race leaves on disk, byte for byte.
struct Step {
  std::string points;
  std::string standings;
};

struct Season {
  const engine::SeasonProfile* profile = nullptr;
  int scored = 0;                     // races 1 ... scored were scored
  std::vector<RaceArchive> archives;  // races 1 ... archives.size()
  std::vector<std::string> events;    // [r - 1]: race r's event, where the calendar has it
  std::optional<RaceArchive> coming;  // the race the season file names, where it has results
  int stopRace = 0;                   // the race that cannot be replayed; 0: none
  std::string stop;                   // why, one sentence
};

std::string Show(const ReplayInput& in, const std::string& dos) {
  return in.show ? in.show(dos) : dos;
}

std::string UtilFile(const ReplayInput& in, const std::string& name) {
  return engine::ToLower(engine::InUtilFolder(in.utilDir, name));
}

// The races that were scored, from the season files, and the archives and
// calendar lines to score them again, up to the first that cannot be had.
std::optional<Season> ReadSeason(const ReplayInput& in, std::string& report) {
  struct SeasonFile {
    const char* name;
    const engine::SeasonProfile* profile;
  };
  const SeasonFile files[] = {{engine::kKaldoraSeasonFileName, &engine::KaldoraWindowsProfile()},
                              {engine::kVelmarSeasonFileName, &engine::VelmarProfile()}};
  Season season;
  int next = -1;
  for (const SeasonFile& f : files) {
    const std::string path = UtilFile(in, f.name);
    if (!platform::Exists(path)) continue;
    std::optional<engine::SeasonFileData> d = engine::PeekSeasonFile(path);
    if (!d) {
      report += Show(in, path) + " is damaged: it does not tell which races were scored.\n";
      return std::nullopt;
    }
    if (static_cast<int>(d->raceNumber) > next) {
      next = d->raceNumber;
      season.profile = f.profile;
    }
  }
  if (next < 0) {
    report += std::string("No season file (") + engine::kKaldoraSeasonFileName + " or " +
              engine::kVelmarSeasonFileName + ") is in " + Show(in, in.utilDir) +
              ": nothing tells which races were scored.\n";
    return std::nullopt;
  }
  if (in.profile != nullptr) season.profile = in.profile;
  season.scored = next > 1 ? next - 1 : 0;

  const std::string calendarPath = UtilFile(in, engine::kCalendarFileName);
  engine::CalendarFile calendar;
  std::vector<std::string> lines;
  if (calendar.Open(calendarPath)) {
    std::string line;
    while (static_cast<int>(lines.size()) < season.scored + 3 && calendar.ReadLine(line)) {
      lines.push_back(line);
    }
  }
  const int raceCount = lines.empty() ? 0 : engine::ReadDecimal(lines[0]);
  // Race `race` from its calendar line and archive; "" or why it cannot be.
  auto load = [&](int race, RaceArchive& a) -> std::string {
    a.race = race;
    a.raceText = engine::RaceText(race);
    if (lines.empty()) return Show(in, calendarPath) + " is missing or cannot be read";
    if (race > raceCount) {
      return Show(in, calendarPath) + " counts only " + std::to_string(raceCount) +
             (raceCount == 1 ? " race" : " races");
    }
    if (race + 1 >= static_cast<int>(lines.size())) {
      return Show(in, calendarPath) + " has no line for race " + a.raceText;
    }
    a.entry = engine::ParseRaceLine(lines[static_cast<std::size_t>(race) + 1]).entry;
    if (race <= season.scored) season.events.push_back(a.entry.eventName);
    const std::string path =
        UtilFile(in, engine::ReportName(a.raceText, engine::RaceReport::kRace));
    if (!platform::Exists(path)) return Show(in, path) + " is missing";
    std::optional<std::string> bytes = engine::ReadWholeFile(path);
    if (!bytes) return Show(in, path) + " cannot be read";
    a.results = std::move(*bytes);
    return "";
  };
  for (int race = 1; race <= season.scored; ++race) {
    RaceArchive a;
    std::string why = load(race, a);
    if (!why.empty()) {
      season.stopRace = race;
      season.stop = std::move(why);
      return season;
    }
    season.archives.push_back(std::move(a));
  }
  // The race to come, in case it was scored without the season moving on.
  RaceArchive coming;
  if (load(season.scored + 1, coming).empty()) season.coming = std::move(coming);
  return season;
}

// Tells nothing: what the standings step would tell is kept for the report.
class KeepingDialog : public engine::UserDialog {
 public:
  std::string told;
  void Tell(engine::MessageKind, std::string_view, std::string_view text,
            engine::Emphasis) override {
    for (char c : text) told += c == '\n' ? ' ' : c;
  }
  engine::RetryAnswer AskRetry(engine::MessageKind, std::string_view, std::string_view text,
                               engine::Emphasis) override {
    Tell(engine::MessageKind::kError, "", text, engine::Emphasis::kNone);
    return engine::RetryAnswer::kCancel;
  }
  engine::YesNoAnswer AskYesNo(std::string_view, std::string_view, engine::Emphasis) override {
    return {};
  }
  std::optional<std::string> AskPath(std::string_view) override { return std::nullopt; }
  std::string AskLine(std::string_view) override { return ""; }
  void SimulatorStarting() override {}
  void SimulatorEnded() override {}
  void EndProgram(int) override {}
};

// The races scored by the engine's standings step in the util folder of a
// memory drive of its own, which goes when the replay does: the season's
// real files, its points backups among them, are never touched.
class MemoryReplay {
 public:
  explicit MemoryReplay(const engine::SeasonProfile& profile)
      : profile_(profile), table_(std::make_unique<engine::FieldTable>()) {
    for (char l = 'Z'; l >= 'D' && letter_ == 0; --l) {
      if (platform::IsMemoryDrive(l) || platform::Exists(std::string(1, l) + ":\\")) continue;
      if (platform::MountMemoryDrive(l) && platform::MemoryMakeFolder(l, "util")) letter_ = l;
    }
  }
  ~MemoryReplay() {
    if (letter_ != 0) platform::UnmountMemoryDrive(letter_);
  }
  MemoryReplay(const MemoryReplay&) = delete;
  MemoryReplay& operator=(const MemoryReplay&) = delete;

  bool Ready() const { return letter_ != 0; }

  // After each race: false stops the replay there.
  using Check = std::function<bool(const RaceArchive&, const Step&)>;

  // Scores the races in `order`, from the points file `start` (none:
  // nothing, as a season begins); what each left, or nothing (with
  // `failure` set) when one could not be scored or `check` stopped it.
  std::optional<std::vector<Step>> Run(const std::vector<const RaceArchive*>& order,
                                       std::string& failure,
                                       const std::optional<std::string>& start = std::nullopt,
                                       const Check& check = nullptr) {
    static_cast<void>(platform::MemoryRemove(letter_, "util/kaldora.pts"));  // may be absent
    if (start && !platform::MemoryPut(letter_, "util/kaldora.pts", *start)) {
      failure = "the replay's memory drive cannot be used";
      return std::nullopt;
    }
    const std::string before = platform::CurrentDirectory();
    const bool beforeOnMemory = !before.empty() && platform::IsMemoryDrive(before[0]);
    std::optional<std::vector<Step>> steps = Score(order, failure, check);
    if (beforeOnMemory) {
      static_cast<void>(platform::ChangeDirectory(before));  // FIXME: unchecked
    } else {
      platform::UseHostCurrentDirectory();
    }
    return steps;
  }

 private:
  std::optional<std::vector<Step>> Score(const std::vector<const RaceArchive*>& order,
                                         std::string& failure, const Check& check) {
    if (!platform::MemoryEnter(letter_, "util")) {
      failure = "the replay's memory drive cannot be used";
      return std::nullopt;
    }
    std::vector<Step> steps;
    for (const RaceArchive* a : order) {
      const std::string results =
          "util/" + engine::ReportName(a->raceText, engine::RaceReport::kRace);
      if (!platform::MemoryPut(letter_, results, a->results)) {
        failure = "the replay's memory drive cannot be used";
        return std::nullopt;
      }
      engine::SeasonContext context(profile_);
      context.utilDir = std::string(1, letter_) + ":\\util";
      context.raceNumber = static_cast<std::uint8_t>(a->race);
      context.raceText = a->raceText;
      context.currentRace = a->entry;
      KeepingDialog dialog;
      if (engine::ScoreRace(context, *table_, dialog) != engine::ScoreResult::kScored) {
        failure = "race " + a->raceText + " cannot be scored: " + dialog.told;
        return std::nullopt;
      }
      steps.push_back(
          {platform::MemoryGet(letter_, "util/kaldora.pts").value_or(""),
           platform::MemoryGet(
               letter_, "util/" + engine::ReportName(a->raceText, engine::RaceReport::kStandings))
               .value_or("")});
      if (check && !check(*a, steps.back())) {
        failure = "stopped";
        return std::nullopt;
      }
    }
    return steps;
  }

  const engine::SeasonProfile& profile_;
  std::unique_ptr<engine::FieldTable> table_;
  char letter_ = 0;
};

// ---------------------------------------------------------------------------
// Comparing lines

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

// The driver of a points-file or standings line: the text after its first
// two numbers, up to a pair of blanks; "" for a line that has no driver.
std::string DriverOf(const std::string& line) {
  std::size_t i = 0;
  for (int number = 0; number < 2; ++number) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits) return "";
  }
  while (i < line.size() && line[i] == ' ') ++i;
  std::string name = line.substr(std::min(i, line.size()));
  name = name.substr(0, name.find("  "));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

struct LineDiff {
  std::string text;         // the lines that differ, two per driver
  int changedDrivers = 0;   // drivers whose line differs
  bool sameDrivers = true;  // the same drivers in the same order
};

// The lines of `was` and `now` that differ, driver by driver in the order
// of `now` (then drivers only `was` has), headings by their place.
LineDiff DiffLines(const std::string& was, const std::string& now, const char* wasLabel,
                   const char* nowLabel) {
  struct Keyed {
    std::vector<std::pair<std::string, std::string>> drivers;
    std::vector<std::string> others;
  };
  auto split = [](const std::string& bytes) {
    Keyed k;
    for (std::string& line : Lines(bytes)) {
      std::string driver = DriverOf(line);
      if (driver.empty()) {
        k.others.push_back(std::move(line));
      } else {
        k.drivers.emplace_back(std::move(driver), std::move(line));
      }
    }
    return k;
  };
  const Keyed a = split(was), b = split(now);
  LineDiff diff;
  diff.sameDrivers = a.drivers.size() == b.drivers.size();
  for (std::size_t i = 0; diff.sameDrivers && i < a.drivers.size(); ++i) {
    diff.sameDrivers = a.drivers[i].first == b.drivers[i].first;
  }
  const std::size_t width =
      std::max(std::string_view(wasLabel).size(), std::string_view(nowLabel).size());
  auto label = [width](std::string_view l) {
    return "    " + std::string(l) + ":" + std::string(width - l.size() + 1, ' ');
  };
  auto pair = [&](const std::string& heading, const std::string* w, const std::string* n) {
    diff.text += "  " + heading + "\n";
    diff.text += label(wasLabel) + (w ? *w : "(no line)") + "\n";
    diff.text += label(nowLabel) + (n ? *n : "(no line)") + "\n";
  };
  // A name kept twice is compared occurrence by occurrence.
  auto find = [](const Keyed& k, const std::string& name, int occurrence) -> const std::string* {
    for (const auto& [driver, line] : k.drivers) {
      if (driver == name && occurrence-- == 0) return &line;
    }
    return nullptr;
  };
  auto occurrence = [](const Keyed& k, std::size_t index) {
    int n = 0;
    for (std::size_t i = 0; i < index; ++i) n += k.drivers[i].first == k.drivers[index].first;
    return n;
  };
  for (std::size_t i = 0; i < b.drivers.size(); ++i) {
    const std::string* w = find(a, b.drivers[i].first, occurrence(b, i));
    if (w != nullptr && *w == b.drivers[i].second) continue;
    ++diff.changedDrivers;
    pair(b.drivers[i].first, w, &b.drivers[i].second);
  }
  for (std::size_t i = 0; i < a.drivers.size(); ++i) {
    if (find(b, a.drivers[i].first, occurrence(a, i)) != nullptr) continue;
    ++diff.changedDrivers;
    pair(a.drivers[i].first, &a.drivers[i].second, nullptr);
  }
  for (std::size_t i = 0; i < std::max(a.others.size(), b.others.size()); ++i) {
    const std::string* w = i < a.others.size() ? &a.others[i] : nullptr;
    const std::string* n = i < b.others.size() ? &b.others[i] : nullptr;
    if (w && n && *w == *n) continue;
    pair("heading line " + std::to_string(i + 1), w, n);
  }
  return diff;
}

std::string ScoringName(const engine::SeasonProfile& profile) {
  return profile.dosArithmetic ? "velmar's scoring (16-bit counts)" : "kaldora's scoring";
}

std::string Replayed(const Season& s) {
  if (s.scored == 0) return "No race has been scored yet: the season file names race 01.\n";
  const int last = s.stopRace != 0 ? s.stopRace - 1 : s.scored;
  if (last == 0) return "";
  return "Races 01 to " + engine::RaceText(last) + " replayed from their archives with " +
         ScoringName(*s.profile) + ".\n";
}

std::string RaceName(const Season& s, int race) {
  std::string text = "race " + engine::RaceText(race);
  if (race >= 1 && race <= static_cast<int>(s.events.size())) {
    const std::string& event = s.events[static_cast<std::size_t>(race) - 1];
    if (!event.empty()) text += " (" + event + ")";
  } else if (s.coming && s.coming->race == race && !s.coming->entry.eventName.empty()) {
    text += " (" + s.coming->entry.eventName + ")";
  }
  return text;
}

// The season as it is in the util folder, read only.
struct Stored {
  bool pointsExist = false;
  std::optional<std::string> points;               // nothing: missing or unreadable
  std::vector<std::optional<std::string>> stands;  // [r - 1]: NNstand.stn of race r
  std::vector<std::optional<std::string>> kept;    // [r - 1]: the points file as after race r,
                                                   // as the next race's backup keeps it
};

Stored ReadStored(const ReplayInput& in, int races) {
  Stored s;
  const std::string points = UtilFile(in, engine::kPointsFileName);
  s.pointsExist = platform::Exists(points);
  if (s.pointsExist) s.points = engine::ReadWholeFile(points);
  for (int race = 1; race <= races; ++race) {
    const std::string stand =
        UtilFile(in, engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings));
    s.stands.push_back(engine::ReadWholeFile(stand));
    std::optional<std::string> kept;
    if (race < races) {
      kept =
          engine::ReadWholeFile(UtilFile(in, engine::PointsBackupName(engine::RaceText(race + 1))));
    }
    s.kept.push_back(std::move(kept));
  }
  return s;
}

// How the points file came to differ from the clean replay, when one fault
// of a single race explains it exactly.
struct Explanation {
  int race = 0;
  std::string how;
};

// A fault explains the season when replaying the races as it had them
// happen gives the points file byte for byte and every standings report
// that those scorings wrote. The reports also tell where to look: before
// the first one that departs from the clean replay the season was clean,
// and a replay is given up at its first report that departs.
std::optional<Explanation> ExplainPoints(const Season& s, MemoryReplay& replay,
                                         const std::string& stored,
                                         const std::vector<std::optional<std::string>>& stands,
                                         const std::optional<std::string>& comingStand,
                                         const std::vector<Step>& clean) {
  const int n = static_cast<int>(s.archives.size());
  int cleanUpTo = 0;  // races whose stored report is the clean one (or missing)
  while (cleanUpTo < n &&
         (!stands[cleanUpTo] || *stands[cleanUpTo] == clean[cleanUpTo].standings)) {
    ++cleanUpTo;
  }
  auto standOf = [&](const RaceArchive& a) -> const std::optional<std::string>& {
    return a.race > n ? comingStand : stands[static_cast<std::size_t>(a.race) - 1];
  };
  // Whether the races of `order`, scored from the points file `start`,
  // give the season as it is.
  auto gives = [&](const std::vector<const RaceArchive*>& order,
                   const std::optional<std::string>& start) {
    if (order.empty()) return start == stored;
    std::size_t at = 0;
    const MemoryReplay::Check check = [&](const RaceArchive& a, const Step& step) {
      ++at;
      // A race scored twice left the report of its second scoring.
      if (at < order.size() && order[at] == &a) return true;
      const std::optional<std::string>& report = standOf(a);
      return !report || *report == step.standings;
    };
    std::string failure;
    std::optional<std::vector<Step>> steps = replay.Run(order, failure, start, check);
    return steps && steps->back().points == stored;
  };
  // The races from k on, scored `times(r)` times each.
  auto from = [&](int k, auto times) {
    std::vector<const RaceArchive*> order;
    for (int r = k; r <= n; ++r) {
      for (int t = times(r); t > 0; --t)
        order.push_back(&s.archives[static_cast<std::size_t>(r) - 1]);
    }
    return order;
  };
  auto cleanBefore = [&](int k) {
    return k > 1 ? std::optional<std::string>(clean[static_cast<std::size_t>(k) - 2].points)
                 : std::nullopt;
  };
  for (int k = 1; k <= std::min(n, cleanUpTo + 1); ++k) {
    const std::string race = engine::RaceText(k);
    if (gives(from(k, [k](int r) { return r == k ? 2 : 1; }), cleanBefore(k))) {
      return Explanation{k, "race " + race + " was scored twice"};
    }
    if (gives(from(k, [k](int r) { return r == k ? 0 : 1; }), cleanBefore(k))) {
      return Explanation{k, "race " + race + " is missing from the points file"};
    }
    if (k > 1 && gives(from(k, [](int) { return 1; }), std::nullopt)) {
      return Explanation{k, "the points file was lost before race " + race + " and started anew: " +
                                (k == 2 ? std::string("race 01 is")
                                        : "races 01 to " + engine::RaceText(k - 1) + " are") +
                                " missing from it"};
    }
  }
  // A program that ended between scoring a race and moving the season on.
  if (s.coming && cleanUpTo == n) {
    const RaceArchive* c = &*s.coming;
    const std::string race = engine::RaceText(c->race);
    const std::string yet = ", yet the season file names it as the race to come";
    if (gives({c}, cleanBefore(n + 1))) {
      return Explanation{c->race, "race " + race + " is in the points file" + yet};
    }
    if (gives({c, c}, cleanBefore(n + 1))) {
      return Explanation{c->race, "race " + race + " was scored twice" + yet};
    }
  }
  return std::nullopt;
}

struct Where {
  int race = 0;        // 0: after the last race scored
  bool after = false;  // the season departs after the race, not in it
};

// The first race whose standings report departs from the clean replay, or
// (with `kept`) after which the points file, as the next race's backup
// keeps it, departs; race 0 when none does. The backups only tell where a
// season went wrong: they are the undo's, and nothing rewrites them.
Where FirstDepartingRace(const Stored& stored, const std::vector<Step>& clean, bool kept) {
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (!stored.stands[i] || *stored.stands[i] != clean[i].standings) {
      return {static_cast<int>(i) + 1, false};
    }
    if (kept && stored.kept[i] && *stored.kept[i] != clean[i].points) {
      return {static_cast<int>(i) + 1, true};
    }
  }
  return {};
}

std::string StandsThatDiffer(const ReplayInput& in, const Stored& stored,
                             const std::vector<Step>& clean) {
  std::string list;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (stored.stands[i] && *stored.stands[i] == clean[i].standings) continue;
    if (!list.empty()) list += ", ";
    list += Show(in, UtilFile(in, engine::ReportName(engine::RaceText(static_cast<int>(i) + 1),
                                                     engine::RaceReport::kStandings)));
    if (!stored.stands[i]) list += " (missing)";
  }
  return list;
}

// Every race the season has archives for, in race order, from no points
// file; nothing, after telling why, when the replay cannot be made.
std::optional<std::vector<Step>> ReplayAll(const Season& s, MemoryReplay& replay,
                                           std::string& report) {
  if (s.archives.empty()) return std::vector<Step>{};
  if (!replay.Ready()) {
    report += "No drive letter is free for the replay's memory drive.\n";
    return std::nullopt;
  }
  std::vector<const RaceArchive*> order;
  for (const RaceArchive& a : s.archives) order.push_back(&a);
  std::string failure;
  std::optional<std::vector<Step>> steps = replay.Run(order, failure);
  if (!steps) report += "The season cannot be replayed: " + failure + ".\n";
  return steps;
}

std::string DeadRun(const ReplayInput& in, const std::string& journal) {
  return Show(in, journal) +
         " is there: a run of the season ended before it was done, and the next start of "
         "kaldora or velmar puts back or finishes what it left.\n";
}

std::string RebuildHint(const ReplayInput& in) {
  return "season_check --rebuild " + Show(in, in.utilDir) +
         " writes the points file and the standings reports as the archives give them.\n";
}

}  // namespace

int VerifySeason(const ReplayInput& in, std::string& report) {
  std::optional<Season> season = ReadSeason(in, report);
  if (!season) return 1;
  const Season& s = *season;
  const std::string journal = UtilFile(in, engine::kJournalFileName);
  if (platform::Exists(journal)) report += DeadRun(in, journal);
  report += Replayed(s);
  const int races = static_cast<int>(s.archives.size());
  const Stored stored = ReadStored(in, races);
  const std::string pointsPath = UtilFile(in, engine::kPointsFileName);
  const std::string pointsShown = Show(in, pointsPath);

  MemoryReplay replay(*s.profile);
  std::optional<std::vector<Step>> replayed = ReplayAll(s, replay, report);
  if (!replayed) return 1;
  const std::vector<Step>& clean = *replayed;

  auto departs = [&](Where where, const std::string& how) {
    report += "The season departs from its archives " +
              (where.race == 0 ? "after " + RaceName(s, races)
                               : (where.after ? "after " : "at ") + RaceName(s, where.race)) +
              ": " + how + ".\n";
  };
  const int first = FirstDepartingRace(stored, clean, false).race;
  const Where firstKept = FirstDepartingRace(stored, clean, true);
  // Before the first race that cannot be replayed, the season may already
  // have departed from the archives it has.
  if (s.stopRace != 0 && (first == 0 || first >= s.stopRace)) {
    report += "The season departs from its archives at " + RaceName(s, s.stopRace) +
              ": it cannot be replayed, " + s.stop + ".\n";
    return 1;
  }

  const std::string cleanPoints = clean.empty() ? "" : clean.back().points;
  const bool pointsDiffer =
      clean.empty() ? stored.pointsExist : !stored.points || *stored.points != cleanPoints;
  if (!pointsDiffer && first == 0) {
    report += "consistent\n";
    return 0;
  }

  if (!pointsDiffer || s.stopRace != 0) {
    // The points file agrees (or cannot be told); a standings report does not.
    const std::size_t i = static_cast<std::size_t>(first) - 1;
    const std::string stand =
        UtilFile(in, engine::ReportName(engine::RaceText(first), engine::RaceReport::kStandings));
    if (!stored.stands[i]) {
      departs({first, false}, Show(in, stand) + " is missing or cannot be read");
    } else {
      departs({first, false}, Show(in, stand) + " differs from the standings that the race gives");
      report += Show(in, stand) + ", the lines that differ:\n" +
                DiffLines(*stored.stands[i], clean[i].standings, "report", "archives").text;
    }
    if (s.stopRace != 0) {
      report += "From " + RaceName(s, s.stopRace) + " on it cannot be replayed: " + s.stop + ".\n";
      return 1;
    }
    report += RebuildHint(in);
    return 1;
  }

  if (!stored.pointsExist) {
    departs(firstKept, "the points file " + pointsShown + " is missing");
  } else if (!stored.points) {
    departs(firstKept, "the points file " + pointsShown + " cannot be read");
  } else {
    LineDiff diff = DiffLines(*stored.points, cleanPoints, "file", "archives");
    std::optional<std::string> comingStand;
    if (s.coming)
      comingStand = engine::ReadWholeFile(
          UtilFile(in, engine::ReportName(s.coming->raceText, engine::RaceReport::kStandings)));
    std::optional<Explanation> why =
        ExplainPoints(s, replay, *stored.points, stored.stands, comingStand, clean);
    if (why) {
      departs({why->race, false}, why->how);
    } else if (clean.empty()) {
      departs({}, "no race has been scored, yet " + pointsShown + " exists");
    } else if (diff.sameDrivers && diff.changedDrivers > 0) {
      departs(firstKept, diff.changedDrivers == 1
                             ? "a driver's line of the points file was changed by hand"
                             : std::to_string(diff.changedDrivers) +
                                   " drivers' lines of the points file were changed by hand");
    } else {
      departs(firstKept, "the points file differs from what the races give");
    }
    report += pointsShown + ", the lines that differ:\n" + diff.text;
  }
  const std::string stands = StandsThatDiffer(in, stored, clean);
  if (!stands.empty())
    report += "Standings reports that differ from their races: " + stands + ".\n";
  report += RebuildHint(in);
  return 1;
}

namespace {

// The copy's name for now, one that no file has yet.
std::string DatedName(const ReplayInput& in) {
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "00000000-000000";
  if (const std::tm* t = std::localtime(&now)) {
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", t);
  }
  std::string name = engine::RebuiltPointsCopyName(stamp);
  for (int n = 2; platform::Exists(UtilFile(in, name)); ++n) {
    name = engine::RebuiltPointsCopyName(std::string(stamp) + "-" + std::to_string(n));
  }
  return name;
}

}  // namespace

namespace {

// What a rebuild writes: the standings reports that differ from the
// replay, and the points file when it does.
struct RebuildPlan {
  std::optional<std::string> newPoints;  // nothing: no race scored, no points file
  bool pointsChange = false;
  std::vector<int> standsToWrite;
};

RebuildPlan PlanRebuild(const Stored& stored, const std::vector<Step>& clean) {
  RebuildPlan plan;
  plan.newPoints = clean.empty() ? std::nullopt : std::optional<std::string>(clean.back().points);
  plan.pointsChange = stored.pointsExist != plan.newPoints.has_value() ||
                      (plan.newPoints && stored.points != plan.newPoints);
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (stored.stands[i] != clean[i].standings)
      plan.standsToWrite.push_back(static_cast<int>(i) + 1);
  }
  return plan;
}

// The old points file kept under a dated name before anything is
// replaced; false (told) when it cannot be.
bool KeepOldPoints(const ReplayInput& in, const Stored& stored, std::string& keptShown,
                   std::string& report) {
  if (!stored.points) {
    report += Show(in, UtilFile(in, engine::kPointsFileName)) +
              " cannot be read, so it cannot be kept.\n" + "Nothing was written.\n";
    return false;
  }
  const std::string kept = UtilFile(in, DatedName(in));
  if (!platform::ReplaceFileAtomically(kept, *stored.points, platform::FileMode::kBinary)) {
    report += Show(in, kept) + " cannot be written.\nNothing was written.\n";
    return false;
  }
  keptShown = Show(in, kept);
  return true;
}

// Each file the rebuild changes, written and synced beside its place as
// NAME.~new: the standings reports first, the points file last, as the
// standings step writes them. False (told, what was written removed) when
// one cannot be.
bool StageRebuilt(const ReplayInput& in, const RebuildPlan& plan, const std::vector<Step>& clean,
                  engine::RebuildStep& step, std::string& report) {
  auto removeStaged = [&] {
    for (const engine::RebuildStep::Entry& e : step.entries) {
      // One that cannot be removed is removed by the next start.
      if (e.replace)
        static_cast<void>(platform::Remove(UtilFile(in, e.name) + engine::kRebuiltSuffix));
    }
  };
  auto stage = [&](const std::string& name, const std::string& bytes) {
    step.entries.push_back({true, name});
    return platform::ReplaceFileAtomically(UtilFile(in, name) + engine::kRebuiltSuffix, bytes,
                                           platform::FileMode::kBinary);
  };
  for (int race : plan.standsToWrite) {
    const std::size_t i = static_cast<std::size_t>(race) - 1;
    const std::string name =
        engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings);
    if (!stage(name, clean[i].standings)) {
      report +=
          Show(in, UtilFile(in, name)) + " cannot be written; the points file was not changed.\n";
      removeStaged();
      return false;
    }
  }
  if (!plan.pointsChange) return true;
  if (!plan.newPoints) {
    step.entries.push_back({false, engine::kPointsFileName});
  } else if (!stage(engine::kPointsFileName, *plan.newPoints)) {
    report +=
        Show(in, UtilFile(in, engine::kPointsFileName)) + " cannot be written; it is as it was.\n";
    removeStaged();
    return false;
  }
  return true;
}

// What the rebuild wrote, told once it is all in place.
int TellRebuilt(const ReplayInput& in, const RebuildPlan& plan, const Stored& stored, int races,
                const std::string& keptShown, std::string& report) {
  for (int race : plan.standsToWrite) {
    const std::size_t i = static_cast<std::size_t>(race) - 1;
    const std::string stand =
        UtilFile(in, engine::ReportName(engine::RaceText(race), engine::RaceReport::kStandings));
    report += Show(in, stand) + (stored.stands[i] ? " was rewritten" : " was written") +
              " from race " + engine::RaceText(race) + ".\n";
  }
  if (!plan.pointsChange) return 0;
  const std::string pointsPath = UtilFile(in, engine::kPointsFileName);
  const std::optional<std::string>& newPoints = plan.newPoints;
  report += Show(in, pointsPath) +
            (newPoints ? " was written from races 01 to " + engine::RaceText(races)
                       : std::string(" was removed: no race has been scored")) +
            (keptShown.empty() ? "" : "; the old one is kept as " + keptShown) + ".\n";
  if (newPoints && stored.points) {
    report +=
        "The lines that changed:\n" + DiffLines(*stored.points, *newPoints, "was", "now").text;
  }
  return 0;
}

// The rebuilt files put into place: noted in the journal first, so that a
// run killed part way is finished by the next run or start, then renamed
// over the old ones. False, told, when they could not be.
bool PutRebuiltInPlace(const ReplayInput& in, const engine::RebuildStep& step,
                       std::string& report) {
  engine::SeasonContext season(engine::KaldoraWindowsProfile());
  season.utilDir = in.utilDir;
  if (!engine::UpdateJournal(season, [&](engine::Journal& j) { j.rebuild = step; })) {
    for (const engine::RebuildStep::Entry& e : step.entries) {
      // One that cannot be removed is removed by the next start.
      if (e.replace)
        static_cast<void>(platform::Remove(UtilFile(in, e.name) + engine::kRebuiltSuffix));
    }
    report += Show(in, UtilFile(in, engine::kJournalFileName)) +
              " cannot be written.\nNothing was written.\n";
    return false;
  }
  std::string failed;
  if (engine::FinishRebuild(season, step, failed) != engine::StepEnd::kDone) {
    report += Show(in, failed) +
              " could not be put into place; the next run of --rebuild or start of kaldora\n"
              "or velmar finishes the rebuild.\n";
    return false;
  }
  // A journal that cannot forget the step only makes the next run or
  // start find the files in place.
  engine::ForgetInJournal(season, [](engine::Journal& j) { j.rebuild.reset(); });
  return true;
}

// The season read and replayed for a rebuild; nothing (told) when it
// cannot be, or must not be now.
std::optional<Season> SeasonToRebuild(const ReplayInput& in, std::string& report) {
  // What a run that died left on loan or half scored is the next start's
  // to put back or finish; a rebuild before it would be undone by it.
  const std::string journal = UtilFile(in, engine::kJournalFileName);
  if (platform::Exists(journal)) {
    report += DeadRun(in, journal) +
              "Start kaldora or velmar once, so that it finishes that run, then rebuild.\n"
              "Nothing was written.\n";
    return std::nullopt;
  }
  std::optional<Season> season = ReadSeason(in, report);
  if (!season) {
    report += "Nothing was written.\n";
    return std::nullopt;
  }
  if (season->stopRace != 0) {
    report += RaceName(*season, season->stopRace) + " cannot be replayed: " + season->stop +
              ".\nNothing was written.\n";
    return std::nullopt;
  }
  report += Replayed(*season);
  return season;
}

}  // namespace

int RebuildSeason(const ReplayInput& in, std::string& report) {
  // No program runs the season while it is rebuilt, nor starts before the
  // rebuild is done.
  const std::unique_ptr<platform::FolderLock> lock = LockSeasonForChange(in.utilDir, report);
  if (!lock) return 1;
  // A rebuild (or another command) that a killed run left open is finished
  // first; what a program's run left stays for its start.
  engine::CommandSteps earlier;
  if (!FinishEarlierRun(
          in.utilDir, [&](std::string_view dos) { return Show(in, std::string(dos)); }, report,
          earlier)) {
    return 1;
  }
  const std::optional<Season> season = SeasonToRebuild(in, report);
  if (!season) return 1;
  MemoryReplay replay(*season->profile);
  std::optional<std::vector<Step>> replayed = ReplayAll(*season, replay, report);
  if (!replayed) {
    report += "Nothing was written.\n";
    return 1;
  }
  const std::vector<Step>& clean = *replayed;
  const int races = static_cast<int>(clean.size());
  const Stored stored = ReadStored(in, races);
  const RebuildPlan plan = PlanRebuild(stored, clean);
  if (!plan.pointsChange && plan.standsToWrite.empty()) {
    report +=
        "The points file and every standings report are as the archives give them: "
        "nothing was written.\n";
    return 0;
  }
  // The old points file is kept first, so that nothing the rebuild
  // replaces is lost; the points file goes last, after its reports, as the
  // standings step writes them.
  std::string keptShown;
  if (plan.pointsChange && stored.pointsExist && !KeepOldPoints(in, stored, keptShown, report)) {
    return 1;
  }
  engine::RebuildStep step;
  if (!StageRebuilt(in, plan, clean, step, report) || !PutRebuiltInPlace(in, step, report)) {
    return 1;
  }
  return TellRebuilt(in, plan, stored, races, keptShown, report);
}

}  // namespace season_tools
