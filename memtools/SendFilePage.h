#pragma once

#include <optional>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "memtools/NvmValuePanel.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 8: a board's data file sent into the meter. The file named for the board type (or one chosen with
// "Browse...") is checked against the selected tab and shown on the value panel; "Start" writes it (after asking,
// when it makes the meter EXTENDED), and then, when the file's range has a test, the calibrator applies it and
// the operator compares the meter's live reading with the value it should show.
//
// A phase decides which clicks count. From Start to the end of the test the procedure buttons, Setup and the tabs
// are locked; while the live reading runs only OK acts.
class SendFilePage {
 public:
  static constexpr int CalibPage = 8;
  static constexpr int StepCode = 16;  // "Send File"

  // The status steps (ShowSendFileStatus).
  enum SendFileStatus : int {
    ReadyStatus = 0,
    FileErrorStatus = 1,
    WritingStatus = 2,
    TestOfferedStatus = 3,
    CompleteStatus = 4,
    VerifyReadingStatus = 5,
  };

  SendFilePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
               RangeMeasurement& range, NvmValuePanel& panel);
  SendFilePage(const SendFilePage&) = delete;
  SendFilePage& operator=(const SendFilePage&) = delete;

  // The dispatcher's entry for step 16.
  void StartSendFile();
  // Loads and checks the file named by SendFilePath; the page says what is wrong with it.
  void LoadSendFile();
  // The chosen path, or nullopt when the dialog was cancelled.
  std::optional<std::string> ShowOpenFileDialog();
  void RememberSendFileName();
  void ShowSendFileStatus(int step, const std::string& text);

  void cmdSFBrowse_Click();
  void cmdSendFile_Click();
  void cmdSFSkipOK_Click();

  std::string SendFilePath;
  std::string SendFileImage;

 private:
  enum class Phase {
    Idle,         // another procedure has the window
    Waiting,      // a file is loaded or refused: Browse, and Start when the file can be sent
    Busy,         // writing, or setting up the test: the page is locked
    TestOffered,  // Test or Skip
    Testing,      // the live reading: only OK counts
    Finished,     // sent; Start again only by the procedure button
  };

  void layOutPage();
  void wireHandlers();
  void sendImage();
  void runTest();
  void showReadings(bool visible);
  void showStatusLine(const std::string& text, forms::Colour colour);
  std::string desiredValue(const std::string& setting) const;

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  NvmValuePanel& panel_;
  Phase phase_ = Phase::Idle;

 public:
  // Created in drawing order: each box beneath its label.
  forms::ControlArray<forms::Label> lblSF{"lblSF"};
  forms::ControlArray<forms::Shape> shpSFReading{"shpSFReading"};
  forms::ControlArray<forms::Label> lblSFReading{"lblSFReading"};
  forms::ControlArray<forms::Shape> shpSFStatus{"shpSFStatus"};
  forms::ControlArray<forms::Label> lblSFStatus{"lblSFStatus"};

 private:
  bool buildArrays();
  bool arraysBuilt_{buildArrays()};

 public:
  forms::Shape& shpFileName;  // shpAA(9)
  forms::Label& lblSFileName;
  // In the order the operator tabs through them.
  forms::CommandButton& cmdSFBrowse;
  forms::CommandButton& cmdSendFile;
  forms::CommandButton& cmdSFSkipOK;
};

}  // namespace tarvix
