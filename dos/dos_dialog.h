// The DOS program's UserDialog: every engine message in the message box,
// every question of a path or a line in the input box.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/user_dialog.h"

namespace dos {

// The message box's colour for a message's emphasis: none 0, second line
// red 4, second line white 15.
int EmphasisColour(engine::Emphasis emphasis);

// A message's text cut at its line breaks into the box's four lines; lines
// beyond the fourth are not shown, missing ones are empty.
std::array<std::string, 4> SplitMessageLines(std::string_view text);

// The input boxes of the two questions: the simulator's path, and the
// parameters line for the simulator.
constexpr std::int16_t kPathBoxTop = 50;
constexpr std::size_t kPathCapacity = 80;
constexpr std::int16_t kLineBoxTop = 150;
constexpr std::size_t kLineCapacity = 20;

class DosDialog : public engine::UserDialog {
 public:
  // Shown after graphics start again when the simulator has ended (the main
  // menu screen); nothing is drawn while it is unset.
  void SetRedrawAfterSimulator(std::function<void()> redraw) { redraw_ = std::move(redraw); }
  // Ends the process after graphics are stopped; std::exit unless set.
  void SetProgramEnd(std::function<void(int)> end) { end_ = std::move(end); }
  // How a typed path is taken (the program's rule for a host path); as
  // typed unless set.
  void SetPathRule(std::function<std::string(std::string_view)> rule) {
    pathRule_ = std::move(rule);
  }

  void Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
            engine::Emphasis emphasis) override;
  engine::RetryAnswer AskRetry(engine::MessageKind kind, std::string_view title,
                               std::string_view text, engine::Emphasis emphasis) override;
  engine::YesNoAnswer AskYesNo(std::string_view title, std::string_view text,
                               engine::Emphasis emphasis) override;
  std::optional<std::string> AskPath(std::string_view prompt) override;
  std::string AskLine(std::string_view prompt) override;
  // Waits 2 seconds, then leaves graphics for the simulator.
  void SimulatorStarting() override;
  // Starts graphics again and redraws.
  void SimulatorEnded() override;
  void EndProgram(int status) override;

  using engine::UserDialog::AskRetry;
  using engine::UserDialog::AskYesNo;
  using engine::UserDialog::Tell;

 private:
  int Show(std::string_view title, std::string_view text, engine::Emphasis emphasis);

  std::function<void()> redraw_;
  std::function<void(int)> end_;
  std::function<std::string(std::string_view)> pathRule_;
};

}  // namespace dos
