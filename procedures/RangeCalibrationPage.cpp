#include "procedures/RangeCalibrationPage.h"

#include "platform/Text.h"
#include "mainwindow/InstructionLine.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr const char* kStop = "Stop";
constexpr const char* kReset = "Reset";
constexpr int kDCTab = 0;
constexpr int kTwoHundredMillivoltStep = 4;  // "200 mV" of the DC tab runs again after Accept

constexpr forms::Twips kButtonTop = 1250;
constexpr forms::Twips kButtonWidth = 1300;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kReadyLeft = 490;  // Ready and Repeat take turns at this place
constexpr forms::Twips kStopResetLeft = 2090;
constexpr forms::Twips kAcceptLeft = 3690;
// The grid stands beneath the jumper and wiring drawings, which reach 1910 twips down the page.
constexpr forms::Twips kGridLeft = 200;
constexpr forms::Twips kGridTop = 2000;
constexpr forms::Twips kGridWidth = 9160;
constexpr forms::Twips kGridHeight = 4224;
constexpr forms::Twips kGridHeightWithNote = 2000;
// The instruction is centred in this band at the top of the page, left of the wiring diagram.
constexpr forms::Twips kInstructionBand = 1075;

struct MessageStyle {
  const char* text;
  forms::Colour box;
};

// By RangeCalMessage state; the no-reading message follows the meter link's reason.
constexpr MessageStyle kMessages[] = {
    {"Set jumpers and apply input\r\nas shown, then click \"Ready\"", colours::Cyan},
    {"Click \"Stop\" to stop calibrating this range", colours::Cyan},
    {"Click \"Repeat\" to repeat this range", colours::Cyan},
    {"Required correction exceeds allowable range", colours::Red},
    {"Set jumpers and apply input\r\nas shown", colours::Cyan},
    {"Removing the input, please wait", colours::Cyan},
    {"\r\nClick \"Repeat\" to try again", colours::Red},
    {"The meter's reading has no digits\r\nClick \"Repeat\" to try again", colours::Red},
    {"The calibrator did not confirm its output\r\nClick \"Repeat\" to try again", colours::Red},
    {"The meter's calibration word is unreadable\r\nClick \"Repeat\" to try again", colours::Red},
    {"No calibration word fits this reading\r\nClick \"Repeat\" to try again", colours::Red},
};

struct GridLayout {
  const char* format;
  forms::Twips widths[8];
  const char* headers[7];  // columns 1..
};

constexpr GridLayout kUnipolarGrid = {
    "^|^1|^2|^3|^4|^5|^6",
    {450, 1650, 1650, 1210, 1210, 1650, 1200},
    {"Desired\r\nReading", "Current\r\nReading", "Current\r\nCalib", "New\r\nCalib", "New\r\nReading", "Error"}};
constexpr GridLayout kTurnoverGrid = {
    "^|^1|^2|^3|^4|^5|^6|^7",
    {450, 1490, 1490, 1000, 1000, 1490, 1050, 1050},
    {"Desired\r\nReading", "Current\r\nReading", "Current\r\nCalib", "New\r\nCalib", "New\r\nReading", "Turnover",
     "Error"}};

}  // namespace

RangeCalibrationPage::RangeCalibrationPage(frmTarvix& main, Waits& waits, LinkFlags& flags, Tables& tables,
                                           MeterLink& meter, CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      waits_(waits),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      msgCalibGrid(main.msgCalibGrid),
      cmdReady(main.Form().Add<forms::CommandButton>("cmdReady", &main.fraCalib(CalibPage))),
      cmdRepeat(main.Form().Add<forms::CommandButton>("cmdRepeat", &main.fraCalib(CalibPage))),
      cmdStopReset(main.Form().Add<forms::CommandButton>("cmdStopReset", &main.fraCalib(CalibPage))),
      cmdAccept(main.Form().Add<forms::CommandButton>("cmdAccept", &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

void RangeCalibrationPage::layOutPage() {
  forms::Frame& page = main_.fraCalib(CalibPage);
  cmdReady.Move(kReadyLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdReady.setCaption("Ready");
  cmdRepeat.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdRepeat.setCaption("Repeat");
  cmdStopReset.Move(kStopResetLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdStopReset.setCaption(kStop);
  cmdAccept.Move(kAcceptLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdAccept.setCaption("Accept");
  lockPage();
  msgCalibGrid.Move(kGridLeft, kGridTop, kGridWidth, kGridHeight);

  // Box first: a label is drawn over the shape beneath it.
  for (int i = 0; i < 2; ++i) {
    forms::Shape& box = main_.shpInst.Add(main_.Form(), i, &page);
    StyleInstructionLine(main_.lblInst.Add(main_.Form(), i, &page), box);
  }
}

void RangeCalibrationPage::wireHandlers() {
  cmdReady.Click = [this] { cmdReady_Click(); };
  cmdRepeat.Click = [this] { cmdRepeat_Click(); };
  cmdAccept.Click = [this] { cmdAccept_Click(); };
  cmdStopReset.Click = [this] { cmdStopReset_Click(); };
  msgCalibGrid.Click = [this] { msgCalibGrid_Click(); };
}

void RangeCalibrationPage::StartRangeCalibration() {
  phase_ = Phase::Starting;
  main_.EnableProcButtons(false);
  // The page may still offer Ready from the step before; nothing may start until this one is set up.
  lockPage();
  range_.SelectRange(main_.CurrentButton, main_.CurrentStepCode);
  DesiredReadingText = std::to_string(range_.GetRangeNominalCounts());
  TurnoverMode = range_.GetRangeBipolar();

  const std::string input = range_.GetRangeInput();
  main_.SelectOutputSwitch(input);
  main_.InputText = {input, "-" + input};

  main_.ShowCalibPage(CalibPage);
  main_.DiagramRange = range_.GetRangeIndex();
  main_.jumpers().ShowJumpers(main_.DiagramRange);
  main_.inputWiring().ShowInputConnections(main_.DiagramRange);
  SetupCalibGrid();

  range_.ApplyRangeConfig();
  main_.CurrentCalWord = range_.GetRangeCalWord();
  inputApplied_ = false;
  main_.EnableProcButtons(true);
  offerReady();
}

void RangeCalibrationPage::offerReady() {
  phase_ = Phase::SetUp;
  ShowRangeCalMessage(SetJumpersMessage);
  cmdReady.setEnabled(true);
  cmdReady.SetFocus();
}

void RangeCalibrationPage::SetupCalibGrid() {
  const GridLayout& layout = TurnoverMode ? kTurnoverGrid : kUnipolarGrid;
  msgCalibGrid.setRow(0);
  msgCalibGrid.setFormatString(layout.format);
  for (int c = 0; c < msgCalibGrid.Cols(); ++c) msgCalibGrid.setColWidth(c, layout.widths[c]);
  CalGridRowHeightInUse = TurnoverMode ? main_.CalGridTurnoverRowHeight : main_.CalGridRowHeight;
  CalGridVisibleRows = TurnoverMode ? main_.CalGridTurnoverRows : main_.CalGridRows;
  for (int c = 1; c < msgCalibGrid.Cols(); ++c) msgCalibGrid.setTextMatrix(0, c, layout.headers[c - 1]);
  ResetCalibGrid();
}

void RangeCalibrationPage::ResetCalibGrid() {
  msgCalibGrid.setRows(1);
  SelectedRow = 0;
  ShowRangeCalMessage(SettingUpMessage);
  ShowReadyOrRepeat(false);
  cmdAccept.setEnabled(false);
  cmdStopReset.setCaption(kStop);
  cmdStopReset.setEnabled(false);
  msgCalibGrid.setEnabled(true);
}

void RangeCalibrationPage::ShowReadyOrRepeat(bool flag) {
  cmdReady.setLeft(flag ? forms::ParkedLeft : kReadyLeft);
  cmdRepeat.setLeft(flag ? kReadyLeft : forms::ParkedLeft);
  cmdReady.setEnabled(false);
  cmdRepeat.setEnabled(false);
}

void RangeCalibrationPage::lockPage() {
  for (forms::CommandButton* button : {&cmdReady, &cmdRepeat, &cmdStopReset, &cmdAccept}) button->setEnabled(false);
  msgCalibGrid.setEnabled(false);
}

void RangeCalibrationPage::ShowRangeCalMessage(int state) {
  if (state < 0 || state >= static_cast<int>(std::size(kMessages))) return;
  shownMessage_ = state;
  const MessageStyle& message = kMessages[state];
  std::string text = message.text;
  if (state == NoReadingMessage) text.insert(0, meter_.NoReadingText());
  ShowInstructionLine(main_.lblInst(0), main_.shpInst(0), text, message.box,
                      {0, 0, main_.fraInputs.Left() - frmTarvix::PageLeft, kInstructionBand});

  // The cable note belongs to the set-up instruction: it is given (once for each cable) as the set-up starts, and
  // stays as it is when the instruction goes on to ask for Ready.
  if (state == SetJumpersMessage) return;
  forms::Label& note = main_.lblInst(1);
  forms::Shape& noteBox = main_.shpInst(1);
  const std::string cable =
      state == SettingUpMessage ? main_.inputWiring().AcCableMessage(main_.DiagramRange) : "";
  if (cable.empty()) {
    note.setLeft(forms::ParkedLeft);
    noteBox.setLeft(forms::ParkedLeft);
    msgCalibGrid.setHeight(kGridHeight);
    return;
  }
  // The grid makes room for the cable note, which stands centred in the space beneath it.
  msgCalibGrid.setHeight(kGridHeightWithNote);
  const forms::Frame& page = main_.fraCalib(CalibPage);
  const forms::Twips below = kGridTop + kGridHeightWithNote;
  ShowInstructionLine(note, noteBox, cable, colours::Cyan, {0, below, page.Width(), page.Height() - below});
}

void RangeCalibrationPage::HighlightGridRow(int row) {
  // Only a data row can be chosen: the header never is.
  if (row == SelectedRow || row < 1 || row >= msgCalibGrid.Rows()) return;
  UnhighlightGridRow();
  msgCalibGrid.setRow(row);
  for (int c = 1; c < msgCalibGrid.Cols(); ++c) {
    msgCalibGrid.setCol(c);
    msgCalibGrid.setCellBackColor(colours::Cyan);
  }
  SelectedRow = row;
}

void RangeCalibrationPage::UnhighlightGridRow() {
  if (SelectedRow == 0) return;
  msgCalibGrid.setRow(SelectedRow);
  for (int c = 1; c < msgCalibGrid.Cols(); ++c) {
    msgCalibGrid.setCol(c);
    msgCalibGrid.setCellBackColor(msgCalibGrid.BackColor());
  }
  SelectedRow = 0;
}

// --- Buttons and grid clicks: each may run inside any wait of the trials --------------------------------------

void RangeCalibrationPage::cmdRepeat_Click() {
  if (phase_ != Phase::Live || requestPending()) return;
  cmdRepeat.setEnabled(false);
  cmdAccept.setEnabled(false);
  // A row chosen now would count for nothing: the trial starts a row of its own. Stop acts.
  msgCalibGrid.setEnabled(false);
  cmdStopReset.setCaption(kStop);
  // The notice asked for Repeat, which is now greyed: the trial it starts has its own instruction. A clamped word
  // stays reported until a later trial is not clamped.
  if (shownMessage_ != ClampedMessage) ShowRangeCalMessage(StopMessage);
  RepeatRequested = true;
  range_.StopReadingLoop();
}

void RangeCalibrationPage::cmdAccept_Click() {
  if (phase_ != Phase::Live || requestPending() || !rowHasWord(acceptedRow())) return;
  // Nothing changes what is accepted, nor takes its place, once the live reading ends: the page is greyed.
  lockPage();
  ShowRangeCalMessage(RemovingInputMessage);
  AcceptRequested = true;
  range_.StopReadingLoop();
}

void RangeCalibrationPage::cmdStopReset_Click() {
  if (cmdStopReset.Caption() == kStop) {
    if (phase_ == Phase::Trial || phase_ == Phase::Live) flags_.CancelRequested = true;
    return;
  }
  if (phase_ != Phase::Live || requestPending()) return;
  lockPage();
  ShowRangeCalMessage(RemovingInputMessage);
  ResetRequested = true;
  range_.StopReadingLoop();
}

void RangeCalibrationPage::msgCalibGrid_Click() {
  // A row chosen after a request would change what that request acts on; a header click chooses nothing.
  if (phase_ != Phase::Live || requestPending() || msgCalibGrid.MouseRow() < 1) return;
  ClickedRow = msgCalibGrid.Row();
  if (!range_.GetReadingActive()) {
    HighlightGridRow(ClickedRow);
    updateAcceptButton();
  } else {
    GridRowClicked = true;
    range_.StopReadingLoop();
  }
}

int RangeCalibrationPage::acceptedRow() const {
  if (GridRowClicked && ClickedRow >= 1) return ClickedRow;  // highlighted as soon as the live reading has ended
  return SelectedRow >= 1 ? SelectedRow : msgCalibGrid.Rows() - 1;
}

bool RangeCalibrationPage::rowHasWord(int row) const {
  return row >= 1 && row < msgCalibGrid.Rows() && text::IsHex(msgCalibGrid.TextMatrix(row, 4), 4);
}

void RangeCalibrationPage::updateAcceptButton() {
  cmdAccept.setEnabled(phase_ == Phase::Live && !requestPending() && rowHasWord(acceptedRow()));
}

// --- The end of a series of trials ---------------------------------------------------------------------------

void RangeCalibrationPage::AcceptRangeCalibration() {
  lockPage();
  calibrator_.RemoveInputSignal();
  inputApplied_ = false;
  const int row = acceptedRow();
  if (rowHasWord(row)) {
    msgCalibGrid.setRow(row);
    msgCalibGrid.setCol(4);
    const std::string word = msgCalibGrid.Text();
    // An earlier row's word goes back into the meter and is the word the next pass starts from; so does the last
    // row's when no reading showed that the meter took it. After such a failure the next pass reads the word first.
    const bool known = text::IsHex(main_.CurrentCalWord, 4);
    if (word != main_.CurrentCalWord && range_.WriteRangeCalWord(word)) main_.CurrentCalWord = word;
    range_.UpdateGainSlope(msgCalibGrid.TextMatrix(row, 5));
    range_.UpdateCalValue();
    if (!known) forgetCalWord();
  }
  main_.EnableProcButtons(true);
  if (tables_.CurrentTab == kDCTab && main_.CurrentStepCode == kTwoHundredMillivoltStep) {
    ResetCalibGrid();
    offerReady();
    return;
  }
  phase_ = Phase::Idle;
  main_.NextProcedure();
}

void RangeCalibrationPage::EndRangeCalibration() {
  // Nothing on the page may act while the input is removed: a Stop here would cancel the standby's confirmation.
  lockPage();
  ShowRangeCalMessage(RemovingInputMessage);
  flags_.CancelRequested = false;
  calibrator_.RemoveInputSignal();
  inputApplied_ = false;
  ResetCalibGrid();
  main_.EnableProcButtons(true);
  offerReady();
}

}  // namespace tarvix
