#include "tests/memtools/NvmPageFixture.h"

namespace tarvix {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kSelectPrompt = "Select a meter type and click \"Save\"";
constexpr const char* kCommitPrompt = "Click \"Save\" to commit to Nonvolatile Memory";
constexpr const char* kChangePrompt = "Change meter type if desired and click \"Save\"";
constexpr const char* kKept = "{kept}";  // words 0x14..0x11 as the meter held them

class MeterTypeTest : public NvmPageFixture {
 protected:
  static constexpr int TempOption = 0;  // optTabSelect on the TC tab: Temp, TC, RTD

  // Connects to a meter of the board word, picks the TC tab and its board type when asked, puts `rangeWord` into word
  // 0x10 and opens the page.
  void OpenFor(std::uint16_t boardWord, int tabOption, std::uint16_t rangeWord) {
    ConnectEmulated(boardWord);
    if (tabOption >= 0) {
      ASSERT_TRUE(main.tabCalib.UserSelectTab(3));
      ASSERT_TRUE(main.optTabSelect(tabOption).UserClick());
    }
    meter.SetWord(0x10, rangeWord);
    kept = meter.WordsHex(0x14, 4);
    commandsBefore = meter.Commands().size();
    StartStep(MeterTypeButton);
    ASSERT_TRUE(main.fraCalib(MeterTypePage::CalibPage).Visible());
  }
  int SelectedOption() {
    const bool first = meterType.optMeterType(0).Value();
    const bool second = meterType.optMeterType(1).Value();
    return first ? (second ? 2 : 0) : (second ? 1 : -1);
  }
  std::string Prompt() { return main.lblInst(MeterTypePage::InstructionIndex).Caption(); }
  Texts Writes() {
    Texts writes = WritesSince(commandsBefore);
    commandsBefore = meter.Commands().size();
    return writes;
  }
  Texts Expected(Texts writes) {
    for (auto& w : writes) {
      if (auto at = w.find(kKept); at != std::string::npos) w.replace(at, std::string(kKept).size(), kept);
    }
    return writes;
  }
  std::size_t commandsBefore = 0;
  std::string kept;
};

// What the page finds in word 0x10, what it puts there at once and what it shows.
struct OpeningCase {
  const char* name;
  std::uint16_t boardWord;
  int tabOption;
  std::uint16_t held;
  int scType;
  std::uint16_t rangeWord;   // word 0x10 afterwards
  std::uint16_t boardAfter;  // word 0x15 afterwards
  Texts writes;
  int selected;
  const char* prompt;
};

class MeterTypeOpeningTest : public MeterTypeTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(MeterTypeOpeningTest, PageNormalisesTheCodeOfEachFamily) {
  const OpeningCase& c = GetParam();
  OpenFor(c.boardWord, c.tabOption, c.held);
  EXPECT_EQ(program.tables().CurrentSCType, c.scType);
  EXPECT_EQ(meter.Word(0x10), c.rangeWord);
  EXPECT_EQ(meter.Word(0x15), c.boardAfter);
  EXPECT_EQ(Writes(), Expected(c.writes));
  EXPECT_EQ(SelectedOption(), c.selected);
  EXPECT_EQ(meterType.MeterTypeStored, c.selected);
  EXPECT_EQ(meterType.MeterTypeSelected, c.selected);
  EXPECT_EQ(Prompt(), c.prompt);
  EXPECT_FALSE(meterType.cmdSaveMeterType.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  // The instruction is centred on the page, its box 300 twips round it.
  const auto& label = main.lblInst(MeterTypePage::InstructionIndex);
  const auto& box = main.shpInst(MeterTypePage::InstructionIndex);
  EXPECT_EQ(label.Left(), (meterType.page.Width() - label.Width()) / 2);
  EXPECT_EQ(box.Left(), label.Left() - 300);
  EXPECT_EQ(box.Width(), label.Width() + 600);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MeterTypeOpeningTest,
    ::testing::Values(
        OpeningCase{"TcHolding62", 0x0031, -1, 0x0062, 3, 0x0060, 0x0001, {std::string("W615" "0001") + kKept + "0060"},
                    0, kChangePrompt},
        OpeningCase{"TcHolding41", 0x0031, -1, 0x0041, 3, 0x0041, 0x0031, {}, 1, kChangePrompt},
        OpeningCase{"TempHolding45", 0x0001, 0, 0x0045, 7, 0x0041, 0x0001, {"W110" "0041"}, 1, kChangePrompt},
        OpeningCase{"RtdHoldingE7", 0x0041, -1, 0x00E7, 8, 0x00E1, 0x0041, {"W110" "00E1"}, 1, kChangePrompt},
        OpeningCase{"RtdHolding60", 0x0041, -1, 0x0060, 8, 0x0060, 0x0041, {}, -1, kSelectPrompt}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// Choosing the stored type keeps Save off; the other one turns it on and gives it the focus; Save writes the
// chosen code (with the board code on a TC board) and makes it the stored type.
TEST_F(MeterTypeTest, ChoosingAndSavingATcMetersType) {
  OpenFor(0x0031, -1, 0x0060);
  EXPECT_EQ(meterType.optMeterType(0).Caption(), "DC Meter");
  EXPECT_EQ(meterType.optMeterType(1).Caption(), "Temperature Meter");
  EXPECT_EQ(meterType.fraMeterType.Width(), 3760 + 400);
  EXPECT_EQ(meterType.shpMeterType.Width(), 3760 + 800);
  EXPECT_EQ(meterType.shpMeterType.Left(), (9560 - 4560) / 2);
  EXPECT_EQ(meterType.fraMeterType.Left(), meterType.shpMeterType.Left() + 200);

  ASSERT_TRUE(meterType.optMeterType(1).UserClick());
  EXPECT_EQ(Prompt(), kCommitPrompt);
  EXPECT_TRUE(meterType.cmdSaveMeterType.Enabled());
  EXPECT_TRUE(meterType.cmdSaveMeterType.HasFocus());
  ASSERT_TRUE(meterType.optMeterType(0).UserClick());
  EXPECT_EQ(Prompt(), kChangePrompt);
  EXPECT_FALSE(meterType.cmdSaveMeterType.Enabled());

  ASSERT_TRUE(meterType.optMeterType(1).UserClick());
  ASSERT_TRUE(meterType.cmdSaveMeterType.UserClick());
  EXPECT_EQ(Writes(), Expected({std::string("W615" "0031") + kKept + "0041"}));
  EXPECT_EQ(meter.Word(0x10), 0x0041);
  EXPECT_EQ(meterType.MeterTypeStored, 1);
  EXPECT_EQ(Prompt(), kChangePrompt);
  EXPECT_FALSE(meterType.cmdSaveMeterType.Enabled());
}

// A word 0x10 that does not come back reads as "00": no type is shown, and the operator can still choose one.
TEST_F(MeterTypeTest, UnreadCodeAsksForAChoice) {
  ConnectEmulated(0x0041);
  meter.Silent = true;
  StartStep(MeterTypeButton);
  meter.Silent = false;
  EXPECT_EQ(SelectedOption(), -1);
  EXPECT_EQ(Prompt(), kSelectPrompt);
  EXPECT_EQ(meterType.optMeterType(0).Caption(), "RTD");
  EXPECT_EQ(meterType.fraMeterType.Width(), 1800);
  commandsBefore = meter.Commands().size();
  ASSERT_TRUE(meterType.optMeterType(0).UserClick());
  ASSERT_TRUE(meterType.cmdSaveMeterType.UserClick());
  EXPECT_EQ(Writes(), (Texts{"W110" "0050"}));
}

}  // namespace
}  // namespace tarvix
