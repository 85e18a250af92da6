/*
 * Puts the engine's messages and questions on screen and turns the keys pressed into answers.
 * Messages, retry and yes/no questions share Show, whose result each caller reads its own way,
 * while typed answers come from ReadLineBox. SimulatorStarting and SimulatorEnded work as a pair,
 * taking graphics down and bringing them back.
 */
#include "dos/dos_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "dos/graphics/bgi.h"
#include "dos/screens.h"

namespace dos {

int EmphasisColour(engine::Emphasis emphasis) {
  switch (emphasis) {
    case engine::Emphasis::kSecondLine:
      return kRedEmphasis;
    case engine::Emphasis::kSecondLineWhite:
      return kWhiteEmphasis;
    case engine::Emphasis::kNone:
      break;
  }
  return kNoEmphasis;
}

std::array<std::string, 4> SplitMessageLines(std::string_view text) {
  std::array<std::string, 4> lines;
  for (std::string& line : lines) {
    std::size_t end = text.find('\n');
    // With no break left, end is npos and substr takes the whole rest: "A\nB" gives "A", "B" and
    // two empty lines.
    line = std::string(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

int DosDialog::Show(std::string_view title, std::string_view text, engine::Emphasis emphasis) {
  auto l = SplitMessageLines(text);
  return ShowMessageBox(title, EmphasisColour(emphasis), l[0], l[1], l[2], l[3]);
}

void DosDialog::Tell(engine::MessageKind, std::string_view title, std::string_view text,
                     engine::Emphasis emphasis) {
  Show(title, text, emphasis);
}

engine::RetryAnswer DosDialog::AskRetry(engine::MessageKind, std::string_view title,
                                        std::string_view text, engine::Emphasis emphasis) {
  // 27 is Escape; every other key counts as a retry.
  return Show(title, text, emphasis) == 27 ? engine::RetryAnswer::kCancel
                                           : engine::RetryAnswer::kRetry;
}

engine::YesNoAnswer DosDialog::AskYesNo(std::string_view title, std::string_view text,
                                        engine::Emphasis emphasis) {
  // Any other key, Escape included, shows the box again, so the caller always gets a definite
  // answer.
  for (;;) {
    const int key = Show(title, text, emphasis);
    if (key == 'y' || key == 'Y') return {true, static_cast<char>(key)};
    if (key == 'n' || key == 'N') return {false, static_cast<char>(key)};
  }
}

std::optional<std::string> DosDialog::AskPath(std::string_view prompt) {
  std::string typed = ReadLineBox(kPathBoxTop, prompt, kPathCapacity);
  // The rule also receives an empty entry; either way the result holds a value.
  if (pathRule_) return pathRule_(typed);
  return typed;
}

std::string DosDialog::AskLine(std::string_view prompt) {
  return ReadLineBox(kLineBoxTop, prompt, kLineCapacity);
}

void DosDialog::SimulatorStarting() {
  bgi::delay(2000);
  StopGraphics();
}

void DosDialog::SimulatorEnded() {
  StartGraphics();
  if (redraw_) redraw_();
}

void DosDialog::EndProgram(int status) {
  StopGraphics();
  // Flushed here because end_ may end the process without flushing stdio, as std::exit would.
  std::fflush(stdout);
  if (end_) {
    end_(status);
  } else {
    std::exit(status);
  }
}

}  // namespace dos
