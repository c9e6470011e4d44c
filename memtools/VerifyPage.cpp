/*
 * Builds and drives the verification page. The constructor lays out the file frame and buttons,
 * wires the handlers and locks the page, while buildPage, run from a member initializer, creates
 * the range buttons, reading boxes and instruction line. StartVerify resets the page for the
 * current board type, sends the meter setup and waits for a file. The temporary box or the file
 * dialog leads to OpenVerifyFile, which loads the tab's records and selects a range. phase_
 * decides which clicks act: each handler checks it, holds Busy with everything locked while it
 * works, then offers the file choice or range selection again.
 */
#include "memtools/VerifyPage.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "memtools/VerifyReport.h"
#include "platform/Text.h"
#include "tables/RangeNames.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kLCType = 2;
constexpr int kDCType = 0;
constexpr int kAC2Type = 5;
constexpr int kAC3Type = 6;
// On AC2 and AC3 boards, StartVerify maps this button to this range instead of range 4.
constexpr int kSixHundredVoltButton = 4;
constexpr int kSixHundredVoltRange = 9;
constexpr const char* kTwoLines = "\r\n";
constexpr const char* kACInputSuffix = ", 300 Hz";
constexpr const char* kMsgBoxTitle = "Verify";

// Page layout, in twips. The jumper and wiring drawings take the page's top right corner down to 1910.
constexpr forms::Twips kFileFrameLeft = 200;
constexpr forms::Twips kFileFrameTop = 600;
constexpr forms::Twips kFileFrameWidth = 5300;
constexpr forms::Twips kFileFrameHeight = 1250;
constexpr forms::Twips kCalibFrameLeft = 100;
constexpr forms::Twips kCalibFrameTop = 2000;
constexpr forms::Twips kCalibFrameWidth = 9360;
constexpr forms::Twips kCalibFrameHeight = 3350;
constexpr forms::Twips kRangeLeft = 150;
constexpr forms::Twips kRangePitch = 1010;
constexpr forms::Twips kRangeWidth = 960;
constexpr forms::Twips kRangeTop = 300;
constexpr forms::Twips kRangeHeight = 560;
// Upper row for the positive or only reading of a range (even index), lower row for the negative
// one (odd index).
constexpr forms::Twips kReadingTops[2] = {1000, 1450};
constexpr forms::Twips kReadingHeight = 380;
constexpr forms::Twips kInstructionBoxTop = 2630;
constexpr forms::Twips kInstructionBoxHeight = 595;
constexpr forms::Twips kBoxMargin = 100;
constexpr forms::Twips kButtonTop = 5550;
constexpr forms::Twips kButtonWidth = 1100;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kButtonLefts[5] = {500, 1800, 3100, 5900, 7200};  // Ready, OK, Cancel, Done, Print

constexpr const char* kInstructionFont = "MS Sans Serif";

// The top, height and width are minimums: ShowVerifyInstruction widens and heightens them to fit
// the measured text.
struct InstructionStyle {
  const char* text;
  double size;
  forms::Twips top;
  forms::Twips height;
  forms::Twips width;
  int lines;  // the text wraps to this many lines
};

// By VerifyInstruction state.
constexpr InstructionStyle kInstructions[] = {
    {"Enter (optional) name or ID of unit tested and (optional) name of file to store data (may already exist)", 10,
     2680, 495, 4230, 2},
    {"Set jumpers and apply input as shown and click \"Ready\" to start range, or select a different range", 10, 2680,
     495, 5200, 2},
    {"Click \"OK\" when DPM reading has settled", 12, 2770, 300, 4980, 1},
};
// Wrapping breaks between words, so its lines come out longer than an even share of the text.
constexpr double kWrapSlack = 1.15;
constexpr double kNoticeSize = 10;

constexpr const char* kNotWritableText = "This file cannot be opened for writing:\r\n";
constexpr const char* kUnreadableText = "The verification file cannot be read:\r\n";
constexpr const char* kPrintedText = "The report was printed on ";
constexpr const char* kSavedText = ": the report was saved as\r\n";
constexpr const char* kNotSavedText = ": the report could not be saved as\r\n";
constexpr const char* kPdfSuffix = ".pdf";

// Rounds half to even: half(95) = 47.5 gives 48, while half(85) = 42.5 gives 42.
forms::Twips half(double twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

std::string otherFileQuestion(const std::string& name) {
  return "\"" + name + "\" is not a verification file.\r\n\r\nStore the readings in it anyway, over what it holds?";
}

}  // namespace

VerifyPage::VerifyPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                       CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      page(main.fraCalib(CalibPage)),
      lblTitle(main.lblAA.Add(main.Form(), 18, &page)),
      fraVfyFile(main.Form().Add<forms::Frame>("fraVfyFile", &page)),
      chkTempFile(main.Form().Add<forms::CheckBox>("chkTempFile", &fraVfyFile)),
      lblDpmID(main.lblAA.Add(main.Form(), 19, &fraVfyFile)),
      txtDpmID(main.Form().Add<forms::TextBox>("txtDpmID", &fraVfyFile)),
      cmdFileSpec(main.Form().Add<forms::CommandButton>("cmdFileSpec", &fraVfyFile)),
      lblFileSpec(main.Form().Add<forms::Label>("lblFileSpec", &fraVfyFile)),
      fraVfyCalib(main.Form().Add<forms::Frame>("fraVfyCalib", &page)),
      cmdVfyReady(main.Form().Add<forms::CommandButton>("cmdVfyReady", &page)),
      cmdVfyOK(main.Form().Add<forms::CommandButton>("cmdVfyOK", &page)),
      cmdVfyCancel(main.Form().Add<forms::CommandButton>("cmdVfyCancel", &page)),
      cmdVfyDone(main.Form().Add<forms::CommandButton>("cmdVfyDone", &page)),
      cmdVfyPrint(main.Form().Add<forms::CommandButton>("cmdVfyPrint", &page)) {
  layOutFileFrame();
  layOutButtons();
  wireHandlers();
  // The page stays locked in the Idle phase until StartVerify takes it over.
  lockPage();
}

// The range buttons, then the reading boxes each beneath its label, then the instruction line.
bool VerifyPage::buildPage() {
  // buildPage runs during member initialization, before cmdVfyReady through cmdVfyPrint are bound,
  // so it must not touch those buttons.
  for (int k = 0; k < RangeButtonCount; ++k) {
    cmdVfyRng.Add(main_.Form(), k, &fraVfyCalib)
        .Move(kRangeLeft + kRangePitch * k, kRangeTop, kRangeWidth, kRangeHeight);
  }
  for (int i = 0; i < ReadingCount; ++i) {
    // Button k owns reading boxes 2k and 2k+1: for example, i = 5 sits in column 2, lower row.
    const forms::Twips left = kRangeLeft + kRangePitch * (i / 2);
    const forms::Twips top = kReadingTops[i % 2];
    auto& box = shpVfyRdg.Add(main_.Form(), i, &fraVfyCalib);
    box.Move(left, top, kRangeWidth, kReadingHeight);
    box.setFilled(true);
    box.setFillColor(colours::InfoBackground);
    auto& label = lblVfyRdg.Add(main_.Form(), i, &fraVfyCalib);
    label.Move(left + 30, top + 60, kRangeWidth - 60, kReadingHeight - 120);
    label.setTransparent(true);
    label.setAlignment(forms::Alignment::Center);
    label.setFont({"Courier New", 9.75, true});
    label.setCaption(std::string(VerifyFile::BlankRecord));
  }
  auto& box = main_.shpInst.Add(main_.Form(), InstructionIndex, &fraVfyCalib);
  // The instruction box is parked with no width until the first showInstruction moves it into
  // place.
  box.Move(forms::ParkedLeft, kInstructionBoxTop, 0, kInstructionBoxHeight);
  box.setFilled(true);
  box.setFillColor(colours::Cyan);
  auto& label = main_.lblInst.Add(main_.Form(), InstructionIndex, &fraVfyCalib);
  label.setTransparent(true);
  label.setAlignment(forms::Alignment::Center);
  label.setLeft(forms::ParkedLeft);
  fraVfyCalib.Move(kCalibFrameLeft, kCalibFrameTop, kCalibFrameWidth, kCalibFrameHeight);
  return true;
}

void VerifyPage::layOutFileFrame() {
  lblTitle.Move(200, 150, 4000, 330);
  lblTitle.setFont({kInstructionFont, 12, true});
  lblTitle.setCaption("VERIFY CALIBRATION");
  fraVfyFile.Move(kFileFrameLeft, kFileFrameTop, kFileFrameWidth, kFileFrameHeight);
  chkTempFile.Move(200, 250, 2200, 300);
  chkTempFile.setCaption("Use Temporary File");
  lblDpmID.Move(2750, 290, 650, 255);
  lblDpmID.setCaption("DPM ID");
  txtDpmID.Move(3450, 240, 1650, 315);
  cmdFileSpec.Move(200, 750, 1000, 380);
  cmdFileSpec.setCaption("File...");
  lblFileSpec.Move(1350, 810, 3750, 255);
}

void VerifyPage::layOutButtons() {
  forms::CommandButton* const buttons[] = {&cmdVfyReady, &cmdVfyOK, &cmdVfyCancel, &cmdVfyDone, &cmdVfyPrint};
  const char* const captions[] = {"Ready", "OK", "Cancel", "Done", "Print"};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    buttons[i]->Move(kButtonLefts[i], kButtonTop, kButtonWidth, kButtonHeight);
    buttons[i]->setCaption(captions[i]);
  }
}

void VerifyPage::wireHandlers() {
  chkTempFile.Click = [this] { chkTempFile_Click(); };
  cmdFileSpec.Click = [this] { cmdFileSpec_Click(); };
  cmdVfyRng.Click = [this](int k) { cmdVfyRng_Click(k); };
  cmdVfyReady.Click = [this] { cmdVfyReady_Click(); };
  cmdVfyOK.Click = [this] { cmdVfyOK_Click(); };
  cmdVfyCancel.Click = [this] { cmdVfyCancel_Click(); };
  cmdVfyDone.Click = [this] { cmdVfyDone_Click(); };
  cmdVfyPrint.Click = [this] { cmdVfyPrint_Click(); };
}

std::string VerifyPage::rangeName(int k) const {
  // The button is first mapped to its range, so that the AC2/AC3 remap of button 4 picks the right
  // name. LC boards take LC names, and all others take DC names.
  const auto range = static_cast<std::size_t>(VerifyRangeForButton[static_cast<std::size_t>(k)]);
  return std::string(tables_.CurrentSCType == kLCType ? LCRangeNames.at(range) : DCRangeNames.at(range));
}

// --- Start ----------------------------------------------------------------------------------------------------

void VerifyPage::StartVerify() {
  // The page stays Busy and locked while it is reset, so no click acts halfway through.
  phase_ = Phase::Busy;
  main_.EnableProcButtons(false);
  lockPage();
  main_.ShowCalibPage(CalibPage);
  main_.jumpers().ShowJumpers(-1);
  main_.inputWiring().ShowInputConnections(-1);

  VerifyButton = 0;
  for (int i = 0; i < ReadingCount; ++i) {
    lblVfyRdg(i).setCaption(std::string(VerifyFile::BlankRecord));
    shpVfyRdg(i).setFillColor(colours::InfoBackground);
  }
  for (int k = 0; k < RangeButtonCount; ++k) {
    cmdVfyRng(k).setBackColor(colours::InfoBackground);
    cmdVfyRng(k).setCaption("");
  }

  const int sc = tables_.CurrentSCType;
  // Only DC and LC boards take a positive and a negative reading per range.
  VerifyBipolar = sc == kDCType || sc == kLCType;
  // LC boards use buttons 0 to 4; every other board uses all nine.
  VerifyLastButton = sc == kLCType ? 4 : RangeButtonCount - 1;
  for (int k = 0; k < RangeButtonCount; ++k) VerifyRangeForButton[static_cast<std::size_t>(k)] = k;
  if (sc == kAC2Type || sc == kAC3Type) VerifyRangeForButton[kSixHundredVoltButton] = kSixHundredVoltRange;

  for (int k = 0; k <= VerifyLastButton; ++k) {
    const std::string name = rangeName(k);
    if (VerifyBipolar) {
      cmdVfyRng(k).setCaption("+" + name + kTwoLines + "-" + name);
    } else {
      cmdVfyRng(k).setCaption(name);
      // A single-reading board greys the negative box of each used range.
      shpVfyRdg(2 * k + 1).setFillColor(colours::ButtonFace);
    }
  }
  // Unused buttons and both of their reading boxes are greyed.
  for (int k = VerifyLastButton + 1; k < RangeButtonCount; ++k) {
    cmdVfyRng(k).setBackColor(colours::ButtonFace);
    shpVfyRdg(2 * k).setFillColor(colours::ButtonFace);
    shpVfyRdg(2 * k + 1).setFillColor(colours::ButtonFace);
  }

  txtDpmID.setText("");
  setTempBox(forms::CheckBox::Unchecked);
  // Any file from an earlier run is dropped, and with it the lock it held on the procedure
  // buttons.
  dropFile();
  fileLocksProcButtons_ = false;
  ShowVerifyInstruction(EnterIdInstruction);
  txtDpmID.SetFocus();

  // The filter is captured by value at the start, so a later change of CurrentButton does not
  // change what this setup sends.
  setUp_ = MeterSetUp([this, filter = tables_.Plans.FilterForButton(main_.CurrentButton)] {
    meter_.SetScaleWords(1);
    return meter_.WriteFilterCode(filter);
  });
  setUp_.Send();
  restoreProcButtons();
  offerFileChoice();
}

// --- The file in use ------------------------------------------------------------------------------------------

void VerifyPage::chkTempFile_Click() {
  if (boxSetByCode_) return;  // the code that set the box does what follows from it
  // Outside NoFile and RangeSelected, the operator's change is undone through setTempBox, which
  // keeps this handler from running again.
  if (phase_ != Phase::NoFile && phase_ != Phase::RangeSelected) {
    setTempBox(chkTempFile.Value() == forms::CheckBox::Checked ? forms::CheckBox::Unchecked
                                                               : forms::CheckBox::Checked);
    return;
  }
  // Clears the highlight of the selected range, if any, before the file changes.
  cmdVfyRng(VerifyButton).setBackColor(colours::InfoBackground);
  if (chkTempFile.Value() == forms::CheckBox::Checked) {
    VerifyFilePath = std::string(VerifyFile::TemporaryName);
    lblFileSpec.setCaption(VerifyFilePath);
    // With temporary set, OpenVerifyFile blanks this file before reading it, so each use of it
    // starts with no readings.
    OpenVerifyFile(true);
  } else {
    // Unchecking leaves no file in use; the operator must then choose one.
    dropFile();
    offerFileChoice();
    cmdFileSpec.SetFocus();
  }
}

void VerifyPage::cmdFileSpec_Click() {
  if (phase_ != Phase::NoFile && phase_ != Phase::RangeSelected) return;
  // Remembered because beginBusy sets the phase to Busy.
  const bool rangeWasSelected = phase_ == Phase::RangeSelected;
  beginBusy();
  if (rangeWasSelected) cmdVfyRng(VerifyButton).setBackColor(colours::InfoBackground);

  std::optional<std::string> chosen = main_.platform().OpenFileDialog();
  // A cancelled dialog counts as Missing, but chosen stays empty, so the cancel branch below
  // handles it.
  const VerifyFile::State state = chosen ? VerifyFile(*chosen).Examine() : VerifyFile::State::Missing;
  // A file of another size is used only after the operator answers OK; any other answer acts as a
  // cancel.
  if (chosen && state == VerifyFile::State::Other &&
      main_.platform().MsgBox(otherFileQuestion(std::filesystem::path(*chosen).filename().string()),
                              MsgBoxIcon::Exclamation, MsgBoxButtons::OKCancel,
                              kMsgBoxTitle) != MsgBoxResult::OK) {
    chosen.reset();
  }
  if (!chosen) {
    // Cancel changes nothing: the file in use stays in use, under its name.
    restoreProcButtons();
    if (rangeWasSelected) {
      cmdVfyRng(VerifyButton).setBackColor(colours::Cyan);
      offerRangeSelection();
    } else {
      offerFileChoice();
    }
    return;
  }
  // An unusable choice also drops the file that was in use and releases its lock on the procedure
  // buttons. A Missing name goes on to useChosenFile, where OpenVerifyFile creates it.
  if (state == VerifyFile::State::Unusable) {
    setTempBox(forms::CheckBox::Unchecked);
    dropFile();
    fileLocksProcButtons_ = false;
    restoreProcButtons();
    offerFileChoice();
    showNotice(kNotWritableText + *chosen, colours::Red);
    return;
  }
  useChosenFile(*chosen);
}

void VerifyPage::useChosenFile(const std::string& path) {
  setTempBox(forms::CheckBox::Unchecked);
  VerifyFilePath = path;
  lblFileSpec.setCaption(std::filesystem::path(path).filename().string());
  // Set before OpenVerifyFile so that selectRange's restoreProcButtons keeps the procedure buttons
  // locked.
  fileLocksProcButtons_ = true;
  // On failure OpenVerifyFile has already dropped the file; only the lock remains to be released
  // here.
  if (!OpenVerifyFile(false)) {
    fileLocksProcButtons_ = false;
    restoreProcButtons();
  }
}

bool VerifyPage::OpenVerifyFile(bool temporary) {
  phase_ = Phase::Busy;
  lockPage();
  const VerifyFile file(VerifyFilePath);
  const VerifyFile::RecordSet set = VerifyFile::RecordsOfTab(tables_.CurrentTab);
  // A write-protected file is refused even where blanking it would change nothing.
  const VerifyFile::State state = file.Examine();
  // The temporary file and a missing file are written blank first. A Verification or Other file is
  // read as it stands: an Other file's first bytes become the records.
  const bool prepared = state != VerifyFile::State::Unusable &&
                        (!(temporary || state == VerifyFile::State::Missing) || file.WriteBlank());
  const auto records = prepared ? file.ReadRecords(set.first, set.last) : std::nullopt;
  if (!records) {
    // Copied because dropFile clears VerifyFilePath, and the notice must still name the path.
    const std::string path = VerifyFilePath;
    setTempBox(forms::CheckBox::Unchecked);
    dropFile();
    offerFileChoice();
    showNotice(kNotWritableText + path, colours::Red);
    return false;
  }

  // On a two-reading tab, record r goes to label r. On AC, record r goes to label 2r: records 19
  // to 27 fill labels 0, 2, … 16, and the negative labels stay blank.
  const int step = set.twoPerRange ? 1 : 2;
  int firstBlank = -1;
  for (std::size_t r = 0; r < records->size(); ++r) {
    const int label = static_cast<int>(r) * step;
    lblVfyRdg(label).setCaption((*records)[r]);
    // With the first blank at label 7, button 3 is selected; with no blank record, button 0 is.
    if (firstBlank < 0 && (*records)[r] == VerifyFile::BlankRecord) firstBlank = label;
  }
  EnableVerifyRangeButtons(true);
  selectRange(firstBlank < 0 ? 0 : firstBlank / 2);
  return true;
}

// No file in use: its readings, its name and everything that acts on it are gone from the page.
void VerifyPage::dropFile() {
  VerifyFilePath.clear();
  for (int i = 0; i < ReadingCount; ++i) lblVfyRdg(i).setCaption(std::string(VerifyFile::BlankRecord));
  lblFileSpec.setCaption("");
  EnableVerifyRangeButtons(false);
  cmdVfyReady.setEnabled(false);
}

void VerifyPage::setTempBox(int value) {
  // While the flag is set, chkTempFile_Click returns at once, so a value set by code is not
  // handled as an operator click.
  boxSetByCode_ = true;
  chkTempFile.setValue(value);
  boxSetByCode_ = false;
}

// --- Range selection ------------------------------------------------------------------------------------------

void VerifyPage::cmdVfyRng_Click(int index) {
  // Ignores clicks outside RangeSelected and any index past the board's last used button.
  if (phase_ != Phase::RangeSelected || index < 0 || index > VerifyLastButton) return;
  selectRange(index);
}

void VerifyPage::selectRange(int k) {
  beginBusy();
  // Removes the highlight from the previously selected button before VerifyButton moves.
  cmdVfyRng(VerifyButton).setBackColor(colours::InfoBackground);
  VerifyButton = k;
  VerifyRangeIndex = VerifyRangeForButton[static_cast<std::size_t>(k)];
  main_.jumpers().ShowJumpers(VerifyRangeIndex);
  main_.inputWiring().ShowInputConnections(VerifyRangeIndex);
  // An AC range's input carries the frequency suffix, e.g. the range name followed by ", 300 Hz";
  // bipolar boards use the name alone.
  VerifyInputText = rangeName(k) + (VerifyBipolar ? "" : kACInputSuffix);
  main_.SelectOutputSwitch(VerifyInputText);

  cmdVfyRng(k).setBackColor(colours::Cyan);
  // Starts at the range's positive (or only) reading box, with polarity 0.
  VerifyLabelIndex = 2 * k;
  VerifyPolarity = 0;
  ShowVerifyInstruction(ReadyInstruction);
  restoreProcButtons();
  offerRangeSelection();
  cmdVfyReady.SetFocus();
}

void VerifyPage::offerRangeSelection() {
  phase_ = Phase::RangeSelected;
  EnableVerifyRangeButtons(true);
  chkTempFile.setEnabled(true);
  cmdFileSpec.setEnabled(true);
  cmdVfyReady.setEnabled(true);
  cmdVfyOK.setEnabled(false);
  cmdVfyCancel.setEnabled(false);
}

void VerifyPage::offerFileChoice() {
  phase_ = Phase::NoFile;
  chkTempFile.setEnabled(true);
  cmdFileSpec.setEnabled(true);
}

void VerifyPage::EnableVerifyRangeButtons(bool enable) {
  // Disabling covers all nine buttons; enabling stops at VerifyLastButton, so LC buttons 5 to 8
  // stay disabled.
  const int last = enable ? VerifyLastButton : RangeButtonCount - 1;
  for (int k = 0; k <= last; ++k) cmdVfyRng(k).setEnabled(enable);
  cmdVfyDone.setEnabled(enable);
  cmdVfyPrint.setEnabled(enable);
}

void VerifyPage::lockPage() {
  EnableVerifyRangeButtons(false);
  // Done and Print are disabled by EnableVerifyRangeButtons; these are the rest of the page's
  // controls.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&chkTempFile, &cmdFileSpec, &cmdVfyReady, &cmdVfyOK,
                                                                  &cmdVfyCancel}) {
    c->setEnabled(false);
  }
}

void VerifyPage::beginBusy() {
  phase_ = Phase::Busy;
  lockPage();
  main_.EnableProcButtons(false);
}

// The procedure buttons stay locked only while a file chosen through the dialog is in use.
void VerifyPage::restoreProcButtons() { main_.EnableProcButtons(!fileLocksProcButtons_); }

// --- Done and Print -------------------------------------------------------------------------------------------

void VerifyPage::cmdVfyDone_Click() {
  // Done and Print act only between readings, with a range selected.
  if (phase_ != Phase::RangeSelected) return;
  beginBusy();
  removeInput();
  meter_.ResetMeterDefaults();
  // The page stays: a range taken after Done needs the page's SCALE and filter again, not the defaults.
  setUp_.Forget();
  // After Done, the chosen file no longer locks the procedure buttons.
  fileLocksProcButtons_ = false;
  restoreProcButtons();
  offerRangeSelection();
}

void VerifyPage::cmdVfyPrint_Click() {
  if (phase_ != Phase::RangeSelected) return;
  beginBusy();
  const VerifyFile::RecordSet set = VerifyFile::RecordsOfTab(tables_.CurrentTab);
  // The report is built from the file's records, not from the page's labels.
  if (auto records = VerifyFile(VerifyFilePath).ReadRecords(set.first, set.last)) {
    const VerifyReport report(txtDpmID.Text(), lblFileSpec.Caption(), tables_.CurrentTab, tables_.CurrentSCType,
                              std::move(*records));
    showPrintOutcome(report.Print(main_.platform().DefaultPrinter(), fallbackPdfPath()));
  } else {
    showNotice(kUnreadableText + VerifyFilePath, colours::Red);
  }
  restoreProcButtons();
  offerRangeSelection();
}

// Beside the verification file, under its whole name: never the verification file itself.
std::string VerifyPage::fallbackPdfPath() const {
  std::error_code ec;
  // If the absolute form cannot be made, the path as stored is used: "Vfy$Temp.txt" then gives
  // "Vfy$Temp.txt.pdf" beside it.
  std::filesystem::path path = std::filesystem::absolute(VerifyFilePath, ec);
  if (ec) path = VerifyFilePath;
  return path.string() + kPdfSuffix;
}

void VerifyPage::showPrintOutcome(const PrintOutcome& outcome) {
  // Printed and SavedAsPdf show in green; Failed shows in red with the reason.
  switch (outcome.result) {
    case PrintOutcome::Result::Printed:
      showNotice(kPrintedText + outcome.destination, colours::Green);
      break;
    case PrintOutcome::Result::SavedAsPdf:
      showNotice(outcome.reason + kSavedText + outcome.destination, colours::Green);
      break;
    case PrintOutcome::Result::Failed:
      showNotice(outcome.reason + kNotSavedText + outcome.destination, colours::Red);
      break;
  }
}

// --- The instruction line -------------------------------------------------------------------------------------

void VerifyPage::ShowVerifyInstruction(int state) {
  // A state outside the table leaves the instruction line as it was.
  if (state < 0 || state >= static_cast<int>(std::size(kInstructions))) return;
  const InstructionStyle& style = kInstructions[state];
  // The stated size fits the lines in the font the page was drawn with; a wider screen font gets the room its lines
  // need, so that no word is cut off.
  const forms::Size oneLine = main_.platform().MeasureText({kInstructionFont, style.size, true}, style.text);
  // For example, a measured one-line width of 8000 twips over 2 lines with slack 1.15 gives 4600,
  // wider than the 4230 minimum.
  const auto width = std::max(style.width, static_cast<forms::Twips>(oneLine.Width * kWrapSlack / style.lines));
  const auto height = std::max(style.height, oneLine.Height * style.lines);
  showInstruction(style.text, style.size, style.top, height, width, style.lines > 1, colours::Cyan);
}

void VerifyPage::showNotice(const std::string& text, forms::Colour box) {
  forms::Label& label = main_.lblInst(InstructionIndex);
  // The label is auto-sized on one line to measure the notice; showInstruction then fixes it at
  // that measured size.
  label.setWordWrap(false);
  label.setAutoSize(true);
  label.setFont({kInstructionFont, kNoticeSize, true});
  label.setCaption(text);
  // Centres the notice vertically in the box: a label 195 high gets top 2630 + half(400) = 2830.
  const forms::Twips top = kInstructionBoxTop + half(kInstructionBoxHeight - label.Height());
  showInstruction(text, kNoticeSize, top, label.Height(), label.Width(), false, box);
}

void VerifyPage::showInstruction(const std::string& text, double size, forms::Twips top, forms::Twips height,
                                 forms::Twips width, bool wrap, forms::Colour box) {
  forms::Label& label = main_.lblInst(InstructionIndex);
  forms::Shape& shape = main_.shpInst(InstructionIndex);
  label.setAutoSize(false);
  label.setWordWrap(wrap);
  label.setFont({kInstructionFont, size, true});
  label.setCaption(text);
  // Centres the text in the frame: with width 4600 in a 9360-wide frame, the label starts at 2380
  // and the box at 2280.
  const forms::Twips left = half(fraVfyCalib.Width() - width);
  label.Move(left, top, width, height);
  shape.setFillColor(box);
  // The box keeps a fixed top and height, and only its width and left follow the text.
  shape.Move(left - kBoxMargin, kInstructionBoxTop, width + 2 * kBoxMargin, kInstructionBoxHeight);
}

}  // namespace tarvix
