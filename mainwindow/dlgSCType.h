#pragma once

#include <string>

#include "links/MeterLink.h"
#include "platform/Platform.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"

namespace tarvix {

// "Signal Conditioner Initialization": asks for the kind and board of a meter whose memory does not say, and on OK
// writes them into the meter.
class dlgSCType {
 public:
  dlgSCType(Platform& platform, MeterLink& meter);
  dlgSCType(const dlgSCType&) = delete;
  dlgSCType& operator=(const dlgSCType&) = delete;

  forms::Form& Form() { return form_; }

  // Prepares the dialog and shows it modally; returns when it is closed. `askKindOnlyWhenUnknown` 1 shows the
  // meter-kind frame only for a meter of unknown kind; 0 always shows it.
  void ShowDialog(int askKindOnlyWhenUnknown);

  void Form_Load(int askKindOnlyWhenUnknown);
  void ShowMeterKind();
  void ShowScType();
  void optSC_Click(int index);
  void optMeter_Click(int index);
  void chkXmtr_Click();
  void OKButton_Click();
  void lblMsg_Click();

  // Option index to board type and board code.
  static int SCTypeForOption(int index);
  static const char* BoardCodeForOption(int index);

  // The dialog's fields.
  int Kind = -1;
  bool Xmtr = false;
  int SC = -1;
  std::string BoardCode;
  int SavedSC = -1;
  std::string SavedBoardCode;
  // OK wrote a choice that the meter did not read back.
  bool ChoiceMissed = false;

 private:
  void applyCounterRule();
  bool scOptionsEnabled() const;
  void setChoicesEnabled(bool enabled);

  Platform& platform_;
  MeterLink& meter_;
  forms::Form form_;

 public:
  forms::Shape& shpMsg;
  forms::Label& lblMsg;
  forms::Shape& shpSC;
  forms::Frame& fraSC;
  forms::ControlArray<forms::OptionButton> optSC{"optSC"};
  forms::Shape& shpMeter;
  forms::Frame& fraMeter;
  forms::ControlArray<forms::OptionButton> optMeter{"optMeter"};
  forms::CheckBox& chkXmtr;
  forms::CommandButton& OKButton;
};

}  // namespace tarvix
