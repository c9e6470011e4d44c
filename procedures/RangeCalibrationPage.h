#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 4: the calibration of one input range. Each trial is one row of msgCalibGrid: the calibrator applies the
// step's test point (and its negative on a turnover step), a settled reading gives the next calibration word, which
// is written to the meter and read back live; the operator repeats, may choose an earlier row, and accepts.
//
// The trials run inside the Ready click. The page's buttons act inside its waits only through the request flags, and
// every handler first asks the page's phase: a click that arrives in the wrong phase (or after another request)
// changes nothing, so the meter, the calibrator and the grid always agree.
class RangeCalibrationPage {
 public:
  static constexpr int CalibPage = 4;
  // The steps that calibrate a range, zero steps included.
  static constexpr std::array<int, 32> RangeStepCodes = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28,
                                                         29, 52, 53, 54, 55, 56, 57, 58, 59, 60};
  static constexpr std::int32_t LiveReadingIntervalMs = 300;
  // The longest sleep of the wait for the operator's next request; any window event ends it sooner.
  static constexpr std::int32_t IdleWaitMs = 500;

  // The states of the instruction box (ShowRangeCalMessage). A notice names a button only while it is offered: the
  // set-up instruction is SettingUpMessage until Ready is offered, and RemovingInputMessage stands while the trials
  // end and the input goes to standby. From NoReadingMessage on, in red, a trial that failed: nothing further is
  // computed from it and the input is removed until the next trial applies it again.
  enum RangeCalMessage : int {
    SetJumpersMessage = 0,
    StopMessage = 1,
    RepeatMessage = 2,
    ClampedMessage = 3,
    SettingUpMessage,
    RemovingInputMessage,
    NoReadingMessage,
    NoDigitsMessage,
    CalibratorSilentMessage,
    WordUnreadableMessage,
    WordNotComputableMessage,
  };

  RangeCalibrationPage(frmTarvix& main, Waits& waits, LinkFlags& flags, Tables& tables, MeterLink& meter,
                       CalibratorLink& calibrator, RangeMeasurement& range);
  RangeCalibrationPage(const RangeCalibrationPage&) = delete;
  RangeCalibrationPage& operator=(const RangeCalibrationPage&) = delete;

  // The dispatcher's entry for every range step.
  void StartRangeCalibration();
  void SetupCalibGrid();
  void ResetCalibGrid();
  void ShowReadyOrRepeat(bool flag);

  void cmdReady_Click();
  void cmdRepeat_Click();
  void cmdAccept_Click();
  void cmdStopReset_Click();
  void msgCalibGrid_Click();

  void AcceptRangeCalibration();
  void EndRangeCalibration();
  void ShowRangeCalMessage(int state);
  void HighlightGridRow(int row);
  void UnhighlightGridRow();

  // Page fields.
  bool TurnoverMode = false;  // the step is bipolar
  std::string DesiredReadingText;
  bool RepeatRequested = false;
  bool AcceptRequested = false;
  bool ResetRequested = false;
  bool GridRowClicked = false;
  int ClickedRow = 0;
  int SelectedRow = 0;  // the highlighted row, 0 none
  std::int32_t CalGridRowHeightInUse = 0;
  std::int32_t CalGridVisibleRows = 0;

 private:
  // Where the page is: a click counts only in the phase that offers its control.
  enum class Phase {
    Idle,      // another procedure has the window
    Starting,  // StartRangeCalibration runs
    SetUp,     // waits for Ready
    Trial,     // a trial measures and computes
    Live,      // live reading or waiting for Repeat, Accept, Reset or a row
    Ending,    // Accept or Reset/Stop tidies up
  };

  void layOutPage();
  void wireHandlers();
  // Ready is offered, and only now does the notice ask for it.
  void offerReady();

  // Trials (RangeCalibrationTrials.cpp). The steps of a trial give 0 when they ran, Cancelled after a Stop, or the
  // message state of their failure.
  static constexpr int Cancelled = -1;
  void runTrial(bool& first);
  int measureTrial(int row, bool& first);
  int takeFreshReadings(int row);
  int applyInput(int polarity);
  int capture(int polarity);
  int computeWord(int row, bool& first);
  int readBackNewWord(int row);
  void forgetCalWord();
  void showNewReadings(int row);
  void awaitRequest(int row, bool live);
  void removeOutput();
  bool cancelled() const { return flags_.Cancelled(); }
  bool requestPending() const { return RepeatRequested || AcceptRequested || ResetRequested; }
  static int readingFailure(const std::string& reading);

  // The row Accept takes: the highlighted one, else the last trial's; 0 when the grid has none.
  int acceptedRow() const;
  bool rowHasWord(int row) const;
  void updateAcceptButton();
  void lockPage();
  std::string readingsText() const;
  std::string desiredText() const;
  void setCell(int row, int col, const std::string& text) { msgCalibGrid.setTextMatrix(row, col, text); }

  frmTarvix& main_;
  Waits& waits_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;

  Phase phase_ = Phase::Idle;
  int shownMessage_ = SetJumpersMessage;  // the instruction box's state
  // The last reading at the test point (0) and at its negative (1), and the polarity the calibrator is at.
  std::array<std::string, 2> readings_;
  int polarity_ = 0;
  // The calibrator holds the input the readings were taken at; False first and after a trial that removed it.
  bool inputApplied_ = false;

 public:
  forms::FlexGrid& msgCalibGrid;
  forms::CommandButton& cmdReady;
  forms::CommandButton& cmdRepeat;
  forms::CommandButton& cmdStopReset;
  forms::CommandButton& cmdAccept;
};

}  // namespace tarvix
