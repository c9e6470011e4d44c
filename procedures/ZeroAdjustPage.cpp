/*
 * Runs the guided zero adjust of an input board: a set-up start, a series of click-driven steps,
 * and a balance of +10 mV and -10 mV readings repeated until the operator accepts. StartZeroAdjust
 * begins at step 0 and StartZeroAdjustAC3 at step 2. Each cmdZeroAdj click runs the step in
 * ZeroAdjStep, and step 2 hands over to runBalance, whose passes run through GuidedReadingPass.
 * phase_ gates every handler, so a click counts only in the phase that offered it and only while
 * the page is shown.
 */
#include "procedures/ZeroAdjustPage.h"

#include <iterator>

#include "mainwindow/InstructionLine.h"
#include "platform/Text.h"
#include "procedures/GuardedDone.h"
#include "procedures/ReadingRow.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// The CurrentSCType value for which the adjust resistor is R10, the step button stands at 2730,
// and the balance goes on to the DC jumper and duty-cycle steps.
constexpr int kAC2 = 5;
// The scale sent with the range configuration in the set-up.
constexpr int kZeroAdjScale = 4;

constexpr forms::Twips kButtonTop = 5700;
constexpr forms::Twips kButtonWidth = 1300;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kTitleCentre = 3045;
constexpr forms::Twips kTitleTop = 200;
// The reading rows stand beneath the drawings, which reach 1910 twips down the page.
constexpr forms::Twips kReadingTops[] = {2300, 2900};
// The band the instruction and the cable note share on AC3.
constexpr forms::Twips kNoteBandTop = 3735;
// The band runs from 3735 to 3735 + 1845 = 5580, which is 120 twips above the buttons at 5700.
constexpr forms::Twips kNoteBandHeight = 1845;

constexpr const char* kNoDCJumper = "Make sure that the DC jumper is NOT installed";
constexpr const char* kTP1 =
    "Connect external meter to TP1 and adjust R3\r\nfor minimum reading on the external meter.\r\n\r\n"
    "Click \"Next\" when finished.";
constexpr const char* kInstallDCJumper = "Remove the TP1 connection and install\r\nthe DC jumper, then click \"Next\".";
constexpr const char* kRemoveDCJumper = "Remove the DC jumper, then click \"Next\".";
constexpr const char* kDutyCycle = "Adjust R25 for equal duty cycle.\r\n\r\nClick \"Done\" when finished.";

// Left of the frame's edge: a control with no role in the current arrangement is put here.
constexpr forms::Twips kAway = -4000;
constexpr ReadingRowPlace kRowsAway = {kAway, kAway, kAway};
// By mode: 0 no readings, 1 the passes, 2 the AC3 start.
struct Arrangement {
  // kRowsAway hides the two reading rows; ReadingRowOnPage shows them.
  ReadingRowPlace rows;
  bool stepButton;  // cmdZeroAdj at X, else Accept at X
};
// Indexed by the mode of ArrangeZeroAdjControls. Mode 1, used during the balance, puts Accept
// where the step button stood, so the two never share a spot.
constexpr Arrangement kArrangements[] = {
    {kRowsAway, true},
    {ReadingRowOnPage, false},
    {ReadingRowOnPage, true},
};

// Half a width, rounded halves to even: a width of 1455 gives 727.5 and so 728.
forms::Twips halfOf(double twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

}  // namespace

ZeroAdjustPage::ZeroAdjustPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                               CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      pass_(flags, calibrator, range),
      lblTitle(main.lblAA.Add(main.Form(), 12, &main.fraCalib(CalibPage))),
      cmdZeroAdj(main.Form().Add<forms::CommandButton>("cmdZeroAdj", &main.fraCalib(CalibPage))),
      cmdZeroAdjAccept(main.Form().Add<forms::CommandButton>("cmdZeroAdjAccept", &main.fraCalib(CalibPage))),
      cmdZeroAdjOK(main.Form().Add<forms::CommandButton>("cmdZeroAdjOK", &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

// Creates indices 0 and 1 of each control array on the page frame. Index 0 is the +10 mV row and
// the main instruction line; index 1 is the -10 mV row and the cable note.
bool ZeroAdjustPage::buildArrays() {
  forms::Form& form = main_.Form();
  forms::Frame* page = &main_.fraCalib(CalibPage);
  for (int i = 0; i < 2; ++i) shpZeroAdjRdg.Add(form, i, page);
  for (int i = 0; i < 2; ++i) lblZA.Add(form, i, page);
  for (int i = 0; i < 2; ++i) lblZeroAdjRdg.Add(form, i, page);
  for (int i = 0; i < 2; ++i) shpZeroAdj.Add(form, i, page);
  for (int i = 0; i < 2; ++i) lblZeroAdj.Add(form, i, page);
  return true;
}

void ZeroAdjustPage::layOutPage() {
  lblTitle.setFont({"MS Sans Serif", 12, true});
  lblTitle.setAutoSize(true);
  lblTitle.setCaption("ZERO ADJUST");
  // AutoSize sets the width first, and the title is then centred on x = 3045: a width of 2000 puts
  // its left edge at 2045.
  lblTitle.Move(kTitleCentre - halfOf(lblTitle.Width()), kTitleTop, lblTitle.Width(), lblTitle.Height());

  const char* const captions[] = {"+10 mV Reading", "-10 mV Reading"};
  for (int i = 0; i < 2; ++i) {
    LayOutReadingRow(lblZA(i), shpZeroAdjRdg(i), lblZeroAdjRdg(i), kReadingTops[i], captions[i]);
    StyleInstructionLine(lblZeroAdj(i), shpZeroAdj(i));
  }
  // Every button starts parked; the start procedures move the ones they use into place.
  cmdZeroAdj.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdZeroAdj.setCaption("Start");
  cmdZeroAdjAccept.Move(kAway, kButtonTop, kButtonWidth, kButtonHeight);
  cmdZeroAdjAccept.setCaption("Accept");
  cmdZeroAdjOK.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdZeroAdjOK.setCaption("OK");
  cmdDone.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdDone.setCaption("Done");
  // Mode 0 hides the reading rows, and the step buttons stay locked until a start offers one.
  ArrangeZeroAdjControls(0);
  lockPage();
}

void ZeroAdjustPage::wireHandlers() {
  cmdZeroAdj.Click = [this] { cmdZeroAdj_Click(); };
  cmdZeroAdjOK.Click = [this] { cmdZeroAdjOK_Click(); };
  cmdZeroAdjAccept.Click = [this] { cmdZeroAdjAccept_Click(); };
  GuardDoneButton(main_, cmdDone, [this] {
    // The guard answers false outside an offered step or while the page is hidden. On true, the
    // page goes idle with its step buttons locked.
    if (phase_ != Phase::Step || !onPage()) return false;
    phase_ = Phase::Idle;
    lockPage();
    return true;
  });
}

// While the page is hidden, the handlers ignore clicks routed to its buttons.
bool ZeroAdjustPage::onPage() const { return main_.fraCalib(CalibPage).Visible(); }

// Done keeps its state: the start procedures leave it as the last run left it.
void ZeroAdjustPage::lockPage() {
  for (forms::CommandButton* b : {&cmdZeroAdj, &cmdZeroAdjAccept, &cmdZeroAdjOK}) b->setEnabled(false);
}

// --- Start procedures ---------------------------------------------------------------------------------------------

void ZeroAdjustPage::StartZeroAdjust() {
  const bool doneWasEnabled = beginStart();
  parkCableNote();
  // Start, OK and Done stand 1500 twips apart; ArrangeZeroAdjControls(0) then places the step
  // button by board type.
  cmdZeroAdj.setLeft(2730);
  cmdZeroAdjOK.setLeft(4230);
  cmdDone.setLeft(5730);
  main_.ShowCalibPage(CalibPage);
  main_.jumpers().ShowJumpers(0);
  main_.inputWiring().ShowInputConnections(0);
  cmdZeroAdj.setCaption("Start");
  ArrangeZeroAdjControls(0);
  // Step 0 is the 0 V TP1 step, so this start walks through every step.
  ZeroAdjStep = 0;
  finishStart(std::string(GuidedStartText) + "\r\n" + kNoDCJumper, false, doneWasEnabled);
}

void ZeroAdjustPage::StartZeroAdjustAC3() {
  const bool doneWasEnabled = beginStart();
  cmdZeroAdj.setLeft(3480);
  cmdZeroAdjOK.setLeft(4980);
  cmdDone.setLeft(forms::ParkedLeft);  // no Done on this board: the balance moves on by itself
  main_.ShowCalibPage(CalibPage);
  main_.jumpers().ShowJumpers(10);
  main_.inputWiring().ShowInputConnections(0);
  cmdZeroAdj.setCaption("Start");
  for (int i = 0; i < 2; ++i) lblZeroAdjRdg(i).setCaption("");
  ArrangeZeroAdjControls(2);
  // Starting at step 2 makes the first click run the balance at once.
  ZeroAdjStep = 2;
  finishStart(GuidedStartText, true, doneWasEnabled);
}

bool ZeroAdjustPage::beginStart() {
  phase_ = Phase::Starting;
  // Nothing may start another procedure, or leave, inside the waits of the set-up.
  const bool doneWasEnabled = cmdDone.Enabled();
  lockPage();
  cmdDone.setEnabled(false);
  main_.EnableProcButtons(false);
  return doneWasEnabled;
}

void ZeroAdjustPage::finishStart(const std::string& message, bool ac3, bool doneWasEnabled) {
  const forms::Frame& block = main_.fraJumperBlock(main_.CurrentJumperBlock);
  // The message sits midway between the step button's top and the jumper block's height. A button
  // top of 5700 and a block height of 2000 give 3850.
  ZeroAdjMessageY = static_cast<std::int32_t>(text::RoundHalfEven((cmdZeroAdj.Top() + block.Height()) / 2.0));
  ShowZeroAdjMessage(message, ac3 ? ZeroAdjPassMessageY : ZeroAdjMessageY);
  if (ac3) {
    const std::string cable = main_.inputWiring().AcCableMessage(0);
    // Without a cable message the second line is parked. With one, the cable note and the main
    // message are stacked inside the note band.
    if (cable.empty()) {
      parkCableNote();
    } else {
      ShowInstructionLineAt(lblZeroAdj(1), shpZeroAdj(1), cable, colours::Cyan, main_.fraCalib(CalibPage).Width(), 0);
      StackInstructionLines(lblZeroAdj(1), shpZeroAdj(1), lblZeroAdj(0), shpZeroAdj(0), kNoteBandTop,
                            kNoteBandHeight);
    }
  }
  // The filter, range code and board are captured when the lambda is built, before SendSetUp runs
  // it.
  pass_.SendSetUp([this, filter = tables_.Plans.FilterForButton(main_.CurrentButton),
                    range = tables_.Plans.GetRangeCode(0), board = tables_.CurrentSCType] {
    return meter_.WriteRangeConfig(filter, range, kZeroAdjScale, board);
  });
  // The calibrator stays in standby until a step applies a signal.
  calibrator_.StandbyCalibrator();
  main_.EnableProcButtons(true);
  cmdDone.setEnabled(doneWasEnabled);
  offerStep(cmdZeroAdj);
}

void ZeroAdjustPage::offerStep(forms::CommandButton& button) {
  phase_ = Phase::Step;
  button.setEnabled(true);
  button.SetFocus();
}

// --- Steps ----------------------------------------------------------------------------------------------------------

void ZeroAdjustPage::cmdZeroAdj_Click() {
  // Each check turns away a click outside an offered step, while the page is hidden, or on a
  // disabled button.
  if (phase_ != Phase::Step || !onPage() || !cmdZeroAdj.Enabled()) return;
  cmdZeroAdj.setEnabled(false);
  const int step = ZeroAdjStep;
  // ZeroAdjStep already names the next step while this one runs. After the balance on a kAC2
  // board, the next click runs step 3.
  ZeroAdjStep = step + 1;
  if (step < 0 || step > 3) return;
  phase_ = Phase::Busy;
  // Applies a calibrator signal and shows the instruction. While the calibrator's output is
  // unconfirmed, the silent notice is shown with the instruction in red.
  const auto applied = [this](const char* setting, const char* instruction) {
    calibrator_.ApplyInputSignal(setting);
    showInstruction(instruction, calibrator_.CalOutputConfirmed ? "" : GuidedReadingPass::CalibratorSilentNotice,
                    ZeroAdjMessageY);
  };
  switch (step) {
    case 0:
      main_.EnableProcButtons(false);
      // From here the button reads Next, and Done stays disabled until step 3 or a failed balance
      // offers it.
      cmdZeroAdj.setCaption("Next");
      cmdDone.setEnabled(false);
      applied("0 V", kTP1);
      offerStep(cmdZeroAdj);
      break;
    case 1:
      // The calibrator goes to standby while the operator removes the TP1 connection and fits the
      // DC jumper.
      main_.jumpers().ShowA3Pictures(true);
      calibrator_.StandbyCalibrator();
      ShowZeroAdjMessage(kInstallDCJumper, ZeroAdjMessageY);
      offerStep(cmdZeroAdj);
      break;
    case 2:
      runBalance();
      break;
    default:
      applied("2 mV, 300 Hz", kDutyCycle);
      // The last step moves the focus to Done, which the guard accepts in this Step phase.
      offerStep(cmdDone);
      break;
  }
}

void ZeroAdjustPage::runBalance() {
  main_.EnableProcButtons(false);
  ArrangeZeroAdjControls(1);
  for (int i = 0; i < 2; ++i) lblZeroAdjRdg(i).setCaption("");
  // Starting counts for the two polarities. In simulation mode, each measure pass reports the
  // stored value of its polarity.
  main_.PolarityReadings = {3980.0f, 4020.0f};
  int p = 0;
  int f = 0;
  ZeroAdjAccepted = false;
  // Phase -1 only waits for +10 mV to settle, so Accept stays disabled in this first pass.
  bool confirmed = RunZeroAdjPass(-1, 0, ZeroAdjPassMessageY);
  // Measure and adjust take turns, each polarity measured before it is adjusted, until Accept in a measure pass.
  while (confirmed && !ZeroAdjAccepted) {
    // The passes run: wait +10, measure -10, adjust -10, measure +10, adjust +10, measure -10, and
    // so on. f alternates between 0 (measure) and 1 (adjust).
    p = 1 - p;
    confirmed = RunZeroAdjPass(f, p, ZeroAdjPassMessageY);
    f = 1 - f;
    if (!confirmed || ZeroAdjAccepted) break;
    confirmed = RunZeroAdjPass(f, p, ZeroAdjPassMessageY);
    f = 1 - f;
  }
  cmdZeroAdjAccept.setEnabled(false);
  if (!confirmed) {
    // The pass put the output to standby and says why in red: the operator may leave.
    cmdZeroAdjOK.setEnabled(false);
    main_.EnableProcButtons(true);
    offerStep(cmdDone);
    return;
  }
  calibrator_.StandbyCalibrator();
  // Boards other than kAC2 end the procedure here and move on. A kAC2 board goes on to the jumper
  // removal and then, at step 3, the duty cycle.
  if (tables_.CurrentSCType != kAC2) {
    phase_ = Phase::Idle;
    main_.EnableProcButtons(true);
    main_.NextProcedure();
    return;
  }
  ArrangeZeroAdjControls(0);
  main_.jumpers().ShowA3Pictures(false);
  ShowZeroAdjMessage(kRemoveDCJumper, ZeroAdjMessageY);
  offerStep(cmdZeroAdj);
}

// Halves round to even: readings of 3999 and 4002 give 4000.5, shown as 4000.
std::string ZeroAdjustPage::RecommendedReading(float plus, float minus) {
  const float mean = (plus + minus) / 2.0f;
  return std::to_string(text::RoundHalfEven(mean));
}

bool ZeroAdjustPage::RunZeroAdjPass(int phase, int polarity, std::int32_t y) {
  const std::string sign = polarity == 0 ? "+" : "-";
  auto& readings = main_.PolarityReadings;
  const auto index = static_cast<std::size_t>(polarity);
  std::string signal;
  std::string instruction;
  // Phase -1 waits, 0 measures and 1 adjusts. Only the wait and measure passes name a signal; in
  // an adjust pass the signal stays empty.
  if (phase <= 0) {
    signal = sign + "10 mV";
    instruction = "Wait for " + sign + "10 mV reading to settle, then";
    instruction += phase < 0 ? " click \"OK\"."
                             : ":\r\n\r\nClick \"Accept\" if the two readings are equal.\r\nOtherwise, click \"OK\".";
  } else {
    // The resistor to adjust is R10 on a kAC2 board and R9 (A) otherwise.
    const std::string r = tables_.CurrentSCType == kAC2 ? "10" : "9 (A)";
    instruction = "Adjust R" + r + " for desired " + sign + "10 mV reading, then click \"OK\".\r\n\r\n" +
                  std::string(21, ' ') + "Recommended reading:  " + RecommendedReading(readings[0], readings[1]);
  }
  std::optional<float> simulated;
  if (flags_.SimulationMode()) {
    // A simulated measure repeats the stored count. A simulated adjust lands on the mean of the
    // two counts and also sets the other polarity to that mean.
    if (phase <= 0) {
      simulated = readings[index];
    } else {
      const float mean = (readings[0] + readings[1]) / 2.0f;
      readings[1 - index] = mean;
      simulated = mean;
    }
  }
  parkCableNote();
  // The Pass phase lets the OK and Accept handlers act while the pass runs.
  phase_ = Phase::Pass;
  // The wait and measure passes give the readings the adjust pass recommends from.
  const auto end = pass_.Run(signal, simulated, phase <= 0,
            {[&](const std::string& notice) { showInstruction(instruction, notice, y); },
             [&] {
               // Accept is offered only in a measure pass; OK in every pass.
               cmdZeroAdjAccept.setEnabled(phase == 0);
               cmdZeroAdjOK.setEnabled(true);
               cmdZeroAdjOK.SetFocus();
             },
             [&](const std::string& reading) { lblZeroAdjRdg(polarity).setCaption(reading); },
             [&](float counts) { readings[index] = counts; }});
  // Back to Busy, so clicks arriving after the pass are ignored.
  phase_ = Phase::Busy;
  // Only a silent calibrator stops the balance; any other end counts as a finished pass.
  return end != GuidedReadingPass::End::CalibratorSilent;
}

void ZeroAdjustPage::cmdZeroAdjOK_Click() {
  if (phase_ != Phase::Pass || !onPage() || !cmdZeroAdjOK.Enabled()) return;
  cmdZeroAdjAccept.setEnabled(false);
  cmdZeroAdjOK.setEnabled(false);
  // After an Accept the pass refused (its reading was not a number), OK takes the decision back.
  ZeroAdjAccepted = false;
  // OK and Accept both stop the reading loop. They differ only in the flag that runBalance checks
  // after the pass.
  range_.StopReadingLoop();
}

void ZeroAdjustPage::cmdZeroAdjAccept_Click() {
  if (phase_ != Phase::Pass || !onPage() || !cmdZeroAdjAccept.Enabled()) return;
  cmdZeroAdjAccept.setEnabled(false);
  cmdZeroAdjOK.setEnabled(false);
  ZeroAdjAccepted = true;
  range_.StopReadingLoop();
}

// --- Layout -------------------------------------------------------------------------------------------------------

void ZeroAdjustPage::ArrangeZeroAdjControls(int mode) {
  // A mode outside 0..2 leaves the controls where they are.
  if (mode < 0 || mode >= static_cast<int>(std::size(kArrangements))) return;
  const Arrangement& a = kArrangements[mode];
  // The same two positions that the start procedures use for the step button.
  const forms::Twips x = tables_.CurrentSCType == kAC2 ? 2730 : 3480;
  for (int i = 0; i < 2; ++i) PlaceReadingRow(lblZA(i), shpZeroAdjRdg(i), lblZeroAdjRdg(i), a.rows);
  cmdZeroAdj.setLeft(a.stepButton ? x : kAway);
  cmdZeroAdjAccept.setLeft(a.stepButton ? kAway : x);
}

void ZeroAdjustPage::ShowZeroAdjMessage(const std::string& text, std::int32_t y) {
  showMessage(text, y, colours::Cyan);
}

void ZeroAdjustPage::showInstruction(const std::string& instruction, const std::string& notice, std::int32_t y) {
  if (notice.empty()) {
    ShowZeroAdjMessage(instruction, y);
  } else {
    showMessage(GuidedReadingPass::WithNotice(notice, instruction), y, colours::Red);
  }
}

void ZeroAdjustPage::showMessage(const std::string& text, std::int32_t y, forms::Colour colour) {
  ShowInstructionLineAt(lblZeroAdj(0), shpZeroAdj(0), text, colour, main_.fraCalib(CalibPage).Width(), y);
}

void ZeroAdjustPage::parkCableNote() {
  lblZeroAdj(1).setLeft(forms::ParkedLeft);
  shpZeroAdj(1).setLeft(forms::ParkedLeft);
}

}  // namespace tarvix
