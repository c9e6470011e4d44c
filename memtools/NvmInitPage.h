#pragma once

#include <string>
#include <vector>

#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "memtools/NvmValuePanel.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 2: writes the default memory image of the selected board type into the meter and reads it back until the
// meter holds it. The value panel shows what will be written. A pass that does not verify is tried again, at most
// MaxPasses times in all; Cancel ends the loop after the pass under way. Start (Retry after a failure) runs the
// loop; while it runs only Cancel acts and the procedure buttons, Setup and the tabs are locked.
class NvmInitPage {
 public:
  static constexpr int CalibPage = 2;
  static constexpr int StepCode = 0;   // "Init NVM"
  static constexpr int DoneIndex = 0;  // cmdDone(0)
  // A meter that holds the image verifies on the first pass; one that fails this often will not take it.
  static constexpr int MaxPasses = 5;

  NvmInitPage(frmTarvix& main, Waits& waits, LinkFlags& flags, Tables& tables, MeterLink& meter,
              NvmValuePanel& panel);
  NvmInitPage(const NvmInitPage&) = delete;
  NvmInitPage& operator=(const NvmInitPage&) = delete;

  // The dispatcher's entry for step 0.
  void StartInitNvm();
  void RunNvmInit();
  // One pass: the image written and read back; the addresses of the words that did not read back as written
  // (none when the meter holds the image).
  std::vector<int> WriteAndVerifyNvmImage();

  void cmdInitStartRetry_Click();
  void cmdInitCancel_Click();

  // The value panel's text for an image of type `scType`: the first 120 characters of a data file's layout.
  static std::string PanelText(int scType, const std::string& image);

  std::string InitTargetImage;

 private:
  enum class Phase {
    Idle,     // another procedure has the window
    Ready,    // waits for Start or Retry
    Running,  // the write-and-verify loop: only Cancel counts
  };

  void layOutPage();
  void wireHandlers();
  std::string failureText(const std::vector<int>& words) const;
  void showStatus(const std::string& text, forms::Colour colour);
  void setButtons(bool start, bool cancel, bool done);

  frmTarvix& main_;
  Waits& waits_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  NvmValuePanel& panel_;
  Phase phase_ = Phase::Idle;

 public:
  // In the order the operator tabs through them.
  forms::Label& lblTitle;     // lblAA(0)
  forms::Label& lblSubtitle;  // lblAA(1)
  forms::Shape& shpInitStatus;
  forms::Label& lblInitStatus;
  forms::CommandButton& cmdInitStartRetry;
  forms::CommandButton& cmdInitCancel;
  forms::CommandButton& cmdDone;  // cmdDone(0)
};

}  // namespace tarvix
