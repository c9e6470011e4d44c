#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/program/OutputPanelSweep.h"

namespace tarvix {

// A set-up gets no reply either: the range code, SCALE and filter a page writes at its start are in the meter only
// once a reading taken with them has come back. Each row runs a page twice on the wire-level instruments, in virtual
// time. In the first run the meter drops out at the set-up the page's start writes (it answers nothing and stores
// nothing), mostly for longer than the readings that follow wait; back, the page is run again as it offers. That run
// must show what the same run shows on a fresh bench whose meter holds the same words: the same readings, file
// records and recommendations, and it must leave the meter holding the same words.
class TwiceStartedPage : public SweptProcedure {
 public:
  // The meter's own words before it is connected; the fresh bench's words are then laid over them.
  virtual void SetUpMeter() {}
  virtual void Connect() = 0;
  // The page's start, which writes its set-up.
  virtual void ShowPage() = 0;
  void Start() final {
    Connect();
    ShowPage();
  }
  // The command of the set-up the meter drops out at in the first run, and for how long.
  virtual std::function<bool(std::string_view command)> SetUpWrite() const = 0;
  virtual std::int64_t DropOutMs() const { return LongDropOutMs; }
  // Longer than a reading is waited for, with the page's start and a pass or a Ready before it.
  static constexpr std::int64_t LongDropOutMs = 120000;
  // The readings taken while the meter is away. Once it is back, `runAgain` is called where the page is run again.
  virtual void RunWithDropOut(const std::function<void()>& runAgain) = 0;
  // What the run compared left on the page, or in its file, for the operator.
  virtual std::vector<std::string> Shown() = 0;
};

struct UnconfirmedSetUpCase {
  const char* page;
  std::function<std::unique_ptr<TwiceStartedPage>()> make;
};

template <typename T, typename... Args>
UnconfirmedSetUpCase UnconfirmedSetUpCaseOf(const char* page, Args... args) {
  return {page, [args...] { return std::make_unique<T>(args...); }};
}

void PrintTo(const UnconfirmedSetUpCase& c, std::ostream* os);
std::string UnconfirmedSetUpCaseName(const ::testing::TestParamInfo<UnconfirmedSetUpCase>& info);

class UnconfirmedSetUpTable : public ::testing::TestWithParam<UnconfirmedSetUpCase> {};

}  // namespace tarvix
