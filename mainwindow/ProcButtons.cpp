#include "mainwindow/frmTarvix.h"

#include <utility>

#include "mainwindow/InstructionLine.h"
#include "tables/StepCaptions.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int FirstCycleStep = 14;
constexpr int RestoreConfigButton = 16;
constexpr const char* RestoreConfigCaption = "Rest Config";
constexpr int TCTab = 3;
constexpr int QuasiDiodeGainStep = 30;
constexpr int QuasiDiodeOffsetStep = 31;
// The Done buttons of the pages that leave an input applied or the procedure buttons locked.
constexpr int VFCalibrationDone = 2;
constexpr int ZeroAdjustDone = 4;
constexpr int TrimsDone = 5;
constexpr forms::Twips NoProcedureLineMiddle = 3200;

}  // namespace

void frmTarvix::LoadProcButtons() {
  SequenceLastButton = tables_.Buttons.LastSequenceButton();
  for (int k = 0; k < ProcButtonCount; ++k) {
    const int code = tables_.Buttons.StepCodeForButton(k);
    const std::string caption = code < 0 ? std::string() : StepCaption(code);
    auto& button = cmdCalib(k);
    ButtonStepCode[static_cast<std::size_t>(k)] = code;
    button.setCaption(caption);
    forms::Colour back = colours::ButtonFace;
    if (!caption.empty()) back = k <= SequenceLastButton ? colours::InfoBackground : colours::ScrollBars;
    button.setEnabled(!caption.empty());
    button.setBackColor(back);
    ButtonBackColor[static_cast<std::size_t>(k)] = back;
    button.setVisible(true);
  }
  if (tables_.Comms.DpmPort == 0) {
    for (int k = 0; k < ProcButtonCount; ++k) {
      if (ButtonStepCode[static_cast<std::size_t>(k)] == FirstCycleStep) cmdCalib(k).setEnabled(false);
    }
  }
  if (cmdCalib(RestoreConfigButton).Caption() == RestoreConfigCaption && SavedConfig.empty()) {
    cmdCalib(RestoreConfigButton).setEnabled(false);
  }
}

void frmTarvix::EnableProcButtons(bool flag) {
  for (int k = 0; k < ProcButtonCount; ++k) {
    if (!cmdCalib(k).Caption().empty()) cmdCalib(k).setEnabled(flag);
  }
  if (flag) {
    if (cmdCalib(RestoreConfigButton).Caption() == RestoreConfigCaption && SavedConfig.empty()) {
      cmdCalib(RestoreConfigButton).setEnabled(false);
    } else if (tables_.Comms.DpmPort == 0) {
      for (int k = 0; k < ProcButtonCount; ++k) {
        if (ButtonStepCode[static_cast<std::size_t>(k)] == FirstCycleStep) cmdCalib(k).setEnabled(false);
      }
    }
  }
  cmdSetup.setEnabled(flag);
  ProcButtonsEnabled = flag;
}

void frmTarvix::HighlightProcButton(int index) {
  if (CurrentButton >= 0 && CurrentButton < ProcButtonCount) {
    cmdCalib(CurrentButton).setBackColor(ButtonBackColor[static_cast<std::size_t>(CurrentButton)]);
  }
  CurrentButton = index;
  if (index >= 0 && index < ProcButtonCount) cmdCalib(index).setBackColor(colours::Cyan);
}

void frmTarvix::RegisterProcedure(std::initializer_list<int> stepCodes, const std::function<void()>& start) {
  for (int code : stepCodes) procedures_[code] = start;
}

frmTarvix::NavigationState frmTarvix::HoldNavigation() {
  NavigationState state;
  for (int k = 0; k < ProcButtonCount; ++k) {
    state.buttons[static_cast<std::size_t>(k)] = cmdCalib(k).Enabled();
    cmdCalib(k).setEnabled(false);
  }
  state.setup = cmdSetup.Enabled();
  state.procButtonsEnabled = ProcButtonsEnabled;
  cmdSetup.setEnabled(false);
  ProcButtonsEnabled = false;
  return state;
}

void frmTarvix::RestoreNavigation(const NavigationState& state) {
  for (int k = 0; k < ProcButtonCount; ++k) cmdCalib(k).setEnabled(state.buttons[static_cast<std::size_t>(k)]);
  cmdSetup.setEnabled(state.setup);
  ProcButtonsEnabled = state.procButtonsEnabled;
}

void frmTarvix::lockLeavingPage() {
  if (leaving_.locks++ > 0) return;
  leaving_.page = -1;
  for (int i = 0; i < PageCount; ++i) {
    if (fraCalib(i).Visible() && fraCalib(i).Enabled()) leaving_.page = i;
  }
  if (leaving_.page >= 0) fraCalib(leaving_.page).setEnabled(false);
  leaving_.navigation = HoldNavigation();
}

void frmTarvix::unlockLeavingPage() {
  if (--leaving_.locks > 0) return;
  if (leaving_.page >= 0) fraCalib(leaving_.page).setEnabled(true);
  RestoreNavigation(leaving_.navigation);
}

// The request is abandoned (it sends and writes nothing more) before its output goes to standby: otherwise, still
// polling, it would switch the output back on behind the operator's back. The page left stays locked until the
// request has returned; only then does the way off run, so that nothing the request does on its way out comes back
// over the page the operator chose.
bool frmTarvix::leaveRunningRequest(std::function<void()> wayOff) {
  // Outside a wait only the abandoned request's own code can ask for a way on (its Done's next procedure): the
  // operator's choice is not replaced.
  if (!waits_.Waiting()) return flags_.RequestAbandoned;
  const bool queued = static_cast<bool>(pendingWayOff_);
  pendingWayOff_ = std::move(wayOff);  // the operator's last choice counts, also one made inside the waits below
  if (!queued) {
    lockLeavingPage();
    form_.AfterEvents([this] { takePendingWayOff(); });
  }
  flags_.RequestAbandoned = true;
  flags_.CancelRequested = true;
  instruments_.range.StopReadingLoop();
  if (CommsEstablished) standbyUnderAbandonedRequest();
  return true;
}

// The standby is polled until the calibrator confirms it: sent under the cancel it could only be shown as unknown.
// The request stays suspended under this handler meanwhile, and finds its cancel again once the standby returns
// (unless a Quit inside the standby took over: its own standby and words must go out).
void frmTarvix::standbyUnderAbandonedRequest() {
  flags_.RequestAbandoned = false;
  flags_.CancelRequested = false;
  instruments_.calibrator.StandbyCalibrator();
  if (!pendingWayOff_) return;
  flags_.RequestAbandoned = true;
  flags_.CancelRequested = true;
}

void frmTarvix::takePendingWayOff() {
  auto wayOff = std::exchange(pendingWayOff_, nullptr);
  if (!wayOff) return;  // Quit came first
  flags_.RequestAbandoned = false;
  flags_.CancelRequested = false;
  unlockLeavingPage();
  EnableProcButtons(true);  // as they were when the way off was offered
  wayOff();
}

bool frmTarvix::isWayOff(const forms::Control& control) const {
  if (&control == &cmdQuit || &control == &cmdSetup || &control == &tabCalib) return true;
  return control.Name() == cmdCalib.Name() && tables_.CurrentTab != AnaCalTab;
}

void frmTarvix::cmdCalib_Click(int index) {
  // The analog-output tab's buttons are its page's own steps, which that page holds back while it transfers.
  if (tables_.CurrentTab != AnaCalTab && leaveRunningRequest([this, index] { cmdCalib_Click(index); })) return;
  instruments_.range.ClearReadingFlags();
  ShowSubTypeSelector(false);
  lblNoProcedure.setLeft(forms::ParkedLeft);
  shpNoProcedure.setLeft(forms::ParkedLeft);
  HighlightProcButton(index);
  CurrentStepCode = CurrentButton >= 0 && CurrentButton < ProcButtonCount
                        ? ButtonStepCode[static_cast<std::size_t>(CurrentButton)]
                        : -1;
  // Whatever the page being left still applies goes to standby before another page starts: a page that leaves its
  // output on with the procedure buttons offered (the RTD simulation) would otherwise stay live under the next one.
  if ((tables_.Comms.AutomaticMode && !instruments_.calibrator.CalOutputSafe) ||
      (tables_.CurrentTab == TCTab && CurrentStepCode != QuasiDiodeGainStep && CurrentStepCode != QuasiDiodeOffsetStep)) {
    const LeavingPageLock lock(*this);
    instruments_.calibrator.StandbyCalibrator();
  }
  // A way off taken inside that standby is the operator's later choice: it follows once this handler has returned.
  if (flags_.RequestAbandoned) return;
  // Every procedure of a board tab writes by the meter's kind and board: an image, calibration words, a range set-up.
  // A meter that has not said them gets none of them. (The analog-output page says so on its own page.)
  if (CurrentStepCode >= 0 && tables_.CurrentTab != AnaCalTab && !instruments_.meter.MeterIdentified()) {
    HighlightProcButton(-1);
    CurrentStepCode = -1;
    ShowCalibPage(0);
    ShowInstructionLineAt(lblNoProcedure, shpNoProcedure, MeterNotIdentifiedLine, colours::Red,
                          fraCalib(0).Width(), NoProcedureLineMiddle);
    return;
  }
  if (auto it = procedures_.find(CurrentStepCode); it != procedures_.end()) {
    auto start = it->second;  // a procedure may register others while it runs
    start();
  } else {
    ShowCalibPage(0);
  }
}

void frmTarvix::NextProcedure() {
  if (CurrentButton > SequenceLastButton) return;
  int next = 0;
  for (int k = CurrentButton + 1; k <= SequenceLastButton && k < ProcButtonCount; ++k) {
    if (cmdCalib(k).Enabled()) {
      next = k;
      break;
    }
  }
  cmdCalib_Click(next);
}

void frmTarvix::cmdDone_Click(int index) {
  if (index == VFCalibrationDone || index == ZeroAdjustDone || index == TrimsDone) {
    {
      const LeavingPageLock lock(*this);
      instruments_.calibrator.StandbyCalibrator();
    }
    EnableProcButtons(true);
  }
  NextProcedure();
}

}  // namespace tarvix
