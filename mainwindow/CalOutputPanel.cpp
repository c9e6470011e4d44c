#include <algorithm>
#include <cmath>

#include "links/CalibratorTexts.h"
#include "mainwindow/frmTarvix.h"
#include "platform/Text.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int Safe = 0;
constexpr int Warning = 1;
constexpr int Danger = 2;
constexpr std::string_view kUnknownOutput = "Unknown";

// The value and unit as the panel shows them, and the value the safety level is decided on: after a milli unit
// was made of a small value, but before a large one is shown in kilo units (1500 V is 1.5 kV, and still DANGER).
struct PanelValue {
  double shown;
  std::string unit;
  double judged;
};

PanelValue panelValue(double value, const std::string& units) {
  std::string u = units;
  double v = value;
  if (!u.empty() && (u[0] == 'C' || u[0] == 'F')) return {v, std::string(DegSign) + u[0], v};
  if (u.find('O') != std::string::npos) {
    if (!u.empty() && u[0] == 'K') v *= 1000;
    u = "Ohm";
  }
  double judged = v;
  if ((u.empty() || u[0] != 'm') && v != 0 && std::fabs(v) < 1) {
    v *= 1000;
    u = "m" + u;
    judged = v;
  } else if (std::fabs(v) >= 1000) {
    judged = v;
    v /= 1000;
    u = "k" + u;
  }
  return {v, u, judged};
}

}  // namespace

std::string frmTarvix::OutputText(double value, const std::string& units) {
  const PanelValue p = panelValue(value, units);
  return text::FormatPattern(p.shown, "####0.0") + " " + p.unit;
}

int frmTarvix::SafetyLevelOf(double value, const std::string& units) {
  const PanelValue p = panelValue(value, units);
  const double v = std::fabs(p.judged);
  const std::string& u = p.unit;
  const bool milli = !u.empty() && u[0] == 'm';
  if (v < 0.002 || u.starts_with(DegSign) || (milli && v < 2) || u.find('O') != std::string::npos) return Safe;
  if (milli || v < 5 || (v < 20 && u == "V")) return Warning;
  return Danger;
}

void frmTarvix::ShowCalOutput(double value, const std::string& units) {
  lblOutput.setCaption(OutputText(value, units));
  ShowSafetyFlag(SafetyLevelOf(value, units));
  lblAssumed.setVisible(!tables_.Comms.AutomaticMode && lblCalOut.Visible());
}

// Until the calibrator confirms the change, either output may be the live one. The value stays the one last
// confirmed, since the operator reads the number as what is on the terminals; the higher hazard stands, and nothing
// unconfirmed is SAFE. Only a confirmed output lowers the flag, so between confirmations it holds the highest level
// of every setting sent.
void frmTarvix::ShowCalOutputPending(double value, const std::string& units) {
  ShowSafetyFlag(std::max({SafetyLevel, SafetyLevelOf(value, units), Warning}));
}

// Any setting sent since the last confirmation may be the live one: 660 V never confirmed off is still DANGER.
void frmTarvix::ShowCalOutputUnknown() {
  lblOutput.setCaption(std::string(kUnknownOutput));
  ShowSafetyFlag(std::max(SafetyLevel, Warning));
}

void frmTarvix::SetSwitchLabelCaption(const std::string& caption) { lblSwitch.setCaption(caption); }

void frmTarvix::SetSwitchLabelVisible(bool visible) { lblSwitch.setVisible(visible); }

void frmTarvix::ShowSafetyFlag(int level) {
  if (level >= Safe && level <= Danger) SafetyLevel = level;
  switch (level) {
    case Safe:
      shpFlag.setFillColor(colours::Green);
      lblFlag.setCaption("SAFE");
      break;
    case Warning:
      shpFlag.setFillColor(colours::Yellow);
      lblFlag.setCaption("WARNING");
      break;
    case Danger:
      shpFlag.setFillColor(colours::Red);
      lblFlag.setCaption("DANGER");
      break;
    default:
      break;
  }
}

void frmTarvix::ShowSimulationMode(bool flag) {
  shpSim.setVisible(flag);
  lblSim.setVisible(flag);
  if (flag) {
    fraSim.Move(fraSim.Left(), 7000, fraSim.Width(), 900);
  } else {
    fraSim.Move(fraSim.Left(), 7150, fraSim.Width(), 600);
  }
}

void frmTarvix::lblCalOut_Click() {
  if (!SimToggleAllowed || establishing_) return;
  ResetConnection();
  if (flags_.HardwarePresent) {
    flags_.HardwarePresent = false;
    ShowSimulationMode(true);
  } else {
    flags_.HardwarePresent = true;
    lblSwitch.setVisible(false);
    ShowSimulationMode(false);
  }
  waits_.DelaysEnabled = flags_.HardwarePresent;
  tables_.CalibWords.ReadingsSimulated = !flags_.HardwarePresent;
  lblStatus.setVisible(false);
  shpStatus.setVisible(false);
}

void frmTarvix::lblSim_Click() {
  if (flags_.HardwarePresent) return;
  AskKindOnlyWhenUnknown = 0;
  dlgSCType_.ShowDialog(AskKindOnlyWhenUnknown);
}

void frmTarvix::ApplyCalibratorSignal(const std::string& setting) {
  // The switch may have missed the position the page chose: it goes out again before the signal does.
  MeterLink& meter = instruments_.meter;
  if (tables_.Comms.UseOutputSwitch && !meter.SwitchPositionKnown() && !meter.SwitchMode.empty()) {
    meter.SetSwitchMode(meter.SwitchMode);
  }
  instruments_.calibrator.ApplyInputSignal(setting);
  if (setting.find("OHM") != std::string::npos) instruments_.calibrator.SetZComp(calcmd::FourWire);
}

void frmTarvix::SelectOutputSwitch(const std::string& units) {
  if (!tables_.Comms.UseOutputSwitch) return;
  if (units.find('V') != std::string::npos) {
    instruments_.meter.SetSwitchMode("V");
  } else if (units.find('A') != std::string::npos) {
    instruments_.meter.SetSwitchMode("A");
  }
}

}  // namespace tarvix
