#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/analogout/AnaCalPageFixture.h"

namespace tarvix {
namespace {

class AnaCalPageTest : public AnaCalPageFixture {};

constexpr const char* kUnipolarCable = "Connect the UniPolar cable between the Analog Output Connector and the Output Meter.";
constexpr const char* kBipolarCable = "Connect the BiPolar cable between the Analog Output Connector and the Output Meter.";

TEST_F(AnaCalPageTest, TheTabSetsThePageUpWithNoRunOpen) {
  OpenTabEmulated(DpmIdentity);
  EXPECT_EQ(main.fraCalib(AnaCalPage::CalibPage).Left(), frmTarvix::PageLeft);
  EXPECT_EQ(page.lblMeter(4).Caption(), " DPM ");
  EXPECT_EQ(page.lblMeter(4).Left() + page.lblMeter(4).Width(), 1800);
  // A DPM cannot take the stored DAC type 1: it is shown with the bipolar output.
  EXPECT_TRUE(page.optDAC(2).Value());
  EXPECT_FALSE(page.optDAC(1).Enabled());
  EXPECT_FALSE(page.optDAC(3).Enabled());
  EXPECT_EQ(program.tables().AnaCal.DACTypeText, "2");
  {
    std::ifstream ini(platform.Directory / "Tarvix.ini", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("[AnaCal]\r\nDACType=2\r\nCOffCalibPt=200\r\n"), std::string::npos) << file;
  }
  EXPECT_TRUE(page.optCalVfy(0).Value());
  EXPECT_FALSE(page.optCalVfy(1).Enabled());
  EXPECT_TRUE(main.cmdCalib(InitNvmemButton).HasFocus());
  EXPECT_TRUE(main.cmdCalib(ReCalibrateButton).Enabled());
  for (int p = 0; p < 10; ++p) {
    const bool shown = p < 6;
    EXPECT_FALSE(main.cmdCalib(AnaCalPage::PointToButton(p)).Enabled()) << p;
    EXPECT_EQ(main.cmdCalib(AnaCalPage::PointToButton(p)).Caption().empty(), !shown) << p;
    EXPECT_EQ(page.txtLast(p).Visible(), shown) << p;
    EXPECT_TRUE(page.txtLast(p).Locked()) << p;
  }
  EXPECT_FALSE(page.cmdAnaCal(0).Enabled());
  EXPECT_EQ(main.fraJumperBlock(5).Left(), forms::ParkedLeft);

  // Enter in a locked row writes nothing.
  const auto before = meter.Commands().size();
  page.txtLast(0).UserTypeText("12");
  page.txtLast(0).UserType(forms::TextBox::KeyEnter);
  EXPECT_EQ(meter.Commands().size(), before);
}

TEST_F(AnaCalPageTest, ARunOnADpmCorrectsEachPointAndAcceptFoldsTheStartImage) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  EXPECT_EQ(meter.WordsHex(0x3F, 4), "FA2001E0FD700048");
  EXPECT_EQ(meter.WordsHex(0xF2, 2), "FD700048");
  EXPECT_EQ(meter.Word(0xF0), 0x535C);
  EXPECT_EQ(meter.WordsHex(0x0E, 3), "004E20000000");
  EXPECT_EQ(meter.Word(0x14), 0x0201);
  EXPECT_EQ(page.CurrentPoint, 0);
  EXPECT_TRUE(page.AnaSessionActive);
  EXPECT_TRUE(page.optCalVfy(1).Enabled());
  EXPECT_TRUE(page.txtRead->HasFocus());
  EXPECT_EQ(page.lblDesired->Caption(), "Desired AnaOut Reading = 0 mV +/- 1.25 mV");
  EXPECT_EQ(page.lblEnter->Caption(), "Enter AnaOut Reading in mV");
  EXPECT_EQ(page.lblEnter->Left() + page.lblEnter->Width() / 2, 6620);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].cable, kUnipolarCable);
  EXPECT_TRUE(prompts[0].jumper);
  EXPECT_EQ(prompts[0].okTop, 1920);
  EXPECT_EQ(platform.Beeps, 1);
  EXPECT_EQ(main.jumpers().lblRange(5).Caption(), "UniPolar");
  EXPECT_EQ(main.fraJumperBlock(5).Left() + main.fraJumperBlock(5).Width(), 11300);

  TypeReading("1.0");
  EXPECT_EQ(meter.Word(0x3C), 0x0042);
  EXPECT_EQ(page.txtLast(0).Text(), "0042");
  EXPECT_EQ(page.lblPrevious(0).Caption(), "0048");
  EXPECT_EQ(page.lblLastRead->Caption(), "1.0");
  EXPECT_EQ(page.txtRead->Text(), "");
  EXPECT_EQ(meter.Byte(0x8F), 0);  // the point's reading forced again

  ASSERT_TRUE(page.cmdDown->UserClick());
  EXPECT_EQ(page.CurrentPoint, 1);
  EXPECT_EQ(prompts.size(), 1u);  // the same connection: no prompt
  EXPECT_EQ(meter.Byte(0x8E), 0x4E);
  TypeReading("10100");
  EXPECT_EQ(page.txtLast(1).Text(), "FAEE");
  EXPECT_EQ(meter.Word(0x3D), 0xFAEE);

  StartStep(AnaCalPage::PointToButton(4));
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].cable, kBipolarCable);
  EXPECT_TRUE(prompts[1].jumper);
  EXPECT_FALSE(page.lnOut(5).Visible());
  EXPECT_EQ(main.jumpers().lblRange(5).Caption(), "BiPolar");
  EXPECT_EQ(page.lblDesired->Caption(), "Desired AnaOut Reading = -10000 mV +/- 1.25 mV");
  EXPECT_EQ(meter.Word(0x14), 0x0601);

  // Verify Mode offers the BiPolar output mode with this DAC type; back in Calibrate Mode the run goes on.
  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  EXPECT_TRUE(page.optAnaMode(2).Enabled());
  ASSERT_TRUE(page.optCalVfy(0).UserClick());

  ASSERT_TRUE(page.cmdAnaCal(0).UserClick());
  // VOffset 72 calibrated to 66 and VGain 64880 to 64237.6: each start word moves a tenth of the way.
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1).substr(0, 24), "FA2001E0FD300047FD700048");
  EXPECT_FALSE(page.AnaSessionActive);
  EXPECT_FALSE(page.cmdAnaCal(0).Enabled());
  EXPECT_EQ(page.txtLast(0).Text(), "");
  EXPECT_EQ(meter.Word(0x3C), 0x0042);  // the meter keeps its words
}

TEST_F(AnaCalPageTest, ReadingsThatAreNoNumberOrOutOfRangeAreRefusedAndWriteNothing) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  const std::size_t writes = WordWrites(0x3C).size();
  for (const char* typed : {"-", "1-2", "2001"}) TypeReading(typed);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"\"-\" is not a number.\r\nPlease re-enter value.",
                                                      "\"1-2\" is not a number.\r\nPlease re-enter value.",
                                                      "Value must be between -2000 and 2000.\r\nPlease re-enter value."}));
  for (const auto& m : platform.MessageBoxes) {
    EXPECT_EQ(m.Title, "Value Out of Range");
    EXPECT_EQ(m.Icon, MsgBoxIcon::Critical);
  }
  EXPECT_EQ(WordWrites(0x3C).size(), writes);
  EXPECT_EQ(page.txtRead->Text(), "");
  EXPECT_TRUE(page.txtRead->HasFocus());
}

// "Set Meter To" forces the typed number itself, however many digits it has; Enter in an empty box does nothing.
TEST_F(AnaCalPageTest, SetMeterToForcesTheTypedNumberAndAnEmptyBoxNothing) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  const struct {
    const char* typed;
    const char* shown;
    std::uint32_t forced;  // the meter's forced-reading bytes 0x8F..0x8D
  } cases[] = {
      {"2097153.4", "2097153", 0x200001},
      {"-2097152.6", "-2097153", 0xDFFFFF},
  };
  const auto forcedBytes = [this] {
    return static_cast<std::uint32_t>(meter.Byte(0x8F) << 16 | meter.Byte(0x8E) << 8 | meter.Byte(0x8D));
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(page.txtMeterVal->UserTypeText(c.typed));
    ASSERT_TRUE(page.txtMeterVal->UserType(forms::TextBox::KeyEnter));
    EXPECT_EQ(page.lblMeter(5).Caption(), c.shown) << c.typed;
    EXPECT_EQ(forcedBytes(), c.forced) << c.typed;
  }
  const auto commands = meter.Commands().size();
  ASSERT_TRUE(page.txtMeterVal->UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(meter.Commands().size(), commands);
  EXPECT_EQ(page.lblMeter(5).Caption(), "-2097153");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(AnaCalPageTest, AGainBeyondTheWordIsClampedWithTheOverflowNotice) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  StartStep(AnaCalPage::PointToButton(1));
  TypeReading("5000");
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Gain Correction Overflow");
  EXPECT_EQ(platform.MessageBoxes[0].Text, "Gain Correction is greater than 65535.\r\nIt has been set to 65535.");
  EXPECT_EQ(meter.Word(0x3D), 0xFFFF);
}

// The word a gain correction writes is rounded; the next correction scales the value it was rounded from, also once
// the word has been read back from the meter: FAE7, where the rounded FAEE would give FAE8.
TEST_F(AnaCalPageTest, ACorrectionAgainStartsFromTheWordBeforeItWasRounded) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  StartStep(AnaCalPage::PointToButton(1));
  TypeReading("10100");
  TypeReading("10001");
  EXPECT_EQ(WordWrites(0x3D), (std::vector<std::string>{"W13DFAEE", "W13DFAE7"}));
}

TEST_F(AnaCalPageTest, AWordTypedInARowIsWrittenWithZAndTheReadingForcedAgain) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  ASSERT_TRUE(page.txtLast(2).UserClick());
  page.txtLast(2).setSelection(0, 4);  // the operator selects the word
  ASSERT_TRUE(page.txtLast(2).UserTypeText("1a"));
  ASSERT_TRUE(page.txtLast(2).UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(page.txtLast(2).Text(), "001A");
  EXPECT_EQ(page.lblPrevious(2).Caption(), "01E0");
  ASSERT_FALSE(WordWrites(0x3E).empty());
  EXPECT_EQ(WordWrites(0x3E).back(), "W13E001AZ");
  EXPECT_EQ(ana.MeterCalWord[2], 26);
  // An edit left without Enter is dropped.
  ASSERT_TRUE(page.txtLast(3).UserClick());
  page.txtLast(3).setSelection(0, 4);
  ASSERT_TRUE(page.txtLast(3).UserTypeText("7"));
  EXPECT_EQ(page.txtLast(3).Text(), "7");
  ASSERT_TRUE(page.txtRead->UserClick());
  EXPECT_EQ(page.txtLast(3).Text(), "FA20");
}

TEST_F(AnaCalPageTest, ClicksInsideATransferAreIgnored) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  // Point 1, which has a point above it and one below.
  ASSERT_TRUE(page.cmdDown->UserClick());
  ASSERT_TRUE(page.cmdUp->Enabled());
  // Inside the correction's restart wait: the points either side, another point button, Accept, Done, a second
  // reading, a word typed in a row, a tab and "*". The buttons are greyed and the boxes locked: none of them acts.
  platform.After(1500, [this] {
    EXPECT_FALSE(main.cmdNVMWord(AnaCalPage::NVMWordIndex).UserClick());
    EXPECT_FALSE(page.cmdUp->UserClick());
    EXPECT_FALSE(page.cmdDown->UserClick());
    EXPECT_FALSE(page.optDAC(0).UserClick());
    EXPECT_FALSE(main.cmdCalib(AnaCalPage::PointToButton(3)).UserClick());
    EXPECT_FALSE(page.cmdAnaCal(0).UserClick());
    EXPECT_FALSE(page.cmdAnaCal(1).UserClick());
    page.txtRead->UserTypeText("5");
    page.txtRead->UserType(forms::TextBox::KeyEnter);
    EXPECT_EQ(page.txtRead->Text(), "10100");
    page.txtLast(2).UserClick();
    page.txtLast(2).setSelection(0, 4);
    page.txtLast(2).UserTypeText("7");
    page.txtLast(2).UserType(forms::TextBox::KeyEnter);
    EXPECT_EQ(page.txtLast(2).Text(), "01E0");
    main.tabCalib.UserSelectTab(0);
  });
  TypeReading("10100");
  EXPECT_EQ(page.CurrentPoint, 1);
  EXPECT_EQ(main.CurrentButton, AnaCalPage::PointToButton(1));
  ASSERT_FALSE(WordWrites(0x3D).empty());
  EXPECT_EQ(WordWrites(0x3D).back(), "W13DFAEE");
  EXPECT_TRUE(WordWrites(0x3E).empty());
  // The reading applied stands as the last one, not what was typed meanwhile.
  EXPECT_EQ(page.lblLastRead->Caption(), "10100");
  EXPECT_EQ(page.txtRead->Text(), "");
  EXPECT_EQ(main.tabCalib.Tab(), 5);
  EXPECT_TRUE(page.optDAC(2).Value());
  EXPECT_TRUE(page.optDAC(0).ReachableByUser());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_TRUE(main.cmdSetup.Enabled());
  EXPECT_TRUE(main.cmdNVMWord(AnaCalPage::NVMWordIndex).Enabled());
  // Offered again as before the transfer.
  EXPECT_TRUE(page.cmdUp->Enabled());
  EXPECT_TRUE(page.cmdDown->Enabled());
  EXPECT_TRUE(main.cmdCalib(AnaCalPage::PointToButton(3)).Enabled());
  EXPECT_TRUE(page.cmdAnaCal(0).Enabled());
  EXPECT_TRUE(page.cmdAnaCal(1).Enabled());
  EXPECT_FALSE(page.txtRead->Locked());
  EXPECT_FALSE(page.txtLast(2).Locked());

  // Nor does the editor open while a write sequence is still pending.
  program.meter().WriteSequence([this] { main.cmdNVMWord(AnaCalPage::NVMWordIndex).UserClick(); });
  EXPECT_TRUE(main.fraCalib(AnaCalPage::CalibPage).Visible());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  // Verify Mode: the "Set Meter To" box is locked while an output mode is written.
  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  platform.After(1500, [this] {
    page.txtMeterVal->UserTypeText("5");
    page.txtMeterVal->UserType(forms::TextBox::KeyEnter);
  });
  ASSERT_TRUE(page.optAnaMode(1).UserClick());
  EXPECT_EQ(page.txtMeterVal->Text(), "");
  EXPECT_FALSE(page.txtMeterVal->Locked());
  EXPECT_EQ(meter.Word(0x14), 0x0001);
}

TEST_F(AnaCalPageTest, AFailedReCalibrateReadOpensNoRun) {
  OpenTabEmulated(DpmIdentity);
  meter.Garbage = true;
  const auto before = meter.Commands().size();
  StartStep(ReCalibrateButton);
  EXPECT_FALSE(page.AnaSessionActive);
  EXPECT_FALSE(page.cmdAnaCal(0).Enabled());
  EXPECT_FALSE(page.optCalVfy(1).Enabled());
  EXPECT_EQ(page.lblAnaStatus->Caption(),
            "The meter's analog-output words could not be read.\r\nNothing was written. Click \"Re-Calibrate\" to "
            "try again.");
  EXPECT_GT(page.lblAnaStatus->Left(), 0);
  for (std::size_t i = before; i < meter.Commands().size(); ++i) EXPECT_NE(meter.Commands()[i][0], 'W');

  meter.Garbage = false;
  meter.SetWordsHex(0x3F, "FA1001D0FD600038");
  ConfirmPrompts();
  const auto reads = meter.Commands().size();
  StartStep(ReCalibrateButton);
  // The bipolar words first, without a restart; then points 3..0 and the configuration.
  const auto commands = meter.Commands();
  ASSERT_GE(commands.size(), reads + 4);
  EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<std::ptrdiff_t>(reads),
                                     commands.begin() + static_cast<std::ptrdiff_t>(reads) + 4),
            (std::vector<std::string>{"X2F2Z", "X43F", "W30E004E20000000Z", "W1F0535C"}));
  EXPECT_TRUE(page.AnaSessionActive);
  EXPECT_LT(page.lblAnaStatus->Left(), 0);
  EXPECT_EQ(page.txtLast(3).Text(), "FA10");
  EXPECT_EQ(page.txtLast(0).Text(), "0038");
  EXPECT_EQ(ana.MeterCalWord[1], 0xFD60);
  EXPECT_EQ(page.CurrentPoint, 0);
}

// A write gets no reply. The meter is silent as the first reading comes, then drops out as the voltage offset's
// correction is written and stays silent through the next reading and an Accept: the word is read before a
// correction computes from it or Accept folds it, and nothing is written or folded while it cannot be read.
TEST_F(AnaCalPageTest, AWordTheMeterMayNotHaveTakenIsReadBeforeItIsUsed) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  const std::string image = program.tables().CalibWords.BuildAnaCalImage(1);
  meter.Silent = true;
  TypeReading("1.0");
  EXPECT_TRUE(WordWrites(0x3C).empty());
  EXPECT_EQ(page.lblAnaStatus->Caption(),
            "The meter's word for this point could not be read.\r\nNothing was written. Enter the reading again.");
  EXPECT_GT(page.lblAnaStatus->Left(), 0);
  EXPECT_FALSE(page.lblEnter->Visible());  // the failure stands in its place
  EXPECT_EQ(page.txtRead->Text(), "");
  meter.Silent = false;

  meter.DropsOutAt = [](std::string_view command) { return command.starts_with("W13C"); };
  meter.DropOutMs = 10000;
  TypeReading("1.0");
  EXPECT_EQ(meter.Word(0x3C), 0x0048);
  // Nor was the point's output seen again after the correction: the next reading is not used.
  TypeReading("1.0");
  EXPECT_EQ(WordWrites(0x3C), std::vector<std::string>{"W13C0042"});
  EXPECT_EQ(page.lblAnaStatus->Caption(), std::string(OutputUnconfirmedText) +
                                              "\r\nA reading entered now sends the output again.");
  ASSERT_TRUE(page.cmdAnaCal(0).UserClick());
  EXPECT_EQ(page.lblAnaStatus->Caption(),
            "The meter's analog-output words could not be read.\r\nNothing was stored. Click \"Accept\" to try again.");
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1), image);
  EXPECT_TRUE(page.AnaSessionActive);

  // The meter back, Accept folds the word it holds: the start word itself.
  platform.RunFor(meter.DropOutMs);
  ASSERT_TRUE(meter.BackFromDropOut(platform.Now()));
  ASSERT_TRUE(page.cmdAnaCal(0).UserClick());
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1), image);
  EXPECT_FALSE(page.AnaSessionActive);
  EXPECT_LT(page.lblAnaStatus->Left(), 0);
}

// Each way the page writes the voltage offset, in a run opened from the meter's words, while the meter is silent:
// the next correction reads the word back and starts from the one the meter holds, 0038 (the start image has 0048).
enum class LostWrite { InitNvmem, Correction, TypedWord };

class AnaCalLostWriteTest : public AnaCalPageTest, public ::testing::WithParamInterface<LostWrite> {};

TEST_P(AnaCalLostWriteTest, TheNextCorrectionStartsFromTheMeter) {
  meter.SetWordsHex(0x3F, "FA1001D0FD600038");
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(ReCalibrateButton);
  meter.Silent = true;
  switch (GetParam()) {
    case LostWrite::InitNvmem:
      StartStep(InitNvmemButton);
      break;
    case LostWrite::Correction:
      TypeReading("1.0");
      break;
    case LostWrite::TypedWord:
      page.txtLast(0).setSelection(0, 4);
      ASSERT_TRUE(page.txtLast(0).UserTypeText("50"));
      ASSERT_TRUE(page.txtLast(0).UserType(forms::TextBox::KeyEnter));
      break;
  }
  meter.Silent = false;
  ASSERT_EQ(page.CurrentPoint, 0);
  // Nor was the point's output seen: the first reading only sends it again.
  TypeReading("1.0");
  EXPECT_TRUE(StatusShown().starts_with(OutputSentAgainText)) << StatusShown();
  EXPECT_EQ(meter.Word(0x3C), 0x0038);
  TypeReading("1.0");
  EXPECT_EQ(meter.Word(0x3C), 0x0032);
  EXPECT_EQ(page.lblPrevious(0).Caption(), "0038");
  EXPECT_EQ(page.txtLast(0).Text(), "0032");
}

constexpr const char* kLostWriteNames[] = {"InitNvmem", "Correction", "TypedWord"};
void PrintTo(LostWrite w, std::ostream* os) { *os << kLostWriteNames[static_cast<int>(w)]; }
std::string LostWriteName(const ::testing::TestParamInfo<LostWrite>& info) {
  return kLostWriteNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Writers, AnaCalLostWriteTest,
                         ::testing::Values(LostWrite::InitNvmem, LostWrite::Correction, LostWrite::TypedWord),
                         LostWriteName);

// The page does not see the output: after a point's set-up, and after a correction has forced the point's reading
// again, the records the meter answers reads of are read back; the configuration the run wrote once, with the first
// point. A DPM's forced reading is its present reading, which no read returns: the mode word read just after it shows
// that the meter was answering. A counter's forced reading lies in the same read as its mode word.
TEST_F(AnaCalPageTest, APointsOutputIsReadBackAfterItIsWritten) {
  const struct {
    std::uint16_t identity;
    const char* words;                    // Init NVMEM's write of points 3..0
    std::vector<std::string> point;       // Init NVMEM's choice of point 0, after the words
    std::vector<std::string> correction;  // a reading of 1.0 at point 0
  } cases[] = {
      {DpmIdentity,
       "W43F",
       {"W1140201", "F68F000000600000", "X914Z", "X1F0Z"},
       {"X13CZ", "W13C0042", "F68F000000600000", "X914Z"}},
      {CounterIdentity,
       "W4BF",
       {"W1245555", "W311000000000000", "XM24", "X190"},
       {"X1BC", "W1BC0042", "W311000000000000", "XM24"}},
  };
  for (const auto& c : cases) {
    testing::ProgramWithInstruments bench;
    bench.meter.SetWord(0x6D, c.identity);
    if (c.identity == CounterIdentity) bench.meter.RestartOutput = "RESTART\r";
    bench.program.tables().AnaCal.DACTypeText = "0";
    bench.main.cmdEstablish.UserClick();
    ASSERT_TRUE(bench.main.tabCalib.UserSelectTab(5));
    AnaCalPage& anaPage = bench.program.anaCalPage();
    const auto since = [&bench](std::size_t mark) {
      const auto all = bench.meter.Commands();
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    };
    ASSERT_TRUE(bench.main.cmdCalib(InitNvmemButton).UserClick());
    const auto afterInit = since(0);
    const auto words = std::find_if(afterInit.begin(), afterInit.end(),
                                    [&c](const std::string& command) { return command.starts_with(c.words); });
    ASSERT_NE(words, afterInit.end());
    EXPECT_EQ(std::vector<std::string>(words + 1, afterInit.end()), c.point) << c.identity;
    const std::size_t mark = bench.meter.Commands().size();
    ASSERT_TRUE(anaPage.txtRead->UserTypeText("1.0"));
    ASSERT_TRUE(anaPage.txtRead->UserType(forms::TextBox::KeyEnter));
    EXPECT_EQ(since(mark), c.correction) << c.identity;
    EXPECT_LT(anaPage.lblAnaStatus->Left(), 0) << c.identity;
  }
}

// The meter misses a point's set-up: the page says so in its red line, takes no reading, and the next Enter sends
// the set-up again; a reading then entered corrects the word. Both texts lie inside the band beside the rows.
TEST_F(AnaCalPageTest, AnOutputTheMeterWasNotSeenToTakeTakesNoReading) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  meter.Silent = true;
  ASSERT_TRUE(page.cmdDown->UserClick());
  meter.Silent = false;
  const auto fitsItsBand = [this] {
    EXPECT_GE(page.shpAnaStatus->Left(), 3800);
    EXPECT_LE(page.shpAnaStatus->Left() + page.shpAnaStatus->Width(), 3800 + 5700);
    EXPECT_FALSE(page.lblEnter->Visible());
  };
  EXPECT_EQ(StatusShown(),
            std::string(OutputUnconfirmedText) + "\r\nA reading entered now sends the output again.");
  fitsItsBand();
  TypeReading("10100");
  EXPECT_TRUE(WordWrites(0x3D).empty());
  EXPECT_EQ(page.lblLastRead->Caption(), "");
  EXPECT_EQ(StatusShown(), std::string(OutputSentAgainText) + "\r\nRead the Output Meter and enter the reading.");
  fitsItsBand();
  EXPECT_EQ(meter.Word(0x14), 0x0201);
  EXPECT_EQ(meter.Byte(0x8E), 0x4E);
  TypeReading("10100");
  EXPECT_EQ(WordWrites(0x3D), std::vector<std::string>{"W13DFAEE"});
  EXPECT_EQ(StatusShown(), "");
}

// A word typed into another point's row forces that point's reading: the output is no longer the one of the point
// chosen, whose next reading sends its own set-up again.
TEST_F(AnaCalPageTest, AWordTypedForAnotherPointLeavesThePointsOutputToBeSentAgain) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  page.txtLast(1).setSelection(0, 4);
  ASSERT_TRUE(page.txtLast(1).UserTypeText("FD70"));
  ASSERT_TRUE(page.txtLast(1).UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(meter.Byte(0x8E), 0x4E);
  TypeReading("1.0");
  EXPECT_TRUE(StatusShown().starts_with(OutputSentAgainText)) << StatusShown();
  EXPECT_EQ(meter.Byte(0x8E), 0x00);
  EXPECT_TRUE(WordWrites(0x3C).empty());
  TypeReading("1.0");
  EXPECT_EQ(WordWrites(0x3C), std::vector<std::string>{"W13C0042"});
}

TEST_F(AnaCalPageTest, ZeroInitFileResetsOnlyTheStartImage) {
  OpenTabEmulated(DpmIdentity);
  ana.StoreInitImage("0001000200030004000500060007000800090010");
  const auto before = meter.Commands().size();
  StartStep(ZeroInitFileButton);
  EXPECT_EQ(meter.Commands().size(), before);
  EXPECT_EQ(program.tables().AnaCal.DACTypeText, "1");
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1).substr(0, 24), "FA2001E0FD700048FD700048");
}

// A counter with the dual DAC: two connectors, each group on its own, and Verify Mode forcing readings.
TEST_F(AnaCalPageTest, ACounterWithTwoDacsPromptsPerConnectorAndVerifies) {
  program.tables().AnaCal.DACTypeText = "3";
  OpenTabEmulated(CounterIdentity);
  EXPECT_TRUE(page.optDAC(3).Value());
  EXPECT_TRUE(page.txtLast(9).Visible());
  EXPECT_FALSE(page.txtLast(4).Visible());
  EXPECT_EQ(page.lblMeter(0).Caption(), "UniPolar\r\n1");
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  EXPECT_EQ(meter.Word(0x90), 0x545C);
  EXPECT_EQ(meter.WordsHex(0x1A, 3), "0186A0000000");
  EXPECT_EQ(meter.Word(0x24), 0x5555);
  EXPECT_EQ(meter.WordsHex(0x11, 3), "000000000000");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].cable, "Connect the UniPolar cable between Analog Output Connector 1 and the Output Meter.");
  EXPECT_FALSE(prompts[0].jumper);
  EXPECT_EQ(prompts[0].okTop, 1200);
  EXPECT_EQ(main.jumpers().lblRange(5).Caption(), "DAC1");
  const auto before = meter.Commands().size();
  TypeReading("1.0");
  EXPECT_EQ(meter.Word(0xBC), 0x0042);
  // The word Init NVMEM wrote is read back before the correction computes from it; a counter's transfers go without
  // "Z".
  ASSERT_GT(meter.Commands().size(), before + 1);
  EXPECT_EQ(meter.Commands()[before], "X1BC");
  EXPECT_EQ(meter.Commands()[before + 1], "W1BC0042");

  StartStep(AnaCalPage::PointToButton(9));
  EXPECT_EQ(meter.WordsHex(0x11, 3), "0186A0000000");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].cable, "Connect the UniPolar cable between Analog Output Connector 2 and the Output Meter.");
  EXPECT_FALSE(prompts[1].upOrDown);  // Up waits with the prompt, and is offered once it is answered
  EXPECT_TRUE(page.cmdUp->Enabled());
  EXPECT_EQ(main.jumpers().lblRange(5).Caption(), "DAC2");
  EXPECT_EQ(page.lblDesired->Caption(), "Desired AnaOut Reading = 20000 uA +/- 2.5 uA");

  // The current offset at 4 mA: a counter is forced to five times that.
  StartStep(AnaCalPage::PointToButton(8));
  ASSERT_TRUE(page.optCOffCalibPt(1).UserClick());
  EXPECT_EQ(meter.WordsHex(0x11, 3), "004E20000000");
  EXPECT_EQ(page.lblDesired->Caption(), "Desired AnaOut Reading = 4000 uA +/- 2.5 uA");
  EXPECT_EQ(program.tables().AnaCal.COffCalibPt, "4000");

  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[2].cable, "Connect the UniPolar cable between Analog Output Connector 1 or 2 and the Output Meter.");
  EXPECT_TRUE(page.txtMeterVal->HasFocus());
  EXPECT_TRUE(page.optAnaMode(0).Enabled());
  EXPECT_FALSE(page.optAnaMode(2).Enabled());  // BiPolar belongs to the bipolar output alone
  EXPECT_FALSE(main.ProcButtonsEnabled);
  EXPECT_FALSE(main.cmdCalib(InitNvmemButton).Enabled());
  // "Zero InitFile" stays live through Verify Mode and its prompt, and after it.
  EXPECT_TRUE(main.cmdCalib(ZeroInitFileButton).Enabled());
  ASSERT_TRUE(page.txtMeterVal->UserTypeText("123"));
  ASSERT_TRUE(page.txtMeterVal->UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(meter.WordsHex(0x11, 3), "00007B000000");
  EXPECT_EQ(page.lblMeter(5).Caption(), "123");
  ASSERT_TRUE(page.txtMeterVal->UserTypeText("8388608"));
  ASSERT_TRUE(page.txtMeterVal->UserType(forms::TextBox::KeyEnter));
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text, "Value must be between -8388608 and 8388607.\r\nPlease re-enter value.");
  EXPECT_EQ(meter.WordsHex(0x11, 3), "00007B000000");

  ASSERT_TRUE(page.optCalVfy(0).UserClick());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_TRUE(main.cmdCalib(InitNvmemButton).Enabled());
  EXPECT_TRUE(main.cmdCalib(ZeroInitFileButton).Enabled());
}

TEST_F(AnaCalPageTest, ThePromptLocksTheTabsAndQuitStillEndsTheProgram) {
  OpenTabEmulated(DpmIdentity);
  When([this] { return !page.ModalDone; },
       [this] {
         EXPECT_FALSE(main.tabCalib.UserSelectTab(0) && main.tabCalib.Tab() != 5);
         EXPECT_EQ(main.tabCalib.Tab(), 5);
         EXPECT_FALSE(main.cmdSetup.Enabled());
         EXPECT_FALSE(main.cmdCalib(InitNvmemButton).Enabled());
         EXPECT_FALSE(page.cmdDown->Enabled());
         EXPECT_TRUE(page.cmdModal->HasFocus());
         EXPECT_EQ(page.fraModal->Left(), (9640 - 4280) / 2);
         main.cmdQuit.UserClick();
       });
  EXPECT_THROW(StartStep(InitNvmemButton), testing::ProgramEnded);
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

TEST_F(AnaCalPageTest, AnXmtrMeterRunsWithoutDrawingOrPrompt) {
  OpenTabEmulated(0x3205);
  EXPECT_TRUE(page.optDAC(1).Value());
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  EXPECT_EQ(meter.Word(0xF0), 0x525C);
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(main.fraJumperBlock(5).Left(), forms::ParkedLeft);
  TypeReading("-1.0");
  EXPECT_EQ(meter.Word(0x3C), 0x004E);
  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  EXPECT_TRUE(page.optAnaMode(1).Enabled());
  EXPECT_FALSE(page.optAnaMode(2).Enabled());
}

// The same run on the built-in simulators, as in a demonstration.
TEST_F(AnaCalPageTest, TheSimulatorsTakeARun) {
  ConnectSimulated(0x0001);
  ASSERT_TRUE(main.tabCalib.UserSelectTab(5));
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  TypeReading("-0.5");
  EXPECT_EQ(page.txtLast(0).Text(), "004B");
  EXPECT_EQ(program.meter().Simulator.SimulatedNvm[0x3C], 0x004B);
  StartStep(ReCalibrateButton);
  EXPECT_EQ(page.txtLast(0).Text(), "004B");
  EXPECT_TRUE(page.AnaSessionActive);
}

}  // namespace
}  // namespace tarvix
