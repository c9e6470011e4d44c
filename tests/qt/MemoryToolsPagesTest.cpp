#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <fstream>

#include "platform/Text.h"
#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// Init NVM and Send File in the real main window with the built-in simulators, driven by mouse and keyboard; the
// data file is chosen in the real file dialog. Pictures of both pages are saved.
class MemoryToolsPagesTest : public ProgramWindowFixture {
 protected:
  void Click(forms::Control& control) {
    ASSERT_TRUE(widget(control)->isEnabled()) << control.Name();
    QTest::mouseClick(widget(control), Qt::LeftButton);
  }
  // The operator enters `path` as the file name in the file dialog that the next click opens, once it is up, and
  // clicks Open.
  static void ChooseInFileDialogSoon(const std::filesystem::path& path) {
    QTimer::singleShot(50, [path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return ChooseInFileDialogSoon(path);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      if (name == nullptr || buttons == nullptr) {
        ADD_FAILURE() << "not the widget file dialog";
        return dialog->reject();
      }
      // Set whole, not typed key by key: the completer's list would take the keys that follow.
      name->setText(QString::fromStdString(path.string()));
      QPushButton* open = buttons->button(QDialogButtonBox::Open);
      EXPECT_TRUE(open->isEnabled());
      QTest::mouseClick(open, Qt::LeftButton);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << path;
        dialog->reject();
      }
    });
  }
  // A window manager gives the main window back its activation when a dialog closes; the offscreen platform has
  // none, so the test does it.
  void ReactivateWindow() {
    binder().Window()->activateWindow();
    QApplication::processEvents();
  }
  // Return pressed in the message box that the next click opens, once it is up (looked for about five seconds).
  static void PressReturnInMessageBoxSoon(int triesLeft = 100) {
    QTimer::singleShot(50, [triesLeft] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr) return QTest::keyClick(box, Qt::Key_Return);
      if (triesLeft > 0) PressReturnInMessageBoxSoon(triesLeft - 1);
    });
  }
  // A DC board's data file on its 200 mV range.
  static std::string DataImage() {
    std::string image = "000000000000Z1100000";
    for (int w = 0x18; w >= 0; --w) image += w == 0x15 ? "0001" : w == 0x10 ? "0060" : text::HexDigits(w, 4);
    image += "00000000";
    for (int w = 0x76; w >= 0x6A; --w) image += "0000";
    return image;
  }
};

TEST_F(MemoryToolsPagesTest, InitNvmRunsByClicksAndKeys) {
  ConnectSimulated(0x0001);
  NvmInitPage& page = program.nvmInit();
  Click(main.cmdCalib(0));  // "Init NVM" on every tab
  ASSERT_TRUE(main.fraCalib(NvmInitPage::CalibPage).Visible());
  EXPECT_TRUE(widget(page.cmdInitStartRetry)->hasFocus());
  ASSERT_NE(widget(main.fraNVMemVals), nullptr);
  EXPECT_TRUE(widget(main.fraNVMemVals)->isVisible());
  Save("init-nvm-ready.png");

  QTest::keyClick(widget(page.cmdInitStartRetry), Qt::Key_Space);
  EXPECT_EQ(page.lblInitStatus.Caption(), "NVM Initialized Successfully");
  EXPECT_TRUE(widget(page.cmdDone)->hasFocus());
  Save("init-nvm-done.png");
  // Cancel is off between runs: the keyboard goes from Done back to Start.
  QTest::keyClick(widget(page.cmdDone), Qt::Key_Backtab);
  QCoreApplication::processEvents();  // the page follows the focus once the key has been taken
  EXPECT_TRUE(page.cmdInitStartRetry.HasFocus());
}

// A meter that takes no word: the list of failed words stays within the status band, left of the buttons, at the
// width the window draws it.
TEST_F(MemoryToolsPagesTest, InitNvmFailureListFitsItsBand) {
  ConnectSimulated(0x0001);
  NvmInitPage& page = program.nvmInit();
  Click(main.cmdCalib(0));
  page.InitTargetImage.assign(page.InitTargetImage.size(), 'x');  // no word of it can be stored
  Click(page.cmdInitStartRetry);
  EXPECT_TRUE(page.lblInitStatus.Caption().starts_with("NVM Initialization Failed\r\n57 words would not verify: 38 "));
  EXPECT_TRUE(page.lblInitStatus.Caption().ends_with(" ..."));
  EXPECT_GE(page.shpInitStatus.Left(), 0);
  EXPECT_LE(page.shpInitStatus.Left() + page.shpInitStatus.Width(), page.cmdInitStartRetry.Left());
  EXPECT_LE(page.shpInitStatus.Top() + page.shpInitStatus.Height(), main.fraCalib(NvmInitPage::CalibPage).Height());
  Save("init-nvm-failed.png");
}

TEST_F(MemoryToolsPagesTest, SendFileChosenInTheDialogWrittenAndTested) {
  ConnectSimulated(0x0001);
  SendFilePage& page = program.sendFile();
  const std::filesystem::path folder = platform.directory / "boards";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "dc-unit.dpm", std::ios::binary) << DataImage() << "\r\n";

  Click(main.cmdCalib(13));  // "Send File" on the DC tab
  ASSERT_TRUE(main.fraCalib(SendFilePage::CalibPage).Visible());
  EXPECT_EQ(page.lblSFStatus(0).Caption(), "Unable to open file\r\nClick \"Browse\" to try a different file");
  Save("send-file-refused.png");

  ChooseInFileDialogSoon(folder / "dc-unit.dpm");
  Click(page.cmdSFBrowse);
  EXPECT_EQ(page.lblSFileName.Caption(), "dc-unit.dpm");
  EXPECT_TRUE(program.nvmValuePanel().lblMemVal(NvmValuePanel::ExtendedLabel).Visible());
  ReactivateWindow();
  EXPECT_TRUE(widget(page.cmdSendFile)->hasFocus());
  Save("send-file-loaded.png");

  // OK in the EXTENDED confirmation, by its default button.
  PressReturnInMessageBoxSoon();
  QTest::keyClick(widget(page.cmdSendFile), Qt::Key_Space);
  ReactivateWindow();
  EXPECT_EQ(page.cmdSendFile.Caption(), "Test");
  EXPECT_TRUE(widget(page.cmdSendFile)->hasFocus());
  Save("send-file-test-offered.png");
  Click(page.cmdSendFile);
  EXPECT_EQ(page.lblSFReading(1).Caption(), "200.0");
  EXPECT_TRUE(widget(page.cmdSFSkipOK)->hasFocus());
  Save("send-file-reading.png");
  Click(page.cmdSFSkipOK);
  EXPECT_EQ(page.lblSFStatus(0).Caption(), "Send File operation complete");
  Save("send-file-complete.png");
}

}  // namespace
}  // namespace tarvix::qt
