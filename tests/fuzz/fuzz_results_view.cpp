// The Windows program's results view: a report of the util directory
// read into the list, one line an entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/season_layout.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/fuzz_season.h"
#include "tests/win/fake_controls.h"
#include "win/forms/main_form.h"

namespace {

// What the list shows: no line holds a line break, and every character
// shown is one of the file's.
FUZZ_HARNESS void CheckShown(const std::vector<std::string>& lines, std::size_t fileSize) {
  std::size_t chars = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    chars += line.size();
  }
  FUZZ_CHECK(chars <= fileSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The form and its controls are made once and put back to their state at
  // the start for every input: the form keeps nothing between two views.
  static const kaldora::FormDescription kDescription =
      kaldora::MainFormDescription(engine::SimEdition::kWindows);
  static const testing_support::FakeControls kFresh(kDescription);
  static testing_support::FakeControls controls(kDescription);
  static kaldora::TMainForm form(engine::KaldoraWindowsProfile(), fuzz_support::FreshDialog(),
                                 controls);
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  const std::string_view file = fuzz_support::FileOf(data, size);
  const kaldora::Report report = static_cast<kaldora::Report>(size == 0 ? 0 : data[0] % 3);
  season.Write("util/" + engine::ReportName("03", report), file);
  const std::uint64_t before = season.Changes();
  testing_support::RecordingDialog& dialog = fuzz_support::FreshDialog();
  controls = kFresh;
  form.Context().raceText = "03";
  form.Context().utilDir = "C:\\util";
  form.ShowReportView(report);
  FUZZ_CHECK(season.Changes() == before);
  CheckShown(controls.controls[kaldora::ControlId::kListBox2].lines, file.size());
  FUZZ_CHECK(dialog.calls.size() == 1);
  return 0;
}
