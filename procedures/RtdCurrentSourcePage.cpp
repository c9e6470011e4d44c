#include "procedures/RtdCurrentSourcePage.h"

#include "mainwindow/InstructionLine.h"
#include "procedures/GuardedDone.h"
#include "platform/Text.h"
#include "procedures/WordCorrections.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kJumperBlock = 8;
constexpr int kWiringLayout = 8;  // the four-wire RTD connection
constexpr int kStartWordsAddress = 42;
constexpr const char* kStartWords = "800080008000800080008000";  // words 42 down to 37
constexpr const char* kRangeCode = "50";
constexpr float kSimNoise = 20.0f;
constexpr float kSimNoiseShrink = 0.8f;

constexpr const char* kStaticText =
    "Set jumpers as shown and attach calibrator output to input pins. Set desired reading to 1356.4 deg F for the "
    "standard 357 ohm resistor.  Change the desired reading if a different resistor is to be simulated.";

// The title and the static instruction stand left of the jumper and wiring drawings; the values and buttons
// beneath them.
constexpr forms::Twips kColumnLefts[] = {700, 2900, 5100};
constexpr forms::Twips kColumnWidth = 1800;
constexpr forms::Twips kCaptionTop = 2250;
constexpr forms::Twips kValueTop = 2550;
constexpr forms::Twips kValueHeight = 400;
constexpr forms::Twips kButtonTop = 3500;
constexpr forms::Twips kButtonWidth = 1400;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kCalibLeft = 2300;
constexpr forms::Twips kDoneLeft = 4000;
constexpr forms::Twips kInstructionTop = 4300;
constexpr forms::Twips kInstructionHeight = 900;

}  // namespace

RtdCurrentSourcePage::RtdCurrentSourcePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                                           CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      setUp_([this] {
        meter_.WriteNvmWords(kStartWordsAddress, kStartWords, "");
        return meter_.WriteRangeConfig(tables_.Plans.FilterForButton(main_.CurrentButton), kRangeCode, 1,
                                       tables_.CurrentSCType);
      }),
      shpISD(main.Form().Add<forms::Shape>("shpISD", &main.fraCalib(CalibPage))),
      shpISR(main.Form().Add<forms::Shape>("shpISR", &main.fraCalib(CalibPage))),
      shpISCalib(main.Form().Add<forms::Shape>("shpISCalib", &main.fraCalib(CalibPage))),
      shpISCommand(main.Form().Add<forms::Shape>("shpISCommand", &main.fraCalib(CalibPage))),
      lblStatic(main.lblAA.Add(main.Form(), 20, &main.fraCalib(CalibPage))),
      txtISDesired(main.Form().Add<forms::TextBox>("txtISDesired", &main.fraCalib(CalibPage))),
      lblISReading(main.Form().Add<forms::Label>("lblISReading", &main.fraCalib(CalibPage))),
      lblCALISRC(main.Form().Add<forms::Label>("lblCALISRC", &main.fraCalib(CalibPage))),
      cmdISCalib(main.Form().Add<forms::CommandButton>("cmdISCalib", &main.fraCalib(CalibPage))),
      cmdISDone(main.Form().Add<forms::CommandButton>("cmdISDone", &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

void RtdCurrentSourcePage::layOutPage() {
  forms::Frame& page = main_.fraCalib(CalibPage);
  forms::Label& title = lblISrc.Add(main_.Form(), 0, &page);
  title.Move(200, 150, 5000, 375);
  title.setAlignment(forms::Alignment::Center);
  title.setFont({"MS Sans Serif", 12, true});
  title.setCaption("RTD CURRENT SOURCE");
  lblStatic.Move(300, 700, 4800, 1200);
  lblStatic.setWordWrap(true);
  lblStatic.setCaption(kStaticText);

  // The three values, each a caption over a framed value.
  const char* const captions[] = {"Desired", "Reading", "CALISRC"};
  forms::Shape* frames[] = {&shpISD, &shpISR, &shpISCalib};
  for (int c = 0; c < 3; ++c) {
    frames[c]->Move(kColumnLefts[c] - 100, kCaptionTop - 100, kColumnWidth + 200, kValueTop + kValueHeight + 100 -
                                                                                     (kCaptionTop - 100));
    forms::Label& caption = lblISrc.Add(main_.Form(), c + 1, &page);
    caption.Move(kColumnLefts[c], kCaptionTop, kColumnWidth, 255);
    caption.setAlignment(forms::Alignment::Center);
    caption.setCaption(captions[c]);
  }
  txtISDesired.Move(kColumnLefts[0], kValueTop, kColumnWidth, kValueHeight);
  txtISDesired.setAlignment(forms::Alignment::Center);
  txtISDesired.setText(DefaultDesired);
  for (auto [label, column] : {std::pair{&lblISReading, 1}, std::pair{&lblCALISRC, 2}}) {
    label->Move(kColumnLefts[column], kValueTop, kColumnWidth, kValueHeight);
    label->setAlignment(forms::Alignment::Center);
    label->setBorder(true);
    label->setBackColor(colours::WindowBackground);
  }
  lblISReading.setCaption(DefaultDesired);
  lblCALISRC.setFont({"Courier New", 10, true});
  lblCALISRC.setCaption("0000");

  shpISCommand.Move(kCalibLeft - 150, kButtonTop - 150, kDoneLeft + kButtonWidth - kCalibLeft + 300,
                    kButtonHeight + 300);
  cmdISCalib.Move(kCalibLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdISCalib.setCaption(CalibrateCaption);
  cmdISDone.Move(kDoneLeft, kButtonTop, kButtonWidth, kButtonHeight);
  cmdISDone.setCaption("Done");

  StyleInstructionLine(main_.lblInst.Add(main_.Form(), InstructionIndex, &page),
                       main_.shpInst.Add(main_.Form(), InstructionIndex, &page));
  setPhase(Phase::Idle);
}

void RtdCurrentSourcePage::wireHandlers() {
  cmdISCalib.Click = [this] { cmdISCalib_Click(); };
  cmdISDone.Click = [this] { cmdISDone_Click(); };
  // The page offers the procedure buttons: Done's writes and standby must not run with them.
  GuardDoneButton(main_, cmdISDone, [this] { return phase_ == Phase::Live || (phase_ == Phase::Waiting && onPage()); });
  lblISReading.Click = [this] { lblISReading_Click(); };
  txtISDesired.KeyPress = [this](int& key) { txtISDesired_KeyPress(key); };
  txtISDesired.Change = [this] { txtISDesired_Change(); };
  txtISDesired.LostFocus = [this] { txtISDesired_LostFocus(); };
}

bool RtdCurrentSourcePage::onPage() const { return main_.fraCalib(CalibPage).Visible(); }

void RtdCurrentSourcePage::setPhase(Phase phase) {
  phase_ = phase;
  const bool acting = phase == Phase::Waiting || phase == Phase::Live;
  cmdISCalib.setEnabled(acting && canCorrect());
  cmdISDone.setEnabled(acting);
  txtISDesired.setEnabled(acting);
}

// No correction starts from a word that was never read. Before the set-up the page's start reads it (the procedure
// button tries again); after it, a press reads again a word the page forgot.
bool RtdCurrentSourcePage::canCorrect() const { return CalIsrcValue.has_value() || setUp_.Confirmed(); }

bool RtdCurrentSourcePage::readCalIsrc() {
  const std::string word = meter_.ReadNvmWords(CalIsrcAddress, 1, "");
  CalIsrcValue = UnsignedWordOf(word);
  calIsrcUnconfirmed_ = false;
  lblCALISRC.setCaption(CalIsrcValue ? word : "");
  return CalIsrcValue.has_value();
}

// A write gets no reply: the CALISRC word written is known to be in the meter only once a reading taken with it has
// come back. A reading that fails before that leaves the word unknown; the next press reads it again first.
void RtdCurrentSourcePage::noteReading(bool taken) {
  if (!calIsrcUnconfirmed_) return;
  calIsrcUnconfirmed_ = false;
  if (taken) return;
  CalIsrcValue.reset();
  lblCALISRC.setCaption("");
}

void RtdCurrentSourcePage::StartRTDCurrentSource() {
  // The calibrator's and the meter's waits below run events: no procedure button may start another page in them.
  setPhase(Phase::Starting);
  request_ = Request::None;
  main_.EnableProcButtons(false);
  lblISrc(0).setCaption("RTD CURRENT SOURCE");
  main_.ShowCalibPage(CalibPage);
  main_.jumpers().ShowJumpers(kJumperBlock);
  main_.inputWiring().ShowInputConnections(kWiringLayout);
  calibrator_.SetRtdPt385();

  SettingsSections& settings = tables_.Settings;
  ISDesiredSaved = settings.ISDesired;
  settings.ISDesired = settings.ISDesired.find('.') != std::string::npos
                           ? NormalizeDecimalText(settings.ISDesired, MaxIntDigits)
                           : std::string(DefaultDesired);
  if (settings.ISDesired != ISDesiredSaved) {
    settings.SaveISource();
    ISDesiredSaved = settings.ISDesired;
  }
  txtISDesired.setText(settings.ISDesired);
  ISDesiredValue = static_cast<float>(text::Val(RemoveDecimalPoint(settings.ISDesired)));

  readCalIsrc();
  applyDesired();
  ResetCurrentSourceCalib();
  main_.EnableProcButtons(true);
  setPhase(Phase::Waiting);
  cmdISCalib.SetFocus();
}

void RtdCurrentSourcePage::applyDesired() {
  const std::string& desired = tables_.Settings.ISDesired;
  calibrator_.ApplyTemperatureFar(desired);
  MeterSimulator& sim = meter_.Simulator;
  sim.SimReadingBase = static_cast<float>(text::Val(desired));
  sim.SimReadingDecimal = true;
  sim.SimReadingNoise = kSimNoise;
}

void RtdCurrentSourcePage::ResetCurrentSourceCalib() {
  lblISReading.setCaption("");
  setUp_.Forget();
  cmdISCalib.setCaption(CalibrateCaption);
  ShowISInstruction();
  cmdISCalib.SetFocus();
}

void RtdCurrentSourcePage::ShowISInstruction() { showNotice(Notice::Instruction); }

void RtdCurrentSourcePage::showNotice(Notice notice) {
  const bool first = cmdISCalib.Caption() == CalibrateCaption;
  const std::string tryAgain = std::string(" Click ") + (first ? "\"Calibrate\"" : "\"ReCalib\"") + " to try again.";
  std::string text;
  forms::Colour colour = colours::Red;
  if (!canCorrect()) notice = Notice::WordUnreadable;
  switch (notice) {
    case Notice::Instruction:
      text = first ? "Click \"Calibrate\" to begin calibration" : "Click \"ReCalib\" to recalibrate";
      colour = colours::Cyan;
      break;
    case Notice::WordUnreadable:
      // After the set-up a press reads the word again itself; before it only the procedure button does.
      text = "The meter's CALISRC word could not be read.\r\n" +
             (canCorrect() ? "Nothing was written." + tryAgain
                           : std::string("Check the meter's connection, then click \"RTD Current\"."));
      break;
    case Notice::NoReading:
      text = std::string(meter_.NoReadingText()) + ".\r\nNothing was written." + tryAgain;
      break;
    case Notice::SetUpUnconfirmed:
      text = std::string(meter_.NoReadingText()) + ".\r\nThe meter's set-up was sent but not confirmed." + tryAgain;
      break;
  }
  const forms::Frame& page = main_.fraCalib(CalibPage);
  ShowInstructionLine(main_.lblInst(InstructionIndex), main_.shpInst(InstructionIndex), text, colour,
                      {0, kInstructionTop, page.Width(), kInstructionHeight});
}

// --- Presses ------------------------------------------------------------------------------------------------------

void RtdCurrentSourcePage::cmdISCalib_Click() {
  if (phase_ == Phase::Live) {
    // Carried out by the press whose display this ends.
    request_ = Request::Calibrate;
    range_.SetStopRequested(true);
    return;
  }
  if (phase_ != Phase::Waiting || !onPage() || !canCorrect()) return;
  do {
    request_ = Request::None;
    correct();
    if (!flags_.HardwarePresent) break;
    runLiveDisplay();
  } while (request_ == Request::Calibrate && onPage());
  if (request_ == Request::Done) {
    finish();
    return;
  }
  if (phase_ != Phase::Idle) {
    setPhase(Phase::Waiting);
    // A key in the desired box ended the live display: the operator goes on typing there, and the value stands
    // only once it is entered.
    if (!txtISDesired.HasFocus()) cmdISCalib.SetFocus();
  }
}

void RtdCurrentSourcePage::correct() {
  setPhase(Phase::Correcting);
  if (!CalIsrcValue && !readCalIsrc()) {
    showNotice(Notice::WordUnreadable);
    return;
  }
  // Until a reading was taken with it, the set-up may not be in the meter: each press sends it again.
  const bool setUp = !setUp_.Confirmed();
  if (setUp) {
    main_.EnableProcButtons(false);
    setUp_.Send();
  }
  ShowISInstruction();

  // ReadISReading
  const std::string reading = meter_.ReadMeterReading();
  lblISReading.setCaption(reading);
  meter_.Simulator.SimReadingNoise *= kSimNoiseShrink;
  const auto counts = CountsOfReading(reading);
  noteReading(counts.has_value());
  setUp_.NoteReading(counts.has_value());
  if (!counts) {
    showNotice(setUp ? Notice::SetUpUnconfirmed : Notice::NoReading);
    return;
  }
  // The caption turns to "ReCalib" once a reading was taken with the set-up in the meter.
  if (setUp && setUp_.Confirmed()) {
    cmdISCalib.setCaption(ReCalibCaption);
    ShowISInstruction();
  }

  // AdjustCurrentSourceWord
  const WordCorrection next = AdjustCurrentSource(*CalIsrcValue, ISDesiredValue, *counts);
  CalIsrcValue = static_cast<std::int32_t>(next.Value);
  meter_.WriteNvmWords(CalIsrcAddress, next.Word, "");
  calIsrcUnconfirmed_ = true;
  lblCALISRC.setCaption(next.Word);
}

void RtdCurrentSourcePage::runLiveDisplay() {
  setPhase(Phase::Live);
  cmdISCalib.SetFocus();
  range_.LiveReadingLoop(
      LiveReadingIntervalMs,
      [this] {
        const bool stopping = range_.GetStopRequested();  // a stop asked for is no failed reading
        std::string reading = range_.ReadReadingOrStop();
        if (!stopping) noteReading(CountsOfReading(reading).has_value());
        return reading;
      },
      [this](const std::string& reading) { lblISReading.setCaption(reading); });
  if (phase_ == Phase::Live) setPhase(Phase::Correcting);
}

void RtdCurrentSourcePage::cmdISDone_Click() {
  if (phase_ == Phase::Live) {
    request_ = Request::Done;
    range_.SetStopRequested(true);
    return;
  }
  if (phase_ != Phase::Waiting || !onPage()) return;
  finish();
}

void RtdCurrentSourcePage::finish() {
  setPhase(Phase::Correcting);
  meter_.ResetMeterDefaults();
  // The simulated resistor stays no longer than the page.
  calibrator_.StandbyCalibrator();
  main_.EnableProcButtons(true);
  ResetCurrentSourceCalib();
  setPhase(Phase::Idle);
  main_.NextProcedure();
}

void RtdCurrentSourcePage::lblISReading_Click() {
  if (phase_ == Phase::Live) range_.SetStopRequested(true);
}

// --- Desired reading ------------------------------------------------------------------------------------------

void RtdCurrentSourcePage::txtISDesired_KeyPress(int& keyAscii) {
  if (phase_ == Phase::Live) range_.SetStopRequested(true);
  if (FilterDecimalKey(keyAscii, Entry)) CommitISDesired();
}

void RtdCurrentSourcePage::txtISDesired_Change() { Entry.Update(txtISDesired.Text()); }

void RtdCurrentSourcePage::txtISDesired_LostFocus() { CommitISDesired(); }

void RtdCurrentSourcePage::CommitISDesired() {
  if (phase_ != Phase::Waiting && phase_ != Phase::Live) return;
  SettingsSections& settings = tables_.Settings;
  txtISDesired.setText(NormalizeDecimalText(txtISDesired.Text(), MaxIntDigits));
  settings.ISDesired = txtISDesired.Text();
  if (settings.ISDesired == ISDesiredSaved) return;
  settings.SaveISource();
  ISDesiredSaved = settings.ISDesired;
  ISDesiredValue = static_cast<float>(text::Val(RemoveDecimalPoint(settings.ISDesired)));
  // The calibrator's confirmation runs events: nothing on the page may act until the new output stands.
  const Phase before = phase_;
  setPhase(Phase::Correcting);
  applyDesired();
  if (phase_ == Phase::Correcting) setPhase(before);
}

}  // namespace tarvix
