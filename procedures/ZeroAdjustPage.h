#pragma once

#include <cstdint>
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

// Page 16: the potentiometer adjustments of the AC boards. The operator zeroes TP1 with an external meter, then
// balances the readings at +10 mV and -10 mV while the page shows them live and proposes the reading to aim at, and
// on the AC2 board adjusts the duty cycle at 2 mV, 300 Hz. Nothing is written but the range configuration at the
// start, which goes out again before a pass that follows one which read no number. The AC3 board starts straight at
// the balance.
//
// Each Start/Next click runs one step; the balance stays inside its click through all its passes until Accept. A
// click counts only in the phase that offers its button, so nothing starts a step inside another step's waits.
class ZeroAdjustPage {
 public:
  static constexpr int CalibPage = 16;
  static constexpr int StepCode = 39;  // "Zero Adjust"
  static constexpr int DoneIndex = 4;  // cmdDone(4)
  static constexpr int AC3Type = 6;    // the SCType with a start of its own
  static constexpr std::int32_t ZeroAdjPassMessageY = 4550;

  ZeroAdjustPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
                 RangeMeasurement& range);
  ZeroAdjustPage(const ZeroAdjustPage&) = delete;
  ZeroAdjustPage& operator=(const ZeroAdjustPage&) = delete;

  // The dispatcher's entries: every board but AC3, and AC3.
  void StartZeroAdjust();
  void StartZeroAdjustAC3();

  void cmdZeroAdj_Click();
  void cmdZeroAdjOK_Click();
  void cmdZeroAdjAccept_Click();

  void ArrangeZeroAdjControls(int mode);
  // phase -1 wait, 0 measure, 1 adjust; polarity 0 "+", 1 "-"; y the centre of the instruction.
  // False when the calibrator never confirmed the pass's signal.
  bool RunZeroAdjPass(int phase, int polarity, std::int32_t y);
  void ShowZeroAdjMessage(const std::string& text, std::int32_t y);

  // The reading to aim at: the mean of the two readings in single precision, to the nearest integer (halves to
  // even), as a plain decimal.
  static std::string RecommendedReading(float plus, float minus);

  // Page fields.
  int ZeroAdjStep = 0;
  bool ZeroAdjAccepted = false;
  std::int32_t ZeroAdjMessageY = 0;

 private:
  enum class Phase {
    Idle,      // not started, or the page was left before its first click
    Starting,  // a start procedure runs
    Step,      // waits for Start or Next (and, before the first click or at the end on AC2, for Done)
    Pass,      // a live pass: OK, and Accept in a measure pass
    Busy,      // a step applies or removes a signal
  };

  void layOutPage();
  void wireHandlers();
  bool onPage() const;
  void lockPage();
  // Returns whether Done was enabled: the start procedures leave it as the last run left it.
  bool beginStart();
  // The instruction, on AC3 at the height of the passes with the cable note above it, then the meter's range.
  void finishStart(const std::string& message, bool ac3, bool doneWasEnabled);
  void showMessage(const std::string& text, std::int32_t y, forms::Colour colour);
  // The instruction in cyan, or in red under `notice` when something kept the step from going as it should.
  void showInstruction(const std::string& instruction, const std::string& notice, std::int32_t y);
  void parkCableNote();
  void runBalance();
  void offerStep(forms::CommandButton& button);

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  GuidedReadingPass pass_;
  Phase phase_ = Phase::Idle;

 public:
  // Declared in the order they are created: the drawing order, and the Tab order of the buttons.
  forms::Label& lblTitle;  // lblAA(12)
  forms::ControlArray<forms::Shape> shpZeroAdjRdg{"shpZeroAdjRdg"};
  forms::ControlArray<forms::Label> lblZA{"lblZA"};
  forms::ControlArray<forms::Label> lblZeroAdjRdg{"lblZeroAdjRdg"};
  forms::ControlArray<forms::Shape> shpZeroAdj{"shpZeroAdj"};
  forms::ControlArray<forms::Label> lblZeroAdj{"lblZeroAdj"};

 private:
  bool arraysBuilt_{buildArrays()};
  bool buildArrays();

 public:
  forms::CommandButton& cmdZeroAdj;
  forms::CommandButton& cmdZeroAdjAccept;
  forms::CommandButton& cmdZeroAdjOK;
  forms::CommandButton& cmdDone;  // cmdDone(4)
};

}  // namespace tarvix
