#pragma once

#include <gtest/gtest.h>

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

enum class WayOff { ProcedureButton, Tab, Setup, Quit, PageCancel };

struct LeavingCase {
  const char* page;
  std::function<std::unique_ptr<SweptProcedure>()> make;
  WayOff way;
};

// The ways off the window offers, and the page's own Cancel where `pageCancel`.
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
  void LeaveInPass(int pass);
};

}  // namespace tarvix
