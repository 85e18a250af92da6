// The main window's controls without a window: each control's caption,
// state and lines, starting from the form description.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/forms/form_description.h"
#include "win/forms/main_form.h"

namespace testing_support {

// Holds what the calls below last set for one control; fontPoints stays 0 until SetFontSize is
// called.
struct FakeControl {
  std::string caption;
  bool visible = true;
  bool enabled = true;
  std::vector<std::string> lines;
  int fontPoints = 0;
  int raised = 0;  // how often Show brought it to the front
};

class FakeControls : public kaldora::FormControls {
 public:
  explicit FakeControls(const kaldora::FormDescription& form) {
    for (const auto& c : form.controls) {
      // Indexing creates the entry, and nothing else in this class adds one, so the form fixes
      // which ids exist.
      FakeControl& f = controls[c.id];
      f.caption = c.caption;
      // The form's flags are negative: a control with neither bit set starts visible and enabled.
      f.visible = (c.flags & kaldora::kHidden) == 0;
      f.enabled = (c.flags & kaldora::kDisabled) == 0;
    }
  }

  std::map<kaldora::ControlId, FakeControl> controls;
  kaldora::ControlId focus = kaldora::ControlId::kNone;
  std::string status;
  int aboutShown = 0;
  bool closed = false;

  // Throws std::out_of_range for an id that the form lacks, where operator[] would quietly add a
  // blank control.
  FakeControl& at(kaldora::ControlId id) { return controls.at(id); }

  void SetCaption(kaldora::ControlId id, std::string_view text) override { at(id).caption = text; }
  std::string Caption(kaldora::ControlId id) const override { return controls.at(id).caption; }
  void SetVisible(kaldora::ControlId id, bool visible) override { at(id).visible = visible; }
  void SetEnabled(kaldora::ControlId id, bool enabled) override { at(id).enabled = enabled; }
  // Counts even when the control is already visible, and Hide keeps the count: Show, Hide, Show
  // leaves raised at 2. SetVisible does not count.
  void Show(kaldora::ControlId id) override {
    at(id).visible = true;
    ++at(id).raised;
  }
  void Hide(kaldora::ControlId id) override { at(id).visible = false; }
  void ClearLines(kaldora::ControlId id) override { at(id).lines.clear(); }
  void AddLine(kaldora::ControlId id, std::string_view line) override {
    // Stores a copy, since the view's text need not outlive the call.
    at(id).lines.emplace_back(line);
  }
  void SetFontSize(kaldora::ControlId id, int points) override { at(id).fontPoints = points; }
  // Records the id unchecked, even for a hidden or disabled control.
  void Focus(kaldora::ControlId id) override { focus = id; }
  void SetStatusText(std::string_view text) override { status = text; }
  void ShowAboutBox() override { ++aboutShown; }
  void CloseMainWindow() override { closed = true; }
};

}  // namespace testing_support
