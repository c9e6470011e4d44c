/*
 * Builds and runs the setup page, where the operator picks automatic or manual mode, the
 * calibrator and meter ports and the output switch, and then opens the instruments. cmdSetup_Click
 * shows the page and copies tables_.Comms into the options while SetupOptionsBusy holds the option
 * handlers quiet. After that, each option click runs its rule through runOptionRule, and
 * ApplySetupChoices stores the chosen ports and mode, dropping the connection when they changed.
 * cmdEstablish_Click opens the calibrator, then the meter, and identifies the meter, with
 * dlgSCType asked when its kind or board is unknown. It reports the result in a status box sized
 * to its text, while establishing_ keeps a second click and the option handlers out.
 */
#include "mainwindow/frmTarvix.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int VFType = 4;
constexpr int NvmRangeWord = 0x10;
const char* const DefaultRangeWord = "0060";
constexpr const char* NotIdentifiedStatus = "Meter not identified";
constexpr const char* ChoiceMissedStatus = "Meter not identified: it did not take the type chosen";

// Port 1 is COM1 and 2 is COM2; any other value gives an empty name, so an error on such a port
// reads "Error on : ...".
const char* calPortName(int port) { return port == 1 ? "COM1" : (port == 2 ? "COM2" : ""); }
// 0 is the calibrator's own UUT port. Every value other than 0 and 1 is named COM2, matching
// selectedDpmPort, which returns 2 when neither of the other meter options is set.
const char* dpmPortName(int port) { return port == 0 ? "Calibrator" : (port == 1 ? "COM1" : "COM2"); }

// The status box reaches this far beyond its text on either side, and is never lower than one line needs.
constexpr forms::Twips StatusMargin = 100;
constexpr forms::Twips StatusBoxHeight = 500;

using TextWidth = std::function<forms::Twips(const std::string&)>;

// Only blanks are stripped. For a text of blanks only, find_last_not_of gives npos, npos + 1 wraps
// to 0, and the whole text is erased.
std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Lines no wider than `width` where the text allows: each line ends just after an `at`, as late as fits.
std::vector<std::string> breakAfter(char at, const std::string& text, forms::Twips width, const TextWidth& measure) {
  std::vector<std::string> lines;
  std::string line;
  // Each piece runs from start through the next `at` inclusive, or to the end: "ab cd ef" with a
  // blank gives "ab ", "cd ", "ef".
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t found = text.find(at, start);
    const std::size_t end = found == std::string::npos ? text.size() : found + 1;
    const std::string piece = text.substr(start, end - start);
    start = end;
    // Width is measured without trailing blanks, so a line ending in its break blank still fits.
    // Example: if "ab cd" fits but "ab cd ef" does not, "ab cd" is pushed and "ef" starts the next
    // line. A lone piece wider than width still forms its own line, since an empty line is never
    // closed.
    if (!line.empty() && measure(withoutTrailingBlanks(line + piece)) > width) {
      lines.push_back(withoutTrailingBlanks(line));
      line.clear();
    }
    // A blanks-only piece is dropped only at the start of a line, so no line after a break begins
    // with blanks.
    if (line.empty() && piece.find_first_not_of(' ') == std::string::npos) continue;
    line += piece;
  }
  if (!line.empty()) lines.push_back(withoutTrailingBlanks(line));
  return lines;
}

// A status wider than the page (a port error naming a long device path) would be cut off at both edges: it goes on
// several lines instead, broken at blanks, and a path too long for one line after its slashes.
std::string fitToWidth(const std::string& text, forms::Twips width, const TextWidth& measure) {
  // Text that already fits comes back unchanged, with no line breaks added.
  if (measure(text) <= width) return text;
  std::string fitted;
  // Lines are joined by CR LF. A line still too wide after the blank breaks is broken again after
  // its slashes, each slash ending its line. A part with no slash stays whole, even when too wide.
  for (const std::string& line : breakAfter(' ', text, width, measure)) {
    const std::vector<std::string> parts =
        measure(line) <= width ? std::vector<std::string>{line} : breakAfter('/', line, width, measure);
    for (const std::string& part : parts) fitted += (fitted.empty() ? "" : "\r\n") + part;
  }
  return fitted;
}

}  // namespace

forms::OptionButton& frmTarvix::addOption(forms::Frame& frame, const char* name, const char* caption, int top) {
  auto& option = form_.Add<forms::OptionButton>(name, &frame);
  option.Move(250, top, 2600, 300);
  option.setCaption(caption);
  return option;
}

// Creates fill shape 0 and frames 0 to 3 inside the setup page; layOutSetupPage places them by the
// same indices. The result is always true.
bool frmTarvix::buildSetupFrames() {
  auto& page = fraCalib(SetupPage);
  shpAA.Add(form_, 0, &page);
  for (int i = 0; i <= 3; ++i) fraAA.Add(form_, i, &page);
  return true;
}

// groups[i] captions and places fraAA(i). All share one width; the meter group alone is 1500 high
// instead of 1150.
void frmTarvix::layOutSetupPage() {
  auto& box = shpAA(0);
  box.Move(1130, 350, 7300, 3650);
  box.setFilled(true);
  box.setFillColor(colours::InfoBackground);

  struct Group {
    const char* caption;
    forms::Twips left, top, height;
  };
  const Group groups[] = {
      {"Mode", 1430, 600, 1150},
      {"Use Meter2 As Output Switch", 4930, 600, 1150},
      {"Calibrator Communications", 1430, 1950, 1150},
      {"Meter Communications", 4930, 1950, 1500},
  };
  for (int i = 0; i <= 3; ++i) {
    fraAA(i).Move(groups[i].left, groups[i].top, 3200, groups[i].height);
    fraAA(i).setCaption(groups[i].caption);
  }

  cmdEstablish.Move(2030, 3250, 1800, 500);
  cmdEstablish.setCaption("Establish");

  // The left and width set here are replaced in cmdEstablish_Click, which centres label and box
  // once the status text is known.
  shpStatus.Move(0, 4500, 2000, StatusBoxHeight);
  shpStatus.setFilled(true);
  lblStatus.setTransparent(true);
  lblStatus.setFont({"MS Sans Serif", 12, true});
  // AutoSize lets lblStatus take its size from the caption, which cmdEstablish_Click reads back
  // for centring and for the box height.
  lblStatus.setAutoSize(true);
  lblStatus.setTop(4600);
}

void frmTarvix::cmdSetup_Click() {
  // During a running request the click is only queued as the way off; it comes back here from
  // takePendingWayOff once the request has returned.
  if (leaveRunningRequest([this] { cmdSetup_Click(); })) return;
  ShowSubTypeSelector(false);
  {
    // The lock keeps the page and navigation disabled while reading stops and the input is
    // removed, as both can wait on the instruments.
    const LeavingPageLock lock(*this);
    instruments_.range.StopReadingLoop();
    if (CommsEstablished) instruments_.calibrator.RemoveInputSignal();
  }
  // A way off taken inside that standby is the operator's later choice: it follows once this handler has returned.
  if (flags_.RequestAbandoned) return;
  HighlightProcButton(-1);
  ShowSetupGroups(true);
  ShowCalibPage(SetupPage);

  // Raised so that setting options from the stored settings runs no rule and no ApplySetupChoices;
  // lowered at the end of this handler.
  SetupOptionsBusy = true;
  // Mode and port options are cleared first, so only those the settings call for end up set. The
  // switch pair is left out, since one of the two is always set just below.
  for (forms::OptionButton* option :
       {&optAutomatic, &optManual, &optCAL_COM1, &optCAL_COM2, &optDPM_COM1, &optDPM_COM2, &optDPM_CAL}) {
    option->setValue(false);
  }
  const CommsSettings& comms = tables_.Comms;
  (comms.UseOutputSwitch ? optSwYes : optSwNo).setValue(true);
  if (!comms.AutomaticMode) {
    optManual.setValue(true);
  } else {
    optAutomatic.setValue(true);
    (comms.CalPort == 1 ? optCAL_COM1 : optCAL_COM2).setValue(true);
    if (comms.DpmPort == 0) optDPM_CAL.setValue(true);
  }
  // In manual mode DpmPort 1 shows COM1 and any other value shows COM2, so a manual setting with
  // DpmPort 0 shows COM2.
  if (!comms.AutomaticMode || comms.DpmPort != 0) (comms.DpmPort == 1 ? optDPM_COM1 : optDPM_COM2).setValue(true);

  if (CommsEstablished) {
    cmdEstablish.setEnabled(false);
  } else {
    lblStatus.setVisible(false);
    shpStatus.setVisible(false);
    cmdEstablish.SetFocus();
  }
  SetupOptionsBusy = false;
}

// Every option handler: nothing while code sets the options or a connection is being made; otherwise its rule
// (which may select further options: their handlers stay quiet meanwhile), then the choices are taken.
void frmTarvix::runOptionRule(const std::function<void()>& rule) {
  if (SetupOptionsBusy || establishing_) return;
  SetupOptionsBusy = true;
  rule();
  SetupOptionsBusy = false;
  // Runs after the busy flag drops and reads the options as the rule left them.
  ApplySetupChoices();
}

// Keeps the calibrator off the meter's COM port: a meter on COM1 moves the calibrator to COM2, and
// the reverse.
void frmTarvix::optAutomatic_Click() {
  runOptionRule([this] {
    if (optDPM_COM1.Value()) optCAL_COM2.setValue(true);
    else if (optDPM_COM2.Value()) optCAL_COM1.setValue(true);
  });
}

// Manual mode has no calibrator port, so both are cleared and selectedCalPort gives 0. A meter on
// the calibrator's UUT port moves to COM1.
void frmTarvix::optManual_Click() {
  runOptionRule([this] {
    optCAL_COM1.setValue(false);
    optCAL_COM2.setValue(false);
    if (optDPM_CAL.Value()) optDPM_COM1.setValue(true);
  });
}

// A calibrator port implies automatic mode. Coming from manual, the meter goes to COM2; in
// automatic mode, a meter already on COM1 moves to COM2.
void frmTarvix::optCAL_COM1_Click() {
  runOptionRule([this] {
    if (optManual.Value()) {
      optAutomatic.setValue(true);
      optDPM_COM2.setValue(true);
    } else if (optDPM_COM1.Value()) {
      optDPM_COM2.setValue(true);
    }
  });
}

void frmTarvix::optCAL_COM2_Click() {
  runOptionRule([this] {
    if (optManual.Value()) {
      optAutomatic.setValue(true);
      optDPM_COM1.setValue(true);
    } else if (optDPM_COM2.Value()) {
      optDPM_COM1.setValue(true);
    }
  });
}

// A meter on the calibrator's UUT port needs a calibrator, so manual mode becomes automatic with
// the calibrator on COM1.
void frmTarvix::optDPM_CAL_Click() {
  runOptionRule([this] {
    if (optManual.Value()) {
      optAutomatic.setValue(true);
      optCAL_COM1.setValue(true);
    }
  });
}

void frmTarvix::optDPM_COM1_Click() {
  runOptionRule([this] {
    if (optCAL_COM1.Value()) optCAL_COM2.setValue(true);
  });
}

void frmTarvix::optDPM_COM2_Click() {
  runOptionRule([this] {
    if (optCAL_COM2.Value()) optCAL_COM1.setValue(true);
  });
}

// Skips runOptionRule because no port changes and the connection stays. Without a connection the
// choice is saved only by a later successful Establish.
void frmTarvix::optSwYes_Click() {
  if (SetupOptionsBusy || establishing_) return;
  tables_.Comms.UseOutputSwitch = true;
  if (CommsEstablished) {
    instruments_.meter.ResetSwitchUnit();
    tables_.Settings.SaveComms();
  }
}

void frmTarvix::optSwNo_Click() {
  if (SetupOptionsBusy || establishing_) return;
  tables_.Comms.UseOutputSwitch = false;
  lblSwitch.setVisible(false);
  if (CommsEstablished) tables_.Settings.SaveComms();
}

// 0 when neither calibrator option is set, as after manual mode.
int frmTarvix::selectedCalPort() const { return optCAL_COM1.Value() ? 1 : (optCAL_COM2.Value() ? 2 : 0); }

int frmTarvix::selectedDpmPort() const { return optDPM_CAL.Value() ? 0 : (optDPM_COM1.Value() ? 1 : 2); }

void frmTarvix::ApplySetupChoices() {
  const int calPort = selectedCalPort();
  const int dpmPort = selectedDpmPort();
  const bool automatic = optAutomatic.Value();
  CommsSettings& comms = tables_.Comms;
  // The connection is dropped only when the mode or a port changed; picking the same values again
  // keeps it.
  if (calPort == comms.CalPort && dpmPort == comms.DpmPort && automatic == comms.AutomaticMode) return;
  ResetConnection();
  comms.CalPort = calPort;
  comms.DpmPort = dpmPort;
  comms.AutomaticMode = automatic;
  lblStatus.setVisible(false);
  shpStatus.setVisible(false);
  cmdEstablish.SetFocus();
}

// Only marks the link down and clears the output and flag displays; the ports are closed
// elsewhere.
void frmTarvix::ResetConnection() {
  CommsEstablished = false;
  cmdEstablish.setEnabled(true);
  EnableProcButtons(false);
  lblOutput.setCaption("");
  lblFlag.setCaption("");
  shpFlag.setFillColor(shpOutput.FillColor());
}

void frmTarvix::ShowSetupGroups(bool flag) {
  shpAA(0).setVisible(flag);
  for (int i = 0; i <= 3; ++i) fraAA(i).setVisible(flag);
  cmdEstablish.setVisible(flag);
}

void frmTarvix::showStatus(const std::string& text, forms::Colour fill) {
  const TextWidth measure = [this](const std::string& line) {
    return form_.Measurer().MeasureText(lblStatus.Font(), line).Width;
  };
  // Lines are measured in lblStatus's font against the page width less a margin each side: a page
  // 9000 wide allows 8800.
  lblStatus.setCaption(fitToWidth(text, fraCalib(SetupPage).Width() - 2 * StatusMargin, measure));
  shpStatus.setFillColor(fill);
}

void frmTarvix::cmdEstablish_Click() {
  // A second click while the instruments are being opened must not start an attempt inside this one.
  if (establishing_) return;
  establishing_ = true;
  // A click on an option inside the attempt would show a choice the attempt does not use.
  enableSetupOptions(false);
  lblStatus.setVisible(false);
  shpStatus.setVisible(false);
  const CommsSettings& comms = tables_.Comms;
  MeterLink& meter = instruments_.meter;
  CalibratorLink& calibrator = instruments_.calibrator;

  std::string status;
  bool connected = false;
  const LinkResult calibratorResult = calibrator.EstablishCalibrator();
  // A nonzero Number means failure; the meter is then not tried at all.
  if (calibratorResult.Number != 0) {
    status = std::string("Error on ") + calPortName(comms.CalPort) + ": " + calibrator.CalibratorError;
  } else {
    const LinkResult meterResult = meter.EstablishMeter();
    if (meterResult.Number != 0) {
      status = comms.DpmPort == 0 ? meter.MeterError + " on Calibrator UUT port"
                                  : std::string("Error on ") + dpmPortName(comms.DpmPort) + ": " + meter.MeterError;
    } else {
      IdentifyMeterType();
      // A meter still without kind or board has nothing to calibrate: nothing is written into it.
      if (tables_.SelectedMeterKind < 0 || tables_.CurrentSCType < 0) {
        status = dlgSCType_.ChoiceMissed ? ChoiceMissedStatus : NotIdentifiedStatus;
      } else {
        connected = true;
      }
    }
  }

  if (connected) {
    CommsEstablished = true;
    cmdEstablish.setEnabled(false);
    if (comms.UseOutputSwitch) meter.ResetSwitchUnit();
    status = "Communications established  --  ";
    if (comms.AutomaticMode) status += std::string("Calibrator on ") + calPortName(comms.CalPort) + " and ";
    status += tables_.SelectedMeterName + " on " + dpmPortName(comms.DpmPort);
    showStatus(status, colours::Green);
    // Every board except VFType gets DefaultRangeWord written into NVM word NvmRangeWord, and its
    // defaults reset.
    if (tables_.CurrentSCType != VFType) {
      meter.WriteNvmWords(NvmRangeWord, DefaultRangeWord, "Z");
      meter.ResetMeterDefaults();
    }
    tables_.Settings.SaveComms();
    SimToggleAllowed = false;
  } else {
    ResetConnection();
    showStatus(status, colours::Red);
  }

  // Example: page 9000 and label 3000 give left 3000, a box from 2900 that is 3200 wide, and a
  // height of the larger of 500 and the label height plus 200.
  const forms::Twips left = (fraCalib(SetupPage).Width() - lblStatus.Width()) / 2;
  lblStatus.setLeft(left);
  shpStatus.Move(left - StatusMargin, shpStatus.Top(), lblStatus.Width() + 2 * StatusMargin,
                 std::max(StatusBoxHeight, lblStatus.Height() + 2 * StatusMargin));
  lblStatus.setVisible(true);
  shpStatus.setVisible(true);

  TabClicksIgnored = false;
  ProcButtonsEnabled = true;
  if (CommsEstablished) {
    const int tab = SCTypeToTab(tables_.CurrentSCType);
    // When the board's tab is already shown, it is refreshed directly. Otherwise
    // ReidentifyOnTabClick is cleared only around the tab switch.
    if (tab == tabCalib.Tab()) {
      tables_.CurrentTab = tab;
      RefreshTabPage();
    } else {
      ReidentifyOnTabClick = false;
      tabCalib.setTab(tab);
      ReidentifyOnTabClick = true;
    }
    EnableProcButtons(true);
    ShowSetupGroups(false);
    ShowCalibPage(SetupPage);
    cmdCalib(0).SetFocus();
  } else {
    EnableProcButtons(false);
  }
  // The options are opened again after failure too, so another choice can be tried.
  enableSetupOptions(true);
  establishing_ = false;
}

void frmTarvix::enableSetupOptions(bool enabled) {
  for (forms::OptionButton* option : {&optAutomatic, &optManual, &optCAL_COM1, &optCAL_COM2, &optDPM_COM1,
                                      &optDPM_COM2, &optDPM_CAL, &optSwYes, &optSwNo})
    option->setEnabled(enabled);
}

void frmTarvix::IdentifyMeterType() {
  ShowMeterRevision();
  MeterLink& meter = instruments_.meter;
  // The dialog is shown only when the kind or the board is unknown. Passing 1 hides its kind group
  // when the kind is already known.
  if (meter.IdentifiedMeterKind < 0 || meter.MeterSCType < 0) {
    AskKindOnlyWhenUnknown = 1;
    dlgSCType_.ShowDialog(AskKindOnlyWhenUnknown);
    // The board may have been chosen just now: its tab follows it.
    MeterTab = SCTypeToTab(meter.MeterSCType);
  }
  // Copied whether or not the dialog changed anything; negative values here fail
  // cmdEstablish_Click.
  tables_.SelectedMeterXmtr = meter.MeterIsXmtr;
  tables_.SelectedMeterKind = meter.IdentifiedMeterKind;
  tables_.SelectedMeterName = meter.MeterName;
  tables_.CurrentSCType = meter.MeterSCType;
}

void frmTarvix::ShowMeterRevision() {
  MeterLink& meter = instruments_.meter;
  meter.IdentifySignalConditioner();
  lblRev.setCaption("Rev\r\n" + meter.MeterRevision);
  MeterTab = SCTypeToTab(meter.MeterSCType);
}

// Boards 5 and 6 (AC2, AC3) share tab 1, and 7 and 8 (Temp, RTD) share tab 3. Every other value
// passes through unchanged, -1 included.
int frmTarvix::SCTypeToTab(int sc) {
  if (sc == 5 || sc == 6) return 1;
  if (sc == 7 || sc == 8) return 3;
  return sc;
}

}  // namespace tarvix
