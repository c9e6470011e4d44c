#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/forms/FlexGrid.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {

// A procedure page of a started program, connected either to the built-in simulators or to the wire-level meter and
// calibrator. The operator's clicks are scripted as "as soon as ..., click ...", looked at every 50 ms of virtual
// time, so that they land inside the page's waits as they would on the bench.
class PageFixture : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  // Manual mode: no calibrator, the operator is asked to apply and remove each input.
  void ChooseManualMode() {
    auto& comms = program.tables().Comms;
    comms.AutomaticMode = false;
    comms.CalPort = 0;
    comms.UseOutputSwitch = false;
    main.cmdSetup_Click();
  }

  // Starts the step of procedure button k, as the operator's click does.
  void StartStep(int k) { ASSERT_TRUE(main.cmdCalib(k).UserClick()) << k; }

  // Starts the procedure of step code `code` through its button on the tab now showing.
  void StartStepCode(int code) {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == code) return StartStep(k);
    }
    FAIL() << "no button starts step " << code;
  }

  void When(std::function<bool()> condition, std::function<void()> action) {
    platform.After(50, [this, condition, action] {
      if (condition()) {
        action();
      } else {
        When(condition, action);
      }
    });
  }

  static std::vector<std::string> GridRow(const forms::FlexGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.Cols(); ++c) cells.push_back(grid.TextMatrix(row, c));
    return cells;
  }

  // Counts as the meter shows them, with three decimals: 80854 is "80.854".
  static std::string DisplayOf(std::int64_t counts) {
    char text[32];
    const std::int64_t magnitude = counts < 0 ? -counts : counts;
    std::snprintf(text, sizeof text, "%s%lld.%03lld", counts < 0 ? "-" : "", static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text;
  }

  // The output commands the calibrator received, in order, without their mode and wait.
  std::vector<std::string> OutputCommands() {
    std::vector<std::string> outputs;
    for (const auto& c : calibrator.Commands) {
      if (c.starts_with("OUT ")) outputs.push_back(c.substr(0, c.find(" ; *WAI")));
    }
    return outputs;
  }
  // The meter commands that wrote words whose run starts at `address`.
  std::vector<std::string> WordWrites(int address) {
    std::vector<std::string> writes;
    for (const auto& c : meter.Commands()) {
      if (c.size() >= 4 && c[0] == 'W' && c.substr(2, 2) == text::HexDigits(address, 2)) writes.push_back(c);
    }
    return writes;
  }
  int CommandCount(const std::string& command) {
    int n = 0;
    for (const auto& c : meter.Commands()) n += c == command ? 1 : 0;
    return n;
  }
};

}  // namespace tarvix
