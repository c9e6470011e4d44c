#include "tests/memtools/VerifyPageFixture.h"

namespace tarvix {
namespace {

using Lines = std::vector<std::string>;

class VerifyRunTest : public VerifyPageFixture {};

// A DC board, range by range: the range code, the range's name at the calibrator and then its negative, one reading
// each into records 2k+1 and 2k+2, the input removed, and on to the next range, from the last back to the first.
TEST_F(VerifyRunTest, DcRunStoresBothPolaritiesOfEveryRangeAndWrapsToTheFirst) {
  ConnectEmulated(0x0001);
  StartVerify();
  EXPECT_EQ(main.CurrentStepCode, 15);
  EXPECT_EQ(page.cmdVfyRng(0).Caption(), "+200 mV\r\n-200 mV");
  EXPECT_EQ(page.cmdVfyRng(4).Caption(), "+660 V\r\n-660 V");
  EXPECT_EQ(page.cmdVfyRng(8).Caption(), "+5 A\r\n-5 A");
  EXPECT_EQ(Readings(), Lines(18, kBlank));
  EXPECT_EQ(Instruction(), kEnterIdText);
  EXPECT_TRUE(page.txtDpmID.HasFocus());
  EXPECT_FALSE(page.cmdVfyReady.Enabled());
  EXPECT_FALSE(page.cmdVfyRng(0).Enabled());
  EXPECT_FALSE(page.cmdVfyPrint.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(meter.Word(0x11) & 0xFF, *text::ParseHex(MeterLink::EncodeFilterCode("00117")));  // the Verify filter

  ASSERT_TRUE(page.txtDpmID.UserTypeText("Unit 17"));
  ASSERT_TRUE(page.chkTempFile.UserClick());
  EXPECT_EQ(Contents(TempFile()), std::string(162, ' '));
  EXPECT_EQ(page.lblFileSpec.Caption(), "Vfy$Temp.txt");
  EXPECT_EQ(SelectedRange(), 0);
  EXPECT_EQ(page.VerifyInputText, "200 mV");
  EXPECT_EQ(Instruction(), kReadyText);
  EXPECT_TRUE(page.cmdVfyReady.HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);  // the temporary file does not hold the procedure buttons

  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  EXPECT_EQ(meter.Word(0x10) & 0xFF, 0x60);
  EXPECT_TRUE(calibrator.Operating);
  EXPECT_EQ(Instruction(), kSettledText);
  EXPECT_EQ(page.shpVfyRdg(0).FillColor(), colours::Cyan);
  EXPECT_TRUE(page.cmdVfyOK.HasFocus());
  // Nothing leads off the page while the input is applied, and nothing else on it acts.
  EXPECT_FALSE(main.ProcButtonsEnabled);
  EXPECT_FALSE(main.cmdSetup.Enabled());
  for (forms::Control* c : std::initializer_list<forms::Control*>{&page.cmdVfyRng(1), &page.cmdVfyDone, &page.cmdVfyPrint,
                                                                  &page.cmdFileSpec, &page.chkTempFile,
                                                                  &page.cmdVfyReady}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
  }
  main.tabCalib.setTab(2);
  EXPECT_EQ(main.tabCalib.Tab(), 0);

  // Cancel is not offered while the input turns round (it could only cut the calibrator's confirmation short), and
  // is again once the negative input is applied.
  bool cancelOfferedWhileTurning = true;
  When([this] { return calibrator.Setting == "-200 mV"; },
       [&] { cancelOfferedWhileTurning = page.cmdVfyCancel.Enabled(); });
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_FALSE(cancelOfferedWhileTurning);
  EXPECT_TRUE(page.cmdVfyCancel.Enabled());
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+80000");
  EXPECT_EQ(page.shpVfyRdg(0).FillColor(), colours::InfoBackground);
  EXPECT_EQ(page.shpVfyRdg(1).FillColor(), colours::Cyan);
  EXPECT_TRUE(calibrator.Operating);
  EXPECT_TRUE(page.cmdVfyOK.HasFocus());
  EXPECT_FALSE(main.ProcButtonsEnabled);

  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(page.lblVfyRdg(1).Caption(), "-80000");
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(SelectedRange(), 1);
  EXPECT_EQ(Instruction(), kReadyText);
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER", "OUT 0 V ; STBY"}));

  for (int k = 1; k < 9; ++k) TakeRange(true);
  EXPECT_EQ(SelectedRange(), 0);
  const Lines readings = {"+80000", "-80000", "+80001", "-79999", "+80002", "-79998", "+80003", "-79997", "+80004",
                          "-79996", "+80000", "-80000", "+80001", "-79999", "+80002", "-79998", "+80003", "-79997"};
  EXPECT_EQ(Readings(), readings);
  std::string file;
  for (const auto& r : readings) file += r;
  EXPECT_EQ(Contents(TempFile()), file + std::string(9 * 6, ' '));
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V ; STBY");
  EXPECT_EQ(meter.Word(0x10) & 0xFF, 0x73);  // "5 A"
}

// An AC2 board: one reading per range at 300 Hz, into records 19 to 27, the "600 V" range on button 4. The "+"
// belongs to bipolar boards only, whatever range step ran before.
TEST_F(VerifyRunTest, Ac2RunStoresOneReadingPerRangeAtTheEndOfTheFile) {
  ConnectEmulated(0x0012);
  ASSERT_EQ(program.tables().CurrentSCType, 5);
  program.range().StepBipolar = true;  // as a DC turnover step leaves it
  StartVerify();
  EXPECT_EQ(page.cmdVfyRng(0).Caption(), "200 mV");
  EXPECT_EQ(page.cmdVfyRng(4).Caption(), "600 V");
  EXPECT_EQ(page.shpVfyRdg(1).FillColor(), colours::ButtonFace);  // only the upper box of a range is used
  EXPECT_EQ(page.shpVfyRdg(0).FillColor(), colours::InfoBackground);

  ASSERT_TRUE(page.chkTempFile.UserClick());
  EXPECT_EQ(page.VerifyInputText, "200 mV, 300 Hz");
  for (int k = 0; k < 9; ++k) TakeRange(false);
  EXPECT_EQ(SelectedRange(), 0);

  const Lines stored = {" 80000", " 80001", " 80002", " 80003", " 80004", " 80000", " 80001", " 80002", " 80003"};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(page.lblVfyRdg(2 * k).Caption(), stored[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(page.lblVfyRdg(2 * k + 1).Caption(), kBlank) << k;
  }
  std::string file(18 * 6, ' ');
  for (const auto& r : stored) file += r;
  EXPECT_EQ(Contents(TempFile()), file);
  const Lines outputs = OutputCommands();
  ASSERT_EQ(outputs.size(), 18u);
  EXPECT_EQ(outputs[0], "OUT 200 mV, 300 Hz ; OPER");
  EXPECT_EQ(outputs[1], "OUT 1 mV ; STBY");
  EXPECT_EQ(outputs[8], "OUT 600 V, 300 Hz ; OPER");

  // The same file chosen again: used as it is, every range read, so the first range is selected.
  platform.AnswerNextFileDialog(TempFile().string());
  ASSERT_TRUE(page.cmdFileSpec.UserClick());
  EXPECT_EQ(Contents(TempFile()), file);
  EXPECT_EQ(page.lblVfyRdg(16).Caption(), " 80003");
  EXPECT_EQ(SelectedRange(), 0);

  // Records 19 to 27 go to the upper labels of their ranges, the DC records nowhere; the first range without its
  // reading is selected.
  std::string mixed(18 * 6, '1');
  for (int k = 0; k < 8; ++k) mixed += " 7000" + std::to_string(k);
  mixed += kBlank;
  Write(InDirectory("ac.vfy"), mixed);
  platform.AnswerNextFileDialog(InDirectory("ac.vfy").string());
  ASSERT_TRUE(page.cmdFileSpec.UserClick());
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(page.lblVfyRdg(2 * k).Caption(), " 7000" + std::to_string(k)) << k;
    EXPECT_EQ(page.lblVfyRdg(2 * k + 1).Caption(), kBlank) << k;
  }
  EXPECT_EQ(page.lblVfyRdg(16).Caption(), kBlank);
  EXPECT_EQ(page.lblVfyRdg(17).Caption(), kBlank);
  EXPECT_EQ(SelectedRange(), 8);

  // A Cancel leaves the earlier reading of the range in record 19; a reading that fails is stored there as blank.
  ASSERT_TRUE(page.cmdVfyRng(0).UserClick());
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  ASSERT_TRUE(page.cmdVfyCancel.UserClick());
  EXPECT_EQ(Contents(InDirectory("ac.vfy")), mixed);
  EXPECT_EQ(Instruction(), "Cancelled: nothing was stored\r\nClick \"Ready\" to try this range again");
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  meter.Silent = true;
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(Contents(InDirectory("ac.vfy")), mixed.substr(0, 108) + kBlank + mixed.substr(114));
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), kBlank);
  EXPECT_EQ(Instruction(),
            "No reading from the meter: 200 mV blanked in the file\r\nClick \"Ready\" to try this range again");
}

TEST_F(VerifyRunTest, LcBoardVerifiesFiveRangesIntoTheFirstTenRecords) {
  ConnectEmulated(0x0003);
  StartVerify();
  EXPECT_EQ(page.cmdVfyRng(4).Caption(), "+500 mV\r\n-500 mV");
  EXPECT_EQ(page.cmdVfyRng(5).Caption(), "");
  EXPECT_EQ(page.cmdVfyRng(5).BackColor(), colours::ButtonFace);
  EXPECT_EQ(page.shpVfyRdg(10).FillColor(), colours::ButtonFace);

  // The LC set takes over the first ten records of a DC set and leaves the rest.
  Write(InDirectory("dc.vfy"), std::string(18 * 6, '1') + std::string(9 * 6, '2'));
  platform.AnswerNextFileDialog(InDirectory("dc.vfy").string());
  ASSERT_TRUE(page.cmdFileSpec.UserClick());
  EXPECT_EQ(SelectedRange(), 0);
  EXPECT_FALSE(page.cmdVfyRng(5).Enabled());
  for (int k = 0; k < 5; ++k) TakeRange(true);
  EXPECT_EQ(SelectedRange(), 0);
  EXPECT_EQ(Contents(InDirectory("dc.vfy")), "+80000-80000+80001-79999+80002-79998+80003-79997+80004-79996" +
                                                 std::string(8 * 6, '1') + std::string(9 * 6, '2'));
  EXPECT_EQ(page.lblVfyRdg(10).Caption(), kBlank);  // not the LC board's
}

// Done puts the meter back to its defaults (SCALE 4 among them) and keeps the page: a range taken after it is read on
// the page's own set-up again, as before Done, not on the defaults.
TEST_F(VerifyRunTest, ARangeTakenAfterDoneIsReadOnThePagesSetUp) {
  ConnectEmulated(0x0001);
  FollowCalibrator(true);
  StartVerify();
  ASSERT_TRUE(page.chkTempFile.UserClick());
  ASSERT_TRUE(page.cmdVfyRng(1).UserClick());
  TakeRange(true);
  const std::string before = Contents(TempFile());
  ASSERT_TRUE(page.cmdVfyDone.UserClick());
  EXPECT_EQ(meter.WordsHex(5, 3), MeterLink::ScaleWords(4));

  ASSERT_TRUE(page.cmdVfyRng(1).UserClick());
  TakeRange(true);
  EXPECT_EQ(Contents(TempFile()), before);
  EXPECT_EQ(meter.WordsHex(5, 3), MeterLink::ScaleWords(1));
}

}  // namespace
}  // namespace tarvix
