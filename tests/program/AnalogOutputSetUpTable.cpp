#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/analogout/AnaCalPageFixture.h"
#include "tests/program/MeterWrites.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// A write gets no reply, and the analog-output page does not see the output the operator reads. The meter drops out
// for a second at one write of a point's output set-up: the configuration Init NVMEM writes, the mode word or the
// forced reading of a point chosen. The operator reads the Output Meter, which shows the output the meter really
// gives, types what it shows whenever the page asks, and accepts. The start image and the meter's words must then be
// those of a fresh bench on which the same clicks met no drop-out, and the page must have said that the output was
// not confirmed and that the reading typed was not used.
struct LostSetUpCase {
  const char* name;
  std::uint16_t identity;
  const char* cOffCalibPt;
  std::string_view lostCommand;  // the drop-out begins at the first command that starts so
  int lostPoint;                 // the point whose choice sends that command; -1: Init NVMEM
  std::vector<int> points;       // the points worked, in order, after Init NVMEM has chosen point 0
};

void PrintTo(const LostSetUpCase& c, std::ostream* os) { *os << c.name; }

// One bench: a 12-bit DAC, the scale record of other work in the meter, a run opened by Init NVMEM.
class AnalogOutputWork : public SweepBench<AnaCalPageFixture> {
 public:
  explicit AnalogOutputWork(LostSetUpCase c) : c_(std::move(c)) {}
  using AnaCalPageFixture::OutputSentAgainText;
  using AnaCalPageFixture::OutputUnconfirmedText;
  void Start() override {
    auto& settings = program.tables().AnaCal;
    settings.DACTypeText = "0";
    settings.COffCalibPt = c_.cOffCalibPt;
    meter.SetWordsHex(0x0E, "007530000000");
    meter.SetWordsHex(0x1A, "007530000000");
    OpenTabEmulated(c_.identity);
    ConfirmPrompts();
  }
  void Run() override { Work(false); }
  // The row's points, each chosen, read and typed in, then Accept; with `dropOut` the meter misses the row's write.
  void Work(bool dropOut) {
    const auto arm = [this, dropOut] {
      if (!dropOut) return;
      meter.DropsOutAt = [command = c_.lostCommand](std::string_view sent) { return sent.starts_with(command); };
      meter.DropOutMs = 1000;
    };
    if (c_.lostPoint < 0) arm();
    StartStep(InitNvmemButton);
    noteStatus();
    for (int p : c_.points) {
      if (page.CurrentPoint != p) {
        if (p == c_.lostPoint) arm();
        StartStep(AnaCalPage::PointToButton(p));
        noteStatus();
      }
      platform.RunFor(1000);  // the operator reads the Output Meter
      EnterOutputReading();
    }
    ASSERT_TRUE(page.cmdAnaCal(0).UserClick());
  }
  std::string StartImage() { return program.tables().CalibWords.BuildAnaCalImage(program.tables().SelectedMeterKind); }
  // The first line of each red line the page showed.
  std::vector<std::string> StatusLines() const {
    std::vector<std::string> lines;
    for (const auto& s : statusSeen) lines.push_back(s.substr(0, s.find('\r')));
    return lines;
  }

 private:
  void noteStatus() {
    if (const std::string s = StatusShown(); !s.empty()) statusSeen.push_back(s);
  }
  LostSetUpCase c_;
};

class LostOutputSetUpTable : public ::testing::TestWithParam<LostSetUpCase> {};

TEST_P(LostOutputSetUpTable, NothingIsLearnedFromAnOutputTheMeterDidNotGive) {
  AnalogOutputWork fresh(GetParam());
  fresh.Start();
  fresh.Work(false);
  if (HasFatalFailure()) return;
  AnalogOutputWork dropped(GetParam());
  dropped.Start();
  dropped.Work(true);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(dropped.meter.DroppedOut()) << "the row's write was never sent";
  EXPECT_EQ(dropped.StartImage(), fresh.StartImage());
  EXPECT_EQ(MeterWords(dropped.meter), MeterWords(fresh.meter));
  EXPECT_EQ(fresh.StatusLines(), std::vector<std::string>{});
  EXPECT_EQ(dropped.StatusLines(), (std::vector<std::string>{std::string(AnalogOutputWork::OutputUnconfirmedText),
                                                             std::string(AnalogOutputWork::OutputSentAgainText)}));
}

constexpr std::uint16_t kDpm = 0x3201;
constexpr std::uint16_t kCounter = 0x3203;

INSTANTIATE_TEST_SUITE_P(
    AnalogOutput, LostOutputSetUpTable,
    ::testing::Values(
        // From the current offset at 4 mA to the current gain: the output stays at 4 mA and would read as a gain 5 low.
        LostSetUpCase{"DpmForcedFullScale", kDpm, "4000", "F68F", 3, {2, 3}},
        LostSetUpCase{"CounterForcedFullScale", kCounter, "4000", "W311", 3, {2, 3}},
        // From the voltage offset to the current offset: the output stays a voltage.
        LostSetUpCase{"DpmModeWord", kDpm, "200", "W114", 2, {0, 2}},
        LostSetUpCase{"CounterModeWord", kCounter, "200", "W124", 2, {0, 2}},
        // The scale record of other work stays: the voltage gain would read two thirds of its output.
        LostSetUpCase{"DpmScaleRecord", kDpm, "200", "W30E", -1, {0, 1}}),
    [](const ::testing::TestParamInfo<LostSetUpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix
