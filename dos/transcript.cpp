#include "dos/transcript.h"

#include <string>
#include <utility>

#include "dos/graphics/headless.h"

namespace dos {
namespace {

constexpr const char* kIndent = "   ";
// The most lines a screen keeps for the transcript: far more than a page
// shows; the lines of a runaway file after them are only counted.
constexpr std::size_t kMostScreenLines = 10000;

struct Shown {
  bool box = false;
  std::vector<std::string> lines;  // a screen's heading, or a box's title, first
  std::size_t written = 0;         // lines already in the transcript
  bool again = false;              // a box over it closed: name it at its next key
  std::size_t more = 0;            // lines past kMostScreenLines, only counted
  std::size_t moreWritten = 0;     // of those, told in the transcript
};

struct Transcript {
  std::function<void(std::string_view)> write;
  Shown screen;
  std::vector<Shown> boxes;             // open boxes, innermost last
  std::vector<std::string> lastScreen;  // the screen written last, whole
  std::string keys;                     // taken on what shows, not yet written
  int keyCount = 0;
  bool extended = false;  // a 0 was taken; its scan code comes next

  void Line(std::string_view text) { write(std::string(text) + "\n"); }

  void WriteKeys() {
    if (keyCount == 0) return;
    Line(kIndent + std::string(keyCount == 1 ? "key: " : "keys: ") + keys);
    keys.clear();
    keyCount = 0;
  }

  static std::string Heading(const Shown& s) {
    return s.box ? "[" + s.lines[0] + "]" : "== " + s.lines[0];
  }

  // What is not yet in the transcript of a screen or box; a screen the same
  // as the one written last is named by its heading only, and so is a
  // screen that a box has uncovered, when it is looked at again (`looked`:
  // a key is read on it).
  void Bring(Shown& s, bool looked) {
    if (s.lines.empty()) return;
    if (s.again && (looked || s.written < s.lines.size())) {
      WriteKeys();
      Line(Heading(s) + " (again)");
      s.again = false;
    }
    if (s.written == s.lines.size() && s.moreWritten == s.more) return;
    WriteKeys();
    if (!s.box && s.written == 0 && s.lines == lastScreen) {
      Line(Heading(s) + " (again)");
      s.written = s.lines.size();
      return;
    }
    for (; s.written < s.lines.size(); ++s.written) {
      Line(s.written == 0 ? Heading(s) : kIndent + s.lines[s.written]);
    }
    if (s.more > s.moreWritten) {
      Line(kIndent + std::string("... ") + std::to_string(s.more - s.moreWritten) + " more lines");
      s.moreWritten = s.more;
    }
    if (!s.box) lastScreen = s.lines;
  }

  // The screen and the boxes over it, outermost first.
  void BringAll(bool looked) {
    Bring(screen, looked && boxes.empty());
    for (Shown& b : boxes) Bring(b, false);
  }
};

Transcript& State() {
  static Transcript t;
  return t;
}

bool On() {
  return static_cast<bool>(State().write);
}

std::vector<std::string> Lines(std::initializer_list<std::string_view> lines) {
  return {lines.begin(), lines.end()};
}

}  // namespace

void SetTranscript(std::function<void(std::string_view)> write) {
  State() = Transcript{};
  State().write = std::move(write);
}

bool TranscriptOn() {
  return On();
}

void TranscriptScreen(std::initializer_list<std::string_view> lines) {
  if (!On() || lines.size() == 0) return;
  State().screen = Shown{false, Lines(lines), 0};
}

void TranscriptLine(std::string_view line) {
  if (!On() || State().screen.lines.empty()) return;
  Shown& screen = State().screen;
  if (screen.lines.size() > kMostScreenLines) {
    ++screen.more;
    return;
  }
  screen.lines.emplace_back(line);
}

TranscriptBox::TranscriptBox(std::string_view title,
                             std::initializer_list<std::string_view> lines) {
  if (!On()) return;
  Transcript& t = State();
  Shown box{true, {std::string(title)}, 0};
  for (std::string_view l : lines) {
    if (!l.empty()) box.lines.emplace_back(l);
  }
  t.boxes.push_back(std::move(box));
  t.BringAll(false);
}

TranscriptBox::~TranscriptBox() {
  if (!On() || State().boxes.empty()) return;
  Transcript& t = State();
  // The keys taken on the box are its own.
  t.WriteKeys();
  t.boxes.pop_back();
  if (t.boxes.empty()) t.screen.again = t.screen.written > 0;
}

void TranscriptKey(int code) {
  if (!On()) return;
  Transcript& t = State();
  // A key taken on a screen brings the screen into the transcript first,
  // or names it again when a box over it has just closed.
  t.BringAll(true);
  if (t.extended) {
    t.extended = false;
    t.keys += bgi::ExtendedKeyScriptText(code);
    ++t.keyCount;
  } else if (code == 0) {
    t.extended = true;
  } else {
    t.keys += bgi::KeyScriptText(code);
    ++t.keyCount;
  }
}

void TranscriptGraphicsOff() {
  if (!On()) return;
  Transcript& t = State();
  t.WriteKeys();
  t.Line("-- graphics closed");
  // The next start of graphics draws its screen anew.
  t.screen = Shown{};
}

void TranscriptWaiting() {
  if (!On()) return;
  Transcript& t = State();
  t.BringAll(true);
  t.WriteKeys();
  t.Line("!! The key script ran out while this waited for a key:");
  const Shown& top = t.boxes.empty() ? t.screen : t.boxes.back();
  if (top.lines.empty()) {
    t.Line(std::string(kIndent) + "(an empty screen)");
    return;
  }
  t.Line(Transcript::Heading(top));
  for (std::size_t i = 1; i < top.lines.size(); ++i) t.Line(kIndent + top.lines[i]);
  if (top.more > 0)
    t.Line(kIndent + std::string("... ") + std::to_string(top.more) + " more lines");
}

}  // namespace dos
