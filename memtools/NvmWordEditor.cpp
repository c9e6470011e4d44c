/*
 * Reads and rewrites a run of one to MaxWords NVM words, four hex digits each, counting down from
 * a two-digit hex address. Main-window buttons 0, 1 and AnaCalStarIndex open the page. A new
 * address or a longer length drops what was read, and Read fills WordEditOriginal from the meter.
 * Each edit is compared with that original to switch between Read, Back and the lengths on one
 * side and Save and Cancel on the other. Back restarts the highlighted step, or on the AnaCal tab
 * returns to anaCal_ with the button states openEditor saved.
 */
#include "memtools/NvmWordEditor.h"

#include "memtools/NvmCells.h"
#include "platform/Text.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kAddressBox = 0;
constexpr int kValueBox = 1;
constexpr forms::Twips kWordWidth = 1160;
constexpr forms::Twips kBoxFrame = 80;

forms::Twips valueBoxWidth(int count) { return count * kWordWidth + kBoxFrame; }

constexpr const char* kReadFailedText = "The words could not be read from the meter.";

constexpr const char* kCommandCaptions[] = {"Read", "Save", "Cancel", "Back"};
constexpr forms::Twips kCommandLefts[] = {2030, 3530, 5030, 6530};
constexpr forms::Twips kCommandTop = 4900;
constexpr forms::Twips kCommandWidth = 1000;
constexpr forms::Twips kCommandHeight = 600;

}  // namespace

NvmWordEditor::NvmWordEditor(frmTarvix& main, Tables& tables, MeterLink& meter)
    : main_(main),
      tables_(tables),
      meter_(meter),
      page(main.fraCalib(CalibPage)),
      lblTitle(main.lblAA.Add(main.Form(), 22, &page)),
      lblAddress(main.lblAA.Add(main.Form(), 16, &page)),
      lblValue(main.lblAA.Add(main.Form(), 17, &page)),
      lblWordStatus(main.Form().Add<forms::Label>("lblWordStatus", &page)),
      fraLength(main.fraAA.Add(main.Form(), 9, &page)) {
  layOutPage();
  main_.cmdNVMWord.Click = [this](int index) { cmdNVMWord_Click(index); };
  optNVMLen.Click = [this](int index) { optNVMLen_Click(index); };
  txtNVMWord.Change = [this](int index) { txtNVMWord_Change(index); };
  txtNVMWord.KeyPress = [this](int index, int& key) { txtNVMWord_KeyPress(index, key); };
  txtNVMWord.LostFocus = [this](int index) { txtNVMWord_LostFocus(index); };
}

// The operator tabs from the address to the value, the word count and the commands.
bool NvmWordEditor::buildBoxes() {
  txtNVMWord.Add(main_.Form(), kAddressBox, &page);
  txtNVMWord.Add(main_.Form(), kValueBox, &page);
  return true;
}

bool NvmWordEditor::buildCommands() {
  for (int i = 0; i < MaxWords; ++i) optNVMLen.Add(main_.Form(), i, &fraLength);
  // These commands share the main window's cmdNVMWord array with the buttons that open the editor,
  // so cmdNVMWord_Click tells them apart only by index.
  for (int i = ReadIndex; i <= BackIndex; ++i) main_.cmdNVMWord.Add(main_.Form(), i, &page);
  return true;
}

void NvmWordEditor::layOutPage() {
  const forms::Font boxFont{"Courier New", 24, true};
  lblTitle.Move(1780, 600, 6000, 600);
  lblTitle.setFont({"MS Sans Serif", 24, true});
  lblTitle.setCaption("NONVOLATILE MEMORY");
  lblAddress.Move(1520, 2055, 1600, 400);
  lblAddress.setFont({"MS Sans Serif", 12, true});
  lblAddress.setCaption("Address");
  lblValue.Move(1910, 2950, 1200, 400);
  lblValue.setFont({"MS Sans Serif", 12, true});
  lblValue.setCaption("Value");
  auto& address = txtNVMWord(kAddressBox);
  address.Move(3310, 2000, 660, 500);
  address.setFont(boxFont);
  address.setMaxLength(2);
  address.setText("00");
  auto& value = txtNVMWord(kValueBox);
  // The width 4720 equals valueBoxWidth(4); optNVMLen_Click resizes the box to the chosen count.
  value.Move(3310, 2900, 4720, 500);
  value.setFont(boxFont);
  value.setBackColor(forms::colours::InfoBackground);
  lblWordStatus.Move(1000, 3450, 7560, 300);
  lblWordStatus.setAlignment(forms::Alignment::Center);
  lblWordStatus.setFontBold(true);
  lblWordStatus.setForeColor(colours::Red);
  fraLength.Move(3680, 3800, 2400, 650);
  fraLength.setCaption("Length");
  fraLength.setFontBold(true);
  for (int i = 0; i < MaxWords; ++i) {
    optNVMLen(i).Move(200 + 550 * i, 280, 450, 300);
    optNVMLen(i).setCaption(std::to_string(i + 1));
    optNVMLen(i).setFontBold(true);
  }
  for (int i = ReadIndex; i <= BackIndex; ++i) {
    auto& button = main_.cmdNVMWord(i);
    button.Move(kCommandLefts[i - ReadIndex], kCommandTop, kCommandWidth, kCommandHeight);
    button.setCaption(kCommandCaptions[i - ReadIndex]);
    button.setFontBold(true);
  }
}

void NvmWordEditor::cmdNVMWord_Click(int index) {
  if (busy_) return;
  switch (index) {
    case 0:
    case 1:
    case AnaCalStarIndex: openEditor(); break;
    case ReadIndex: readWords(); break;
    case SaveIndex: saveWords(); break;
    case CancelIndex: cancelEdit(); break;
    case BackIndex: goBack(); break;
    default: break;
  }
}

void NvmWordEditor::openEditor() {
  // Words the editor read now could be overwritten by the rest of that sequence behind its back.
  if (meter_.WriteSequenceRunning()) return;
  if (onAnaCalTab()) {
    // Each process button's enabled state, ProcButtonsEnabled and cmdSetup are saved before being
    // switched off, and goBack restores them. anaCal_ takes its snapshot before any edit can be
    // written.
    for (int i = 0; i < frmTarvix::ProcButtonCount; ++i) {
      SavedButtonEnabled[static_cast<std::size_t>(i)] = main_.cmdCalib(i).Enabled();
      main_.cmdCalib(i).setEnabled(false);
    }
    SavedProcButtonsEnabled = main_.ProcButtonsEnabled;
    savedSetupEnabled_ = main_.cmdSetup.Enabled();
    main_.ProcButtonsEnabled = false;
    main_.cmdSetup.setEnabled(false);
    if (anaCal_ != nullptr) anaCal_->TakeMeterCalWordSnapshot();
  }
  main_.ShowCalibPage(CalibPage);
  lblWordStatus.setCaption("");
  EnableNvmWordButtons(true);
  WordEditAddressText = "00";
  WordEditOriginal.clear();
  WordEditText.clear();
  WordEditAddress = 0;
  WordEditCount = 0;
  // With SuppressChange set, these settings do not run txtNVMWord_Change, which would otherwise
  // reset the address or compare the text with the emptied original.
  SuppressChange = true;
  auto& address = txtNVMWord(kAddressBox);
  auto& value = txtNVMWord(kValueBox);
  address.setText(WordEditAddressText);
  value.setText("");
  value.setBackColor(main_.NvmCellBackColor);
  address.setLocked(false);
  value.setLocked(true);
  SuppressChange = false;
  // Clearing option 0 first makes the next line a new choice. With WordEditCount at 0,
  // optNVMLen_Click(0) takes the growing branch, keeps the box locked and sizes it for one word,
  // 1*1160+80 = 1240 twips.
  optNVMLen(0).setValue(false);
  optNVMLen(0).setValue(true);
  address.SetFocus();
}

void NvmWordEditor::optNVMLen_Click(int index) {
  const int n = index + 1;
  if (n == WordEditCount) return;
  auto& value = txtNVMWord(kValueBox);
  if (n > WordEditCount) {
    // The words below those read are unknown: they must be read again.
    WordEditOriginal.clear();
    value.setLocked(true);
  } else if (!WordEditOriginal.empty()) {
    // Shrinking keeps four digits per remaining word: "12345678" cut to one word becomes "1234".
    // showOriginal below then drops any unsaved edit.
    WordEditOriginal = WordEditOriginal.substr(0, static_cast<std::size_t>(4 * n));
  }
  WordEditCount = n;
  value.setMaxLength(4 * n);
  value.setWidth(valueBoxWidth(n));
  showOriginal();
}

void NvmWordEditor::showOriginal() {
  SuppressChange = true;
  auto& value = txtNVMWord(kValueBox);
  value.setText(WordEditOriginal);
  value.setBackColor(main_.NvmCellBackColor);
  WordEditText = WordEditOriginal;
  SuppressChange = false;
}

void NvmWordEditor::setBusy(bool busy) {
  busy_ = busy;
  // Only going busy switches controls off; setBusy(false) just clears the flag, and each caller
  // re-enables through EnableNvmWordButtons.
  if (busy) {
    for (int i = ReadIndex; i <= BackIndex; ++i) main_.cmdNVMWord(i).setEnabled(false);
    for (int i = 0; i < MaxWords; ++i) optNVMLen(i).setEnabled(false);
    if (!onAnaCalTab()) main_.EnableProcButtons(false);
  }
}

void NvmWordEditor::readWords() {
  // A run may not reach below address 0.
  if (WordEditCount > WordEditAddress + 1) optNVMLen(WordEditAddress).setValue(true);
  setBusy(true);
  WordEditOriginal = meter_.ReadNvmWords(WordEditAddress, WordEditCount, "");
  setBusy(false);
  // An empty result marks a failed read; the box is still unlocked and shows the empty original.
  lblWordStatus.setCaption(WordEditOriginal.empty() ? kReadFailedText : "");
  EnableNvmWordButtons(true);
  txtNVMWord(kValueBox).setLocked(false);
  showOriginal();
}

void NvmWordEditor::saveWords() {
  // Save writes only when the text holds exactly four digits per word, which the change handler's
  // zero padding gives.
  if (WordEditText.size() != static_cast<std::size_t>(4 * WordEditCount)) return;
  setBusy(true);
  meter_.WriteNvmWords(WordEditAddress, WordEditText, "");
  setBusy(false);
  WordEditOriginal = WordEditText;
  txtNVMWord(kValueBox).setBackColor(main_.NvmCellBackColor);
  // The written words become the new original, so Cancel and later edits compare against them.
  if (onAnaCalTab() && anaCal_ != nullptr) anaCal_->UpdateMeterCalWords(WordEditAddress, WordEditText);
  EnableNvmWordButtons(true);
}

void NvmWordEditor::cancelEdit() {
  showOriginal();
  EnableNvmWordButtons(true);
}

void NvmWordEditor::goBack() {
  if (!onAnaCalTab()) {
    // The step of the highlighted button starts again and shows its page afresh from the meter.
    main_.cmdCalib_Click(main_.CurrentButton);
    return;
  }
  if (anaCal_ != nullptr) anaCal_->ReturnFromWordEditor();
  for (int i = 0; i < frmTarvix::ProcButtonCount; ++i) {
    main_.cmdCalib(i).setEnabled(SavedButtonEnabled[static_cast<std::size_t>(i)]);
  }
  main_.cmdSetup.setEnabled(savedSetupEnabled_);
  main_.ProcButtonsEnabled = SavedProcButtonsEnabled;
}

void NvmWordEditor::txtNVMWord_KeyPress(int, int& key) {
  if (busy_) {
    key = 0;
    return;
  }
  // The key is replaced by what nvmcells::HexKey returns; 0, as in the busy case, swallows it.
  key = nvmcells::HexKey(key);
}

void NvmWordEditor::txtNVMWord_Change(int index) {
  if (SuppressChange) return;
  SuppressChange = true;
  auto& value = txtNVMWord(kValueBox);
  if (index == kAddressBox) {
    // Text that does not parse as hex counts as address 0.
    const int v = static_cast<int>(text::ParseHex(txtNVMWord(kAddressBox).Text()).value_or(0));
    if (v != WordEditAddress) {
      WordEditAddress = v;
      WordEditOriginal.clear();
      // A pending edit belongs to the old address: it is dropped, never written at the new one.
      WordEditText.clear();
      lblWordStatus.setCaption("");
      value.setText("");
      value.setLocked(true);
      value.setBackColor(main_.NvmCellBackColor);
      EnableNvmWordButtons(true);
    }
  } else {
    const std::string& typed = value.Text();
    const auto width = static_cast<std::size_t>(value.MaxLength());
    // Typed text is padded with leading zeros to the box's length: with two words, "ABC" becomes
    // "00000ABC".
    WordEditText = typed.size() < width ? std::string(width - typed.size(), '0') + typed : typed;
    const bool same = WordEditText == WordEditOriginal;
    // A differing edit turns the box cyan, and EnableNvmWordButtons(false) enables Save and Cancel
    // while locking the rest. Typing back to the original reverses both.
    value.setBackColor(same ? main_.NvmCellBackColor : colours::Cyan);
    EnableNvmWordButtons(same);
  }
  SuppressChange = false;
}

void NvmWordEditor::txtNVMWord_LostFocus(int index) {
  SuppressChange = true;
  if (index == kAddressBox) {
    // Rewrites the address as two hex digits, so a typed "A" shows as "0A".
    WordEditAddressText = text::HexDigits(WordEditAddress, 2);
    txtNVMWord(kAddressBox).setText(WordEditAddressText);
  } else {
    txtNVMWord(kValueBox).setText(WordEditText);
  }
  SuppressChange = false;
}

void NvmWordEditor::EnableNvmWordButtons(bool flag) {
  main_.cmdNVMWord(ReadIndex).setEnabled(flag);
  main_.cmdNVMWord(BackIndex).setEnabled(flag);
  main_.cmdNVMWord(SaveIndex).setEnabled(!flag);
  main_.cmdNVMWord(CancelIndex).setEnabled(!flag);
  for (int i = 0; i < MaxWords; ++i) optNVMLen(i).setEnabled(flag);
  // On the AnaCal tab the process buttons stay as openEditor left them; elsewhere they follow
  // flag.
  if (!onAnaCalTab()) main_.EnableProcButtons(flag);
}

}  // namespace tarvix
