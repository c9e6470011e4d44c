#include <gtest/gtest.h>

#include "tests/links/CalibratorFixture.h"

namespace tarvix {
namespace {

// Whether an applied signal is known to be in force: a page must not take readings behind an output the calibrator
// never confirmed.
using CalibratorConfirmationTest = CalibratorFixture;

TEST_F(CalibratorConfirmationTest, OnlyAnOutputReportedInForceIsConfirmed) {
  struct Case {
    const char* name;
    bool fault, silent;
    std::int64_t cancelAfterMs;  // -1: none
    bool confirmed;
  };
  // The apply's first poll goes out at 510 ms and is answered 10 ms later.
  const Case cases[] = {
      {"operating at once", false, false, -1, true},
      {"never operates", true, false, -1, false},
      {"fallen silent", false, true, -1, false},
      {"cancelled before the first poll", false, false, 300, false},
      {"cancelled while the poll's answer comes", false, false, 515, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flags.CancelRequested = false;
    establish();
    link.ApplyInputSignal("1 V");  // the previous case's request must not count for this one
    emulator.OperateFault = c.fault;
    emulator.Silent = c.silent;
    if (c.cancelAfterMs >= 0) platform.After(c.cancelAfterMs, [&] { flags.CancelRequested = true; });
    const auto shown = panel.Outputs.size();
    link.ApplyInputSignal("2 V");
    EXPECT_EQ(link.CalOutputConfirmed, c.confirmed);
    // Only a confirmed output is shown as the one on the terminals.
    EXPECT_EQ(panel.Outputs.size(), shown + (c.confirmed ? 1 : 0));
    emulator.Silent = false;
    emulator.OperateFault = false;
  }
}

TEST_F(CalibratorConfirmationTest, StandbyAndManualPromptsAreConfirmedToo) {
  establish();
  link.ApplyInputSignal("2 V");
  link.RemoveInputSignal();
  EXPECT_TRUE(link.CalOutputConfirmed);
  manualMode();
  link.ApplyInputSignal("200 mV");
  EXPECT_TRUE(link.CalOutputConfirmed);
}

}  // namespace
}  // namespace tarvix
