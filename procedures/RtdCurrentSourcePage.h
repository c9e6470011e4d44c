#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/MeterSetUp.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "procedures/DecimalEntry.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 9: the RTD board's excitation current. The calibrator simulates a PT385 at the desired temperature; each
// Calibrate/ReCalib press takes one reading and moves the current-source word CALISRC in proportion to the error.
// Between presses the reading is shown live (with real instruments).
//
// A press is one invocation of the button's handler. Inside its reading and its write nothing on the page acts;
// inside the live display a press, Done, a key in the desired box or a click on the reading end the display, and a
// press or Done is then carried out by the handler that ran the display, so that presses never nest.
class RtdCurrentSourcePage {
 public:
  static constexpr int CalibPage = 9;
  static constexpr int StepCode = 27;  // "RTD Current"
  static constexpr int InstructionIndex = 3;
  static constexpr int CalIsrcAddress = 30;
  static constexpr int MaxIntDigits = 4;
  static constexpr std::int32_t LiveReadingIntervalMs = 500;
  static constexpr const char* CalibrateCaption = "Calibrate";
  static constexpr const char* ReCalibCaption = "ReCalib";
  static constexpr const char* DefaultDesired = "1356.4";

  RtdCurrentSourcePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                       CalibratorLink& calibrator, RangeMeasurement& range);
  RtdCurrentSourcePage(const RtdCurrentSourcePage&) = delete;
  RtdCurrentSourcePage& operator=(const RtdCurrentSourcePage&) = delete;

  void StartRTDCurrentSource();
  void cmdISCalib_Click();
  void cmdISDone_Click();
  void lblISReading_Click();
  void txtISDesired_KeyPress(int& keyAscii);
  void txtISDesired_Change();
  void txtISDesired_LostFocus();
  void ResetCurrentSourceCalib();
  void ShowISInstruction();
  void CommitISDesired();

  // Page fields.
  std::string ISDesiredSaved;
  float ISDesiredValue = 0.0f;
  std::optional<std::int32_t> CalIsrcValue;  // nothing while the word is unknown: not read, or forgotten
  DecimalEntryFlags Entry;                   // TextHasDot, TextHasMinus

 private:
  enum class Phase {
    Idle,        // not started, or left
    Starting,    // StartRTDCurrentSource runs
    Waiting,     // waits for a press, Done or a new desired reading
    Correcting,  // a press reads and writes: nothing acts
    Live,        // the live display after a press
  };
  enum class Request { None, Calibrate, Done };
  enum class Notice { Instruction, WordUnreadable, NoReading, SetUpUnconfirmed };

  void layOutPage();
  void wireHandlers();
  bool onPage() const;
  void setPhase(Phase phase);
  bool canCorrect() const;
  bool readCalIsrc();
  void noteReading(bool taken);
  void correct();
  void runLiveDisplay();
  void finish();
  void applyDesired();
  void showNotice(Notice notice);

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  Phase phase_ = Phase::Idle;
  Request request_ = Request::None;
  bool calIsrcUnconfirmed_ = false;  // CALISRC written, and no reading taken since
  MeterSetUp setUp_;                 // the start words and the range configuration, sent by a press

 public:
  forms::ControlArray<forms::Label> lblISrc{"lblISrc"};
  forms::Shape& shpISD;
  forms::Shape& shpISR;
  forms::Shape& shpISCalib;
  forms::Shape& shpISCommand;
  forms::Label& lblStatic;  // lblAA(20)
  forms::TextBox& txtISDesired;
  forms::Label& lblISReading;
  forms::Label& lblCALISRC;
  forms::CommandButton& cmdISCalib;
  forms::CommandButton& cmdISDone;
};

}  // namespace tarvix
