#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/RtdCurrentSourcePage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;
using Lines = std::vector<std::string>;

constexpr const char* kCalibrateText = "Click \"Calibrate\" to begin calibration";
constexpr const char* kReCalibText = "Click \"ReCalib\" to recalibrate";
constexpr int kRtdCurrentButton = 4;  // of the Temp board
constexpr std::uint16_t kTempRangeWord = 0x0040;  // a DC board word with this range is a Temp board

// The RTD current-source page of a Temp board. The emulated meter reads 1356.4 when CALISRC is 8100 and 12.25
// counts of the word less for every count of reading less.
class RtdCurrentSourceTest : public PageFixture {
 protected:
  RtdCurrentSourcePage& page = program.rtdCurrentSource();

  void ConnectEmulatedTemp() {
    meter.SetWord(0x10, kTempRangeWord);
    ConnectEmulated(0x0001);
    meter.Display = [](const std::array<std::uint16_t, 256>& words) {
      const double counts = 13564.0 - (0x8100 - static_cast<double>(words[30])) / 12.25;
      return text::FormatPattern(counts / 10.0, "0.0");
    };
  }
  std::string Instruction() { return main.lblInst(RtdCurrentSourcePage::InstructionIndex).Caption(); }
  forms::Colour InstructionBox() { return main.shpInst(RtdCurrentSourcePage::InstructionIndex).FillColor(); }
  bool Live() { return program.range().ReadingActive; }
  std::vector<std::string> CalibratorSetup() {
    Lines setup;
    for (const auto& c : calibrator.Commands) {
      if (c.starts_with("TSENS") || c.starts_with("RTD") || c.starts_with("ZCOMP") || c.starts_with("OUT ")) {
        setup.push_back(c);
      }
    }
    return setup;
  }
};

// Two presses with the live display between them, then Done: the start words, the range configuration, one word
// per press, the meter's defaults and the output in standby.
TEST_F(RtdCurrentSourceTest, PressesCorrectTheWordAndDoneMovesOn) {
  meter.SetWord(30, 0x8000);
  ConnectEmulatedTemp();
  program.tables().Settings.ISDesired = "1356";  // without a point: the default takes its place
  StartStepCode(RtdCurrentSourcePage::StepCode);
  ASSERT_EQ(main.CurrentButton, kRtdCurrentButton);
  ASSERT_TRUE(main.fraCalib(RtdCurrentSourcePage::CalibPage).Visible());
  EXPECT_EQ(page.txtISDesired.Text(), "1356.4");
  EXPECT_EQ(program.tables().Ini.GetIniValue("ISource", "ISDesired"), "1356.4");
  EXPECT_EQ(page.lblCALISRC.Caption(), "8000");
  EXPECT_EQ(page.cmdISCalib.Caption(), "Calibrate");
  EXPECT_TRUE(page.cmdISCalib.HasFocus());
  EXPECT_EQ(Instruction(), kCalibrateText);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(CalibratorSetup(),
            (Lines{"TSENS_TYPE RTD", "RTD_TYPE PT385", "ZCOMP WIRE4", "OUT 1356.4 FAR ; OPER ; *WAI", "ZCOMP WIRE4"}));

  // The first reading is 1354.3: 21 counts short, the word moves by 257. The live display then shows 1356.4; a
  // second press there finds nothing to correct, and Done ends the display it started.
  int presses = 0;
  When([&] { return Live() && page.lblISReading.Caption() == "1356.4"; },
       [&] {
         ++presses;
         EXPECT_FALSE(main.ProcButtonsEnabled);
         EXPECT_EQ(Instruction(), kReCalibText);
         if (presses == 1) {
           page.cmdISCalib.UserClick();
           When([&] { return Live() && WordWrites(30).size() == 2; }, [&] { page.cmdISDone.UserClick(); });
         }
       });
  const int scaleOneWrites = CommandCount("W305000000100001");
  ASSERT_TRUE(page.cmdISCalib.UserClick());

  EXPECT_EQ(presses, 1);
  EXPECT_EQ(CommandCount("W305000000100001"), scaleOneWrites + 1);  // SCALE 1 while calibrating
  const Lines writes30 = WordWrites(30);
  ASSERT_EQ(writes30.size(), 2u);
  EXPECT_TRUE(writes30[0].ends_with("8101")) << writes30[0];
  EXPECT_TRUE(writes30[1].ends_with("8101")) << writes30[1];
  EXPECT_EQ(meter.WordsHex(42, 6), "800080008000800080008000");
  EXPECT_EQ(WordWrites(42).size(), 1u);
  // Range code "50" while calibrating, the meter's defaults after Done.
  const Lines commands = meter.Commands();
  EXPECT_TRUE(std::ranges::any_of(commands, [](const std::string& c) { return c.ends_with("0050Z"); }));
  EXPECT_EQ(meter.Word(0x12), 0x21D1);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(main.CurrentButton, kRtdCurrentButton + 1);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(page.cmdISCalib.Caption(), "Calibrate");
  EXPECT_FALSE(Live());
}

// A click on the reading and a key in the desired box end the live display; the press then waits for the next.
TEST_F(RtdCurrentSourceTest, ReadingClickAndKeyEndTheLiveDisplay) {
  ConnectEmulatedTemp();
  StartStepCode(RtdCurrentSourcePage::StepCode);
  When([&] { return Live(); }, [&] { EXPECT_TRUE(page.lblISReading.UserClick()); });
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_FALSE(Live());
  EXPECT_TRUE(page.cmdISCalib.Enabled());

  When([&] { return Live(); }, [&] { EXPECT_TRUE(page.txtISDesired.UserType('5')); });
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_FALSE(Live());
  EXPECT_EQ(WordWrites(30).size(), 2u);
  EXPECT_TRUE(page.cmdISDone.UserClick());
  EXPECT_EQ(main.CurrentButton, kRtdCurrentButton + 1);
}

// A key in the desired box ends the live display, and the operator goes on typing there: the press ends without
// taking the focus from the box, so the first digits are not applied as the desired reading on their own.
TEST_F(RtdCurrentSourceTest, TypingThatEndsTheLiveDisplayGoesOnInTheDesiredBox) {
  ConnectEmulatedTemp();
  StartStepCode(RtdCurrentSourcePage::StepCode);
  forms::TextBox& box = page.txtISDesired;
  When([&] { return Live(); },
       [&] {
         box.setText("");
         EXPECT_TRUE(box.UserType('1'));
       });
  const std::size_t before = OutputCommands().size();
  ASSERT_TRUE(page.cmdISCalib.UserClick());  // the press ends with its live display
  EXPECT_TRUE(box.HasFocus());
  ASSERT_TRUE(box.UserTypeText("320.0"));
  ASSERT_TRUE(box.UserType(forms::TextBox::KeyEnter));
  const auto outputs = OutputCommands();
  EXPECT_EQ(std::vector<std::string>(outputs.begin() + static_cast<std::ptrdiff_t>(before), outputs.end()),
            std::vector<std::string>{"OUT 1320.0 FAR ; OPER"});
  EXPECT_EQ(program.tables().Settings.ISDesired, "1320.0");
}

// The desired reading takes digits, one "-" and one "."; Enter and leaving the box normalise, save and apply it.
TEST_F(RtdCurrentSourceTest, DesiredReadingIsFilteredNormalisedAndApplied) {
  ConnectEmulatedTemp();
  StartStepCode(RtdCurrentSourcePage::StepCode);
  forms::TextBox& box = page.txtISDesired;
  box.setText("");
  ASSERT_TRUE(box.UserTypeText("12a-3-..5.9"));
  EXPECT_EQ(box.Text(), "12-3.59");
  const std::size_t before = calibrator.Commands.size();
  ASSERT_TRUE(box.UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(box.Text(), "-123.5");
  EXPECT_EQ(program.tables().Ini.GetIniValue("ISource", "ISDesired"), "-123.5");
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT -123.5 FAR ; OPER");
  EXPECT_EQ(page.ISDesiredValue, -1235.0f);
  EXPECT_GT(calibrator.Commands.size(), before);

  // The same value again sends nothing.
  const std::size_t after = calibrator.Commands.size();
  ASSERT_TRUE(box.UserType(forms::TextBox::KeyEnter));
  page.txtISDesired_LostFocus();
  EXPECT_EQ(calibrator.Commands.size(), after);
}

// A word that did not come back, and a reading without digits: nothing is written, the page says so in red.
TEST_F(RtdCurrentSourceTest, FailedReadsWriteNothing) {
  ConnectEmulatedTemp();
  meter.ScriptNextReply("12\r");  // word 30 comes back short
  StartStepCode(RtdCurrentSourcePage::StepCode);
  EXPECT_EQ(page.lblCALISRC.Caption(), "");
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_FALSE(page.cmdISCalib.Enabled());
  EXPECT_FALSE(page.cmdISCalib.UserClick());
  EXPECT_TRUE(WordWrites(30).empty());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  // The procedure button reads the word again; a genuine 0000 is a word like any other.
  meter.SetWord(30, 0x0000);
  StartStepCode(RtdCurrentSourcePage::StepCode);
  EXPECT_EQ(page.lblCALISRC.Caption(), "0000");
  EXPECT_EQ(InstructionBox(), colours::Cyan);
  EXPECT_TRUE(page.cmdISCalib.Enabled());

  meter.Display = nullptr;
  meter.DisplayText = " OL.";
  When([&] { return Live(); }, [&] { page.cmdISDone.UserClick(); });
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_TRUE(WordWrites(30).empty());
  EXPECT_EQ(main.CurrentButton, kRtdCurrentButton + 1);
}

// A write gets no reply. A first press the meter gave no reading for sent the set-up: the next press is again a
// "Calibrate" press and sends it again, and the notice does not say nothing was written. A CALISRC word that no
// reading followed is no longer shown; the next press reads it from the meter before it corrects from it.
TEST_F(RtdCurrentSourceTest, PressesTheMeterDidNotConfirm) {
  meter.SetWord(30, 0x8000);
  ConnectEmulatedTemp();
  StartStepCode(RtdCurrentSourcePage::StepCode);

  meter.Silent = true;
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_EQ(page.cmdISCalib.Caption(), "Calibrate");
  EXPECT_EQ(Instruction(),
            "No reading from the meter.\r\nThe meter's set-up was sent but not confirmed. Click \"Calibrate\" to try "
            "again.");
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(page.lblCALISRC.Caption(), "8000");
  EXPECT_FALSE(main.ProcButtonsEnabled);

  // Back, but dropping out as the new word is written: the live display gets no reading.
  meter.Silent = false;
  meter.DropsOutAt = [](std::string_view command) { return command.starts_with("W11E"); };
  meter.DropOutMs = 40000;
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_EQ(WordWrites(42).size(), 2u);
  EXPECT_EQ(page.cmdISCalib.Caption(), "ReCalib");
  EXPECT_EQ(meter.Word(30), 0x8000);
  EXPECT_EQ(page.lblCALISRC.Caption(), "");

  // The word cannot be read back: nothing is written, and the next press tries again.
  meter.Silent = true;
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_EQ(Instruction(),
            "The meter's CALISRC word could not be read.\r\nNothing was written. Click \"ReCalib\" to try again.");
  EXPECT_TRUE(page.cmdISCalib.Enabled());

  meter.Silent = false;
  When([&] { return Live(); }, [&] { page.cmdISDone.UserClick(); });
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_EQ(WordWrites(42).size(), 2u);
  EXPECT_EQ(meter.Word(30), 0x8101);  // 21 counts short of 8000's reading, not of 8101's
  EXPECT_EQ(main.CurrentButton, kRtdCurrentButton + 1);
}

// In simulation a press corrects once and returns: there is no live display.
TEST_F(RtdCurrentSourceTest, SimulatedPressCorrectsOnce) {
  program.meter().Simulator.SimulatedNvm[0x10] = kTempRangeWord;
  program.meter().Simulator.SimulatedNvm[30] = 0x4000;
  ConnectSimulated(0x0001);
  StartStepCode(RtdCurrentSourcePage::StepCode);
  EXPECT_EQ(page.lblCALISRC.Caption(), "4000");
  ASSERT_TRUE(page.cmdISCalib.UserClick());
  EXPECT_FALSE(Live());
  EXPECT_EQ(page.cmdISCalib.Caption(), "ReCalib");
  const float reading = static_cast<float>(text::Val(page.lblISReading.Caption()));
  EXPECT_LE(std::fabs(reading - 1356.4f), 20.05f);  // within the simulated scatter
  const auto word = program.meter().Simulator.SimulatedNvm[30] & 0xFFFF;
  EXPECT_EQ(text::HexDigits(word, 4), page.lblCALISRC.Caption());
  EXPECT_TRUE(page.cmdISCalib.Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);
}

// The page offers the procedure buttons with its simulation on; another procedure puts it to standby before it
// starts, also one that does not drive the calibrator itself (the quasi-diode page waits for Ready).
TEST_F(RtdCurrentSourceTest, AnotherProcedureLeavesTheOutputInStandby) {
  constexpr int kQuasiDiodeButton = 7;
  ConnectEmulatedTemp();
  StartStepCode(RtdCurrentSourcePage::StepCode);
  ASSERT_FALSE(program.calibrator().CalOutputSafe);
  ASSERT_TRUE(main.cmdCalib(kQuasiDiodeButton).UserClick());
  EXPECT_TRUE(program.calibrator().CalOutputSafe);
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 1356.4 FAR ; OPER", "OUT 0 V, 0 Hz ; STBY"}));
}

}  // namespace
}  // namespace tarvix
