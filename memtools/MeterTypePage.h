#pragma once

#include <array>
#include <string>

#include "links/MeterLink.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 11: what a TC, Temp or RTD meter measures, decided by the range code in word 0x10. The page shows the type
// the meter holds, puts a code of the right family onto its family's code, and writes the operator's choice on
// "Save".
class MeterTypePage {
 public:
  static constexpr int CalibPage = 11;
  static constexpr int StepCode = 32;
  static constexpr int InstructionIndex = 4;  // lblInst(4) and shpInst(4)
  static constexpr int TitleIndex = 21;       // lblAA(21)

  MeterTypePage(frmTarvix& main, Tables& tables, MeterLink& meter);
  MeterTypePage(const MeterTypePage&) = delete;
  MeterTypePage& operator=(const MeterTypePage&) = delete;

  // The dispatcher's entry for "Meter Type".
  void StartMeterType();
  void UpdateMeterTypePrompt();
  void optMeterType_Click(int index);
  void cmdSaveMeterType_Click();

  // The codes of option 0 and option 1 for the board on the page.
  std::array<std::string, 2> MeterTypeCodes;
  int MeterTypeStored = -1;
  int MeterTypeSelected = -1;

  // The code a meter holding `code` is put onto: its family's code, or itself when it is of neither family.
  static std::string NormalisedRangeCode(const std::string& code, const std::array<std::string, 2>& codes);

 private:
  void layOutPage();
  void writeRangeCode(const std::string& code);
  // Locks the page and the procedure buttons while the meter is read or written.
  void setBusy(bool busy);

  frmTarvix& main_;
  Tables& tables_;
  MeterLink& meter_;
  bool busy_ = false;

 public:
  forms::Frame& page;
  forms::Label& lblTitle;  // lblAA(21)
  forms::Shape& shpMeterType;
  forms::Frame& fraMeterType;
  forms::ControlArray<forms::OptionButton> optMeterType{"optMeterType"};

 private:
  bool optionsBuilt_;

 public:
  forms::CommandButton& cmdSaveMeterType;
  forms::Shape& shpInst;
  forms::Label& lblInst;
};

}  // namespace tarvix
