#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "procedures/VFCalibrationPage.h"
#include "procedures/VFNominalCheckPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

// The instruction texts the tests expect.
inline constexpr const char* kVFReadyText =
    "Set jumpers and apply input as shown, then click \"Ready\".\r\n"
    "Change the low or high end error limit if desired.";
inline constexpr const char* kVFRepeatText =
    "Click \"Repeat\" to make another calibration trial.\r\n"
    "Change the low or high end error limit if desired.";
inline constexpr const char* kVFEnterLimitsText = "Enter the acceptable number of low and high end error counts.";
inline constexpr const char* kVFLimitedText = "Calculated gain or offset exceeds allowable range.";
inline constexpr const char* kVFReversedText =
    "Low reading is greater than or equal to high reading.\r\nCheck all connections and try again.";

// The VF pages of a meter identified as a counter, which is always a VF board. Procedure buttons: 1 "Nominalize",
// 2 "VF 4-20 mA", 3 "VF 0-1 mA", 4 "VF 0-10 V".
class VFPageFixture : public PageFixture {
 protected:
  static constexpr std::uint16_t CounterIdentity = 0x3203;
  static constexpr int NominalizeButton = 1;
  static constexpr int FirstRangeButton = 2;

  VFCalibrationPage& page = program.vfCalibration();
  VFNominalCheckPage& nominal = program.vfNominalCheck();
  forms::FlexGrid& grid = main.msgVF;

  void ConnectSimulatedVF() {
    program.meter().Simulator.SimulatedNvm[0x6D] = CounterIdentity;
    ConnectSimulated(0x0001);
  }
  void ConnectEmulatedVF() {
    meter.SetWord(0x6D, CounterIdentity);
    ConnectEmulated(0x0001);
  }
  void SetLimits(const std::string& low, const std::string& high) {
    program.tables().Settings.VFLow = low;
    program.tables().Settings.VFHigh = high;
  }

  // The calibration value of range k (0 4-20 mA, 1 0-1 mA, 2 0-10 V) in the meter's memory.
  static int AddressOf(int k) { return 0xC3 + 3 * k; }
  std::string CalWordOf(int k) { return meter.WordsHex(AddressOf(k), 3); }
  void SetCalWord(int k, const std::string& word) { meter.SetWordsHex(AddressOf(k), word); }

  // A VF meter on range k: it shows gain x raw + offset by the value of that range, raw being `rawPerUnit` counts
  // per mA (or per V) of the calibrator's output plus `rawAtZero`. With a `gainPower` other than 1 the meter's gain
  // is its gain field to that power.
  void FollowCalibrator(int k, double rawPerUnit, double rawAtZero, double gainPower = 1) {
    const double unit = k == 2 ? 1.0 : 0.001;
    meter.Display = [this, k, unit, rawPerUnit, rawAtZero, gainPower](const std::array<std::uint16_t, 256>& words) {
      const auto at = static_cast<std::size_t>(AddressOf(k));
      const std::int32_t offsetField = (words[at] << 8) | (words[at - 1] >> 8);
      const std::int32_t gainField = ((words[at - 1] & 0xFF) << 16) | words[at - 2];
      const double offset = offsetField >= 0x800000 ? offsetField - 0x1000000 : offsetField;
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double input = calibrator.Operating && output ? output->Value / unit : 0.0;
      const double gain = std::pow(gainField / 1048576.0, gainPower);
      return CountsDisplay(text::RoundHalfEven(gain * (rawPerUnit * input + rawAtZero) + offset));
    };
  }
  // The display of a VF meter: its counts, then the point.
  static std::string CountsDisplay(std::int64_t counts) { return std::to_string(counts) + "."; }

  std::vector<std::string> RowCells(int row) { return GridRow(grid, row); }
  std::string Instruction() { return main.lblInst(VFCalibrationPage::InstructionIndex).Caption(); }
  forms::Colour InstructionBox() { return main.shpInst(VFCalibrationPage::InstructionIndex).FillColor(); }
  bool Running() { return !page.cmdVFRdyRpt.Enabled() && !page.txtVFLim(0).Enabled(); }
  // As soon as a run has ended: the button offers Ready or Repeat again.
  void WhenRunEnded(std::function<void()> action) {
    When([this] { return page.cmdVFRdyRpt.Enabled(); }, std::move(action));
  }
};

}  // namespace tarvix
