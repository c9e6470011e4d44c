#include "tests/procedures/VFPageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

constexpr const char* kRetained = "Gain and Offset Retained";
constexpr const char* kWritten = "Nominal Gain and Offset written";
constexpr const char* kNominal[] = {"FF77451428F6", "FFD9B8100000", "FFD9B81028F6"};

class VFNominalCheckTest : public VFPageFixture {
 protected:
  forms::FlexGrid& nominalGrid = main.msgVFNom;
  std::vector<Cells> Rows() {
    std::vector<Cells> rows;
    for (int r = 1; r <= 3; ++r) rows.push_back(GridRow(nominalGrid, r));
    return rows;
  }
  std::vector<std::string> VFWrites() {
    std::vector<std::string> writes;
    for (int k = 0; k < 3; ++k) {
      for (const auto& w : WordWrites(AddressOf(k))) writes.push_back(w);
    }
    return writes;
  }
};

// The simulated meter's image holds a 4-20 mA gain of 2.26 and a 0-10 V gain of 2.01: those two get their nominal
// values; Done goes on to the first range.
TEST_F(VFNominalCheckTest, TheSimulatedMeterGetsTwoNominalValues) {
  ConnectSimulatedVF();
  StartStep(NominalizeButton);
  EXPECT_TRUE(main.fraCalib(VFNominalCheckPage::CalibPage).Visible());
  EXPECT_EQ(nominal.lblTitle.Caption(), "NOMINALIZE RANGE GAIN AND OFFSET");
  EXPECT_EQ(nominal.lblNote.Caption(), "Gain must be between 0.5 and 2.0");
  EXPECT_EQ(Rows(), (std::vector<Cells>{{"4-20 mA", "2.26", kWritten},
                                        {"0-1 mA", "1.", kRetained},
                                        {"0-10 V", "2.01", kWritten}}));
  const auto& nvm = program.meter().Simulator.SimulatedNvm;
  auto simulatedWord = [&](int k) {
    std::string word;
    for (int a = AddressOf(k); a > AddressOf(k) - 3; --a) word += text::HexDigits(nvm[static_cast<std::size_t>(a)], 4);
    return word;
  };
  EXPECT_EQ(simulatedWord(0), kNominal[0]);
  EXPECT_EQ(simulatedWord(1), kNominal[1]);
  EXPECT_EQ(simulatedWord(2), kNominal[2]);
  EXPECT_TRUE(nominal.cmdDone.HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(nominal.lblNomInst.Left(), forms::ParkedLeft);

  ASSERT_TRUE(nominal.cmdDone.UserClick());
  EXPECT_EQ(main.CurrentButton, FirstRangeButton);
  EXPECT_TRUE(main.fraCalib(VFCalibrationPage::CalibPage).Visible());
}

// Each range is judged on its own gain, both ends of 0.5..2.0 included, and only the ranges outside are written,
// in the order 4-20 mA, 0-1 mA, 0-10 V, each as one write that the meter's restart follows.
TEST_F(VFNominalCheckTest, OnlyRangesOutsideTheGainsAreWritten) {
  ConnectEmulatedVF();
  struct Case {
    const char* words[3];
    std::vector<Cells> rows;
    Lines writes;
  };
  const Case cases[] = {
      {{"000123080000", "FFFFFF000000", "000001200000"},
       {{"4-20 mA", ".5", kRetained}, {"0-1 mA", ".", kWritten}, {"0-10 V", "2.", kRetained}},
       {"W3C6FFD9B8100000"}},
      {{"00012307FFFF", "000000100000", "7FFFFF200001"},
       {{"4-20 mA", ".5", kWritten}, {"0-1 mA", "1.", kRetained}, {"0-10 V", "2.", kWritten}},
       {"W3C3FF77451428F6", "W3C9FFD9B81028F6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    for (int k = 0; k < 3; ++k) SetCalWord(k, c.words[k]);
    const std::size_t before = meter.Commands().size();
    StartStep(NominalizeButton);
    EXPECT_EQ(Rows(), c.rows);
    Lines writes;
    const auto commands = meter.Commands();
    for (std::size_t i = before; i < commands.size(); ++i) {
      if (commands[i][0] == 'W') writes.push_back(commands[i]);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(commands[before], "X9C9");  // the nine words at once, from 0xC9 down
    for (int k = 0; k < 3; ++k) {
      const bool written = c.rows[static_cast<std::size_t>(k)][2] == kWritten;
      EXPECT_EQ(CalWordOf(k), written ? kNominal[k] : c.words[k]) << k;
    }
  }
}

// Nine words that do not come back are no reason to write anything: the page says so in red, and the check can
// be run again.
TEST_F(VFNominalCheckTest, AFailedReadWritesNothing) {
  ConnectEmulatedVF();
  for (int k = 0; k < 3; ++k) SetCalWord(k, "000000000000");
  meter.Garbage = true;
  StartStep(NominalizeButton);
  meter.Garbage = false;
  EXPECT_TRUE(VFWrites().empty());
  EXPECT_EQ(Rows(), (std::vector<Cells>{{"4-20 mA", "", ""}, {"0-1 mA", "", ""}, {"0-10 V", "", ""}}));
  EXPECT_EQ(nominal.lblNomInst.Caption(),
            "The meter's VF calibration values could not be read.\r\nNothing was written. Click \"Nominalize\" to try "
            "again.");
  EXPECT_EQ(nominal.shpNomInst.FillColor(), forms::colours::Red);
  EXPECT_GT(nominal.lblNomInst.Left(), 0);
  EXPECT_TRUE(nominal.cmdDone.HasFocus());

  StartStep(NominalizeButton);
  EXPECT_EQ(VFWrites(), (Lines{"W3C3FF77451428F6", "W3C6FFD9B8100000", "W3C9FFD9B81028F6"}));
  EXPECT_EQ(nominal.lblNomInst.Left(), forms::ParkedLeft);
}

constexpr const char* kNotConfirmed = "Nominal value not confirmed";

struct MissedWriteCase {
  const char* name;
  std::int64_t dropOutMs;
  std::vector<Cells> rows;
};

void PrintTo(const MissedWriteCase& c, std::ostream* os) { *os << c.name; }

class VFNominalMissedWriteTest : public VFNominalCheckTest, public ::testing::WithParamInterface<MissedWriteCase> {};

// A write gets no reply: a range is reported written only when the meter shows its nominal value afterwards. The
// meter misses the 4-20 mA write, for a moment or for longer than the read-back waits; the rows say which range is
// not confirmed, and the next check writes it again.
TEST_P(VFNominalMissedWriteTest, IsNotReportedAsWritten) {
  const MissedWriteCase& c = GetParam();
  ConnectEmulatedVF();
  SetCalWord(0, "000000000000");
  SetCalWord(1, "000000100000");
  SetCalWord(2, "000000000000");
  meter.DropOutMs = c.dropOutMs;
  meter.DropsOutAt = [](std::string_view command) { return command.starts_with("W3C3"); };
  StartStep(NominalizeButton);
  EXPECT_EQ(Rows(), c.rows);
  EXPECT_EQ(nominal.lblNomInst.Caption(),
            "The meter did not show every nominal value it was sent.\r\nThe rows say which. Click \"Nominalize\" to "
            "try again.");
  EXPECT_EQ(nominal.shpNomInst.FillColor(), forms::colours::Red);
  EXPECT_TRUE(nominal.cmdDone.HasFocus());

  platform.RunFor(c.dropOutMs);
  StartStep(NominalizeButton);
  EXPECT_EQ(CalWordOf(0), kNominal[0]);
  EXPECT_EQ(CalWordOf(2), kNominal[2]);
  EXPECT_EQ(Rows()[0], (Cells{"4-20 mA", ".", kWritten}));
  EXPECT_EQ(nominal.lblNomInst.Left(), forms::ParkedLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Nominalize, VFNominalMissedWriteTest,
    ::testing::Values(
        MissedWriteCase{"ForAMoment", 1000,
                        {{"4-20 mA", ".", kNotConfirmed}, {"0-1 mA", "1.", kRetained}, {"0-10 V", ".", kWritten}}},
        MissedWriteCase{"PastTheReadBack", 40000,
                        {{"4-20 mA", ".", kNotConfirmed}, {"0-1 mA", "1.", kRetained}, {"0-10 V", ".", kNotConfirmed}}}),
    [](const ::testing::TestParamInfo<MissedWriteCase>& info) { return std::string(info.param.name); });

// The check's read and writes wait for the meter's restarts; nothing may leave the page or start another procedure
// inside them.
TEST_F(VFNominalCheckTest, NothingActsInsideTheCheck) {
  ConnectEmulatedVF();
  for (int k = 0; k < 3; ++k) SetCalWord(k, "000000000000");
  bool checked = false;
  When([this] { return meter.Commands().back()[0] == 'W'; },
       [&] {
         checked = true;
         EXPECT_FALSE(nominal.cmdDone.UserClick());
         EXPECT_FALSE(main.cmdCalib(FirstRangeButton).UserClick());
         EXPECT_FALSE(main.cmdSetup.UserClick());
       });
  StartStep(NominalizeButton);
  EXPECT_TRUE(checked);
  EXPECT_EQ(VFWrites().size(), 3u);
  EXPECT_EQ(main.CurrentButton, NominalizeButton);
}

}  // namespace
}  // namespace tarvix
