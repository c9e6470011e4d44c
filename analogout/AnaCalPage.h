#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analogout/AnaCal.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 12, the AnaCal tab: the meter's analog output calibrated against an external "Output Meter" whose readings
// the operator types in. A run starts from the start image ("Init NVMEM") or from the meter's words
// ("Re-Calibrate"); each point forces a reading into the meter, the operator enters what the Output Meter shows, and
// the point's word is corrected and written until the output is right. "Accept" folds the words into the start image.
//
// A write gets no reply, and no reading the operator types shows that the meter took a word: a word the page wrote is
// read back from the meter before a correction computes from it and before "Accept" folds it. Nor does the page see
// the output the operator reads: the output set-up of a point is read back after it is written, and a reading is
// taken only while the meter was seen to hold the set-up of its point; otherwise Enter sends the set-up again. The
// words' addresses and the start image are a panel meter's or a counter's: a meter that has not said its kind and
// board gets no run.
//
// Every transfer processes window events while it waits. The page's buttons and the tab's procedure buttons are
// greyed and its boxes locked meanwhile, and any other click that would start another transfer, or change the point
// or the words, is ignored (transferring()); the tabs and Setup are locked for as long. So they are while the connect
// prompt waits for "OK", which only Quit (ending the program) can bypass.
class AnaCalPage {
 public:
  static constexpr int CalibPage = 12;
  static constexpr int InitNvmemStep = 42;
  static constexpr int FirstPointStep = 43;
  static constexpr int LastPointStep = 48;
  static constexpr int ReCalibrateStep = 49;
  static constexpr int ZeroInitFileStep = 50;
  static constexpr int PointCount = AnaCal::PointCount;
  static constexpr int NVMWordIndex = 6;  // cmdNVMWord(6), the "*" of this page
  // The largest and smallest reading the meter's 24-bit forced-reading record holds.
  static constexpr std::int32_t ForcedReadingMax = 8388607;
  static constexpr std::int32_t ForcedReadingMin = -8388608;

  AnaCalPage(frmTarvix& main, Tables& tables, MeterLink& meter, AnaCal& anaCal);
  AnaCalPage(const AnaCalPage&) = delete;
  AnaCalPage& operator=(const AnaCalPage&) = delete;

  // The page, DAC types, points and modes. SelectCalPoint and the Run functions below are the dispatcher's entries;
  // the main window calls SetupAnaCalPage when the tab is chosen.
  void SetupAnaCalPage();
  void ShowAnalogMeterCaption();
  void optDAC_Click(int index);
  void optCOffCalibPt_Click(int index);
  void optCalVfy_Click(int index);
  void optAnaMode_Click(int index);
  void cmdUp_Click();
  void cmdDown_Click();
  void txtMeterVal_KeyPress(int& keyAscii);
  void ShowDacLayout();
  void ShowAnaRow(int row, bool visible);
  void EnterCalibrateMode();
  void EnterVerifyMode();
  void EnablePointButtons();
  static int PointToButton(int point);
  static int ButtonToPoint(int button);
  void StepPoint(int direction);
  int FindNextPoint(int direction) const;
  void SelectCalPoint();
  void ShowPointPrompt(int point);
  void ResetAnaPage(bool enable);

  // The run: start values, readings, word edits and its end.
  void RunInitNvmem();
  void RunReCalibrate();
  void RunZeroInitFile();
  void txtRead_KeyPress(int& keyAscii);
  void ApplyAnaReading();
  void txtLast_GotFocus(int index);
  void txtLast_LostFocus(int index);
  void txtLast_KeyPress(int index, int& keyAscii);
  bool ReadAnaWordsFromMeter(int from, int to, const std::string& suffix);
  void cmdAnaCal_Click(int index);

  // The connector drawing and the connect prompt.
  void ShowOutputConnection(int connector, int jumper);
  void ShowOutputConnections(int connector);
  void ShowOutputTerminalsAlt(bool wide);
  void ShowConnectInstructions(int connector, int jumper);
  void SetModalDone(bool done);
  void cmdModal_Click();

  // Back from the NVM word editor, which saves words behind the page's back: the page and its drawing again, and
  // the rows of an open run show the words that changed since `before` (MeterCalWord when the editor opened).
  void ReturnFromWordEditor(const std::array<float, PointCount>& before);

  // Page fields.
  int CurrentPoint = -1;
  bool AnaVerifyMode = false;
  bool AnaSessionActive = false;
  std::array<bool, AnaCal::DacTypeCount> DacOptionEnabled{};
  int ShownConnectorLayout = -1;
  int ShownJumperLayout = -1;
  bool ModalDone = true;
  std::string LastWordText;

 private:
  // Marks a transfer of the page: the buttons that would start another are greyed, other such clicks ignored, and
  // the tabs and Setup locked until the outermost one ends.
  class Transfer {
   public:
    explicit Transfer(AnaCalPage& page);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

   private:
    AnaCalPage& page_;
  };
  bool transferring() const { return transfers_ > 0; }
  // A procedure button of this tab clicked while a transfer or the connect prompt holds the page: the highlight
  // goes back to the button it was on, and nothing starts. Otherwise the button is the page's step from now on.
  bool refuseStep();
  // Reads the words of points from..to that no read has shown since the page wrote them; false when the read failed.
  bool readBackWords(int from, int to);
  // Sends the output `point` needs and reads it back: true when the meter was seen to hold it.
  bool sendOutputSetUp(int point);
  // A read-back did not show the output the point needs: no reading is taken until it is sent again.
  void showOutputUnconfirmed();
  void openRun();
  void selectFirstPoint();
  bool refuseUnidentifiedMeter();
  void showFailure(const std::string& text);
  void hideFailure();
  void focusIfReachable(forms::Control& control);
  void refuseValue(const std::string& message, const std::string& title);

  void layOutPage();
  void layOutRows();
  void layOutOptions();
  void layOutEntries();
  void layOutConnector();
  void layOutModal();
  void wireHandlers();

  frmTarvix& main_;
  Tables& tables_;
  MeterLink& meter_;
  AnaCal& anaCal_;
  int transfers_ = 0;
  frmTarvix::NavigationState heldNavigation_;                        // as a transfer found it
  std::vector<std::pair<forms::CommandButton*, bool>> heldButtons_;  // greyed by a transfer, and whether enabled
  std::vector<std::pair<forms::TextBox*, bool>> heldBoxes_;          // locked by a transfer, and whether they were
  bool savedPromptProcButtons_ = false;
  bool savedPromptSetup_ = false;
  int runButton_ = -1;  // the button of the step the page last ran, highlighted again after a refused click

 public:
  forms::ControlArray<forms::Label> lblPL{"lblPL"};
  forms::ControlArray<forms::Shape> shpPrevious{"shpPrevious"};
  forms::ControlArray<forms::Label> lblPrevious{"lblPrevious"};
  forms::ControlArray<forms::Shape> shpLast{"shpLast"};
  forms::ControlArray<forms::TextBox> txtLast{"txtLast"};
  forms::ControlArray<forms::Label> lblMeter{"lblMeter"};
  forms::ControlArray<forms::Line> lnA{"lnA"};
  forms::ControlArray<forms::Frame> fraAnaMode{"fraAnaMode"};
  forms::ControlArray<forms::Shape> shpAnaMode{"shpAnaMode"};
  forms::ControlArray<forms::OptionButton> optDAC{"optDAC"};
  forms::ControlArray<forms::OptionButton> optCalVfy{"optCalVfy"};
  forms::ControlArray<forms::OptionButton> optCOffCalibPt{"optCOffCalibPt"};
  forms::ControlArray<forms::OptionButton> optAnaMode{"optAnaMode"};
  forms::ControlArray<forms::CommandButton> cmdAnaCal{"cmdAnaCal"};
  forms::ControlArray<forms::Shape> shpOutBlk{"shpOutBlk"};
  forms::ControlArray<forms::Shape> shpOutPin{"shpOutPin"};
  forms::ControlArray<forms::Label> lblOut{"lblOut"};
  forms::ControlArray<forms::Line> lnOut{"lnOut"};
  forms::ControlArray<forms::Label> lblModal{"lblModal"};

  // The single controls, created in the order of the page's Tab key.
  forms::CommandButton* cmdUp = nullptr;
  forms::CommandButton* cmdDown = nullptr;
  forms::Shape* shpEnter = nullptr;
  forms::Label* lblEnter = nullptr;
  forms::Shape* shpRead = nullptr;
  forms::TextBox* txtRead = nullptr;
  forms::Shape* shpDesired = nullptr;
  forms::Label* lblDesired = nullptr;
  forms::Shape* shpRpt = nullptr;
  forms::Label* lblLastRead = nullptr;
  forms::Shape* shpSetMeter = nullptr;
  forms::Label* lblSetMeter = nullptr;
  forms::Shape* shpMeterVal = nullptr;
  forms::TextBox* txtMeterVal = nullptr;
  forms::Shape* shpAnaStatus = nullptr;  // the page's failure line, red
  forms::Label* lblAnaStatus = nullptr;
  forms::Frame* fraModal = nullptr;
  forms::Shape* shpModal = nullptr;
  forms::CommandButton* cmdModal = nullptr;
};

}  // namespace tarvix
