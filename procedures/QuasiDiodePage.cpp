/*
 * Runs the quasi-diode gain and offset page. Choosing a thermocouple group sends its range code
 * and reads the group's gain and offset words from the meter. Ready starts a run that alternates a
 * live display of the meter's reading with a step on the gain or offset word, and each step writes
 * a new word computed from the reading on display. phase_ decides which handler may act. Words
 * written but not yet followed by a reading are kept in unconfirmed_; when the meter stops
 * answering they are blanked so they are read again, and a range code that was sent but not
 * confirmed is marked Lost so the run loop sends it again.
 */
#include "procedures/QuasiDiodePage.h"

#include <cmath>
#include <utility>

#include "mainwindow/InstructionLine.h"
#include "platform/Text.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kThermocoupleType = 3;
// Boards that are not thermocouple boards get their range code in this word, written as "00"
// followed by the code.
constexpr int kRangeWordAddress = 16;
constexpr int kWiringLayout = 1;
// The simulated noise starts at 0.8, drops to 0.4 after the first offset step or a restarted gain
// step, and during the display shrinks to 0.8 times the distance from its base.
constexpr float kSimNoise = 0.8f;
constexpr float kSimNoiseAfterOffset = 0.4f;
constexpr float kSimNoiseShrink = 0.8f;
// Written to the offset word before the gain is corrected, and shown before a group's words are
// read.
constexpr const char* kZeroWord = "0000";

// Indexed by the option button: index 0 uses range 3, gain word 29, offset word 28 and gain base
// 28432.
struct Group {
  const char* caption;
  int range;
  std::int32_t gainAddr;
  std::int32_t offsetAddr;
  float gainBase;
};
constexpr Group kGroups[] = {
    {"J, K, E, N", 3, 29, 28, 28432.0f},
    {"T, R, S", 5, 45, 44, 28136.0f},
};

// The label is 200 twips narrower than its red box, so the text sits 100 twips in from each side.
struct ErrorStyle {
  const char* text;
  forms::Twips labelWidth;
  forms::Twips boxWidth;
};
// By QDError code.
constexpr ErrorStyle kErrors[] = {
    {"Out of Range", 1360, 1560},     {"CALQDOF Overflow", 2020, 2220}, {"CALQDGN Overflow", 2020, 2220},
    {"No Reading", 1300, 1500},       {"Words Unreadable", 2020, 2220}, {"Calibrator Silent", 2100, 2300},
};

// Each row's name label sits 40 twips below the row top.
constexpr forms::Twips kRowTops[] = {2450, 2850};  // the gain row, the offset row
constexpr forms::Twips kHeadingTop = 2100;
constexpr forms::Twips kNameLeft = 300;
constexpr forms::Twips kPreviousLeft = 1500;
constexpr forms::Twips kCurrentLeft = 2700;
constexpr forms::Twips kTargetLeft = 4200;
constexpr forms::Twips kValueWidth = 1050;
constexpr forms::Twips kValueHeight = 330;
constexpr forms::Twips kReadingLeft = 5700;
constexpr forms::Twips kButtonTop = 3700;
constexpr forms::Twips kButtonWidth = 1200;
constexpr forms::Twips kButtonHeight = 450;
constexpr forms::Twips kButtonPitch = 1350;
constexpr forms::Twips kErrorTop = 4500;
constexpr forms::Twips kInstructionMiddle = 5900;

}  // namespace

QuasiDiodePage::QuasiDiodePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                               CalibratorLink& calibrator, RangeMeasurement& range)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      shpTCType(main.Form().Add<forms::Shape>("shpTCType", &main.fraCalib(CalibPage))),
      fraTCType(main.Form().Add<forms::Frame>("fraTCType", &main.fraCalib(CalibPage))),
      optionsBuilt_([this] {
        // A member set by a lambda creates the control arrays at their place among the single
        // controls, so creation follows declaration order; the value is always true.
        for (int i = 0; i < 2; ++i) optTCType.Add(main_.Form(), i, &fraTCType);
        return true;
      }()),
      lblQDPrevGain(main.Form().Add<forms::Label>("lblQDPrevGain", &main.fraCalib(CalibPage))),
      lblQDGain(main.Form().Add<forms::Label>("lblQDGain", &main.fraCalib(CalibPage))),
      lblQDPrevOffset(main.Form().Add<forms::Label>("lblQDPrevOffset", &main.fraCalib(CalibPage))),
      lblQDOffset(main.Form().Add<forms::Label>("lblQDOffset", &main.fraCalib(CalibPage))),
      lblQDReading(main.Form().Add<forms::Label>("lblQDReading", &main.fraCalib(CalibPage))),
      targetsBuilt_([this] {
        for (int i = 0; i < 2; ++i) {
          shpQDTarget.Add(main_.Form(), i, &main_.fraCalib(CalibPage));
          txtQDTarget.Add(main_.Form(), i, &main_.fraCalib(CalibPage));
        }
        return true;
      }()),
      cmdQDReady(main.Form().Add<forms::CommandButton>("cmdQDReady", &main.fraCalib(CalibPage))),
      cmdQDGain(main.Form().Add<forms::CommandButton>("cmdQDGain", &main.fraCalib(CalibPage))),
      cmdQDOffset(main.Form().Add<forms::CommandButton>("cmdQDOffset", &main.fraCalib(CalibPage))),
      stopsBuilt_([this] {
        for (int i = 0; i < 2; ++i) cmdQDStop.Add(main_.Form(), i, &main_.fraCalib(CalibPage));
        return true;
      }()),
      cmdQDDone(main.Form().Add<forms::CommandButton>("cmdQDDone", &main.fraCalib(CalibPage))),
      shpQDError(main.Form().Add<forms::Shape>("shpQDError", &main.fraCalib(CalibPage))),
      lblQDError(main.Form().Add<forms::Label>("lblQDError", &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

void QuasiDiodePage::layOutPage() {
  forms::Frame& page = main_.fraCalib(CalibPage);
  // Adds one lblQD label: 255 twips high, centred, with its caption.
  auto label = [&](int index, const char* caption, forms::Twips left, forms::Twips top, forms::Twips width) {
    forms::Label& l = lblQD.Add(main_.Form(), index, &page);
    l.Move(left, top, width, 255);
    l.setAlignment(forms::Alignment::Center);
    l.setCaption(caption);
    return &l;
  };
  forms::Label* title = label(0, "QUASI-DIODE GAIN AND OFFSET", 200, 150, 5000);
  // The title is taller and uses a bigger font than the other labels.
  title->setHeight(375);
  title->setFont({"MS Sans Serif", 12, true});
  label(1, "CALQDGN", kNameLeft, kRowTops[0] + 40, 1100);
  label(2, "CALQDOF", kNameLeft, kRowTops[1] + 40, 1100);
  label(3, "Previous", kPreviousLeft, kHeadingTop, kValueWidth);
  label(4, "Current", kCurrentLeft, kHeadingTop, kValueWidth);
  label(5, "Target Reading", kTargetLeft - 200, kHeadingTop, kValueWidth + 400);
  label(6, "Meter Reading", kReadingLeft, kHeadingTop, 2200);

  // The frame around the words, and one around each of the four values.
  shpQDGainOff.Add(main_.Form(), 0, &page).Move(kNameLeft - 100, kHeadingTop - 100, 3800, 1250);
  // The outlines of the four word cells, each 40 twips outside its label.
  const forms::Twips cells[][2] = {{kPreviousLeft, kRowTops[0]}, {kCurrentLeft, kRowTops[0]},
                                   {kPreviousLeft, kRowTops[1]}, {kCurrentLeft, kRowTops[1]}};
  for (int i = 0; i < 4; ++i) {
    shpQDGainOff.Add(main_.Form(), i + 1, &page).Move(cells[i][0] - 40, cells[i][1] - 40, kValueWidth + 80,
                                                       kValueHeight + 80);
  }

  shpTCType.Move(250, 650, 2700, 1150);
  fraTCType.Move(350, 750, 2500, 950);
  fraTCType.setCaption("Thermocouple Type");
  for (int i = 0; i < 2; ++i) {
    // The two options are stacked 300 twips apart inside the frame.
    optTCType(i).Move(250, 300 + 300 * i, 2000, 255);
    optTCType(i).setCaption(kGroups[i].caption);
  }

  forms::Label* values[][2] = {{&lblQDPrevGain, &lblQDGain}, {&lblQDPrevOffset, &lblQDOffset}};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      forms::Label& v = *values[row][col];
      v.Move(col == 0 ? kPreviousLeft : kCurrentLeft, kRowTops[row], kValueWidth, kValueHeight);
      v.setAlignment(forms::Alignment::Center);
      v.setBorder(true);
      v.setBackColor(colours::WindowBackground);
      v.setFont({"Courier New", 10, true});
    }
  }
  // The current words show "0000" until a group's words are read.
  lblQDGain.setCaption(kZeroWord);
  lblQDOffset.setCaption(kZeroWord);
  // The reading spans both rows: 2850 + 330 - 2450 = 730 twips high.
  lblQDReading.Move(kReadingLeft, kRowTops[0], 2200, kRowTops[1] + kValueHeight - kRowTops[0]);
  lblQDReading.setAlignment(forms::Alignment::Center);
  lblQDReading.setBorder(true);
  lblQDReading.setBackColor(colours::WindowBackground);
  lblQDReading.setFont({"MS Sans Serif", 18, true});

  for (int i = 0; i < 2; ++i) {
    shpQDTarget(i).Move(kTargetLeft - 60, kRowTops[i] - 40, kValueWidth + 120, kValueHeight + 80);
    shpQDTarget(i).setFilled(true);
    txtQDTarget(i).Move(kTargetLeft, kRowTops[i], kValueWidth, kValueHeight);
    txtQDTarget(i).setAlignment(forms::Alignment::Center);
  }
  txtQDTarget(0).setText("0.0");
  txtQDTarget(0).setLocked(true);  // the gain step always aims at 0

  // Six buttons in one row, 1350 twips apart: Ready at 300, Done at 300 + 5 * 1350 = 7050.
  forms::CommandButton* buttons[] = {&cmdQDReady, &cmdQDGain, &cmdQDOffset, &cmdQDStop(0), &cmdQDStop(1), &cmdQDDone};
  const char* const captions[] = {"Ready", "Gain", "Offset", "Accept", "Cancel", "Done"};
  for (int i = 0; i < 6; ++i) {
    buttons[i]->Move(kNameLeft + i * kButtonPitch, kButtonTop, kButtonWidth, kButtonHeight);
    buttons[i]->setCaption(captions[i]);
  }

  shpQDError.setFilled(true);
  shpQDError.setFillColor(colours::Red);
  lblQDError.setTransparent(true);
  lblQDError.setAlignment(forms::Alignment::Center);
  lblQDError.setFont({"MS Sans Serif", 9.75, true});
  HideQDError();

  // ShowQDInstruction later moves this line to fit each text.
  StyleInstructionLine(main_.lblInst.Add(main_.Form(), InstructionIndex, &page),
                       main_.shpInst.Add(main_.Form(), InstructionIndex, &page));
  // Everything starts disabled and stays so until StartQuasiDiodeCalibration.
  ResetQDPage();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&optTCType(0), &optTCType(1), &cmdQDReady,
                                                                  &cmdQDGain, &cmdQDOffset, &cmdQDStop(0),
                                                                  &cmdQDStop(1), &cmdQDDone}) {
    c->setEnabled(false);
  }
}

void QuasiDiodePage::wireHandlers() {
  optTCType.Click = [this](int index) { optTCType_Click(index); };
  cmdQDReady.Click = [this] { cmdQDReady_Click(); };
  cmdQDGain.Click = [this] { cmdQDGain_Click(); };
  cmdQDOffset.Click = [this] { cmdQDOffset_Click(); };
  cmdQDStop.Click = [this](int index) { cmdQDStop_Click(index); };
  cmdQDDone.Click = [this] { cmdQDDone_Click(); };
  txtQDTarget.KeyPress = [this](int index, int& key) { txtQDTarget_KeyPress(index, key); };
  txtQDTarget.Change = [this](int index) { txtQDTarget_Change(index); };
  txtQDTarget.LostFocus = [this](int index) { txtQDTarget_LostFocus(index); };
}

// Handlers check this so that a click on a page no longer shown, or under another step, does
// nothing.
bool QuasiDiodePage::onPage() const {
  return main_.fraCalib(CalibPage).Visible() && (stepIs(GainStepCode) || stepIs(OffsetStepCode));
}

// --- Page start and groups --------------------------------------------------------------------------------------

void QuasiDiodePage::StartQuasiDiodeCalibration() {
  // Starting lets optTCType_Click do the group set-up without its Waiting check.
  phase_ = Phase::Starting;
  // The group's writes and reads below run events: no procedure button may start another page in them.
  main_.EnableProcButtons(false);
  ResetQDPage();
  main_.ShowCalibPage(CalibPage);
  main_.inputWiring().ShowInputConnections(kWiringLayout);

  SettingsSections& settings = tables_.Settings;
  // The target is kept normalised, and it is saved only if normalising changed it. QDTargetSaved
  // follows the saved text, so CommitQDTarget can skip a save when nothing changed.
  QDTargetSaved = settings.QDTarget;
  settings.QDTarget = NormalizeDecimalText(settings.QDTarget, MaxIntDigits);
  if (settings.QDTarget != QDTargetSaved) {
    settings.SaveQuasiDiode();
    QDTargetSaved = settings.QDTarget;
  }
  QDTargetValue = static_cast<float>(text::Val(settings.QDTarget));
  txtQDTarget(1).setText(settings.QDTarget);
  // Going from false to true makes the value change, so the group-1 set-up runs even if option 1
  // was already chosen.
  optTCType(1).setValue(false);
  optTCType(1).setValue(true);
  ShowQDIdle();
}

void QuasiDiodePage::optTCType_Click(int index) {
  if (index < 0 || index > 1) return;
  const bool starting = phase_ == Phase::Starting;
  // A user's click counts only while waiting on this page.
  if (!starting && (phase_ != Phase::Waiting || !onPage())) return;
  phase_ = Phase::Starting;
  for (forms::Control* c : std::initializer_list<forms::Control*>{&optTCType(0), &optTCType(1), &cmdQDReady,
                                                                  &cmdQDDone}) {
    c->setEnabled(false);
  }
  // While starting, the caller has already locked the procedure buttons and shows the idle state
  // itself.
  if (!starting) main_.EnableProcButtons(false);

  const Group& group = kGroups[index];
  QDRange = group.range;
  QDGainAddr = group.gainAddr;
  QDOffsetAddr = group.offsetAddr;
  QDGainBase = group.gainBase;
  main_.jumpers().ShowJumpers(QDRange);
  QDRangeCode = tables_.Plans.GetRangeCode(QDRange);
  sendRangeCode();

  // Blanking both words makes readUnknownWords fill both, because it fills only empty captions.
  lblQDGain.setCaption("");
  lblQDOffset.setCaption("");
  // Words written for the group before are of no further interest.
  unconfirmed_.clear();
  QDWordsKnown = readUnknownWords();

  // An offset step simulates readings around the target, a gain step around 0.
  meter_.Simulator.SimReadingBase = stepIs(OffsetStepCode) ? QDTargetValue : 0.0f;
  ShowQDInstruction(0);
  if (!starting) ShowQDIdle();
}

void QuasiDiodePage::sendRangeCode() {
  if (tables_.CurrentSCType == kThermocoupleType) {
    meter_.WriteRangeAndBoardCode(QDRangeCode);
  } else {
    meter_.WriteNvmWords(kRangeWordAddress, "00" + QDRangeCode, "");
  }
  // Becomes Shown when a number is read, and Lost when forgetUnconfirmedWords runs before that.
  rangeCode_ = RangeCode::Sent;
}

bool QuasiDiodePage::readUnknownWords() {
  // Expects 8 hex digits: the gain is unsigned from the first four, and the offset is signed from
  // the last four, only when all 8 came.
  const std::string words = meter_.ReadNvmWords(QDGainAddr, 2, "");
  const auto gain = UnsignedWordOf(words.substr(0, 4));
  const auto offset = SignedWordOf(words.size() == 8 ? words.substr(4) : "");
  // If either word is unreadable, nothing on the page changes.
  if (!gain || !offset) return false;
  // A word the page knows keeps the fraction its last step left.
  if (lblQDGain.Caption().empty()) {
    lblQDGain.setCaption(words.substr(0, 4));
    QDGainValue = static_cast<float>(*gain);
  }
  if (lblQDOffset.Caption().empty()) {
    lblQDOffset.setCaption(words.substr(4));
    QDOffsetValue = static_cast<float>(*offset);
  }
  return true;
}

// A blank word is read again before a step uses it. If it still fails, the error shows and the
// step is skipped.
bool QuasiDiodePage::wordKnown(const forms::Label& word) {
  if (!word.Caption().empty() || readUnknownWords()) return true;
  ShowQDError(WordsUnreadableError);
  return false;
}

// Blanked words are read from the meter again before a step computes from them.
void QuasiDiodePage::forgetUnconfirmedWords() {
  for (forms::Label* word : unconfirmed_) word->setCaption("");
  unconfirmed_.clear();
  // A code already confirmed by a reading stays Shown.
  if (rangeCode_ == RangeCode::Sent) rangeCode_ = RangeCode::Lost;
}

void QuasiDiodePage::ResetQDPage() {
  HideQDError();
  // Giving Gain and Offset Done's colour removes the highlight a run set.
  cmdQDGain.setBackColor(cmdQDDone.BackColor());
  cmdQDOffset.setBackColor(cmdQDDone.BackColor());
  for (int i = 0; i < 2; ++i) {
    shpQDTarget(i).setFillColor(colours::InfoBackground);
    txtQDTarget(i).setBackColor(colours::InfoBackground);
  }
  txtQDTarget(1).setLocked(false);
  lblQDReading.setCaption("");
  lblQDPrevGain.setCaption("");
  lblQDPrevOffset.setCaption("");
}

// Waiting is the only phase in which Ready, Done, the options and a target commit act.
void QuasiDiodePage::ShowQDIdle() {
  phase_ = Phase::Waiting;
  optTCType(0).setEnabled(true);
  optTCType(1).setEnabled(true);
  cmdQDDone.setEnabled(true);
  // No run starts from words that did not come back: choosing a group reads them again.
  cmdQDReady.setEnabled(QDWordsKnown);
  for (forms::CommandButton* b : {&cmdQDGain, &cmdQDOffset, &cmdQDStop(0), &cmdQDStop(1)}) b->setEnabled(false);
  main_.EnableProcButtons(true);
  if (QDWordsKnown) {
    cmdQDReady.SetFocus();
  } else {
    ShowQDError(WordsUnreadableError);
    cmdQDDone.SetFocus();
  }
}

// --- The run ----------------------------------------------------------------------------------------------------

void QuasiDiodePage::cmdQDReady_Click() {
  // Words must be known, because each step starts from the current word.
  if (phase_ != Phase::Waiting || !onPage() || !QDWordsKnown) return;
  phase_ = Phase::Running;
  const bool gainRun = stepIs(GainStepCode);
  cmdQDReady.setEnabled(false);
  optTCType(0).setEnabled(false);
  optTCType(1).setEnabled(false);
  cmdQDDone.setEnabled(false);
  cmdQDStop(1).setEnabled(true);
  main_.EnableProcButtons(false);
  HideQDError();

  // Each run starts with no button taken.
  QDButton = NoButton;
  calibrator_.SetThermocoupleType(QDRange);
  // Nothing is read from a thermocouple the calibrator never confirmed.
  const bool calibratorSilent = !calibrator_.CalOutputConfirmed;
  if (calibratorSilent) QDButton = CancelButton;
  if (!runEnded()) {
    ShowQDInstruction(1);
    // QDStep 0 is the gain step and 1 the offset step. An offset-only run starts directly at the
    // offset step, with Offset offered.
    QDStep = gainRun ? 0 : 1;
    meter_.Simulator.SimReadingBase = gainRun ? 0.0f : QDTargetValue;
    offsetOffered_ = !gainRun;
    acceptOffered_ = false;
    stepFocus_ = gainRun ? &cmdQDGain : &cmdQDOffset;
    // The target is fixed for the run; CommitQDTarget also refuses outside Waiting.
    txtQDTarget(1).setLocked(true);
    // The first step on each word has no earlier point for the secant.
    QDGainFirst = true;
    QDOffsetFirst = true;
    meter_.Simulator.SimReadingNoise = kSimNoise;
    runLoop();
  }
  phase_ = Phase::Ending;
  cmdQDStop(1).setEnabled(false);
  stepFocus_ = nullptr;
  forgetUnconfirmedWords();  // a run cancelled before its last word was shown by a reading
  calibrator_.StandbyCalibrator();
  // Only an accepted gain run passes its final gain word to AverageCalValue.
  if (gainRun && QDButton == AcceptButton) range_.AverageCalValue(QDGainAddr, lblQDGain.Caption(), false);
  ShowQDInstruction(5);
  ResetQDPage();
  ShowQDIdle();
  // Shown last, because ResetQDPage hides the error, and it replaces any unreadable-words notice.
  if (calibratorSilent) ShowQDError(CalibratorSilentError);
}

void QuasiDiodePage::runLoop() {
  while (!runEnded()) {
    // Sent again if a silent meter left it unconfirmed.
    if (rangeCode_ == RangeCode::Lost) {
      sendRangeCode();
      if (runEnded()) return;  // Cancel clicked in its waits
    }
    // The first gain step of a run, or of a restart, zeroes and writes the offset word first.
    if (QDStep == 0 && QDGainFirst) {
      // The gain is always calibrated with a zero offset word.
      lblQDPrevOffset.setCaption("");
      QDOffsetValue = 0.0f;
      writeWord(lblQDOffset, kZeroWord, QDOffsetAddr);
    }
    ShowQDLiveReadings();
    if (runEnded()) return;
    HideQDError();
    // Taken by this round: a Cancel clicked while it writes its word ends the run after the write.
    const int button = std::exchange(QDButton, NoButton);
    // Gain clicked during the offset step restarts the gain correction: both words count as first
    // again, so the next round zeroes the offset again.
    if (button == GainButton && QDStep == 1) {
      QDStep = 0;
      meter_.Simulator.SimReadingNoise = kSimNoiseAfterOffset;
      QDGainFirst = true;
      QDOffsetFirst = true;
      ShowQDInstruction(1);
      offsetOffered_ = false;
    } else if (button == GainButton) {
      gainStep();
    } else if (button == OffsetButton) {
      offsetStep();
    } else {
      // The display ended without a button: the meter stopped answering.
      ShowQDError(NoReadingError);
      // Any words written since the last reading are blanked and read again.
      forgetUnconfirmedWords();
    }
  }
}

// The step computes from the text on display; a display that is not a number blanks the
// unconfirmed words.
bool QuasiDiodePage::readingOnDisplay(float& reading) {
  const auto value = ValueOfReading(lblQDReading.Caption());
  if (!value) {
    ShowQDError(NoReadingError);
    forgetUnconfirmedWords();
    return false;
  }
  reading = static_cast<float>(*value);
  return true;
}

// The caption shows the word before it is written; the word stays unconfirmed until the live loop
// shows a reading.
void QuasiDiodePage::writeWord(forms::Label& current, const std::string& word, std::int32_t address) {
  current.setCaption(word);
  unconfirmed_.push_back(&current);
  meter_.WriteNvmWords(address, word, "");
}

// Previous shows the word that the new one replaces.
void QuasiDiodePage::setWord(forms::Label& current, forms::Label& previous, const std::string& word,
                             std::int32_t address) {
  previous.setCaption(current.Caption());
  writeWord(current, word, address);
}

void QuasiDiodePage::gainStep() {
  float r = 0.0f;
  if (!readingOnDisplay(r)) return;
  // A word read again may be the one the last step started from: the secant has no second point, and starts over.
  const bool first = QDGainFirst || lblQDGain.Caption().empty();
  if (!wordKnown(lblQDGain)) return;
  // Computed from the current gain, the reading on display and the group's gain base.
  const WordCorrection next = QDGainStep(QDGainValue, r, QDGainBase, first, Secant);
  QDGainFirst = false;
  QDGainValue = static_cast<float>(next.Value);
  if (next.Clamped) ShowQDError(GainOverflowError);
  setWord(lblQDGain, lblQDPrevGain, next.Word, QDGainAddr);
  // After a gain step, Offset and Accept are offered, and Offset gets the focus.
  offsetOffered_ = true;
  acceptOffered_ = true;
  stepFocus_ = &cmdQDOffset;
  ShowQDInstruction(2);
}

void QuasiDiodePage::offsetStep() {
  // The step becomes the offset step even if the reading fails, so a later Gain click restarts the
  // gain.
  QDStep = 1;
  meter_.Simulator.SimReadingBase = QDTargetValue;
  float r = 0.0f;
  if (!readingOnDisplay(r)) return;
  const bool first = QDOffsetFirst || lblQDOffset.Caption().empty();
  if (!wordKnown(lblQDOffset)) return;
  const QDOffsetCorrection next = QDOffsetStep(QDOffsetValue, r, QDTargetValue, first, Secant);
  // The reading used was limited, and the display shows that limited value instead.
  if (next.ReadingLimited) {
    ShowQDError(OutOfRangeError);
    lblQDReading.setCaption(text::FormatPattern(next.Reading, "0"));
  }
  // Only the first offset step lowers the noise.
  if (first) meter_.Simulator.SimReadingNoise = kSimNoiseAfterOffset;
  QDOffsetFirst = false;
  QDOffsetValue = static_cast<float>(next.Word.Value);
  if (next.Word.Clamped) ShowQDError(OffsetOverflowError);
  setWord(lblQDOffset, lblQDPrevOffset, next.Word.Word, QDOffsetAddr);
  acceptOffered_ = true;
  // Instruction 3 in a gain run, 4 in an offset-only run.
  ShowQDInstruction(stepIs(GainStepCode) ? 3 : 4);
}

void QuasiDiodePage::ShowQDLiveReadings() {
  std::optional<std::string> simulated;
  if (!runEnded() && flags_.SimulationMode()) {
    meter_.Simulator.SimReadingDecimal = true;
    // Example: a value of 10.5 against a base of 10 gives a noise of 0.5 * 0.8 = 0.4.
    simulated = meter_.ReadMeterDisplay();
    meter_.Simulator.SimReadingNoise =
        std::fabs(meter_.Simulator.SimReadingValue - meter_.Simulator.SimReadingBase) * kSimNoiseShrink;
  }
  // Accept or Cancel taken before the display starts: the run ends without it.
  if (runEnded()) return;
  // Only from here on does a button's stop reach the display: the loop starts without a wait in between.
  phase_ = Phase::Live;
  // Each reading ends the wait for confirmation of the words written before it.
  range_.LiveReadingLoop(
      LiveReadingIntervalMs, [this] { return range_.ReadDisplayOrStop(); },
      [this](const std::string& reading) {
        lblQDReading.setCaption(reading);
        unconfirmed_.clear();  // a reading taken with the words written
        // A number confirms the range code. Of the notices, only No Reading is cleared by it.
        if (ValueOfReading(reading)) {
          rangeCode_ = RangeCode::Shown;
          if (shownError_ == NoReadingError) HideQDError();
        }
        // The step buttons come on with the first reading of each display.
        offerStepButtons(true);
      },
      simulated);
  // Back to Running, where the step buttons are off but Cancel still counts during the writes.
  offerStepButtons(false);
  phase_ = Phase::Running;
}

// Gain is offered only in gain runs, and Accept only once a step was taken and the words are
// shown. The focus moves once, because stepFocus_ is used up.
void QuasiDiodePage::offerStepButtons(bool offered) {
  cmdQDGain.setEnabled(offered && stepIs(GainStepCode));
  cmdQDOffset.setEnabled(offered && offsetOffered_);
  cmdQDStop(0).setEnabled(offered && acceptOffered_ && wordsShown());
  if (offered && stepFocus_ != nullptr) std::exchange(stepFocus_, nullptr)->SetFocus();
}

// --- Buttons during a run ---------------------------------------------------------------------------------------

void QuasiDiodePage::highlight(bool gain) {
  const forms::Colour on = colours::Cyan;
  const forms::Colour off = colours::InfoBackground;
  cmdQDGain.setBackColor(gain ? on : off);
  shpQDTarget(0).setFillColor(gain ? on : off);
  txtQDTarget(0).setBackColor(gain ? on : off);
  cmdQDOffset.setBackColor(gain ? off : on);
  shpQDTarget(1).setFillColor(gain ? off : on);
  txtQDTarget(1).setBackColor(gain ? off : on);
}

void QuasiDiodePage::cmdQDGain_Click() {
  // Only a live display has a loop to stop.
  if (phase_ != Phase::Live) return;
  highlight(true);
  QDButton = GainButton;
  range_.SetStopRequested(true);
}

void QuasiDiodePage::cmdQDOffset_Click() {
  if (phase_ != Phase::Live) return;
  highlight(false);
  QDButton = OffsetButton;
  range_.SetStopRequested(true);
}

void QuasiDiodePage::cmdQDStop_Click(int index) {
  if (index < 0 || index > 1) return;
  // Index 0 is Accept and index 1 is Cancel.
  const int button = index + AcceptButton;
  // Accept keeps the words of the reading on display; Cancel ends the run wherever it is taken.
  if (phase_ != Phase::Live && (button == AcceptButton || phase_ != Phase::Running)) return;
  // Accept also needs the shown words.
  if (button == AcceptButton && !wordsShown()) return;
  QDButton = button;
  // Outside the display, Cancel is only noted for the run to see.
  if (phase_ == Phase::Live) range_.SetStopRequested(true);
}

void QuasiDiodePage::cmdQDDone_Click() {
  if (phase_ != Phase::Waiting || !onPage()) return;
  // In the offset step, Done does nothing here.
  if (stepIs(GainStepCode)) {
    phase_ = Phase::Idle;
    main_.NextProcedure();
  }
}

// --- Notices ----------------------------------------------------------------------------------------------------

void QuasiDiodePage::ShowQDError(int code) {
  // An unknown code keeps the notice that is already shown.
  if (code < 0 || code >= static_cast<int>(std::size(kErrors))) return;
  const ErrorStyle& style = kErrors[code];
  lblQDError.setCaption(style.text);
  // Centred in the 2200-twip reading column: "No Reading", with a box of 1500, starts at 5700 +
  // 350 = 6050.
  const forms::Twips boxLeft = kReadingLeft + (2200 - style.boxWidth) / 2;
  shpQDError.Move(boxLeft, kErrorTop, style.boxWidth, 450);
  lblQDError.Move(boxLeft + 100, kErrorTop + 90, style.labelWidth, 270);
  shpQDError.setVisible(true);
  lblQDError.setVisible(true);
  // Kept so that a number on display clears only the No Reading notice.
  shownError_ = code;
}

void QuasiDiodePage::HideQDError() {
  shownError_ = -1;
  shpQDError.setVisible(false);
  lblQDError.setVisible(false);
}

void QuasiDiodePage::ShowQDInstruction(int step) {
  // Range 3 (J, K, E, N) names type J; the other group names type T.
  const std::string letter = QDRange == 3 ? "J" : "T";
  std::string text;
  double size = 10;
  switch (step) {
    case 0:
      text = "Select alternate T/C type, or set jumpers as shown and connect input\r\nto Calibrator, using Type " +
             letter + " Thermocouple.  Then click \"Ready\".";
      break;
    case 1:
      size = 12;
      text = stepIs(GainStepCode) ? "Click \"Gain\" when the DPM reading has settled."
                                  : "Click \"Offset\" when the DPM reading has settled.";
      break;
    case 2:
      text = "Wait until the DPM reading has settled, then click \"Offset\" to make fine\r\nadjustment of QD offset, "
             "or click \"Gain\" to repeat the gain correction.";
      break;
    case 3:
      text = "Wait until the DPM reading has settled, then click \"Offset\" to repeat the\r\noffset correction, or "
             "click \"Gain\" to restart with the gain correction.";
      break;
    case 4:
      text = "To repeat the offset correction, click \"Offset\"\r\nwhen the DPM reading has settled.";
      break;
    case 5:
      size = 12;
      text = "Click \"Ready\" to start over, or select alternate T/C type.";
      break;
    // An unknown step leaves the instruction as it is.
    default:
      return;
  }
  forms::Label& label = main_.lblInst(InstructionIndex);
  forms::Shape& box = main_.shpInst(InstructionIndex);
  label.setFontSize(size);
  label.setCaption(text);
  // The label's size is read after the caption is set. The line is centred across the frame and
  // around a middle of 5900 twips.
  const forms::Twips left = (main_.fraCalib(CalibPage).Width() - label.Width()) / 2;
  const forms::Twips top = kInstructionMiddle - label.Height() / 2;
  label.Move(left, top, label.Width(), label.Height());
  box.Move(left - 100, top - 60, label.Width() + 200, label.Height() + 120);
}

// --- Target -----------------------------------------------------------------------------------------------------

void QuasiDiodePage::txtQDTarget_KeyPress(int index, int& keyAscii) {
  // Only the offset target is editable; the gain target is locked at 0.0.
  if (index != 1) return;
  if (FilterDecimalKey(keyAscii, Entry)) CommitQDTarget();
}

void QuasiDiodePage::txtQDTarget_Change(int index) {
  // Each change updates the flags, so the next key is judged against the current text.
  if (index == 1) Entry.Update(txtQDTarget(1).Text());
}

void QuasiDiodePage::txtQDTarget_LostFocus(int index) {
  if (index == 1) CommitQDTarget();
}

void QuasiDiodePage::CommitQDTarget() {
  // A run aims at the target it started with.
  if (phase_ != Phase::Waiting) return;
  SettingsSections& settings = tables_.Settings;
  forms::TextBox& box = txtQDTarget(1);
  // The box shows the normalised text too.
  box.setText(NormalizeDecimalText(box.Text(), MaxIntDigits));
  settings.QDTarget = box.Text();
  // An unchanged target is neither saved nor parsed again.
  if (settings.QDTarget == QDTargetSaved) return;
  settings.SaveQuasiDiode();
  QDTargetSaved = settings.QDTarget;
  QDTargetValue = static_cast<float>(text::Val(settings.QDTarget));
}

}  // namespace tarvix
