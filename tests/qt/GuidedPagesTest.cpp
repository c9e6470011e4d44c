#include <QApplication>

#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The zero adjust and the R13/R14 trim of an AC2 board on the real main window with the built-in simulators: the
// technician works through both with the keyboard (Space on the focused button) and the mouse, and each page is
// saved as a picture.
class GuidedPagesTest : public ProgramWindowFixture {
 protected:
  static constexpr std::int32_t AC2Board = 0x0012;
  ZeroAdjustPage& zero = program.zeroAdjust();
  ResistorTrimPage& trim = program.resistorTrims();

  bool Focused(forms::Control& control) { return widget(control)->hasFocus(); }
  static void PressSpace() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }
};

TEST_F(GuidedPagesTest, ZeroAdjustAndR13R14TrimByKeyboardAndMouse) {
  ConnectSimulated(AC2Board);
  QTest::mouseClick(widget(main.cmdCalib(1)), Qt::LeftButton);  // "Zero Adjust"
  ASSERT_TRUE(main.fraCalib(ZeroAdjustPage::CalibPage).Visible());
  EXPECT_TRUE(Focused(zero.cmdZeroAdj));
  Save("zero-adjust-start.png");

  PressSpace();  // Start: the TP1 zero
  EXPECT_EQ(zero.cmdZeroAdj.Caption(), "Next");
  EXPECT_TRUE(Focused(zero.cmdZeroAdj));
  PressSpace();  // Next: install the DC jumper
  EXPECT_TRUE(Focused(zero.cmdZeroAdj));

  // The wait pass by keyboard, the measure pass pictured and ended by OK, the adjust pass by keyboard, and Accept
  // clicked in the next measure pass.
  When([this] { return Focused(zero.cmdZeroAdjOK) && !zero.lblZeroAdjRdg(0).Caption().empty(); },
       [this] {
         PressSpace();
         When([this] { return zero.cmdZeroAdjAccept.Enabled() && !zero.lblZeroAdjRdg(1).Caption().empty(); },
              [this] {
                Save("zero-adjust-balance.png");
                QTest::mouseClick(widget(zero.cmdZeroAdjOK), Qt::LeftButton);
                When([this] { return Focused(zero.cmdZeroAdjOK) && !zero.cmdZeroAdjAccept.Enabled(); },
                     [this] {
                       Save("zero-adjust-recommended.png");
                       PressSpace();
                       When([this] {
                              return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(0).Caption() == "4000";
                            },
                            [this] { QTest::mouseClick(widget(zero.cmdZeroAdjAccept), Qt::LeftButton); });
                     });
              });
       });
  PressSpace();  // Next: the balance runs inside this press
  EXPECT_EQ(zero.lblZeroAdjRdg(0).Caption(), "4000");
  EXPECT_TRUE(Focused(zero.cmdZeroAdj));
  PressSpace();  // Next: the duty cycle at 2 mV, 300 Hz
  EXPECT_TRUE(Focused(zero.cmdDone));
  Save("zero-adjust-duty-cycle.png");

  QTest::keyClick(widget(zero.cmdDone), Qt::Key_Space);  // Done: on to the R13/R14 trim
  ASSERT_TRUE(main.fraCalib(ResistorTrimPage::CalibPage).Visible());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_TRUE(Focused(trim.cmdTrimStart));
  Save("trim-r13r14-start.png");

  When([this] { return Focused(trim.cmdTrimOK) && !trim.lblTrimRdg(0).Caption().empty(); },
       [this] {
         PressSpace();
         When([this] { return trim.cmdTrimOK.Enabled() && !trim.lblTrimRdg(1).Caption().empty(); },
              [this] { QTest::mouseClick(widget(trim.cmdTrimOK), Qt::LeftButton); });
       });
  PressSpace();  // Start: both passes run inside this press
  EXPECT_EQ(trim.cmdTrimStart.Caption(), "Repeat");
  EXPECT_TRUE(Focused(trim.cmdDone));
  Save("trim-r13r14-result.png");

  QTest::mouseClick(widget(trim.cmdDone), Qt::LeftButton);
  EXPECT_EQ(main.CurrentButton, 3);  // "GND"
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// The two AC3 trims' pages as they open, with the cable note the R38 trim's range needs.
TEST_F(GuidedPagesTest, AC3TrimPagesAreSaved) {
  ConnectSimulated(0x0022);
  QTest::mouseClick(widget(main.cmdCalib(2)), Qt::LeftButton);  // "- Gain Trim"
  ASSERT_TRUE(main.fraCalib(ResistorTrimPage::CalibPage).Visible());
  EXPECT_TRUE(Focused(trim.cmdTrimStart));
  Save("trim-negative-gain-start.png");
  QTest::mouseClick(widget(main.cmdCalib(6)), Qt::LeftButton);  // "R38 Trim"
  EXPECT_EQ(trim.lblTrimTitle.Caption(), "R38 TRIM");
  EXPECT_TRUE(Focused(trim.cmdTrimStart));
  Save("trim-r38-start.png");
}

}  // namespace
}  // namespace tarvix::qt
