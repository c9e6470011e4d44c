/*
 * Runs the two memory-view pages and the saving and restoring of the set-up block as a
 * configuration copy. The calibration page is variant 0; on the VF tab the set-up page is variant
 * 1. StartViewNvm picks the page, its top word and its cell range, reads the page in two transfers
 * into NvmPageImage, and fills the cells. Typing edits a second copy, EditedNvmImage, cell by
 * cell, and Save writes only the runs where the two differ. Every position is computed from the
 * cells' address captions and MaxLength, so LabelNvmWords must set those before a calibration page
 * is filled. SuppressChange and busy_ stop the page's own updates from counting as edits.
 */
#include "memtools/NvmPage.h"

#include "platform/Text.h"
#include "tables/StepCaptions.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kAC2Type = 5;
constexpr int kAC3Type = 6;
constexpr int kFirstAC2Cell = 31;
constexpr int kLastCalibrationCell = nvmcells::CalibrationCellCount - 1;
// StartViewNvm ends the calibration range at this cell for boards other than AC2 and AC3.
constexpr int kLastCellWithoutAC2 = kFirstAC2Cell - 1;
constexpr std::size_t kWordDigits = 4;
// The pause between the writes of one VF save, and never before the first write.
constexpr std::int32_t kVFWritePauseMs = 1000;

// The two reads of each page: the upper part without the meter's restart, the lower part with it.
constexpr int kCalibrationUpperWords = 20;
// The set-up page's 50 words are read as 25 from 0x31 and 25 from 0x18; the calibration page's 39
// words as 20 from 0x3F and 19 from 0x2B.
constexpr int kSetupUpperWords = 25;

constexpr const char* kEditHint1 = "Enter desired changes and click \"Save\" to write to NVM.";
constexpr const char* kEditHint2 = "Click \"Cancel\" to restore the display to the current values.";
constexpr const char* kConfigSaved = "The original onfiguration above has been saved.";
constexpr const char* kConfigRestorePrompt = "Click \"Save\" to restore the original onfiguration above.";
constexpr const char* kConfigRestored = "Configuration restored.";
constexpr const char* kConfigNotRestored =
    "The meter was not seen to take the configuration: click \"Save\" to write it again.";
constexpr const char* kConfigNotRead = "The configuration could not be read from the meter: no new copy was kept.";
constexpr const char* kConfigIncomplete = "No complete configuration has been kept: click \"Get Config\" first.";

// The hint names the button by the caption of this page's step, looked up by StepCode.
std::string readFailedText() {
  return "The meter's memory could not be read: click \"" + std::string(StepCaptions[NvmPage::StepCode]) +
         "\" to read it again.";
}

// Page layout, in twips. Cells stand in columns: address, name, box.
struct CellGrid {
  // Rows per column: a cell's column is its index on the page divided by this, and its row is the
  // remainder.
  int rows;
  forms::Twips firstLeft, columnPitch, firstTop, rowPitch, rowHeight, nameLeft, nameWidth, boxLeft;
  double boxFontSize;
};
// On this grid cell 22 sits in column 2, row 4: left 100+2*2400 = 4900, top 300+4*500 = 2300, with
// its box 1380 twips further right.
constexpr CellGrid kCalibrationGrid = {9, 100, 2400, 300, 500, 360, 420, 960, 1380, 12};
constexpr CellGrid kSetupGrid = {13, 80, 2420, 150, 370, 330, 380, 1000, 1380, 10};
constexpr forms::Twips kAddressWidth = 420;
constexpr forms::Twips kLabelDrop = 60;
constexpr forms::Twips kLabelHeight = 255;
constexpr forms::Twips kNarrowing = 300;  // a byte beside a word: 300 twips narrower, its left edge 300 further

// Box width by digit count: 400 twips for a byte, 1000 for a 24-bit field, and 700 for a word or
// any other count.
forms::Twips boxWidth(int digits) { return digits == 2 ? 400 : digits == 6 ? 1000 : 700; }

constexpr forms::Twips kHintLeft = 150;
constexpr forms::Twips kHintWidth = 9260;
constexpr forms::Twips kCalibrationHintTop = 5000;
constexpr forms::Twips kSetupHintTop = 5050;
constexpr forms::Twips kHintHeight = 500;
constexpr forms::Twips kButtonsTop = 5700;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kSaveLeft = 2900;
constexpr forms::Twips kCancelLeft = 4400;
constexpr forms::Twips kButtonWidth = 1200;
constexpr forms::Twips kStarLeft = 5900;
constexpr forms::Twips kStarWidth = 500;

}  // namespace

// The constructor only lays out and wires controls. The layout steps index the cells and buttons
// that buildPages adds, so those controls must already exist. Save and Cancel start disabled on
// both pages until a page has been read.
NvmPage::NvmPage(frmTarvix& main, Waits& waits, Tables& tables, MeterLink& meter)
    : main_(main),
      waits_(waits),
      tables_(tables),
      meter_(meter),
      page7(main.fraCalib(CalibrationPage)),
      page15(main.fraCalib(SetupPage)),
      lblHint(main.lblAA.Add(main.Form(), HintIndex, &page7)),
      lblVFNVM(main.Form().Add<forms::Label>("lblVFNVM", &page15)) {
  layOutCalibrationPage();
  layOutSetupPage();
  wireHandlers();
  for (int v = 0; v < 2; ++v) {
    cmdNVMsave(v).setEnabled(false);
    cmdNVMcancel(v).setEnabled(false);
  }
}

// Each page's cells in the order the operator tabs through them, then its Save, Cancel and "*".
bool NvmPage::buildPages() {
  buildCells(0, kLastCalibrationCell, page7);
  layOutButtons(0, kButtonsTop);
  buildCells(nvmcells::FirstSetupCell, nvmcells::LastSetupCell, page15);
  layOutButtons(1, kButtonsTop);
  return true;
}

void NvmPage::buildCells(int first, int last, forms::Frame& page) {
  for (int i = first; i <= last; ++i) {
    lblAddr.Add(main_.Form(), i, &page);
    lblNVM.Add(main_.Form(), i, &page);
    // The design colour, which start-up takes as the normal colour of every memory cell.
    txtNVM.Add(main_.Form(), i, &page).setBackColor(colours::InfoBackground);
  }
}

// Save, Cancel and "*" go at index `variant` in their arrays (0 for the calibration page, 1 for
// the set-up page), which is how NvmPageVariant selects them later.
void NvmPage::layOutButtons(int variant, forms::Twips top) {
  forms::Frame& page = variant == 0 ? page7 : page15;
  auto& save = cmdNVMsave.Add(main_.Form(), variant, &page);
  save.Move(kSaveLeft, top, kButtonWidth, kButtonHeight);
  save.setCaption("Save");
  auto& cancel = cmdNVMcancel.Add(main_.Form(), variant, &page);
  cancel.Move(kCancelLeft, top, kButtonWidth, kButtonHeight);
  cancel.setCaption("Cancel");
  auto& star = main_.cmdNVMWord.Add(main_.Form(), variant, &page);
  star.Move(kStarLeft, top, kStarWidth, kButtonHeight);
  star.setCaption("*");
}

// The index picks the grid: cells below 35 use the calibration grid. MaxLength is set to the digit
// count, and GetNvmCellText and cellComplete later read it back as the cell's width in the image.
void NvmPage::layOutCell(int i, forms::Twips left, forms::Twips top, const NvmCell& cell) {
  const CellGrid& grid = i < nvmcells::FirstSetupCell ? kCalibrationGrid : kSetupGrid;
  auto& address = lblAddr(i);
  address.Move(left, top + kLabelDrop, kAddressWidth, kLabelHeight);
  address.setCaption(cell.Address);
  auto& name = lblNVM(i);
  name.Move(left + grid.nameLeft, top + kLabelDrop, grid.nameWidth, kLabelHeight);
  name.setFontSize(8);
  name.setCaption(cell.Name);
  auto& box = txtNVM(i);
  box.Move(left + grid.boxLeft, top, boxWidth(cell.Digits), grid.rowHeight);
  box.setFont({"Courier New", grid.boxFontSize, false});
  box.setMaxLength(cell.Digits);
}

void NvmPage::layOutCalibrationPage() {
  // These are the tab-0, type-0 shapes, in which cell 3 is a byte and cell 4 a 24-bit field, so
  // their widths are set back below. LabelNvmWords reshapes them for the actual board.
  const auto cells = nvmcells::CalibrationCells(0, 0);
  for (int i = 0; i <= kLastCalibrationCell; ++i) {
    const CellGrid& g = kCalibrationGrid;
    layOutCell(i, g.firstLeft + g.columnPitch * (i / g.rows), g.firstTop + g.rowPitch * (i % g.rows),
               cells[static_cast<std::size_t>(i)]);
  }
  // The design shapes: every cell a whole word, cell 23 (the high byte of 0x2F) beneath cell 22.
  txtNVM(3).setWidth(boxWidth(4));
  txtNVM(4).setWidth(boxWidth(4));
  lblHint.Move(kHintLeft, kCalibrationHintTop, kHintWidth, kHintHeight);
  lblHint.setAlignment(forms::Alignment::Center);
  lblHint.setWordWrap(true);
  lblHint.setCaption(std::string(kEditHint1) + " " + kEditHint2);
}

// Set-up cells are numbered from 35, but the list starts at 0, hence j.
void NvmPage::layOutSetupPage() {
  const auto& cells = nvmcells::SetupCells();
  for (int i = nvmcells::FirstSetupCell; i <= nvmcells::LastSetupCell; ++i) {
    const CellGrid& g = kSetupGrid;
    const int j = i - nvmcells::FirstSetupCell;
    layOutCell(i, g.firstLeft + g.columnPitch * (j / g.rows), g.firstTop + g.rowPitch * (j % g.rows),
               cells[static_cast<std::size_t>(j)]);
  }
  lblVFNVM.Move(kHintLeft, kSetupHintTop, kHintWidth, kHintHeight);
  lblVFNVM.setAlignment(forms::Alignment::Center);
  lblVFNVM.setWordWrap(true);
}

// Array handlers receive the control's index. Save and Cancel ignore it, because NvmPageVariant
// decides which page they act on.
void NvmPage::wireHandlers() {
  txtNVM.Change = [this](int i) { txtNVM_Change(i); };
  txtNVM.KeyPress = [this](int i, int& key) { txtNVM_KeyPress(i, key); };
  cmdNVMsave.Click = [this](int) { cmdNVMsave_Click(); };
  cmdNVMcancel.Click = [this](int) { cmdNVMcancel_Click(); };
}

// The hint label of the page that NvmPageVariant names.
forms::Label& NvmPage::hint() { return NvmPageVariant == 0 ? lblHint : lblVFNVM; }

void NvmPage::showHint(const std::string& text, bool error) {
  auto& label = hint();
  label.setForeColor(error ? colours::Red : colours::ButtonText);
  label.setCaption(text);
}

// --- Cells ----------------------------------------------------------------------------------------------------

void NvmPage::LabelNvmWords() {
  // The address captions set here are what GetNvmCellPos reads, so cell positions in the image
  // follow the current tab and board.
  const auto cells = nvmcells::CalibrationCells(tables_.CurrentTab, tables_.CurrentSCType);
  for (int i = 0; i <= kLastCalibrationCell; ++i) {
    const NvmCell& cell = cells[static_cast<std::size_t>(i)];
    lblNVM(i).setCaption(cell.Name);
    lblAddr(i).setCaption(cell.Address);
    txtNVM(i).setMaxLength(cell.Digits);
  }
  // Widths come from neighbouring word boxes, 700 twips as laid out. A byte cell 3 starts 300
  // right of cell 4's left edge and narrows to 400, so its right edge lines up with a word's; cell
  // 4 widens to 1000 to hold six digits.
  const forms::Twips wordWidth = txtNVM(2).Width();
  auto& cell3 = txtNVM(3);
  auto& cell4 = txtNVM(4);
  if (cells[3].Digits == 2) {
    cell3.Move(cell4.Left() + kNarrowing, cell3.Top(), wordWidth - kNarrowing, cell3.Height());
    cell4.setWidth(wordWidth + kNarrowing);
  } else {
    cell3.Move(cell4.Left(), cell3.Top(), wordWidth, cell3.Height());
    cell4.setWidth(wordWidth);
  }
  auto& cell22 = txtNVM(22);
  auto& cell23 = txtNVM(23);
  const bool byteCells = cells[22].Digits == 2;
  // As a byte, cell 22 starts 300 right of cell 23 and is 400 wide, ending where a word box
  // starting at cell 23's left edge would end. As a word, it takes cell 21's width from cell 23's
  // left edge. Cell 23 keeps its width in both cases.
  if (byteCells) {
    cell22.Move(cell23.Left() + kNarrowing, cell22.Top(), txtNVM(21).Width() - kNarrowing, cell22.Height());
  } else {
    cell22.Move(cell23.Left(), cell22.Top(), txtNVM(21).Width(), cell22.Height());
  }
  // A cell with no name on this board is hidden along with its labels. anyCellRefused skips hidden
  // boxes, so their contents cannot block a save.
  for (int i = 0; i <= kLastCalibrationCell; ++i) {
    const bool shown = !cells[static_cast<std::size_t>(i)].Name.empty();
    lblAddr(i).setVisible(shown);
    lblNVM(i).setVisible(shown);
    txtNVM(i).setVisible(shown);
  }
}

// The address comes from the label caption, so the result is right only once the captions have
// been set for the current page.
int NvmPage::GetNvmCellPos(int i) const { return nvmcells::CellPos(NvmPageTopWord, lblAddr(i).Caption()); }

std::string NvmPage::GetNvmCellText(const std::string& image, int i) const {
  // The digit count comes from the box's MaxLength; CellText does not use the name.
  return nvmcells::CellText(image, NvmPageTopWord, {lblAddr(i).Caption(), txtNVM(i).MaxLength(), {}});
}

// A cell is complete when text::IsHex accepts its text against the box's MaxLength.
bool NvmPage::cellComplete(int i) const {
  const auto& box = txtNVM(i);
  return text::IsHex(box.Text(), static_cast<std::size_t>(box.MaxLength()));
}

// Only the visible cells of the current range count.
bool NvmPage::anyCellRefused() const {
  for (int i = NvmFirstCell; i <= NvmLastCell; ++i) {
    if (txtNVM(i).Visible() && !cellComplete(i)) return true;
  }
  return false;
}

// SuppressChange keeps txtNVM_Change from writing the emptied boxes into the edited image. The
// buttons of both pages are disabled, and the cells stay read-only until a read succeeds.
void NvmPage::clearCells() {
  SuppressChange = true;
  for (int i = NvmFirstCell; i <= NvmLastCell; ++i) {
    txtNVM(i).setText("");
    txtNVM(i).setBackColor(main_.NvmCellBackColor);
  }
  SuppressChange = false;
  NvmCellsEditable = false;
  NvmPageImage.clear();
  EditedNvmImage.clear();
  for (int v = 0; v < 2; ++v) {
    cmdNVMsave(v).setEnabled(false);
    cmdNVMcancel(v).setEnabled(false);
    main_.cmdNVMWord(v).setEnabled(false);
  }
}

// Cells that lie beyond a short image get "". Every cell returns to the normal colour, and neither
// the images nor NvmCellsEditable change.
void NvmPage::fillCellsFrom(const std::string& image) {
  SuppressChange = true;
  for (int i = NvmFirstCell; i <= NvmLastCell; ++i) {
    txtNVM(i).setText(GetNvmCellText(image, i));
    txtNVM(i).setBackColor(main_.NvmCellBackColor);
  }
  SuppressChange = false;
}

// Copies the read image over the edited one, which discards any edits. That makes it serve both
// after a read or save and as Cancel. With nothing pending, "*" and the procedure buttons come
// back on.
void NvmPage::ShowNvmPageCells() {
  EditedNvmImage = NvmPageImage;
  cmdNVMsave(NvmPageVariant).setEnabled(false);
  cmdNVMcancel(NvmPageVariant).setEnabled(false);
  main_.cmdNVMWord(NvmPageVariant).setEnabled(true);
  main_.EnableProcButtons(true);
  fillCellsFrom(NvmPageImage);
  txtNVM(NvmFirstCell).SetFocus();
}

// A refused cell blocks Save but enables Cancel. While anything is pending, "*" and the other
// procedures stay locked. Example: one cyan cell plus one red cell enables Cancel only.
void NvmPage::updateEditButtons() {
  const bool refused = anyCellRefused();
  const bool edited = EditedNvmImage != NvmPageImage;
  const bool pending = edited || refused;
  cmdNVMsave(NvmPageVariant).setEnabled(edited && !refused);
  cmdNVMcancel(NvmPageVariant).setEnabled(pending);
  main_.cmdNVMWord(NvmPageVariant).setEnabled(!pending);
  main_.EnableProcButtons(!pending);
}

void NvmPage::txtNVM_Change(int i) {
  // Changes made by the page itself (fills and clears), changes during a transfer, and changes
  // before a successful read are not edits.
  if (SuppressChange || busy_ || !NvmCellsEditable) return;
  // Set while the handler updates the box, so that nothing it does is taken as a second edit.
  SuppressChange = true;
  auto& box = txtNVM(i);
  if (cellComplete(i)) {
    const auto pos = static_cast<std::size_t>(GetNvmCellPos(i) - 1);
    // Example: with top word 0x3F, a complete "1CL" cell replaces 0-based characters 142 and 143
    // of the edited image.
    EditedNvmImage.replace(pos, box.Text().size(), box.Text());
    // Cyan marks a cell that differs from what was read; typing the read value back returns it to
    // the normal colour.
    box.setBackColor(box.Text() == GetNvmCellText(NvmPageImage, i) ? main_.NvmCellBackColor : colours::Cyan);
  } else {
    // Refused: what the cell held before stays in the edited image, and nothing can be saved until it is whole.
    box.setBackColor(colours::Red);
  }
  updateEditButtons();
  SuppressChange = false;
}

void NvmPage::txtNVM_KeyPress(int, int& key) {
  // Keys are dropped while the cells are read-only or a transfer runs.
  if (!NvmCellsEditable || busy_) {
    key = 0;
    return;
  }
  key = nvmcells::HexKey(key);
}

// --- Reading and writing --------------------------------------------------------------------------------------

void NvmPage::beginBusy() {
  // Save, Cancel and the cell handlers return at once while busy_ is set. Each of the four callers
  // clears it itself once its transfer ends.
  busy_ = true;
  main_.EnableProcButtons(false);
  for (int v = 0; v < 2; ++v) {
    cmdNVMsave(v).setEnabled(false);
    cmdNVMcancel(v).setEnabled(false);
    main_.cmdNVMWord(v).setEnabled(false);
  }
}

// The first read carries the "Z" suffix and the second has none. An empty reply from either one
// gives "", so a half-read page is never shown.
std::string NvmPage::readPage(int top, int firstCount, int secondTop, int secondCount) {
  const std::string upper = meter_.ReadNvmWords(top, firstCount, "Z");
  const std::string lower = meter_.ReadNvmWords(secondTop, secondCount, "");
  if (upper.empty() || lower.empty()) return {};
  return upper + lower;
}

void NvmPage::StartViewNvm() {
  int upperWords = kCalibrationUpperWords;
  int totalWords = nvmcells::CalibrationWords;
  // The VF view shows Save, Cancel and "*" again, because the configuration steps may have hidden
  // them.
  if (tables_.CurrentTab == VFTab) {
    NvmPageVariant = 1;
    main_.ShowCalibPage(SetupPage);
    showHint(std::string(kEditHint1) + "\r\n" + kEditHint2, false);
    cmdNVMsave(1).setVisible(true);
    cmdNVMcancel(1).setVisible(true);
    main_.cmdNVMWord(1).setVisible(true);
    NvmPageTopWord = nvmcells::SetupTopWord;
    NvmFirstCell = nvmcells::FirstSetupCell;
    NvmLastCell = nvmcells::LastSetupCell;
    upperWords = kSetupUpperWords;
    totalWords = nvmcells::SetupWords;
  } else {
    NvmPageVariant = 0;
    main_.ShowCalibPage(CalibrationPage);
    showHint(std::string(kEditHint1) + " " + kEditHint2, false);
    LabelNvmWords();
    NvmPageTopWord = nvmcells::CalibrationTopWord;
    NvmFirstCell = 0;
    const int scType = tables_.CurrentSCType;
    NvmLastCell = scType == kAC2Type || scType == kAC3Type ? kLastCalibrationCell : kLastCellWithoutAC2;
  }
  // Controls are locked and the cells cleared before the read, so no stale cell or button can act
  // during it.
  beginBusy();
  clearCells();
  const std::string image =
      readPage(NvmPageTopWord, upperWords, NvmPageTopWord - upperWords, totalWords - upperWords);
  busy_ = false;
  // On failure the cells stay empty and read-only, and only the procedure buttons come back.
  if (image.empty()) {
    showHint(readFailedText(), true);
    main_.EnableProcButtons(true);
    return;
  }
  NvmCellsEditable = true;
  NvmPageImage = image;
  ShowNvmPageCells();
}

void NvmPage::WriteNvmRun(int top, int count) {
  // The offset of word `top` in the edited image. With top word 0x3F, a run starting at 0x2F
  // begins at (0x3F-0x2F)*4 = 64.
  const auto pos = static_cast<std::size_t>(NvmPageTopWord - top) * kWordDigits;
  meter_.WriteNvmWords(top, EditedNvmImage.substr(pos, static_cast<std::size_t>(count) * kWordDigits), "");
}

void NvmPage::cmdNVMsave_Click() {
  if (busy_) return;
  // In the restore-configuration step, Save writes the kept copy back instead of the edits.
  if (main_.CurrentStepCode == RestConfigStepCode) {
    RestoreOriginalConfig();
    return;
  }
  // Nothing is written before a successful read or while any visible cell is refused.
  if (NvmPageImage.empty() || anyCellRefused()) return;
  const auto writes = GroupNvmWrites(ChangedNvmRuns(NvmPageImage, EditedNvmImage, NvmPageTopWord));
  beginBusy();
  // The runs of one save belong together: a Quit clicked in a restart wait lets the rest reach the meter first.
  meter_.WriteSequence([&] {
    for (std::size_t k = 0; k < writes.size(); ++k) {
      if (k > 0 && tables_.CurrentTab == VFTab) waits_.Delay(kVFWritePauseMs);
      WriteNvmRun(writes[k].Top, writes[k].Length);
    }
  });
  busy_ = false;
  // The edited image becomes the page's image without being read back, so later edits are compared
  // against it.
  NvmPageImage = EditedNvmImage;
  ShowNvmPageCells();
}

void NvmPage::cmdNVMcancel_Click() {
  // Cancel refills every cell from the image last read or saved.
  if (busy_ || NvmPageImage.empty()) return;
  ShowNvmPageCells();
}

// --- Configuration save and restore ---------------------------------------------------------------------------

void NvmPage::showConfigPage() {
  // Points the page at the set-up block the way the VF view does. Because clearCells leaves
  // NvmCellsEditable false, the shown copy cannot be typed into. Cancel and "*" are hidden.
  NvmPageVariant = 1;
  main_.ShowCalibPage(SetupPage);
  NvmPageTopWord = nvmcells::SetupTopWord;
  NvmFirstCell = nvmcells::FirstSetupCell;
  NvmLastCell = nvmcells::LastSetupCell;
  clearCells();
  cmdNVMcancel(1).setVisible(false);
  main_.cmdNVMWord(1).setVisible(false);
}

// The same two reads as the VF view: 25 words from 0x31 and 25 from 0x18.
std::string NvmPage::readSetupBlock() {
  return readPage(nvmcells::SetupTopWord, kSetupUpperWords, nvmcells::SetupTopWord - kSetupUpperWords,
                  nvmcells::SetupWords - kSetupUpperWords);
}

void NvmPage::SaveOriginalConfig() {
  showConfigPage();
  showHint("", false);
  // Save stays hidden, because this step only reads.
  cmdNVMsave(1).setVisible(false);
  beginBusy();
  const std::string copy = readSetupBlock();
  busy_ = false;
  if (copy.empty()) {
    // The copy kept so far, if any, stays: only a whole block can be written back.
    showHint(kConfigNotRead, true);
  } else {
    // SavedConfig is replaced only when both parts of the read came back.
    main_.SavedConfig = copy;
    showHint(kConfigSaved, false);
    fillCellsFrom(main_.SavedConfig);
  }
  main_.EnableProcButtons(true);
}

void NvmPage::ShowRestoreConfig() {
  showConfigPage();
  auto& save = cmdNVMsave(1);
  save.setVisible(true);
  // A whole copy is 50 words, or 200 characters. Any other length, including no copy at all,
  // leaves Save disabled as clearCells set it.
  if (main_.SavedConfig.size() != nvmcells::SetupWords * kWordDigits) {
    showHint(kConfigIncomplete, true);
    return;
  }
  fillCellsFrom(main_.SavedConfig);
  showHint(kConfigRestorePrompt, false);
  save.setEnabled(true);
  save.SetFocus();
}

void NvmPage::RestoreOriginalConfig() {
  const std::string& copy = main_.SavedConfig;
  // The length is checked again here, so a copy of any other length is never written.
  if (copy.size() != nvmcells::SetupWords * kWordDigits) return;
  // Each half is 100 characters, or 25 words. The first half goes to 0x31 with "Z" and the second
  // to 0x18, matching readSetupBlock's split.
  const std::size_t half = copy.size() / 2;
  beginBusy();
  meter_.WriteSequence([&] {
    meter_.WriteNvmWords(nvmcells::SetupTopWord, copy.substr(0, half), "Z");
    meter_.WriteNvmWords(nvmcells::SetupTopWord - kSetupUpperWords, copy.substr(half), "");
  });
  // A write gets no reply: only the block read back shows that the meter took it. The copy stays for another try.
  const bool restored = readSetupBlock() == copy;
  busy_ = false;
  if (restored) {
    showHint(kConfigRestored, false);
  } else {
    showHint(kConfigNotRestored, true);
    auto& save = cmdNVMsave(1);
    save.setEnabled(true);
    save.SetFocus();
  }
  main_.EnableProcButtons(true);
}

}  // namespace tarvix
