// The backend for tests and display-less runs: keys come from a script, the
// page stays in memory and can be written as a PNG.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "dos/graphics/bgi.h"

namespace bgi {

// Key codes from a script: characters stand for themselves, and names in
// braces for the other keys: {ENTER} {ESC} {BS} {TAB} {UP} {DOWN} {LEFT}
// {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL} {F1}..{F12}, {#n} for the
// code n, {SPACE} for a blank. Extended keys give 0 and their scan code.
// False on a bad name.
[[nodiscard]] bool ParseKeyScript(std::string_view script, std::deque<int>* keys);

// A key code as a key script writes it: the character itself, or its name
// in braces ("{ENTER}", "{SPACE}", "{#200}"). An extended key is 0 and then its scan
// code: "{UP}".
std::string KeyScriptText(int code);
std::string ExtendedKeyScriptText(int scan);

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  explicit HeadlessBackend(std::deque<int> keys) : keys(std::move(keys)) {}

  std::deque<int> keys;
  // Called with the page each time a key is about to be read (a box is on
  // the screen then), before the key is taken from the script.
  std::function<void(const Framebuffer&)> on_key_read;
  // Called with each key as it is taken from the script.
  std::function<void(int)> on_key_taken;
  // Called when a key is to be read and the script has none left, before
  // the program is ended with status 3.
  std::function<void()> on_script_end;
  // When set, every key read first writes the page to
  // <snapshot_dir>/NNNN.png, counting from 0001 (a page that cannot be
  // written is named on standard error).
  std::string snapshot_dir;
  // Makes the next Open fail with grNotDetected.
  bool fail_open = false;

  int opens = 0;
  int closes = 0;
  int keys_read = 0;
  long delayed_ms = 0;  // total of the delays asked for; none is waited
  bool is_open = false;

  int Open(std::string* error) override;
  void Close() override;
  int ReadKey(const Framebuffer& page, bool changed) override;
  void Delay(const Framebuffer& page, bool changed, int ms) override;
};

// Installs a headless backend and returns it (owned by the graphics layer).
// Without keys its script starts empty, made in place rather than moved in
// (a moved deque makes a new one for what it leaves behind).
HeadlessBackend& UseHeadless();
HeadlessBackend& UseHeadless(std::deque<int> keys);

}  // namespace bgi
