// The Windows program's UserDialog: message boxes with no owner window (so
// they show before the main window exists) and the file-open dialog.
#pragma once

#include <windows.h>

#include "engine/season.h"

namespace kaldora::win32 {

class WindowsDialog final : public engine::UserDialog {
 public:
  // The main window, once it exists, is closed by EndProgram.
  void SetMainWindow(HWND main) { main_ = main; }

  void Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
            engine::Emphasis emphasis) override;
  engine::RetryAnswer AskRetry(engine::MessageKind kind, std::string_view title,
                               std::string_view text, engine::Emphasis emphasis) override;
  engine::YesNoAnswer AskYesNo(std::string_view title, std::string_view text,
                               engine::Emphasis emphasis) override;
  std::optional<std::string> AskPath(std::string_view prompt) override;
  std::string AskLine(std::string_view prompt) override;
  void SimulatorStarting() override {}
  void SimulatorEnded() override {}
  [[noreturn]] void EndProgram(int status) override;

 private:
  HWND main_ = nullptr;
};

}  // namespace kaldora::win32
