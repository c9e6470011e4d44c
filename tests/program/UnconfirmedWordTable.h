#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/program/OutputPanelSweep.h"

namespace tarvix {

// A write gets no reply: a word a page wrote is in the meter only once a reading taken with it has come back. Each
// row runs a page twice on the wire-level instruments, in virtual time. In the first run the meter drops out around
// a word the page writes (it answers nothing and stores nothing) and comes back; the page is then run again, after
// the run was ended the way the page offered or from where it offers to go on (a Repeat). That second run must do
// what the same run does on a fresh bench whose meter holds the same words and whose model learned the same: the
// same words changed in the meter, in the same order, and the same slopes and nominal words learned. Reading a word
// back first is free.
//
// Start() connects and shows the page. Run() is the run compared: the operator's clicks on the page as it stands, the
// meter working; called from inside a wait it may return before its run has ended.
class TwiceRunPage : public SweptProcedure {
 public:
  // The meter's own words and display, before it is connected; the fresh bench's words are then laid over them.
  virtual void SetUpMeter() {}
  // The run in which the meter drops out (MeterEmulator::DropsOutAt). Once it is back, `runAgain` is called where
  // the page is run again.
  virtual void RunWithDropOut(const std::function<void()>& runAgain) = 0;
};

struct UnconfirmedWordCase {
  const char* page;
  std::function<std::unique_ptr<TwiceRunPage>()> make;
};

// A row whose page is made as T(args...).
template <typename T, typename... Args>
UnconfirmedWordCase UnconfirmedWordCaseOf(const char* page, Args... args) {
  return {page, [args...] { return std::make_unique<T>(args...); }};
}

// The meter drops out at the first write of a run of words whose highest address is `address`.
std::function<bool(std::string_view command)> WriteOfWordAt(int address);

void PrintTo(const UnconfirmedWordCase& c, std::ostream* os);
std::string UnconfirmedWordCaseName(const ::testing::TestParamInfo<UnconfirmedWordCase>& info);

class UnconfirmedWordTable : public ::testing::TestWithParam<UnconfirmedWordCase> {};

}  // namespace tarvix
