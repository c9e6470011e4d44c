#include <cctype>

#include "platform/Text.h"
#include "procedures/RangeCalibrationPage.h"

namespace tarvix {

namespace {

constexpr const char* kTwoLines = "\r\n";

}  // namespace

std::string RangeCalibrationPage::desiredText() const {
  if (!TurnoverMode) return DesiredReadingText;
  return "+" + DesiredReadingText + kTwoLines + "-" + DesiredReadingText;
}

std::string RangeCalibrationPage::readingsText() const {
  return TurnoverMode ? readings_[0] + kTwoLines + readings_[1] : readings_[0];
}

int RangeCalibrationPage::readingFailure(const std::string& reading) {
  if (reading.empty()) return NoReadingMessage;
  for (char c : reading) {
    if (std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  return NoDigitsMessage;
}

void RangeCalibrationPage::cmdReady_Click() {
  if (phase_ != Phase::SetUp) return;
  phase_ = Phase::Trial;
  main_.EnableProcButtons(false);
  ShowReadyOrRepeat(true);
  cmdStopReset.setEnabled(true);
  cmdStopReset.SetFocus();
  ShowRangeCalMessage(StopMessage);

  flags_.CancelRequested = false;
  bool first = true;
  RepeatRequested = true;
  ResetRequested = false;
  AcceptRequested = false;
  GridRowClicked = false;
  main_.QuitRequested = false;
  readings_ = {};
  polarity_ = 0;

  while (RepeatRequested && !cancelled()) {
    RepeatRequested = false;
    runTrial(first);
  }

  phase_ = Phase::Ending;
  if (cancelled() || ResetRequested) {
    EndRangeCalibration();
  } else if (AcceptRequested) {
    AcceptRangeCalibration();
  }
}

void RangeCalibrationPage::runTrial(bool& first) {
  phase_ = Phase::Trial;
  UnhighlightGridRow();
  cmdStopReset.setCaption("Stop");
  cmdRepeat.setEnabled(false);
  cmdAccept.setEnabled(false);
  msgCalibGrid.setEnabled(false);

  const int row = msgCalibGrid.Rows();
  msgCalibGrid.AddItem(std::to_string(row) + "\t" + desiredText() + "\t\t" + main_.CurrentCalWord, row);
  msgCalibGrid.setRowHeight(row, CalGridRowHeightInUse);
  if (row > CalGridVisibleRows) msgCalibGrid.setTopRow(row + 1 - CalGridVisibleRows);
  HighlightGridRow(row);
  msgCalibGrid.setRow(row);
  msgCalibGrid.setCol(2);

  const int result = measureTrial(row, first);
  if (result == Cancelled || cancelled()) return;
  if (result != 0) {
    // Nothing was computed from what failed; the input goes to standby until a trial applies it again. The notice
    // asks for Repeat, so it waits until the standby is over and Repeat is offered.
    removeOutput();
    if (cancelled()) return;
    ShowRangeCalMessage(result);
  } else if (!range_.RangeCalWordClipped) {
    ShowRangeCalMessage(RepeatMessage);
  }
  awaitRequest(row, result == 0);
}

int RangeCalibrationPage::measureTrial(int row, bool& first) {
  if (!inputApplied_) {
    const int fresh = takeFreshReadings(row);
    if (fresh != 0) {
      if (fresh != Cancelled) setCell(row, 2, readingsText());
      return fresh;
    }
  }
  // Later trials start from the readings the previous row ended with.
  setCell(row, 2, readingsText());
  int result = readingFailure(readings_[0]);
  if (result == 0 && TurnoverMode) result = readingFailure(readings_[1]);
  if (TurnoverMode) readings_ = {};
  if (result == 0) result = computeWord(row, first);
  if (result == 0) result = readBackNewWord(row);
  return result;
}

int RangeCalibrationPage::takeFreshReadings(int row) {
  readings_ = {};
  if (!text::IsHex(main_.CurrentCalWord, 4)) {
    // The word did not come back when the step was set up: once more, before anything is measured against it.
    range_.ApplyRangeConfig();
    main_.CurrentCalWord = range_.GetRangeCalWord();
    setCell(row, 3, main_.CurrentCalWord);
    if (cancelled()) return Cancelled;
    if (!text::IsHex(main_.CurrentCalWord, 4)) return WordUnreadableMessage;
  }
  if (const int result = applyInput(0)) return result;
  if (const int result = capture(0)) return result;
  if (!TurnoverMode) return 0;
  setCell(row, 2, readings_[0] + kTwoLines);
  if (const int result = applyInput(1)) return result;
  meter_.SendMeterCZ();
  if (cancelled()) return Cancelled;
  return capture(1);
}

int RangeCalibrationPage::applyInput(int polarity) {
  main_.ApplyCalibratorSignal(main_.InputText[static_cast<std::size_t>(polarity)]);
  if (cancelled()) return Cancelled;
  inputApplied_ = true;
  polarity_ = polarity;
  return calibrator_.CalOutputConfirmed ? 0 : CalibratorSilentMessage;
}

int RangeCalibrationPage::capture(int polarity) {
  readings_[static_cast<std::size_t>(polarity)] = range_.CaptureRangeEndpoint(polarity);
  if (cancelled()) return Cancelled;
  return readingFailure(readings_[static_cast<std::size_t>(polarity)]);
}

int RangeCalibrationPage::computeWord(int row, bool& first) {
  if (cancelled()) return Cancelled;
  const std::string word = range_.ComputeRangeCalWord(first);
  switch (range_.LastCalWordResult) {
    case RangeMeasurement::CalWordResult::Written:
      // The first trial that wrote a word is the one the slope is later learned from.
      first = false;
      main_.CurrentCalWord = word;
      setCell(row, 4, word);
      if (range_.RangeCalWordClipped) ShowRangeCalMessage(ClampedMessage);
      return 0;
    case RangeMeasurement::CalWordResult::NotComputable:
      return WordNotComputableMessage;
    case RangeMeasurement::CalWordResult::NoPresentWord:
      return WordUnreadableMessage;
    case RangeMeasurement::CalWordResult::NoReading:
      break;
  }
  return NoDigitsMessage;
}

// The new word read back: first at the polarity the calibrator is at, then, on a turnover step, at the other one.
int RangeCalibrationPage::readBackNewWord(int row) {
  int result = capture(polarity_);
  if (result != 0) forgetCalWord();
  if (result == 0 && TurnoverMode) {
    setCell(row, 5, readingsText());
    result = applyInput(1 - polarity_);
    if (result == 0) {
      meter_.SendMeterCZ();
      result = cancelled() ? Cancelled : capture(polarity_);
    }
  }
  if (result == 0) {
    showNewReadings(row);
  } else if (result != Cancelled) {
    // A turnover or an error would pair the new word's reading with one left from the old word.
    setCell(row, 5, readingsText());
  }
  return result;
}

void RangeCalibrationPage::showNewReadings(int row) {
  setCell(row, 5, readingsText());
  if (TurnoverMode) {
    setCell(row, 6, range_.TurnoverCounts());
    setCell(row, 7, range_.ErrorCounts());
  } else {
    setCell(row, 6, range_.ErrorCounts());
  }
}

void RangeCalibrationPage::awaitRequest(int row, bool live) {
  phase_ = Phase::Live;
  cmdStopReset.setCaption("Reset");
  msgCalibGrid.setEnabled(true);
  cmdRepeat.setEnabled(true);
  cmdRepeat.SetFocus();
  GridRowClicked = false;
  updateAcceptButton();

  if (live) {
    range_.LiveReadingLoop(
        LiveReadingIntervalMs, [this] { return range_.CaptureRangeEndpointOrStop(polarity_); },
        [this, row](const std::string& reading) {
          readings_[static_cast<std::size_t>(polarity_)] = reading;
          msgCalibGrid.setRow(row);
          showNewReadings(row);
        });
    if (!range_.GetStopRequested()) {
      // Nobody asked the loop to end: the meter stopped answering.
      ShowRangeCalMessage(NoReadingMessage);
      removeOutput();
    }
    if (GridRowClicked) {
      HighlightGridRow(ClickedRow);
      GridRowClicked = false;
      updateAcceptButton();
    }
  }
  while (!requestPending() && !main_.QuitRequested && !cancelled()) {
    waits_.WaitForEvents(IdleWaitMs);
  }
}

void RangeCalibrationPage::forgetCalWord() {
  // A write gets no reply: without a reading taken with the new word the meter may still hold the old one. The next
  // trial reads the word again before it computes from it.
  main_.CurrentCalWord.clear();
  range_.StepCalWord.clear();
}

void RangeCalibrationPage::removeOutput() {
  calibrator_.RemoveInputSignal();
  inputApplied_ = false;
}

}  // namespace tarvix
