/*
 * Runs the offset and gain trials of the ratio page inside their button handlers, each through a
 * chain of steps that return 0 or the instruction code of the first failure. `beginTrial` prepares
 * the meter and page. The trial then alternates corrections with readings, and `endTrial` shows
 * any failure and returns the page to waiting. Each word write is recorded in `unconfirmedWords_`
 * until a reading comes back. If a trial fails first, `forgetUnconfirmedWords` blanks those words
 * or marks them to be read or sent again before the next trial computes from them.
 */
#include <utility>

#include "platform/Text.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/WordCorrections.h"

namespace tarvix {

namespace {

constexpr const char* kRepeat = "Repeat";
constexpr const char* kEleven = "+11 V";
constexpr const char* kFiveAndAHalf = "+5.5 V";
constexpr const char* kTen = "+10 V";

}  // namespace

// --- Offset trial -----------------------------------------------------------------------------------------------

void RatioCalibrationPage::cmdOffset_Click() {
  if (!clickCounts() || !trialsOffered()) return;
  setPhase(Phase::Busy);
  endTrial(true, runOffsetTrial());
}

int RatioCalibrationPage::runOffsetTrial() {
  // The offset trial aims the range measurement at 80000 counts.
  if (const int failure = beginTrial(OffsetDesiredCounts)) return failure;

  // An excitation left at +11 V or +5.5 V by the last trial is kept, and its index says which
  // column is read first; any other or unknown excitation starts at +11 V.
  if (RatioExcitation != kFiveAndAHalf && RatioExcitation != kEleven) {
    if (const int failure = applyExcitation(kEleven)) return failure;
    RatioExcitationIndex = 0;
  }
  int passes = 1;
  // A first run measures once at the word on the page before correcting: pass 1 only reads, pass 2
  // corrects from those readings and reads again. A repeat run corrects from the previous trial's
  // readings in its single pass. An unreadable caption starts the value at 0.
  if (OffsetFirstRun) {
    passes = 2;
    CalBgndValue = static_cast<float>(SignedWordOf(lblCALBGND.Caption()).value_or(0));
  }
  for (int pass = 1; pass <= passes; ++pass) {
    if (pass == passes) {
      const WordCorrection next = CorrectRatioOffset(CalBgndValue, OffsetReadings[0], OffsetReadings[1]);
      if (const int failure = storeCorrection(next, CalBgndValue, CalBgndAddress, lblCALBGND)) return failure;
    }
    const int row = addRow(msgOffset, lblCALBGND.Caption());
    HighlightOffsetRow(row);
    // Reads at the present excitation, switches to the other one and reads again. Starting at +11
    // V, index 0 fills column 2 and `OffsetReadings[0]`, then +5.5 V fills column 3 and `[1]`. The
    // next pass starts at +5.5 V, which saves one switch.
    if (const int failure = readAt(msgOffset, row, RatioExcitationIndex + 2, OffsetReadings[RatioExcitationIndex]))
      return failure;
    RatioExcitationIndex = 1 - RatioExcitationIndex;
    if (const int failure = applyExcitation(RatioExcitationIndex == 0 ? kEleven : kFiveAndAHalf)) return failure;
    if (const int failure = readAt(msgOffset, row, RatioExcitationIndex + 2, OffsetReadings[RatioExcitationIndex]))
      return failure;
  }
  OffsetFirstRun = false;
  cmdOffset.setCaption(kRepeat);
  // The gain trial is offered only once an offset trial has completed.
  gainOffered_ = true;
  OffsetDone = true;
  return 0;
}

// --- Gain trial -------------------------------------------------------------------------------------------------

void RatioCalibrationPage::cmdGain_Click() {
  if (!clickCounts() || !trialsOffered() || !gainOffered_) return;
  setPhase(Phase::Busy);
  endTrial(false, runGainTrial());
}

int RatioCalibrationPage::runGainTrial() {
  // The gain trial aims at the operator's reference reading.
  if (const int failure = beginTrial(RatioReading)) return failure;

  if (RatioExcitation != kTen) {
    if (const int failure = applyExcitation(kTen)) return failure;
  }
  int passes = 1;
  // As with the offset, a first run reads once at the word on the page before correcting; 0 stands
  // in for an unreadable caption.
  if (GainFirstRun) {
    passes = 2;
    CalBrdnValue = static_cast<float>(UnsignedWordOf(lblCALBRDN.Caption()).value_or(0));
  }
  for (int pass = 1; pass <= passes; ++pass) {
    if (pass == passes) {
      const WordCorrection next = CorrectRatioGain(CalBrdnValue, RatioReading, GainReading);
      if (const int failure = storeCorrection(next, CalBrdnValue, CalBrdnAddress, lblCALBRDN)) return failure;
    }
    const int row = addRow(msgGain, lblCALBRDN.Caption());
    HighlightGainRow(row);
    if (const int failure = readAt(msgGain, row, 2, GainReading)) return failure;
  }
  GainFirstRun = false;
  cmdGain.setCaption(kRepeat);
  GainDone = true;
  return 0;
}

// --- Steps of both ----------------------------------------------------------------------------------------------

int RatioCalibrationPage::beginTrial(float desiredCounts) {
  hideInstruction();
  hideSelect();
  UnhighlightOffsetRow();
  UnhighlightGainRow();
  trialWrote_ = false;
  // Words 50..47 are read back, and word 47 is set up again, only when an earlier failure left
  // them unconfirmed.
  if (readWordsFirst_) {
    readWordsFirst_ = false;
    const std::string words = readRatioWords();
    if (!wordsKnown()) return WordsUnreadableInstruction;
    sendWord47(words);
  }
  // `std::exchange` clears the flag and reports whether it was set, so the SCALE goes out only
  // once per failure.
  if (std::exchange(sendScaleFirst_, false)) sendScale();
  SetRatioRangeCode();
  range_.DesiredCounts = desiredCounts;
  return 0;
}

int RatioCalibrationPage::storeCorrection(const WordCorrection& next, float& value, int address,
                                          forms::Label& word) {
  // A clamped correction is still written; the red instruction only warns. A correction that could
  // not be computed stops the trial without writing.
  if (!next.Computed) return NoCorrectionInstruction;
  if (next.Clamped) ShowRatioInstruction(CorrectionLimitedInstruction);
  value = static_cast<float>(next.Value);
  // The write gets no reply, so the address stays unconfirmed until the next reading comes back.
  meter_.WriteNvmWords(address, next.Word, "");
  noteWritten(address);
  word.setCaption(next.Word);
  return 0;
}

int RatioCalibrationPage::applyExcitation(const char* excitation) {
  // The excitation is recorded before it is applied, so a silent calibrator can be detected and
  // the record cleared.
  RatioExcitation = excitation;
  main_.ApplyCalibratorSignal(RatioExcitation);
  if (!calibrator_.CalOutputConfirmed) {
    // Nothing is known of the output now: the next trial applies its excitation afresh.
    RatioExcitation.clear();
    return CalibratorSilentInstruction;
  }
  meter_.SendMeterCZ();
  return 0;
}

int RatioCalibrationPage::readAt(forms::FlexGrid& grid, int row, int col, float& value) {
  const std::string reading = range_.CaptureRangeEndpoint(0);
  // The reading text goes into the grid even when there is no reading, so the failed cell shows
  // what came back.
  grid.setTextMatrix(row, col, reading);
  if (!range_.EndpointHasReading[0]) return NoReadingInstruction;
  // Any reading confirms every word sent before it.
  unconfirmedWords_.clear();
  value = static_cast<float>(range_.EndpointCounts[0]);
  return 0;
}

int RatioCalibrationPage::addRow(forms::FlexGrid& grid, const std::string& word) {
  // The new row's index, which is also its number in the first column, is the row count before
  // adding.
  const int row = grid.Rows();
  grid.AddItem(std::to_string(row) + "\t" + word, row);
  grid.setRowHeight(row, main_.RatioGridRowHeight);
  // Scrolls so that the new row is the last visible one: with 5 visible rows, row 7 gives top row
  // 3, showing rows 3..7.
  if (row > main_.RatioGridRows) grid.setTopRow(row + 1 - main_.RatioGridRows);
  return row;
}

void RatioCalibrationPage::endTrial(bool offsetTrial, int failure) {
  if (failure) {
    // The trial's readings are incomplete: the next one measures afresh before it corrects anything.
    (offsetTrial ? OffsetFirstRun : GainFirstRun) = true;
    forgetUnconfirmedWords();
    ShowRatioInstruction(failure);
  }
  setPhase(Phase::Waiting);
  // Focus returns to the trial's own button, or to Cancel when trials are no longer offered.
  if (trialsOffered()) {
    (offsetTrial ? cmdOffset : cmdGain).SetFocus();
  } else {
    cmdRatioCancel.SetFocus();
  }
}

// --- Words the meter may not hold -------------------------------------------------------------------------------

void RatioCalibrationPage::noteWritten(int address) {
  unconfirmedWords_.push_back(address);
  trialWrote_ = true;
}

// No reading came back since these words went out: the page shows them no more, and the next trial reads them before
// it computes from them (a ratio word's trial then measures afresh at the word read), or sends the set-up again.
void RatioCalibrationPage::forgetUnconfirmedWords() {
  for (const int address : unconfirmedWords_) {
    switch (address) {
      case RangeWordAddress:
        RatioRangeCode.clear();
        break;
      case ScaleWordsAddress:
        sendScaleFirst_ = true;
        break;
      case Word47Address:
        readWordsFirst_ = true;
        break;
      default: {
        // Any ratio word other than 50 is taken as word 48.
        const bool offset = address == CalBgndAddress;
        (offset ? lblCALBGND : lblCALBRDN).setCaption("");
        (offset ? OffsetFirstRun : GainFirstRun) = true;
        readWordsFirst_ = true;
      }
    }
  }
  unconfirmedWords_.clear();
}

}  // namespace tarvix
