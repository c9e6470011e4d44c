#pragma once

#include <chrono>
#include <cstdint>

#include "tests/support/TestPlatform.h"

namespace tarvix::testing {

// The test platform in real time, for runs against a real device: the tick is a steady clock and a wait sleeps in
// poll() on the port's descriptor. Scripted operator actions do not run here.
class RealTimePlatform : public TestPlatform {
 public:
  std::int32_t Tick() override;
  void DoEvents() override;
  void WaitForEvents(std::int32_t maxMs, int fd = -1) override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tarvix::testing
