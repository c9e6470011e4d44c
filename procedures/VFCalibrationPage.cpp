/*
 * Builds page 13's controls and handles everything on the page outside a run: the layout, the
 * handlers, the start of a range, the reading and showing of its calibration value, the limit
 * boxes and the instruction line. StartVFCalibration selects the range, loads its value and the
 * stored limits, then sets the phase to Waiting, the only phase in which a click counts.
 * main_.CurrentCalWord is shared with the run code, and its halves are shown only while it is
 * twelve hex digits. The instruction line's state decides both its text and whether Ready is
 * offered.
 */
#include "procedures/VFCalibrationPage.h"

#include "platform/Text.h"
#include "mainwindow/InstructionLine.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {


constexpr forms::Twips kButtonTop = 1250;
constexpr forms::Twips kButtonWidth = 1300;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kReadyLeft = 490;
// Ready spans 490 to 1790 twips, so Done starts 300 twips to its right.
constexpr forms::Twips kDoneLeft = 2090;
// The grid stands beneath the jumper and wiring drawings, which reach 1910 twips down the page; the two frames
// stand beside it.
constexpr forms::Twips kGridLeft = 300;
constexpr forms::Twips kGridTop = 2000;
constexpr forms::Twips kGridWidth = 6450;
constexpr forms::Twips kGridHeight = 2400;
// The grid ends at 300 + 6450 = 6750 twips, so the frames stand 200 twips to its right.
constexpr forms::Twips kFrameLeft = 6950;
constexpr forms::Twips kFrameWidth = 2300;
constexpr forms::Twips kFrameHeight = 1050;
constexpr forms::Twips kCalibValuesTop = 2000;
// 2000 + 1050 + 300 gap; the limits frame then ends at 4400, level with the grid's bottom (2000 +
// 2400).
constexpr forms::Twips kErrorLimitsTop = 3350;
// Inside a frame: two columns, a caption over a value.
constexpr forms::Twips kColumnLefts[] = {150, 1200};
constexpr forms::Twips kColumnWidth = 950;
constexpr forms::Twips kCaptionTop = 300;
constexpr forms::Twips kCaptionHeight = 255;
constexpr forms::Twips kValueTop = 580;
constexpr forms::Twips kValueHeight = 315;
// The instruction is centred in this band at the top of the page, left of the drawings.
constexpr forms::Twips kInstructionBand = 1075;

// Appended to the Ready text and the Repeat text, the two states in which the limits may still be
// changed.
constexpr const char* kChangeLimits = "Change the low or high end error limit if desired.";

struct MessageStyle {
  std::string text;
  forms::Colour box;
};

// By VFMessage state; the Ready state has a second text while a limit is missing.
const MessageStyle kReadyStyle = {
    std::string("Set jumpers and apply input as shown, then click \"Ready\".\r\n") + kChangeLimits, colours::Cyan};
const MessageStyle kEnterLimitsStyle = {"Enter the acceptable number of low and high end error counts.",
                                        colours::Cyan};
// Indexed by state minus RepeatMessage: Repeat 0, Limited 1, Reversed 2, NoReading 3,
// CalibratorSilent 4, WordUnreadable 5.
const MessageStyle kRunStyles[] = {
    {std::string("Click \"Repeat\" to make another calibration trial.\r\n") + kChangeLimits, colours::Cyan},
    {"Calculated gain or offset exceeds allowable range.", colours::Red},
    {"Low reading is greater than or equal to high reading.\r\nCheck all connections and try again.", colours::Red},
    {".\r\nCheck all connections and try again.", colours::Red},  // after the meter link's reason
    {"The calibrator did not confirm its output.\r\nCheck all connections and try again.", colours::Red},
    {"The meter's calibration value could not be read.\r\nCheck the meter's connection, then click \"Ready\".",
     colours::Red},
};

}  // namespace

// Members are initialised in declaration order, so fraCalibValues exists before lblVFGain and
// lblVFOffset are added into it.
VFCalibrationPage::VFCalibrationPage(frmTarvix& main, Waits& waits, Tables& tables, MeterLink& meter,
                                     CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      waits_(waits),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      msgVF(main.msgVF),
      cmdVFRdyRpt(main.Form().Add<forms::CommandButton>("cmdVFRdyRpt", &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))),
      fraCalibValues(main.fraAA.Add(main.Form(), 7, &main.fraCalib(CalibPage))),
      lblVFGain(main.Form().Add<forms::Label>("lblVFGain", &fraCalibValues)),
      lblVFOffset(main.Form().Add<forms::Label>("lblVFOffset", &fraCalibValues)),
      fraErrorLimits(main.fraAA.Add(main.Form(), 8, &main.fraCalib(CalibPage))) {
  // layOutPage ends by locking the page, so no control acts before StartVFCalibration enables it.
  layOutPage();
  wireHandlers();
}

void VFCalibrationPage::layOutPage() {
  forms::Frame& page = main_.fraCalib(CalibPage);
  cmdVFRdyRpt.Move(kReadyLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdVFRdyRpt.setCaption(ReadyCaption);
  cmdDone.Move(kDoneLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdDone.setCaption("Done");
  msgVF.Move(kGridLeft, kGridTop, kGridWidth, kGridHeight);

  struct Column {
    int caption;  // lblAA index
    const char* text;
  };
  // Each caption label is taken from the main window's lblAA array at the given index and placed
  // inside the frame.
  auto layOutFrame = [&](forms::Frame& frame, forms::Twips top, const char* caption, const Column (&columns)[2]) {
    frame.Move(kFrameLeft, top, kFrameWidth, kFrameHeight);
    frame.setCaption(caption);
    for (int c = 0; c < 2; ++c) {
      forms::Label& label = main_.lblAA.Add(main_.Form(), columns[c].caption, &frame);
      label.Move(kColumnLefts[c], kCaptionTop, kColumnWidth, kCaptionHeight);
      label.setAlignment(forms::Alignment::Center);
      label.setCaption(columns[c].text);
    }
  };
  layOutFrame(fraCalibValues, kCalibValuesTop, "Calib Values", {{5, "Gain"}, {6, "Offset"}});
  forms::Label* values[] = {&lblVFGain, &lblVFOffset};
  for (int c = 0; c < 2; ++c) {
    values[c]->Move(kColumnLefts[c], kValueTop, kColumnWidth, kValueHeight);
    values[c]->setAlignment(forms::Alignment::Center);
    values[c]->setBorder(true);
    values[c]->setBackColor(colours::WindowBackground);
  }
  layOutFrame(fraErrorLimits, kErrorLimitsTop, "Error Limits", {{7, "Low"}, {8, "High"}});
  for (int i = 0; i < 2; ++i) {
    // Box 0 holds the low-end limit, box 1 the high-end one; six characters match what
    // VFLimitBoxText shows.
    forms::TextBox& box = txtVFLim.Add(main_.Form(), i, &fraErrorLimits);
    box.Move(kColumnLefts[i], kValueTop, kColumnWidth, kValueHeight);
    box.setAlignment(forms::Alignment::Center);
    box.setMaxLength(VFLimitDigits);
  }

  StyleInstructionLine(main_.lblInst.Add(main_.Form(), InstructionIndex, &page),
                       main_.shpInst.Add(main_.Form(), InstructionIndex, &page));
  lockPage();
}

void VFCalibrationPage::wireHandlers() {
  cmdVFRdyRpt.Click = [this] { cmdVFRdyRpt_Click(); };
  txtVFLim.KeyPress = [this](int index, int& key) { txtVFLim_KeyPress(index, key); };
  txtVFLim.LostFocus = [this](int index) { txtVFLim_LostFocus(index); };
  // The main window's handler of its Done buttons puts the output to standby and moves on; nothing on this page,
  // and no procedure button, may act inside that standby's waits and put the output back on.
  const auto done = cmdDone.Click;
  // The earlier handler was copied before this assignment, so the wrapper calls the main window's
  // handler rather than itself.
  cmdDone.Click = [this, done] {
    if (!clickCounts()) return;
    phase_ = Phase::Idle;
    lockPage();
    main_.EnableProcButtons(false);
    done();
  };
}

// A hidden page, a run in progress or a page not yet started ignores the click.
bool VFCalibrationPage::clickCounts() const {
  return phase_ == Phase::Waiting && main_.fraCalib(CalibPage).Visible();
}

void VFCalibrationPage::lockPage() {
  // Only the page's own controls; the procedure buttons are enabled and disabled separately
  // through the main window.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&cmdVFRdyRpt, &cmdDone, &txtVFLim(0), &txtVFLim(1)}) {
    c->setEnabled(false);
  }
}

// The page is locked and the procedure buttons disabled until the range is known and its value
// read, so nothing acts during those reads.
void VFCalibrationPage::StartVFCalibration() {
  phase_ = Phase::Starting;
  lockPage();
  ShowVFMessage(HiddenMessage);
  main_.EnableProcButtons(false);
  // The range must be selected before its inputs are read; the output switch is set for the zero
  // input, the first one a trial applies.
  range_.SelectRange(main_.CurrentButton, main_.CurrentStepCode);
  main_.InputText = {range_.GetRangeZeroInput(), range_.GetRangeHighInput()};
  main_.SelectOutputSwitch(main_.InputText[0]);
  main_.ShowCalibPage(CalibPage);
  const int k = range_.GetRangeIndex();
  main_.jumpers().ShowJumpers(k);
  main_.inputWiring().ShowInputConnections(k);
  cmdVFRdyRpt.setCaption(ReadyCaption);
  msgVF.setRows(1);
  VFRow = 0;
  // Any range index outside 0..2 gives no constants.
  const auto constants = VFRangeConstantsOf(k);
  if (!constants) {
    // No VF range: nothing on the page can be calibrated, and the operator may choose another procedure.
    phase_ = Phase::Idle;
    main_.EnableProcButtons(true);
    return;
  }
  Range = *constants;

  // The result is not needed here: calWordUnread_, set inside, decides the start message.
  loadCalWord();
  const SettingsSections& settings = tables_.Settings;
  // A stored limit longer than six characters shows as its number: "1234567" is held to 999999.
  txtVFLim(0).setText(VFLimitBoxText(settings.VFLow));
  txtVFLim(1).setText(VFLimitBoxText(settings.VFHigh));

  phase_ = Phase::Waiting;
  cmdDone.setEnabled(true);
  txtVFLim(0).setEnabled(true);
  txtVFLim(1).setEnabled(true);
  showStartMessage(true);
  main_.EnableProcButtons(true);
}

// The value counts as known only when it is exactly twelve hex digits; a cleared one is not.
bool VFCalibrationPage::calWordKnown() const { return text::IsHex(main_.CurrentCalWord, 12); }

// A gain outside 0.5..2.0, for example a field of 040000 (0.25), is replaced by the range's
// nominal value; if that write fails, the value read stays and its gain is kept.
bool VFCalibrationPage::loadCalWord() {
  range_.ApplyVFRangeConfig();
  main_.CurrentCalWord = range_.GetRangeCalWord();
  calWordUnconfirmed_ = false;
  calWordUnread_ = !calWordKnown();
  if (calWordUnread_) {
    // Nothing is judged from a value that did not come back, and nothing replaces it.
    showCalWord();
    return false;
  }
  VFGain = VFGainOf(main_.CurrentCalWord);
  if (!VFGainPlausible(VFGain)) {
    const std::string nominal = RangeMeasurement::NominalVFWords(range_.GetRangeIndex());
    if (range_.WriteRangeCalWord(nominal)) {
      main_.CurrentCalWord = nominal;
      calWordUnconfirmed_ = true;
    }
    VFGain = VFGainOf(main_.CurrentCalWord);
  }
  showCalWord();
  VFOffset = VFOffsetOf(main_.CurrentCalWord);
  return true;
}

void VFCalibrationPage::forgetCalWord() {
  // The meter may still hold the value before the one last written: the next Ready reads it again before it
  // measures or corrects from it, and until then the page shows none.
  main_.CurrentCalWord.clear();
  // The step's copy is cleared too, so no stale value is taken from it.
  range_.StepCalWord.clear();
  showCalWord();
}

void VFCalibrationPage::showCalWord() {
  const std::string& word = main_.CurrentCalWord;
  const bool known = calWordKnown();
  // The gain is the last six digits and the offset the first six, following the layout of the
  // value.
  lblVFGain.setCaption(known ? word.substr(6) : "");
  lblVFOffset.setCaption(known ? word.substr(0, 6) : "");
}

// --- Error limits ----------------------------------------------------------------------------------------------

bool VFCalibrationPage::limitsEntered() const {
  // An empty stored limit means the operator has not entered it yet.
  return !tables_.Settings.VFLow.empty() && !tables_.Settings.VFHigh.empty();
}

// Digits and Backspace pass through unchanged; every other key is swallowed, and Enter commits
// both boxes.
void VFCalibrationPage::txtVFLim_KeyPress(int index, int& keyAscii) {
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == forms::TextBox::KeyBackspace) return;
  const bool enter = keyAscii == forms::TextBox::KeyEnter;
  keyAscii = 0;
  if (!enter) return;
  if (txtVFLim(index).Text().empty()) txtVFLim(index).setText("0");
  CommitVFLimits();
  forms::TextBox& other = txtVFLim(1 - index);
  // Set after the commit, so this focus wins over the focus the commit gave Ready.
  if (other.Text().empty()) other.SetFocus();
}

void VFCalibrationPage::txtVFLim_LostFocus(int index) {
  // An empty box that loses focus counts as a limit of 0.
  if (txtVFLim(index).Text().empty()) txtVFLim(index).setText("0");
  // The focus goes where the operator sent it: taking it to Ready here would let the next Enter start a run.
  commitVFLimits(false);
}

void VFCalibrationPage::CommitVFLimits() { commitVFLimits(true); }

void VFCalibrationPage::commitVFLimits(bool moveFocus) {
  SettingsSections& settings = tables_.Settings;
  settings.VFLow = txtVFLim(0).Text();
  settings.VFHigh = txtVFLim(1).Text();
  // Both texts are stored even when one is empty, but they are saved only once both are present.
  if (settings.VFLow.empty() || settings.VFHigh.empty()) return;
  settings.SaveVFLimits();
  // After a run the caption is Repeat, and the run's message is left in place.
  if (cmdVFRdyRpt.Caption() == ReadyCaption) showStartMessage(moveFocus);
}

// --- Instruction line ------------------------------------------------------------------------------------------

void VFCalibrationPage::showStartMessage(bool moveFocus) {
  // The unreadable notice waits until both limits are in; until then the Ready state asks for
  // them.
  showVFMessage(limitsEntered() && calWordUnread_ ? WordUnreadableMessage : ReadyMessage, moveFocus);
}

void VFCalibrationPage::ShowVFMessage(int state) { showVFMessage(state, true); }

// The fill is reset to cyan even when hiding; a hidden or unknown state finds no style and returns
// with Ready left as it was.
void VFCalibrationPage::showVFMessage(int state, bool moveFocus) {
  forms::Label& label = main_.lblInst(InstructionIndex);
  forms::Shape& box = main_.shpInst(InstructionIndex);
  box.setFillColor(colours::Cyan);
  const bool shown = state != HiddenMessage;
  label.setVisible(shown);
  box.setVisible(shown);

  const MessageStyle* style = nullptr;
  bool readyOffered = true;
  forms::Control* focus = &cmdVFRdyRpt;
  // The focus goes to the first empty limit box, the low one before the high one.
  if (state == ReadyMessage && !limitsEntered()) {
    style = &kEnterLimitsStyle;
    readyOffered = false;
    focus = tables_.Settings.VFLow.empty() ? &txtVFLim(0) : &txtVFLim(1);
  } else if (state == ReadyMessage) {
    style = &kReadyStyle;
  } else if (state >= RepeatMessage && state < RepeatMessage + static_cast<int>(std::size(kRunStyles))) {
    style = &kRunStyles[state - RepeatMessage];
  }
  if (!style) return;

  // The band runs up to the input-drawings frame; while that frame has no positive left edge, it
  // spans the whole page.
  const forms::Twips drawings = main_.fraInputs.Left() > 0 ? main_.fraInputs.Left() - frmTarvix::PageLeft
                                                            : main_.fraCalib(CalibPage).Width();
  std::string text = style->text;
  // The meter link's reason is put before the style's text, which starts with a full stop.
  if (state == NoReadingMessage) text.insert(0, meter_.NoReadingText());
  ShowInstructionLine(label, box, text, style->box, {0, 0, drawings, kInstructionBand});
  // Ready is offered only when both limits are stored.
  cmdVFRdyRpt.setEnabled(readyOffered);
  if (moveFocus) focus->SetFocus();
}

}  // namespace tarvix
