// The calibration run of the analog-output page: its start from the start image or the meter's words, the readings
// typed in and the words corrected from them, words typed in hex, and the run's end.
#include "analogout/AnaCalCorrection.h"
#include "analogout/AnaCalPage.h"
#include "platform/Text.h"
#include "tables/StepCaptions.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// Turns a point index into an array subscript; callers pass only point indices, since a negative
// int would wrap to a huge size_t.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }
// Index of the Accept button in cmdAnaCal_Click; any other index skips folding the words and only
// reselects the DAC option.
constexpr int kAccept = 0;
constexpr const char* kWordsUnread = "The meter's analog-output words could not be read.\r\n";

}  // namespace

// Shared start of both runs: clears the page and any earlier failure, enables verify and marks the
// current calibration button. RunReCalibrate disables verify again if the meter's words cannot be
// read.
void AnaCalPage::openRun() {
  ResetAnaPage(true);
  hideFailure();
  optCalVfy(1).setEnabled(true);
  main_.cmdCalib(main_.CurrentButton).setBackColor(colours::Cyan);
  for (int i = 0; i < PointCount; ++i) lblPrevious(i).setCaption("");
}

// Marks the run open, then clicks the button of point 0, so each run begins on the first point.
void AnaCalPage::selectFirstPoint() {
  AnaSessionActive = true;
  EnablePointButtons();
  main_.cmdCalib_Click(PointToButton(0));
}

void AnaCalPage::RunInitNvmem() {
  if (refuseStep() || refuseUnidentifiedMeter()) return;
  openRun();
  auto showStart = [this](int from, int to) {
    for (int p = to; p >= from; --p) txtLast(p).setText(anaCal_.GetInitImageWord(p));
  };
  // The bipolar rows (4-5) and the dual-DAC rows (6-9) exclude each other, and rows 0-3 are always
  // filled. On a bipolar page the boxes are set in the order 5, 4, 3, 2, 1, 0.
  if (anaCal_.BipolarRowsShown) {
    showStart(4, 5);
  } else if (anaCal_.DualDacRowsShown) {
    showStart(6, 9);
  }
  showStart(0, 3);
  {
    // The transfer is scoped to the write alone, so it has ended before the first point is
    // selected.
    Transfer transfer(*this);
    anaCal_.WriteInitImageToMeter();
  }
  selectFirstPoint();
}

void AnaCalPage::RunReCalibrate() {
  if (refuseStep() || refuseUnidentifiedMeter()) return;
  openRun();
  // Starts true, so that on a page with neither extra row set, only the read of rows 0-3 decides.
  bool read = true;
  {
    Transfer transfer(*this);
    if (anaCal_.BipolarRowsShown) {
      read = ReadAnaWordsFromMeter(4, 5, "Z");
    } else if (anaCal_.DualDacRowsShown) {
      read = ReadAnaWordsFromMeter(6, 9, "Z");
    }
    // If the extra rows failed, rows 0-3 are not read at all.
    read = read && ReadAnaWordsFromMeter(0, 3, "");
    // The output is configured only after every read has succeeded.
    if (read) anaCal_.ConfigureAnalogOutput("");
  }
  if (!read) {
    // A correction from words the meter did not give would write made-up words into it: no run opens.
    AnaSessionActive = false;
    EnablePointButtons();
    optCalVfy(1).setEnabled(false);
    showFailure(std::string(kWordsUnread) + "Nothing was written. Click \"" + StepCaption(ReCalibrateStep) +
                "\" to try again.");
    return;
  }
  selectFirstPoint();
}

bool AnaCalPage::ReadAnaWordsFromMeter(int from, int to, const std::string& suffix) {
  const int n = to - from + 1;
  // The reply holds four hex characters per word, highest point first. For from 6, to 9 it needs
  // 16 characters: point 9 at offset 0, 8 at 4, 7 at 8 and 6 at 12. A short reply changes nothing;
  // characters past 4*n are ignored.
  const std::string s = anaCal_.ReadCalWords(to, n, suffix);
  if (s.size() < static_cast<std::size_t>(4 * n)) return false;
  for (int i = from; i <= to; ++i) {
    const std::string w = s.substr(at(4 * (to - i)), 4);
    txtLast(i).setText(w);
    anaCal_.MeterCalWord[at(i)] = AnaCal::HexWordToSingle(w);
    anaCal_.MeterCalWordShown[at(i)] = true;
  }
  return true;
}

// A meter found holding the word the page wrote keeps the value that word was rounded from, so that a run in which
// nothing went wrong computes and folds as it would without the read.
bool AnaCalPage::readBackWords(int from, int to) {
  // Already-shown points are trimmed from both ends only; a shown point between unshown ones is
  // read again. For 0..3 with points 0 and 3 shown, only 1..2 are read.
  const auto& shown = anaCal_.MeterCalWordShown;
  while (from <= to && shown[at(from)]) ++from;
  while (to >= from && shown[at(to)]) --to;
  if (from > to) return true;
  // Copied before the read, because ReadAnaWordsFromMeter overwrites MeterCalWord.
  const std::array<float, PointCount> written = anaCal_.MeterCalWord;
  Transfer transfer(*this);
  if (!ReadAnaWordsFromMeter(from, to, "Z")) return false;
  for (int i = from; i <= to; ++i) {
    float& held = anaCal_.MeterCalWord[at(i)];
    if (AnaCal::SingleToHexWord(held) == AnaCal::SingleToHexWord(written[at(i)])) held = written[at(i)];
  }
  return true;
}

void AnaCalPage::RunZeroInitFile() {
  if (refuseStep()) return;
  ResetAnaPage(true);
  main_.cmdCalib(main_.CurrentButton).setBackColor(colours::Cyan);
  anaCal_.ResetInitImage();
}

void AnaCalPage::txtRead_KeyPress(int& keyAscii) {
  const int key = keyAscii;
  // Digits, backspace, minus and point are kept. Every other key is swallowed, and Enter also
  // applies the reading, but only with text present, no transfer running, the box unlocked and a
  // point selected.
  if ((key >= '0' && key <= '9') || key == forms::TextBox::KeyBackspace || key == '-' || key == '.') return;
  keyAscii = 0;
  if (key != forms::TextBox::KeyEnter || txtRead->Text().empty()) return;
  if (transferring() || txtRead->Locked() || CurrentPoint < 0) return;
  ApplyAnaReading();
}

bool AnaCalPage::sendOutputSetUp(int point) {
  Transfer transfer(*this);
  anaCal_.SendOutputSetUp(point);
  return anaCal_.ReadBackOutputSetUp();
}

void AnaCalPage::ApplyAnaReading() {
  // The reading is refused before any parse if the output set for this point was not confirmed.
  // The output is sent again, and the box is cleared.
  const int p = CurrentPoint;
  if (!anaCal_.OutputSetUpShownFor(p)) {
    // The reading came from an output the meter was not seen to give: it is not used.
    if (sendOutputSetUp(p)) {
      showFailure(
          "The output was set again; that reading was not used.\r\nRead the Output Meter and enter the reading.");
    } else {
      showOutputUnconfirmed();
    }
    txtRead->setText("");
    focusIfReachable(*txtRead);
    return;
  }
  const std::optional<float> r = ParseAnaReading(txtRead->Text());
  // The offset is read from the table and rounded half to even, so "2.5" gives 2 and "3.5" gives
  // 4.
  const float c = static_cast<float>(text::RoundHalfEven(text::Val(tables_.AnaCal.COffCalibPt)));
  const AnaCalReadingBounds bounds = AnaCalBounds(p, c);
  std::optional<std::string> refusal;
  if (!r) {
    refusal = "\"" + txtRead->Text() + "\" is not a number";
  } else {
    refusal = AnaCalRangeRefusal(*r, bounds.low, bounds.high);
  }
  if (refusal) {
    refuseValue(*refusal, "Value Out of Range");
  } else if (!readBackWords(p, p)) {
    showFailure("The meter's word for this point could not be read.\r\nNothing was written. Enter the reading again.");
  } else {
    hideFailure();
    const std::string name = AnaCalCorrectionName(p);
    // The corrected word is clamped to its allowed range; a clamp brings a notice, shown before
    // anything is written.
    const AnaCalClamp clamped = ClampCalWord(AnaCalCorrectedWord(p, *r, anaCal_.MeterCalWord[at(p)], c), name);
    if (!clamped.notice.empty()) {
      main_.platform().MsgBox(clamped.notice, MsgBoxIcon::Information, MsgBoxButtons::OK, clamped.title);
    }
    const std::string h = AnaCal::SingleToHexWord(clamped.value);
    bool outputShown = false;
    {
      Transfer transfer(*this);
      anaCal_.WriteCalWord(p, h, "");
      anaCal_.RecordWrittenWord(p, clamped.value);
      anaCal_.SetOutputForPoint(p, "");
      outputShown = anaCal_.ReadBackOutputSetUp();
    }
    // The previous word is captured before the box takes the new one; reversing these two lines
    // would show the new word twice.
    lblPrevious(p).setCaption(txtLast(p).Text());
    txtLast(p).setText(h);
    lblLastRead->setCaption(txtRead->Text());
    if (!outputShown) showOutputUnconfirmed();
    anaCal_.PauseForCounter();
  }
  // Every path that reaches here leaves the reading box empty and focused, as the early return
  // above does.
  txtRead->setText("");
  focusIfReachable(*txtRead);
}

void AnaCalPage::txtLast_GotFocus(int index) { LastWordText = txtLast(index).Text(); }

// Restores the text saved on focus, so an edit left without Enter is dropped. Enter updates
// LastWordText, so a written word survives.
void AnaCalPage::txtLast_LostFocus(int index) { txtLast(index).setText(LastWordText); }

void AnaCalPage::txtLast_KeyPress(int index, int& keyAscii) {
  forms::TextBox& box = txtLast(index);
  const int typed = keyAscii;
  if (box.Locked()) {
    keyAscii = 0;
    return;
  }
  // Lowercase hex digits are raised to uppercase before the key is checked.
  if (typed >= 'a' && typed <= 'f') keyAscii = typed - 'a' + 'A';
  const int key = keyAscii;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || key == forms::TextBox::KeyBackspace) return;
  keyAscii = 0;
  if (key != forms::TextBox::KeyEnter || transferring()) return;
  lblPrevious(index).setCaption(LastWordText);
  // Left-pads to four hex digits and keeps the last four: "1A" becomes "001A" and "12345" becomes
  // "2345".
  const std::string padded = "0000" + box.Text();
  const std::string w = padded.substr(padded.size() - 4);
  box.setText(w);
  LastWordText = w;
  Transfer transfer(*this);
  anaCal_.WriteCalWord(index, w, "Z");
  anaCal_.RecordWrittenWord(index, AnaCal::HexWordToSingle(w));
  anaCal_.SetOutputForPoint(index, "");
  if (!anaCal_.ReadBackOutputSetUp()) showOutputUnconfirmed();
}

void AnaCalPage::cmdAnaCal_Click(int index) {
  if (transferring()) return;
  if (index == kAccept) {
    // Only words the meter was shown to hold are folded into the start image.
    bool read = readBackWords(0, 3);
    if (anaCal_.BipolarRowsShown) {
      read = read && readBackWords(4, 5);
    } else if (anaCal_.DualDacRowsShown) {
      read = read && readBackWords(6, 9);
    }
    if (!read) {
      showFailure(std::string(kWordsUnread) + "Nothing was stored. Click \"Accept\" to try again.");
      return;
    }
    anaCal_.UpdateInitImageFromCal();
  }
  // Clearing and then setting the selected DAC option makes its value change even when it was
  // already set.
  optDAC(anaCal_.SelectedDacType).setValue(false);
  optDAC(anaCal_.SelectedDacType).setValue(true);
}

void AnaCalPage::ReturnFromWordEditor(const std::array<float, PointCount>& before) {
  main_.ShowCalibPage(CalibPage);
  // The drawing stays what the operator last confirmed: no prompt needs to ask again.
  if (ShownConnectorLayout != -1) ShowOutputTerminalsAlt(ShownConnectorLayout == 0 || ShownConnectorLayout == 3);
  if (!AnaSessionActive) return;
  auto show = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      // Only words that differ from the copy taken before the editor are rewritten, so untouched
      // boxes keep their text.
      if (anaCal_.MeterCalWord[at(i)] != before[at(i)]) txtLast(i).setText(AnaCal::SingleToHexWord(anaCal_.MeterCalWord[at(i)]));
    }
  };
  show(0, 3);
  if (anaCal_.BipolarRowsShown) {
    show(4, 5);
  } else if (anaCal_.DualDacRowsShown) {
    show(6, 9);
  }
}

}  // namespace tarvix
