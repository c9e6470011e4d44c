/*
 * Runs three guided trims on one calibration page, and is driven by start procedures, Start and OK
 * clicks, and Done. Each start procedure fills a Variant and hands it to startTrim, which
 * positions the page, sends the range configuration through pass_, puts the calibrator on standby
 * and offers Start. Start runs one or two GuidedReadingPass passes, and OK ends the running pass
 * by stopping the range reading loop. Each pass stores its counts in main_.PolarityReadings and
 * marks readingTaken_. phase_ is shared by every handler and decides which click counts, so a
 * click outside its phase does nothing.
 */
#include "procedures/ResistorTrimPage.h"

#include "mainwindow/InstructionLine.h"
#include "platform/Text.h"
#include "procedures/GuardedDone.h"
#include "procedures/ReadingRow.h"
#include "procedures/ResistorTrimArithmetic.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// kAC2 and kAC3 are compared with tables_.CurrentSCType, kTrimScale is the scale given to
// WriteRangeConfig, and kErrorStep is the message step that TrimMessageText turns into "Resistor
// Error".
constexpr int kAC2 = 5;
constexpr int kAC3 = 6;
constexpr int kTrimScale = 4;
constexpr int kErrorStep = 3;

constexpr forms::Twips kButtonTop = 5700;
constexpr forms::Twips kButtonWidth = 1300;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kTitleCentre = 3045;
constexpr forms::Twips kTitleTop = 200;
constexpr forms::Twips kReadingTops[] = {2300, 2900};
constexpr forms::Twips kMessageY = 4660;
constexpr forms::Twips kNoteBandTop = 3735;
constexpr forms::Twips kNoteBandHeight = 1845;
// Sentinel for Variant::diagramRange; it must differ from every range a variant sets (0 and 1
// here).
constexpr int kKeepDiagramRange = -1;

}  // namespace

// What the three start procedures do differently.
struct ResistorTrimPage::Variant {
  const char* title;
  bool twoReadings;
  forms::Twips startLeft;
  forms::Twips okLeft;
  forms::Twips doneLeft;  // ParkedLeft: the trim moves on by itself
  // Passed to ShowJumpers when the trim starts.
  int jumperRange;
  bool dcJumper;  // the AC2 board's DC header drawn shunted
  int wiringRange;
  int diagramRange;  // kKeepDiagramRange leaves it as it is
  const char* okCaption;
  // Seeds TrimStep; R38Step makes Start run a single pass instead of the +200 mV then -200 mV
  // pair.
  int trimStep;
  int rangeIndex;
};

// Members are built in declaration order, so arraysBuilt_ creates the control arrays after the
// reading rows and before the buttons; layOutPage below relies on lblTrimRdg(0) and (1) already
// existing.
ResistorTrimPage::ResistorTrimPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                                   CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      pass_(flags, calibrator, range),
      lblTrimTitle(main.Form().Add<forms::Label>("lblTrimTitle", &main.fraCalib(CalibPage))),
      shpPlusReading(main.shpAA.Add(main.Form(), 7, &main.fraCalib(CalibPage))),
      lblPlusCaption(main.lblAA.Add(main.Form(), 13, &main.fraCalib(CalibPage))),
      shpMinusReading(main.shpAA.Add(main.Form(), 8, &main.fraCalib(CalibPage))),
      lblMinusCaption(main.lblAA.Add(main.Form(), 14, &main.fraCalib(CalibPage))),
      cmdTrimStart(main.Form().Add<forms::CommandButton>("cmdTrimStart", &main.fraCalib(CalibPage))),
      cmdTrimOK(main.Form().Add<forms::CommandButton>("cmdTrimOK", &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

// Two of each array, indexed 0 and 1; the true result exists only to initialise arraysBuilt_.
bool ResistorTrimPage::buildArrays() {
  forms::Form& form = main_.Form();
  forms::Frame* page = &main_.fraCalib(CalibPage);
  for (int i = 0; i < 2; ++i) lblTrimRdg.Add(form, i, page);
  for (int i = 0; i < 2; ++i) shpTrimMsg.Add(form, i, page);
  for (int i = 0; i < 2; ++i) lblTrimMsg.Add(form, i, page);
  return true;
}

// Every button starts parked and disabled; startTrim gives each its variant's position before
// anything is enabled.
void ResistorTrimPage::layOutPage() {
  lblTrimTitle.setFont({"MS Sans Serif", 12, true});
  lblTrimTitle.setAutoSize(true);
  lblTrimTitle.setTop(kTitleTop);
  LayOutReadingRow(lblPlusCaption, shpPlusReading, lblTrimRdg(0), kReadingTops[0], "+200 mV Reading");
  LayOutReadingRow(lblMinusCaption, shpMinusReading, lblTrimRdg(1), kReadingTops[1], "-200 mV Reading");
  PlaceReadingRow(lblPlusCaption, shpPlusReading, lblTrimRdg(0), ReadingRowOnPage);
  PlaceReadingRow(lblMinusCaption, shpMinusReading, lblTrimRdg(1), ReadingRowOnPage);
  for (int i = 0; i < 2; ++i) StyleInstructionLine(lblTrimMsg(i), shpTrimMsg(i));
  cmdTrimStart.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdTrimStart.setCaption("Start");
  cmdTrimOK.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdTrimOK.setCaption("OK");
  cmdDone.Move(forms::ParkedLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdDone.setCaption("Done");
  lockPage();
}

void ResistorTrimPage::wireHandlers() {
  cmdTrimStart.Click = [this] { cmdTrimStart_Click(); };
  cmdTrimOK.Click = [this] { cmdTrimOK_Click(); };
  // Done is accepted only while Start is offered and the page is visible; accepting it returns the
  // page to Idle and disables all three buttons.
  GuardDoneButton(main_, cmdDone, [this] {
    if (phase_ != Phase::Offered || !onPage()) return false;
    phase_ = Phase::Idle;
    lockPage();
    return true;
  });
}

bool ResistorTrimPage::onPage() const { return main_.fraCalib(CalibPage).Visible(); }

void ResistorTrimPage::lockPage() {
  for (forms::CommandButton* b : {&cmdTrimStart, &cmdTrimOK, &cmdDone}) b->setEnabled(false);
}

// --- Start procedures ---------------------------------------------------------------------------------------------

void ResistorTrimPage::StartR13R14Trim() {
  startTrim({"R13/R14 TRIM", true, 2730, 4230, 5730, 0, true, 0, kKeepDiagramRange, "OK", 0, 0});
}

void ResistorTrimPage::StartNegativeGainTrim() {
  startTrim({"NEGATIVE GAIN TRIM", true, 3480, 4980, forms::ParkedLeft, 10, false, 0, 0, "OK", 0, 0});
}

void ResistorTrimPage::StartR38Trim() {
  startTrim({"R38 TRIM", false, 3480, 4980, forms::ParkedLeft, 1, false, 1, 1, "Accept", R38Step, 1});
}

void ResistorTrimPage::startTrim(const Variant& v) {
  // Starting makes every click handler return, and the locked buttons and disabled procedure
  // buttons cover the calibrator and meter waits.
  phase_ = Phase::Starting;
  // Nothing may start another procedure, or leave, inside the waits of the set-up below.
  lockPage();
  main_.EnableProcButtons(false);
  SetTrimTitle(v.title);
  ShowTrimReadingLabels(v.twoReadings);
  cmdTrimStart.setLeft(v.startLeft);
  cmdTrimOK.setLeft(v.okLeft);
  cmdDone.setLeft(v.doneLeft);
  main_.ShowCalibPage(CalibPage);
  main_.jumpers().ShowJumpers(v.jumperRange);
  if (v.dcJumper) main_.jumpers().ShowA3Pictures(true);
  main_.inputWiring().ShowInputConnections(v.wiringRange);
  if (v.diagramRange != kKeepDiagramRange) main_.DiagramRange = v.diagramRange;
  cmdTrimOK.setCaption(v.okCaption);
  for (int i = 0; i < 2; ++i) lblTrimRdg(i).setCaption("");
  cmdTrimStart.setCaption("Start");
  ShowTrimMessage(-1);
  TrimStep = v.trimStep;
  // Filter, range code and board type are copied into the lambda now, so what pass_ sends uses the
  // values current at start.
  pass_.SendSetUp([this, filter = tables_.Plans.FilterForButton(main_.CurrentButton),
                    range = tables_.Plans.GetRangeCode(v.rangeIndex), board = tables_.CurrentSCType] {
    return meter_.WriteRangeConfig(filter, range, kTrimScale, board);
  });
  calibrator_.StandbyCalibrator();
  main_.EnableProcButtons(true);
  phase_ = Phase::Offered;
  cmdDone.setEnabled(v.doneLeft != forms::ParkedLeft);
  cmdTrimStart.setEnabled(true);
  cmdTrimStart.SetFocus();
}

void ResistorTrimPage::SetTrimTitle(const std::string& title) {
  lblTrimTitle.setCaption(title);
  // Centres the autosized title on kTitleCentre; a title 2000 wide gets left 3045 - 1000 = 2045.
  lblTrimTitle.setLeft(kTitleCentre - static_cast<forms::Twips>(text::RoundHalfEven(lblTrimTitle.Width() / 2.0)));
}

void ResistorTrimPage::ShowTrimReadingLabels(bool flag) {
  lblTrimRdg(0).setVisible(flag);
  lblPlusCaption.setVisible(flag);
  shpPlusReading.setVisible(flag);
  // With one reading (R38) the plus row is hidden and the minus row, at index 1, carries the 2 V
  // reading.
  lblMinusCaption.setCaption(flag ? "-200 mV Reading" : "2 V 10 KHz Reading");
}

// --- The passes ---------------------------------------------------------------------------------------------------

void ResistorTrimPage::cmdTrimStart_Click() {
  // The Enabled check also drops a click queued after the button was disabled.
  if (phase_ != Phase::Offered || !onPage() || !cmdTrimStart.Enabled()) return;
  phase_ = Phase::Busy;
  main_.EnableProcButtons(false);
  for (int i = 0; i < 2; ++i) lblTrimRdg(i).setCaption("");
  cmdTrimStart.setEnabled(false);
  cmdDone.setEnabled(false);
  // Cleared so ComputeR13R14Resistors never pairs a reading from an earlier run.
  readingTaken_ = {};
  bool confirmed = RunTrimReadingPass();
  // After a confirmed +200 mV pass, TrimStep 1 runs the -200 mV pass; on AC3 the button reads
  // "Accept" to match message step 1.
  if (confirmed && TrimStep != R38Step) {
    TrimStep = 1;
    if (tables_.CurrentSCType == kAC3) cmdTrimOK.setCaption("Accept");
    confirmed = RunTrimReadingPass();
  }
  if (!confirmed) {
    // The pass put the output to standby and says why in red: the operator may try again or leave.
    if (TrimStep != R38Step) TrimStep = 0;
    main_.EnableProcButtons(true);
    offerStartAndDone();
    return;
  }
  // Only AC2 goes on to compute resistors; any other board type removes the signal and moves
  // straight to the next procedure.
  if (tables_.CurrentSCType != kAC2) {
    calibrator_.StandbyCalibrator();
    phase_ = Phase::Idle;
    main_.EnableProcButtons(true);
    main_.NextProcedure();
    return;
  }
  ComputeR13R14Resistors();
  TrimStep = 0;
  cmdTrimStart.setCaption("Repeat");
  offerStartAndDone();
}

void ResistorTrimPage::offerStartAndDone() {
  phase_ = Phase::Offered;
  cmdTrimStart.setEnabled(true);
  cmdDone.setEnabled(true);
  cmdDone.SetFocus();
}

void ResistorTrimPage::cmdTrimOK_Click() {
  // Disabling OK first means a second click during the stop is ignored; stopping the loop is what
  // returns pass_.Run below.
  if (phase_ != Phase::Pass || !onPage() || !cmdTrimOK.Enabled()) return;
  cmdTrimOK.setEnabled(false);
  range_.StopReadingLoop();
}

bool ResistorTrimPage::RunTrimReadingPass() {
  // Step 0 gives "200 mV" and index 0, R38Step gives "2 V, 10 KHz" and index 1, and step 1 gives
  // "-200 mV" and index 1.
  const std::string setting = TrimStep == R38Step ? "2 V, 10 KHz" : (TrimStep == 0 ? "200 mV" : "-200 mV");
  const std::size_t index = TrimStep == 0 ? 0 : 1;
  auto& readings = main_.PolarityReadings;
  std::optional<float> simulated;
  // Example for AC2 at step 1: with readings[0] at 80000 and NextRandom 0.25, the simulated
  // reading is 80000 - 200 + 100 = 79900. On other boards the simulated -200 mV reading equals the
  // +200 mV one.
  if (flags_.SimulationMode()) {
    if (TrimStep == 0) {
      simulated = 79950.0f + 100.0f * meter_.Simulator.NextRandom();
    } else if (TrimStep == R38Step) {
      simulated = 80000.0f;
    } else if (tables_.CurrentSCType == kAC2) {
      simulated = readings[0] - 200.0f + 400.0f * meter_.Simulator.NextRandom();
    } else {
      simulated = readings[0];
    }
  }
  // Pass is the only phase in which OK counts; Busy afterwards keeps OK and Start inert until the
  // caller decides.
  phase_ = Phase::Pass;
  const auto end = pass_.Run(setting, simulated, true,
            {[this](const std::string& notice) { showTrimMessage(TrimStep, notice); },
             [this] {
               cmdTrimOK.setEnabled(true);
               cmdTrimOK.SetFocus();
             },
             [this, index](const std::string& reading) { lblTrimRdg(static_cast<int>(index)).setCaption(reading); },
             [this, index, &readings](float counts) {
               readings[index] = counts;
               readingTaken_[index] = true;
             }});
  phase_ = Phase::Busy;
  // Only a silent calibrator fails the pass; a pass that ended without a number still returns true
  // and leaves readingTaken_ false for that index.
  return end != GuidedReadingPass::End::CalibratorSilent;
}

void ResistorTrimPage::ComputeR13R14Resistors() {
  const auto& readings = main_.PolarityReadings;
  // Example: plus 80000 and minus 79920 give dev = -0.001, below 0.00116, so row 1 is chosen; the
  // negative sign selects R13 1000 ("10M") and R14 0 ("Nothing").
  const R13R14Resistors r = readingTaken_[0] && readingTaken_[1]
                                ? tarvix::ComputeR13R14Resistors(readings[0], readings[1])
                                : R13R14Resistors{true};
  if (r.Error) {
    ShowTrimMessage(kErrorStep);
    return;
  }
  R13Code = r.R13Code;
  R14Code = r.R14Code;
  ShowTrimMessage(2);
}

// --- Instruction ----------------------------------------------------------------------------------------------------

std::string ResistorTrimPage::TrimMessageText(int step) const {
  // Any step without a case yields an empty text, which showTrimMessage treats as nothing to show.
  switch (step) {
    case -1: {
      std::string text = GuidedStartText;
      if (tables_.CurrentSCType == kAC2) text += "\r\nBe sure to INSTALL the DC jumper";
      return text;
    }
    case 0:
      return "Wait for +200 mV reading to settle, then click \"OK\"";
    case 1:
      return tables_.CurrentSCType == kAC2
                 ? "Wait for -200 mV reading to settle, then click \"OK\""
                 : "Adjust R12 (B) until the -200 mV reading matches\r\nthe +200mV reading, then click \"Accept\"";
    case 2:
      return "Add to R13 --- " + ResistorText(R13Code) + "\r\nAdd to R14 --- " + ResistorText(R14Code);
    case kErrorStep:
      return "Resistor Error";
    case R38Step:
      return "Using the Gold screwdriver, adjust R38 until the 2 V 10 KHz\r\nreading is 79990 (10 counts low), then "
             "click \"Accept\"";
    default:
      return "";
  }
}

void ResistorTrimPage::ShowTrimMessage(int step) { showTrimMessage(step, ""); }

// An empty text leaves both lines as they were.
void ResistorTrimPage::showTrimMessage(int step, const std::string& notice) {
  const std::string text = TrimMessageText(step);
  if (text.empty()) return;
  const forms::Twips width = main_.fraCalib(CalibPage).Width();
  // Red marks the error step or any notice from the pass; the notice is combined with the step's
  // instruction by GuidedReadingPass::WithNotice.
  const bool failed = step == kErrorStep || !notice.empty();
  ShowInstructionLineAt(lblTrimMsg(0), shpTrimMsg(0), notice.empty() ? text : GuidedReadingPass::WithNotice(notice, text),
                        failed ? colours::Red : colours::Cyan, width, kMessageY);
  // The cable note appears only at set-up; otherwise the second line is parked so a note from an
  // earlier start does not linger.
  const std::string cable = step == -1 ? main_.inputWiring().AcCableMessage(main_.DiagramRange) : "";
  if (cable.empty()) {
    lblTrimMsg(1).setLeft(forms::ParkedLeft);
    shpTrimMsg(1).setLeft(forms::ParkedLeft);
    return;
  }
  ShowInstructionLineAt(lblTrimMsg(1), shpTrimMsg(1), cable, colours::Cyan, width, kMessageY);
  StackInstructionLines(lblTrimMsg(1), shpTrimMsg(1), lblTrimMsg(0), shpTrimMsg(0), kNoteBandTop, kNoteBandHeight);
}

}  // namespace tarvix
