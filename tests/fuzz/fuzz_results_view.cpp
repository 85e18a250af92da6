// The Windows program's results view: a report of the util directory
// read into the list, one line an entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/season_layout.h"
#include "tests/fuzz/fuzz_season.h"
#include "tests/win/fake_controls.h"
#include "win/forms/main_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& season = fuzz_support::TheSeason();
  season.Reset();
  const std::string_view file = fuzz_support::FileOf(data, size);
  const kaldora::Report report = static_cast<kaldora::Report>(size == 0 ? 0 : data[0] % 3);
  season.Write("util/" + engine::ReportName("03", report), file);
  const auto before = season.Files();
  testing_support::RecordingDialog dialog;
  testing_support::FakeControls controls(
      kaldora::MainFormDescription(engine::SimEdition::kWindows));
  kaldora::TMainForm form(engine::KaldoraWindowsProfile(), dialog, controls);
  form.Context().raceText = "03";
  form.Context().utilDir = "C:\\util";
  form.ShowReportView(report);
  FUZZ_CHECK(season.Files() == before);
  const auto& lines = controls.controls[kaldora::ControlId::kListBox2].lines;
  std::size_t chars = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    chars += line.size();
  }
  // Every character shown is one of the file's.
  FUZZ_CHECK(chars <= file.size());
  FUZZ_CHECK(dialog.calls.size() == 1);
  return 0;
}
