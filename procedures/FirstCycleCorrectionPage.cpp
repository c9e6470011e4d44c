/*
 * Builds and runs the first-cycle correction page on calibration frame 3 of the main window.
 * StartFirstCycle sets the board's input points, drawings and status, and enables the buttons. A
 * Ready click runs the FirstCycle collection inside one cancellable meter write sequence, then
 * computes, shows and writes M and B. The FirstCycle callbacks fill the averages grid as each step
 * is averaged, and switch the page to storing when the run reaches its ending. phase_ gates every
 * click, so the Ready handler runs only from the Ready phase and Cancel counts only while
 * collecting.
 */
#include "procedures/FirstCycleCorrectionPage.h"

#include "platform/Text.h"
#include "mainwindow/InstructionLine.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// The Ready caption also carries state: a click while it reads "Repeat" first clears the grids a
// successful run left filled.
constexpr const char* kReady = "Ready";
constexpr const char* kRepeat = "Repeat";
constexpr const char* kRetry = "Retry";
constexpr const char* kMLabel = "M =";
constexpr const char* kBLabel = "B =";
constexpr int kACTab = 1;
constexpr int kLCTab = 2;
constexpr int kTCTab = 3;
constexpr int kThermocoupleType = 3;
constexpr int kRTDType = 8;
// The LC tab draws and measures range index 3; every other tab uses index 0.
constexpr int kLCRangeIndex = 3;
// Added only to the calibrator's copy of each AC input point, after the grid has shown the bare
// point.
constexpr const char* kACFrequency = ", 300 Hz";

// ShowFirstCycleStatus centres the status in the space left of kReadyLeft, so moving the Ready
// button moves the status too.
constexpr forms::Twips kButtonTop = 5700;
constexpr forms::Twips kButtonWidth = 1200;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kReadyLeft = 5500;
constexpr forms::Twips kCancelLeft = 6850;
constexpr forms::Twips kDoneLeft = 8200;
constexpr forms::Twips kBoxMargin = 100;

// width is the label's width for that status; twoLines picks the smaller font and the taller line.
struct StatusStyle {
  forms::Twips width;
  forms::Colour box;
  const char* text;
  bool twoLines = false;
};

// By FirstCycleStatus.
constexpr StatusStyle kStatuses[] = {
    {3000, colours::Cyan, "Set jumpers and apply input\r\nas shown, then click \"Ready\"", true},
    {4480, colours::Cyan, "Click \"Cancel\" to stop collecting data"},
    {4950, colours::Green, "M and B entered into Nonvolatile Memory"},
    {3680, colours::Red, "First Cycle Correction Aborted"},
    {4260, colours::Red, "Timeout waiting for First Cycle data"},
    {4660, colours::Red, "Unable to synchronize First Cycle data"},
    {2560, colours::Red, "First Cycle data error"},
    {4150, colours::Red, "Unable to read meter configuration"},
    {4520, colours::Red, "Calibrator did not confirm its output"},
    {5250, colours::Red, "M and B not entered into Nonvolatile Memory"},
    {4300, colours::Red, "The meter did not return to normal mode:\r\npower-cycle it or run First Cycle again", true},
    {4000, colours::Red, "Earlier correction not back in the meter:\r\nrun First Cycle again to put it back", true},
    {4450, colours::Red, "Normal mode and earlier correction not back:\r\npower-cycle the meter, run First Cycle again",
     true},
};

// Rounds half to even: a span of 1025 twips gives 512.5, which becomes 512.
forms::Twips half(double twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

}  // namespace

// The references bind in declaration order, which is also the creation order. fraMB must exist
// before shpM, lblM, shpB and lblB, because they are placed inside it.
FirstCycleCorrectionPage::FirstCycleCorrectionPage(frmTarvix& main, LinkFlags& flags, Tables& tables,
                                                   MeterLink& meter, FirstCycle& fc)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      fc_(fc),
      msgFC(main.msgFC),
      msgFCAvg(main.msgFCAvg),
      lblTitle(main.lblAA.Add(main.Form(), 2, &main.fraCalib(CalibPage))),
      shpStatus(main.shpInst.Add(main.Form(), StatusIndex, &main.fraCalib(CalibPage))),
      lblStatus(main.lblInst.Add(main.Form(), StatusIndex, &main.fraCalib(CalibPage))),
      cmdFCReady(main.Form().Add<forms::CommandButton>("cmdFCReady", &main.fraCalib(CalibPage))),
      cmdFCCancel(main.Form().Add<forms::CommandButton>("cmdFCCancel", &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))),
      fraMB(main.fraAA.Add(main.Form(), 4, &main.fraCalib(CalibPage))),
      shpM(main.Form().Add<forms::Shape>("shpM", &fraMB)),
      lblM(main.Form().Add<forms::Label>("lblM", &fraMB)),
      shpB(main.Form().Add<forms::Shape>("shpB", &fraMB)),
      lblB(main.Form().Add<forms::Label>("lblB", &fraMB)) {
  // Layout leaves all three buttons disabled, so nothing on the page acts until StartFirstCycle
  // enables them.
  layOutPage();
  wireHandlers();
}

void FirstCycleCorrectionPage::layOutPage() {
  lblTitle.Move(300, 400, 4500, 375);
  lblTitle.setAlignment(forms::Alignment::Center);
  lblTitle.setFont({"MS Sans Serif", 12, true});
  lblTitle.setCaption("FIRST CYCLE CORRECTION");

  StyleInstructionLine(lblStatus, shpStatus);
  lblStatus.setAutoSize(false);  // each status has its own width and height

  cmdFCReady.Move(kReadyLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdFCReady.setCaption(kReady);
  cmdFCCancel.Move(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdFCCancel.setCaption("Cancel");
  cmdDone.Move(kDoneLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdDone.setCaption("Done");
  setButtons(false, false, false);

  // M and B stand beside the working values, beneath the jumper and wiring drawings.
  fraMB.Move(5200, 2050, 4100, 1050);
  fraMB.setBorder(false);
  forms::Twips left = 200;
  // M goes at 200 twips and B at 2200; each label sits 50 twips inside its box.
  for (auto [box, label] : {std::pair{&shpM, &lblM}, std::pair{&shpB, &lblB}}) {
    box->Move(left, 250, 1700, 550);
    box->setFilled(true);
    box->setFillColor(colours::InfoBackground);
    label->Move(left + 50, 370, 1600, 330);
    label->setTransparent(true);
    label->setAlignment(forms::Alignment::Center);
    label->setFont({"MS Sans Serif", 12, true});
    left += 2000;
  }
  lblM.setCaption(kMLabel);
  lblB.setCaption(kBLabel);
}

void FirstCycleCorrectionPage::wireHandlers() {
  cmdFCReady.Click = [this] { cmdFCReady_Click(); };
  cmdFCCancel.Click = [this] { cmdFCCancel_Click(); };
  // step is 1-based and names the row of msgFCAvg that is filled.
  fc_.StepAveraged = [this](int step) { showAverages(step); };
  // After this, cmdFCCancel_Click sees Storing and ignores Cancel.
  fc_.Ending = [this] {
    phase_ = Phase::Storing;
    cmdFCCancel.setEnabled(false);
  };
}

void FirstCycleCorrectionPage::setButtons(bool ready, bool cancel, bool done) {
  cmdFCReady.setEnabled(ready);
  cmdFCCancel.setEnabled(cancel);
  cmdDone.setEnabled(done);
}

void FirstCycleCorrectionPage::StartFirstCycle() {
  // Nothing may start while the page is set up: the output switch's restart wait runs events.
  phase_ = Phase::Starting;
  // The procedure buttons and all three page buttons stay off until the set-up below has finished.
  main_.EnableProcButtons(false);
  setButtons(false, false, false);
  main_.ShowCalibPage(CalibPage);
  // The same index drives the range code, the jumper drawing and the wiring drawing.
  const int rangeIndex = tables_.CurrentTab == kLCTab ? kLCRangeIndex : 0;
  BuildFirstCycleInputs(rangeIndex);
  cmdFCReady.setCaption(kReady);
  main_.jumpers().ShowJumpers(rangeIndex);
  main_.inputWiring().ShowInputConnections(rangeIndex);
  ShowFirstCycleStatus(FirstCycle::SetUpStatus);
  main_.SelectOutputSwitch("V");

  const bool acTab = tables_.CurrentTab == kACTab;
  // On the AC tab Done is hidden, and later runs also keep it disabled.
  cmdDone.setVisible(!acTab);
  main_.EnableProcButtons(true);
  setButtons(true, false, !acTab);
  // Ready is set only after the buttons are enabled, so a click during the set-up returns at once.
  phase_ = Phase::Ready;
  cmdFCReady.SetFocus();
}

// Example on the TC tab with an RTD board (not a thermocouple): 3 steps, "76 mV", "38 mV", "0 V".
// A thermocouple on a DC board gives 5 steps: "+56 mV", "+28 mV", "0 V", "-28 mV", "-56 mV".
void FirstCycleCorrectionPage::BuildFirstCycleInputs(int rangeIndex) {
  fc_.FCRangeCode = tables_.Plans.GetRangeCode(rangeIndex);
  std::string big = "200";
  std::string small = "100";
  if (tables_.CurrentTab == kTCTab) {
    const bool thermocouple = tables_.CurrentSCType == kThermocoupleType;
    big = thermocouple ? "56" : "76";
    small = thermocouple ? "28" : "38";
  }
  const bool acTab = tables_.CurrentTab == kACTab;
  auto& inputs = fc_.FCStepInputs;
  // Index 0 is never used; emptying every entry keeps points 4 and 5 of an earlier five-step board
  // from lingering.
  inputs.fill({});
  std::string sign;
  if (acTab || tables_.CurrentSCType == kRTDType) {
    fc_.FCStepCount = 3;
  } else {
    fc_.FCStepCount = 5;
    sign = "+";
    inputs[4] = "-" + small + " mV";
    inputs[5] = "-" + big + " mV";
  }
  inputs[1] = sign + big + " mV";
  inputs[2] = sign + small + " mV";
  inputs[3] = acTab ? "1 mV" : "0 V";

  // Row 0 is the header, so a three-step board has 4 rows.
  msgFCAvg.setRows(fc_.FCStepCount + 1);
  for (int i = 1; i <= fc_.FCStepCount; ++i) {
    auto& input = inputs[static_cast<std::size_t>(i)];
    msgFCAvg.setTextMatrix(i, 0, input);
    // The grid shows the bare point; the calibrator gets its frequency.
    if (acTab) input += kACFrequency;
  }
  // A new board's points start with empty results and the bare M and B labels.
  ClearFirstCycleGrids();
}

void FirstCycleCorrectionPage::ClearFirstCycleGrids() {
  // Bounded by the grid's rows as well as the step count.
  for (int i = 1; i <= fc_.FCStepCount && i < msgFCAvg.Rows(); ++i) {
    for (int j = 1; j <= firstcycle::Columns; ++j) msgFCAvg.setTextMatrix(i, j, "");
  }
  // Columns 1 to 3 hold M, B and B/M, as filled by showCorrectionRows.
  for (int i = 1; i <= firstcycle::CorrectionRows; ++i) {
    for (int j = 1; j <= 3; ++j) msgFC.setTextMatrix(i, j, "");
  }
  lblM.setCaption(kMLabel);
  lblB.setCaption(kBLabel);
}

void FirstCycleCorrectionPage::ShowFirstCycleStatus(int status) {
  // An unknown status keeps the previous text, colour and width, but the line is still resized and
  // moved.
  const bool known = status >= 0 && status < static_cast<int>(std::size(kStatuses));
  const bool instruction = known && kStatuses[status].twoLines;
  lblStatus.setFontSize(instruction ? 10 : 12);
  forms::Twips width = lblStatus.Width();
  if (known) {
    const StatusStyle& style = kStatuses[status];
    width = style.width;
    shpStatus.setFillColor(style.box);
    lblStatus.setCaption(style.text);
  }
  const forms::Twips top = instruction ? 5700 : 5790;
  const forms::Twips height = instruction ? 495 : 300;
  // Centred in the space left of the Ready button.
  const forms::Twips left = half(cmdFCReady.Left() - width);
  lblStatus.Move(left, top, width, height);
  shpStatus.Move(left - kBoxMargin, top - kBoxMargin, width + 2 * kBoxMargin, height + 2 * kBoxMargin);
}

// Only the first two characters count.
std::string FirstCycleCorrectionPage::HexByteToSigned(std::string_view hex2) {
  auto v = static_cast<std::int64_t>(text::Val("&H" + std::string(hex2.substr(0, 2))));
  // Two's complement of one byte: 128..255 map to -128..-1, so "80" gives 128 - 256 = -128.
  if (v > 127) v -= 256;
  return std::to_string(v);
}

void FirstCycleCorrectionPage::cmdFCReady_Click() {
  // Refuses clicks while starting, running or storing.
  if (phase_ != Phase::Ready) return;
  phase_ = Phase::Collecting;
  main_.EnableProcButtons(false);
  setButtons(false, true, false);
  cmdFCCancel.SetFocus();
  if (cmdFCReady.Caption() == kRepeat) ClearFirstCycleGrids();
  ShowFirstCycleStatus(FirstCycle::CollectingStatus);

  // Stays CancelledStatus if the sequence does not run its body.
  int status = FirstCycle::CancelledStatus;
  bool cancelAfterCollection = false;
  // One sequence from the first change in the meter to the last: a Quit inside it cancels the run and waits until
  // the meter is back in its normal mode with either its new correction or its earlier one.
  meter_.CancellableWriteSequence([&] {
    status = fc_.RunFirstCycle();
    // A run that never changed the meter has no ending.
    phase_ = Phase::Storing;
    cmdFCCancel.setEnabled(false);
    // Cancelled() is read before the request is cleared; the result only decides where the focus
    // goes at the end.
    cancelAfterCollection = flags_.Cancelled();
    flags_.CancelRequested = false;
    // M and B are computed and written only after a complete collection; any other status is
    // reported as it is.
    if (status == FirstCycle::CollectedStatus) status = storeCorrection();
  });

  // Success offers "Repeat" and keeps the results on show. Any failure clears them and offers
  // "Retry".
  if (status == FirstCycle::CollectedStatus) {
    cmdFCReady.setCaption(kRepeat);
  } else {
    ClearFirstCycleGrids();
    cmdFCReady.setCaption(kRetry);
  }
  ShowFirstCycleStatus(status);
  main_.EnableProcButtons(true);
  phase_ = Phase::Ready;
  // On the AC tab Done stays disabled. Elsewhere Done gets the focus, unless the run was
  // cancelled, in which case Ready gets it so the run can be tried again.
  if (tables_.CurrentTab == kACTab) {
    setButtons(true, false, false);
    cmdFCReady.SetFocus();
  } else {
    setButtons(true, false, true);
    if (cancelAfterCollection) {
      cmdFCReady.SetFocus();
    } else {
      cmdDone.SetFocus();
    }
  }
  // Clears any request left over, so the next run starts without one.
  flags_.CancelRequested = false;
}

// mb holds four hex digits, M then B, one byte each. The correction rows are shown whatever the
// outcome.
int FirstCycleCorrectionPage::storeCorrection() {
  const std::string mb = fc_.ComputeFirstCycleMB();
  showCorrectionRows();
  // If the earlier word is restored, the status is DataErrorStatus; otherwise it is
  // CorrectionNotRestoredStatus.
  if (mb.size() != 4) {
    // M or B does not fit a byte: nothing is written, and the earlier correction goes back.
    return fc_.RestoreCorrectionWord("") ? FirstCycle::DataErrorStatus : FirstCycle::CorrectionNotRestoredStatus;
  }
  // Example: "FE05" shows "M = -2" and "B = 5".
  lblM.setCaption("M = " + HexByteToSigned(mb.substr(0, 2)));
  lblB.setCaption("B = " + HexByteToSigned(mb.substr(2, 2)));
  return fc_.StoreFirstCycleMB(mb);
}

// Ignored in every other phase, including Storing once Ending has fired.
void FirstCycleCorrectionPage::cmdFCCancel_Click() {
  if (phase_ == Phase::Collecting) flags_.CancelRequested = true;
}

void FirstCycleCorrectionPage::showAverages(int step) {
  // Steps outside the grid's rows are ignored.
  if (step < 1 || step >= msgFCAvg.Rows()) return;
  const auto& row = fc_.FCMatrix[static_cast<std::size_t>(step - 1)];
  for (int c = 1; c <= firstcycle::Columns; ++c) {
    // The cast truncates toward zero: 1234.7 shows "1234" and -3.9 shows "-3".
    msgFCAvg.setTextMatrix(step, c, std::to_string(static_cast<std::int64_t>(row[static_cast<std::size_t>(c - 1)])));
  }
}

void FirstCycleCorrectionPage::showCorrectionRows() {
  const firstcycle::Correction& correction = fc_.FCCorrection;
  // Without a valid correction (or in simulation, where nothing is computed) a row may hold no number.
  if (!correction.Valid) return;
  for (int k = 1; k <= firstcycle::CorrectionRows; ++k) {
    const double m = correction.RowM[static_cast<std::size_t>(k - 1)];
    const double b = correction.RowB[static_cast<std::size_t>(k - 1)];
    // Each row k shows FCCorrection's M and B for that row, formatted with the patterns given.
    msgFC.setTextMatrix(k, 1, text::FormatPattern(m, "####.#"));
    msgFC.setTextMatrix(k, 2, text::FormatPattern(b, "#####.#"));
    // A row without slope has no ratio.
    msgFC.setTextMatrix(k, 3, m == 0.0 ? std::string() : text::FormatPattern(b / m, "###.#"));
  }
}

}  // namespace tarvix
