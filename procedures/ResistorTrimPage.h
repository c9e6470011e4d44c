#pragma once

#include <array>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "procedures/GuidedReadingPass.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 17: three guided trims of the AC boards. The R13/R14 trim (AC2) reads the meter at +200 mV and -200 mV and
// names the resistors to add; the negative gain trim (AC3) has R12 (B) turned until the -200 mV reading matches the
// +200 mV one; the R38 trim (AC3) has R38 turned until the 2 V, 10 KHz reading is 79990. Nothing is written but the
// range configuration at the start, which goes out again before a pass that follows one which read no number.
//
// The passes run inside the Start click; OK (or Accept) ends the running pass. A click counts only in the phase
// that offers its button.
class ResistorTrimPage {
 public:
  static constexpr int CalibPage = 17;
  static constexpr int R13R14StepCode = 40;
  static constexpr int NegativeGainStepCode = 41;
  static constexpr int R38StepCode = 51;
  static constexpr int DoneIndex = 5;  // cmdDone(5)
  static constexpr int R38Step = 4;    // TrimStep of the R38 pass

  ResistorTrimPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
                   RangeMeasurement& range);
  ResistorTrimPage(const ResistorTrimPage&) = delete;
  ResistorTrimPage& operator=(const ResistorTrimPage&) = delete;

  // The dispatcher's entries.
  void StartR13R14Trim();
  void StartNegativeGainTrim();
  void StartR38Trim();

  void cmdTrimStart_Click();
  void cmdTrimOK_Click();

  void SetTrimTitle(const std::string& title);
  void ShowTrimReadingLabels(bool flag);
  // False when the calibrator never confirmed the pass's signal.
  bool RunTrimReadingPass();
  // The resistors for the two readings of this run; "Resistor Error" when either pass kept no number.
  void ComputeR13R14Resistors();
  // -1 set up, 0 the +200 mV pass, 1 the -200 mV pass, 2 the resistors, 3 "Resistor Error", 4 the R38 pass.
  void ShowTrimMessage(int step);
  // The text ShowTrimMessage shows for a step.
  std::string TrimMessageText(int step) const;

  // Page fields.
  int TrimStep = 0;
  int R13Code = 0;
  int R14Code = 0;

 private:
  void offerStartAndDone();
  enum class Phase {
    Idle,      // not started, or the page was left
    Starting,  // a start procedure runs
    Offered,   // waits for Start or Repeat (and Done where the trim has one)
    Pass,      // a live pass: OK (Accept) ends it
    Busy,      // between passes, or removing the signal
  };
  struct Variant;

  void layOutPage();
  void wireHandlers();
  bool onPage() const;
  void lockPage();
  void startTrim(const Variant& v);
  void showTrimMessage(int step, const std::string& notice);

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  GuidedReadingPass pass_;
  Phase phase_ = Phase::Idle;
  // A number was kept at +200 mV (0) and at the second setting (1) in this run.
  std::array<bool, 2> readingTaken_{};

 public:
  // Declared in the order they are created: the drawing order, and the Tab order of the buttons.
  forms::Label& lblTrimTitle;
  forms::Shape& shpPlusReading;   // shpAA(7)
  forms::Label& lblPlusCaption;   // lblAA(13)
  forms::Shape& shpMinusReading;  // shpAA(8)
  forms::Label& lblMinusCaption;  // lblAA(14)
  forms::ControlArray<forms::Label> lblTrimRdg{"lblTrimRdg"};
  forms::ControlArray<forms::Shape> shpTrimMsg{"shpTrimMsg"};
  forms::ControlArray<forms::Label> lblTrimMsg{"lblTrimMsg"};

 private:
  bool arraysBuilt_{buildArrays()};
  bool buildArrays();

 public:
  forms::CommandButton& cmdTrimStart;
  forms::CommandButton& cmdTrimOK;
  forms::CommandButton& cmdDone;  // cmdDone(5)
};

}  // namespace tarvix
