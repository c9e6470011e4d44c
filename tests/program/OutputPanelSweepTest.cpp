#include "tests/program/OutputPanelSweep.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvix {

namespace {

constexpr std::string_view kFlags[] = {"SAFE", "WARNING", "DANGER"};

void Inject(Fault fault, testing::ProgramWithInstruments& bench) {
  switch (fault) {
    case Fault::CalibratorMute:
      bench.calibrator.Silent = true;
      break;
    case Fault::CalibratorLineClosed:
      bench.calibratorPort().Vanish("The device is gone");
      break;
    case Fault::MeterSilent:
      bench.meter.Silent = true;
      break;
    case Fault::MeterSilentFor3s:
      bench.meter.Silent = true;
      bench.platform.After(3000, [&bench] { bench.meter.Silent = false; });
      break;
  }
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::CalibratorMute:
      return "CalibratorMute";
    case Fault::CalibratorLineClosed:
      return "CalibratorLineClosed";
    case Fault::MeterSilent:
      return "MeterSilent";
    case Fault::MeterSilentFor3s:
      return "MeterSilentFor3s";
  }
  return "";
}

// Looks at the panel and the emulated calibrator; keeps the first moment the panel's flag was below the level of the
// calibrator's real output, or its value was neither "Unknown" nor the output the calibrator last confirmed.
class PanelWatch {
 public:
  explicit PanelWatch(testing::ProgramWithInstruments& bench) : bench_(bench) {
    bench.platform.EveryPass = [this] { Look(); };
  }
  ~PanelWatch() { bench_.platform.EveryPass = nullptr; }
  PanelWatch(const PanelWatch&) = delete;
  PanelWatch& operator=(const PanelWatch&) = delete;

  // The level of what the calibrator really puts out, by the panel's own rule; 0 in standby.
  int LiveLevel() const {
    const auto& calibrator = bench_.calibrator;
    const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
    return calibrator.Operating && output ? frmTarvix::SafetyLevelOf(output->Value, output->Unit) : 0;
  }
  bool OutputLive() const { return LiveLevel() > 0; }
  // The output the calibrator confirmed last, or `before` confirmations earlier, as the panel shows it; empty before
  // the first.
  std::string LastConfirmed(std::size_t before = 0) const {
    const auto& confirmations = bench_.calibrator.Confirmations;
    if (confirmations.size() <= before) return {};
    const auto& output = confirmations[confirmations.size() - 1 - before].Confirmed;
    return frmTarvix::OutputText(output.Value, output.Unit);
  }
  // The program has not yet shown the last confirmation: it is on the line, or read and followed by nothing but the
  // "OUT?" whose answer the panel is to show. Then the panel may still show the confirmation before it.
  bool LastConfirmationOnItsWay() const {
    const auto& confirmations = bench_.calibrator.Confirmations;
    if (confirmations.empty()) return false;
    const auto& commands = bench_.calibrator.Commands;
    const std::size_t next = confirmations.back().Command + 1;
    return next == commands.size() || (next + 1 == commands.size() && commands[next] == "OUT?");
  }
  bool ConfirmedValue(const std::string& value) const {
    return value == LastConfirmed() || (LastConfirmationOnItsWay() && value == LastConfirmed(1));
  }
  void Look() {
    if (!violation_.empty()) return;
    const auto& flag = bench_.main.lblFlag.Caption();
    const auto& value = bench_.main.lblOutput.Caption();
    const auto shown = std::find(std::begin(kFlags), std::end(kFlags), flag) - std::begin(kFlags);
    const int live = LiveLevel();
    const std::string moment = "at " + std::to_string(bench_.platform.Now()) + " ms the panel showed " + value + " " +
                               flag + " while the calibrator ";
    if (shown < live) {
      violation_ = moment + "put out " + bench_.calibrator.Setting + " (" + std::string(kFlags[live]) + ")";
    } else if (value != "Unknown" && !ConfirmedValue(value)) {
      violation_ = moment + "last confirmed " + LastConfirmed();
    }
  }
  const std::string& Violation() const { return violation_; }

 private:
  testing::ProgramWithInstruments& bench_;
  std::string violation_;
};

}  // namespace

std::vector<SweepCase> SweepCasesOf(const char* procedure, std::function<std::unique_ptr<SweptProcedure>()> make) {
  std::vector<SweepCase> cases;
  for (Fault f : {Fault::CalibratorMute, Fault::CalibratorLineClosed, Fault::MeterSilent, Fault::MeterSilentFor3s}) {
    cases.push_back({procedure, make, f});
  }
  return cases;
}

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.procedure << " " << FaultName(c.fault); }

std::string SweepCaseName(const ::testing::TestParamInfo<SweepCase>& info) { return FaultName(info.param.fault); }

int OutputPanelSweepTest::RunOnce(int faultPass) {
  const auto procedure = GetParam().make();
  auto& bench = procedure->Instruments();
  procedure->Start();
  // The bench was in use before: an output applied and put back to a confirmed standby, so the panel says SAFE.
  auto& link = bench.program.calibrator();
  link.ApplyInputSignal("1 V");
  link.RemoveInputSignal();
  EXPECT_EQ(bench.main.lblFlag.Caption(), "SAFE");
  PanelWatch watch(bench);
  const int start = bench.platform.EventPasses();
  if (faultPass > 0) {
    bench.platform.AtEventPass(faultPass, [&bench, fault = GetParam().fault] { Inject(fault, bench); });
  }
  const std::string moment = faultPass > 0 ? "fault at pass " + std::to_string(faultPass) : "no fault";
  try {
    procedure->Run();
  } catch (const testing::ProgramEnded&) {
    // Quit, which puts the output to standby on its way out.
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << moment << ": " << e.what();
  }
  watch.Look();
  EXPECT_EQ(watch.Violation(), "") << moment;
  EXPECT_FALSE(watch.OutputLive() && bench.program.calibrator().CalOutputSafe)
      << moment << ": the run ended with a live output marked safe";
  return bench.platform.EventPasses() - start;
}

// The fault at each pass of the run, or at about 40 passes spread over it when it has more.
TEST_P(OutputPanelSweepTest, ThePanelNeverShowsLessThanTheLiveOutput) {
  const int passes = RunOnce(0);
  ASSERT_GT(passes, 0);
  const int stride = std::max(1, passes / 40);
  for (int pass = 1; pass <= passes && !HasFailure(); pass += stride) RunOnce(pass);
}

}  // namespace tarvix
