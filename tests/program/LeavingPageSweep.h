#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/program/OutputPanelSweep.h"

namespace tarvix {

// Leaving a page while its request runs, on the wire-level instruments in virtual time: the request is stopped at
// one event pass after another and a way off is taken there. Afterwards the calibrator's last output command is a
// standby, no word was written after the way off, the page the operator chose is the one shown and the panel does
// not say SAFE over a live output. A way off the page locks while it runs is simply not taken at those passes.
// The rows reuse the output-panel sweep's procedures: Start() opens the page, Run() is the request.
//
// Two clicks: the page's own Cancel, then a way off at each event pass of the wind-down the Cancel started. The
// wind-down ends as it would have alone: the meter holds the same words (but for Quit's SCALE 1) and no standby is
// left unconfirmed.

enum class WayOff { ProcedureButton, Tab, Setup, Quit, PageCancel };

struct LeavingCase {
  const char* page;
  std::function<std::unique_ptr<SweptProcedure>()> make;
  WayOff way;
  bool afterPageCancel = false;  // the way off is the second click, inside the wind-down of the page's Cancel
};

// The ways off the window offers, and where `pageCancel` the page's own Cancel, alone and followed by Quit or a
// procedure button.
std::vector<LeavingCase> LeavingCasesOf(const char* page, std::function<std::unique_ptr<SweptProcedure>()> make,
                                        bool pageCancel = false);

template <typename T>
std::vector<LeavingCase> LeavingCasesOf(const char* page, bool pageCancel = false) {
  return LeavingCasesOf(page, [] { return std::make_unique<T>(); }, pageCancel);
}

void PrintTo(const LeavingCase& c, std::ostream* os);
std::string LeavingCaseName(const ::testing::TestParamInfo<LeavingCase>& info);

class LeavingPageSweep : public ::testing::TestWithParam<LeavingCase> {
 protected:
  int CountPasses();
  // `then`: two clicks, the way off `then->pass` passes after the page's Cancel in `pass`.
  struct SecondClick {
    int pass;
    std::vector<std::uint16_t> wordsAfterCancel;  // what the Cancel alone left in the meter
  };
  void LeaveInPass(int pass, const SecondClick* then = nullptr);
  // The page's Cancel alone in `pass`: the passes of the wind-down that follow it (0: Cancel not offered there),
  // and the meter's words at the end.
  int CancelInPass(int pass, std::vector<std::uint16_t>& words);
};

}  // namespace tarvix
