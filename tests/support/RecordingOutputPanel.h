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
  std::vector<Shown> Pending;  // the requests shown while they waited for their confirmation
  int UnknownShown = 0;  // times the output was shown as unknown

  void ShowCalOutput(double value, const std::string& units) override { Outputs.push_back({value, units}); }
  void ShowCalOutputPending(double value, const std::string& units) override { Pending.push_back({value, units}); }
  void ShowCalOutputUnknown() override { ++UnknownShown; }
  void SetSwitchLabelCaption(const std::string& caption) override { SwitchCaption = caption; }
  void SetSwitchLabelVisible(bool visible) override { SwitchVisible = visible; }
};

}  // namespace tarvix::testing
