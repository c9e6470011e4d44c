#include "tests/memtools/NvmPageFixture.h"

namespace tarvix {
namespace {

using Texts = std::vector<std::string>;

class NvmPageTest : public NvmPageFixture {
 protected:
  void ViewDcPage() {
    ConnectEmulated(0x0001);
    NumberTheWords();
    viewStart = meter.Commands().size();
    StartStep(ViewNvmButton);
    ASSERT_TRUE(main.fraCalib(NvmPage::CalibrationPage).Visible());
    ASSERT_TRUE(page.NvmCellsEditable) << main.lblAA(NvmPage::HintIndex).Caption();
  }
  std::size_t viewStart = 0;  // the meter's commands before the page was started
  forms::CommandButton& Save(int variant = 0) { return page.cmdNVMsave(variant); }
  forms::CommandButton& Cancel(int variant = 0) { return page.cmdNVMcancel(variant); }
  forms::CommandButton& Star(int variant = 0) { return main.cmdNVMWord(variant); }
  // Showing: nothing pending, Save and Cancel off, "*" and the procedure buttons on.
  void ExpectShowing(int variant = 0) {
    EXPECT_FALSE(Save(variant).Enabled());
    EXPECT_FALSE(Cancel(variant).Enabled());
    EXPECT_TRUE(Star(variant).Enabled());
    EXPECT_TRUE(main.ProcButtonsEnabled);
  }
};

// A DC board: the calibration words under the DC names; the low byte of 0x1C alone and the 24-bit RD0, the two
// bytes of 0x2F in two cells; no cells for the AC2 and AC3 overload words.
TEST_F(NvmPageTest, DcPageShowsTheCalibrationWordsByName) {
  ViewDcPage();
  EXPECT_EQ(WritesSince(viewStart), Texts{});
  const auto commands = meter.Commands();
  ASSERT_GE(commands.size(), 2U);
  EXPECT_EQ(Texts(commands.end() - 2, commands.end()), (Texts{"XK3FZ", "XJ2B"}));
  EXPECT_EQ(page.NvmPageImage, NumberedWords(0x3F, 39));
  EXPECT_EQ(CellTexts(0, 4), (Texts{"E619", "E51A", "E41B", "1C", "E21DE3"}));
  EXPECT_EQ(CellTexts(21, 30), (Texts{"D12E", "2F", "D0", "CF30", "CE31", "CD32", "33", "CC", "34", "CB"}));
  EXPECT_EQ(main.lblAA(NvmPage::HintIndex).Caption(), kCalibrationHint);
  struct Shown {
    int cell;
    const char* address;
    const char* name;
    int digits;
  };
  for (const Shown& s : {Shown{3, "1CL", "Spare", 2}, Shown{4, "1D", "RD0", 6}, Shown{22, "2FL", "CALBID", 2},
                         Shown{23, "2F", "Spare", 2}, Shown{26, "32", "CALBGND", 4}}) {
    SCOPED_TRACE(s.cell);
    EXPECT_EQ(page.lblAddr(s.cell).Caption(), s.address);
    EXPECT_EQ(page.lblNVM(s.cell).Caption(), s.name);
    EXPECT_EQ(page.txtNVM(s.cell).MaxLength(), s.digits);
    EXPECT_TRUE(page.txtNVM(s.cell).Visible());
  }
  // The byte beside the 24-bit field stands 300 twips in and is 300 narrower than a word's cell.
  EXPECT_EQ(page.txtNVM(3).Left(), page.txtNVM(4).Left() + 300);
  EXPECT_EQ(page.txtNVM(3).Width(), page.txtNVM(2).Width() - 300);
  EXPECT_EQ(page.txtNVM(4).Width(), page.txtNVM(2).Width() + 300);
  for (int i = 31; i <= 34; ++i) EXPECT_FALSE(page.txtNVM(i).Visible()) << i;
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(page.txtNVM(i).BackColor(), main.NvmCellBackColor) << i;
  EXPECT_EQ(main.NvmCellBackColor, colours::InfoBackground);
  EXPECT_TRUE(page.txtNVM(0).HasFocus());
  ExpectShowing();
}

// An AC2 board has four more cells, the bytes of the overload words 0x37 and 0x38, filled and saved as the others.
TEST_F(NvmPageTest, Ac2PageHasTheOverloadBytes) {
  ConnectEmulated(0x0012);
  NumberTheWords();
  StartStep(ViewNvmButton);
  ASSERT_TRUE(page.NvmCellsEditable) << main.lblAA(NvmPage::HintIndex).Caption();
  EXPECT_EQ(CellTexts(29, 34), (Texts{"34", "CB", "37", "C8", "38", "C7"}));
  EXPECT_EQ(page.lblNVM(34).Caption(), "ZERO WIDE");
  EXPECT_TRUE(page.txtNVM(34).Visible());
  const std::size_t before = meter.Commands().size();
  RetypeCell(34, "5A");
  ASSERT_TRUE(Save().UserClick());
  EXPECT_EQ(WritesSince(before), Texts{"W138" "5A38"});
  EXPECT_EQ(page.txtNVM(34).Text(), "5A");
  ExpectShowing();
}

// Two words with one unchanged between them: cyan while pending, one write of three words, then the page shows
// the new words as the meter's.
TEST_F(NvmPageTest, EditedWordsTurnCyanAndGoToTheMeterInOneWrite) {
  ViewDcPage();
  RetypeCell(24, "1234");
  EXPECT_EQ(page.txtNVM(24).BackColor(), colours::Cyan);
  EXPECT_TRUE(Save().Enabled());
  EXPECT_TRUE(Cancel().Enabled());
  EXPECT_FALSE(Star().Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);
  EXPECT_FALSE(AnyProcButtonEnabled());
  RetypeCell(21, "abcd");
  EXPECT_EQ(page.txtNVM(21).Text(), "ABCD");

  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(Save().UserClick());
  EXPECT_EQ(WritesSince(before), Texts{"W330" "1234D02FABCD"});
  EXPECT_EQ(meter.Word(0x30), 0x1234);
  EXPECT_EQ(meter.Word(0x2F), 0xD02F);
  EXPECT_EQ(meter.Word(0x2E), 0xABCD);
  EXPECT_EQ(page.txtNVM(24).Text(), "1234");
  EXPECT_EQ(page.txtNVM(24).BackColor(), main.NvmCellBackColor);
  EXPECT_EQ(page.txtNVM(21).BackColor(), main.NvmCellBackColor);
  EXPECT_EQ(page.NvmPageImage, page.EditedNvmImage);
  ExpectShowing();
}

// Typing back the value read ends the edit by itself; Cancel drops edits and the cells show the words read.
TEST_F(NvmPageTest, EditsCanBeTypedBackOrCancelled) {
  ViewDcPage();
  RetypeCell(6, "0001");
  RetypeCell(6, "E01F");
  EXPECT_EQ(page.txtNVM(6).BackColor(), main.NvmCellBackColor);
  ExpectShowing();

  RetypeCell(27, "77");
  RetypeCell(6, "0001");
  ASSERT_TRUE(Cancel().UserClick());
  EXPECT_EQ(page.txtNVM(6).Text(), "E01F");
  EXPECT_EQ(page.txtNVM(27).Text(), "33");
  EXPECT_EQ(page.txtNVM(27).BackColor(), main.NvmCellBackColor);
  ExpectShowing();
  EXPECT_EQ(WritesSince(viewStart), Texts{});
}

// Only hex digits reach a cell, "a".."f" as capitals; a cell without all its digits is refused in red: it is not
// saved (not even as zeros) and keeps Save off until it is whole again.
TEST_F(NvmPageTest, CellsTakeExactlyTheirHexDigits) {
  ViewDcPage();
  RetypeCell(0, "aG- ");
  EXPECT_EQ(page.txtNVM(0).Text(), "A");
  EXPECT_EQ(page.txtNVM(0).BackColor(), colours::Red);
  EXPECT_FALSE(Save().Enabled());
  EXPECT_TRUE(Cancel().Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);

  ASSERT_TRUE(page.txtNVM(0).UserTypeText("bc9"));
  EXPECT_EQ(page.txtNVM(0).Text(), "ABC9");
  EXPECT_EQ(page.txtNVM(0).BackColor(), colours::Cyan);
  EXPECT_TRUE(Save().Enabled());

  // An emptied cell is no "0000": the other cell's edit cannot be saved with it.
  RetypeCell(5, std::string(1, static_cast<char>(forms::TextBox::KeyBackspace)));
  EXPECT_EQ(page.txtNVM(5).Text(), "");
  EXPECT_EQ(page.txtNVM(5).BackColor(), colours::Red);
  EXPECT_FALSE(Save().Enabled());
  EXPECT_FALSE(Save().UserClick());
  RetypeCell(5, "0000");
  ASSERT_TRUE(Save().UserClick());
  EXPECT_EQ(meter.Word(0x19), 0xABC9);
  EXPECT_EQ(meter.Word(0x1E), 0x0000);
}

// A read that does not bring every word shows no cells at all: nothing can be edited or saved until a new read
// brings the whole page.
TEST_F(NvmPageTest, ShortReadLeavesThePageEmptyAndLocked) {
  ConnectEmulated(0x0001);
  NumberTheWords();
  meter.ScriptNextReply("E619E51A\r");
  StartStep(ViewNvmButton);
  EXPECT_EQ(main.lblAA(NvmPage::HintIndex).Caption(), kReadFailedText);
  EXPECT_EQ(main.lblAA(NvmPage::HintIndex).ForeColor(), colours::Red);
  EXPECT_EQ(CellTexts(0, 2), (Texts{"", "", ""}));
  ASSERT_TRUE(page.txtNVM(0).UserTypeText("12"));
  EXPECT_EQ(page.txtNVM(0).Text(), "");
  EXPECT_FALSE(Save().Enabled());
  EXPECT_FALSE(Cancel().Enabled());
  EXPECT_FALSE(Star().Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  StartStep(ViewNvmButton);
  EXPECT_EQ(main.lblAA(NvmPage::HintIndex).Caption(), kCalibrationHint);
  EXPECT_NE(main.lblAA(NvmPage::HintIndex).ForeColor(), colours::Red);
  EXPECT_EQ(page.txtNVM(0).Text(), "E619");
  ExpectShowing();
}

// The VF board's set-up words: two changed words at the ends of the page go as two writes, the second a second
// after the first one's restart wait.
TEST_F(NvmPageTest, VfPageWritesFarApartWordsASecondApart) {
  ConnectEmulatedVF();
  NumberTheWords();
  StartStep(VFViewNvmButton);
  ASSERT_TRUE(main.fraCalib(NvmPage::SetupPage).Visible());
  const auto commands = meter.Commands();
  EXPECT_EQ(Texts(commands.end() - 2, commands.end()), (Texts{"XP31Z", "XP18"}));
  EXPECT_EQ(page.lblVFNVM.Caption(),
            "Enter desired changes and click \"Save\" to write to NVM.\r\n"
            "Click \"Cancel\" to restore the display to the current values.");
  EXPECT_EQ(CellTexts(35, 36), (Texts{"01FF00", "FD02FE"}));
  EXPECT_EQ(page.txtNVM(53).Text(), "E41B");
  EXPECT_EQ(page.txtNVM(86).Text(), "CE31");
  EXPECT_TRUE(page.txtNVM(35).HasFocus());
  ExpectShowing(1);

  RetypeCell(86, "1111");
  RetypeCell(35, "012222");
  const std::size_t before = meter.Frames().size();
  ASSERT_TRUE(Save(1).UserClick());
  const auto frames = meter.Frames();
  std::vector<testing::MeterEmulator::Frame> writes;
  for (std::size_t k = before; k < frames.size(); ++k) {
    if (frames[k].Command.starts_with("W")) writes.push_back(frames[k]);
  }
  ASSERT_EQ(writes.size(), 2U);
  EXPECT_EQ(writes[0].Command, "W131" "1111");
  EXPECT_EQ(writes[1].Command, "W100" "2222");
  EXPECT_GE(writes[1].At - writes[0].At, 1750 + 1000);
  EXPECT_EQ(meter.Word(0x01), 0xFE01);
  ExpectShowing(1);
}

// The runs of one save belong together: a Quit clicked in the first one's restart wait lets the second reach the
// meter before the program ends.
TEST_F(NvmPageTest, QuitInsideASaveWaitsForItsLastRun) {
  ConnectEmulatedVF();
  NumberTheWords();
  StartStep(VFViewNvmButton);
  RetypeCell(86, "1111");
  RetypeCell(35, "012222");
  bool quitInside = false;
  When([this] { return meter.Word(0x31) == 0x1111; },
       [&] {
         quitInside = true;
         main.cmdQuit_Click();
       });
  EXPECT_THROW(Save(1).UserClick(), testing::ProgramEnded);
  EXPECT_TRUE(quitInside);
  EXPECT_EQ(meter.Word(0x00), 0x2222);
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

// On the simulators, a TC board shows words 0x1C and 0x1D whole; a saved edit lands in the simulated memory.
TEST_F(NvmPageTest, TcBoardOnTheSimulatorsShowsWholeWords) {
  auto& nvm = program.meter().Simulator.SimulatedNvm;
  nvm[0x1C] = 0x1C1C;
  nvm[0x1D] = 0x1D1D;
  ConnectSimulated(0x0031);
  StartStep(ViewNvmButton);
  EXPECT_EQ(page.lblNVM(3).Caption(), "CALQDOJ");
  EXPECT_EQ(page.lblNVM(4).Caption(), "CALQDGJ");
  EXPECT_EQ(CellTexts(3, 4), (Texts{"1C1C", "1D1D"}));
  EXPECT_EQ(page.txtNVM(3).Left(), page.txtNVM(4).Left());
  EXPECT_FALSE(page.txtNVM(23).Visible());
  EXPECT_EQ(page.lblAddr(22).Caption(), "2F");
  RetypeCell(3, "0C0C");
  ASSERT_TRUE(Save().UserClick());
  EXPECT_EQ(nvm[0x1C], 0x0C0C);
  EXPECT_EQ(nvm[0x1D], 0x1D1D);
}

}  // namespace
}  // namespace tarvix
