#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The VF tab on the real main window with the built-in simulators: the nominal check, then a calibration run with
// the limits typed into their boxes, all by mouse and keyboard; both pages are saved as pictures.
class VFPagesTest : public ProgramWindowFixture {
 protected:
  VFCalibrationPage& page = program.vfCalibration();
  VFNominalCheckPage& nominal = program.vfNominalCheck();

  void Click(forms::Control& control) { QTest::mouseClick(widget(control), Qt::LeftButton); }
};

TEST_F(VFPagesTest, NominalCheckAndACalibrationRunThroughTheWindow) {
  ASSERT_TRUE(main.lblCalOut.UserClick());
  program.meter().Simulator.SimulatedNvm[0x6D] = 0x3203;  // a counter: a VF board
  Click(main.cmdEstablish);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(main.tabCalib.Tab(), 4);

  Click(main.cmdCalib(1));  // "Nominalize"
  ASSERT_TRUE(main.fraCalib(VFNominalCheckPage::CalibPage).Visible());
  EXPECT_EQ(main.msgVFNom.TextMatrix(1, 1), "2.26");
  EXPECT_TRUE(widget(nominal.cmdDone)->hasFocus());
  Save("vf-nominal.png");

  QTest::keyClick(widget(nominal.cmdDone), Qt::Key_Space);  // Done: on to "VF 4-20 mA"
  ASSERT_TRUE(main.fraCalib(VFCalibrationPage::CalibPage).Visible());
  EXPECT_EQ(main.CurrentButton, 2);
  EXPECT_FALSE(widget(page.cmdVFRdyRpt)->isEnabled());  // no limits yet
  QWidget* low = widget(page.txtVFLim(0));
  EXPECT_TRUE(low->hasFocus());
  QTest::keyClicks(low, "20");
  QTest::keyClick(low, Qt::Key_Return);
  QWidget* high = widget(page.txtVFLim(1));
  EXPECT_TRUE(high->hasFocus());
  QTest::keyClicks(high, "30");
  QTest::keyClick(high, Qt::Key_Return);
  EXPECT_TRUE(widget(page.cmdVFRdyRpt)->hasFocus());
  Save("vf-calibration-ready.png");

  Click(page.cmdVFRdyRpt);
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Repeat");
  EXPECT_GE(main.msgVF.Rows(), 3);
  Save("vf-calibration-run.png");

  Click(page.cmdDone);
  EXPECT_EQ(main.CurrentButton, 3);  // "VF 0-1 mA"
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

}  // namespace
}  // namespace tarvix::qt
