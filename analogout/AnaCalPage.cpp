/*
 * Builds the ANACAL calibration page inside the main form and drives it through AnaCal. The
 * constructor lays out the rows, options, entry boxes, connection prompt and connector drawing,
 * then binds the handlers. SetupAnaCalPage copies the meter's identity into Tables, loads the
 * start image and selects a DAC type; a point button's click then reaches SelectCalPoint, which
 * sends the point's output, shows the reading prompt and asks for the cable or jumper. Verify Mode
 * instead lets the operator pick an output mode and force readings. Each meter transfer runs under
 * a Transfer guard whose nesting count transfers_ makes handlers refuse input until the outermost
 * guard ends.
 */
#include "analogout/AnaCalPage.h"

#include "analogout/AnaCalCorrection.h"
#include "mainwindow/InstructionLine.h"
#include "platform/Text.h"
#include "tables/StepCaptions.h"

namespace tarvix {

namespace colours = forms::colours;
using forms::ParkedLeft;
using forms::Twips;

namespace {

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Rows are 430 twips apart, with a double gap between the three groups for their labels and
// brackets.
constexpr std::array<Twips, AnaCal::PointCount> kRowTop = {860, 1290, 1720, 2150, 3010, 3440, 4300, 4730, 5160, 5590};
constexpr const char* kDacCaptions[] = {"12- bit DAC", "Xmtr DAC", "Bipolar Output", "Dual DAC"};
constexpr const char* kModeCaptions[] = {"Voltage", "Current", "BiPolar"};
// Indexes into main_.cmdCalib; the point buttons come from PointToButton.
constexpr int kInitNvmemButton = 0;
constexpr int kReCalibrateButton = 15;
constexpr int kZeroInitFileButton = 16;
// Values of SelectedDacType, in the order of kDacCaptions.
constexpr int kBipolarDac = 2;
constexpr int kDualDac = 3;
constexpr int kXmtrDac = 1;
constexpr Twips kPromptCentre = 6620;  // the reading prompts are centred here
// Right of the rows, between the option frames and the reading box.
constexpr InstructionBand kFailureBand = {3800, 2850, 5700, 820};

// The three groups of rows, their first and last point and the Top of their bracket.
struct RowGroup {
  int first, last;
};
// Group g is also lblMeter(g) and lnA(6 * g) to lnA(6 * g + 5).
constexpr RowGroup kGroups[] = {{0, 3}, {4, 5}, {6, 9}};

}  // namespace

// Handlers are bound after the layout because they reach controls such as cmdUp and txtMeterVal
// through pointers the layout sets.
AnaCalPage::AnaCalPage(frmTarvix& main, Tables& tables, MeterLink& meter, AnaCal& anaCal)
    : main_(main), tables_(tables), meter_(meter), anaCal_(anaCal) {
  layOutPage();
  wireHandlers();
}

void AnaCalPage::layOutPage() {
  forms::Form& form = main_.Form();
  forms::Frame& page = main_.fraCalib(CalibPage);
  // lblPL holds the column headers at 0 and 1, this title at 2, the entry area's labels at 3 and 4
  // and the C-offset label at 5.
  auto& title = lblPL.Add(form, 2, &page);
  title.Move(4030, 60, 1500, 435);
  title.setFont({"MS Sans Serif", 18, true});
  title.setCaption("ANACAL");
  const char* headers[] = {"Previous", "Latest"};
  for (int i = 0; i < 2; ++i) {
    auto& header = lblPL.Add(form, i, &page);
    header.Move(i == 0 ? 1360 : 2580, 510, 1100, 240);
    header.setAlignment(forms::Alignment::Center);
    header.setFontBold(true);
    header.setCaption(headers[i]);
  }
  layOutRows();
  layOutOptions();
  layOutEntries();
  layOutModal();
  layOutConnector();
}

void AnaCalPage::layOutRows() {
  forms::Form& form = main_.Form();
  forms::Frame& page = main_.fraCalib(CalibPage);
  for (int i = 0; i < PointCount; ++i) {
    const Twips y = kRowTop[at(i)];
    auto& previousBox = shpPrevious.Add(form, i, &page);
    previousBox.Move(1360, y, 1100, 400);
    previousBox.setFilled(true);
    previousBox.setFillColor(colours::InfoBackground);
    auto& previous = lblPrevious.Add(form, i, &page);
    previous.Move(1460, y + 45, 900, 330);
    previous.setTransparent(true);
    previous.setAlignment(forms::Alignment::Center);
    previous.setFont({"Courier New", 10, true});
    previous.setCaption("0000");
    auto& lastBox = shpLast.Add(form, i, &page);
    lastBox.Move(2580, y, 1100, 400);
    lastBox.setFilled(true);
    lastBox.setFillColor(colours::InfoBackground);
    auto& last = txtLast.Add(form, i, &page);
    last.Move(2680, y + 40, 900, 345);
    // Four characters, one hex word.
    last.setMaxLength(4);
    last.setAlignment(forms::Alignment::Center);
    last.setFont({"Courier New", 10, true});
    last.setBackColor(colours::InfoBackground);
    last.setText("0000");
  }
  const Twips groupLabel[][2] = {{1465, 480}, {3305, 240}, {4905, 480}};
  const char* groupCaptions[] = {"UniPolar", "BiPolar", "UniPolar\r\n2"};
  for (int g = 0; g < 3; ++g) {
    auto& label = lblMeter.Add(form, g, &page);
    label.Move(180, groupLabel[g][0], 900, groupLabel[g][1]);
    label.setAlignment(forms::Alignment::Center);
    label.setFontBold(true);
    label.setCaption(groupCaptions[g]);
    // A bracket from the group's first row to its last, pointing at its label.
    const Twips top = kRowTop[at(kGroups[g].first)] + 200;
    const Twips bottom = kRowTop[at(kGroups[g].last)] + 200;
    const Twips mid = (top + bottom) / 2;
    const Twips ends[6][4] = {{1200, top, 1300, top},        {1200, bottom, 1300, bottom}, {1200, top, 1200, mid - 60},
                              {1200, mid + 60, 1200, bottom}, {1200, mid - 60, 1100, mid},  {1100, mid, 1200, mid + 60}};
    for (int k = 0; k < 6; ++k) {
      lnA.Add(form, 6 * g + k, &page).setEnds(ends[k][0], ends[k][1], ends[k][2], ends[k][3]);
    }
  }
}

void AnaCalPage::layOutOptions() {
  forms::Form& form = main_.Form();
  forms::Frame& page = main_.fraCalib(CalibPage);
  cmdUp = &form.Add<forms::CommandButton>("cmdUp", &page);
  cmdUp->Move(3980, 965, 620, 620);
  cmdUp->setCaption("Up");
  cmdDown = &form.Add<forms::CommandButton>("cmdDown", &page);
  cmdDown->Move(3980, 1825, 620, 620);
  cmdDown->setCaption("Down");

  struct FrameSpot {
    int index;
    Twips left, top, width, height;
  };
  // Each frame gets an outline 30 twips larger on every side. Index 0 is the output-mode frame
  // made in layOutEntries, 1 Calibrate/Verify, 2 the DAC type and 3 the current-offset point;
  // Transfer disables all four by index.
  auto addFrame = [&](const FrameSpot& f) -> forms::Frame& {
    auto& outline = shpAnaMode.Add(form, f.index, &page);
    outline.Move(f.left - 30, f.top - 30, f.width + 60, f.height + 60);
    auto& frame = fraAnaMode.Add(form, f.index, &page);
    frame.Move(f.left, f.top, f.width, f.height);
    frame.setBorder(false);
    frame.setBackColor(colours::InfoBackground);
    return frame;
  };
  auto addOption = [&](forms::ControlArray<forms::OptionButton>& options, forms::Frame& frame, int i,
                       const char* caption, Twips left, Twips top, Twips width) {
    auto& option = options.Add(form, i, &frame);
    option.Move(left, top, width, 255);
    option.setBackColor(colours::InfoBackground);
    option.setCaption(caption);
  };

  forms::Frame& dac = addFrame({2, 4950, 660, 2040, 1260});
  // Options stack 270 twips apart inside the frame.
  for (int i = 0; i < AnaCal::DacTypeCount; ++i) addOption(optDAC, dac, i, kDacCaptions[i], 120, 120 + 270 * i, 1800);
  forms::Frame& mode = addFrame({1, 4950, 2160, 2040, 660});
  addOption(optCalVfy, mode, 0, "Calibrate Mode", 120, 90, 1800);
  addOption(optCalVfy, mode, 1, "Verify Mode", 120, 360, 1800);
  auto& cOffsetLabel = lblPL.Add(form, 5, &page);
  cOffsetLabel.Move(7240, 2290, 800, 480);
  cOffsetLabel.setWordWrap(true);
  cOffsetLabel.setCaption("C Offset Calib Pt");
  forms::Frame& cOffset = addFrame({3, 8100, 2230, 1000, 520});
  addOption(optCOffCalibPt, cOffset, 0, "200 uA", 60, 10, 900);
  addOption(optCOffCalibPt, cOffset, 1, "4 mA", 60, 260, 900);
}

void AnaCalPage::layOutEntries() {
  forms::Form& form = main_.Form();
  forms::Frame& page = main_.fraCalib(CalibPage);
  auto addBox = [&](const char* name, Twips left, Twips top, Twips width, Twips height) {
    auto& box = form.Add<forms::Shape>(name, &page);
    box.Move(left, top, width, height);
    box.setFilled(true);
    box.setFillColor(colours::InfoBackground);
    return &box;
  };
  auto addLabel = [&](const char* name, Twips left, Twips top, Twips width, Twips height, const char* caption) {
    auto& label = form.Add<forms::Label>(name, &page);
    label.Move(left, top, width, height);
    label.setTransparent(true);
    label.setFontBold(true);
    label.setCaption(caption);
    return &label;
  };
  auto addText = [&](forms::ControlArray<forms::Label>& array, int index, Twips left, Twips top, const char* caption) {
    auto& label = array.Add(form, index, &page);
    label.Move(left, top, 1100, 240);
    label.setFontBold(true);
    label.setCaption(caption);
  };

  shpEnter = addBox("shpEnter", 5360, 3215, 2525, 320);
  lblEnter = addLabel("lblEnter", 5460, 3255, 2325, 240, "Enter AnaOut Reading");
  // Auto-sized so that ShowPointPrompt can centre it by its width.
  lblEnter->setAutoSize(true);
  addText(lblPL, 4, 4890, 3755, "Reading");
  shpRead = addBox("shpRead", 6030, 3705, 1440, 340);
  txtRead = &form.Add<forms::TextBox>("txtRead", &page);
  txtRead->Move(6050, 3725, 1400, 300);
  txtRead->setAlignment(forms::Alignment::Center);
  txtRead->setFontBold(true);
  shpDesired = addBox("shpDesired", 5120, 4215, 3005, 320);
  lblDesired = addLabel("lblDesired", 5220, 4255, 2805, 240, "Desired AnaOut Reading =");
  lblDesired->setAutoSize(true);
  addText(lblPL, 3, 4890, 4755, "Previous");
  shpRpt = addBox("shpRpt", 6030, 4705, 1440, 340);
  lblLastRead = addLabel("lblLastRead", 6050, 4725, 1400, 300, "");
  lblLastRead->setAlignment(forms::Alignment::Center);
  shpSetMeter = addBox("shpSetMeter", 4250, 5440, 1600, 320);
  lblSetMeter = addLabel("lblSetMeter", 4350, 5480, 1400, 240, "Set Meter To");
  shpMeterVal = addBox("shpMeterVal", 6030, 5430, 1440, 340);
  txtMeterVal = &form.Add<forms::TextBox>("txtMeterVal", &page);
  txtMeterVal->Move(6050, 5450, 1400, 300);
  txtMeterVal->setAlignment(forms::Alignment::Center);
  txtMeterVal->setFontBold(true);

  // lblMeter 0..2 are the group labels, 3 "Is Set To", 4 the meter name and 5 the forced reading.
  auto& name = lblMeter.Add(form, 4, &page);
  name.setFont({"MS Sans Serif", 12, true});
  name.setAutoSize(true);
  name.Move(210, 6460, 1590, 360);
  auto& isSetTo = lblMeter.Add(form, 3, &page);
  isSetTo.Move(1900, 6490, 1100, 300);
  isSetTo.setFontBold(true);
  isSetTo.setCaption("Is Set To");
  auto& forced = lblMeter.Add(form, 5, &page);
  forced.Move(3110, 6460, 1500, 360);
  forced.setFont({"MS Sans Serif", 12, true});

  auto& outline = shpAnaMode.Add(form, 0, &page);
  outline.Move(5115, 6150, 1320, 1020);
  auto& modes = fraAnaMode.Add(form, 0, &page);
  modes.Move(5145, 6180, 1260, 960);
  modes.setBorder(false);
  modes.setBackColor(colours::InfoBackground);
  for (int i = 0; i < AnaCal::ModeCount; ++i) {
    auto& option = optAnaMode.Add(form, i, &modes);
    option.Move(100, 90 + 270 * i, 1100, 255);
    option.setBackColor(colours::InfoBackground);
    option.setCaption(kModeCaptions[i]);
  }
  const char* ends[] = {"Accept", "Done"};
  for (int i = 0; i < 2; ++i) {
    auto& button = cmdAnaCal.Add(form, i, &page);
    button.Move(8160, i == 0 ? 4675 : 5400, 1000, 600);
    button.setCaption(ends[i]);
  }
  // "*" lives in the main form's cmdNVMWord array at this page's index.
  auto& star = main_.cmdNVMWord.Add(form, NVMWordIndex, &page);
  star.Move(8490, 6120, 300, 300);
  star.setCaption("*");

  // Where a failed step says so: over the reading prompt.
  shpAnaStatus = &form.Add<forms::Shape>("shpAnaStatus", &page);
  lblAnaStatus = &form.Add<forms::Label>("lblAnaStatus", &page);
  StyleInstructionLine(*lblAnaStatus, *shpAnaStatus);
}

void AnaCalPage::wireHandlers() {
  optDAC.Click = [this](int i) { optDAC_Click(i); };
  optCOffCalibPt.Click = [this](int i) { optCOffCalibPt_Click(i); };
  optCalVfy.Click = [this](int i) { optCalVfy_Click(i); };
  optAnaMode.Click = [this](int i) { optAnaMode_Click(i); };
  cmdUp->Click = [this] { cmdUp_Click(); };
  cmdDown->Click = [this] { cmdDown_Click(); };
  txtMeterVal->KeyPress = [this](int& key) { txtMeterVal_KeyPress(key); };
  txtRead->KeyPress = [this](int& key) { txtRead_KeyPress(key); };
  txtLast.GotFocus = [this](int i) { txtLast_GotFocus(i); };
  txtLast.LostFocus = [this](int i) { txtLast_LostFocus(i); };
  txtLast.KeyPress = [this](int i, int& key) { txtLast_KeyPress(i, key); };
  cmdAnaCal.Click = [this](int i) { cmdAnaCal_Click(i); };
  cmdModal->Click = [this] { cmdModal_Click(); };
}

// The option frames are disabled too, so that no option shows a choice the page has not acted on, and so is "*":
// the word editor would show and save words under the transfer, which then writes its own over them.
AnaCalPage::Transfer::Transfer(AnaCalPage& page) : page_(page) {
  // Only the outermost guard saves and disables; a nested one only counts.
  if (page_.transfers_++ > 0) return;
  page_.heldNavigation_ = page_.main_.HoldNavigation();
  for (int i = 0; i < 4; ++i) page_.fraAnaMode(i).setEnabled(false);
  // A button left enabled would take a click that the transfer then ignores.
  for (forms::CommandButton* button : {page_.cmdUp, page_.cmdDown, &page_.cmdAnaCal(0), &page_.cmdAnaCal(1),
                                       &page_.main_.cmdNVMWord(NVMWordIndex)}) {
    // The prior state is saved so the destructor restores each button as it was, not simply
    // enabled.
    page_.heldButtons_.emplace_back(button, button->Enabled());
    button->setEnabled(false);
  }
  // So would a box take typing whose Enter it ignores, and the text typed would then stand as the reading or word.
  auto hold = [this](forms::TextBox& box) {
    page_.heldBoxes_.emplace_back(&box, box.Locked());
    box.setLocked(true);
  };
  hold(*page_.txtRead);
  hold(*page_.txtMeterVal);
  for (int i = 0; i < PointCount; ++i) hold(page_.txtLast(i));
}

AnaCalPage::Transfer::~Transfer() {
  // Restoration waits for the last guard to end; the option frames are then enabled whatever they
  // were.
  if (--page_.transfers_ > 0) return;
  page_.main_.RestoreNavigation(page_.heldNavigation_);
  for (int i = 0; i < 4; ++i) page_.fraAnaMode(i).setEnabled(true);
  for (const auto& [button, enabled] : page_.heldButtons_) button->setEnabled(enabled);
  page_.heldButtons_.clear();
  for (const auto& [box, locked] : page_.heldBoxes_) box->setLocked(locked);
  page_.heldBoxes_.clear();
}

// A step asked for during a transfer or an open prompt is refused, and the main form's highlight
// and step code go back to the button last accepted (none gives -1); an accepted step remembers
// its button as that one.
bool AnaCalPage::refuseStep() {
  if (!transferring() && ModalDone) {
    runButton_ = main_.CurrentButton;
    return false;
  }
  main_.HighlightProcButton(runButton_);
  main_.CurrentStepCode = runButton_ >= 0 ? main_.ButtonStepCode[at(runButton_)] : -1;
  return true;
}

void AnaCalPage::focusIfReachable(forms::Control& control) {
  if (control.ReachableByUser()) control.SetFocus();
}

void AnaCalPage::SetupAnaCalPage() {
  main_.ShowCalibPage(CalibPage);
  fraModal->setLeft(ParkedLeft);
  // No prompt can be open on a freshly shown page.
  ModalDone = true;
  hideFailure();
  for (int i = 0; i < PointCount; ++i) {
    lblPrevious(i).setCaption("");
    txtLast(i).setText("");
  }
  // The identity goes into Tables first because ShowAnalogMeterCaption and LoadInitImage read
  // SelectedMeterKind there.
  tables_.SelectedMeterXmtr = meter_.MeterIsXmtr;
  tables_.SelectedMeterKind = meter_.IdentifiedMeterKind;
  tables_.SelectedMeterName = meter_.MeterName;
  ShowAnalogMeterCaption();
  anaCal_.LoadInitImage();

  // A transmitter allows only the Xmtr DAC. Other meters allow 12-bit and Bipolar, and Dual DAC
  // only on a counter; a loaded type that is out of range or disabled falls back to Bipolar, so a
  // panel meter stored as 3 becomes 2.
  if (tables_.SelectedMeterXmtr) {
    anaCal_.SelectedDacType = kXmtrDac;
    for (int i = 0; i < AnaCal::DacTypeCount; ++i) optDAC(i).setEnabled(i == kXmtrDac);
  } else {
    optDAC(0).setEnabled(true);
    optDAC(1).setEnabled(false);
    optDAC(2).setEnabled(true);
    optDAC(3).setEnabled(anaCal_.IsCounter());
    const int type = anaCal_.SelectedDacType;
    if (type < 0 || type >= AnaCal::DacTypeCount || !optDAC(type).Enabled()) anaCal_.SelectedDacType = kBipolarDac;
  }
  // The snapshot SetModalDone uses to give the DAC options back after a prompt.
  for (int i = 0; i < AnaCal::DacTypeCount; ++i) DacOptionEnabled[at(i)] = optDAC(i).Enabled();
  // -1 matches no layout, so the next ShowOutputConnection redraws and asks for both.
  ShownJumperLayout = -1;
  ShownConnectorLayout = -1;
  // Cleared first so that setting it true is a change even when this option already held the
  // choice.
  optDAC(anaCal_.SelectedDacType).setValue(false);
  optDAC(anaCal_.SelectedDacType).setValue(true);

  for (int i = 0; i < 2; ++i) optCOffCalibPt(i).setValue(false);
  // Any text other than "200" selects 4 mA.
  optCOffCalibPt(tables_.AnaCal.COffCalibPt != "200" ? 1 : 0).setValue(true);
  focusIfReachable(main_.cmdCalib(kInitNvmemButton));
}

void AnaCalPage::ShowAnalogMeterCaption() {
  anaCal_.InitAnaCalTables();
  forms::Label& name = lblMeter(4);
  // The name label auto-sizes, so subtracting its width right-aligns it at 1800.
  name.setCaption(" " + tables_.SelectedMeterName + " ");
  name.setLeft(1800 - name.Width());
}

// A new DAC type ends the session: words are cleared, the drawing parked and both layouts
// forgotten, the type saved only if it changed, and the page falls back to Calibrate Mode with
// Verify Mode disabled.
void AnaCalPage::optDAC_Click(int index) {
  if (transferring()) return;
  hideFailure();
  AnaSessionActive = false;
  for (int i = 0; i < PointCount; ++i) {
    lblPrevious(i).setCaption("");
    txtLast(i).setText("");
  }
  anaCal_.SelectedDacType = index;
  ShowDacLayout();
  main_.fraJumperBlock(5).setLeft(ParkedLeft);
  ShownJumperLayout = -1;
  ShownConnectorLayout = -1;
  anaCal_.SaveDacTypeIfChanged();
  for (int i = 0; i < AnaCal::ModeCount; ++i) optAnaMode(i).setValue(false);
  optCalVfy(1).setEnabled(false);
  optCalVfy(0).setValue(false);
  optCalVfy(0).setValue(true);
}

void AnaCalPage::ShowDacLayout() {
  // Group 0 is always shown; its label reads plain "UniPolar" at 1585 unless the second unipolar
  // group appears, when it reads "UniPolar" over "1" at 1465.
  anaCal_.DualDacRowsShown = anaCal_.SelectedDacType == kDualDac;
  if (anaCal_.DualDacRowsShown) {
    lblMeter(0).setCaption("UniPolar\r\n1");
    lblMeter(2).setCaption("UniPolar\r\n2");
    lblMeter(0).setTop(1465);
  } else {
    lblMeter(0).setCaption("UniPolar");
    lblMeter(0).setTop(1585);
  }
  anaCal_.BipolarRowsShown = anaCal_.SelectedDacType == kBipolarDac;
  const bool shown[] = {true, anaCal_.BipolarRowsShown, anaCal_.DualDacRowsShown};
  for (int g = 1; g < 3; ++g) {
    lblMeter(g).setVisible(shown[g]);
    for (int k = 0; k < 6; ++k) lnA(6 * g + k).setVisible(shown[g]);
    for (int row = kGroups[g].first; row <= kGroups[g].last; ++row) ShowAnaRow(row, shown[g]);
  }
}

// A hidden row's button goes blank and grey; the colour is kept in ButtonBackColor so ResetAnaPage
// restores it.
void AnaCalPage::ShowAnaRow(int row, bool visible) {
  shpPrevious(row).setVisible(visible);
  lblPrevious(row).setVisible(visible);
  shpLast(row).setVisible(visible);
  txtLast(row).setVisible(visible);
  const int k = PointToButton(row);
  forms::CommandButton& button = main_.cmdCalib(k);
  button.setEnabled(visible);
  const forms::Colour colour = visible ? colours::InfoBackground : colours::ButtonFace;
  button.setCaption(visible ? StepCaption(main_.ButtonStepCode[at(k)]) : "");
  button.setBackColor(colour);
  main_.ButtonBackColor[at(k)] = colour;
}

void AnaCalPage::optCOffCalibPt_Click(int index) {
  if (transferring()) return;
  const std::string s = index == 0 ? "200" : "4000";
  // Only a real change saves the text and updates points 2 and 8 directly; for a counter "4000"
  // gives 20000.
  if (tables_.AnaCal.COffCalibPt != s) {
    Transfer transfer(*this);
    tables_.AnaCal.COffCalibPt = s;
    tables_.AnaCal.AnaCalDirty = true;
    tables_.AnaCal.SaveAnaCal();
    const std::int32_t c = anaCal_.CurrentOffsetReading(s);
    anaCal_.PointForcedReading[2] = c;
    anaCal_.PointForcedReading[8] = c;
    // When the selected point is a current-offset point, the new reading is forced at once and
    // read back, so caption and prompt match the output.
    if (CurrentPoint == 2 || CurrentPoint == 8) {
      anaCal_.ForceMeterReading(c, "");
      const bool outputShown = anaCal_.ReadBackOutputSetUp();
      lblMeter(5).setCaption(std::to_string(c));
      ShowPointPrompt(CurrentPoint);
      if (!outputShown) showOutputUnconfirmed();
    }
  }
  // Focus goes to the reading box while it is open, otherwise in Verify Mode to the forced-reading
  // box.
  if (!txtRead->Locked()) {
    focusIfReachable(*txtRead);
  } else if (AnaVerifyMode) {
    focusIfReachable(*txtMeterVal);
  }
}

void AnaCalPage::optCalVfy_Click(int index) {
  if (transferring()) return;
  if (index == 0) {
    EnterCalibrateMode();
  } else {
    EnterVerifyMode();
  }
}

void AnaCalPage::EnterCalibrateMode() {
  AnaVerifyMode = false;
  ResetAnaPage(true);
  // Init NVMEM stays off for a meter that has not identified itself, and the page says why.
  main_.cmdCalib(kInitNvmemButton).setEnabled(!refuseUnidentifiedMeter());
  EnablePointButtons();
  for (forms::Control* c : std::initializer_list<forms::Control*>{shpMeterVal, txtMeterVal, shpSetMeter, lblSetMeter}) {
    c->setVisible(false);
  }
  for (int i = 0; i < AnaCal::ModeCount; ++i) optAnaMode(i).setEnabled(false);
  lblPL(0).setEnabled(true);
  lblPL(1).setEnabled(true);
}

void AnaCalPage::EnterVerifyMode() {
  AnaVerifyMode = true;
  ResetAnaPage(false);
  main_.cmdCalib(kInitNvmemButton).setEnabled(false);
  main_.cmdCalib(kReCalibrateButton).setEnabled(false);
  for (int p = 0; p < PointCount; ++p) {
    main_.cmdCalib(PointToButton(p)).setEnabled(false);
    txtLast(p).setLocked(true);
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{shpMeterVal, txtMeterVal, shpSetMeter, lblSetMeter}) {
    c->setVisible(true);
  }
  txtMeterVal->setEnabled(true);
  lblPL(0).setEnabled(false);
  lblPL(1).setEnabled(false);
  optAnaMode(0).setEnabled(true);
  optAnaMode(1).setEnabled(true);
  // BiPolar is offered only with the Bipolar DAC; a dual DAC shows its connector drawing at once.
  optAnaMode(2).setEnabled(anaCal_.SelectedDacType == kBipolarDac);
  if (anaCal_.SelectedDacType == kDualDac) ShowOutputConnection(4, -1);
  focusIfReachable(*txtMeterVal);
}

void AnaCalPage::optAnaMode_Click(int index) {
  if (!AnaVerifyMode || transferring()) return;
  {
    Transfer transfer(*this);
    anaCal_.WriteOutputMode(index, "");
  }
  int connector = -1;
  int jumper = -1;
  // Mode 2 needs the bipolar cable and jumper 1; the other modes need connector 0 and jumper 0
  // with the Bipolar DAC, connector 4 with the dual DAC, and nothing otherwise (-1 parks the
  // drawing).
  if (index == 2) {
    connector = 3;
    jumper = 1;
  } else if (anaCal_.SelectedDacType == kBipolarDac) {
    connector = 0;
    jumper = 0;
  } else if (anaCal_.SelectedDacType == kDualDac) {
    connector = 4;
  }
  ShowOutputConnection(connector, jumper);
  focusIfReachable(*txtMeterVal);
}

void AnaCalPage::txtMeterVal_KeyPress(int& keyAscii) {
  const int key = keyAscii;
  // Digits, backspace, "-" and "." go into the box; every other key is swallowed, and Enter forces
  // the typed reading.
  if ((key >= '0' && key <= '9') || key == forms::TextBox::KeyBackspace || key == '-' || key == '.') return;
  keyAscii = 0;
  // An empty box has nothing to force.
  if (key != forms::TextBox::KeyEnter || transferring() || !AnaVerifyMode || txtMeterVal->Text().empty()) return;
  const std::optional<double> typed = ParseForcedReading(txtMeterVal->Text());
  if (!typed) {
    refuseValue("\"" + txtMeterVal->Text() + "\" is not a number", "Value Out of Range");
    txtMeterVal->setText("");
    return;
  }
  // The reading is rounded half to even before the range check, so "12.5" forces 12.
  const double rounded = static_cast<double>(text::RoundHalfEven(*typed));
  if (const auto refusal = AnaCalRangeRefusal(static_cast<float>(rounded), ForcedReadingMin, ForcedReadingMax)) {
    refuseValue(*refusal, "Value Out of Range");
    txtMeterVal->setText("");
    return;
  }
  const auto v = static_cast<std::int32_t>(rounded);
  lblMeter(5).setCaption(std::to_string(v));
  txtMeterVal->setText("");
  // The guard holds the page for the write only; the caption is already set.
  Transfer transfer(*this);
  anaCal_.ForceMeterReading(v, "");
}

void AnaCalPage::EnablePointButtons() {
  // A group's point buttons and words open only in an active session with the group shown;
  // Re-calibrate follows only whether the meter is identified.
  const bool groupOn[] = {AnaSessionActive, AnaSessionActive && anaCal_.BipolarRowsShown,
                          AnaSessionActive && anaCal_.DualDacRowsShown};
  for (int g = 0; g < 3; ++g) {
    for (int p = kGroups[g].first; p <= kGroups[g].last; ++p) {
      main_.cmdCalib(PointToButton(p)).setEnabled(groupOn[g]);
      txtLast(p).setLocked(!groupOn[g]);
    }
  }
  cmdAnaCal(0).setEnabled(AnaSessionActive);
  main_.cmdCalib(kReCalibrateButton).setEnabled(meter_.MeterIdentified());
}

// Points 0..3 are buttons 2..5, 4..5 are 7..8 and 6..9 are 10..13; ButtonToPoint inverts this on
// those buttons.
int AnaCalPage::PointToButton(int point) { return point < 4 ? point + 2 : (point < 6 ? point + 3 : point + 4); }

int AnaCalPage::ButtonToPoint(int button) { return button < 6 ? button - 2 : (button < 9 ? button - 3 : button - 4); }

// Returns the button, not the point, of the nearest enabled point in the direction, skipping
// hidden or disabled rows; -1 when there is none.
int AnaCalPage::FindNextPoint(int direction) const {
  for (int p = CurrentPoint + direction; p >= 0 && p < PointCount; p += direction) {
    const int k = PointToButton(p);
    if (main_.cmdCalib(k).Enabled()) return k;
  }
  return -1;
}

void AnaCalPage::StepPoint(int direction) {
  if (transferring() || !ModalDone) return;
  const int k = FindNextPoint(direction);
  // Stepping goes through the main form's click, the same path as pressing the button.
  if (k >= 0) main_.cmdCalib_Click(k);
}

void AnaCalPage::cmdUp_Click() { StepPoint(-1); }

void AnaCalPage::cmdDown_Click() { StepPoint(+1); }

void AnaCalPage::SelectCalPoint() {
  if (refuseStep()) return;
  // The reset clears the previous point's highlight before this one is marked.
  ResetAnaPage(true);
  main_.cmdCalib(main_.CurrentButton).setBackColor(colours::Cyan);
  CurrentPoint = ButtonToPoint(main_.CurrentButton);
  cmdUp->setEnabled(FindNextPoint(-1) >= 0);
  cmdDown->setEnabled(FindNextPoint(+1) >= 0);
  shpLast(CurrentPoint).setFillColor(colours::Cyan);
  txtLast(CurrentPoint).setBackColor(colours::Cyan);
  const int m = anaCal_.PointMode[at(CurrentPoint)];
  for (int i = 0; i < AnaCal::ModeCount; ++i) optAnaMode(i).setValue(false);
  optAnaMode(m).setValue(true);
  // The caption and prompt are shown even when the meter did not confirm the output; the failure
  // line then takes the reading prompt's place.
  const bool outputShown = sendOutputSetUp(CurrentPoint);
  lblMeter(5).setCaption(std::to_string(anaCal_.PointForcedReading[at(CurrentPoint)]));
  ShowPointPrompt(CurrentPoint);
  if (!outputShown) showOutputUnconfirmed();

  const int type = anaCal_.SelectedDacType;
  int connector = -1;
  int jumper = -1;
  // Mode 2 needs the bipolar cable and jumper 1. Otherwise jumper 0 applies with the Bipolar DAC,
  // points 6..9 use connector 2, the dual DAC's first group connector 1 and the Bipolar DAC
  // connector 0; the 12-bit and Xmtr DACs get -1, which parks the drawing.
  if (m == 2) {
    connector = 3;
    jumper = 1;
  } else {
    jumper = type == kBipolarDac ? 0 : -1;
    if (CurrentPoint >= 6) {
      connector = 2;
    } else if (type == kDualDac) {
      connector = 1;
    } else if (type == kBipolarDac) {
      connector = 0;
    }
  }
  ShowOutputConnection(connector, jumper);
  txtRead->setLocked(false);
  txtRead->setText("");
  focusIfReachable(*txtRead);
}

void AnaCalPage::ShowPointPrompt(int point) {
  hideFailure();  // it was about the output forced before
  // Points 2, 3, 8 and 9 read in uA with a 2.5 tolerance, the others in mV with 1.25: point 4
  // shows "Desired AnaOut Reading = -10000 mV +/- 1.25 mV".
  const bool current = point == 2 || point == 3 || point == 8 || point == 9;
  const std::string unit = current ? " uA" : " mV";
  const std::string tolerance = current ? "2.5" : "1.25";
  std::string desired;
  switch (point) {
    case 0:
    case 6:
      desired = "0";
      break;
    case 2:
    case 8:
      desired = tables_.AnaCal.COffCalibPt;
      break;
    case 3:
    case 9:
      desired = "20000";
      break;
    case 4:
      desired = "-10000";
      break;
    default:
      desired = "10000";
  }
  lblEnter->setCaption("Enter AnaOut Reading in" + unit);
  lblDesired->setCaption("Desired AnaOut Reading = " + desired + unit + " +/- " + tolerance + unit);
  // Both labels auto-size, so each is centred on kPromptCentre by its width and its box made 100
  // twips wider on each side.
  for (auto [label, box] : {std::pair{lblEnter, shpEnter}, std::pair{lblDesired, shpDesired}}) {
    label->setLeft(kPromptCentre - label->Width() / 2);
    box->Move(label->Left() - 100, box->Top(), label->Width() + 200, box->Height());
    label->setVisible(true);
    box->setVisible(true);
  }
}

void AnaCalPage::ResetAnaPage(bool enable) {
  CurrentPoint = -1;
  // Button colours come back from ButtonBackColor, so hidden rows stay grey.
  for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) main_.cmdCalib(k).setBackColor(main_.ButtonBackColor[at(k)]);
  for (int i = 0; i < PointCount; ++i) {
    shpLast(i).setFillColor(colours::InfoBackground);
    txtLast(i).setBackColor(colours::InfoBackground);
  }
  cmdUp->setEnabled(false);
  cmdDown->setEnabled(false);
  for (forms::Control* c : std::initializer_list<forms::Control*>{lblEnter, lblDesired, shpEnter, shpDesired}) {
    c->setVisible(false);
  }
  lblLastRead->setCaption("");
  txtMeterVal->setText("");
  lblMeter(5).setCaption("");
  txtRead->setText("");
  // The reading box stays locked until a point is chosen; enable decides only Setup and the
  // procedure buttons.
  txtRead->setLocked(true);
  main_.cmdSetup.setEnabled(enable);
  main_.ProcButtonsEnabled = enable;
}

// The failure line takes the place of the reading prompt of a point.
void AnaCalPage::showFailure(const std::string& text) {
  // Only the reading prompt is hidden; hideFailure brings it back only while a point is selected.
  lblEnter->setVisible(false);
  shpEnter->setVisible(false);
  ShowInstructionLine(*lblAnaStatus, *shpAnaStatus, text, colours::Red, kFailureBand);
}

void AnaCalPage::showOutputUnconfirmed() {
  showFailure("The meter did not confirm the output of this point.\r\nA reading entered now sends the output again.");
}

// The words' addresses and the start image are a panel meter's or a counter's: for a meter that has not said which,
// nothing is written, and the page says so.
bool AnaCalPage::refuseUnidentifiedMeter() {
  if (meter_.MeterIdentified()) return false;
  showFailure(frmTarvix::MeterNotIdentifiedLine);
  return true;
}

void AnaCalPage::hideFailure() {
  // The failure line is moved off the page rather than hidden.
  lblAnaStatus->setLeft(ParkedLeft);
  shpAnaStatus->setLeft(ParkedLeft);
  lblEnter->setVisible(CurrentPoint >= 0);
  shpEnter->setVisible(CurrentPoint >= 0);
}

void AnaCalPage::refuseValue(const std::string& message, const std::string& title) {
  // The re-enter line is added here, which AnaCalRangeRefusal's texts leave out.
  main_.platform().MsgBox(message + ".\r\nPlease re-enter value.", MsgBoxIcon::Critical, MsgBoxButtons::OK, title);
}

}  // namespace tarvix
