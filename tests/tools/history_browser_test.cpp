// The season history page in a real browser, Debian's chromium-headless-shell:
// it loads without errors and fetches nothing, the chart's drawn area holds
// every line, the labels at the line ends do not overlap, nothing is cut off
// and no empty band is left under the chart, and the browser's own
// screenshot shows the player's line and the top five's colours in the plot.
//
// Exits with 77 (skipped) where the browser is not installed.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/played_season.h"
#include "tests/tools/tool_run.h"

namespace {

using testing_support::Car;
using testing_support::PlayedSeason;
using testing_support::Result;
using testing_support::Tool;
using testing_support::ToolRun;

// KV_BROWSER names another build of the headless shell.
std::string FindBrowser() {
  if (const char* named = std::getenv("KV_BROWSER")) return named;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path exe = std::filesystem::path(dir) / "chromium-headless-shell";
    if (access(exe.c_str(), X_OK) == 0) return exe.string();
  }
  return "";
}

std::string& Browser() {
  static std::string browser;
  return browser;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadFile(const std::filesystem::path& p) {
  return testing_support::TempDrive::ReadHost(p);
}

// Runs the browser on a page with a fresh profile; its status, and what it
// printed on stdout and stderr.
struct BrowserRun {
  int status;
  std::string out, err;
};

BrowserRun RunBrowser(const std::filesystem::path& work, const std::string& page,
                      const std::string& action) {
  static int runs = 0;
  const std::filesystem::path profile = work / ("profile" + std::to_string(++runs));
  std::string cmd = Quoted(Browser());
  // The sandbox cannot start as root; anyone else keeps it.
  if (geteuid() == 0) cmd += " --no-sandbox";
  cmd +=
      " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --hide-scrollbars"
      " --user-data-dir=" +
      Quoted(profile.string()) + " " + action + " " + Quoted("file://" + page) + " >" +
      Quoted((work / "out.txt").string()) + " 2>" + Quoted((work / "err.txt").string());
  BrowserRun r;
  r.status = std::system(cmd.c_str());
  r.out = ReadFile(work / "out.txt");
  r.err = ReadFile(work / "err.txt");
  return r;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Inside(const Box& outer, double slack) const {
    return left >= outer.left - slack && top >= outer.top - slack && right <= outer.right + slack &&
           bottom <= outer.bottom + slack;
  }
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// What the browser laid out, written by a script added to a copy of the
// page (the page itself has none) and read back from the DOM it dumps.
struct Layout {
  std::vector<std::string> errors;
  int resources = -1;
  Box svg, plot, content;
  std::vector<Box> lines, dots, labels;
};

constexpr const char* kErrorCatcher =
    "<script>window.kvErrors = [];"
    "addEventListener('error', function (e) { kvErrors.push(String(e.message || "
    "(e.target && (e.target.src || e.target.href)) || 'error')); }, true);</script>";

constexpr const char* kMeasurer = R"(<script>
(function () {
  var svg = document.querySelector('svg');
  var out = [];
  function box(name, e) {
    var r = e.getBoundingClientRect();
    out.push(name + ' ' + r.left + ' ' + r.top + ' ' + r.right + ' ' + r.bottom);
  }
  kvErrors.forEach(function (m) { out.push('error ' + m.replace(/\s+/g, ' ')); });
  out.push('resources ' + performance.getEntriesByType('resource').length);
  box('svg', svg);
  box('plot', svg.querySelector('rect'));
  svg.querySelectorAll('g polyline').forEach(function (e) { box('line', e); });
  svg.querySelectorAll('g circle').forEach(function (e) { box('dot', e); });
  svg.querySelectorAll('text.label').forEach(function (e) { box('label', e); });
  var l = Infinity, t = Infinity, r = -Infinity, b = -Infinity;
  svg.querySelectorAll('line, polyline, circle, rect, text').forEach(function (e) {
    var x = e.getBoundingClientRect();
    l = Math.min(l, x.left); t = Math.min(t, x.top);
    r = Math.max(r, x.right); b = Math.max(b, x.bottom);
  });
  out.push('content ' + l + ' ' + t + ' ' + r + ' ' + b);
  var pre = document.createElement('pre');
  pre.id = 'kv-layout';
  pre.textContent = '\n' + out.join('\n') + '\n';
  document.body.appendChild(pre);
})();
</script>)";

Layout ParseLayout(const std::string& dom) {
  Layout layout;
  const std::size_t at = dom.find("<pre id=\"kv-layout\">");
  if (at == std::string::npos) return layout;
  std::stringstream in(dom.substr(at, dom.find("</pre>", at) - at));
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream words(line);
    std::string name;
    words >> name;
    if (name == "error") {
      layout.errors.push_back(line);
      continue;
    }
    if (name == "resources") {
      words >> layout.resources;
      continue;
    }
    Box b;
    if (!(words >> b.left >> b.top >> b.right >> b.bottom)) continue;
    if (name == "svg") layout.svg = b;
    if (name == "plot") layout.plot = b;
    if (name == "content") layout.content = b;
    if (name == "line") layout.lines.push_back(b);
    if (name == "dot") layout.dots.push_back(b);
    if (name == "label") layout.labels.push_back(b);
  }
  return layout;
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPng(const std::filesystem::path& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

// Pixels of the colour (to within a little anti-aliasing) inside the box.
int CountColour(const Image& image, const Box& box, unsigned colour) {
  const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  int n = 0;
  for (int y = std::max(0, static_cast<int>(box.top));
       y < std::min(image.height, static_cast<int>(box.bottom)); ++y) {
    for (int x = std::max(0, static_cast<int>(box.left));
         x < std::min(image.width, static_cast<int>(box.right)); ++x) {
      const unsigned char* p = &image.rgb[3 * (static_cast<std::size_t>(y) * image.width + x)];
      if (std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24) ++n;
    }
  }
  return n;
}

// A season of twelve races and thirty drivers, each race's order drawn
// from the drivers' pace and a fixed sequence of chances.
void PlaySeason(PlayedSeason& s) {
  const char* first[] = {"Ann", "Bob", "Cal", "Dee", "Eli", "Fay"};
  const char* last[] = {"Archer", "Barlow", "Castell", "Dorsey", "Ellery"};
  std::vector<Result> field;
  for (int d = 0; d < 30; ++d) {
    field.push_back({d + 10, std::string(first[d % 6]) + " " + last[d / 6], 0});
  }
  field[17] = {7, "Pat Quill", 0};
  s.Player({"player.car", 7, "Pat Quill"});
  const char* events[] = {"Daytona 500",   "Goodwrench 400", "Pontiac 400", "TranSouth 400",
                          "Food City 500", "Coca-Cola 600",  "Miller 400",  "Brickyard 400",
                          "Pepsi 400",     "Southern 500",   "MBNA 400",    "Dura Lube 500"};
  unsigned chance = 12345;
  for (int race = 0; race < 12; ++race) {
    std::vector<std::pair<unsigned, Result>> order;
    for (std::size_t d = 0; d < field.size(); ++d) {
      chance = chance * 1103515245u + 12345u;
      Result r = field[d];
      r.led = (chance >> 20) % 4 == 0 ? 5 : 0;
      order.emplace_back(static_cast<unsigned>(d) * 40 + (chance >> 16) % 700, r);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Result> results;
    for (const auto& o : order) results.push_back(o.second);
    ASSERT_EQ(s.Score(events[race], "daytona", results), engine::ScoreResult::kScored);
  }
}

TEST(HistoryInABrowser, TheChartReadsAtAGlance) {
  PlayedSeason s;
  PlaySeason(s);
  const std::filesystem::path work = s.drive.Host("browser");
  std::filesystem::create_directories(work);
  const std::string page = (work / "season.html").string();
  ToolRun r = Tool({"--history", s.Util(), "--html", page});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out, "12 races of standings written.\n");
  const std::string html = ReadFile(page);
  ASSERT_NE(html.find("Pat Quill"), std::string::npos);

  // The page as it is: the browser's own picture of it.
  const std::filesystem::path shot = work / "shot.png";
  BrowserRun pictured =
      RunBrowser(work, page, "--window-size=1280,1800 --screenshot=" + Quoted(shot.string()));
  ASSERT_EQ(pictured.status, 0) << pictured.err;
  Image image;
  ASSERT_TRUE(ReadPng(shot, image)) << pictured.err;
  if (const char* keep = std::getenv("KV_WRITE_ACTUAL")) {
    std::filesystem::create_directories(std::filesystem::path(keep) / "tools");
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / "tools/history_browser.png",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // A copy with the measuring script: what the browser laid out.
  std::string measured = html;
  measured.insert(measured.find("<head>") + 6, kErrorCatcher);
  measured.insert(measured.rfind("</body>"), kMeasurer);
  const std::string measuredPage = (work / "measured.html").string();
  std::ofstream(measuredPage, std::ios::binary) << measured;
  BrowserRun dumped = RunBrowser(work, measuredPage, "--window-size=1280,1800 --dump-dom");
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  Layout layout = ParseLayout(dumped.out);

  // Loaded without errors, nothing fetched.
  EXPECT_TRUE(layout.errors.empty()) << layout.errors[0];
  EXPECT_EQ(layout.resources, 0);
  // Thirty drivers' lines, all inside the plot; the player's dots may
  // stand out of it by their radius.
  ASSERT_EQ(layout.lines.size(), 30u);
  Box drawn = layout.lines[0];
  for (const Box& b : layout.lines) {
    EXPECT_TRUE(b.Inside(layout.plot, 0.5));
    drawn = {std::min(drawn.left, b.left), std::min(drawn.top, b.top),
             std::max(drawn.right, b.right), std::max(drawn.bottom, b.bottom)};
  }
  for (const Box& b : layout.dots) EXPECT_TRUE(b.Inside(layout.plot, 5));
  // The lines fill the plot: from the first race to the last, and the
  // leader above the middle of the points axis.
  const double plotW = layout.plot.right - layout.plot.left;
  const double plotH = layout.plot.bottom - layout.plot.top;
  EXPECT_GT(plotW, 600);
  EXPECT_GT(plotH, 300);
  EXPECT_LT(drawn.right - drawn.left, plotW + 1);
  EXPECT_GT(drawn.right - drawn.left, plotW - 1);
  EXPECT_LT(drawn.top, layout.plot.top + plotH / 2);
  // The top five and the player, labelled without overlaps.
  ASSERT_GE(layout.labels.size(), 5u);
  ASSERT_LE(layout.labels.size(), 6u);
  for (std::size_t i = 0; i < layout.labels.size(); ++i) {
    for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
      EXPECT_FALSE(layout.labels[i].Overlaps(layout.labels[j])) << i << " and " << j;
    }
  }
  // Nothing drawn outside the chart, no empty band under it, and the chart
  // on the screen without scrolling sideways.
  EXPECT_TRUE(layout.content.Inside(layout.svg, 0.5));
  EXPECT_LT(layout.svg.bottom - layout.content.bottom, 12);
  EXPECT_LE(layout.svg.right, 1280);

  // In the picture: the player's strong line and the top five's colours
  // in the plot.
  ASSERT_GE(image.height, layout.svg.bottom);
  EXPECT_GT(CountColour(image, layout.plot, 0xc0001a), 2000);
  for (unsigned colour : {0x1f5fa8u, 0x2e8b3au, 0xd17a00u, 0x7a4fa0u, 0x00838fu}) {
    EXPECT_GT(CountColour(image, layout.plot, colour), 100) << std::hex << colour;
  }
  // The other drivers' grey lines are there, lighter.
  EXPECT_GT(CountColour(image, layout.plot, 0xc4c4c4), 1000);
}

}  // namespace

int main(int argc, char** argv) {
  Browser() = FindBrowser();
  if (Browser().empty()) {
    std::cout << "chromium-headless-shell is not installed: the history page is not rendered.\n";
    return 77;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
