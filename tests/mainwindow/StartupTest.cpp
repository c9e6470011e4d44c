/*
 * Tests of the main window's start-up state, built on a fixture that creates a Program over a test
 * platform and keeps a reference to its main window. Most tests call Start first, then check
 * controls, grid sizes and headers, calibration page switching, and the two ways of ending the
 * program. Grid headers are checked without Start, so they exist from construction.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "program/Program.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

// Members are initialised in declaration order: the platform must exist before the Program that
// takes it, and the Program before its main window is referenced.
class StartupTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();
};

TEST_F(StartupTest, LoadShowsTheWindowWithEmptyDisabledButtonsAndTabZero) {
  program.Start();
  EXPECT_TRUE(main.Form().Visible());
  EXPECT_EQ(main.Form().Caption(), "Tarvix - Version 3.0");
  // Start moves the process working directory to the platform's directory. canonical resolves
  // links and relative parts, so the comparison holds even when Directory is not written in that
  // form.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(platform.Directory));
  for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
    EXPECT_EQ(main.cmdCalib(k).Caption(), "");
    EXPECT_EQ(main.cmdCalib(k).BackColor(), forms::colours::ButtonFace);
    EXPECT_FALSE(main.cmdCalib(k).Enabled());
  }
  EXPECT_EQ(main.fraCalOut.Left(), 1800);
  EXPECT_FALSE(main.lblSwitch.Visible());
  EXPECT_FALSE(main.lblAssumed.Visible());
  EXPECT_EQ(main.lblRev.Caption(), "");
  EXPECT_TRUE(main.TabClicksIgnored);
  EXPECT_EQ(main.tabCalib.Tab(), 0);
  EXPECT_EQ(main.CurrentButton, -1);
  EXPECT_TRUE(program.flags().HardwarePresent);
  EXPECT_TRUE(program.waits().DelaysEnabled);
}

// The minor number always appears and the revision is appended only when non-zero: {3, 0, 5} gives
// "3.0.5", but {3, 0, 0} gives "3.0".
TEST(WindowTitleTest, RevisionShownOnlyWhenNotZero) {
  EXPECT_EQ(frmTarvix::WindowTitle({3, 0, 0}), "Tarvix - Version 3.0");
  EXPECT_EQ(frmTarvix::WindowTitle({3, 0, 5}), "Tarvix - Version 3.0.5");
  EXPECT_EQ(frmTarvix::WindowTitle({3, 12, 0}), "Tarvix - Version 3.12");
}

TEST_F(StartupTest, InitGridsComputesTheRowArithmeticAndHeaders) {
  program.Start();
  EXPECT_EQ(main.CalGridRowHeight, 300);          // 1.25 x 240
  EXPECT_EQ(main.CalGridTurnoverRowHeight, 504);  // 2.1 x 240
  EXPECT_EQ(main.CalGridTurnoverRows, 7);         // (4224 - 504) / 504 = 7.38
  EXPECT_EQ(main.CalGridRows, 12);                // (4224 - 504) / 300 = 12.4
  EXPECT_EQ(main.msgCalibGrid.RowHeight(0), 504);

  EXPECT_EQ(main.RatioGridRowHeight, 264);
  EXPECT_EQ(main.RatioGridRows, 5);
  EXPECT_EQ(main.msgOffset.RowHeight(0), 504);
  EXPECT_EQ(main.msgGain.RowHeight(0), 504);
  EXPECT_EQ(main.msgOffset.TextMatrix(0, 2), "+11V\r\nReading");
  EXPECT_EQ(main.msgGain.TextMatrix(0, 1), "CALBRDN");
  EXPECT_EQ(main.msgOffset.ColWidth(3), 1150);

  EXPECT_EQ(main.VFGridRowHeight, 264);
  EXPECT_EQ(main.VFGridRows, 6);
  EXPECT_EQ(main.msgVF.TextMatrix(0, 6), "High\r\nError");
  EXPECT_EQ(main.msgVF.ColWidth(1), 1110);

  EXPECT_EQ(main.msgVFNom.RowHeight(0), 264);
  EXPECT_EQ(main.msgVFNom.RowHeight(3), 264);
  EXPECT_EQ(main.msgVFNom.TextMatrix(2, 0), "0-1 mA");
  EXPECT_EQ(main.msgVFNom.ColWidth(2), 4300);

  EXPECT_EQ(main.msgFCAvg.ColWidth(0), 1140);
  EXPECT_EQ(main.msgFCAvg.ColWidth(6), 800);
  EXPECT_EQ(main.msgFCAvg.ColWidth(7), 850);
  EXPECT_EQ(main.msgFC.ColWidth(3), 1200);
}

// No Start here, so the grid sizes and header texts are already present once the window is
// constructed.
TEST_F(StartupTest, GridsCarryTheirDesignHeaders) {
  EXPECT_EQ(main.msgFC.Rows(), 7);
  EXPECT_EQ(main.msgFC.Cols(), 4);
  EXPECT_EQ(main.msgFC.TextMatrix(0, 3), "B = b / m");
  EXPECT_EQ(main.msgFC.TextMatrix(6, 0), "REFT");
  EXPECT_EQ(main.msgFCAvg.Cols(), 11);
  EXPECT_EQ(main.msgFCAvg.TextMatrix(0, 10), "SIG");
  EXPECT_EQ(main.msgFCAvg.TextMatrix(5, 0), "-200 mV");
  EXPECT_EQ(main.msgCalibGrid.Cols(), 8);
  EXPECT_EQ(main.msgCalibGrid.Rows(), 1);
  EXPECT_EQ(main.msgVFNom.TextMatrix(0, 2), "Result");
}

TEST_F(StartupTest, ShowCalibPageLeavesExactlyOnePageAndParksThePanels) {
  program.Start();
  main.fraInputs.setLeft(600);
  main.fraJumperBlock(3).setLeft(800);
  main.fraNVMemVals.setLeft(100);
  // Page 4 is shown at left 1760. Every other page, and the inputs, jumper block and NV-memory
  // panels, are parked at -12000, off the form.
  main.ShowCalibPage(4);
  for (int i = 0; i < frmTarvix::PageCount; ++i) {
    EXPECT_EQ(main.fraCalib(i).Visible(), i == 4) << i;
    EXPECT_EQ(main.fraCalib(i).Left(), i == 4 ? 1760 : -12000) << i;
  }
  EXPECT_EQ(main.fraInputs.Left(), -12000);
  EXPECT_EQ(main.fraJumperBlock(3).Left(), -12000);
  EXPECT_EQ(main.fraNVMemVals.Left(), -12000);

  // With 19, every page the loop checks ends up hidden.
  main.ShowCalibPage(19);
  for (int i = 0; i < frmTarvix::PageCount; ++i) EXPECT_FALSE(main.fraCalib(i).Visible()) << i;
}

TEST_F(StartupTest, QuitAndCloseBoxEndTheProgram) {
  program.Start();
  // The platform's end-program call surfaces as ProgramEnded, and EndProgramCalls confirms it ran
  // only once.
  EXPECT_THROW(main.cmdQuit.UserClick(), testing::ProgramEnded);
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

TEST_F(StartupTest, CloseBoxRunsQuit) {
  program.Start();
  // Closing the form takes the same route as Quit, with the same single end call.
  EXPECT_THROW(main.Form().UserClose(), testing::ProgramEnded);
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

}  // namespace
}  // namespace tarvix
