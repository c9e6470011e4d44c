#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "procedures/DecimalEntry.h"
#include "procedures/WordCorrections.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 10: the quasi-diode gain (CALQDGN) and offset (CALQDOF) words of a thermocouple group. The calibrator
// simulates the group's thermocouple at 0 degC; the meter's display is shown live, and each Gain or Offset click
// corrects its word from the reading on display. Step 30 runs gain then offset, step 31 the offset only.
//
// A run is one invocation of the Ready handler. Gain, Offset, Accept and Cancel only say what the run does next and
// end the live display. Gain, Offset and Accept take the reading on display (Accept keeps the words it was taken
// with, and learns from the gain word), so they are offered only while the display shows one taken since the last
// write: no correction ever starts inside another one's write or from a stale reading, and no word is accepted that
// no reading has shown. Cancel acts wherever it is taken from Ready on: the run ends before anything more is written
// or shown.
//
// A word written stays known only if the display then shows a reading. One the meter may not have taken (the display
// failed, or the run ended first) leaves its label blank, and Accept is not offered while a label is blank: the next
// step that computes from the word reads it from the meter first and starts over from the word read.
class QuasiDiodePage {
 public:
  static constexpr int CalibPage = 10;
  static constexpr int GainStepCode = 30;    // "Gain/Offset"
  static constexpr int OffsetStepCode = 31;  // "Offset Only"
  static constexpr int InstructionIndex = 5;
  static constexpr int MaxIntDigits = 2;
  static constexpr std::int32_t LiveReadingIntervalMs = 400;

  // QDButton
  enum Button : int { NoButton = 0, GainButton = 1, OffsetButton = 2, AcceptButton = 3, CancelButton = 4 };
  // ShowQDError codes.
  enum QDError : int {
    OutOfRangeError = 0,
    OffsetOverflowError = 1,
    GainOverflowError,
    NoReadingError,
    WordsUnreadableError,
    CalibratorSilentError,
  };

  QuasiDiodePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, CalibratorLink& calibrator,
                 RangeMeasurement& range);
  QuasiDiodePage(const QuasiDiodePage&) = delete;
  QuasiDiodePage& operator=(const QuasiDiodePage&) = delete;

  void StartQuasiDiodeCalibration();
  void optTCType_Click(int index);
  void cmdQDReady_Click();
  void cmdQDGain_Click();
  void cmdQDOffset_Click();
  void cmdQDStop_Click(int index);
  void cmdQDDone_Click();
  void txtQDTarget_KeyPress(int index, int& keyAscii);
  void txtQDTarget_Change(int index);
  void txtQDTarget_LostFocus(int index);
  void ResetQDPage();
  void ShowQDIdle();
  void ShowQDError(int code);
  void HideQDError();
  void ShowQDLiveReadings();
  void CommitQDTarget();
  void ShowQDInstruction(int step);

  // Page fields.
  int QDRange = 5;
  std::int32_t QDGainAddr = 45;
  std::int32_t QDOffsetAddr = 44;
  float QDGainBase = 28136.0f;
  std::string QDRangeCode;
  float QDGainValue = 0.0f;
  float QDOffsetValue = 0.0f;
  QDSecant Secant;  // QDPrevValue, QDPrevReading
  bool QDGainFirst = true;
  bool QDOffsetFirst = true;
  int QDStep = 0;
  int QDButton = NoButton;
  float QDTargetValue = 0.0f;
  std::string QDTargetSaved;
  bool QDWordsKnown = false;  // the group's words came back from the meter
  DecimalEntryFlags Entry;

 private:
  enum class Phase {
    Idle,      // another procedure has the window
    Starting,  // the page or a group is being set up
    Waiting,   // idle: waits for Ready, a group, the target or Done
    Running,   // a run computes, writes or sets the calibrator
    Live,      // a run shows the reading and waits for a button
    Ending,    // the run puts the output to standby
  };

  void layOutPage();
  void wireHandlers();
  bool onPage() const;
  bool stepIs(int code) const { return main_.CurrentStepCode == code; }
  void runLoop();
  bool runEnded() const { return QDButton == AcceptButton || QDButton == CancelButton; }
  void offerStepButtons(bool offered);
  void gainStep();
  void offsetStep();
  bool readingOnDisplay(float& reading);
  void highlight(bool gain);
  void writeWord(forms::Label& current, const std::string& word, std::int32_t address);
  void setWord(forms::Label& current, forms::Label& previous, const std::string& word, std::int32_t address);
  // The page knows a word while its label shows it. These read the words it does not know from the meter (false when
  // they did not come back), and forget the words written since the display last showed a reading.
  bool readUnknownWords();
  bool wordKnown(const forms::Label& word);
  void forgetUnconfirmedWords();
  void sendRangeCode();
  // Both words are on the page: Accept keeps them, so it is offered only then. A word the meter may not have taken
  // is shown again only by the next step, which reads it back before it computes.
  bool wordsShown() const { return !lblQDGain.Caption().empty() && !lblQDOffset.Caption().empty(); }

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  Phase phase_ = Phase::Idle;
  bool offsetOffered_ = false;                 // the run offers Offset (Gain throughout step 30)
  bool acceptOffered_ = false;                 // a step of the run has written its word
  forms::CommandButton* stepFocus_ = nullptr;  // takes the focus once the step buttons are offered
  int shownError_ = -1;                        // the QDError notice shown, -1 none
  // The labels of the words written since the display last showed a reading. A write gets no reply: if no reading
  // comes before the run goes on or ends, the meter may not hold them.
  std::vector<forms::Label*> unconfirmed_;
  // The group's range code (on a TC board with its board code) is in the meter only once a reading has shown. Lost
  // when a display ended without one, a step found none or the run ended first: the run sends it again before its
  // next display.
  enum class RangeCode { Shown, Sent, Lost };
  RangeCode rangeCode_ = RangeCode::Shown;

 public:
  // Declared in the order they are created: the drawing order, and the Tab order of the controls.
  forms::ControlArray<forms::Label> lblQD{"lblQD"};
  forms::ControlArray<forms::Shape> shpQDGainOff{"shpQDGainOff"};
  forms::Shape& shpTCType;
  forms::Frame& fraTCType;
  forms::ControlArray<forms::OptionButton> optTCType{"optTCType"};

 private:
  bool optionsBuilt_;

 public:
  forms::Label& lblQDPrevGain;
  forms::Label& lblQDGain;
  forms::Label& lblQDPrevOffset;
  forms::Label& lblQDOffset;
  forms::Label& lblQDReading;
  forms::ControlArray<forms::Shape> shpQDTarget{"shpQDTarget"};
  forms::ControlArray<forms::TextBox> txtQDTarget{"txtQDTarget"};

 private:
  bool targetsBuilt_;

 public:
  forms::CommandButton& cmdQDReady;
  forms::CommandButton& cmdQDGain;
  forms::CommandButton& cmdQDOffset;
  forms::ControlArray<forms::CommandButton> cmdQDStop{"cmdQDStop"};

 private:
  bool stopsBuilt_;

 public:
  forms::CommandButton& cmdQDDone;
  forms::Shape& shpQDError;
  forms::Label& lblQDError;
};

}  // namespace tarvix
