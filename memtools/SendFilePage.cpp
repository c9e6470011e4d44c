/*
 * Runs page 8 of the program: it writes a checked board image into the meter's NVM and can then
 * offer a live test of the file's range. Construction creates the control arrays first, because
 * arraysBuilt_ is declared before the referenced controls; the constructor then lays the page out
 * and wires the three buttons. StartSendFile resets the page and loads the file stored for the
 * board type. LoadSendFile checks that file and moves phase_ to Waiting. Start calls sendImage,
 * which either finishes or moves to TestOffered; Test calls runTest, which enters Testing; Skip or
 * OK lead to Finished. Every click handler first checks phase_, and ShowSendFileStatus takes its
 * text and colour from kStatusSteps.
 */
#include "memtools/SendFilePage.h"

#include "memtools/SCDataFile.h"
#include "platform/Text.h"
#include "tables/RangeCodeText.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

// Compared with tables_.CurrentSCType: for kTCType and kTempType sendImage skips the first 12
// image characters, and for kRTDType with a range index up to kLastRtdTopTemp desiredValue uses
// RtdRangeTopTemp.
constexpr int kTCType = 3;
constexpr int kTempType = 7;
constexpr int kRTDType = 8;
constexpr int kLastRtdTopTemp = 8;
// When the described input equals this text, runTest sets the calibrator's thermocouple type
// instead of selecting an output switch and applying a signal.
constexpr const char* kThermocoupleInput = "0 CEL";
constexpr const char* kStartCaption = "Start";
constexpr const char* kOKCaption = "OK";
constexpr std::int32_t kReadingIntervalMs = 500;

constexpr const char* kExtendedQuestion = "This meter will be initialized as an EXTENDED Meter.";
constexpr const char* kExtendedTitle = "Extended Meter";
constexpr const char* kNotThisTab = "Specified file does not apply to ";
constexpr const char* kEndTheTest = "\r\nClick \"OK\" to end the test";  // after the meter link's reason

// NVM places of the image's parts, as 0-based character runs.
constexpr int kRD0Top = 0x1D;
constexpr int kSetupTop = 0x18;
constexpr int kWord38Top = 0x38;
constexpr int kWord76Top = 0x76;
constexpr int kExtendedByte = 0x35;
constexpr int kExtendedWord = 0x7F;

// Used only at layout: each status line replaces the fill with its step's colour in
// showStatusLine.
constexpr forms::Colour kStatusDesignColour = 0xFFFF80;
// The cable message is centred on this x; the cable box keeps the top set at layout, and only its
// left and size change.
constexpr forms::Twips kCableLineMiddle = 3420;
constexpr forms::Twips kCableLabelTop = 3800;
constexpr forms::Twips kCableBoxTop = 3700;

struct StatusStep {
  forms::Colour colour;
  const char* text;
};
// Indexed by the SendFileStatus values, so the order must follow the enum; for example,
// CompleteStatus = 4 is the green line. Entry 1 is appended to the file's error text.
constexpr StatusStep kStatusSteps[] = {
    {colours::Cyan, "Click \"Start\" to write file data to Nonvolatile Memory"},
    {colours::Red, "\r\nClick \"Browse\" to try a different file"},  // after the error text
    {colours::Cyan, "Writing file data to Nonvolatile Memory"},
    {colours::Cyan, "Set jumpers and apply input as shown, then\r\nclick \"Test\", or click \"Skip\" to omit this test"},
    {colours::Green, "Send File operation complete"},
    {colours::Cyan, "Verify meter reading, then click \"OK\""},
};

// Halves a twip distance through text::RoundHalfEven rather than by integer division.
forms::Twips half(forms::Twips twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

}  // namespace

SendFilePage::SendFilePage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter,
                           CalibratorLink& calibrator, RangeMeasurement& range, NvmValuePanel& panel)
    : main_(main),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      calibrator_(calibrator),
      range_(range),
      panel_(panel),
      shpFileName(main.shpAA.Add(main.Form(), 9, &main.fraCalib(CalibPage))),
      lblSFileName(main.Form().Add<forms::Label>("lblSFileName", &main.fraCalib(CalibPage))),
      cmdSFBrowse(main.Form().Add<forms::CommandButton>("cmdSFBrowse", &main.fraCalib(CalibPage))),
      cmdSendFile(main.Form().Add<forms::CommandButton>("cmdSendFile", &main.fraCalib(CalibPage))),
      cmdSFSkipOK(main.Form().Add<forms::CommandButton>("cmdSFSkipOK", &main.fraCalib(CalibPage))) {
  // Runs in the body, after every member has been initialized: the arrays, the referenced controls
  // and main_.
  layOutPage();
  wireHandlers();
}

// Called from arraysBuilt_'s initializer, so it runs after main_ and before shpFileName and the
// buttons exist. The indexes are: lblSFReading 0 for the desired value, 1 for the meter value and
// 2..4 for the headings; status 0 is the main line and status 1 the cable line.
bool SendFilePage::buildArrays() {
  forms::Frame* page = &main_.fraCalib(CalibPage);
  for (int i = 0; i < 2; ++i) lblSF.Add(main_.Form(), i, page);
  for (int i = 0; i < 2; ++i) shpSFReading.Add(main_.Form(), i, page);
  for (int i = 0; i < 5; ++i) lblSFReading.Add(main_.Form(), i, page);
  for (int i = 0; i < 2; ++i) {
    shpSFStatus.Add(main_.Form(), i, page);
    lblSFStatus.Add(main_.Form(), i, page);
  }
  return true;
}

void SendFilePage::layOutPage() {
  lblSF(0).Move(2150, 200, 0, 375);
  lblSF(0).setAutoSize(true);
  lblSF(0).setFont({"MS Sans Serif", 12, true});
  lblSF(0).setCaption("SEND FILE");
  lblSF(1).Move(200, 840, 0, 300);
  lblSF(1).setAutoSize(true);
  lblSF(1).setFont({"MS Sans Serif", 9.75, true});
  lblSF(1).setCaption("File Name");
  shpFileName.Move(1600, 790, 3100, 420);
  lblSFileName.Move(1650, 860, 3000, 300);
  lblSFileName.setTransparent(true);
  lblSFileName.setFont({"MS Sans Serif", 9.75, true});
  cmdSFBrowse.Move(4920, 810, 1100, 400);
  cmdSFBrowse.setCaption("Browse...");

  // Each reading label sits exactly over its box, on the same rectangle.
  const forms::Twips readingLefts[2] = {2465, 4465};
  for (int i = 0; i < 2; ++i) {
    shpSFReading(i).Move(readingLefts[i], 5030, 1400, 405);
    shpSFReading(i).setFilled(true);
    shpSFReading(i).setFillColor(colours::InfoBackground);
    lblSFReading(i).Move(readingLefts[i], 5030, 1400, 405);
    lblSFReading(i).setTransparent(true);
    lblSFReading(i).setAlignment(forms::Alignment::Center);
    lblSFReading(i).setFont({"Arial", 18, true});
  }
  const struct {
    forms::Twips left, top;
    const char* caption;
  } heads[] = {{885, 5040, "Reading"}, {2625, 4480, "Desired"}, {4625, 4480, "Meter"}};
  for (int i = 0; i < 3; ++i) {
    auto& head = lblSFReading(2 + i);
    head.Move(heads[i].left, heads[i].top, 0, 300);
    head.setAutoSize(true);
    head.setFont({"MS Sans Serif", 12, true});
    head.setCaption(heads[i].caption);
  }

  for (int i = 0; i < 2; ++i) {
    shpSFStatus(i).setShape(forms::ShapeKind::RoundedRectangle);
    shpSFStatus(i).setFilled(true);
    shpSFStatus(i).setFillColor(kStatusDesignColour);
    lblSFStatus(i).setTransparent(true);
    lblSFStatus(i).setAlignment(forms::Alignment::Center);
    lblSFStatus(i).setFont({"MS Sans Serif", 12, true});
    lblSFStatus(i).setAutoSize(true);
  }
  lblSFStatus(1).setTop(kCableLabelTop);
  shpSFStatus(1).setTop(kCableBoxTop);

  cmdSendFile.Move(6840, 5580, 1000, 600);
  cmdSendFile.setCaption(kStartCaption);
  cmdSFSkipOK.Move(8140, 5580, 1000, 600);
  cmdSFSkipOK.setCaption("Skip");
}

void SendFilePage::wireHandlers() {
  cmdSFBrowse.Click = [this] { cmdSFBrowse_Click(); };
  cmdSendFile.Click = [this] { cmdSendFile_Click(); };
  cmdSFSkipOK.Click = [this] { cmdSFSkipOK_Click(); };
}

void SendFilePage::showReadings(bool visible) {
  for (int i = 0; i < 5; ++i) lblSFReading(i).setVisible(visible);
  for (int i = 0; i < 2; ++i) shpSFReading(i).setVisible(visible);
}

// --- Start and the file ---------------------------------------------------------------------------------------

void SendFilePage::StartSendFile() {
  // Busy for the reset; LoadSendFile below moves the page to Waiting.
  phase_ = Phase::Busy;
  for (int i = 0; i < 2; ++i) {
    lblSFStatus(i).setVisible(false);
    shpSFStatus(i).setVisible(false);
  }
  lblSFileName.setCaption("");
  cmdSendFile.setCaption(kStartCaption);
  cmdSFSkipOK.setVisible(false);
  cmdSFSkipOK.setEnabled(false);
  showReadings(false);
  cmdSFBrowse.setEnabled(true);

  main_.ShowCalibPage(CalibPage);
  panel_.ClearNvmValueLabels();
  // at() throws std::out_of_range when CurrentSCType is outside SFNames; a negative value converts
  // to a huge index.
  SendFilePath = tables_.Settings.SFNames.at(static_cast<std::size_t>(tables_.CurrentSCType));
  LoadSendFile();
}

void SendFilePage::LoadSendFile() {
  lblSFileName.setCaption(tables_.SplitPath(SendFilePath));
  SCDataFile file = SCDataFile::Load(SendFilePath);
  // An image that checked is still refused when its board type maps to another tab; the error then
  // reads kNotThisTab followed by the tab's caption.
  if (file.Error.empty() && frmTarvix::SCTypeToTab(SCDataFile::BoardType(file.Image)) != tables_.CurrentTab) {
    file.Error = kNotThisTab + main_.tabCalib.Caption();
  }
  // Only a usable image is kept, so Start's non-empty test turns away a refused file.
  SendFileImage = file.Error.empty() ? file.Image : std::string();
  phase_ = Phase::Waiting;
  if (file.Error.empty()) {
    panel_.ShowNvmImage(SendFileImage);
    cmdSendFile.setEnabled(true);
    cmdSendFile.SetFocus();
    ShowSendFileStatus(ReadyStatus, {});
  } else {
    cmdSendFile.setEnabled(false);
    ShowSendFileStatus(FileErrorStatus, file.Error);
    cmdSFBrowse.SetFocus();
  }
}

std::optional<std::string> SendFilePage::ShowOpenFileDialog() { return main_.platform().OpenFileDialog(); }

void SendFilePage::cmdSFBrowse_Click() {
  // Browse counts only while Waiting; from Start on it is disabled and ignored.
  if (phase_ != Phase::Waiting) return;
  const std::optional<std::string> chosen = ShowOpenFileDialog();
  if (!chosen) return;  // the file, the panel and the status stay as they were
  // LoadSendFile shows the panel only on success, so the old values are cleared first.
  panel_.ClearNvmValueLabels();
  SendFilePath = *chosen;
  LoadSendFile();
}

void SendFilePage::RememberSendFileName() {
  const std::string name = tables_.SplitPath(SendFilePath);
  // When LastFileFolder equals the program directory, the path is stored as the bare file name;
  // otherwise the full path is kept.
  if (main_.platform().ProgramDirectory() == tables_.LastFileFolder) SendFilePath = name;
  std::string& stored = tables_.Settings.SFNames.at(static_cast<std::size_t>(tables_.CurrentSCType));
  // Settings are saved only when the stored name actually changes.
  if (stored != SendFilePath) {
    stored = SendFilePath;
    tables_.Settings.SaveSFNames();
  }
}

// --- Send and test --------------------------------------------------------------------------------------------

void SendFilePage::cmdSendFile_Click() {
  // Start acts only while Waiting, with the Start caption and a usable image. The same button,
  // captioned Test, acts only in TestOffered.
  if (phase_ == Phase::Waiting && cmdSendFile.Caption() == kStartCaption && !SendFileImage.empty()) {
    // An EXTENDED image needs the operator's OK; any other answer leaves the page in Waiting with
    // nothing written.
    if (SCDataFile::Extended(SendFileImage) &&
        main_.platform().MsgBox(kExtendedQuestion, MsgBoxIcon::Exclamation, MsgBoxButtons::OKCancel,
                                kExtendedTitle) != MsgBoxResult::OK) {
      return;
    }
    sendImage();
  } else if (phase_ == Phase::TestOffered) {
    runTest();
  }
}

void SendFilePage::sendImage() {
  phase_ = Phase::Busy;
  // Locks the procedure buttons for the write and the test; every path into Finished unlocks them
  // again.
  main_.EnableProcButtons(false);
  cmdSendFile.setEnabled(false);
  cmdSFBrowse.setEnabled(false);
  RememberSendFileName();
  ShowSendFileStatus(WritingStatus, {});

  const std::string& image = SendFileImage;
  const int sc = tables_.CurrentSCType;
  // All the writes run as one WriteSequence; the lambda reads SendFileImage by reference, and
  // nothing changes it meanwhile.
  meter_.WriteSequence([&] {
    if (sc != kTCType && sc != kTempType) meter_.WriteNvmWords(kRD0Top, image.substr(0, 12), "Z");
    meter_.WriteNvmWords(kSetupTop, image.substr(20, 100), "Z");
    meter_.WriteNvmWords(kWord38Top, image.substr(120, 8), "Z");
    // The last 52 characters are written with "" where the other runs pass "Z".
    meter_.WriteNvmWords(kWord76Top, image.substr(128, 52), "");
    // For an EXTENDED image, byte kExtendedByte is set to "80" and word kExtendedWord to "8000"
    // after the image.
    if (SCDataFile::Extended(image)) {
      meter_.WriteMeterBytes(kExtendedByte, "80");
      meter_.WriteNvmWords(kExtendedWord, "8000", "");
    }
  });

  const int range = tables_.RangeCodes.DescribedRangeIndex;
  // With a negative described range index, no test is offered and the page finishes at once.
  if (range < 0) {
    ShowSendFileStatus(CompleteStatus, {});
    phase_ = Phase::Finished;
    main_.EnableProcButtons(true);
    return;
  }
  // Moves the value panel aside for the jumpers and input wiring; cmdSFSkipOK_Click puts it back
  // at NvmValuePanel::ShownLeft.
  main_.fraNVMemVals.setLeft(forms::ParkedLeft);
  main_.jumpers().ShowJumpers(range);
  main_.inputWiring().ShowInputConnections(range);
  ShowSendFileStatus(TestOfferedStatus, {});
  cmdSendFile.setCaption("Test");
  cmdSFSkipOK.setCaption("Skip");
  calibrator_.RemoveInputSignal();
  cmdSFSkipOK.setVisible(true);
  cmdSFSkipOK.setEnabled(true);
  cmdSendFile.setEnabled(true);
  phase_ = Phase::TestOffered;
  cmdSendFile.SetFocus();
}

void SendFilePage::runTest() {
  phase_ = Phase::Busy;
  cmdSendFile.setEnabled(false);
  cmdSFSkipOK.setEnabled(false);
  const std::string setting = tables_.RangeCodes.DescribedRangeInput;
  // For example, "0 CEL" sets the thermocouple type from the range index. An empty setting applies
  // nothing, and the desired value then shows "" unless the RTD rule applies.
  if (setting == kThermocoupleInput) {
    calibrator_.SetThermocoupleType(tables_.RangeCodes.DescribedRangeIndex);
  } else if (!setting.empty()) {
    main_.SelectOutputSwitch(setting);
    main_.ApplyCalibratorSignal(setting);
  }

  ShowSendFileStatus(VerifyReadingStatus, {});
  cmdSFSkipOK.setCaption(kOKCaption);
  cmdSFSkipOK.setEnabled(true);
  showReadings(true);
  const std::string desired = desiredValue(setting);
  lblSFReading(0).setCaption(desired);
  lblSFReading(1).setCaption("");
  phase_ = Phase::Testing;
  cmdSFSkipOK.SetFocus();
  // In simulation the meter box simply repeats the desired value, and no reading loop runs.
  if (flags_.SimulationMode()) {
    lblSFReading(1).setCaption(desired);
    return;
  }
  // OK stops the loop; once it has hidden the reading, nothing more is shown in it.
  range_.LiveReadingLoop(kReadingIntervalMs, [this] { return range_.ReadReadingOrStop(); },
                         [this](const std::string& reading) {
                           if (lblSFReading(1).Visible()) lblSFReading(1).setCaption(reading);
                         });
  // The loop also ends when the meter stops answering: the operator must not take the last reading for a live one.
  if (phase_ == Phase::Testing) {
    lblSFReading(1).setCaption("");
    showStatusLine(std::string(meter_.NoReadingText()) + kEndTheTest, colours::Red);
  }
}

// For example, "10 V" gives "10.0" and "2.5 mA" gives "2.5". A setting with no blank, such as
// "100", is returned unchanged. For kRTDType with a range index of 8 or below, the value comes
// from RtdRangeTopTemp instead.
std::string SendFilePage::desiredValue(const std::string& setting) const {
  const int range = tables_.RangeCodes.DescribedRangeIndex;
  if (tables_.CurrentSCType == kRTDType && range <= kLastRtdTopTemp) return RtdRangeTopTemp(range);
  const auto blank = setting.find(' ');
  if (blank == std::string::npos) return setting;
  std::string value = setting.substr(0, blank);
  if (value.find('.') == std::string::npos) value += ".0";
  return value;
}

void SendFilePage::cmdSFSkipOK_Click() {
  // In Testing the button is OK; in TestOffered it is Skip. Clicks in any other phase are ignored.
  const bool ok = phase_ == Phase::Testing;
  if (!ok && phase_ != Phase::TestOffered) return;
  phase_ = Phase::Busy;
  if (ok) {
    // The reading loop is stopped and the calibrator set to standby only after a test has run.
    range_.StopReadingLoop();
    calibrator_.StandbyCalibrator();
  }
  // Hides the jumper block and input wiring and brings the value panel back.
  main_.fraJumperBlock(main_.CurrentJumperBlock).setLeft(forms::ParkedLeft);
  main_.fraInputs.setLeft(forms::ParkedLeft);
  main_.fraNVMemVals.setLeft(NvmValuePanel::ShownLeft);
  showReadings(false);
  cmdSendFile.setEnabled(false);
  cmdSFSkipOK.setEnabled(false);
  ShowSendFileStatus(CompleteStatus, {});
  phase_ = Phase::Finished;
  main_.EnableProcButtons(true);
}

// --- Status lines ---------------------------------------------------------------------------------------------

// Centred left of the Start/Test button, on a box fitted around it.
void SendFilePage::showStatusLine(const std::string& text, forms::Colour colour) {
  forms::Label& label = lblSFStatus(0);
  forms::Shape& box = shpSFStatus(0);
  box.setFillColor(colour);
  label.setCaption(text);
  // The caption is set first, so the label's width is the text's width. The label is centred
  // between 0 and the button's left: with the button at 6840 and a label 3000 wide, left =
  // half(3840) = 1920.
  const forms::Twips left = half(cmdSendFile.Left() - label.Width());
  // Centres the label on the button, raised by 15: with a top of 5580, a height of 600 and a label
  // 300 high, top = 5580 + 150 - 15 = 5715.
  const forms::Twips top = cmdSendFile.Top() + half(cmdSendFile.Height() - label.Height()) - 15;
  label.Move(left, top, label.Width(), label.Height());
  // The box reaches 100 twips beyond each side, 85 above and 115 below the label.
  box.Move(left - 100, top - 85, label.Width() + 200, label.Height() + 200);
  label.setVisible(true);
  box.setVisible(true);
}

void SendFilePage::ShowSendFileStatus(int step, const std::string& text) {
  // A step outside kStatusSteps changes nothing at all.
  if (step < 0 || step >= static_cast<int>(std::size(kStatusSteps))) return;
  // Only FileErrorStatus uses `text`, placing it before its own line; every other step ignores
  // `text`.
  showStatusLine(step == FileErrorStatus ? text + kStatusSteps[step].text : std::string(kStatusSteps[step].text),
                 kStatusSteps[step].colour);

  forms::Label& cable = lblSFStatus(1);
  forms::Shape& cableBox = shpSFStatus(1);
  // A cable message appears only for TestOfferedStatus; every other step hides the cable line.
  const std::string message =
      step == TestOfferedStatus ? main_.inputWiring().AcCableMessage(tables_.RangeCodes.DescribedRangeIndex) : "";
  if (message.empty()) {
    cable.setVisible(false);
    cableBox.setVisible(false);
    return;
  }
  cable.setCaption(message);
  // Centred on kCableLineMiddle: a caption 2000 wide gets left = 3420 - 1000 = 2420.
  cable.setLeft(kCableLineMiddle - half(cable.Width()));
  // The box keeps its layout top of 3700, which is 100 twips above the label's 3800.
  cableBox.Move(cable.Left() - 100, cableBox.Top(), cable.Width() + 200, cable.Height() + 200);
  cable.setVisible(true);
  cableBox.setVisible(true);
}

}  // namespace tarvix
