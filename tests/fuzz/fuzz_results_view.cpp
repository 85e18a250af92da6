// The Windows program's results view: a report of the util directory
// read into the list, one line an entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/season_layout.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"
#include "win/forms/main_form.h"

namespace {

// The controls as the checks need them, without a fake window's records:
// the form may name only controls of its description, and what its list
// box shows is checked line by line as it is added. No line holds a line
// break, and every character shown is one of the file's.
class ListControls : public kaldora::FormControls {
 public:
  explicit ListControls(const kaldora::FormDescription& form) {
    for (const kaldora::ControlDescription& c : form.controls) known_[Index(c.id)] = true;
  }
  void Start() {
    lines_ = 0;
    chars_ = 0;
  }
  std::size_t Lines() const { return lines_; }
  std::size_t Chars() const { return chars_; }

  void SetCaption(kaldora::ControlId id, std::string_view) override { Known(id); }
  std::string Caption(kaldora::ControlId id) const override {
    Known(id);
    return {};
  }
  void SetVisible(kaldora::ControlId id, bool) override { Known(id); }
  void SetEnabled(kaldora::ControlId id, bool) override { Known(id); }
  void Show(kaldora::ControlId id) override { Known(id); }
  void Hide(kaldora::ControlId id) override { Known(id); }
  void ClearLines(kaldora::ControlId id) override {
    Known(id);
    if (id == kaldora::ControlId::kListBox2) Start();
  }
  FUZZ_HARNESS void AddLine(kaldora::ControlId id, std::string_view line) override {
    Known(id);
    if (id != kaldora::ControlId::kListBox2) return;
    for (char c : line) FUZZ_CHECK(c != '\n');
    ++lines_;
    chars_ += line.size();
  }
  void SetFontSize(kaldora::ControlId id, int) override { Known(id); }
  void Focus(kaldora::ControlId id) override { Known(id); }
  void SetStatusText(std::string_view) override {}
  void ShowAboutBox() override {}
  void CloseMainWindow() override {}

 private:
  static constexpr std::size_t kIds = 64;
  static std::size_t Index(kaldora::ControlId id) {
    const auto i = static_cast<std::size_t>(id);
    FUZZ_CHECK(i < kIds);
    return i;
  }
  void Known(kaldora::ControlId id) const { FUZZ_CHECK(known_[Index(id)]); }

  bool known_[kIds] = {};
  std::size_t lines_ = 0;
  std::size_t chars_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The form is made once, over the season at race 3 (util folder
  // C:\util): it keeps nothing between two views.
  static ListControls controls(kaldora::MainFormDescription(engine::SimEdition::kWindows));
  static kaldora::TMainForm form(fuzz_support::Season::Context(engine::KaldoraWindowsProfile()),
                                 fuzz_support::FreshDialog(), controls);
  auto& season = fuzz_support::TheSeason();
  const fuzz_support::Season::Input input(season);
  const std::string_view file = fuzz_support::FileOf(data, size);
  const kaldora::Report report = static_cast<kaldora::Report>(size == 0 ? 0 : data[0] % 3);
  season.Write("util/" + engine::ReportName("03", report), file);
  const std::uint64_t before = season.Changes();
  testing_support::RecordingDialog& dialog = fuzz_support::FreshDialog();
  controls.Start();
  form.ShowReportView(report);
  FUZZ_CHECK(season.Changes() == before);
  FUZZ_CHECK(controls.Chars() <= file.size());
  FUZZ_CHECK(dialog.calls.size() == 1);
  return 0;
}
