#include <cmath>
#include <string>

#include "procedures/WordCorrections.h"
#include "tests/procedures/GuidedPageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

constexpr const char* kPlusText = "Wait for +200 mV reading to settle, then click \"OK\"";
constexpr const char* kMinusAC2Text = "Wait for -200 mV reading to settle, then click \"OK\"";
constexpr const char* kMinusAC3Text =
    "Adjust R12 (B) until the -200 mV reading matches\r\nthe +200mV reading, then click \"Accept\"";
constexpr const char* kR38Text =
    "Using the Gold screwdriver, adjust R38 until the 2 V 10 KHz\r\nreading is 79990 (10 counts low), then click "
    "\"Accept\"";

class ResistorTrimTest : public GuidedPageFixture {
 protected:
  // The meter's display as the page shows it: without its point.
  static std::string CountsOf(std::string display) { return display.erase(display.find('.'), 1); }
  // Both passes of a trim, each ended by its button once its reading `plus` or `minus` is shown.
  void RunTwoPasses(const std::string& plus, const std::string& minus, const char* minusText) {
    Script({
        {[this, plus] { return TrimPass(kPlusText)() && trim.lblTrimRdg(0).Caption() == plus; },
         [this] {
           EXPECT_EQ(trim.cmdTrimOK.Caption(), "OK");
           EXPECT_TRUE(trim.cmdTrimOK.HasFocus());
           trim.cmdTrimOK.UserClick();
         }},
        {[this, minus, minusText] { return TrimPass(minusText)() && trim.lblTrimRdg(1).Caption() == minus; },
         [this] { trim.cmdTrimOK.UserClick(); }},
    });
    ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  }
};

// The R13/R14 trim with the wire-level instruments, as a table of readings: the resistors named, or the red
// "Resistor Error"; Repeat and Done offered either way, the output in standby.
TEST_F(ResistorTrimTest, R13R14NamesTheResistorsFromTheTwoReadings) {
  struct Case {
    const char *plus, *minus;  // the displays
    const char* result;
    forms::Colour box;
  };
  const Case cases[] = {
      {"80.000", "80.030", "Add to R13 --- Nothing\r\nAdd to R14 --- Nothing", colours::Cyan},
      {"80.000", "80.100", "Add to R13 --- 10M\r\nAdd to R14 --- 4.3M", colours::Cyan},
      {"80.000", "79.900", "Add to R13 --- 4.3M\r\nAdd to R14 --- 10M", colours::Cyan},
      {"80.000", "79.760", "Add to R13 --- 10M and 4.3M\r\nAdd to R14 --- Nothing", colours::Cyan},
      {"80.000", "81.000", "Resistor Error", colours::Red},
      {"0.000", "80.000", "Resistor Error", colours::Red},  // nothing to divide by
  };
  ConnectEmulated(AC2Board);
  FollowCalibrator();
  StartStep(TrimButton);
  ASSERT_TRUE(main.fraCalib(ResistorTrimPage::CalibPage).Visible());
  EXPECT_EQ(trim.lblTrimTitle.Caption(), "R13/R14 TRIM");
  EXPECT_EQ(TrimText(),
            "Set jumpers and apply input as shown, then click \"Start\"\r\nBe sure to INSTALL the DC jumper");
  EXPECT_EQ(trim.lblMinusCaption.Caption(), "-200 mV Reading");
  EXPECT_TRUE(trim.cmdTrimStart.HasFocus());
  EXPECT_TRUE(trim.cmdDone.Enabled());
  EXPECT_EQ(trim.cmdDone.Left(), 5730);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plus) + " / " + c.minus);
    Readings = {{"200 mV", c.plus}, {"-200 mV", c.minus}};
    calibrator.Commands.clear();
    RunTwoPasses(CountsOf(c.plus), CountsOf(c.minus), kMinusAC2Text);
    EXPECT_EQ(TrimText(), c.result);
    EXPECT_EQ(TrimBox(), c.box);
    EXPECT_EQ(OutputCommands(), (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER"}));
    EXPECT_EQ(trim.cmdTrimStart.Caption(), "Repeat");
    EXPECT_TRUE(trim.cmdDone.HasFocus());
    EXPECT_FALSE(main.cmdCalib(ZeroAdjustButton).Enabled());
  }
  ASSERT_TRUE(trim.cmdDone.UserClick());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(main.CurrentButton, 3);  // "GND"
}

// A garbled display is no reading: the meter link gives up on it as on a silent meter, the pass ends and the trim
// computes nothing from it.
TEST_F(ResistorTrimTest, AGarbledOrSilentMeterNeverGivesResistors) {
  ConnectEmulated(AC2Board);
  FollowCalibrator();
  Readings = {{"200 mV", "--.--"}, {"-200 mV", "80.100"}};
  StartStep(TrimButton);
  Script({{[this] { return TrimPass(kMinusAC2Text)() && trim.lblTrimRdg(1).Caption() == "80100"; },
           [this] { trim.cmdTrimOK.UserClick(); }}});
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(trim.lblTrimRdg(0).Caption(), "");
  EXPECT_EQ(TrimText(), "Resistor Error");
  EXPECT_EQ(TrimBox(), colours::Red);
  EXPECT_TRUE(trim.cmdTrimStart.Enabled());
  EXPECT_TRUE(trim.cmdDone.Enabled());
}

// The R13/R14 trim with the simulators: the +200 mV reading near 80000, the -200 mV one within 200 counts of it.
TEST_F(ResistorTrimTest, R13R14WithTheSimulators) {
  ConnectSimulated(AC2Board);
  StartStep(TrimButton);
  Script({
      {[this] { return TrimPass(kPlusText)() && !trim.lblTrimRdg(0).Caption().empty(); },
       [this] { trim.cmdTrimOK.UserClick(); }},
      {[this] { return TrimPass(kMinusAC2Text)() && !trim.lblTrimRdg(1).Caption().empty(); },
       [this] {
         EXPECT_EQ(trim.cmdTrimOK.Caption(), "OK");
         trim.cmdTrimOK.UserClick();
       }},
  });
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  const double plus = *CountsOfReading(trim.lblTrimRdg(0).Caption());
  const double minus = *CountsOfReading(trim.lblTrimRdg(1).Caption());
  EXPECT_GE(plus, 79950);
  EXPECT_LE(plus, 80050);
  EXPECT_LE(std::abs(minus - plus), 200);
  EXPECT_EQ(TrimText().substr(0, 15), "Add to R13 --- ");
  EXPECT_EQ(trim.cmdTrimStart.Caption(), "Repeat");
}

// The AC3 negative gain trim against the emulators: OK in the +200 mV pass, Accept in the -200 mV pass, then the
// output goes to standby and the next procedure starts by itself.
TEST_F(ResistorTrimTest, NegativeGainTrimMovesOnAfterAccept) {
  ConnectEmulated(AC3Board);
  FollowCalibrator();
  Readings = {{"200 mV", "80.000"}, {"-200 mV", "80.000"}};
  StartStep(TrimButton);
  EXPECT_EQ(trim.lblTrimTitle.Caption(), "NEGATIVE GAIN TRIM");
  EXPECT_EQ(trim.cmdDone.Left(), forms::ParkedLeft);
  EXPECT_EQ(trim.cmdTrimStart.Left(), 3480);
  EXPECT_EQ(main.DiagramRange, 0);
  calibrator.Commands.clear();
  Script({
      {[this] { return TrimPass(kPlusText)() && trim.lblTrimRdg(0).Caption() == "80000"; },
       [this] { trim.cmdTrimOK.UserClick(); }},
      {[this] { return TrimPass(kMinusAC3Text)() && trim.lblTrimRdg(1).Caption() == "80000"; },
       [this] {
         EXPECT_EQ(trim.cmdTrimOK.Caption(), "Accept");
         trim.cmdTrimOK.UserClick();
       }},
  });
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER", "OUT 0 V, 0 Hz ; STBY"}));
  EXPECT_EQ(main.CurrentButton, 3);  // "GND"
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// The R38 trim with the simulators: one reading, 80000 at 2 V, 10 KHz, Accept moves on.
TEST_F(ResistorTrimTest, R38TrimWithTheSimulators) {
  ConnectSimulated(AC3Board);
  StartStep(R38Button);
  EXPECT_EQ(trim.lblTrimTitle.Caption(), "R38 TRIM");
  EXPECT_EQ(trim.lblMinusCaption.Caption(), "2 V 10 KHz Reading");
  EXPECT_FALSE(trim.lblTrimRdg(0).Visible());
  EXPECT_EQ(trim.cmdTrimOK.Caption(), "Accept");
  EXPECT_EQ(main.DiagramRange, 1);
  Script({{[this] { return TrimPass(kR38Text)() && trim.lblTrimRdg(1).Caption() == "80000"; },
           [this] {
             EXPECT_EQ(main.lblOutput.Caption(), "2.0 V");
             trim.cmdTrimOK.UserClick();
           }}});
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(main.CurrentButton, R38Button + 1);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// A calibrator that does not confirm the +200 mV output: the pass says so in red and OK applies it again; once it is
// on, an OK before the first reading is refused with its own notice, and the reading that then comes ends the pass.
TEST_F(ResistorTrimTest, AnUnconfirmedOutputOrAnEarlyOKKeepsThePassGoing) {
  ConnectEmulated(AC2Board);
  FollowCalibrator();
  Readings = {{"200 mV", "80.000"}, {"-200 mV", "80.100"}};
  StartStep(TrimButton);
  calibrator.OperateFault = true;
  const std::string unconfirmed = GuidedReadingPass::WithNotice(GuidedReadingPass::CalibratorSilentNotice, kPlusText);
  const std::string early = GuidedReadingPass::WithNotice(GuidedReadingPass::NoReadingNotice, kPlusText);
  Script({
      {TrimPass(unconfirmed),
       [this] {
         EXPECT_EQ(TrimBox(), colours::Red);
         calibrator.OperateFault = false;
         trim.cmdTrimOK.UserClick();
       }},
      {TrimPass(kPlusText),
       [this] {
         EXPECT_EQ(TrimBox(), colours::Cyan);
         trim.cmdTrimOK.UserClick();
       }},
      {TrimPass(early), [this] { EXPECT_EQ(TrimBox(), colours::Red); }},
      {[this] { return trim.lblTrimRdg(0).Caption() == "80000"; }, [this] { trim.cmdTrimOK.UserClick(); }},
      {[this] { return TrimPass(kMinusAC2Text)() && trim.lblTrimRdg(1).Caption() == "80100"; },
       [this] { trim.cmdTrimOK.UserClick(); }},
  });
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(TrimText(), "Add to R13 --- 10M\r\nAdd to R14 --- 4.3M");
}

// The AC3 trims the other way round: the negative gain trim with the simulators (the -200 mV pass starting from
// the +200 mV reading) and the R38 trim against the emulators (one pass at 2 V, 10 KHz).
TEST_F(ResistorTrimTest, NegativeGainTrimWithTheSimulators) {
  ConnectSimulated(AC3Board);
  StartStep(TrimButton);
  std::string plus;
  Script({
      {[this] { return TrimPass(kPlusText)() && !trim.lblTrimRdg(0).Caption().empty(); },
       [this, &plus] {
         plus = trim.lblTrimRdg(0).Caption();
         trim.cmdTrimOK.UserClick();
       }},
      {[this, &plus] { return TrimPass(kMinusAC3Text)() && trim.lblTrimRdg(1).Caption() == plus; },
       [this] { trim.cmdTrimOK.UserClick(); }},
  });
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(main.CurrentButton, 3);  // "GND"
}

TEST_F(ResistorTrimTest, R38TrimAgainstTheEmulators) {
  ConnectEmulated(AC3Board);
  FollowCalibrator();
  Readings = {{"2 V, 10 KHz", "79.990"}};
  const std::size_t scaleWrites = WordWrites(5).size();
  StartStep(R38Button);
  // The range of index 1, 2 V, and SCALE 4.
  ASSERT_FALSE(WordWrites(0x11).empty());
  EXPECT_TRUE(WordWrites(0x11).back().ends_with("0081Z")) << WordWrites(0x11).back();
  ASSERT_EQ(WordWrites(5).size(), scaleWrites + 1);
  EXPECT_EQ(WordWrites(5).back(), "W305000000100004");
  calibrator.Commands.clear();
  Script({{[this] { return TrimPass(kR38Text)() && trim.lblTrimRdg(1).Caption() == "79990"; },
           [this] { trim.cmdTrimOK.UserClick(); }}});
  ASSERT_TRUE(trim.cmdTrimStart.UserClick());
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 2 V, 10 KHz ; OPER", "OUT 0 V, 0 Hz ; STBY"}));
  EXPECT_EQ(main.CurrentButton, R38Button + 1);
}

// Quit while a pass runs: the loop ends, the output goes to standby and the program ends from inside the pass.
TEST_F(ResistorTrimTest, QuitInsideAPassLeavesTheOutputInStandby) {
  ConnectEmulated(AC3Board);
  FollowCalibrator();
  Readings = {{"2 V, 10 KHz", "79.990"}};
  StartStep(R38Button);
  Script({{[this] { return trim.lblTrimRdg(1).Caption() == "79990"; },
           [this] {
             calibrator.Commands.clear();
             main.cmdQuit.UserClick();
           }}});
  EXPECT_THROW(trim.cmdTrimStart.UserClick(), testing::ProgramEnded);
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 0 V, 0 Hz ; STBY"}));
  EXPECT_FALSE(calibrator.Operating);
}

TEST_F(ResistorTrimTest, AnUnconfirmedOutputEndsTheTrimAtTheSecondOK) {
  ConnectEmulated(AC2Board);
  FollowCalibrator();
  StartStep(TrimButton);
  ExpectUnconfirmedPassEndsAtTheSecondOK(
      trim.cmdTrimOK, trim.cmdDone, [this] { trim.cmdTrimStart.UserClick(); }, [this] { return TrimText(); },
      [this] { return TrimBox(); });
  EXPECT_TRUE(trim.cmdTrimStart.Enabled());
}

}  // namespace
}  // namespace tarvix
