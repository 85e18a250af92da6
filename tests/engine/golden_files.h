// Golden files: expected output bytes kept under tests/golden/. A test
// compares what the real code wrote with them byte for byte. When the
// environment names a folder in KV_WRITE_ACTUAL, the actual bytes are also
// written there, for a person to inspect before any golden is changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/temp_drive.h"

namespace testing_support {

inline std::filesystem::path GoldenPath(std::string_view name) {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "golden" / std::string(name);
}

inline void ExpectGolden(std::string_view name, const std::string& actual) {
  if (const char* out = std::getenv("KV_WRITE_ACTUAL")) {
    std::filesystem::path p = std::filesystem::path(out) / std::string(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(actual.data(), actual.size());
  }
  std::filesystem::path golden = GoldenPath(name);
  ASSERT_TRUE(std::filesystem::exists(golden)) << "missing golden " << golden;
  EXPECT_EQ(actual, TempDrive::ReadHost(golden)) << "differs from " << golden;
}

}  // namespace testing_support
