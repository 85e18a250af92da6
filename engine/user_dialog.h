// UserDialog: the one way every engine operation speaks to the user (its
// messages, questions and the simulator's start and end), with the records
// of a message and its answers. Each front end has its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class MessageKind { kError, kWarning, kInformation };

// Marks a message's second line (the DOS program draws it in red or white;
// the Windows program ignores it).
enum class Emphasis { kNone, kSecondLine, kSecondLineWhite };

enum class RetryAnswer { kRetry, kCancel };

struct YesNoAnswer {
  bool yes = false;
  char letter = 0;  // the key the user typed
};

// A message ready to be shown: texts hold '\n' line breaks.
struct Message {
  MessageKind kind = MessageKind::kError;
  std::string title;
  std::string text;
  Emphasis emphasis = Emphasis::kNone;
};

class UserDialog {
 public:
  virtual ~UserDialog() = default;
  virtual void Tell(MessageKind kind, std::string_view title, std::string_view text,
                    Emphasis emphasis) = 0;
  virtual RetryAnswer AskRetry(MessageKind kind, std::string_view title, std::string_view text,
                               Emphasis emphasis) = 0;
  virtual YesNoAnswer AskYesNo(std::string_view title, std::string_view text,
                               Emphasis emphasis) = 0;
  // Nothing when the user gave no path (the Windows file dialog's Cancel).
  virtual std::optional<std::string> AskPath(std::string_view prompt) = 0;
  virtual std::string AskLine(std::string_view prompt) = 0;
  virtual void SimulatorStarting() = 0;
  virtual void SimulatorEnded() = 0;
  // Ends the program with `status` after a failure already told. A real
  // front end does not come back; a test dialog records the status and
  // returns, and the engine then returns its failure code at once.
  virtual void EndProgram(int status) = 0;

  void Tell(const Message& m) { Tell(m.kind, m.title, m.text, m.emphasis); }
  RetryAnswer AskRetry(const Message& m) { return AskRetry(m.kind, m.title, m.text, m.emphasis); }
  YesNoAnswer AskYesNo(const Message& m) { return AskYesNo(m.title, m.text, m.emphasis); }
};

}  // namespace engine
