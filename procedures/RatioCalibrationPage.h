#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "links/CalibratorLink.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "procedures/WordCorrections.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 5: the ratio offset (CALBGND, word 50, signed) and gain (CALBRDN, word 48) of the DC and LC boards, with the
// calibrator as the bridge's excitation. An offset trial reads the meter at +11 V and at +5.5 V, a gain trial at
// +10 V against the operator's reference reading; each adds a row to its grid, and any earlier row can be written
// back with Select.
//
// A trial runs inside its button's handler. While it runs every acting control of the page is disabled: a nested
// click would empty the grids under the trial or change the excitation in the middle of an offset trial.
class RatioCalibrationPage {
 public:
  static constexpr int CalibPage = 5;
  static constexpr int StepCode = 13;  // "Ratio"
  static constexpr int InstructionIndex = 6;
  static constexpr int CalBgndAddress = 50;
  static constexpr int CalBrdnAddress = 48;
  static constexpr int RangeWordAddress = 16;
  static constexpr int Word47Address = 47;     // read with words 50..48; the page sets its low byte to 9C
  static constexpr int ScaleWordsAddress = 5;  // SCALE: words 5..3
  static constexpr int RangeCount = 5;
  static constexpr float OffsetDesiredCounts = 80000.0f;

  // ShowRatioInstruction codes. From CorrectionLimitedInstruction on, in red.
  enum RatioInstruction : int {
    StartInstruction = 0,
    CorrectionLimitedInstruction = 1,
    SelectInstruction = 2,
    NoReadingInstruction,
    CalibratorSilentInstruction,
    WordsUnreadableInstruction,
    NoCorrectionInstruction,
  };

  RatioCalibrationPage(frmTarvix& main, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
                       RangeMeasurement& range);
  RatioCalibrationPage(const RatioCalibrationPage&) = delete;
  RatioCalibrationPage& operator=(const RatioCalibrationPage&) = delete;

  void StartRatioCalibration();
  void LayoutRatioPage();
  void ResetRatioTrials();
  void SelectRatioRange(int range);
  void SetRatioRangeCode();
  void ShowRatioInstruction(int code);
  void HighlightOffsetRow(int row);
  void UnhighlightOffsetRow();
  void HighlightGainRow(int row);
  void UnhighlightGainRow();

  void optRange_Click(int index);
  void txtReading_Change();
  void txtReading_KeyPress(int& keyAscii);
  void txtReading_LostFocus();
  void cmdRatioSave_Click();
  void cmdOffset_Click();
  void cmdGain_Click();
  void msgOffset_Click();
  void msgGain_Click();
  void cmdRatioSelect_Click();
  void cmdRatioDone_Click();
  void cmdRatioCancel_Click();

  // Page fields.
  int RatioRange = 0;
  float RatioReading = 0.0f;
  int SavedRatioRange = 0;
  float SavedRatioReading = 0.0f;
  std::string RatioRangeCode;
  std::string RatioExcitation;
  int RatioExcitationIndex = 0;
  float CalBgndValue = 0.0f;
  std::array<float, 2> OffsetReadings{};
  float CalBrdnValue = 0.0f;
  float GainReading = 0.0f;
  bool OffsetFirstRun = true;
  bool GainFirstRun = true;
  bool OffsetDone = false;
  bool GainDone = false;
  std::int32_t OffsetHighlightRow = 0;
  std::int32_t GainHighlightRow = 0;
  std::string SelectRegister;
  bool SuppressChange = false;

 private:
  enum class Phase {
    Idle,      // another procedure has the window
    Starting,  // StartRatioCalibration runs
    Waiting,   // waits for a trial, a row, a range, the reference, Done or Cancel
    Busy,      // a trial, Select, Done or Cancel runs
  };
  // A trial's steps give 0 when they ran, or the instruction code of their failure.
  int beginTrial(float desiredCounts);
  int runOffsetTrial();
  int runGainTrial();
  // The correcting pass's word into the meter and on the page; the instruction code when there is none.
  int storeCorrection(const WordCorrection& next, float& value, int address, forms::Label& word);
  int applyExcitation(const char* excitation);
  int readAt(forms::FlexGrid& grid, int row, int col, float& value);
  int addRow(forms::FlexGrid& grid, const std::string& word);
  void endTrial(bool offsetTrial, int failure);
  std::string readRangeCode();
  std::string readRatioWords();
  void sendWord47(const std::string& words);
  void sendScale();
  void noteWritten(int address);
  void forgetUnconfirmedWords();

  bool buildOptions();
  void layOutControls();
  void wireHandlers();
  bool clickCounts() const;
  void setPhase(Phase phase);
  bool onLCTab() const;
  bool wordsKnown() const;
  bool trialsOffered() const;
  void updateSaveButton();
  static bool dataRowClicked(const forms::FlexGrid& grid);
  void hideSelect();
  void hideInstruction();
  void offerSelect(forms::FlexGrid& grid, int row, const forms::Label& word, const char* reg);
  void highlightRow(forms::FlexGrid& grid, std::int32_t& highlighted, int row);
  void unhighlightRow(forms::FlexGrid& grid, std::int32_t& highlighted);

  frmTarvix& main_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  Phase phase_ = Phase::Idle;
  bool gainOffered_ = false;   // the gain can be run: an offset trial has completed since the last reset
  bool selectOffered_ = false;
  // A write gets no reply: the words (their addresses) sent since a reading last came back, which the meter may not
  // hold; whether the trial now running has sent a word; whether the next trial reads words 50..47 first (and sets
  // word 47 up again), and sends the SCALE again.
  std::vector<int> unconfirmedWords_;
  bool trialWrote_ = false;
  bool readWordsFirst_ = false;
  bool sendScaleFirst_ = false;

 public:
  // Declared in the order they are created: the drawing order, and the Tab order of the page.
  forms::Label& lblRatioTitle;
  forms::Frame& fraConditions;
  forms::Frame& fraRange;
  forms::ControlArray<forms::OptionButton> optRange{"optRange"};

 private:
  bool optionsBuilt_;

 public:
  forms::Label& lblReading;
  forms::TextBox& txtReading;
  forms::CommandButton& cmdRatioSave;
  forms::Frame& fraOffset;  // fraAA(5)
  forms::CommandButton& cmdOffset;
  forms::Label& lblCALBGND;
  forms::Frame& fraGain;  // fraAA(6)
  forms::CommandButton& cmdGain;
  forms::Label& lblCALBRDN;
  forms::FlexGrid& msgOffset;
  forms::FlexGrid& msgGain;
  forms::CommandButton& cmdRatioSelect;
  forms::CommandButton& cmdRatioDone;
  forms::CommandButton& cmdRatioCancel;
};

}  // namespace tarvix
