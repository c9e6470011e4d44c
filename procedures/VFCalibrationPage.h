#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "links/CalibratorLink.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "procedures/VFArithmetic.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 13: the calibration of one VF range (4-20 mA, 0-1 mA or 0-10 V) by two-point trials. A trial applies the
// range's zero input and its high input and takes a settled reading at each; the next trial first corrects the
// range's calibration value from those readings and writes it. Each trial is one row of msgVF with its errors
// against the two limits the operator keeps in the limit boxes.
//
// The trials run inside the Ready/Repeat click. While they run, nothing on the page, no procedure button, no tab and
// no Setup acts: a click inside one of their waits would start a second run over the first.
class VFCalibrationPage {
 public:
  static constexpr int CalibPage = 13;
  static constexpr std::array<int, 3> VFStepCodes = {33, 34, 35};
  static constexpr int DoneIndex = 2;         // cmdDone(2)
  static constexpr int InstructionIndex = 7;  // lblInst(7) over shpInst(7)
  // The captions of cmdVFRdyRpt: "Ready" starts afresh, "Repeat" corrects once more.
  static constexpr const char* ReadyCaption = "Ready";
  static constexpr const char* RepeatCaption = "Repeat";
  // After a new value is written, before the meter is read again.
  static constexpr std::int32_t WriteSettleMs = 1000;
  // The simulated reading's scatter shrinks by this much with every trial, so a demonstration converges.
  static constexpr float SimNoiseShrink = 0.8f;

  // The states of the instruction line (ShowVFMessage). From LimitedMessage on, in red; from ReversedMessage on the
  // run has put the output to standby and the next click starts afresh with "Ready".
  enum VFMessage : int {
    HiddenMessage = 0,
    ReadyMessage = 1,
    RepeatMessage = 2,
    LimitedMessage = 3,
    ReversedMessage = 4,
    NoReadingMessage,
    CalibratorSilentMessage,
    WordUnreadableMessage,
  };

  VFCalibrationPage(frmTarvix& main, Waits& waits, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
                    RangeMeasurement& range);
  VFCalibrationPage(const VFCalibrationPage&) = delete;
  VFCalibrationPage& operator=(const VFCalibrationPage&) = delete;

  // The dispatcher's entry for the three VF ranges.
  void StartVFCalibration();
  void cmdVFRdyRpt_Click();
  void txtVFLim_KeyPress(int index, int& keyAscii);
  void txtVFLim_LostFocus(int index);
  void CommitVFLimits();
  void ShowVFMessage(int state);

  // Page fields.
  VFRangeConstants Range{};  // of the range being calibrated
  std::int32_t VFLowReading = 0;
  std::int32_t VFHighReading = 0;
  float VFGain = 0.0f;
  float VFOffset = 0.0f;
  std::int32_t VFRow = 0;  // the grid row of the latest trial

 private:
  enum class Phase {
    Idle,      // not started yet
    Starting,  // StartVFCalibration runs
    Waiting,   // waits for Ready or Repeat, a limit, Done
    Running,   // a run, or the page is being left
  };

  void layOutPage();
  void wireHandlers();
  bool clickCounts() const;
  void lockPage();
  // Reads the range's value, gives a range whose gain is implausible its nominal value and shows it; false when
  // the value did not come back as its twelve hex digits.
  bool loadCalWord();
  bool calWordKnown() const;
  void forgetCalWord();
  void showCalWord();
  void showStartMessage(bool moveFocus);
  void showVFMessage(int state, bool moveFocus);
  void commitVFLimits(bool moveFocus);
  bool limitsEntered() const;

  // The run (VFCalibrationRun.cpp).
  int correctCalWord();
  int addTrialRow();
  int measureTrial(int row);
  int applyInput(int which);
  int captureEndpoint(int row, int col, std::int32_t& counts);
  void colourRow(int row, forms::Colour colour);
  void finishRun(int status);

  frmTarvix& main_;
  Waits& waits_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  Phase phase_ = Phase::Idle;
  // A write gets no reply: the value the page last wrote is the meter's only once a reading taken with it came back.
  bool calWordUnconfirmed_ = false;
  // The range's value did not come back when it was last read (not merely forgotten after a failed trial).
  bool calWordUnread_ = false;

 public:
  forms::FlexGrid& msgVF;
  forms::CommandButton& cmdVFRdyRpt;
  forms::CommandButton& cmdDone;
  forms::Frame& fraCalibValues;  // fraAA(7)
  forms::Label& lblVFGain;
  forms::Label& lblVFOffset;
  forms::Frame& fraErrorLimits;  // fraAA(8)
  forms::ControlArray<forms::TextBox> txtVFLim{"txtVFLim"};
};

}  // namespace tarvix
