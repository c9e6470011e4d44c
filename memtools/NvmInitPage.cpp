#include "memtools/NvmInitPage.h"

#include "platform/Text.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kVFType = 4;
constexpr int kClearedWord = 0x75;  // must read back 0 after initialisation
constexpr int kTopWord = 0x38;
constexpr int kImageWords = 57;
constexpr std::size_t kVFImageLength = 188;
// The VF calibration values 201, 198 and 195 go first, as one run of nine words.
constexpr int kVFCalTop = 201;
constexpr int kVFCalAddresses[] = {201, 198, 195};
constexpr int kVFCalWords = 9;
constexpr std::int32_t kVFRetryPauseMs = 1000;

// Start of each VF image run (0-based character), its top word, its word count and its suffix: the last transfer
// lets the meter restart.
struct ImageRun {
  std::size_t start;
  int top;
  int words;
  const char* suffix;
};
constexpr ImageRun kVFRuns[] = {{0, 0x31, 6, "Z"}, {24, 0x28, 23, "Z"}, {116, 0x11, 18, ""}};

// Characters the meter may change by itself, marked "?" in what must read back: the OPTIONS byte (high byte of word
// 0x11) of a 57-word image, the high byte of word 0x1D of a VF image.
constexpr std::size_t kOptionsByteAt = 156;
constexpr std::size_t kVFWord1DHighAt = 68;

constexpr const char* kReadyText = "Click \"Start\" to Initialize NVM";
constexpr const char* kRunningText = "Initializing NVM";
constexpr const char* kSucceededText = "NVM Initialized Successfully";
constexpr const char* kFailedText = "NVM Initialization Failed";

constexpr forms::Twips kButtonTop = 5750;
constexpr forms::Twips kButtonWidth = 1100;
constexpr forms::Twips kButtonHeight = 500;
constexpr forms::Twips kButtonLefts[3] = {5300, 6600, 7900};  // Start, Cancel, Done
constexpr forms::Twips kStatusBandWidth = 5100;
constexpr forms::Twips kStatusMiddle = 6000;
constexpr forms::Twips kBoxMargin = 100;

// A run of words read back against what was written; "?" in `expected` matches any digit.
struct ReadBack {
  int top;
  std::string expected;
  std::string actual;
};

// The words of the runs that did not read back as written; every word of a run that came back short.
std::vector<int> unverifiedWords(const std::vector<ReadBack>& runs) {
  std::vector<int> words;
  for (const ReadBack& run : runs) {
    const bool whole = run.actual.size() == run.expected.size();
    for (std::size_t w = 0; w * 4 < run.expected.size(); ++w) {
      bool same = whole;
      for (std::size_t i = w * 4; same && i < w * 4 + 4; ++i) {
        same = run.expected[i] == '?' || run.expected[i] == run.actual[i];
      }
      if (!same) words.push_back(run.top - static_cast<int>(w));
    }
  }
  return words;
}

}  // namespace

NvmInitPage::NvmInitPage(frmTarvix& main, Waits& waits, LinkFlags& flags, Tables& tables, MeterLink& meter,
                         NvmValuePanel& panel)
    : main_(main),
      waits_(waits),
      flags_(flags),
      tables_(tables),
      meter_(meter),
      panel_(panel),
      lblTitle(main.lblAA.Add(main.Form(), 0, &main.fraCalib(CalibPage))),
      lblSubtitle(main.lblAA.Add(main.Form(), 1, &main.fraCalib(CalibPage))),
      shpInitStatus(main.Form().Add<forms::Shape>("shpInitStatus", &main.fraCalib(CalibPage))),
      lblInitStatus(main.Form().Add<forms::Label>("lblInitStatus", &main.fraCalib(CalibPage))),
      cmdInitStartRetry(main.Form().Add<forms::CommandButton>("cmdInitStartRetry", &main.fraCalib(CalibPage))),
      cmdInitCancel(main.Form().Add<forms::CommandButton>("cmdInitCancel", &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))) {
  layOutPage();
  wireHandlers();
}

void NvmInitPage::layOutPage() {
  const forms::Twips width = main_.fraCalib(CalibPage).Width();
  const char* const titles[] = {"INITIALIZING NONVOLATILE MEMORY", "TO THE FOLLOWING VALUES:"};
  forms::Label* const titleLabels[] = {&lblTitle, &lblSubtitle};
  for (int i = 0; i < 2; ++i) {
    titleLabels[i]->Move(0, 350 + 450 * i, width, 375);
    titleLabels[i]->setAlignment(forms::Alignment::Center);
    titleLabels[i]->setFont({"MS Sans Serif", 12, true});
    titleLabels[i]->setCaption(titles[i]);
  }
  shpInitStatus.setShape(forms::ShapeKind::RoundedRectangle);
  shpInitStatus.setFilled(true);
  shpInitStatus.setVisible(false);
  lblInitStatus.setTransparent(true);
  lblInitStatus.setAlignment(forms::Alignment::Center);
  lblInitStatus.setFont({"MS Sans Serif", 12, true});
  lblInitStatus.setAutoSize(true);
  lblInitStatus.setVisible(false);

  forms::CommandButton* const buttons[] = {&cmdInitStartRetry, &cmdInitCancel, &cmdDone};
  const char* const captions[] = {"Start", "Cancel", "Done"};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->Move(kButtonLefts[i], kButtonTop, kButtonWidth, kButtonHeight);
    buttons[i]->setCaption(captions[i]);
  }
  setButtons(false, false, false);
}

void NvmInitPage::wireHandlers() {
  cmdInitStartRetry.Click = [this] { cmdInitStartRetry_Click(); };
  cmdInitCancel.Click = [this] { cmdInitCancel_Click(); };
}

void NvmInitPage::setButtons(bool start, bool cancel, bool done) {
  cmdInitStartRetry.setEnabled(start);
  cmdInitCancel.setEnabled(cancel);
  cmdDone.setEnabled(done);
}

// Every address when the list fits the status band; otherwise as many as fit together with "...": a meter that takes
// nothing fails every word, and the whole list would run off the page and under the buttons. Two lines are all the
// band's height has room for.
std::string NvmInitPage::failureText(const std::vector<int>& words) const {
  const auto fits = [this](const std::string& line) {
    return main_.Form().Measurer().MeasureText(lblInitStatus.Font(), line).Width <= kStatusBandWidth - 2 * kBoxMargin;
  };
  const std::string head =
      std::to_string(words.size()) + (words.size() == 1 ? " word" : " words") + " would not verify:";
  std::string whole = head;
  for (int word : words) whole += ' ' + text::HexDigits(word, 2);
  if (fits(whole)) return std::string(kFailedText) + "\r\n" + whole;

  std::string line = head;
  for (int word : words) {
    std::string longer = line + " " + text::HexDigits(word, 2);
    if (!fits(longer + " ...")) break;
    line = std::move(longer);
  }
  return std::string(kFailedText) + "\r\n" + line + " ...";
}

// Centred left of the buttons, on a box fitted around it.
void NvmInitPage::showStatus(const std::string& text, forms::Colour colour) {
  lblInitStatus.setCaption(text);
  const forms::Twips left = (kStatusBandWidth - lblInitStatus.Width()) / 2;
  const forms::Twips top = kStatusMiddle - lblInitStatus.Height() / 2;
  lblInitStatus.Move(left, top, lblInitStatus.Width(), lblInitStatus.Height());
  shpInitStatus.Move(left - kBoxMargin, top - kBoxMargin, lblInitStatus.Width() + 2 * kBoxMargin,
                     lblInitStatus.Height() + 2 * kBoxMargin);
  shpInitStatus.setFillColor(colour);
  shpInitStatus.setVisible(true);
  lblInitStatus.setVisible(true);
}

std::string NvmInitPage::PanelText(int scType, const std::string& image) {
  if (scType != kVFType) {
    if (image.size() < NvmValuePanel::ImageLength) return {};
    std::string text = image.substr(image.size() - NvmValuePanel::ImageLength);
    text.replace(12, 8, "00000000");  // words 0x1A and 0x19 stand where a data file has its control field
    return text;
  }
  // The VF words at the places of a data file's set-up block, as 1-based character runs of the VF image; {0, 0}
  // stands for four zeros, where a VF board has no word.
  constexpr std::pair<std::size_t, std::size_t> runs[] = {{53, 56},  {93, 104}, {61, 62},   {0, 0},
                                                         {27, 28},  {57, 60},  {65, 92},   {165, 188},
                                                         {117, 140}};
  if (image.size() < kVFImageLength) return {};
  std::string text(16, '0');
  for (const auto& [first, last] : runs) {
    text += first == 0 ? std::string("0000") : image.substr(first - 1, last - first + 1);
  }
  return text;
}

// --- Start ----------------------------------------------------------------------------------------------------

void NvmInitPage::StartInitNvm() {
  phase_ = Phase::Idle;
  main_.CableKindShown = -1;
  main_.ShowCalibPage(CalibPage);
  panel_.ClearNvmValueLabels();
  InitTargetImage = tables_.CalibWords.BuildNvmImage(tables_.CurrentSCType);
  panel_.ShowNvmImage(PanelText(tables_.CurrentSCType, InitTargetImage));

  showStatus(kReadyText, colours::Cyan);
  cmdInitStartRetry.setCaption("Start");
  setButtons(true, false, true);
  phase_ = Phase::Ready;
  cmdInitStartRetry.SetFocus();
}

void NvmInitPage::cmdInitStartRetry_Click() {
  if (phase_ != Phase::Ready) return;
  RunNvmInit();
  cmdDone.SetFocus();
}

void NvmInitPage::cmdInitCancel_Click() {
  if (phase_ == Phase::Running) flags_.CancelRequested = true;
}

void NvmInitPage::RunNvmInit() {
  phase_ = Phase::Running;
  setButtons(false, true, false);
  showStatus(kRunningText, colours::Cyan);
  main_.EnableProcButtons(false);

  flags_.CancelRequested = false;
  std::vector<int> unverified;
  int passes = 0;
  do {
    unverified = WriteAndVerifyNvmImage();
    ++passes;
  } while (!unverified.empty() && !flags_.Cancelled() && passes < MaxPasses);
  const bool cancelled = flags_.Cancelled();
  flags_.CancelRequested = false;

  if (unverified.empty()) {
    showStatus(kSucceededText, colours::Green);
    cmdInitStartRetry.setCaption("Start");
  } else {
    showStatus(cancelled ? std::string(kFailedText) : failureText(unverified), colours::Red);
    cmdInitStartRetry.setCaption("Retry");
  }
  setButtons(true, false, true);
  main_.EnableProcButtons(true);
  phase_ = Phase::Ready;
}

std::vector<int> NvmInitPage::WriteAndVerifyNvmImage() {
  const std::string& image = InitTargetImage;
  std::vector<ReadBack> runs;
  if (tables_.CurrentSCType != kVFType) {
    meter_.WriteSequence([&] {
      meter_.WriteNvmWords(kClearedWord, "0000", "Z");
      meter_.WriteNvmWords(kTopWord, image, "");
    });
    runs.push_back({kClearedWord, "0000", meter_.ReadNvmWords(kClearedWord, 1, "Z")});
    std::string expected = image;
    if (expected.size() > kOptionsByteAt + 1) expected.replace(kOptionsByteAt, 2, "??");
    runs.push_back({kTopWord, expected, meter_.ReadNvmWords(kTopWord, kImageWords, "")});
    return unverifiedWords(runs);
  }

  std::string cal;
  for (int address : kVFCalAddresses) cal += tables_.CalibWords.GetCalValue(kVFType, address);
  meter_.WriteSequence([&] {
    meter_.WriteNvmWords(kVFCalTop, cal, "Z");
    for (const ImageRun& run : kVFRuns) {
      meter_.WriteNvmWords(run.top, image.substr(run.start, static_cast<std::size_t>(run.words) * 4), run.suffix);
    }
  });
  runs.push_back({kVFCalTop, cal, meter_.ReadNvmWords(kVFCalTop, kVFCalWords, "Z")});
  for (const ImageRun& run : kVFRuns) {
    std::string expected = image.substr(run.start, static_cast<std::size_t>(run.words) * 4);
    if (kVFWord1DHighAt >= run.start && kVFWord1DHighAt < run.start + expected.size()) {
      expected.replace(kVFWord1DHighAt - run.start, 2, "??");
    }
    runs.push_back({run.top, expected, meter_.ReadNvmWords(run.top, run.words, run.suffix)});
  }
  std::vector<int> unverified = unverifiedWords(runs);
  if (!unverified.empty()) waits_.Delay(kVFRetryPauseMs);
  return unverified;
}

}  // namespace tarvix
