#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Text.h"
#include "procedures/RatioCalibrationPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

// The ratio page against the wire-level instruments.
class RatioPageFixture : public PageFixture {
 protected:
  RatioCalibrationPage& page = program.ratioCalibration();

  // The emulated meter reads a bridge of 80000 counts at +11 V and +5.5 V, off by an error that grows as CALBGND
  // leaves 0100 and as the excitation falls; at +10 V it reads the reference 16390 scaled by CALBRDN against 8000.
  // Those are the counts of SCALE 1 (word 3 of the SCALE words 5..3); SCALE n gives an n-th of them. The reading is
  // ratiometric only while the low byte of word 47 is 9C: otherwise it grows with the excitation.
  void FollowExcitation() {
    meter.Display = [this](const std::array<std::uint16_t, 256>& words) {
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double e = calibrator.Operating && output ? output->Value : 0.0;
      if (e == 0.0) return DisplayOf(0);
      const double error = (256.0 - static_cast<std::int16_t>(words[50])) / 23.94;
      const double counts = e == 10.0 ? 16390.0 * (words[48] + 229869.0) / (0x8000 + 229869.0)
                                      : 80000.0 + error * 11.0 / e;
      const double ratiometric = (words[47] & 0xFF) == 0x9C ? 1.0 : e / 11.0;
      const double scale = std::max<std::uint16_t>(words[3], 1);
      return DisplayOf(text::RoundHalfEven(counts * ratiometric / scale));
    };
  }
};

}  // namespace tarvix
