#pragma once

#include <string>
#include <vector>

#include "links/OutputPanel.h"

namespace tarvix::testing {

// An output panel that keeps what the links showed on it.
class RecordingOutputPanel : public OutputPanel {
 public:
  struct Shown {
    double Value;
    std::string Units;
  };
  std::vector<Shown> Outputs;
  std::string SwitchCaption;
  bool SwitchVisible = false;

  void ShowCalOutput(double value, const std::string& units) override { Outputs.push_back({value, units}); }
  void SetSwitchLabelCaption(const std::string& caption) override { SwitchCaption = caption; }
  void SetSwitchLabelVisible(bool visible) override { SwitchVisible = visible; }
};

}  // namespace tarvix::testing
