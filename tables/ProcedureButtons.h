#pragma once

namespace tarvix {

// Which step each procedure button starts, for the tab and board type the tables module has selected.
class ProcedureButtons {
 public:
  ProcedureButtons(const int& currentTab, const int& currentSCType)
      : CurrentTab(currentTab), CurrentSCType(currentSCType) {}

  // The StepCode of button k; -1 for k outside 0..16 or a board type without a layout.
  int StepCodeForButton(int k) const;
  // The last button of the highlighted sequence; -1 for a board type without a layout.
  int LastSequenceButton() const;

 private:
  const int& CurrentTab;
  const int& CurrentSCType;
};

}  // namespace tarvix
