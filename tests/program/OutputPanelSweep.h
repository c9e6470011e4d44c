#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/forms/CommandButton.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {

// Every procedure that switches the calibrator's output, run in virtual time against the wire-level instruments,
// with an instrument fault injected at one event pass after another. At every pass, and whenever a message box
// shows, the output panel is compared with what the emulated calibrator really puts out: its flag must never be
// below that output's level, and its value is "Unknown" or the output the calibrator last confirmed, never one only
// requested. When the run has ended, a live output is never marked safe.

// One procedure on a fresh bench: its page shown, then one run of it with the operator's clicks scripted.
class SweptProcedure {
 public:
  virtual ~SweptProcedure() = default;
  virtual testing::ProgramWithInstruments& Instruments() = 0;
  virtual void Start() = 0;
  virtual void Run() = 0;
  // The page's own Cancel, where it offers one while the run goes on.
  virtual forms::CommandButton* PageCancel() { return nullptr; }
};

// How long the operator waits before ending a run that a fault holds.
inline constexpr std::int64_t kPatienceMs = 120000;

// A page fixture used as a bench: each moment of a sweep needs a program of its own. `Procedure` is SweptProcedure or a
// kind of it.
template <typename Fixture, typename Procedure = SweptProcedure>
class SweepBench : public Fixture, public Procedure {
 public:
  testing::ProgramWithInstruments& Instruments() override { return *this; }
  void TestBody() override {}

 protected:
  // The operator clicks `button` once it is offered, but not before `afterMs` have passed.
  void ClickLater(forms::CommandButton& button, std::int64_t afterMs) {
    const std::int64_t at = this->platform.Now() + afterMs;
    this->When([this, &button, at] { return this->platform.Now() >= at && button.Enabled() && button.Left() > 0; },
               [&button] { button.UserClick(); });
  }
  void ClickWhenOffered(forms::CommandButton& button) { ClickLater(button, 0); }
  // A pass that the instruments can no longer complete holds the operator on the page: after a while, Quit.
  void QuitLater() { ClickLater(this->main.cmdQuit, kPatienceMs); }
  // The operator clicks `button` whenever it has been offered for `settleMs` and `also` holds, for the rest of the
  // run.
  void KeepClicking(forms::CommandButton& button, std::function<bool()> also, std::int64_t settleMs = 0) {
    this->When([&button, also] { return button.Enabled() && also(); },
               [this, &button, also, settleMs] {
                 this->platform.After(settleMs, [this, &button, also, settleMs] {
                   if (button.Enabled() && also()) button.UserClick();
                   KeepClicking(button, also, settleMs);
                 });
               });
  }
};

enum class Fault {
  CalibratorMute,        // obeys every command and answers none (a broken receive wire)
  CalibratorLineClosed,  // the calibrator's line is gone: it keeps the output it had
  MeterSilent,           // for good
  MeterSilentFor3s,
};

// One row of the table: a procedure and a fault.
struct SweepCase {
  const char* procedure;
  std::function<std::unique_ptr<SweptProcedure>()> make;
  Fault fault;
};

std::vector<SweepCase> SweepCasesOf(const char* procedure, std::function<std::unique_ptr<SweptProcedure>()> make);

template <typename T>
std::vector<SweepCase> SweepCasesOf(const char* procedure) {
  return SweepCasesOf(procedure, [] { return std::make_unique<T>(); });
}

void PrintTo(const SweepCase& c, std::ostream* os);
std::string SweepCaseName(const ::testing::TestParamInfo<SweepCase>& info);

class OutputPanelSweepTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  // One run, with the fault at event pass `faultPass` counted from the start of the run (0: none); the passes the
  // run took.
  int RunOnce(int faultPass);
};

}  // namespace tarvix
