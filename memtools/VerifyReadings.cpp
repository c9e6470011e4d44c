#include <cctype>

#include "memtools/VerifyPage.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kFirstSingleRecord = 19;

constexpr const char* kTryAgain = "\r\nClick \"Ready\" to try this range again";
constexpr const char* kCalibratorSilentText = "The calibrator did not confirm its output";
constexpr const char* kNothingStored = ": nothing was stored";  // after the meter link's reason
constexpr const char* kNoDigitsText = "The meter's reading has no digits: nothing was stored";
constexpr const char* kNotStoredText = "The reading could not be stored in the file";

bool hasDigits(const std::string& reading) {
  for (char c : reading) {
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

}  // namespace

void VerifyPage::cmdVfyReady_Click() {
  if (phase_ != Phase::RangeSelected) return;
  // From here until the input is removed the procedure buttons, Setup and the tabs stay locked.
  beginBusy();
  flags_.CancelRequested = false;
  meter_.WriteRangeCode(tables_.Plans.GetRangeCode(VerifyRangeIndex));
  if (!applyInput(VerifyInputText)) {
    abandonReading(std::string(kCalibratorSilentText) + kTryAgain);
    return;
  }
  shpVfyRdg(VerifyLabelIndex).setFillColor(colours::Cyan);
  ShowVerifyInstruction(SettledInstruction);
  phase_ = Phase::InputApplied;
  cmdVfyCancel.setEnabled(true);
  cmdVfyOK.setEnabled(true);
  cmdVfyOK.SetFocus();
}

void VerifyPage::cmdVfyOK_Click() {
  if (phase_ != Phase::InputApplied) return;
  phase_ = Phase::Reading;
  // The focus stays off Cancel: a second press meant for OK must not throw the reading away.
  cmdVfyOK.setEnabled(false);
  flags_.CancelRequested = false;
  const std::string reading = takeReading();
  // The reading is over: a Cancel from here on would only cut short the input's turn or removal, leaving the
  // calibrator's output unconfirmed. Cancel is offered again once the next input is applied.
  phase_ = Phase::Busy;
  cmdVfyCancel.setEnabled(false);
  if (flags_.Cancelled()) {
    flags_.CancelRequested = false;
    abandonReading("");
    return;
  }
  if (reading.empty()) {
    abandonReading(std::string(meter_.NoReadingText()) + kNothingStored + kTryAgain);
    return;
  }
  if (!hasDigits(reading)) {
    abandonReading(std::string(kNoDigitsText) + kTryAgain);
    return;
  }
  storeReading(reading);
}

void VerifyPage::storeReading(const std::string& reading) {
  const std::string text = VerifyFile::RecordText(reading);
  if (!VerifyFile(VerifyFilePath).WriteRecord(readingRecord(), text)) {
    abandonReading(std::string(kNotStoredText) + kTryAgain);
    return;
  }
  lblVfyRdg(VerifyLabelIndex).setCaption(text);
  shpVfyRdg(VerifyLabelIndex).setFillColor(colours::InfoBackground);
  VerifyLabelIndex += VerifyBipolar ? 1 : 2;

  if (VerifyBipolar && VerifyPolarity == 0) {
    shpVfyRdg(VerifyLabelIndex).setFillColor(colours::Cyan);
    VerifyPolarity = 1;
    // The range code stays: only the input turns round.
    if (!applyInput("-" + VerifyInputText)) {
      abandonReading(std::string(kCalibratorSilentText) + kTryAgain);
      return;
    }
    phase_ = Phase::InputApplied;
    cmdVfyCancel.setEnabled(true);
    cmdVfyOK.setEnabled(true);
    cmdVfyOK.SetFocus();
    return;
  }
  beginBusy();
  removeInput();
  selectRange(VerifyButton == VerifyLastButton ? 0 : VerifyButton + 1);
}

void VerifyPage::cmdVfyCancel_Click() {
  if (phase_ == Phase::Reading) {
    // The reading's wait ends on the flag; OK's handler then takes the input away.
    cmdVfyCancel.setEnabled(false);
    flags_.CancelRequested = true;
    return;
  }
  if (phase_ != Phase::InputApplied) return;
  abandonReading("");
}

std::string VerifyPage::takeReading() {
  std::string reading = range_.CaptureRangeEndpoint(VerifyPolarity);
  // The capture marks a positive reading by the range step that ran last; the board verified here decides.
  if (range_.StepBipolar && reading.starts_with('+')) reading.erase(0, 1);
  if (!VerifyBipolar) return reading;
  // A display that shows its own "+" gets no second one.
  if (reading.starts_with('+')) reading.erase(0, 1);
  if (!reading.empty() && reading.front() != '-') reading.insert(0, "+");
  return reading;
}

bool VerifyPage::applyInput(const std::string& setting) {
  main_.ApplyCalibratorSignal(setting);
  return calibrator_.CalOutputConfirmed;
}

void VerifyPage::removeInput() { calibrator_.RemoveInputSignal(); }

int VerifyPage::readingRecord() const {
  return VerifyBipolar ? VerifyLabelIndex + 1 : VerifyLabelIndex / 2 + kFirstSingleRecord;
}

void VerifyPage::abandonReading(const std::string& notice) {
  beginBusy();
  // A reused file must not keep an earlier run's reading beside this run's readings of the range.
  const std::string blank(VerifyFile::BlankRecord);
  if (VerifyFile(VerifyFilePath).WriteRecord(readingRecord(), blank)) lblVfyRdg(VerifyLabelIndex).setCaption(blank);
  shpVfyRdg(VerifyLabelIndex).setFillColor(colours::InfoBackground);
  removeInput();
  selectRange(VerifyButton);
  if (!notice.empty()) showNotice(notice, colours::Red);
}

}  // namespace tarvix
