#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "links/FirstCycle.h"
#include "procedures/FirstCycleCorrectionPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

namespace colours = forms::colours;

using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The page's status texts the tests expect.
inline constexpr const char* kSetJumpersText = "Set jumpers and apply input\r\nas shown, then click \"Ready\"";
inline constexpr const char* kCollectingText = "Click \"Cancel\" to stop collecting data";
inline constexpr const char* kEnteredText = "M and B entered into Nonvolatile Memory";
inline constexpr const char* kAbortedText = "First Cycle Correction Aborted";
inline constexpr const char* kTimeoutText = "Timeout waiting for First Cycle data";
inline constexpr const char* kNoSyncText = "Unable to synchronize First Cycle data";
inline constexpr const char* kDataErrorText = "First Cycle data error";
inline constexpr const char* kConfigUnreadableText = "Unable to read meter configuration";
inline constexpr const char* kCalibratorSilentText = "Calibrator did not confirm its output";
inline constexpr const char* kNotEnteredText = "M and B not entered into Nonvolatile Memory";
inline constexpr const char* kCorrectionNotBackText =
    "Earlier correction not back in the meter:\r\nrun First Cycle again to put it back";
inline constexpr const char* kNothingBackText =
    "Normal mode and earlier correction not back:\r\npower-cycle the meter, run First Cycle again";

// The first-cycle page of a started program, on the built-in simulators or on the wire-level meter and
// calibrator. The emulated meter streams records whose columns follow the calibrator's output.
class FirstCyclePageFixture : public PageFixture {
 public:
  // For the cases of the tables, which arrange a run from outside.
  using PageFixture::CommandCount;
  using PageFixture::OutputCommands;
  using PageFixture::When;

  static constexpr std::uint16_t OldCorrection = 0x0600;

  FirstCycleCorrectionPage& page = program.firstCycleCorrection();
  FirstCycle& fc = program.firstCycle();
  forms::FlexGrid& averages = main.msgFCAvg;
  forms::FlexGrid& working = main.msgFC;

  // The button of step code 14 on the tab now showing.
  int FirstCycleButtonIndex() {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == FirstCycleCorrectionPage::StepCode) return k;
    }
    return -1;
  }
  void StartFirstCycle() {
    const int k = FirstCycleButtonIndex();
    ASSERT_GE(k, 0);
    ASSERT_TRUE(main.cmdCalib(k).UserClick());
    ASSERT_TRUE(main.fraCalib(FirstCycleCorrectionPage::CalibPage).Visible());
  }
  // A Ready click: the whole run happens inside it.
  void Run() { ASSERT_TRUE(page.cmdFCReady.UserClick()); }

  // --- The emulated meter's stream ---------------------------------------------------------------------------
  // The slopes m(k) and offsets b(k) the stream is made of: the correction arithmetic finds them again, with
  // M = 3 and B = 6 (word 0306).
  static constexpr std::array<double, 6> Slopes = {2, 4, 2, 4, 2, 4};
  static constexpr std::array<double, 6> Offsets = {10, 14, 20, 30, 16, 20};
  static constexpr std::int32_t Reference = 1000;  // column 10
  // The meter's reading follows its input this much later: what waits in the port when a point is applied is
  // still the previous point's.
  static constexpr std::int64_t InputLagMs = 300;

  // Columns 1..10 of the meter at input `volts`: the level columns 7..9 stand 2560 counts per volt above column 10,
  // and column k of 1..6 is b(k) + s m(k) (level - column 10) / 256, s being -1 for odd k; all rounded to even
  // counts, which the program's averaging keeps as they are.
  static std::array<std::int32_t, 10> ColumnsAt(double volts, const std::array<double, 6>& slopes = Slopes) {
    auto even = [](double x) { return static_cast<std::int32_t>(2 * std::lround(x / 2)); };
    const double level = 2560.0 * volts;
    std::array<std::int32_t, 10> columns{};
    for (std::size_t k = 0; k < 6; ++k) {
      const double s = k % 2 == 0 ? -1.0 : 1.0;
      columns[k] = even(Offsets[k] + s * slopes[k] * level / 256.0);
    }
    for (std::size_t j = 6; j < 9; ++j) columns[j] = even(Reference + level);
    columns[9] = Reference;
    return columns;
  }

  // The meter's stream follows the calibrator's output (0 in standby), InputLagMs late.
  void StreamFollowsCalibrator(const std::array<double, 6>& slopes = Slopes) {
    meter.FirstCycleRecord = [this, slopes](std::int64_t n) {
      const double volts = SeenInput();
      auto cycle = cycles_.find(volts);
      if (cycle == cycles_.end()) {
        cycle = cycles_.emplace(volts, testing::MeterEmulator::FirstCycleCycle(ColumnsAt(volts, slopes))).first;
      }
      return cycle->second[static_cast<std::size_t>(n % 54)];
    };
  }

  double SeenInput() {
    const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
    const double input = calibrator.Operating && output ? output->Value : 0.0;
    if (inputs_.empty() || inputs_.back().second != input) inputs_.emplace_back(platform.Now(), input);
    for (auto it = inputs_.rbegin(); it != inputs_.rend(); ++it) {
      if (platform.Now() - it->first >= InputLagMs) return it->second;
    }
    return inputs_.front().second;
  }

  // DC board, word 0x33 holding an earlier correction, the page shown.
  void StartEmulatedDC() {
    ConnectEmulated(0x0001);
    meter.SetWord(FirstCycle::CorrectionWord, OldCorrection);
    StreamFollowsCalibrator();
    StartFirstCycle();
  }

  // --- What the page shows -------------------------------------------------------------------------------------
  std::string Status() { return main.lblInst(FirstCycleCorrectionPage::StatusIndex).Caption(); }
  forms::Colour StatusBox() { return main.shpInst(FirstCycleCorrectionPage::StatusIndex).FillColor(); }
  bool ResultsEmpty() {
    for (int r = 1; r < averages.Rows(); ++r) {
      for (int c = 1; c < averages.Cols(); ++c) {
        if (!averages.TextMatrix(r, c).empty()) return false;
      }
    }
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 3; ++c) {
        if (!working.TextMatrix(r, c).empty()) return false;
      }
    }
    return page.lblM.Caption() == "M =" && page.lblB.Caption() == "B =";
  }

  // --- What the instruments got --------------------------------------------------------------------------------
  // The meter commands from the `from`-th on.
  Lines CommandsFrom(std::size_t from) {
    const auto all = meter.Commands();
    return from < all.size() ? Lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()) : Lines{};
  }
  // The meter is back in its normal mode: stream ended, control word and SCALE 4 written back.
  void ExpectMeterRestored() {
    EXPECT_FALSE(meter.Streaming());
    EXPECT_EQ(meter.Word(0x12), 0x21D1);
    EXPECT_EQ(meter.WordsHex(5, 3), "000000100004");
    EXPECT_FALSE(calibrator.Operating);
  }

 private:
  std::map<double, std::vector<std::string>> cycles_;
  std::vector<std::pair<std::int64_t, double>> inputs_;  // when the calibrator's output took each value
};

}  // namespace tarvix
