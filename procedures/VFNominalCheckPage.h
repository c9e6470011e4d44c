#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "links/MeterLink.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"

namespace tarvix {

// Page 14: the nominal check of the three VF ranges. It reads the three calibration values at once, shows each
// range's gain and gives every range whose gain lies outside 0.5..2.0 its nominal value, so that a calibration
// starts from sensible numbers. It runs to its end at once; Done moves on.
class VFNominalCheckPage {
 public:
  static constexpr int CalibPage = 14;
  static constexpr int NominalizeStepCode = 36;
  static constexpr int DoneIndex = 3;  // cmdDone(3)
  // The values of ranges 0, 1 and 2 (4-20 mA, 0-1 mA, 0-10 V) at 0xC3, 0xC6 and 0xC9, each three words from its
  // address down; the nine words are read from the highest address down.
  static constexpr int FirstVFCalAddress = 0xC3;
  static constexpr int VFCalWords = 9;
  static constexpr int RangeCount = 3;

  VFNominalCheckPage(frmTarvix& main, MeterLink& meter);
  VFNominalCheckPage(const VFNominalCheckPage&) = delete;
  VFNominalCheckPage& operator=(const VFNominalCheckPage&) = delete;

  // The dispatcher's entry for "Nominalize".
  void NominalizeVFWords();

 private:
  void layOutPage();
  std::string readCalWords();
  void confirmWritten(const std::vector<int>& written);
  void showFailure(std::string_view reason);

  frmTarvix& main_;
  MeterLink& meter_;

 public:
  forms::FlexGrid& msgVFNom;
  forms::Label& lblTitle;  // lblAA(9)
  forms::Label& lblNote;   // lblAA(10)
  forms::CommandButton& cmdDone;
  forms::Shape& shpNomInst;
  forms::Label& lblNomInst;
};

}  // namespace tarvix
