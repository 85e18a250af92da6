#include "dos/graphics/headless.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "dos/graphics/page_png.h"

namespace bgi {

namespace {

// The keys that have names, by name: their code, and their scan code after
// a 0 for the extended ones (-1 for the others).
const std::map<std::string_view, std::pair<int, int>>& NamedKeys() {
  static const std::map<std::string_view, std::pair<int, int>> kNamed = {
      {"ENTER", {13, -1}}, {"ESC", {27, -1}}, {"BS", {8, -1}},   {"TAB", {9, -1}},
      {"SPACE", {32, -1}}, {"UP", {0, 72}},   {"DOWN", {0, 80}}, {"LEFT", {0, 75}},
      {"RIGHT", {0, 77}},  {"HOME", {0, 71}}, {"END", {0, 79}},  {"PGUP", {0, 73}},
      {"PGDN", {0, 81}},   {"INS", {0, 82}},  {"DEL", {0, 83}},  {"F1", {0, 59}},
      {"F2", {0, 60}},     {"F3", {0, 61}},   {"F4", {0, 62}},   {"F5", {0, 63}},
      {"F6", {0, 64}},     {"F7", {0, 65}},   {"F8", {0, 66}},   {"F9", {0, 67}},
      {"F10", {0, 68}},    {"F11", {0, 133}}, {"F12", {0, 134}},
  };
  return kNamed;
}

std::string NameOf(int code, int scan) {
  for (const auto& [name, keys] : NamedKeys()) {
    if (keys.first == code && keys.second == scan) {
      // Appended piece by piece: g++ 12 at -O3 warns (falsely) on "{" + name.
      std::string text = "{";
      text.append(name);
      text += '}';
      return text;
    }
  }
  return "";
}

}  // namespace

std::string KeyScriptText(int code) {
  if (code > 32 && code <= 126 && code != '{') return std::string(1, static_cast<char>(code));
  std::string name = NameOf(code, -1);
  return name.empty() ? "{#" + std::to_string(code) + "}" : name;
}

std::string ExtendedKeyScriptText(int scan) {
  std::string name = NameOf(0, scan);
  return name.empty() ? "{#0}{#" + std::to_string(scan) + "}" : name;
}

bool ParseKeyScript(std::string_view script, std::deque<int>* keys) {
  const auto& kNamed = NamedKeys();
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys->push_back(static_cast<unsigned char>(script[i]));
      continue;
    }
    std::size_t end = script.find('}', i);
    if (end == std::string_view::npos) return false;
    std::string_view name = script.substr(i + 1, end - i - 1);
    i = end;
    if (name.size() > 1 && name[0] == '#') {
      int code = std::atoi(std::string(name.substr(1)).c_str());
      if (code < 0 || code > 255) return false;
      keys->push_back(code);
      continue;
    }
    auto it = kNamed.find(name);
    if (it == kNamed.end()) return false;
    keys->push_back(it->second.first);
    if (it->second.second >= 0) keys->push_back(it->second.second);
  }
  return true;
}

int HeadlessBackend::Open(std::string* error) {
  if (fail_open) {
    fail_open = false;
    *error = "no display";
    return grNotDetected;
  }
  ++opens;
  is_open = true;
  return grOk;
}

void HeadlessBackend::Close() {
  ++closes;
  is_open = false;
}

int HeadlessBackend::ReadKey(const Framebuffer& page, bool) {
  if (!snapshot_dir.empty()) {
    char name[24];
    std::snprintf(name, sizeof name, "/%04d.png", keys_read + 1);
    // A run that is checked by its snapshots is told of one that is
    // missing, rather than finding a gap in the numbers.
    const std::string path = snapshot_dir + name;
    if (!WritePalettePng(path, page))
      std::fprintf(stderr, "snapshot not written: %s\n", path.c_str());
  }
  if (on_key_read) on_key_read(page);
  if (keys.empty()) {
    // A program waiting for a key that the script does not have would wait
    // for ever: end it, as a failure.
    if (on_script_end) on_script_end();
    std::fprintf(stderr, "headless graphics: the key script ran out\n");
    std::exit(3);
  }
  ++keys_read;
  int k = keys.front();
  keys.pop_front();
  if (on_key_taken) on_key_taken(k);
  return k;
}

void HeadlessBackend::Delay(const Framebuffer&, bool, int ms) {
  delayed_ms += ms;
}

HeadlessBackend& UseHeadless() {
  auto owned = std::make_unique<HeadlessBackend>();
  HeadlessBackend& b = *owned;
  SetBackend(std::move(owned));
  return b;
}

HeadlessBackend& UseHeadless(std::deque<int> keys) {
  auto owned = std::make_unique<HeadlessBackend>(std::move(keys));
  HeadlessBackend& b = *owned;
  SetBackend(std::move(owned));
  return b;
}

}  // namespace bgi
