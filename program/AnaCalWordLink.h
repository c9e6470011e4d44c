#pragma once

#include <array>
#include <string>

#include "analogout/AnaCal.h"
#include "analogout/AnaCalPage.h"
#include "memtools/NvmWordEditor.h"

namespace tarvix {

// The word editor's view of the analog-output tab. Neither side knows the other; Program joins them here.
class AnaCalWordLink : public AnaCalWordHost {
 public:
  AnaCalWordLink(AnaCal& anaCal, AnaCalPage& page) : anaCal_(anaCal), page_(page) {}

  void TakeMeterCalWordSnapshot() override { snapshot_ = anaCal_.MeterCalWord; }
  void UpdateMeterCalWords(int top, const std::string& words) override { anaCal_.UpdateMeterCalWords(top, words); }
  void ReturnFromWordEditor() override { page_.ReturnFromWordEditor(snapshot_); }

 private:
  AnaCal& anaCal_;
  AnaCalPage& page_;
  std::array<float, AnaCal::PointCount> snapshot_{};
};

}  // namespace tarvix
