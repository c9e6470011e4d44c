#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/BoardTypes.h"
#include "tables/StepCaptions.h"

namespace tarvix {

class IniStore;
struct StepPlanRow;

// The step plan of a procedure button for the board type the tables module has selected, and the input filters in
// force, which the operator may override in section "Filter". A button or range index outside the plan gives the
// empty text or 0.
class StepPlans {
 public:
  static constexpr std::string_view FilterSection = "Filter";
  static constexpr std::string_view FallbackFilterCode = "00118";

  explicit StepPlans(const int& currentSCType) : CurrentSCType(currentSCType) {}

  std::string GetRangeCode(int rangeIndex) const;
  int RangeIndexForButton(int k) const;
  std::int32_t NvmAddressForButton(int k) const;
  // The calibrator setting of the step; AC boards test at 300 Hz.
  std::string TestPointForButton(int k) const;
  std::int32_t ExpectedReadingForButton(int k) const;
  // The SCALE value the meter gets during the step.
  int ScaleForStep(int code) const;
  // The filter code in force, "00118" where the step has none.
  std::string FilterForButton(int k) const;

  // Fills Filters from section "Filter", storing the default of every key that is missing or not 5 characters long.
  void LoadFilters(IniStore& ini);

  // The filter code of each type and button; "" where the step has no filter of its own.
  std::array<std::array<std::string, ProcButtonCount>, SCTypeCount> Filters{};

 private:
  const StepPlanRow* plannedRow(int k) const;

  const int& CurrentSCType;
};

}  // namespace tarvix
