/*
 * Checks two conversions against literal expected strings: a qualifying result to its displayed
 * text, chosen by mode from a speed or a time in milliseconds, and a typed simulator path to its
 * DOS form.
 */
#include <gtest/gtest.h>

#include "dos/velmar/velmar.h"
#include "platform/dosfs.h"
#include "tests/support/temp_drive.h"

namespace {

// In speed mode 123.4567 is first brought to six significant digits, 123.457, and the cut to three
// decimals then takes nothing away. 29.1236 already has six digits, so there the cut drops the
// final 6.
TEST(FormatQualifyingTime, SixSignificantDigitsThenThreeDecimalsCut) {
  struct Case {
    engine::QualMode mode;
    float speed;
    std::uint32_t timeMs;
    const char* expected;
  } cases[] = {
      {engine::QualMode::kBySpeed, 28.5f, 0, "28.500"},
      {engine::QualMode::kBySpeed, 31.0f, 0, "31.000"},
      {engine::QualMode::kBySpeed, 45.0f, 0, "45.000"},
      {engine::QualMode::kBySpeed, 45.6f, 0, "45.600"},
      {engine::QualMode::kBySpeed, 29.1236f, 0, "29.123"},    // cut, not rounded
      {engine::QualMode::kBySpeed, 123.4567f, 0, "123.457"},  // six digits first
      {engine::QualMode::kBySpeed, 181.577f, 0, "181.577"},
      {engine::QualMode::kByTime, 0.0f, 29123, "29.123"},
      {engine::QualMode::kByTime, 0.0f, 61000, "61.000"},  // whole seconds
      {engine::QualMode::kByTime, 0.0f, 65536, "65.536"},
      {engine::QualMode::kByTime, 0.0f, 30500, "30.500"},
  };
  for (const auto& c : cases) {
    engine::FieldEntry e;
    e.qualSpeed = c.speed;
    e.qualTime = c.timeMs;
    // The value that the other mode would show must not leak in.
    if (c.mode == engine::QualMode::kByTime) e.qualSpeed = 99.9f;
    if (c.mode == engine::QualMode::kBySpeed) e.qualTime = 12345;
    EXPECT_EQ(velmar::FormatQualifyingTime(e, c.mode), c.expected) << c.expected;
  }
}

TEST(SimulatorPathAsTyped, HostPathBecomesTheDosPathOfThatFile) {
  testing_support::TempDrive drive('Q');
  drive.Write("n2/nascar.sh", "#!/bin/sh\n");
  // The file written above makes this a real host path below the root mounted as Q, which is where
  // the drive letter in the expected result comes from.
  const std::string host = (drive.root() / "n2" / "nascar.sh").string();
  EXPECT_EQ(engine::SimulatorPathAsTyped(host), "Q:\\n2\\nascar.sh");
  // DOS paths and empty input are left as typed.
  EXPECT_EQ(engine::SimulatorPathAsTyped("c:\\nascar\\nascar.exe"), "c:\\nascar\\nascar.exe");
  EXPECT_EQ(engine::SimulatorPathAsTyped(""), "");
}

}  // namespace
