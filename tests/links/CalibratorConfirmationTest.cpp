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
    bool fault, silent, cancelBeforeThePoll;
    bool confirmed;
  };
  const Case cases[] = {
      {"operating at once", false, false, false, true},
      {"never operates", true, false, false, false},
      {"fallen silent", false, true, false, false},
      {"cancelled before the first poll", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flags.CancelRequested = false;
    establish();
    link.ApplyInputSignal("1 V");  // the previous case's request must not count for this one
    emulator.OperateFault = c.fault;
    emulator.Silent = c.silent;
    if (c.cancelBeforeThePoll) platform.After(300, [&] { flags.CancelRequested = true; });
    link.ApplyInputSignal("2 V");
    EXPECT_EQ(link.CalOutputConfirmed, c.confirmed);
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
