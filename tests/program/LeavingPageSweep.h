#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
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

enum class WayOff { ProcedureButton, Tab, Setup, Quit, PageCancel, PageDone };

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

// Leaving a page that waits for the operator while the output is not known to be off (a standby the calibrator never
// confirmed, an output the page left on): the way off first puts the output to standby, the page still shown. Inside
// that standby's wait every control the page offered before the click is operated in turn, as the operator could.
// None may act: afterwards the calibrator got nothing but that standby and its polls, no word was written and the
// page chosen follows. Where the operator then clicks Quit in that wait too, the program ends as Quit alone ends it;
// where another procedure button reaches its handler there, that later choice follows instead.
enum class ThenInside { Nothing, Quit, OtherButton };

struct OutputUnknownCase {
  const char* page;
  std::function<std::unique_ptr<SweptProcedure>()> make;
  std::function<void(SweptProcedure&)> open;  // the page waiting for the operator, its output not known to be off
  WayOff way;
  ThenInside then = ThenInside::Nothing;
};

// The calibrator stopped answering but still obeyed: an output and then a standby went out, neither confirmed (the
// operator was told so); now it answers again.
void LeaveOutputUnconfirmed(testing::ProgramWithInstruments& bench);

// The rows of a page: `open` brings it to the operator's turn with its output not known to be off; by default
// Start(), then a standby the calibrator never confirmed.
template <typename T>
std::vector<OutputUnknownCase> OutputUnknownCasesOf(
    const char* page, std::function<void(T&)> open = nullptr,
    std::initializer_list<WayOff> ways = {WayOff::ProcedureButton, WayOff::Tab, WayOff::Setup},
    ThenInside then = ThenInside::Nothing) {
  std::vector<OutputUnknownCase> cases;
  for (WayOff way : ways) {
    cases.push_back({page, [] { return std::make_unique<T>(); },
                     [open](SweptProcedure& procedure) {
                       auto& t = static_cast<T&>(procedure);
                       if (open) {
                         open(t);
                         return;
                       }
                       t.Start();
                       LeaveOutputUnconfirmed(t.Instruments());
                     },
                     way, then});
  }
  return cases;
}

// The rows of a procedure made by `make`, opened by its Start() and left with a standby never confirmed.
std::vector<OutputUnknownCase> OutputUnknownCasesOf(
    const char* page, std::function<std::unique_ptr<SweptProcedure>()> make,
    std::initializer_list<WayOff> ways = {WayOff::ProcedureButton, WayOff::Tab, WayOff::Setup});

void PrintTo(const OutputUnknownCase& c, std::ostream* os);
std::string OutputUnknownCaseName(const ::testing::TestParamInfo<OutputUnknownCase>& info);

class LeavingWithOutputUnknown : public ::testing::TestWithParam<OutputUnknownCase> {};

}  // namespace tarvix
