// A fault seam that plays a process killed at a file operation: it counts
// the operations, and from operation `dead_from` on every one fails, so that
// nothing after it reaches the disk. With 0 it only counts.
#pragma once

#include <string_view>

#include "platform/dosfs.h"

namespace testing_support {

class DiesAt : public platform::FaultInjector {
 public:
  explicit DiesAt(int dead_from) : dead_from_(dead_from) { platform::SetFaultInjector(this); }
  ~DiesAt() override { platform::SetFaultInjector(nullptr); }
  DiesAt(const DiesAt&) = delete;
  DiesAt& operator=(const DiesAt&) = delete;
  bool ShouldFail(platform::FsOp, std::string_view) override {
    ++seen_;
    return dead_from_ > 0 && seen_ >= dead_from_;
  }
  int seen() const { return seen_; }

 private:
  int dead_from_;
  int seen_ = 0;
};

}  // namespace testing_support
