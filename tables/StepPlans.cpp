/*
 * Answers plan questions for whichever board type CurrentSCType holds at the moment of each call,
 * since only a reference to that int is kept. Each per-button lookup finds the button's row by
 * searching the type's plan and uses it only when the row is planned. FilterForButton gives the
 * fallback code until LoadFilters has filled Filters.
 */
#include "tables/StepPlans.h"

#include "tables/IniStore.h"
#include "tables/StepPlanTables.h"

namespace tarvix {

namespace {

// Board type numbers, in the order StepPlanRows indexes its plans.
enum : int { DC = 0, AC = 1, RTD = 8, AC2 = 5, AC3 = 6 };

bool isAcBoard(int t) { return t == AC || t == AC2 || t == AC3; }

// Linear search by button; null for a type without a plan or a button missing from it, such as 9
// on the TC plan.
const StepPlanRow* rowOf(int scType, int k) {
  for (const StepPlanRow& row : StepPlanRows(scType))
    if (row.Button == k) return &row;
  return nullptr;
}

}  // namespace

// Rows past the plan's span carry only a filter, so they count as absent here.
const StepPlanRow* StepPlans::plannedRow(int k) const {
  const StepPlanRow* row = rowOf(CurrentSCType, k);
  return row != nullptr && row->Planned ? row : nullptr;
}

std::string StepPlans::GetRangeCode(int rangeIndex) const {
  const auto codes = RangeCodesOf(CurrentSCType);
  if (rangeIndex < 0 || static_cast<std::size_t>(rangeIndex) >= codes.size()) return {};
  return std::string(codes[static_cast<std::size_t>(rangeIndex)]);
}

int StepPlans::RangeIndexForButton(int k) const {
  const StepPlanRow* row = plannedRow(k);
  return row != nullptr ? row->RangeIndex : 0;
}

std::int32_t StepPlans::NvmAddressForButton(int k) const {
  const StepPlanRow* row = plannedRow(k);
  return row != nullptr ? row->WordAddress : 0;
}

std::string StepPlans::TestPointForButton(int k) const {
  const StepPlanRow* row = plannedRow(k);
  if (row == nullptr) return {};
  std::string setting(row->TestPoint);
  if (isAcBoard(CurrentSCType)) setting += ", 300 Hz";
  return setting;
}

std::int32_t StepPlans::ExpectedReadingForButton(int k) const {
  const StepPlanRow* row = plannedRow(k);
  return row != nullptr ? row->ExpectedCounts : 0;
}

int StepPlans::ScaleForStep(int code) const {
  switch (code) {
    case 2:  // "GND"
      // On the AC board (type 1) the GND step gets 4; on DC it gets 10.
      return CurrentSCType == DC || CurrentSCType == RTD ? 10 : 4;
    case 17:  // "GND (.5 V)"
    case 18:  // "OFF (20 mV)"
    case 25:  // "Lo-Gain GND"
    case 28:  // "Hi-Gain GND"
      return 10;
    case 12:  // "5 A"
      return isAcBoard(CurrentSCType) ? 16 : 4;
    case 21:  // "50 mV"
    case 24:  // "500 mV"
      return 2;
    case 22:  // "100 mV"
      return 8;
    case 55:  // "Pt100"
      return 1;
    default:
      return 4;
  }
}

std::string StepPlans::FilterForButton(int k) const {
  if (CurrentSCType < 0 || CurrentSCType >= SCTypeCount || k < 0 || k >= ProcButtonCount)
    return std::string(FallbackFilterCode);
  const std::string& code = Filters[static_cast<std::size_t>(CurrentSCType)][static_cast<std::size_t>(k)];
  // An empty entry gives the fallback. Entries are empty for steps with no default filter, and
  // before LoadFilters runs.
  return code.size() == 5 ? code : std::string(FallbackFilterCode);
}

void StepPlans::LoadFilters(IniStore& ini) {
  for (int t = 0; t < SCTypeCount; ++t) {
    const std::string prefix = SCTypeName(t) + ".";
    for (int k = 0; k < ProcButtonCount; ++k) {
      std::string& filter = Filters[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
      filter.clear();
      const StepPlanRow* row = rowOf(t, k);
      // Steps without a default filter keep the empty entry and get no key.
      if (row == nullptr || row->DefaultFilter == "-") continue;
      const std::string key = prefix + std::string(row->FilterKey);
      filter = ini.GetIniValue(FilterSection, key);
      // A value that is missing or not 5 characters long is replaced by the row's default and
      // written back, so the next load finds it.
      if (filter.size() != 5) {
        filter = row->DefaultFilter;
        ini.SetIniValue(FilterSection, key, filter);
      }
    }
  }
}

}  // namespace tarvix
