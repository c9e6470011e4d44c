#pragma once

#include <string>

namespace tarvix {

class IniStore;

// Section "AnaCal": the analog-output page's DAC type and current-offset calibration point.
class AnaCalSettings {
 public:
  // The older start-image file is looked for in the folder of the settings file.
  explicit AnaCalSettings(IniStore& ini) : ini_(ini) {}

  // Start-up, after the calibration words (which may have marked the section for rewriting).
  void LoadAnaCal();
  // Rewrites the section when AnaCalDirty is set.
  void SaveAnaCal();

  std::string DACTypeText = "1";   // the DacType as one digit "0".."3"
  std::string COffCalibPt = "200";  // microamperes, "200" or "4000"
  // Once set it stays set for the run, so that every later change of the page reaches the file.
  bool AnaCalDirty = false;

 private:
  IniStore& ini_;
};

}  // namespace tarvix
