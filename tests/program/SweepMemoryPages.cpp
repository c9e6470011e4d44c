#include <string>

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
                                           AnalogRow("AnalogPointThenAccept", AnalogThen::Accept)),
                         UnconfirmedWordCaseName);

constexpr auto RestConfigRow = UnconfirmedWordCaseOf<RestConfigDropOut, int>;
INSTANTIATE_TEST_SUITE_P(RestConfig, UnconfirmedWordTable,
                         ::testing::Values(RestConfigRow("RestConfigUpperWordsMissed", nvmcells::SetupTopWord),
                                           RestConfigRow("RestConfigLowerWordsMissed", 0x18)),
                         UnconfirmedWordCaseName);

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
