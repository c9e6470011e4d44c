/*
 * Maps a procedure button to the step code it starts by picking one column of its layout row; the
 * analog-calibration tab always uses its own column, otherwise the current board type chooses it.
 */
#include "tables/ProcedureButtons.h"

#include "tables/StepCaptions.h"

namespace tarvix {

int ProcedureButtons::StepCodeForButton(int k) const {
  if (k < 0 || k >= ProcButtonCount) return -1;
  const auto& row = ButtonLayouts[static_cast<std::size_t>(k)];
  if (CurrentTab == AnaCalTab) return row[AnaCalLayout];
  // A type at or past AnaCalLayout is refused, so that tab's column is reached only through the
  // tab.
  if (CurrentSCType < 0 || CurrentSCType >= AnaCalLayout) return -1;
  return row[static_cast<std::size_t>(CurrentSCType)];
}

int ProcedureButtons::LastSequenceButton() const {
  if (CurrentTab == AnaCalTab) return AnaCalLastSequenceButton;
  if (CurrentSCType < 0 || CurrentSCType >= static_cast<int>(LastSequenceButtons.size())) return -1;
  return LastSequenceButtons[static_cast<std::size_t>(CurrentSCType)];
}

}  // namespace tarvix
