#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "procedures/RangeCalibrationPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

namespace colours = forms::colours;

// The page's instruction texts the tests expect.
inline constexpr const char* kSetJumpersText = "Set jumpers and apply input\r\nas shown, then click \"Ready\"";
inline constexpr const char* kStopText = "Click \"Stop\" to stop calibrating this range";
inline constexpr const char* kRepeatText = "Click \"Repeat\" to repeat this range";

// The range page; the meter's display can follow the calibrator's output and the word under calibration.
class RangePageFixture : public PageFixture {
 protected:
  static constexpr double RatioWordOffset = 229376.0;

  RangeCalibrationPage& page = program.rangeCalibration();
  forms::FlexGrid& grid = main.msgCalibGrid;

  // As soon as the trial that made row `row` has reached its live phase.
  void WhenLive(int row, std::function<void()> action) {
    When([this, row] { return grid.Rows() == row + 1 && page.cmdRepeat.Enabled(); }, std::move(action));
  }

  std::vector<std::string> RowCells(int row) { return GridRow(grid, row); }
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
};

}  // namespace tarvix
