/*
 * Builds and runs the ratio gain-and-offset page: its controls are created on the calibration page
 * frame, laid out per tab (DC when the current tab is kDCTab, LC otherwise), and switched on and
 * off by setPhase. StartRatioCalibration reads the range code and the ratio words, writes the word
 * 47 and SCALE set-up, and leaves the page in Waiting. In Waiting the operator picks a range and a
 * reference reading and may save them to the settings, or click a trial row to offer Select, which
 * writes that row's word to CALBGND or CALBRDN. Every click handler first checks clickCounts or
 * the phase, so a click while Busy or on another step changes nothing. Done averages both words
 * and moves on; Cancel clears the trials and stays.
 */
#include "procedures/RatioCalibrationPage.h"

#include "mainwindow/InstructionLine.h"
#include "procedures/GuardedDone.h"
#include "platform/Text.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// The only DC tab index: onLCTab treats every other tab as LC.
constexpr int kDCTab = 0;
// The DC board offers three ranges; setPhase and StartRatioCalibration bound the option index by
// it on that tab.
constexpr int kDCRangeCount = 3;
constexpr const char* kStart = "Start";
// Set as the simulator's reading noise each time the page starts.
constexpr float kSimNoise = 10.0f;
// sendWord47 compares the last two characters of the four-word read with kWord47Low and writes
// kWord47 only when they differ.
constexpr const char* kWord47Low = "9C";
constexpr const char* kWord47 = "009C";

// Inside the conditions frame.
constexpr forms::Twips kConditionsLeft = 100;
// Geometry of the conditions frame and its children, in twips on the page frame.
constexpr forms::Twips kConditionsTop = 500;
constexpr forms::Twips kConditionsHeight = 1420;
constexpr forms::Twips kReadingTop = 330;
constexpr forms::Twips kRangeTop = 880;
constexpr forms::Twips kRangeHeight = 450;
constexpr forms::Twips kOptionTop = 180;
// The trial frames beneath the drawings, their grids beneath them.
constexpr forms::Twips kTrialTop = 2050;
constexpr forms::Twips kTrialHeight = 850;
constexpr forms::Twips kGridTop = 3000;
constexpr forms::Twips kGridHeight = 1900;
constexpr forms::Twips kOffsetLeft = 300;
constexpr forms::Twips kOffsetWidth = 4000;
constexpr forms::Twips kGainLeft = 4600;
constexpr forms::Twips kGainWidth = 3200;
constexpr forms::Twips kSideLeft = 8100;
constexpr forms::Twips kSideWidth = 1200;
constexpr forms::Twips kSideHeight = 450;

// One range option button: its caption and horizontal place inside fraRange.
struct RangeOption {
  const char* caption;
  forms::Twips left;
  forms::Twips width;
};
// The per-tab geometry LayoutRatioPage applies; options is sized for the larger board and
// optionCount says how many entries are shown.
struct ConditionsLayout {
  forms::Twips frameWidth;
  forms::Twips saveLeft, saveTop, saveWidth, saveHeight;
  forms::Twips readingLabelLeft, readingBoxLeft;
  forms::Twips rangeLeft, rangeWidth;
  RangeOption options[RatioCalibrationPage::RangeCount];
  int optionCount;
};

// LC: five ranges. lblReading gets width readingBoxLeft - readingLabelLeft - 100, here 4000 - 2000
// - 100 = 1900.
constexpr ConditionsLayout kLCLayout = {5900, 700, 320, 800, 500, 2000, 4000, 100, 5700,
                                        {{"20 mV", 100, 955},
                                         {"50 mV", 1150, 955},
                                         {"100 mV", 2200, 1075},
                                         {"250 mV", 3300, 1075},
                                         {"500 mV", 4400, 1075}},
                                        5};
// DC: three options; the unused entries are zero-filled and never shown, because LayoutRatioPage
// hides every index at or past optionCount.
constexpr ConditionsLayout kDCLayout = {5100, 300, 550, 1000, 600, 1600, 3600, 1600, 3200,
                                        {{"0.2 V", 150, 1055}, {"2 V", 1350, 655}, {"20 V", 2250, 775}},
                                        kDCRangeCount};

// One instruction state. A labelWidth of 0 makes the label auto-size; its measured width and
// height then replace labelWidth, labelHeight and boxHeight, and the box gets the measured height
// plus 80.
struct InstructionStyle {
  std::string text;
  forms::Twips labelTop, labelHeight, labelWidth;
  forms::Twips boxTop, boxHeight;
  forms::Colour colour;
  double fontSize;
  bool besideSelect;  // centred left of Select, else left of Done
  const char* afterWrite = nullptr;  // the text once the trial has sent a word, where `text` says it sent none
};

// By RatioInstruction code; the width of the failures' lines is measured.
const InstructionStyle kInstructions[] = {
    {"Set jumpers and apply input as shown.  Remove the b,c,d,e,f\r\njumpers from the power supply board before "
     "connecting the\r\ncalibrator as an excitation source.  Click \"Start\" to begin.",
     5560, 720, 6220, 5550, 780, colours::Cyan, 10, false},
    {"Required correction exceeds allowable range", 5810, 300, 5400, 5710, 460, colours::Red, 12, false},
    {"", 5640, 620, 4740, 5590, 700, colours::Cyan, 12, true},
    // After the meter link's reason, which takes a line of its own: the longer one leaves no room beside it.
    {".\r\nNothing was written.\r\nCheck all connections and try again.", 5640, 0, 0, 5590, 0, colours::Red, 12,
     false, ".\r\nCheck all connections and try again."},
    {"The calibrator did not confirm its output.\r\nCheck all connections and try again.", 5640, 0, 0, 5590, 0,
     colours::Red, 12, false},
    {"The meter's ratio words could not be read.\r\nClick \"Cancel\", then \"Ratio\" to read them again.", 5640,
     0, 0, 5590, 0, colours::Red, 12, false},
    {"These readings give no correction: nothing was written.\r\nCheck all connections and try again.", 5640, 0,
     0, 5590, 0, colours::Red, 12, false,
     "These readings give no correction.\r\nCheck all connections and try again."},
};

}  // namespace

// Members are initialized in declaration order, so optionsBuilt_ calls buildOptions while the page
// is built, creating the range options inside fraRange, which is initialized before it.
RatioCalibrationPage::RatioCalibrationPage(frmTarvix& main, Tables& tables, MeterLink& meter,
                                           CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      lblRatioTitle(main.Form().Add<forms::Label>("lblRatioTitle", &main.fraCalib(CalibPage))),
      fraConditions(main.Form().Add<forms::Frame>("fraConditions", &main.fraCalib(CalibPage))),
      fraRange(main.Form().Add<forms::Frame>("fraRange", &fraConditions)),
      optionsBuilt_(buildOptions()),
      lblReading(main.Form().Add<forms::Label>("lblReading", &fraConditions)),
      txtReading(main.Form().Add<forms::TextBox>("txtReading", &fraConditions)),
      cmdRatioSave(main.Form().Add<forms::CommandButton>("cmdRatioSave", &fraConditions)),
      fraOffset(main.fraAA.Add(main.Form(), 5, &main.fraCalib(CalibPage))),
      cmdOffset(main.Form().Add<forms::CommandButton>("cmdOffset", &fraOffset)),
      lblCALBGND(main.Form().Add<forms::Label>("lblCALBGND", &fraOffset)),
      fraGain(main.fraAA.Add(main.Form(), 6, &main.fraCalib(CalibPage))),
      cmdGain(main.Form().Add<forms::CommandButton>("cmdGain", &fraGain)),
      lblCALBRDN(main.Form().Add<forms::Label>("lblCALBRDN", &fraGain)),
      msgOffset(main.msgOffset),
      msgGain(main.msgGain),
      cmdRatioSelect(main.Form().Add<forms::CommandButton>("cmdRatioSelect", &main.fraCalib(CalibPage))),
      cmdRatioDone(main.Form().Add<forms::CommandButton>("cmdRatioDone", &main.fraCalib(CalibPage))),
      cmdRatioCancel(main.Form().Add<forms::CommandButton>("cmdRatioCancel", &main.fraCalib(CalibPage))) {
  // Layout runs before wireHandlers attaches anything, so the text and captions set during layout
  // reach none of this page's handlers.
  layOutControls();
  wireHandlers();
}

// Returns true only so that it can initialize a member; adds options 0 to RangeCount - 1 to the
// optRange array.
bool RatioCalibrationPage::buildOptions() {
  for (int i = 0; i < RangeCount; ++i) optRange.Add(main_.Form(), i, &fraRange);
  return true;
}

void RatioCalibrationPage::layOutControls() {
  forms::Frame& page = main_.fraCalib(CalibPage);
  // Later recentred over the conditions frame by LayoutRatioPage once its width for the tab is
  // known.
  lblRatioTitle.Move(kConditionsLeft, 100, 3000, 300);
  lblRatioTitle.setFont({"MS Sans Serif", 12, true});
  lblRatioTitle.setAutoSize(true);
  lblRatioTitle.setCaption("RATIO GAIN AND OFFSET");
  // Starts at the LC width; LayoutRatioPage sets the width for the current tab.
  fraConditions.Move(kConditionsLeft, kConditionsTop, kLCLayout.frameWidth, kConditionsHeight);
  fraConditions.setCaption("Calibration Conditions");
  fraRange.setCaption("Range");
  lblReading.setWordWrap(true);
  lblReading.setCaption("DPM Reading for 10V Excitation");
  txtReading.setText("12345");
  cmdRatioSave.setCaption("Save");

  // Pairs each trial's frame, button, register caption, word label and grid so that one loop lays
  // out both trials alike.
  struct Trial {
    forms::Frame& frame;
    forms::Twips left, width;
    const char* caption;
    forms::CommandButton& button;
    int labelIndex;
    const char* register_;
    forms::Label& word;
    forms::FlexGrid& grid;
    forms::Twips gridWidth;
  };
  // Offset: frame at 300, 4000 wide, grid as wide as its frame. Gain: frame at 4600, 3200 wide,
  // grid only 2850 wide.
  for (const Trial& t : {Trial{fraOffset, kOffsetLeft, kOffsetWidth, "OFFSET", cmdOffset, 3, "CALBGND", lblCALBGND,
                               msgOffset, kOffsetWidth},
                         Trial{fraGain, kGainLeft, kGainWidth, "GAIN", cmdGain, 4, "CALBRDN", lblCALBRDN, msgGain,
                               2850}}) {
    t.frame.Move(t.left, kTrialTop, t.width, kTrialHeight);
    t.frame.setCaption(t.caption);
    t.button.Move(150, 280, 1000, 450);
    t.button.setCaption(kStart);
    // The register-name caption comes from main's lblAA array at index 3 or 4, not from a member
    // of this page.
    forms::Label& caption = main_.lblAA.Add(main_.Form(), t.labelIndex, &t.frame);
    caption.Move(1300, 370, 950, 255);
    caption.setAlignment(forms::Alignment::Right);
    caption.setCaption(t.register_);
    // The word label holds the register's four hex digits; "0000" stands until readRatioWords
    // replaces it, with a blank when the read fails.
    t.word.Move(2350, 320, 750, 330);
    t.word.setAlignment(forms::Alignment::Center);
    t.word.setBorder(true);
    t.word.setBackColor(colours::WindowBackground);
    t.word.setFont({"Courier New", 10, true});
    t.word.setCaption("0000");
    t.grid.Move(t.left, kGridTop, t.gridWidth, kGridHeight);
  }
  cmdOffset.setCaption("Repeat");  // until the first reset

  // Select, Done and Cancel are stacked at kGridTop, +1000 and +1550. ShowRatioInstruction centres
  // its box using their Left.
  cmdRatioSelect.Move(kSideLeft, kGridTop, kSideWidth, kSideHeight);
  cmdRatioSelect.setCaption("Select");
  cmdRatioDone.Move(kSideLeft, kGridTop + 1000, kSideWidth, kSideHeight);
  cmdRatioDone.setCaption("Done");
  cmdRatioCancel.Move(kSideLeft, kGridTop + 1550, kSideWidth, kSideHeight);
  cmdRatioCancel.setCaption("Cancel");

  // The box and label sit at InstructionIndex in main's shpInst and lblInst arrays;
  // ShowRatioInstruction and hideInstruction find them by the same index.
  forms::Shape& box = main_.shpInst.Add(main_.Form(), InstructionIndex, &page);
  forms::Label& label = main_.lblInst.Add(main_.Form(), InstructionIndex, &page);
  StyleInstructionLine(label, box);
  // Idle disables every control setPhase governs until a start.
  setPhase(Phase::Idle);
}

void RatioCalibrationPage::wireHandlers() {
  optRange.Click = [this](int index) { optRange_Click(index); };
  txtReading.Change = [this] { txtReading_Change(); };
  txtReading.KeyPress = [this](int& key) { txtReading_KeyPress(key); };
  txtReading.LostFocus = [this] { txtReading_LostFocus(); };
  cmdRatioSave.Click = [this] { cmdRatioSave_Click(); };
  cmdOffset.Click = [this] { cmdOffset_Click(); };
  cmdGain.Click = [this] { cmdGain_Click(); };
  msgOffset.Click = [this] { msgOffset_Click(); };
  msgGain.Click = [this] { msgGain_Click(); };
  cmdRatioSelect.Click = [this] { cmdRatioSelect_Click(); };
  cmdRatioDone.Click = [this] { cmdRatioDone_Click(); };
  // After Cancel the procedure buttons are offered again: Done's writes must not run with them.
  GuardDoneButton(main_, cmdRatioDone, [this] { return clickCounts(); });
  cmdRatioCancel.Click = [this] { cmdRatioCancel_Click(); };
}

// Any tab other than kDCTab counts as LC.
bool RatioCalibrationPage::onLCTab() const { return tables_.CurrentTab != kDCTab; }

// All three must hold. A Done click that arrives while Busy, on another step, or with the page
// hidden returns at once.
bool RatioCalibrationPage::clickCounts() const {
  return phase_ == Phase::Waiting && main_.CurrentStepCode == StepCode && main_.fraCalib(CalibPage).Visible();
}

// Both labels must hold exactly four hex digits; a blank label, from a read that failed, makes
// this false.
bool RatioCalibrationPage::wordsKnown() const {
  return text::IsHex(lblCALBGND.Caption(), 4) && text::IsHex(lblCALBRDN.Caption(), 4);
}

// StartRatioCalibration clears readWordsFirst_, so right after a start the trials are offered only
// when both words were read.
bool RatioCalibrationPage::trialsOffered() const { return wordsKnown() || readWordsFirst_; }

// Only the controls the present state offers act; while the page is busy none does.
void RatioCalibrationPage::setPhase(Phase phase) {
  // Stored first: updateSaveButton, at the end, reads phase_.
  phase_ = phase;
  const bool waiting = phase == Phase::Waiting;
  // Offset needs the trials to be offered; Gain also needs gainOffered_, which ResetRatioTrials
  // clears.
  const bool trials = waiting && trialsOffered();
  cmdOffset.setEnabled(trials);
  cmdGain.setEnabled(trials && gainOffered_);
  cmdRatioSelect.setEnabled(waiting && selectOffered_);
  msgOffset.setEnabled(waiting);
  msgGain.setEnabled(waiting);
  const int options = onLCTab() ? RangeCount : kDCRangeCount;
  // On DC only indices 0 to 2 can be enabled, even while Waiting.
  for (int i = 0; i < RangeCount; ++i) optRange(i).setEnabled(waiting && i < options);
  txtReading.setEnabled(waiting);
  cmdRatioDone.setEnabled(waiting);
  cmdRatioCancel.setEnabled(waiting);
  updateSaveButton();
}

void RatioCalibrationPage::updateSaveButton() {
  // Example: after typing a new reading and then typing the saved value back, Save is disabled
  // again.
  cmdRatioSave.setEnabled(phase_ == Phase::Waiting &&
                          (RatioReading != SavedRatioReading || RatioRange != SavedRatioRange));
}

// --- Page start -------------------------------------------------------------------------------------------------

void RatioCalibrationPage::StartRatioCalibration() {
  // Starting already makes clickCounts false. optRange_Click still accepts this phase, so a Click
  // raised by setting the option below still selects its range.
  setPhase(Phase::Starting);
  main_.EnableProcButtons(false);
  main_.ShowCalibPage(CalibPage);
  selectOffered_ = false;
  // Also clears both grids and shows the start instruction, through ResetRatioTrials.
  LayoutRatioPage();
  RatioExcitation.clear();
  main_.SelectOutputSwitch("V");

  const SettingsSections& settings = tables_.Settings;
  // Range and reading are kept per tab in the settings.
  RatioRange = onLCTab() ? settings.LCRatioRange : settings.DCRatioRange;
  RatioReading = onLCTab() ? settings.LCRatioReading : settings.DCRatioReading;
  // A range the board does not have (a hand-edited settings file) falls back to the first one.
  if (RatioRange < 0 || RatioRange >= (onLCTab() ? RangeCount : kDCRangeCount)) RatioRange = 0;
  // The saved copies equal the current values, so Save starts disabled.
  SavedRatioRange = RatioRange;
  SavedRatioReading = RatioReading;
  // Keeps txtReading_Change from parsing the formatted text back into RatioReading.
  SuppressChange = true;
  txtReading.setText(text::FormatPattern(RatioReading, "0"));
  SuppressChange = false;

  optRange(RatioRange).setValue(true);
  SelectRatioRange(RatioRange);
  // Both trials read at one polarity only, whatever step ran before.
  range_.StepBipolar = false;

  unconfirmedWords_.clear();
  readWordsFirst_ = false;
  sendScaleFirst_ = false;
  // Order: range code first, then the four words, whose reply sendWord47 uses, then SCALE.
  RatioRangeCode = readRangeCode();
  sendWord47(readRatioWords());
  sendScale();
  meter_.Simulator.SimReadingNoise = kSimNoise;
  OffsetDone = false;
  GainDone = false;
  // Waiting is set only after readRatioWords filled the labels, so trialsOffered sees this start's
  // words.
  setPhase(Phase::Waiting);
  // With either word unreadable, Offset and Gain stay disabled and the notice asks for Cancel,
  // which gets the focus.
  if (!wordsKnown()) {
    ShowRatioInstruction(WordsUnreadableInstruction);
    cmdRatioCancel.SetFocus();
    return;
  }
  cmdOffset.SetFocus();
}

std::string RatioCalibrationPage::readRangeCode() {
  // Keeps the last two characters of a four-character reply, for example "C1" from "00C1"; any
  // other length gives the empty code that SetRatioRangeCode treats as unknown.
  const std::string word = meter_.ReadNvmWords(RangeWordAddress, 1, "Z");
  return word.size() == 4 ? word.substr(2) : "";
}

// Words 50..47 in one read; CALBGND and CALBRDN into their labels, which stay blank when the words did not come.
std::string RatioCalibrationPage::readRatioWords() {
  // 16 characters are words 50, 49, 48 and 47 in that order: characters 0 to 3 go to CALBGND, 8 to
  // 11 to CALBRDN, and 14 to 15 are word 47's low byte.
  const std::string words = meter_.ReadNvmWords(Word47Address + 3, 4, "");
  lblCALBGND.setCaption(words.size() == 16 ? words.substr(0, 4) : "");
  lblCALBRDN.setCaption(words.size() == 16 ? words.substr(8, 4) : "");
  return words;
}

// The set-up the ratio readings are taken with: word 47 (when its low byte read is not 9C) and SCALE 1. Neither is
// confirmed before a reading comes back.
void RatioCalibrationPage::sendWord47(const std::string& words) {
  // A short reply writes nothing, since word 47's present value is unknown.
  if (words.size() != 16 || words.substr(14) == kWord47Low) return;
  meter_.WriteNvmWords(Word47Address, kWord47, "Z");
  noteWritten(Word47Address);
}

void RatioCalibrationPage::sendScale() {
  meter_.SetScaleWords(1);
  noteWritten(ScaleWordsAddress);
}

// Options past optionCount are hidden and disabled. Their stale captions stay, but they cannot be
// seen.
void RatioCalibrationPage::LayoutRatioPage() {
  const ConditionsLayout& l = onLCTab() ? kLCLayout : kDCLayout;
  fraConditions.setWidth(l.frameWidth);
  cmdRatioSave.Move(l.saveLeft, l.saveTop, l.saveWidth, l.saveHeight);
  lblReading.Move(l.readingLabelLeft, kReadingTop - 100, l.readingBoxLeft - l.readingLabelLeft - 100, 480);
  txtReading.Move(l.readingBoxLeft, kReadingTop, 1000, 315);
  txtReading.setFontSize(8);
  fraRange.Move(l.rangeLeft, kRangeTop, l.rangeWidth, kRangeHeight);
  for (int i = 0; i < RangeCount; ++i) {
    forms::OptionButton& option = optRange(i);
    const bool shown = i < l.optionCount;
    option.setVisible(shown);
    option.setEnabled(shown);
    if (!shown) continue;
    option.Move(l.options[i].left, kOptionTop, l.options[i].width, 255);
    option.setCaption(l.options[i].caption);
  }
  // Centred: left = frame left + (frame width - title width) / 2. Example on LC with a 3000-wide
  // title: 100 + (5900 - 3000) / 2 = 1550.
  lblRatioTitle.setLeft(fraConditions.Left() + (fraConditions.Width() - lblRatioTitle.Width()) / 2);
  // A new layout clears both trials, since the range options may have changed.
  ResetRatioTrials();
}

void RatioCalibrationPage::ResetRatioTrials() {
  // One row leaves only the header; highlight rows of 0 mean none.
  msgOffset.setRows(1);
  msgGain.setRows(1);
  OffsetHighlightRow = 0;
  GainHighlightRow = 0;
  OffsetFirstRun = true;
  GainFirstRun = true;
  cmdOffset.setCaption(kStart);
  cmdGain.setCaption(kStart);
  gainOffered_ = false;
  hideSelect();
  ShowRatioInstruction(StartInstruction);
  // Reapplies the enables for the present phase, so Gain and Select drop out at once.
  setPhase(phase_);
}

// --- Range and reference reading --------------------------------------------------------------------------------

void RatioCalibrationPage::SelectRatioRange(int range) {
  RatioRange = range;
  main_.jumpers().ShowJumpers(range);
  main_.inputWiring().ShowInputConnections(range);
  updateSaveButton();
}

void RatioCalibrationPage::optRange_Click(int index) {
  // Trials are reset before the range changes, so no row from the old range is left to select.
  if (main_.CurrentStepCode != StepCode || (phase_ != Phase::Waiting && phase_ != Phase::Starting)) return;
  ResetRatioTrials();
  SelectRatioRange(index);
}

void RatioCalibrationPage::txtReading_KeyPress(int& keyAscii) {
  // Only digits and Backspace pass; a key set to 0 is dropped, so the box only ever takes typed
  // whole numbers.
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == forms::TextBox::KeyBackspace) return;
  keyAscii = 0;
}

void RatioCalibrationPage::txtReading_Change() {
  if (SuppressChange) return;
  RatioReading = static_cast<float>(text::Val(txtReading.Text()));
  updateSaveButton();
}

void RatioCalibrationPage::txtReading_LostFocus() {
  // On leaving the box the text is rewritten in the whole-number format, matching what
  // RatioReading holds.
  if (main_.CurrentStepCode != StepCode) return;
  SuppressChange = true;
  txtReading.setText(text::FormatPattern(RatioReading, "0"));
  SuppressChange = false;
}

void RatioCalibrationPage::cmdRatioSave_Click() {
  if (!clickCounts()) return;
  SettingsSections& settings = tables_.Settings;
  if (onLCTab()) {
    settings.LCRatioRange = RatioRange;
    settings.LCRatioReading = RatioReading;
  } else {
    settings.DCRatioRange = RatioRange;
    settings.DCRatioReading = RatioReading;
  }
  // Saves both tabs' values; only the current tab's pair was changed above.
  settings.SaveRatios();
  SavedRatioRange = RatioRange;
  SavedRatioReading = RatioReading;
  updateSaveButton();
}

// Code is the tab letter plus the range digit: LC range 2 gives "C2", DC range 0 gives "A0".
// Nothing is written when the meter already shows that code.
void RatioCalibrationPage::SetRatioRangeCode() {
  // A code not known (one sent that no reading followed, or one the start could not read) is read first: the meter
  // may still be on the range before it.
  if (RatioRangeCode.empty()) RatioRangeCode = readRangeCode();
  const std::string code = (onLCTab() ? 'C' : 'A') + std::to_string(RatioRange);
  if (code == RatioRangeCode) return;
  // Stored before the write, so a later call compares against the code sent.
  RatioRangeCode = code;
  meter_.WriteRangeCode(code);
  noteWritten(RangeWordAddress);
}

// --- Grid rows and Select ---------------------------------------------------------------------------------------

void RatioCalibrationPage::highlightRow(forms::FlexGrid& grid, std::int32_t& highlighted, int row) {
  // Clearing both grids first leaves at most one highlighted row across the two trials.
  if (row == highlighted) return;
  UnhighlightOffsetRow();
  UnhighlightGainRow();
  // Column 0 keeps its colour. Each cell is made current to be coloured, so the grid's current
  // cell ends on this row.
  for (int c = 1; c < grid.Cols(); ++c) {
    grid.setRow(row);
    grid.setCol(c);
    grid.setCellBackColor(colours::Cyan);
  }
  highlighted = row;
}

void RatioCalibrationPage::unhighlightRow(forms::FlexGrid& grid, std::int32_t& highlighted) {
  if (highlighted == 0) return;
  // After setRows(1) the old row no longer exists; only the index is cleared.
  if (highlighted < grid.Rows()) {
    for (int c = 1; c < grid.Cols(); ++c) {
      grid.setRow(highlighted);
      grid.setCol(c);
      grid.setCellBackColor(grid.BackColor());
    }
  }
  highlighted = 0;
}

void RatioCalibrationPage::HighlightOffsetRow(int row) { highlightRow(msgOffset, OffsetHighlightRow, row); }
void RatioCalibrationPage::UnhighlightOffsetRow() { unhighlightRow(msgOffset, OffsetHighlightRow); }
void RatioCalibrationPage::HighlightGainRow(int row) { highlightRow(msgGain, GainHighlightRow, row); }
void RatioCalibrationPage::UnhighlightGainRow() { unhighlightRow(msgGain, GainHighlightRow); }

// A click on the header, or on a grid that holds no trial yet, chooses nothing.
bool RatioCalibrationPage::dataRowClicked(const forms::FlexGrid& grid) {
  // MouseRow of 0 is the header; Row < Rows rejects a current row past the end.
  return grid.MouseRow() >= 1 && grid.Row() >= 1 && grid.Row() < grid.Rows();
}

void RatioCalibrationPage::msgOffset_Click() {
  if (!clickCounts() || !dataRowClicked(msgOffset)) return;
  HighlightOffsetRow(msgOffset.Row());
  offerSelect(msgOffset, OffsetHighlightRow, lblCALBGND, "CALBGND");
}

void RatioCalibrationPage::msgGain_Click() {
  if (!clickCounts() || !dataRowClicked(msgGain)) return;
  HighlightGainRow(msgGain.Row());
  offerSelect(msgGain, GainHighlightRow, lblCALBRDN, "CALBRDN");
}

// Select is offered only when the row's word is four hex digits that differ from the register's
// shown word. For example, clicking the row whose word is already in lblCALBGND hides Select and
// the notice.
void RatioCalibrationPage::offerSelect(forms::FlexGrid& grid, int row, const forms::Label& word, const char* reg) {
  grid.setRow(row);
  grid.setCol(1);
  const std::string cell = grid.TextMatrix(row, 1);
  if (cell != word.Caption() && text::IsHex(cell, 4)) {
    // cmdRatioSelect_Click uses this to choose the grid, row and address.
    SelectRegister = reg;
    selectOffered_ = true;
    cmdRatioSelect.setVisible(true);
    cmdRatioSelect.setEnabled(true);
    ShowRatioInstruction(SelectInstruction);
  } else {
    hideSelect();
    hideInstruction();
  }
}

void RatioCalibrationPage::hideSelect() {
  selectOffered_ = false;
  cmdRatioSelect.setVisible(false);
  cmdRatioSelect.setEnabled(false);
}

void RatioCalibrationPage::cmdRatioSelect_Click() {
  if (!clickCounts() || !selectOffered_) return;
  const bool offset = SelectRegister == "CALBGND";
  forms::FlexGrid& grid = offset ? msgOffset : msgGain;
  const std::int32_t row = offset ? OffsetHighlightRow : GainHighlightRow;
  // The row is read again and bounds-checked, since a reset between the offer and the click may
  // have emptied the grid.
  const std::string word = row > 0 && row < grid.Rows() ? grid.TextMatrix(row, 1) : "";
  if (!text::IsHex(word, 4)) return;
  // Busy for the write, so no other click counts while it runs.
  setPhase(Phase::Busy);
  hideSelect();
  hideInstruction();
  meter_.WriteNvmWords(offset ? CalBgndAddress : CalBrdnAddress, word, "");
  noteWritten(offset ? CalBgndAddress : CalBrdnAddress);
  (offset ? lblCALBGND : lblCALBRDN).setCaption(word);
  (offset ? OffsetFirstRun : GainFirstRun) = true;
  // The selected word is now the one shown, and that trial's first-run flag was set again just
  // above.
  setPhase(Phase::Waiting);
  (offset ? cmdOffset : cmdGain).SetFocus();
}

// --- Instruction ------------------------------------------------------------------------------------------------

void RatioCalibrationPage::ShowRatioInstruction(int code) {
  // Codes outside the table change nothing.
  if (code < 0 || code >= static_cast<int>(std::size(kInstructions))) return;
  const InstructionStyle& style = kInstructions[code];
  forms::Label& label = main_.lblInst(InstructionIndex);
  forms::Shape& box = main_.shpInst(InstructionIndex);
  label.setFontSize(style.fontSize);
  const bool measured = style.labelWidth == 0;
  label.setAutoSize(measured);
  // afterWrite replaces text once trialWrote_ is set, where an entry has one.
  std::string caption = trialWrote_ && style.afterWrite ? style.afterWrite : style.text;
  if (code == SelectInstruction) {
    caption = "Click \"Select\" to store highlighted value\r\nof " + SelectRegister + " in Nonvolatile Memory.";
  } else if (code == NoReadingInstruction) {
    // The meter link's reason is put first, so the entry's text, beginning with ".", continues it.
    caption.insert(0, meter_.NoReadingText());
  }
  label.setCaption(caption);
  const forms::Twips width = measured ? label.Width() : style.labelWidth;
  const forms::Twips height = measured ? label.Height() : style.labelHeight;
  const forms::Twips boxHeight = measured ? height + 80 : style.boxHeight;
  const forms::CommandButton& reference = style.besideSelect ? cmdRatioSelect : cmdRatioDone;
  // Centred in the space left of the reference button. Example: Done at 8100 and a 6220-wide label
  // give (8100 - 6220) / 2 = 940.
  const forms::Twips left = (reference.Left() - width) / 2;
  label.Move(left, style.labelTop, width, height);
  box.setFillColor(style.colour);
  // The box reaches 100 beyond the label on each side.
  box.Move(left - 100, style.boxTop, width + 200, boxHeight);
  label.setVisible(true);
  box.setVisible(true);
}

void RatioCalibrationPage::hideInstruction() {
  main_.lblInst(InstructionIndex).setVisible(false);
  main_.shpInst(InstructionIndex).setVisible(false);
}

// --- Leaving --------------------------------------------------------------------------------------------------

void RatioCalibrationPage::cmdRatioDone_Click() {
  if (!clickCounts()) return;
  setPhase(Phase::Busy);
  // The words are averaged only when both trials finished; otherwise Done leaves without
  // averaging.
  if (OffsetDone && GainDone) {
    range_.AverageCalValue(CalBgndAddress, lblCALBGND.Caption(), true);
    range_.AverageCalValue(CalBrdnAddress, lblCALBRDN.Caption(), false);
  }
  calibrator_.RemoveInputSignal();
  RatioExcitation.clear();
  meter_.ResetMeterDefaults();
  // The procedure buttons come back before Idle and the move to the next procedure.
  main_.EnableProcButtons(true);
  setPhase(Phase::Idle);
  main_.NextProcedure();
}

void RatioCalibrationPage::cmdRatioCancel_Click() {
  if (!clickCounts()) return;
  // Cancel stays on the page: the output is removed, the trials are cleared, and the procedure
  // buttons are offered while the page waits again.
  setPhase(Phase::Busy);
  calibrator_.RemoveInputSignal();
  // The output is off: the next trial applies its excitation again.
  RatioExcitation.clear();
  ResetRatioTrials();
  main_.EnableProcButtons(true);
  OffsetDone = false;
  GainDone = false;
  setPhase(Phase::Waiting);
}

}  // namespace tarvix
