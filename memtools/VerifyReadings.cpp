#include <cctype>

#include "memtools/VerifyPage.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kFirstSingleRecord = 19;

// A notice is one line of why and what became of the file, then this line.
constexpr const char* kTryAgain = "\r\nClick \"Ready\" to try this range again";
constexpr const char* kCancelledText = "Cancelled";
constexpr const char* kCalibratorSilentText = "The calibrator did not confirm its output";
constexpr const char* kNoDigitsText = "The meter's reading has no digits";
constexpr const char* kNotWrittenText = "The verification file could not be written";
constexpr const char* kNothingStored = ": nothing was stored";
constexpr const char* kBlanked = " blanked in the file";  // after the reading's name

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
  setUp_.SendIfUnknown();
  meter_.WriteRangeCode(tables_.Plans.GetRangeCode(VerifyRangeIndex));
  if (!applyInput(VerifyInputText)) {
    abandonReading(kCalibratorSilentText, false);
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
  setUp_.NoteReading(hasDigits(reading));
  // The reading is over: a Cancel from here on would only cut short the input's turn or removal, leaving the
  // calibrator's output unconfirmed. Cancel is offered again once the next input is applied.
  phase_ = Phase::Busy;
  cmdVfyCancel.setEnabled(false);
  if (flags_.Cancelled()) {
    flags_.CancelRequested = false;
    abandonReading(kCancelledText, false);
    return;
  }
  if (reading.empty()) {
    abandonReading(meter_.NoReadingText(), true);
    return;
  }
  if (!hasDigits(reading)) {
    abandonReading(kNoDigitsText, true);
    return;
  }
  storeReading(reading);
}

void VerifyPage::storeReading(const std::string& reading) {
  if (!writeReading(VerifyFile::RecordText(reading))) {
    abandonReading(kNotWrittenText, false);
    return;
  }
  shpVfyRdg(VerifyLabelIndex).setFillColor(colours::InfoBackground);
  VerifyLabelIndex += VerifyBipolar ? 1 : 2;

  if (VerifyBipolar && VerifyPolarity == 0) {
    shpVfyRdg(VerifyLabelIndex).setFillColor(colours::Cyan);
    VerifyPolarity = 1;
    // The range code stays: only the input turns round.
    if (!applyInput("-" + VerifyInputText)) {
      abandonReading(kCalibratorSilentText, false);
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
  abandonReading(kCancelledText, false);
}

std::string VerifyPage::takeReading() {
  std::string reading = range_.CaptureRangeEndpoint(VerifyPolarity);
  // The capture marks a positive reading by the range step that ran last; the board verified here decides.
  if (range_.StepBipolar && reading.starts_with('+')) reading.erase(0, 1);
  if (!VerifyBipolar) return reading;
  // A display that shows its own "+" gets no second one.
  if (reading.starts_with('+')) reading.erase(0, 1);
  if (!reading.empty() && reading.front() != '-') reading.insert(0, 1, '+');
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

bool VerifyPage::startsPair() const { return VerifyBipolar && VerifyPolarity == 0; }

bool VerifyPage::writeReading(const std::string& text) {
  const std::string blank(VerifyFile::BlankRecord);
  if (!VerifyFile(VerifyFilePath).WriteRecords(readingRecord(), startsPair() ? text + blank : text)) return false;
  lblVfyRdg(VerifyLabelIndex).setCaption(text);
  if (startsPair()) lblVfyRdg(VerifyLabelIndex + 1).setCaption(blank);
  return true;
}

void VerifyPage::abandonReading(std::string_view reason, bool readingFailed) {
  beginBusy();
  std::string notice(reason);
  // No number stays from a failed reading. The negative record was blanked when the positive reading was stored;
  // writing it blank again tells a file that can no longer be written from one that holds what the notice says.
  if (readingFailed || VerifyPolarity == 1) {
    if (writeReading(std::string(VerifyFile::BlankRecord))) {
      notice += ": " + writtenName() + kBlanked;
    } else {
      notice = kNotWrittenText;
    }
  } else {
    notice += kNothingStored;
  }
  shpVfyRdg(VerifyLabelIndex).setFillColor(colours::InfoBackground);
  removeInput();
  selectRange(VerifyButton);
  showNotice(notice + kTryAgain, colours::Red);
}

std::string VerifyPage::writtenName() const {
  const std::string name = rangeName(VerifyButton);
  if (!VerifyBipolar) return name;
  return VerifyPolarity == 0 ? "+" + name + " and -" + name : "-" + name;
}

}  // namespace tarvix
