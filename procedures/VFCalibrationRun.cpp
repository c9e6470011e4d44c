#include <algorithm>

#include "platform/Text.h"
#include "procedures/VFCalibrationPage.h"

namespace tarvix {

namespace {

constexpr float kSimNoiseBeyondLimit = 5.0f;

}  // namespace

// A "Ready" run measures the present value, corrects it and, while the errors are outside their limits, corrects
// it once more; a "Repeat" run makes one correction. Every correction is measured. A limited value ends the run
// after its measurement; a measurement whose readings do not rise, or that failed, ends it at once and removes
// the input, and the next click starts afresh: from the value read again when no reading showed the last one written.
void VFCalibrationPage::cmdVFRdyRpt_Click() {
  if (!clickCounts()) return;
  phase_ = Phase::Running;
  lockPage();
  ShowVFMessage(HiddenMessage);
  const std::int32_t lowLimit = VFLimitCounts(tables_.Settings.VFLow);
  const std::int32_t highLimit = VFLimitCounts(tables_.Settings.VFHigh);

  const bool first = cmdVFRdyRpt.Caption() == ReadyCaption;
  bool measureOnly = first;
  bool spare = first;
  int status = RepeatMessage;
  if (first) {
    msgVF.setRows(1);
    VFRow = 0;
    meter_.Simulator.SimReadingNoise = static_cast<float>(std::max(lowLimit, highLimit)) + kSimNoiseBeyondLimit;
    // The procedure buttons stay locked until Done: the input stays applied between the runs.
    main_.EnableProcButtons(false);
    // The value did not come back, or a failed trial left it unknown: read once more, before anything is measured
    // against it.
    if (!calWordKnown() && !loadCalWord()) status = WordUnreadableMessage;
  }

  bool running = true;
  while (running && status == RepeatMessage) {
    if (!measureOnly) status = correctCalWord();
    const int row = addTrialRow();
    const int measured = measureTrial(row);
    if (measured == ReversedMessage) {
      status = ReversedMessage;
    } else if (measured != 0) {
      if (calWordUnconfirmed_) forgetCalWord();
      status = measured;
      break;
    }
    if (measureOnly) {
      // The value the range started with: no errors are judged on it.
      measureOnly = false;
      continue;
    }
    const VFTrialErrors errors = JudgeVFTrial(VFLowReading, VFHighReading, lowLimit, highLimit);
    msgVF.setTextMatrix(row, 5, std::to_string(errors.Low));
    msgVF.setTextMatrix(row, 6, std::to_string(errors.High));
    if (errors.WithinLimits || !spare) {
      running = false;
    } else {
      spare = false;
    }
  }
  finishRun(status);
}

int VFCalibrationPage::correctCalWord() {
  colourRow(VFRow, msgVF.BackColor());
  const VFCorrection c = CorrectVFCalWord(Range, VFLowReading, VFHighReading, VFGain, VFOffset);
  VFGain = c.VFGain;
  VFOffset = c.VFOffset;
  main_.CurrentCalWord = c.CalWord;
  showCalWord();
  range_.WriteRangeCalWord(c.CalWord);
  calWordUnconfirmed_ = true;
  waits_.Delay(WriteSettleMs);
  return c.Limited ? LimitedMessage : RepeatMessage;
}

int VFCalibrationPage::addTrialRow() {
  const int row = msgVF.Rows();
  msgVF.AddItem(std::to_string(row) + "\t" + text::FormatPattern(VFGain, "###.######") + "\t" +
                    text::FormatPattern(VFOffset, "######"),
                row);
  msgVF.setRowHeight(row, main_.VFGridRowHeight);
  if (row > main_.VFGridRows) msgVF.setTopRow(row + 1 - main_.VFGridRows);
  colourRow(row, forms::colours::Cyan);
  VFRow = row;
  return row;
}

void VFCalibrationPage::colourRow(int row, forms::Colour colour) {
  if (row < 1 || row >= msgVF.Rows()) return;
  msgVF.setRow(row);
  for (int c = 1; c < msgVF.Cols(); ++c) {
    msgVF.setCol(c);
    msgVF.setCellBackColor(colour);
  }
}

// The readings at the zero input and at the high input: 0 when both came and rise, else the state that says why.
int VFCalibrationPage::measureTrial(int row) {
  if (const int failure = applyInput(0)) return failure;
  range_.DesiredCounts = 0.0f;
  if (const int failure = captureEndpoint(row, 3, VFLowReading)) return failure;
  if (const int failure = applyInput(1)) return failure;
  range_.DesiredCounts = static_cast<float>(VFFullScaleCounts);
  const int failure = captureEndpoint(row, 4, VFHighReading);
  meter_.Simulator.SimReadingNoise *= SimNoiseShrink;
  if (failure) return failure;
  return VFHighReading <= VFLowReading ? ReversedMessage : 0;
}

int VFCalibrationPage::applyInput(int which) {
  main_.ApplyCalibratorSignal(main_.InputText[static_cast<std::size_t>(which)]);
  return calibrator_.CalOutputConfirmed ? 0 : CalibratorSilentMessage;
}

int VFCalibrationPage::captureEndpoint(int row, int col, std::int32_t& counts) {
  const std::string reading = range_.CaptureRangeEndpoint(0);
  msgVF.setTextMatrix(row, col, reading);
  if (!range_.EndpointHasReading[0]) return NoReadingMessage;
  calWordUnconfirmed_ = false;
  counts = range_.EndpointCounts[0];
  return 0;
}

void VFCalibrationPage::finishRun(int status) {
  if (status >= ReversedMessage) {
    calibrator_.StandbyCalibrator();
    cmdVFRdyRpt.setCaption(ReadyCaption);
  } else {
    cmdVFRdyRpt.setCaption(RepeatCaption);
  }
  phase_ = Phase::Waiting;
  txtVFLim(0).setEnabled(true);
  txtVFLim(1).setEnabled(true);
  cmdDone.setEnabled(true);
  ShowVFMessage(status);
}

}  // namespace tarvix
