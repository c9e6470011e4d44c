#include <filesystem>
#include <system_error>
#include <utility>

#include "mainwindow/frmTarvix.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

std::int32_t nearest(double x) { return static_cast<std::int32_t>(text::RoundHalfEven(x)); }

}  // namespace

std::string frmTarvix::WindowTitle(const Version& version) {
  // The major number as a number is printed with the blank a positive number carries.
  std::string title = "Tarvix - Version ";
  title += std::to_string(version.Major) + '.' + std::to_string(version.Minor);
  if (version.Revision != 0) title += '.' + std::to_string(version.Revision);
  return title;
}

void frmTarvix::Form_Load() {
  // Every file of the program is found by bare name from here on.
  std::error_code ec;
  std::filesystem::current_path(platform_.ProgramDirectory(), ec);

  instruments_.meter.InitMeterModule();
  const auto quitWhenHeld = [this] {
    if (!quitDeferred_) return;
    quitDeferred_ = false;
    cmdQuit_Click();
  };
  instruments_.meter.WriteSequenceEnded = quitWhenHeld;
  instruments_.meter.RestartEnded = quitWhenHeld;
  SimToggleAllowed = true;
  ReidentifyOnTabClick = true;
  RememberedACType = 6;
  RememberedTCType = 3;
  fraCalOut.setLeft(1800);
  ShowSubTypeSelector(false);
  tables_.InitTables();

  if (const auto* cell = form_.Find("txtNVM", 0)) NvmCellBackColor = cell->BackColor();
  SavedConfig.clear();
  lblSwitch.setVisible(false);
  lblAssumed.setVisible(false);
  CurrentButton = -1;

  for (int k = 0; k < ProcButtonCount; ++k) {
    auto& button = cmdCalib(k);
    button.setCaption("");
    button.setBackColor(forms::colours::ButtonFace);
    button.setEnabled(false);
  }
  InitGrids();
  form_.setCaption(WindowTitle(platform_.ProgramVersion()));
  lblRev.setCaption("");
  platform_.ShowForm(form_);

  ResetConnection();
  flags_.HardwarePresent = true;
  waits_.DelaysEnabled = true;
  ShowSimulationMode(false);
  lblStatus.setVisible(false);
  shpStatus.setVisible(false);
  TabClicksIgnored = true;
  tabCalib.setTab(0);
  cmdSetup_Click();
}

void frmTarvix::InitGrids() {
  msgFCAvg.setColWidth(0, 1140);
  for (int c = 1; c <= 6; ++c) msgFCAvg.setColWidth(c, 800);
  for (int c = 7; c <= 10; ++c) msgFCAvg.setColWidth(c, 850);

  msgFC.setColWidth(0, 800);
  for (int c = 1; c <= 3; ++c) msgFC.setColWidth(c, 1200);

  {
    const double h = msgCalibGrid.RowHeight(0);
    CalGridRowHeight = nearest(1.25 * h);
    CalGridTurnoverRowHeight = nearest(2.1 * h);
    const double free = msgCalibGrid.Height() - CalGridTurnoverRowHeight;
    CalGridTurnoverRows = nearest(free / CalGridTurnoverRowHeight);
    CalGridRows = nearest(free / CalGridRowHeight);
    msgCalibGrid.setRowHeight(0, CalGridTurnoverRowHeight);
  }

  auto setHeaders = [](forms::FlexGrid& grid, std::initializer_list<const char*> texts) {
    grid.setRow(0);
    int c = 1;
    for (const char* t : texts) {
      grid.setCol(c++);
      grid.setText(t);
    }
  };
  auto setWidths = [](forms::FlexGrid& grid, std::initializer_list<forms::Twips> widths) {
    int c = 0;
    for (forms::Twips w : widths) grid.setColWidth(c++, w);
  };

  {
    const double h = msgOffset.RowHeight(0);
    RatioGridRowHeight = nearest(1.1 * h);
    msgOffset.setRowHeight(0, nearest(2.1 * h));
    RatioGridRows = 5;
    setWidths(msgOffset, {400, 1200, 1150, 1150});
    setHeaders(msgOffset, {"CALBGND", "+11V\r\nReading", "+5.5V\r\nReading"});
  }
  msgGain.setRowHeight(0, msgOffset.RowHeight(0));
  setWidths(msgGain, {400, 1200, 1150});
  setHeaders(msgGain, {"CALBRDN", "+10V\r\nReading"});

  {
    const double h = msgVF.RowHeight(0);
    VFGridRowHeight = nearest(1.1 * h);
    msgVF.setRowHeight(0, nearest(2.1 * h));
    VFGridRows = 6;
    setWidths(msgVF, {400, 1110, 1050, 1120, 1120, 780, 780});
    setHeaders(msgVF, {"Gain\r\nCalib", "Offset\r\nCalib", "Low\r\nReading", "High\r\nReading", "Low\r\nError",
                       "High\r\nError"});
  }

  {
    const double h = msgVFNom.RowHeight(0);
    const forms::Twips rowHeight = nearest(1.1 * h);
    msgVFNom.setRowHeight(0, rowHeight);
    for (int r = 1; r <= 3; ++r) msgVFNom.setRowHeight(r, rowHeight);
    setWidths(msgVFNom, {1500, 1500, 4300});
    msgVFNom.setCol(0);
    const char* const ranges[] = {"4-20 mA", "0-1 mA", "0-10 V"};
    for (int r = 1; r <= 3; ++r) {
      msgVFNom.setRow(r);
      msgVFNom.setText(ranges[r - 1]);
    }
  }
}

// Quit runs once: a second click while its waits run is ignored. The close box runs the same steps, so that the
// run's learned values are kept and no live output is left behind.
void frmTarvix::cmdQuit_Click() {
  if (quitting_) return;
  // Clicked inside a word write or a restart of the meter: the meter gets the rest of the write and is back first,
  // then Quit runs. A run that restores the meter when cancelled is asked to end.
  if (instruments_.meter.WriteSequenceRunning() || instruments_.meter.Restarting()) {
    quitDeferred_ = true;
    if (instruments_.meter.CancelEndsWriteSequence()) flags_.CancelRequested = true;
    return;
  }
  quitting_ = true;
  // A way off still waiting for its request is overtaken: Quit's own standby and words must go out.
  if (std::exchange(pendingWayOff_, nullptr)) {
    flags_.RequestAbandoned = false;
    flags_.CancelRequested = false;
  }
  // Nothing the window offers may start inside Quit's waits and undo what they put right (the SCALE set back to 1):
  // a sub-type chosen there would load the procedure buttons and offer them again.
  EnableProcButtons(false);
  ShowCalibPage(-1);
  ShowSubTypeSelector(false);
  releaseInstruments();
  {
    const IniStore::SaveAction oneSave(tables_.Ini);
    tables_.CalibWords.SaveGains();
    tables_.CalibWords.SaveCalibValues();
  }
  platform_.EndProgram();
}

void frmTarvix::releaseInstruments() {
  if (CommsEstablished) {
    QuitRequested = true;
    instruments_.range.StopReadingLoop();
    instruments_.calibrator.StandbyCalibrator();
    instruments_.meter.SetScaleWords(1);
  }
  // "LOCAL" and the ports closed, also after an option change dropped the connection.
  instruments_.calibrator.ReleasePort();
  if (instruments_.comDPM.PortOpen()) instruments_.comDPM.Close();
}

}  // namespace tarvix
