// The analog-output connector drawing beside the page and the prompt that stops the page until the operator has
// moved the Output Meter's cable or the jumper to where the drawing shows.
#include "analogout/AnaCalPage.h"

namespace tarvix {

namespace colours = forms::colours;
using forms::ParkedLeft;
using forms::Twips;

namespace {

// Turns an int index into the size_t that std::array's operator[] takes.
constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

constexpr int kBlock = 5;  // fraJumperBlock(5) holds the analog-output drawing
constexpr int kHeaderFrame = 10;  // fraJ(10), the jumper header of the analog-output board
// The drawing keeps this right edge at either width: the wide block's left is 11300 - 2200 = 9100,
// the narrow one's 9700.
constexpr Twips kDrawingRightEdge = 11300;
constexpr Twips kDrawingTop = 600;
constexpr Twips kWideWidth = 2200;
constexpr Twips kNarrowWidth = 1600;
// Pins 0..2 are the upper terminal block and 3..5 the lower; each label starts 60 above its pin's
// top, and each wire runs through the pin's centre, 60 below that top.
constexpr std::array<Twips, 6> kPinTop = {390, 630, 870, 1190, 1430, 1670};
constexpr std::array<Twips, 6> kLabelTop = {330, 570, 810, 1130, 1370, 1605};
constexpr std::array<Twips, 6> kWireY = {450, 690, 930, 1250, 1490, 1730};
constexpr const char* kWiredCaptions[] = {"0 - 20 mA  1", "0 - 10 V  2", "Gnd  3"};
constexpr const char* kBipolarCaptions[] = {"Gnd  1", "+/- 10 V  2", "3"};
constexpr const char* kBareCaptions[] = {"1", "2", "3"};

constexpr Twips kModalWidth = 4280;
constexpr Twips kModalHeight = 2640;
// Only the first caption; ShowConnectInstructions replaces it with the text for the connector
// asked for.
constexpr const char* kCableDesignText = "Connect the UniPolar cable between the Analog Output Connector and the Output Meter.";
constexpr const char* kJumperText = "Set the jumper on the Analog Output Board as indicated.";
// The longest wait for a window event while the prompt is open; any event ends it sooner.
constexpr std::int32_t kPromptWaitMs = 1000;

}  // namespace

// The positions here are the wide layout that ShowOutputTerminalsAlt derives from the width: with
// w = 2200, blocks at w - 360 = 1840, pins at w - 300 = 1900, labels at w - 1480 = 720 and wires
// from 2020 to 2160.
void AnaCalPage::layOutConnector() {
  forms::Form& form = main_.Form();
  forms::Frame& block = main_.fraJumperBlock(kBlock);
  for (int b = 0; b < 2; ++b) {
    auto& shape = shpOutBlk.Add(form, b, &block);
    shape.Move(1840, b == 0 ? 330 : 1130, 240, 720);
    shape.setFilled(true);
    shape.setFillColor(colours::Black);
  }
  for (int i = 0; i < 6; ++i) {
    auto& pin = shpOutPin.Add(form, i, &block);
    pin.Move(1900, kPinTop[at(i)], 120, 120);
    pin.setFilled(true);
    pin.setFillColor(colours::Yellow);
    auto& label = lblOut.Add(form, i, &block);
    label.Move(720, kLabelTop[at(i)], 1080, 225);
    label.setAlignment(forms::Alignment::Right);
    label.setTransparent(true);
    label.setCaption(i < 3 ? kWiredCaptions[i] : kBipolarCaptions[i - 3]);
    auto& wire = lnOut.Add(form, i, &block);
    wire.setEnds(2020, kWireY[at(i)], 2160, kWireY[at(i)]);
    wire.setBorderWidth(2);
  }
}

// The prompt starts parked off the page; SetModalDone(false) centres it and SetModalDone(true)
// parks it again.
void AnaCalPage::layOutModal() {
  forms::Form& form = main_.Form();
  forms::Frame& page = main_.fraCalib(CalibPage);
  fraModal = &form.Add<forms::Frame>("fraModal", &page);
  fraModal->Move(ParkedLeft, 2000, kModalWidth, kModalHeight);
  fraModal->setBorder(false);
  shpModal = &form.Add<forms::Shape>("shpModal", fraModal);
  shpModal->Move(0, 0, kModalWidth, kModalHeight);
  shpModal->setFilled(true);
  shpModal->setFillColor(colours::InfoBackground);
  shpModal->setBorderWidth(3);
  // Left, top, width and height of the cable, jumper and "OK" labels.
  const Twips spots[3][4] = {{240, 240, 3795, 720}, {240, 1200, 3795, 480}, {240, 2040, 2400, 240}};
  const char* captions[] = {kCableDesignText, kJumperText, "Click \"OK\" when ready."};
  for (int i = 0; i < 3; ++i) {
    auto& label = lblModal.Add(form, i, fraModal);
    label.Move(spots[i][0], spots[i][1], spots[i][2], spots[i][3]);
    label.setTransparent(true);
    label.setWordWrap(true);
    label.setFontBold(true);
    label.setCaption(captions[i]);
  }
  cmdModal = &form.Add<forms::CommandButton>("cmdModal", fraModal);
  cmdModal->Move(3200, 1920, 600, 480);
  cmdModal->setCaption("OK");
}

// A connector of -1 parks the drawing and asks for nothing, whatever the jumper. Otherwise only
// the parts that differ from what is shown are redrawn and passed on, so choosing another point
// with the same layout does not stop the page again.
void AnaCalPage::ShowOutputConnection(int connector, int jumper) {
  if (connector == -1) {
    main_.fraJumperBlock(kBlock).setLeft(ParkedLeft);
    return;
  }
  int changedConnector = -1;
  if (connector != ShownConnectorLayout) {
    ShowOutputConnections(connector);
    ShownConnectorLayout = connector;
    changedConnector = connector;
  }
  int changedJumper = -1;
  if (jumper != ShownJumperLayout) {
    main_.jumpers().ShowJumpers(jumper);
    ShownJumperLayout = jumper;
    changedJumper = jumper;
  }
  ShowConnectInstructions(changedConnector, changedJumper);
}

void AnaCalPage::ShowOutputConnections(int connector) {
  // Connector 2 or 4 wires the upper block. The lower block shows bipolar captions with two wires
  // for 3, bare pins without wires for 2, and the wired captions for 0, 1 and 4.
  const bool upperWired = connector == 2 || connector == 4;
  for (int i = 0; i < 3; ++i) {
    lblOut(i).setCaption(upperWired ? kWiredCaptions[i] : kBareCaptions[i]);
    lnOut(i).setVisible(upperWired);
  }
  for (int i = 0; i < 3; ++i) {
    const char* caption = connector == 3 ? kBipolarCaptions[i] : (connector == 2 ? kBareCaptions[i] : kWiredCaptions[i]);
    lblOut(3 + i).setCaption(caption);
    lnOut(3 + i).setVisible(connector == 3 ? i < 2 : connector != 2);
  }
  // Only connectors 1, 2 and 4 set the heading; 0 and 3 leave what it showed.
  forms::Label& heading = main_.jumpers().lblRange(kBlock);
  if (connector == 1) heading.setCaption("DAC1");
  if (connector == 2) heading.setCaption("DAC2");
  if (connector == 4) heading.setCaption("Dual DAC");
  // The upper block shows only for 1, 2 and 4, which take the narrow drawing; 0 and 3 show the
  // lower block alone, wide, with the jumper header.
  const bool two = connector == 1 || connector == 2 || connector == 4;
  shpOutBlk(0).setVisible(two);
  for (int i = 0; i < 3; ++i) {
    lblOut(i).setVisible(two);
    shpOutPin(i).setVisible(two);
  }
  ShowOutputTerminalsAlt(!two);
}

// Every position follows the width, so both layouts keep the same spacing from the right: narrow
// (1600) puts blocks at 1240, pins at 1300 and labels at 120.
void AnaCalPage::ShowOutputTerminalsAlt(bool wide) {
  const Twips w = wide ? kWideWidth : kNarrowWidth;
  main_.jumpers().fraJ(kHeaderFrame).setVisible(wide);
  forms::Frame& block = main_.fraJumperBlock(kBlock);
  block.setWidth(w);
  for (int b = 0; b < 2; ++b) shpOutBlk(b).setLeft(w - 360);
  for (int i = 0; i < 6; ++i) {
    lblOut(i).setLeft(w - 1480);
    shpOutPin(i).setLeft(w - 300);
    lnOut(i).setX1(w - 180);
    lnOut(i).setX2(w - 40);
  }
  block.Move(kDrawingRightEdge - w, kDrawingTop, w, block.Height());
}

void AnaCalPage::ShowConnectInstructions(int connector, int jumper) {
  // With nothing changed no prompt opens; a counter still gets its pause.
  if (connector == -1 && jumper == -1) {
    anaCal_.PauseForCounter();
    return;
  }
  if (connector != -1) {
    std::string cable;
    // Connector 1 gives "Connect the UniPolar cable between Analog Output Connector 1 and the
    // Output Meter.", connector 3 "Connect the BiPolar cable between the Analog Output Connector
    // and the Output Meter."
    if (connector == 4) {
      cable = "Connect the UniPolar cable between Analog Output Connector 1 or 2 and the Output Meter.";
    } else {
      const bool numbered = connector == 1 || connector == 2;
      cable = std::string("Connect the ") + (connector == 3 ? "B" : "Un") + "iPolar cable between " +
              (numbered ? "" : "the ") + "Analog Output Connector" +
              (numbered ? ' ' + std::to_string(connector) : "") + " and the Output Meter.";
    }
    lblModal(0).setCaption(cable);
    lblModal(0).setVisible(true);
    lblModal(1).setTop(1200);
  } else {
    // Without a cable line the jumper line moves up to the cable line's place.
    lblModal(0).setVisible(false);
    lblModal(1).setTop(240);
  }
  // The button goes 720 below the jumper line, or to 1200 without one, and the frame ends 720
  // below the button: with both lines the button sits at 1920 and the frame is 2640 high, the full
  // kModalHeight.
  if (jumper != -1) {
    lblModal(1).setVisible(true);
    cmdModal->setTop(lblModal(1).Top() + 720);
  } else {
    lblModal(1).setVisible(false);
    cmdModal->setTop(1200);
  }
  lblModal(2).setTop(cmdModal->Top() + 120);
  fraModal->setHeight(cmdModal->Top() + 720);
  shpModal->setHeight(fraModal->Height());

  SetModalDone(false);
  // The prompt's "OK" is its default button, as a message box's is.
  cmdModal->SetFocus();
  main_.platform().Beep();
  // Quit ends the program from inside this wait; nothing else but "OK" ends it.
  while (!ModalDone) main_.waits().WaitForEvents(kPromptWaitMs);
}

// The Setup and tab state is saved only on the change from done to waiting and given back only on
// the change back, so a repeated call with the same value leaves it alone; ModalDone is updated
// after that test for this reason.
void AnaCalPage::SetModalDone(bool done) {
  const forms::Frame& page = main_.fraCalib(CalibPage);
  if (!done) {
    fraModal->setLeft((page.Width() - fraModal->Width()) / 2);
    fraModal->setTop((page.Height() - fraModal->Height()) / 2);
  } else {
    fraModal->setLeft(ParkedLeft);
  }
  for (int i = 0; i < 2; ++i) {
    optCalVfy(i).setEnabled(done);
    optCOffCalibPt(i).setEnabled(done);
  }
  // A DAC option comes back only if it was enabled when the page was set up.
  for (int i = 0; i < AnaCal::DacTypeCount; ++i) optDAC(i).setEnabled(DacOptionEnabled[at(i)] && done);
  // In Verify Mode the forced-reading box and the mode options come back, BiPolar only with DAC
  // type 2.
  if (done && AnaVerifyMode) {
    // "Zero InitFile" touches only the start image: it stays live through Verify Mode, as before the prompt.
    main_.cmdCalib(16).setEnabled(true);
    txtMeterVal->setEnabled(true);
    optAnaMode(0).setEnabled(true);
    optAnaMode(1).setEnabled(true);
    optAnaMode(2).setEnabled(anaCal_.SelectedDacType == 2);
  } else {
    txtMeterVal->setEnabled(false);
    for (int i = 0; i < AnaCal::ModeCount; ++i) optAnaMode(i).setEnabled(false);
    if (done) {
      EnablePointButtons();
      main_.cmdCalib(0).setEnabled(true);
      main_.cmdCalib(16).setEnabled(true);
    } else {
      // While the prompt is open every procedure button and "Accept" are off, and the point words
      // are locked.
      for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) main_.cmdCalib(k).setEnabled(false);
      cmdAnaCal(0).setEnabled(false);
    }
    for (int i = 0; i < PointCount; ++i) txtLast(i).setLocked(!done);
  }
  // A point chosen inside the wait would open a second prompt inside this one: Up and Down wait too.
  cmdUp->setEnabled(done && CurrentPoint >= 0 && FindNextPoint(-1) >= 0);
  cmdDown->setEnabled(done && CurrentPoint >= 0 && FindNextPoint(+1) >= 0);
  cmdAnaCal(1).setEnabled(done);
  // The "*" button may not exist at this index, hence the check.
  if (main_.cmdNVMWord.Exists(NVMWordIndex)) main_.cmdNVMWord(NVMWordIndex).setEnabled(done);
  // The tabs and Setup wait with the page: the prompt's question belongs to this page.
  if (!done && ModalDone) {
    savedPromptProcButtons_ = main_.ProcButtonsEnabled;
    savedPromptSetup_ = main_.cmdSetup.Enabled();
    main_.ProcButtonsEnabled = false;
    main_.cmdSetup.setEnabled(false);
  } else if (done && !ModalDone) {
    main_.ProcButtonsEnabled = savedPromptProcButtons_;
    main_.cmdSetup.setEnabled(savedPromptSetup_);
  }
  ModalDone = done;
}

void AnaCalPage::cmdModal_Click() {
  // A click while no prompt is open does nothing.
  if (ModalDone) return;
  SetModalDone(true);
}

}  // namespace tarvix
