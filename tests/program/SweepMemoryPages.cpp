#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "memtools/MeterTypePage.h"
#include "memtools/NvmInitPage.h"
#include "memtools/SendFilePage.h"
#include "procedures/RangeCalibrationPage.h"
#include "procedures/VFCalibrationPage.h"
#include "procedures/ZeroAdjustPage.h"
#include "tests/analogout/AnaCalPageFixture.h"
#include "tests/memtools/NvmPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/MeterWrites.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedWordTable.h"

namespace tarvix {
namespace {

// What the operator does once the request may have been left: nothing, where the page is no longer offered.
void RetypeIfOffered(forms::TextBox& box, const std::string& keys) {
  if (!box.UserClick()) return;
  box.setSelection(0, static_cast<int>(box.Text().size()));
  box.UserTypeText(keys);
}
void EnterIfOffered(forms::TextBox& box, const std::string& keys) {
  if (box.UserTypeText(keys)) box.UserType(forms::TextBox::KeyEnter);
}

// A DPM's analog output: Init NVMEM, then two points corrected, each a write and the meter's restart.
class AnalogOutputRun : public SweepBench<AnaCalPageFixture> {
 public:
  void Start() override {
    OpenTabEmulated(DpmIdentity);
    ConfirmPrompts();
  }
  void Run() override {
    StartStep(InitNvmemButton);
    EnterIfOffered(*page.txtRead, "1.0");
    page.cmdDown->UserClick();
    EnterIfOffered(*page.txtRead, "10100");
  }
};

// The meter drops out as a correction writes the voltage offset of a run Init NVMEM opened, and is back after the
// correction has ended: no reply tells the page. The operator then enters another reading at the point, or accepts
// the run.
class AnalogOutputDropOut : public SweepBench<AnaCalPageFixture, TwiceRunPage> {
 public:
  enum class Then { AnotherReading, Accept };
  explicit AnalogOutputDropOut(Then then) : then_(then) {}
  void Start() override {
    OpenTabEmulated(DpmIdentity);
    ConfirmPrompts();
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    StartStep(InitNvmemButton);
    meter.DropsOutAt = WriteOfWordAt(0x3C);
    meter.DropOutMs = 10000;
    TypeReading("1.0");
    platform.RunFor(meter.DropOutMs);
    if (then_ == Then::Accept) {
      ASSERT_TRUE(page.cmdAnaCal(0).UserClick());
    }
    runAgain();
  }
  // Where no run is open, one opened from the meter's words; a reading at the voltage offset, typed as the page asks
  // (again when the output had to be set again), accepted.
  void Run() override {
    if (!page.AnaSessionActive) StartStep(ReCalibrateButton);
    EnterReadingAsAsked([] { return std::string("1.0"); });
    page.cmdAnaCal(0).UserClick();
  }

 private:
  Then then_;
};

// "Rest Config" on the VF tab: the copy was taken earlier in the session, and the meter's set-up block has since been
// cleared. The meter drops out as the restore writes the upper 25 words (it misses both writes) or the lower 25, for
// longer than the read-back waits. The meter back, the operator saves where the page offers it.
class RestConfigDropOut : public SweepBench<NvmPageFixture, TwiceRunPage> {
 public:
  explicit RestConfigDropOut(int missedWrite) : missedWrite_(missedWrite) {}
  void SetUpMeter() override {
    for (int a = 0; a <= nvmcells::SetupTopWord; ++a) meter.SetWord(a, 0x0000);
  }
  // The copy is of every word saying its own address; the meter's block is then what it was before the connection.
  void Start() override {
    const auto held = MeterWords(meter);
    ConnectEmulatedVF();
    NumberTheWords();
    StartStep(GetConfigButton);
    for (int a = 0; a <= nvmcells::SetupTopWord; ++a) meter.SetWord(a, held[static_cast<std::size_t>(a)]);
    StartStep(RestConfigButton);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = WriteOfWordAt(missedWrite_);
    meter.DropOutMs = 40000;
    page.cmdNVMsave(1).UserClick();
    platform.RunFor(meter.DropOutMs);
    runAgain();
  }
  void Run() override { page.cmdNVMsave(1).UserClick(); }

 private:
  int missedWrite_;
};

// A counter whose memory names no kind: the board dialog at Establish, CTR chosen, OK. The meter drops out as the
// dialog writes the kind, and is back before anything else is written. The run compared: Establish again where the
// connection does not stand, then the analog-output tab's Init NVMEM.
class CounterChoiceDropOut : public SweepBench<AnaCalPageFixture, TwiceRunPage> {
 public:
  void SetUpMeter() override {
    meter.SetWord(0x6D, 0x3200);
    meter.RestartOutput = "RESTART\r";
  }
  void Start() override {
    ChooseEmulatedPorts();
    ConfirmPrompts();
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = WriteOfWordAt(0x6D);
    meter.DropOutMs = 1000;
    EstablishAsCounter();
    platform.RunFor(meter.DropOutMs);
    runAgain();
  }
  void Run() override {
    if (!main.CommsEstablished) EstablishAsCounter();
    main.tabCalib.UserSelectTab(5);
    main.cmdCalib(InitNvmemButton).UserClick();
  }

 private:
  void EstablishAsCounter() {
    dlgSCType& dialog = main.SCTypeDialog();
    platform.OnNextModal([&dialog](forms::Form&) {
      dialog.optMeter(2).UserClick();
      dialog.OKButton.UserClick();
    });
    Connect();
  }
};

// A page that writes an image or calibration words by the meter's kind or board, reached while neither is known:
// the meter missed one read of the tab's click. Nothing is written, and the page shown says why; another tab and this
// one again read the meter.
struct UnidentifiedMeterCase {
  const char* page;
  std::uint16_t identity;
  std::uint16_t board;
  int tab;
  const char* missedRead;  // the read of the tab's click the meter does not answer
  int step;                // the procedure step clicked there
};

void PrintTo(const UnidentifiedMeterCase& c, std::ostream* os) { *os << c.page; }

class UnidentifiedMeterTable : public AnaCalPageFixture,
                               public ::testing::WithParamInterface<UnidentifiedMeterCase> {
 protected:
  static constexpr const char* NotIdentifiedLine =
      "Meter not identified: nothing written.\r\nChoose another tab, then this one.";

  // The step's button clicked where the tab offers it, and the Init NVM page's Start where it shows; the line that
  // says why nothing runs: the analog-output page's own, or the one shown where no procedure runs.
  const forms::Label& ClickStep(int step) {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == step) main.cmdCalib(k).UserClick();
    }
    if (step == NvmInitPage::StepCode) program.nvmInit().cmdInitStartRetry.UserClick();
    return main.tabCalib.Tab() == AnaCalTab ? *page.lblAnaStatus : main.lblNoProcedure;
  }

 private:
  static constexpr int AnaCalTab = 5;
};

TEST_P(UnidentifiedMeterTable, ThePageWritesNothingAndSaysWhy) {
  const UnidentifiedMeterCase& c = GetParam();
  meter.SetWord(0x6D, c.identity);
  if (c.identity == CounterIdentity) meter.RestartOutput = "RESTART\r";
  ConnectEmulated(c.board);
  if (main.tabCalib.Tab() == c.tab) {
    ASSERT_TRUE(main.tabCalib.UserSelectTab(2));
  }
  ConfirmPrompts();
  meter.DropsOutAt = [missed = std::string(c.missedRead)](std::string_view command) { return command == missed; };
  meter.DropOutMs = 1000;
  ASSERT_TRUE(main.tabCalib.UserSelectTab(c.tab));
  ASSERT_TRUE(meter.BackFromDropOut(platform.Now()));
  const auto mark = meter.Commands().size();

  const forms::Label& line = ClickStep(c.step);
  platform.RunFor(10000);

  const auto commands = meter.Commands();
  for (auto i = mark; i < commands.size(); ++i) EXPECT_NE(commands[i].front(), 'W') << commands[i];
  EXPECT_EQ(line.Caption(), NotIdentifiedLine);
  EXPECT_GT(line.Left(), 0);
  EXPECT_TRUE(line.Container()->Visible());
}

// The DC board's memory page: read, one word edited and saved.
class NvmPageRun : public SweepBench<NvmPageFixture> {
 public:
  void Start() override {
    ConnectEmulated(0x0001);
    NumberTheWords();
  }
  void Run() override {
    StartStep(ViewNvmButton);
    RetypeIfOffered(page.txtNVM(24), "1234");
    page.cmdNVMsave(0).UserClick();
  }
  // The page read; the calibrator's last standby was never confirmed.
  void Read() {
    Start();
    StartStep(ViewNvmButton);
    LeaveOutputUnconfirmed(*this);
  }
};

// The word editor opened from the memory page: four words read and one saved.
class WordEditorRun : public SweepBench<NvmPageFixture> {
 public:
  void Start() override {
    ConnectEmulated(0x0001);
    NumberTheWords();
    StartStep(ViewNvmButton);
    ASSERT_TRUE(main.cmdNVMWord(0).UserClick());
  }
  void Run() override {
    RetypeIfOffered(editor.txtNVMWord(0), "13");
    editor.optNVMLen(3).UserClick();
    main.cmdNVMWord(NvmWordEditor::ReadIndex).UserClick();
    RetypeIfOffered(editor.txtNVMWord(1), "1");
    main.cmdNVMWord(NvmWordEditor::SaveIndex).UserClick();
  }
};

// A TC board's meter type: the page read, a type chosen and saved.
class MeterTypeRun : public SweepBench<NvmPageFixture> {
 public:
  void Start() override {
    ConnectEmulated(0x0031);
    meter.SetWord(0x10, 0x0060);
  }
  void Run() override {
    StartStep(MeterTypeButton);
    meterType.optMeterType(1).UserClick();
    meterType.cmdSaveMeterType.UserClick();
  }
  // A type chosen and not yet saved; the calibrator's last standby was never confirmed.
  void ChooseType() {
    Start();
    StartStep(MeterTypeButton);
    meterType.optMeterType(1).UserClick();
    LeaveOutputUnconfirmed(*this);
  }
};

INSTANTIATE_TEST_SUITE_P(AnalogOutput, LeavingPageSweep,
                         ::testing::ValuesIn(LeavingCasesOf<AnalogOutputRun>("AnalogOutput")), LeavingCaseName);
INSTANTIATE_TEST_SUITE_P(NvmPage, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<NvmPageRun>("NvmPage")),
                         LeavingCaseName);
INSTANTIATE_TEST_SUITE_P(WordEditor, LeavingPageSweep,
                         ::testing::ValuesIn(LeavingCasesOf<WordEditorRun>("WordEditor")), LeavingCaseName);
INSTANTIATE_TEST_SUITE_P(MeterType, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<MeterTypeRun>("MeterType")),
                         LeavingCaseName);

using AnalogThen = AnalogOutputDropOut::Then;
constexpr auto AnalogRow = UnconfirmedWordCaseOf<AnalogOutputDropOut, AnalogThen>;
INSTANTIATE_TEST_SUITE_P(AnalogOutput, UnconfirmedWordTable,
                         ::testing::Values(AnalogRow("AnalogPointThenReading", AnalogThen::AnotherReading),
                                           AnalogRow("AnalogPointThenAccept", AnalogThen::Accept),
                                           UnconfirmedWordCaseOf<CounterChoiceDropOut>("CounterChoiceThenInitNvmem")),
                         UnconfirmedWordCaseName);

constexpr auto RestConfigRow = UnconfirmedWordCaseOf<RestConfigDropOut, int>;
INSTANTIATE_TEST_SUITE_P(RestConfig, UnconfirmedWordTable,
                         ::testing::Values(RestConfigRow("RestConfigUpperWordsMissed", nvmcells::SetupTopWord),
                                           RestConfigRow("RestConfigLowerWordsMissed", 0x18)),
                         UnconfirmedWordCaseName);

constexpr std::uint16_t kCounter = 0x3203;
constexpr std::uint16_t kPanelMeter = 0x3201;
constexpr std::uint16_t kDC = 0x0001;
constexpr std::uint16_t kAC3 = 0x0022;
using Unidentified = UnidentifiedMeterCase;
INSTANTIATE_TEST_SUITE_P(
    Pages, UnidentifiedMeterTable,
    ::testing::Values(Unidentified{"AnalogInitNvmem", kCounter, kDC, 5, "X16D", AnaCalPage::InitNvmemStep},
                      Unidentified{"AnalogReCalibrate", kCounter, kDC, 5, "X16D", AnaCalPage::ReCalibrateStep},
                      Unidentified{"InitNvmVFKindUnread", kCounter, kDC, 4, "X16D", NvmInitPage::StepCode},
                      Unidentified{"InitNvmDCKindUnread", kPanelMeter, kDC, 0, "X16D", NvmInitPage::StepCode},
                      Unidentified{"InitNvmDCBoardUnread", kPanelMeter, kDC, 0, "X115Z", NvmInitPage::StepCode},
                      Unidentified{"VFCalibration", kCounter, kDC, 4, "X16D", VFCalibrationPage::VFStepCodes[0]},
                      Unidentified{"RangeDC", kPanelMeter, kDC, 0, "X16D", RangeCalibrationPage::RangeStepCodes[0]},
                      Unidentified{"ZeroAdjustAC3", kPanelMeter, kAC3, 1, "X115Z", ZeroAdjustPage::StepCode},
                      Unidentified{"SendFileDC", kPanelMeter, kDC, 0, "X16D", SendFilePage::StepCode},
                      Unidentified{"MeterTypeTC", kPanelMeter, kDC, 3, "X16D", MeterTypePage::StepCode}),
    [](const ::testing::TestParamInfo<UnidentifiedMeterCase>& info) { return std::string(info.param.page); });

// The analog-output tab's procedure buttons are its own page's points: it is left by a tab or Setup.
INSTANTIATE_TEST_SUITE_P(AnalogOutput, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<AnalogOutputRun>("AnalogOutput", nullptr,
                                                                                   {WayOff::Tab, WayOff::Setup})),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(NvmPage, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<NvmPageRun>("NvmPageRead", &NvmPageRun::Read)),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(WordEditor, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<WordEditorRun>("WordEditor")),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(MeterType, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<MeterTypeRun>("MeterTypeChosen",
                                                                                &MeterTypeRun::ChooseType)),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
