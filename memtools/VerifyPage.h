#pragma once

#include <array>
#include <string>
#include <string_view>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/MeterSetUp.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "memtools/VerifyFile.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 6: the verification of a calibrated meter, range by range. The calibrator applies each range's name as its
// input (and its negative on DC and LC boards), the operator clicks OK once the display has settled, and the settled
// reading is shown and stored in the verification file; "Print" prints the file's readings as a report.
//
// A phase decides which clicks count. From Ready until the input is removed nothing leads off the page but Quit:
// the procedure buttons, Setup and the tabs are locked, and Cancel takes the input away. The SCALE and filter the
// start writes are confirmed only by a reading: after a Ready that read no number they go out again at the next.
class VerifyPage {
 public:
  static constexpr int CalibPage = 6;
  static constexpr int StepCode = 15;
  static constexpr int RangeButtonCount = 9;
  static constexpr int ReadingCount = 18;
  static constexpr int InstructionIndex = 8;  // lblInst(8) and shpInst(8)

  // The states of the instruction (ShowVerifyInstruction).
  enum VerifyInstruction : int {
    EnterIdInstruction = 0,
    ReadyInstruction = 1,
    SettledInstruction = 2,
  };

  VerifyPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
             RangeMeasurement& range);
  VerifyPage(const VerifyPage&) = delete;
  VerifyPage& operator=(const VerifyPage&) = delete;

  // The dispatcher's entry for step 15.
  void StartVerify();
  // Loads the readings of the file in use and selects the first range without them; false (said in red on the
  // page) when the file could not be prepared or read, and then no file is in use.
  bool OpenVerifyFile(bool temporary);
  void EnableVerifyRangeButtons(bool enable);
  void ShowVerifyInstruction(int state);

  void chkTempFile_Click();
  void cmdFileSpec_Click();
  void cmdVfyRng_Click(int index);
  void cmdVfyReady_Click();
  void cmdVfyOK_Click();
  void cmdVfyCancel_Click();
  void cmdVfyDone_Click();
  void cmdVfyPrint_Click();

  // Page fields.
  bool VerifyBipolar = false;  // a reading at the positive and one at the negative input of each range
  int VerifyLastButton = 8;
  std::array<int, RangeButtonCount> VerifyRangeForButton{};
  int VerifyButton = 0;
  int VerifyRangeIndex = 0;
  int VerifyLabelIndex = 0;  // the reading being taken
  int VerifyPolarity = 0;    // 0 the positive (or only) reading, 1 the negative one
  std::string VerifyInputText;
  std::string VerifyFilePath;  // empty while no file is in use

 private:
  enum class Phase {
    Idle,           // another procedure has the window
    Busy,           // a handler runs its waits: the page is locked
    NoFile,         // the page waits for a file
    RangeSelected,  // a range is selected: Ready, the range buttons, the file, Done and Print
    InputApplied,   // the input is applied: OK or Cancel
    Reading,        // OK was clicked: the settled reading is taken; only Cancel acts
  };

  bool buildPage();
  void layOutFileFrame();
  void layOutCalibFrame();
  void layOutButtons();
  void wireHandlers();

  std::string rangeName(int k) const;
  void selectRange(int k);
  void offerRangeSelection();
  void offerFileChoice();
  void useChosenFile(const std::string& path);
  void dropFile();
  void setTempBox(int value);
  void lockPage();
  // While a handler waits: nothing on the page, and no procedure button, may start anything.
  void beginBusy();
  void restoreProcButtons();

  // The reading at the present polarity, marked "+" when positive on a bipolar board; "" when none came.
  std::string takeReading();
  bool applyInput(const std::string& setting);
  void removeInput();
  // The file's record of the reading being taken.
  int readingRecord() const;
  // The reading being taken is the positive one of a range that has two.
  bool startsPair() const;
  // `text` into the record of the reading being taken, and onto its label. The positive reading of a range takes the
  // range's negative record with it, blanked in the same write: that record may hold an earlier run's reading, which
  // must never stand beside this run's, however the negative reading then ends (a killed program included).
  bool writeReading(const std::string& text);
  // The input is removed and the range selected again; a notice in red gives `reason` and what became of the file.
  // A failed reading is stored as six blanks (the positive one with its negative record), as is the negative reading
  // once this run stored the positive one; otherwise the file stays as it was.
  void abandonReading(std::string_view reason, bool readingFailed);
  // The readings a write of the reading being taken blanks, as the range button names them: "+200 mV and -200 mV",
  // "-200 mV", or "200 mV" on a single-reading board.
  std::string writtenName() const;
  void storeReading(const std::string& reading);

  void showInstruction(const std::string& text, double size, forms::Twips top, forms::Twips height,
                       forms::Twips width, bool wrap, forms::Colour box);
  void showNotice(const std::string& text, forms::Colour box);
  void showPrintOutcome(const PrintOutcome& outcome);
  std::string fallbackPdfPath() const;

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;

  Phase phase_ = Phase::Idle;
  MeterSetUp setUp_;
  bool boxSetByCode_ = false;
  // A file chosen by the operator keeps the procedure buttons locked until Done.
  bool fileLocksProcButtons_ = false;

 public:
  // The controls, in the order the operator tabs through them.
  forms::Frame& page;
  forms::Label& lblTitle;  // lblAA(18)
  forms::Frame& fraVfyFile;
  forms::CheckBox& chkTempFile;
  forms::Label& lblDpmID;  // lblAA(19)
  forms::TextBox& txtDpmID;
  forms::CommandButton& cmdFileSpec;
  forms::Label& lblFileSpec;
  forms::Frame& fraVfyCalib;
  forms::ControlArray<forms::CommandButton> cmdVfyRng{"cmdVfyRng"};
  forms::ControlArray<forms::Shape> shpVfyRdg{"shpVfyRdg"};
  forms::ControlArray<forms::Label> lblVfyRdg{"lblVfyRdg"};

 private:
  bool calibControlsBuilt_{buildPage()};

 public:
  forms::CommandButton& cmdVfyReady;
  forms::CommandButton& cmdVfyOK;
  forms::CommandButton& cmdVfyCancel;
  forms::CommandButton& cmdVfyDone;
  forms::CommandButton& cmdVfyPrint;
};

}  // namespace tarvix
