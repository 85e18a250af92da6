// A UserDialog for tests: records every call in order and answers from
// queues that the test fills.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/season.h"

namespace testing_support {

// Stands in for the user in tests. An overridden method first appends a DialogCall to `calls`, so
// a question is logged even when no answer is queued, and the Ask methods then take the front of
// their own queue or fall back to a fixed reply. Queues are independent of each other: answers
// must be in order within one queue, while the order across kinds of question shows only in
// `calls`.
struct DialogCall {
  std::string op;  // "Tell", "AskRetry", "AskYesNo", "AskPath", "AskLine", ...
  // Stays kError in entries made by Record, which sets only `op` and `text`, so it carries no
  // meaning there.
  engine::MessageKind kind = engine::MessageKind::kError;
  std::string title;
  std::string text;
  engine::Emphasis emphasis = engine::Emphasis::kNone;
};

class RecordingDialog : public engine::UserDialog {
 public:
  std::vector<DialogCall> calls;
  std::deque<engine::RetryAnswer> retry_answers;  // empty: cancel
  std::deque<char> yes_no_letters;                // empty: 'n'
  std::deque<std::optional<std::string>> paths;   // empty: nothing
  std::deque<std::string> lines;                  // empty: ""
  // Empty until EndProgram is called, which tells "never ended" from an end with status 0; a later
  // call overwrites it.
  std::optional<int> end_status;

  void Tell(engine::MessageKind kind, std::string_view title, std::string_view text,
            engine::Emphasis emphasis) override {
    calls.push_back({"Tell", kind, std::string(title), std::string(text), emphasis});
  }
  engine::RetryAnswer AskRetry(engine::MessageKind kind, std::string_view title,
                               std::string_view text, engine::Emphasis emphasis) override {
    calls.push_back({"AskRetry", kind, std::string(title), std::string(text), emphasis});
    if (retry_answers.empty()) return engine::RetryAnswer::kCancel;
    // Copied before the pop, because pop_front destroys the element that front refers to.
    auto a = retry_answers.front();
    retry_answers.pop_front();
    return a;
  }
  engine::YesNoAnswer AskYesNo(std::string_view title, std::string_view text,
                               engine::Emphasis emphasis) override {
    calls.push_back({"AskYesNo", engine::MessageKind::kInformation, std::string(title),
                     std::string(text), emphasis});
    char c = 'n';
    if (!yes_no_letters.empty()) {
      c = yes_no_letters.front();
      yes_no_letters.pop_front();
    }
    // Only 'y' or 'Y' counts as yes, but the letter is passed on unchanged: a queued 'Y' gives
    // {true, 'Y'}, a queued 'q' gives {false, 'q'}.
    return {c == 'y' || c == 'Y', c};
  }
  std::optional<std::string> AskPath(std::string_view prompt) override {
    calls.push_back({"AskPath", engine::MessageKind::kInformation, "", std::string(prompt),
                     engine::Emphasis::kNone});
    // A queued nullopt gives the caller the same result as an empty queue, but uses up an entry.
    if (paths.empty()) return std::nullopt;
    auto p = paths.front();
    paths.pop_front();
    return p;
  }
  std::string AskLine(std::string_view prompt) override {
    calls.push_back({"AskLine", engine::MessageKind::kInformation, "", std::string(prompt),
                     engine::Emphasis::kNone});
    if (lines.empty()) return "";
    auto l = lines.front();
    lines.pop_front();
    return l;
  }
  // The texts of the messages told, in their order.
  std::vector<std::string> Told() const {
    std::vector<std::string> texts;
    for (const auto& c : calls) {
      if (c.op == "Tell") texts.push_back(c.text);
    }
    return texts;
  }

  void SimulatorStarting() override { Record("SimulatorStarting"); }
  void SimulatorEnded() override { Record("SimulatorEnded"); }
  // Returns to the caller instead of ending the process, so code after the call still runs in a
  // test.
  void EndProgram(int status) override {
    Record("EndProgram", std::to_string(status));
    end_status = status;
  }

 private:
  void Record(const char* op, std::string text = "") {
    DialogCall c;
    c.op = op;
    c.text = std::move(text);
    calls.push_back(std::move(c));
  }
};

}  // namespace testing_support
