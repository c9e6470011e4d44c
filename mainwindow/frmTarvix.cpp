/*
 * Builds the main window's fixed layout and connects its controls to their handlers. By the time
 * the constructor body runs, the member initialisers have already created the form, the tab strip,
 * the page frames (through buildPages) and the shared controls on them. The body then places those
 * controls, sets up the grids and the set-up page, builds the two diagrams, and wires the events
 * last. ShowCalibPage is the page switch the procedures use: it brings one frame to PageLeft and
 * parks every other page, plus the jumper, wiring and memory-value panels, at ParkedLeft.
 */
#include "mainwindow/frmTarvix.h"

#include "mainwindow/InstructionLine.h"

namespace tarvix {

using forms::Alignment;
using forms::ParkedLeft;
namespace colours = forms::colours;

frmTarvix::frmTarvix(Platform& platform, Waits& waits, LinkFlags& flags, Tables& tables, Instruments instruments)
    : platform_(platform),
      waits_(waits),
      flags_(flags),
      tables_(tables),
      instruments_(instruments),
      form_("frmTarvix", platform),
      dlgSCType_(platform, instruments.meter) {
  layOutSharedControls();
  layOutGrids();
  layOutSetupPage();
  // The diagrams are built only after the layout has placed the frames they draw in. Handlers are
  // assigned last, so during layout every Click is still empty.
  jumpers_ = std::make_unique<JumperDiagram>(*this, tables_);
  inputWiring_ = std::make_unique<InputWiringDiagram>(*this, tables_);
  wireHandlers();
}

void frmTarvix::wireHandlers() {
  cmdQuit.Click = [this] { cmdQuit_Click(); };
  // Closing the window through the form takes the same path as the Quit button.
  form_.QueryClose = [this] { cmdQuit_Click(); };
  form_.IsWayOff = [this](const forms::Control& control) { return isWayOff(control); };
  cmdSetup.Click = [this] { cmdSetup_Click(); };
  // Control-array handlers receive the index of the member clicked; the tab strip's handler
  // receives the tab that was selected before.
  cmdCalib.Click = [this](int k) { cmdCalib_Click(k); };
  cmdDone.Click = [this](int index) { cmdDone_Click(index); };
  tabCalib.TabClick = [this](int previous) { tabCalib_Click(previous); };
  optTabSelect.Click = [this](int i) { optTabSelect_Click(i); };
  lblCalOut.Click = [this] { lblCalOut_Click(); };
  lblSim.Click = [this] { lblSim_Click(); };
  cmdEstablish.Click = [this] { cmdEstablish_Click(); };
  optAutomatic.Click = [this] { optAutomatic_Click(); };
  optManual.Click = [this] { optManual_Click(); };
  optCAL_COM1.Click = [this] { optCAL_COM1_Click(); };
  optCAL_COM2.Click = [this] { optCAL_COM2_Click(); };
  optDPM_CAL.Click = [this] { optDPM_CAL_Click(); };
  optDPM_COM1.Click = [this] { optDPM_COM1_Click(); };
  optDPM_COM2.Click = [this] { optDPM_COM2_Click(); };
  optSwYes.Click = [this] { optSwYes_Click(); };
  optSwNo.Click = [this] { optSwNo_Click(); };
}

// Runs from the pagesBuilt_ member initialiser, so all 19 frames exist before the grids and page
// controls that are created on fraCalib(n). It returns true only to initialise that flag. Every
// page starts parked and hidden.
bool frmTarvix::buildPages() {
  for (int i = 0; i < PageCount; ++i) {
    auto& page = fraCalib.Add(form_, i, &tabCalib);
    page.setBorder(false);
    // 600 + 7280 = 7880 runs below the output frame's top of 7000, while the other pages stop
    // exactly there (600 + 6400 = 7000).
    if (i == 12) {
      page.Move(ParkedLeft, 600, 9640, 7280);  // reaches over the output panel, hidden on its tab
    } else {
      page.Move(ParkedLeft, 600, 9560, 6400);
    }
    page.setVisible(false);
  }
  return true;
}

void frmTarvix::layOutSharedControls() {
  form_.setClientSize(11385, 7995);
  form_.setCaption("Tarvix");

  tabCalib.Move(0, 0, 11385, 7995);
  tabCalib.setTabs(6);
  const char* const tabNames[] = {"DC", "AC", "LC", "TC", "VF", "AnaCal"};
  for (int t = 0; t < 6; ++t) tabCalib.setTabCaption(t, tabNames[t]);

  for (int k = 0; k < ProcButtonCount; ++k) {
    // Button k sits at 600 + 430 * k. The last (k = 16) is at 7480 and ends at 7880, inside the
    // client height of 7995.
    cmdCalib.Add(form_, k, &tabCalib).Move(100, 600 + 430 * k, 1560, 400);
  }
  cmdSetup.Move(8640, 7150, 1000, 600);
  cmdSetup.setCaption("Setup");
  cmdQuit.Move(9900, 7150, 1000, 600);
  cmdQuit.setCaption("Quit");

  StyleInstructionLine(lblNoProcedure, shpNoProcedure);

  fraCalOut.Move(ParkedLeft, 7000, 6700, 900);
  fraCalOut.setBorder(false);
  lblCalOut.Move(60, 300, 1800, 300);
  lblCalOut.setCaption("Calibrator Output");
  lblCalOut.setFontBold(true);
  lblCalOut.setFontSize(9.75);
  shpOutput.Move(1900, 120, 2100, 600);
  shpOutput.setFilled(true);
  shpOutput.setFillColor(colours::InfoBackground);
  lblOutput.Move(1950, 270, 2000, 300);
  lblOutput.setTransparent(true);
  lblOutput.setAlignment(Alignment::Center);
  lblOutput.setFont({"MS Sans Serif", 12, true});
  lblOutput.setCaption("0 V");
  shpFlag.Move(4150, 120, 1300, 600);
  shpFlag.setFilled(true);
  shpFlag.setFillColor(colours::Green);
  lblFlag.Move(4200, 270, 1200, 300);
  lblFlag.setTransparent(true);
  lblFlag.setAlignment(Alignment::Center);
  lblFlag.setFont({"MS Sans Serif", 12, true});
  lblFlag.setCaption("SAFE");
  lblAssumed.Move(5550, 150, 1100, 255);
  lblAssumed.setCaption("(assumed)");
  lblSwitch.Move(5550, 450, 1100, 255);
  lblSwitch.setFont({"Courier New", 9.75});

  fraSim.Move(10950, 7000, 400, 900);
  fraSim.setBorder(false);
  lblRev.Move(0, 0, 400, 420);
  lblRev.setAlignment(Alignment::Center);
  lblRev.setFontSize(6.75);
  lblRev.setCaption("Rev 2X");
  shpSim.Move(60, 500, 280, 320);
  shpSim.setShape(forms::ShapeKind::Circle);
  shpSim.setFilled(true);
  shpSim.setFillColor(colours::Red);
  lblSim.Move(60, 550, 280, 240);
  lblSim.setTransparent(true);
  lblSim.setAlignment(Alignment::Center);
  lblSim.setFontBold(true);
  lblSim.setCaption("S");

  fraTabSelect.Move(ParkedLeft, 2835, 4300, 2080);
  // Takes index 15 of lblAA, the label array the pages also add to (the meter-type page adds its
  // title there), so no page may use 15.
  auto& selectCaption = lblAA.Add(form_, 15, &fraTabSelect);
  selectCaption.Move(150, 200, 4000, 480);
  selectCaption.setWordWrap(true);
  selectCaption.setAlignment(Alignment::Center);
  selectCaption.setCaption("Select the type of S/C board that you are calibrating");
  // Three sub-type options at tops 800, 1200 and 1600.
  for (int i = 0; i < 3; ++i) optTabSelect.Add(form_, i, &fraTabSelect).Move(1200, 800 + 400 * i, 2400, 300);

  const forms::Twips blockWidths[] = {1800, 1800, 1200, 1400, 1200, 2200, 1544, 1400, 1400};
  // Each of the nine jumper-block frames gets its own width and starts parked.
  for (int b = 0; b < 9; ++b) fraJumperBlock.Add(form_, b, &tabCalib).Move(ParkedLeft, 600, blockWidths[b], 1910);
  fraInputs.Move(ParkedLeft, 600, 2000, 1910);
  fraNVMemVals.Move(ParkedLeft, 2000, 9360, 4110);
}

// The grids as designed: one fixed row and column, the design headers. InitGrids then sets widths and further
// headers at start-up.
void frmTarvix::layOutGrids() {
  msgFC.setRows(7);
  msgFC.setCols(4);
  // In the format string "|" separates columns, "^" centres a header and the part after ";" lists
  // the row headers.
  msgFC.setFormatString("|^M = m|^b|^B = b / m;|TGND|GNDT|TQD|QDT|TREF|REFT");
  msgFC.setFontName("Arial");
  // Height allows seven rows of 240 twips plus 60: 7 * 240 + 60 = 1740.
  msgFC.Move(300, 1200, 4500, 7 * 240 + 60);

  msgFCAvg.setRows(6);
  msgFCAvg.setCols(11);
  msgFCAvg.setFormatString("|^TGND|^GNDT|^TQD|^QDT|^TREF|^REFT|^GND|^QD|^REF|^SIG;|+200 mV|+100 mV|0 V|-100 mV|-200 mV");
  msgFCAvg.setFontName("Arial");
  msgFCAvg.Move(100, 3300, 9340, 6 * 240 + 60);

  msgCalibGrid.setFormatString("|^1|^2|^3|^4|^5|^6|^7");
  msgCalibGrid.setRows(1);
  msgCalibGrid.Move(300, 1000, 8900, 4224);

  msgOffset.setFormatString("|^1|^2|^3");
  msgOffset.setRows(1);
  msgOffset.Move(300, 1500, 4000, 2400);
  msgGain.setFormatString("|^1|^2");
  msgGain.setRows(1);
  msgGain.Move(5000, 1500, 2850, 2400);

  msgVF.setFormatString("|^1|^2|^3|^4|^5|^6");
  msgVF.setRows(1);
  msgVF.Move(300, 2600, 6450, 2400);

  msgVFNom.setRows(4);
  msgVFNom.setFormatString("^Range|^Gain|^Result");
  msgVFNom.Move(1000, 1500, 7400, 1300);
}

// The jumper, wiring and memory-value panels are parked on every call, so a page that shows them
// must move them back after calling this.
void frmTarvix::ShowCalibPage(int page) {
  for (int i = 0; i < PageCount; ++i) {
    auto& frame = fraCalib(i);
    if (i == page) {
      // 1760 puts the page just right of the procedure buttons, which end at 100 + 1560 = 1660.
      frame.setLeft(PageLeft);
      frame.setVisible(true);
    } else {
      frame.setLeft(ParkedLeft);
      frame.setVisible(false);
    }
  }
  fraInputs.setLeft(ParkedLeft);
  for (int b = 0; b < 9; ++b) fraJumperBlock(b).setLeft(ParkedLeft);
  fraNVMemVals.setLeft(ParkedLeft);
}

}  // namespace tarvix
