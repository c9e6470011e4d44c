#include "procedures/QuasiDiodePage.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "procedures/WordCorrections.h"
#include "tests/procedures/PageFixture.h"
#include "tests/procedures/RatioPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/MeterWrites.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedWordTable.h"

namespace tarvix {
namespace {

// The DC ratio page: one offset trial (+11 V, +5.5 V, +11 V), then Cancel.
class RatioRun : public SweepBench<PageFixture> {
 public:
  RatioCalibrationPage& page = program.ratioCalibration();
  void Start() override {
    ConnectEmulated(0x0001);
    StartStepCode(RatioCalibrationPage::StepCode);
  }
  void Run() override {
    page.cmdOffset.UserClick();
    page.cmdRatioCancel.UserClick();
  }
  // After Cancel (the window offered again) an offset trial the meter gave no reading for: it ends in red with its
  // excitation left on.
  void EndTrialInRed() {
    Start();
    page.cmdRatioCancel.UserClick();
    meter.Silent = true;
    page.cmdOffset.UserClick();
    meter.Silent = false;
    EXPECT_TRUE(calibrator.Operating);
  }
};

// The DC ratio page, the meter's bridge reading following the excitation, both ratio words, word 47 and the SCALE.
// The meter drops out at a word the page writes, for longer than a reading is waited for, and comes back: the range
// code a first offset trial sends; after a good trial, the meter's first CALBGND written back by Select; or, as the
// page opens, its set-up: word 47 (which takes the SCALE with it) or the SCALE. Either way the offset trial then ends
// with no reading. The operator then cancels, or starts the trial again.
class RatioDropOut : public SweepBench<RatioPageFixture, TwiceRunPage> {
 public:
  enum class At { RangeCode, Select, Word47, Scale };
  enum class Then { Cancel, Start };
  RatioDropOut(At at, Then then) : at_(at), then_(then) {}
  void SetUpMeter() override {
    meter.SetWord(RatioCalibrationPage::RangeWordAddress, 0x0060);
    meter.SetWord(RatioCalibrationPage::CalBgndAddress, 0x0000);
    meter.SetWord(RatioCalibrationPage::CalBrdnAddress, 0x7F00);
    meter.SetWord(RatioCalibrationPage::Word47Address, 0x1234);
    FollowExcitation();
  }
  // Connecting sets the range word to 0060: the page opens on the one the meter held, so that a fresh bench laid
  // over with the first run's words still holds them. A drop-out at the page's set-up needs the page opened after
  // it is armed: the run compared then opens the page itself where it is not open yet.
  void Start() override {
    const std::uint16_t range = meter.Word(RatioCalibrationPage::RangeWordAddress);
    ConnectEmulated(0x0001);
    meter.SetWord(RatioCalibrationPage::RangeWordAddress, range);
    if (!atSetUp()) StartStepCode(RatioCalibrationPage::StepCode);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropOutMs = 40000;
    switch (at_) {
      case At::Select:
        EXPECT_TRUE(page.cmdOffset.UserClick());
        EXPECT_TRUE(main.msgOffset.UserClickCell(1, 1));
        meter.DropsOutAt = WriteOfWordAt(RatioCalibrationPage::CalBgndAddress);
        EXPECT_TRUE(page.cmdRatioSelect.UserClick());
        break;
      case At::RangeCode:
        meter.DropsOutAt = WriteOfWordAt(RatioCalibrationPage::RangeWordAddress);
        break;
      case At::Word47:
      case At::Scale:
        meter.DropsOutAt = WriteOfWordAt(at_ == At::Word47 ? RatioCalibrationPage::Word47Address
                                                           : RatioCalibrationPage::ScaleWordsAddress);
        StartStepCode(RatioCalibrationPage::StepCode);
        break;
    }
    EXPECT_TRUE(page.cmdOffset.UserClick());
    platform.RunFor(meter.DropOutMs);
    if (then_ == Then::Cancel) {
      EXPECT_TRUE(page.cmdRatioCancel.UserClick());
    }
    runAgain();
  }
  // An offset trial and a gain trial, on the page opened first where it is not open yet.
  void Run() override {
    if (!main.fraCalib(RatioCalibrationPage::CalibPage).Visible()) StartStepCode(RatioCalibrationPage::StepCode);
    page.cmdOffset.UserClick();
    page.cmdGain.UserClick();
  }

 private:
  bool atSetUp() const { return at_ == At::Word47 || at_ == At::Scale; }
  At at_;
  Then then_;
};

// The RTD current source of a Temp board (a DC board with range code 40): one press, Done once it is offered.
class RtdRun : public SweepBench<PageFixture> {
 public:
  RtdCurrentSourcePage& page = program.rtdCurrentSource();
  void Start() override {
    meter.SetWord(0x10, 0x0040);
    ConnectEmulated(0x0001);
    StartStepCode(RtdCurrentSourcePage::StepCode);
  }
  void Run() override {
    ClickLater(page.cmdISDone, 5000);
    page.cmdISCalib.UserClick();
  }
};

// The RTD current source with the meter dropping out as a press writes: the start words of the first press, or the
// CALISRC word of a press that follows a good one. Until it holds its set-up (the start words and range code 50)
// the meter reads 0.0; then it reads 1356.4 when CALISRC is 8100, and a count less for every 12.25 of the word
// less. Back, the operator presses again, as the page offers; the run compared is one press, then Done.
class RtdDropOut : public SweepBench<PageFixture, TwiceRunPage> {
 public:
  static constexpr int StartWords = 42;  // words 42 down to 37
  explicit RtdDropOut(int droppedWord) : droppedWord_(droppedWord) {}
  RtdCurrentSourcePage& page = program.rtdCurrentSource();
  void SetUpMeter() override {
    meter.SetWord(0x10, kTempRange);
    meter.SetWord(RtdCurrentSourcePage::CalIsrcAddress, 0x8000);
    meter.Display = [](const std::array<std::uint16_t, 256>& words) {
      const bool setUp = (words[0x10] & 0xFF) == 0x50 &&
                         std::all_of(&words[StartWords - 5], &words[StartWords + 1],
                                     [](std::uint16_t w) { return w == 0x8000; });
      const double calIsrc = words[RtdCurrentSourcePage::CalIsrcAddress];
      const double counts = 13564.0 - (0x8100 - calIsrc) / 12.25;
      return text::FormatPattern(setUp ? counts / 10.0 : 0.0, "0.0");
    };
  }
  // The program knows a Temp board by its range as it connects, and connecting writes words of its own: the page
  // then starts on the words the meter held before, the set-up a first bench left in it included.
  void Start() override {
    const std::vector<std::uint16_t> held = MeterWords(meter);
    meter.SetWord(0x10, kTempRange);
    ConnectEmulated(0x0001);
    for (int a = 0; a < static_cast<int>(held.size()); ++a) meter.SetWord(a, held[static_cast<std::size_t>(a)]);
    StartStepCode(RtdCurrentSourcePage::StepCode);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = WriteOfWordAt(droppedWord_);
    meter.DropOutMs = 40000;
    When([this] { return page.cmdISCalib.Enabled() && meter.BackFromDropOut(platform.Now()); }, runAgain);
    page.cmdISCalib.UserClick();
    platform.RunFor(kPatienceMs);  // a press whose live display ended waits for the next
  }
  void Run() override {
    ClickLater(page.cmdISDone, 5000);
    page.cmdISCalib.UserClick();
  }

 private:
  static constexpr std::uint16_t kTempRange = 0x0040;  // a DC board with this range is a Temp board
  int droppedWord_;
};

// The quasi-diode gain step of a TC board, stopped once its live display has shown a reading for a while.
class QuasiDiodeRun : public SweepBench<PageFixture> {
 public:
  QuasiDiodePage& page = program.quasiDiode();
  void Start() override {
    ConnectEmulated(0x0031);  // TC
    StartStepCode(QuasiDiodePage::GainStepCode);
  }
  void Run() override {
    KeepClicking(page.cmdQDStop(0), [] { return true; }, 5000);
    QuitLater();
    page.cmdQDReady.UserClick();
  }
};

// The quasi-diode page of a TC board whose reading follows its words: 1 per 100 of the gain word below 26000, 0.005
// per step of the offset (the page assumes 0.003711). The meter drops out around the run's first gain step (step 30)
// or offset step (step 31), for longer than a reading is waited for: at the step's write (the word is lost), or at the
// reading after it (the meter took the word). The meter back, the operator ends the run with Cancel, or with Accept
// once the page offers it again (after one more step), or clicks the step's button again, or accepts the run there
// if the page offers Accept and else clicks the step's button again.
class QuasiDiodeDropOut : public SweepBench<PageFixture, TwiceRunPage> {
 public:
  enum class Then { Cancel, Accept, StepAgain, AcceptWhereOffered };
  QuasiDiodeDropOut(int stepCode, bool taken, Then then) : stepCode_(stepCode), taken_(taken), then_(then) {}
  QuasiDiodePage& page = program.quasiDiode();
  void SetUpMeter() override {
    meter.SetWord(45, 0x6000);
    meter.SetWord(44, 0x0010);
    meter.Display = [](const std::array<std::uint16_t, 256>& words) {
      const double r = (words[45] - 26000.0) / 100.0 - static_cast<std::int16_t>(words[44]) * 0.005 + 0.5;
      return text::FormatPattern(r, "0.0");
    };
  }
  void Start() override {
    ConnectEmulated(0x0031);  // TC
    StartStepCode(stepCode_);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = [write = WriteOfWordAt(address()), taken = taken_, written = false](std::string_view c) mutable {
      if (!taken) return write(c);
      written = written || write(c);
      return written && c == "B1";
    };
    meter.DropOutMs = 40000;
    ClickWhenOffered(step());
    When([this] { return meter.BackFromDropOut(platform.Now()) && step().Enabled(); },
         [this, runAgain] {
           if (goesOn()) return runAgain();
           if (then_ == Then::Cancel) {
             page.cmdQDStop(1).UserClick();
             return;
           }
           const std::size_t written = WordWrites(address()).size();
           step().UserClick();
           When([this, written] { return WordWrites(address()).size() > written && page.cmdQDStop(0).Enabled(); },
                [this] { page.cmdQDStop(0).UserClick(); });
         });
    page.cmdQDReady.UserClick();
    if (!goesOn()) runAgain();
  }
  // Ready where the page offers it, on the page opened first where it is not open yet; two steps, then Accept, each
  // once a reading taken with the last word is on display.
  void Run() override {
    if (!main.fraCalib(QuasiDiodePage::CalibPage).Visible()) StartStepCode(stepCode_);
    if (then_ == Then::AcceptWhereOffered && page.cmdQDStop(0).UserClick()) return;
    const std::size_t written = WordWrites(address()).size();
    for (std::size_t k = 0; k < 3; ++k) {
      forms::CommandButton& button = k < 2 ? step() : page.cmdQDStop(0);
      When(
          [this, &button, written, k] {
            return WordWrites(address()).size() == written + k && button.Enabled() &&
                   ValueOfReading(page.lblQDReading.Caption());
          },
          [&button] { button.UserClick(); });
    }
    page.cmdQDReady.UserClick();
  }

 private:
  bool goesOn() const { return then_ == Then::StepAgain || then_ == Then::AcceptWhereOffered; }
  bool gainRun() const { return stepCode_ == QuasiDiodePage::GainStepCode; }
  int address() const { return gainRun() ? 45 : 44; }
  forms::CommandButton& step() { return gainRun() ? page.cmdQDGain : page.cmdQDOffset; }
  int stepCode_;
  bool taken_;
  Then then_;
};

// The quasi-diode gain step of a TC board whose meter reads the thermocouple only on the group's range ("T, R, S":
// code 49); on the range connecting leaves it shows dashes. The meter drops out for a second at the range code the
// page writes as it opens; the words read after it come back. On the dashes the operator clicks Gain, which finds no
// reading, or ends the run with Cancel and clicks Ready again; the run then goes on as on a fresh bench, whose page
// opens in the run compared.
class QuasiDiodeRangeCodeDropOut : public QuasiDiodeDropOut {
 public:
  explicit QuasiDiodeRangeCodeDropOut(Then onDashes)
      : QuasiDiodeDropOut(QuasiDiodePage::GainStepCode, false, onDashes), onDashes_(onDashes) {}
  void SetUpMeter() override {
    QuasiDiodeDropOut::SetUpMeter();
    meter.SetWord(44, 0x0000);  // the run's zero offset changes nothing, whenever it goes out
    meter.Display = [onRange = meter.Display](const std::array<std::uint16_t, 256>& words) {
      return (words[0x10] & 0xFF) == 0x49 ? onRange(words) : std::string(" -----");
    };
  }
  void Start() override { ConnectEmulated(0x0031); }  // TC
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = WriteOfWordAt(0x15);  // the range code with the board code: words 15..10
    meter.DropOutMs = 1000;
    StartStepCode(QuasiDiodePage::GainStepCode);
    ClickLater(page.cmdQDStop(1), kPatienceMs);  // a run that never shows a reading again is cancelled
    const bool cancel = onDashes_ == Then::Cancel;
    When([this] { return page.cmdQDGain.Enabled(); },
         [this, runAgain, cancel] {
           if (cancel) {
             page.cmdQDStop(1).UserClick();
             return;
           }
           runAgain();
           page.cmdQDGain.UserClick();
         });
    page.cmdQDReady.UserClick();
    if (cancel) runAgain();
  }

 private:
  Then onDashes_;
};

INSTANTIATE_TEST_SUITE_P(Ratio, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RatioRun>("Ratio")),
                         SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Rtd, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RtdRun>("Rtd")), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(
    Rtd, UnconfirmedWordTable,
    ::testing::Values(UnconfirmedWordCaseOf<RtdDropOut>("RtdFirstPress", RtdDropOut::StartWords),
                      UnconfirmedWordCaseOf<RtdDropOut>("RtdCalIsrc", RtdCurrentSourcePage::CalIsrcAddress)),
    UnconfirmedWordCaseName);
INSTANTIATE_TEST_SUITE_P(QuasiDiode, OutputPanelSweepTest,
                         ::testing::ValuesIn(SweepCasesOf<QuasiDiodeRun>("QuasiDiode")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(QuasiDiode, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<QuasiDiodeRun>("QuasiDiode")),
                         LeavingCaseName);
constexpr int kGainStep = QuasiDiodePage::GainStepCode;
constexpr int kOffsetStep = QuasiDiodePage::OffsetStepCode;
using QDThen = QuasiDiodeDropOut::Then;
constexpr auto QDRow = UnconfirmedWordCaseOf<QuasiDiodeDropOut, int, bool, QDThen>;
INSTANTIATE_TEST_SUITE_P(
    QuasiDiode, UnconfirmedWordTable,
    ::testing::Values(QDRow("QuasiDiodeGainThenCancel", kGainStep, false, QDThen::Cancel),
                      QDRow("QuasiDiodeGainThenAccept", kGainStep, false, QDThen::Accept),
                      QDRow("QuasiDiodeGainThenGain", kGainStep, false, QDThen::StepAgain),
                      QDRow("QuasiDiodeGainTakenThenGain", kGainStep, true, QDThen::StepAgain),
                      QDRow("QuasiDiodeGainThenAcceptWhereOffered", kGainStep, false, QDThen::AcceptWhereOffered),
                      QDRow("QuasiDiodeOffsetThenCancel", kOffsetStep, false, QDThen::Cancel),
                      QDRow("QuasiDiodeOffsetThenOffset", kOffsetStep, false, QDThen::StepAgain),
                      QDRow("QuasiDiodeOffsetTakenThenOffset", kOffsetStep, true, QDThen::StepAgain)),
    UnconfirmedWordCaseName);
constexpr auto QDRangeRow = UnconfirmedWordCaseOf<QuasiDiodeRangeCodeDropOut, QDThen>;
INSTANTIATE_TEST_SUITE_P(QuasiDiodeRangeCode, UnconfirmedWordTable,
                         ::testing::Values(QDRangeRow("QuasiDiodeRangeCodeThenGain", QDThen::StepAgain),
                                           QDRangeRow("QuasiDiodeRangeCodeThenCancel", QDThen::Cancel)),
                         UnconfirmedWordCaseName);

INSTANTIATE_TEST_SUITE_P(Ratio, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<RatioRun>("RatioRed", &RatioRun::EndTrialInRed)),
                         OutputUnknownCaseName);
constexpr auto RatioRow = UnconfirmedWordCaseOf<RatioDropOut, RatioDropOut::At, RatioDropOut::Then>;
INSTANTIATE_TEST_SUITE_P(
    Ratio, UnconfirmedWordTable,
    ::testing::Values(
        RatioRow("RatioTrialThenCancel", RatioDropOut::At::RangeCode, RatioDropOut::Then::Cancel),
        RatioRow("RatioTrialThenStart", RatioDropOut::At::RangeCode, RatioDropOut::Then::Start),
        RatioRow("RatioSelectThenCancel", RatioDropOut::At::Select, RatioDropOut::Then::Cancel),
        RatioRow("RatioSelectThenStart", RatioDropOut::At::Select, RatioDropOut::Then::Start),
        RatioRow("RatioWord47ThenStart", RatioDropOut::At::Word47, RatioDropOut::Then::Start),
        RatioRow("RatioScaleThenStart", RatioDropOut::At::Scale, RatioDropOut::Then::Start)),
    UnconfirmedWordCaseName);
// The page applies its simulated resistor when it opens and leaves it on, the window offered.
INSTANTIATE_TEST_SUITE_P(Rtd, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<RtdRun>("RtdApplied", &RtdRun::Start)),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(QuasiDiode, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<QuasiDiodeRun>("QuasiDiodeReady")),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
