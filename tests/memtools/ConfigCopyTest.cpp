#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/memtools/NvmPageFixture.h"

namespace tarvix {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kSavedText = "The original onfiguration above has been saved.";
constexpr const char* kRestorePrompt = "Click \"Save\" to restore the original onfiguration above.";
constexpr const char* kNotReadText = "The configuration could not be read from the meter: no new copy was kept.";
constexpr const char* kNotRestoredText =
    "The meter was not seen to take the configuration: click \"Save\" to write it again.";

class ConfigCopyTest : public NvmPageFixture {
 protected:
  void SetUp() override {
    ConnectEmulatedVF();
    NumberTheWords();
  }
  forms::CommandButton& RestConfig() { return main.cmdCalib(RestConfigButton); }
  Texts SetupCells() { return CellTexts(nvmcells::FirstSetupCell, nvmcells::LastSetupCell); }
  void ExpectReadOnly() {
    EXPECT_FALSE(page.cmdNVMcancel(1).Visible());
    EXPECT_FALSE(main.cmdNVMWord(1).Visible());
    const Texts before = SetupCells();
    ASSERT_TRUE(page.txtNVM(86).UserTypeText("1"));
    EXPECT_EQ(SetupCells(), before);
  }
};

TEST_F(ConfigCopyTest, GetConfigKeepsTheSetUpBlockForTheRun) {
  EXPECT_EQ(RestConfig().Caption(), "Rest Config");
  EXPECT_FALSE(RestConfig().Enabled());
  StartStep(GetConfigButton);
  ASSERT_TRUE(main.fraCalib(NvmPage::SetupPage).Visible());
  const auto commands = meter.Commands();
  EXPECT_EQ(Texts(commands.end() - 2, commands.end()), (Texts{"XP31Z", "XP18"}));
  EXPECT_EQ(main.SavedConfig, NumberedWords(0x31, 50));
  EXPECT_EQ(page.lblVFNVM.Caption(), kSavedText);
  EXPECT_TRUE(RestConfig().Enabled());
  EXPECT_FALSE(page.cmdNVMsave(1).Visible());
  EXPECT_EQ(page.txtNVM(35).Text(), "01FF00");
  EXPECT_EQ(page.txtNVM(86).Text(), "CE31");
  ExpectReadOnly();

  meter.SetWord(0x31, 0x4242);
  StartStep(GetConfigButton);
  EXPECT_EQ(main.SavedConfig.substr(0, 8), "4242CF30");
  EXPECT_EQ(page.txtNVM(86).Text(), "4242");
}

// "Rest Config" shows the copy and writes it back on Save: the upper 25 words with "Z", the lower 25 without.
TEST_F(ConfigCopyTest, RestoreWritesTheCopyBackInTwoCommands) {
  StartStep(GetConfigButton);
  const std::string copy = main.SavedConfig;
  for (int a = 0; a <= 0x31; ++a) meter.SetWord(a, 0x0000);
  StartStep(RestConfigButton);
  ASSERT_TRUE(main.fraCalib(NvmPage::SetupPage).Visible());
  EXPECT_EQ(page.lblVFNVM.Caption(), kRestorePrompt);
  EXPECT_EQ(page.txtNVM(86).Text(), "CE31");
  EXPECT_TRUE(page.cmdNVMsave(1).Visible());
  EXPECT_TRUE(page.cmdNVMsave(1).HasFocus());
  ExpectReadOnly();

  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdNVMsave(1).UserClick());
  EXPECT_EQ(WritesSince(before), (Texts{"WP31" + copy.substr(0, 100) + "Z", "WP18" + copy.substr(100)}));
  EXPECT_EQ(meter.WordsHex(0x31, 50), copy);
  EXPECT_EQ(page.lblVFNVM.Caption(), "Configuration restored.");
  EXPECT_FALSE(page.cmdNVMsave(1).Enabled());
  EXPECT_EQ(page.txtNVM(86).Text(), "CE31");
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// A write gets no reply: the restore reads the block back. When the meter missed a write, or the read, the page says
// so in red, keeps the copy and offers Save again, which puts the copy back once the meter answers.
struct MissedRestoreCase {
  const char* name;
  const char* command;  // the meter drops out from this command on
  std::int64_t dropOutMs;
};

void PrintTo(const MissedRestoreCase& c, std::ostream* os) { *os << c.name; }

class ConfigRestoreMissedTest : public ConfigCopyTest, public ::testing::WithParamInterface<MissedRestoreCase> {};

TEST_P(ConfigRestoreMissedTest, IsReportedAndOfferedAgain) {
  const MissedRestoreCase& c = GetParam();
  StartStep(GetConfigButton);
  const std::string copy = main.SavedConfig;
  for (int a = 0; a <= 0x31; ++a) meter.SetWord(a, 0x0000);
  StartStep(RestConfigButton);
  meter.DropsOutAt = [command = std::string(c.command)](std::string_view sent) { return sent.starts_with(command); };
  meter.DropOutMs = c.dropOutMs;
  ASSERT_TRUE(page.cmdNVMsave(1).UserClick());
  ASSERT_TRUE(meter.DroppedOut());
  EXPECT_EQ(page.lblVFNVM.Caption(), kNotRestoredText);
  EXPECT_EQ(page.lblVFNVM.ForeColor(), colours::Red);
  EXPECT_EQ(main.SavedConfig, copy);
  EXPECT_EQ(page.txtNVM(86).Text(), "CE31");
  EXPECT_TRUE(page.cmdNVMsave(1).Enabled());
  EXPECT_TRUE(page.cmdNVMsave(1).HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  platform.RunFor(c.dropOutMs);
  ASSERT_TRUE(page.cmdNVMsave(1).UserClick());
  EXPECT_EQ(meter.WordsHex(0x31, 50), copy);
  EXPECT_EQ(page.lblVFNVM.Caption(), "Configuration restored.");
  EXPECT_EQ(page.lblVFNVM.ForeColor(), colours::ButtonText);
  EXPECT_FALSE(page.cmdNVMsave(1).Enabled());
}

// The lower write follows the upper one at once: a short drop-out at the upper write loses that write alone. The
// lower write ends with the meter's restart, so the read-back finds a meter that answers.
INSTANTIATE_TEST_SUITE_P(Restore, ConfigRestoreMissedTest,
                         ::testing::Values(MissedRestoreCase{"UpperWordsMissed", "WP31", 5},
                                           MissedRestoreCase{"LowerWordsMissed", "WP18", 1000},
                                           MissedRestoreCase{"ReadBackUnanswered", "XP31Z", 40000}),
                         [](const ::testing::TestParamInfo<MissedRestoreCase>& info) {
                           return std::string(info.param.name);
                         });

// A copy that did not come back whole is never kept: the one before stays, and with none "Rest Config" stays off.
TEST_F(ConfigCopyTest, ShortReadKeepsThePreviousCopy) {
  meter.ScriptNextReply("CE31\r");
  StartStep(GetConfigButton);
  EXPECT_EQ(page.lblVFNVM.Caption(), kNotReadText);
  EXPECT_EQ(page.lblVFNVM.ForeColor(), colours::Red);
  EXPECT_EQ(main.SavedConfig, "");
  EXPECT_FALSE(RestConfig().Enabled());
  EXPECT_EQ(page.txtNVM(86).Text(), "");

  StartStep(GetConfigButton);
  const std::string copy = main.SavedConfig;
  ASSERT_EQ(copy.size(), 200U);
  meter.SetWord(0x31, 0x4242);
  meter.Garbage = true;
  StartStep(GetConfigButton);
  meter.Garbage = false;
  EXPECT_EQ(page.lblVFNVM.Caption(), kNotReadText);
  EXPECT_EQ(main.SavedConfig, copy);
  EXPECT_TRUE(RestConfig().Enabled());
}

}  // namespace
}  // namespace tarvix
