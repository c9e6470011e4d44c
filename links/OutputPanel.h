#pragma once

#include <string>

namespace tarvix {

// What the links show on the main window's calibrator-output panel. The main window implements it; the links
// never reach the window any other way.
class OutputPanel {
 public:
  virtual ~OutputPanel() = default;
  // The calibrator's present output, after every change (value in the unit given).
  virtual void ShowCalOutput(double value, const std::string& units) = 0;
  // A change to this output is on its way and not yet confirmed: the panel keeps showing the output last confirmed,
  // yet whichever is live now, the old output or the new, it must not understate it.
  virtual void ShowCalOutputPending(double value, const std::string& units) = 0;
  // The calibrator did not confirm its output: any setting sent since its last confirmation may still be live, so
  // the panel keeps the highest hazard of them and never says SAFE.
  virtual void ShowCalOutputUnknown() = 0;
  // The V/A output switch label `lblSwitch`.
  virtual void SetSwitchLabelCaption(const std::string& caption) = 0;
  virtual void SetSwitchLabelVisible(bool visible) = 0;
};

}  // namespace tarvix
