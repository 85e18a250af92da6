// A fault seam that plays a power cut on the memory drive C: at a file
// operation: it counts the operations, and at the chosen one the drive
// crashes (losing what `loss` says was not yet on disk), and that operation
// and every later one fail, as for a program that stopped there. With a
// negative `at` it only counts.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/dosfs.h"
#include "platform/memory_drive.h"

namespace testing_support {

class PowerCut : public platform::FaultInjector {
 public:
  PowerCut(int at, platform::PowerLoss loss) : at_(at), loss_(loss) {}
  bool ShouldFail(platform::FsOp, std::string_view) override {
    if (cut_) return true;
    if (++seen_ != at_) return false;
    EXPECT_TRUE(platform::CrashMemoryDrive('C', loss_));
    cut_ = true;
    return true;
  }
  int seen() const { return seen_; }

 private:
  int at_;
  platform::PowerLoss loss_;
  int seen_ = 0;
  bool cut_ = false;
};

}  // namespace testing_support
