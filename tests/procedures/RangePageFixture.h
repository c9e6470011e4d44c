#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "procedures/RangeCalibrationPage.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {

namespace colours = forms::colours;

// The page's instruction texts the tests expect.
inline constexpr const char* kSetJumpersText = "Set jumpers and apply input\r\nas shown, then click \"Ready\"";
inline constexpr const char* kStopText = "Click \"Stop\" to stop calibrating this range";
inline constexpr const char* kRepeatText = "Click \"Repeat\" to repeat this range";

// The range page of a started program, connected either to the built-in simulators or to the wire-level meter and
// calibrator. The operator's clicks are scripted as "as soon as ..., click ...", looked at every 50 ms of virtual
// time, so that they land inside the page's waits as they would on the bench.
class RangePageFixture : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  static constexpr double RatioWordOffset = 229376.0;

  RangeCalibrationPage& page = program.rangeCalibration();
  forms::FlexGrid& grid = main.msgCalibGrid;

  void ConnectSimulated(std::int32_t boardWord) {
    main.lblCalOut.UserClick();
    program.meter().Simulator.SimulatedNvm[0x15] = boardWord;
    Connect();
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  }

  // Starts the step of procedure button k, as the operator's click does.
  void StartStep(int k) { ASSERT_TRUE(main.cmdCalib(k).UserClick()) << k; }

  // As soon as the trial that made row `row` has reached its live phase.
  void WhenLive(int row, std::function<void()> action) {
    When([this, row] { return grid.Rows() == row + 1 && page.cmdRepeat.Enabled(); }, std::move(action));
  }

  std::vector<std::string> RowCells(int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.Cols(); ++c) cells.push_back(grid.TextMatrix(row, c));
    return cells;
  }
  bool RowHighlighted(int row) {
    for (int c = 1; c < grid.Cols(); ++c) {
      if (grid.CellBackColor(row, c) != colours::Cyan) return false;
    }
    return true;
  }
  std::string Instruction() { return main.lblInst(0).Caption(); }
  forms::Colour InstructionBox() { return main.shpInst(0).FillColor(); }

  // A meter whose display follows the calibrator's output and the word at `address`, as the ratio arithmetic
  // assumes: exact at `trueWord`, plus `offsetCounts`; `fullScale` (in volts, amperes or ohms) reads 80000.
  void FollowCalibrator(int address, double fullScale, double trueWord, double offsetCounts = 0) {
    meter.Display = [this, address, fullScale, trueWord, offsetCounts](const std::array<std::uint16_t, 256>& words) {
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double input = calibrator.Operating && output ? output->Value : 0.0;
      const double counts =
          input / fullScale * 80000.0 * (words[static_cast<std::size_t>(address)] + RatioWordOffset) /
              (trueWord + RatioWordOffset) +
          offsetCounts;
      return DisplayOf(text::RoundHalfEven(counts));
    };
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
