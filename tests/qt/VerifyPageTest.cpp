#include <QStyleHints>
#include <QWindow>

#include "tests/qt/PdfTools.h"
#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The verification page in the real main window with the built-in simulators: a DC range verified by mouse clicks,
// the report printed (to its PDF: the test machine has no printer), and pictures of the page and of the report.
class VerifyPageTest : public ProgramWindowFixture {
 protected:
  VerifyPage& page = program.verify();

  void Click(forms::Control& control) {
    ASSERT_TRUE(widget(control)->isEnabled()) << control.Name();
    QTest::mouseClick(widget(control), Qt::LeftButton);
  }
  // Both instruments simulated and the page opened on the DC tab.
  void Open() {
    ASSERT_TRUE(main.lblCalOut.UserClick());
    QTest::mouseClick(widget(main.cmdEstablish), Qt::LeftButton);
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
    // The simulated meter reads what the range step before the verification aimed it at.
    program.range().DesiredCounts = 80000;
    Click(main.cmdCalib(15));
    ASSERT_TRUE(main.fraCalib(VerifyPage::CalibPage).Visible());
  }
  // A point of the control in the main window's coordinates.
  QPoint at(forms::Control& control, QPoint point) { return widget(control)->mapTo(binder().Window(), point); }
};

TEST_F(VerifyPageTest, DcRangeIsVerifiedAndItsReportPrinted) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(widget(page.txtDpmID)->hasFocus());
  Save("verify-dc-start.png");

  QTest::keyClicks(widget(page.txtDpmID), "Unit 17");
  // The keyboard walks the file controls in the order they stand on the page.
  QTest::keyClick(widget(page.txtDpmID), Qt::Key_Tab);
  QCoreApplication::processEvents();  // the page follows the focus once the key has been taken
  EXPECT_TRUE(page.cmdFileSpec.HasFocus());
  QTest::keyClick(widget(page.cmdFileSpec), Qt::Key_Backtab);
  QCoreApplication::processEvents();
  QTest::keyClick(widget(page.txtDpmID), Qt::Key_Backtab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page.chkTempFile.HasFocus());
  Click(page.chkTempFile);
  EXPECT_EQ(page.lblFileSpec.Caption(), "Vfy$Temp.txt");
  Click(page.cmdVfyReady);
  Save("verify-dc-settle.png");
  Click(page.cmdVfyOK);
  Click(page.cmdVfyOK);
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+80000");
  EXPECT_EQ(page.lblVfyRdg(1).Caption(), "-80000");
  EXPECT_TRUE(widget(page.cmdVfyReady)->hasFocus());
  Save("verify-dc-next-range.png");

  Click(page.cmdVfyPrint);
  const std::filesystem::path pdf = platform.directory / "Vfy$Temp.txt.pdf";
  EXPECT_EQ(main.lblInst(VerifyPage::InstructionIndex).Caption(),
            "No printer is set up: the report was saved as\r\n" + pdf.string());
  Save("verify-dc-printed.png");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const auto text = PdfText(pdf);
  ASSERT_TRUE(text) << "pdftotext (poppler-utils) could not read " << pdf;
  EXPECT_NE(text->find("DPM ID = Unit 17"), std::string::npos) << *text;
  EXPECT_NE(text->find("File Name = Vfy$Temp.txt"), std::string::npos) << *text;
  EXPECT_NE(text->find(" +DC   +80000"), std::string::npos) << *text;
  EXPECT_NE(text->find(" -DC   -80000"), std::string::npos) << *text;
  EXPECT_TRUE(SavePdfFirstPage(pdf, Screenshot("verify-dc-report.png")));
}

// Two quick clicks either side of the narrow gap between two range buttons choose the second range: nothing changed
// under the second press. A double click on OK stores the positive reading only: OK comes back for the negative input after
// the screen showed it grey, and the second press was not aimed at it.
TEST_F(VerifyPageTest, SecondPressOfADoubleClickTakesTheNeighbouringRangeButNotTheNextOk) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Click(page.chkTempFile);
  ASSERT_EQ(page.VerifyButton, 0);
  QWindow* window = binder().Window()->windowHandle();
  const QPoint rightEdge = at(page.cmdVfyRng(0), {widget(page.cmdVfyRng(0))->width() - 1, 20});
  const QPoint leftEdge = at(page.cmdVfyRng(1), {0, 20});
  ASSERT_LE((leftEdge - rightEdge).manhattanLength(), QGuiApplication::styleHints()->mouseDoubleClickDistance());
  QTest::mouseClick(window, Qt::LeftButton, {}, rightEdge);
  secondClick(window, leftEdge);
  EXPECT_EQ(page.VerifyButton, 1);

  const int positive = 2 * page.VerifyButton;  // the chosen range's readings, whichever range that is
  Click(page.cmdVfyReady);
  const std::string blank = page.lblVfyRdg(positive + 1).Caption();
  QTest::mouseDClick(window, Qt::LeftButton, {}, at(page.cmdVfyOK, widget(page.cmdVfyOK)->rect().center()));
  EXPECT_EQ(page.lblVfyRdg(positive).Caption(), "+80000");
  EXPECT_EQ(page.lblVfyRdg(positive + 1).Caption(), blank);
  Click(page.cmdVfyOK);
  EXPECT_EQ(page.lblVfyRdg(positive + 1).Caption(), "-80000");
}

}  // namespace
}  // namespace tarvix::qt
