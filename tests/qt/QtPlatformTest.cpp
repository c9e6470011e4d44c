/*
 * Tests the Qt platform through one form with one button: waits that end on a handler or on
 * descriptor input, nested delays, message boxes, modal forms, the close box, the file dialog,
 * text measurement, serial ports, ticks, the version, and ending the program. Most tests queue
 * their action on a zero-delay timer before entering a wait, since the action can only run once
 * that wait spins the event loop.
 */
#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <fstream>

#include "links/Waits.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Label.h"
#include "platform/serial/TermiosSerialPort.h"
#include "qt/QtConvert.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

class QtPlatformTest : public QtFixture {
 protected:
  Waits waits{platform};
  forms::CommandButton& button = form.Add<forms::CommandButton>("cmdA");

  void SetUp() override {
    QtFixture::SetUp();
    // In twips at 15 per pixel (6000 twips is 400 pixels): 10 px from the left and top, 100 x 30
    // px in size.
    button.Move(150, 150, 1500, 450);
  }
  // The operator clicks the button once the event loop runs.
  void clickSoon() {
    // Deferred so the click lands while the wait under test is running the event loop.
    QTimer::singleShot(0, [this] { QTest::mouseClick(&widget(button), Qt::LeftButton); });
  }
};

TEST_F(QtPlatformTest, WaitEndsWhenAHandlerHasRun) {
  show();
  button.Click = [&] { events.push_back("click"); };
  clickSoon();
  platform.WaitForEvents(600000);  // far beyond the test's time-out: only the click can end it
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

TEST_F(QtPlatformTest, WaitEndsOnInputAtItsDescriptor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The byte is never read, so the descriptor stays readable for both waits.
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  platform.WaitForEvents(600000, fds[0]);
  platform.WaitForEvents(600000, fds[0]);  // a second wait on the same descriptor wakes as well
  close(fds[0]);
  close(fds[1]);
}

TEST_F(QtPlatformTest, NestedDelaysInsideAClickHandlerEndInsideOut) {
  show();
  button.Click = [&] {
    events.push_back("click");
    waits.Delay(150);
    events.push_back("inner done");
  };
  clickSoon();
  // The click runs inside this 50 ms delay, and its 150 ms delay nests inside it, so the outer
  // delay cannot finish before the inner one does.
  waits.Delay(50);
  events.push_back("outer done");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "inner done", "outer done"}));
}

TEST_F(QtPlatformTest, MessageBoxesAnswerOkOrCancelAndNestInAWait) {
  MsgBoxResult inner = MsgBoxResult::OK;
  button.Click = [&] {
    answerModalSoon([](QWidget& box) {
      static_cast<QMessageBox&>(box).button(QMessageBox::Cancel)->click();
    });
    inner = platform.MsgBox("Connect the calibrator", MsgBoxIcon::Exclamation, MsgBoxButtons::OKCancel, "Tarvix");
    events.push_back("answered");
  };
  show();
  clickSoon();
  // The click's handler opens the box inside this delay; the queued answer cancels it within the
  // box's own loop.
  waits.Delay(20);
  EXPECT_EQ(inner, MsgBoxResult::Cancel);
  EXPECT_EQ(events, std::vector<std::string>{"answered"});

  answerModalSoon([](QWidget& box) {
    EXPECT_EQ(static_cast<QMessageBox&>(box).text(), "Line one\nLine two");
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  // The box shows "\r\n" as "\n", and Escape on an OK-only box gives OK.
  EXPECT_EQ(platform.MsgBox("Line one\r\nLine two", MsgBoxIcon::Critical, MsgBoxButtons::OK, "Error"),
            MsgBoxResult::OK);
}

// Right after the file dialog closes no window is active (the Extended Meter question, "not a verification file"):
// boxes and modal forms still stand over the main window, the first form shown on its own.
TEST_F(QtPlatformTest, MessageBoxesAndModalFormsStandOverTheMainWindow) {
  QWidget* mainWindow = show().Window();
  // Cancelling the file dialog first leaves no active window for the box and the modal form to
  // attach to.
  answerModalSoon([](QWidget& dialog) { static_cast<QFileDialog&>(dialog).reject(); });
  EXPECT_EQ(platform.OpenFileDialog(), std::nullopt);
  QWidget* boxParent = nullptr;
  answerModalSoon([&](QWidget& box) {
    boxParent = box.parentWidget();
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  platform.MsgBox("File is not a verification file", MsgBoxIcon::Exclamation, MsgBoxButtons::OK, "Tarvix");
  EXPECT_EQ(boxParent, mainWindow);

  forms::Form dialog("frmSC", platform);
  dialog.setClientSize(3000, 2000);
  QTimer::singleShot(0, [&] {
    const QWindow* shown = platform.BinderOf(dialog)->Window()->windowHandle();
    // A missing window handle compares as null, so the test fails instead of dereferencing it.
    EXPECT_EQ(shown ? shown->transientParent() : nullptr, mainWindow->windowHandle());
    // Hiding the form is what lets ShowModal return.
    dialog.setVisible(false);
  });
  platform.ShowModal(dialog);
}

TEST_F(QtPlatformTest, ModalFormReturnsWhenItsOwnHandlerHidesIt) {
  forms::Form dialog("frmSC", platform);
  dialog.setClientSize(3000, 2000);
  auto& ok = dialog.Add<forms::CommandButton>("cmdOK");
  ok.Move(150, 150, 1200, 450);
  ok.Click = [&] {
    // The delay spins the event loop inside the modal form, and ShowModal still returns once the
    // form is hidden.
    waits.Delay(20);  // a wait inside the modal form's handler
    dialog.setVisible(false);
  };
  QTimer::singleShot(0, [&] {
    QWidget* okWidget = platform.BinderOf(dialog)->WidgetOf(ok);
    EXPECT_TRUE(okWidget->window()->isModal());
    const Qt::WindowFlags flags = okWidget->window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QTest::mouseClick(okWidget, Qt::LeftButton);
  });
  platform.ShowModal(dialog);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(platform.BinderOf(dialog)->Window()->isVisible());
}

TEST_F(QtPlatformTest, CloseBoxAsksTheFormAndWithoutAHandlerHidesIt) {
  QWidget* window = show().Window();
  form.QueryClose = [&] { events.push_back("query close"); };
  // With a QueryClose handler, closing only asks the form: both the form and the window stay
  // visible.
  window->close();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(window->isVisible());
  // Without a handler, the close box hides the form and its window.
  form.QueryClose = nullptr;
  window->close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(events, std::vector<std::string>{"query close"});
}

TEST_F(QtPlatformTest, FormDestroyedWhileShownLeavesNoWindowBehind) {
  auto other = std::make_unique<forms::Form>("frmOther", platform);
  other->setClientSize(1500, 1500);
  other->Add<forms::CommandButton>("cmdA").Move(0, 0, 600, 300);
  platform.ShowForm(*other);
  QPointer<QWidget> window = platform.BinderOf(*other)->Window();
  other.reset();
  // Pending events are run so that a window whose deletion was posted is gone before the guarded
  // pointer is checked.
  settle();
  EXPECT_TRUE(window.isNull());
}

TEST_F(QtPlatformTest, FileDialogCancelGivesNothingAndKeepsTheWorkingDirectory) {
  const QString before = QDir::currentPath();
  answerModalSoon([](QWidget& dialog) { static_cast<QFileDialog&>(dialog).reject(); });
  EXPECT_EQ(platform.OpenFileDialog(), std::nullopt);
  EXPECT_EQ(QDir::currentPath(), before);
}

// The chosen path is the file's name on disk (UTF-8), and the same text in a caption shows that name.
TEST_F(QtPlatformTest, FileDialogGivesANonAsciiNameThatOpensAndShowsAsNamed) {
  const QString name = QStringLiteral("pr\u00FCf \u20AC.vfy");
  // The same name as the QString above, written as UTF-8 bytes, so the path on disk matches what
  // the dialog returns.
  const std::filesystem::path onDisk = platform.directory / "pr\xC3\xBC" "f \xE2\x82\xAC.vfy";
  std::ofstream(onDisk) << "x";
  answerModalSoon([&](QWidget& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(platform.directory.string()) +
                                                 QLatin1Char('/') + name);
    static_cast<QDialog&>(dialog).accept();
  });
  const std::optional<std::string> chosen = platform.OpenFileDialog();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, onDisk.string());
  EXPECT_TRUE(std::filesystem::is_regular_file(*chosen));

  auto& label = form.Add<forms::Label>("lblName");
  // The caption built from the returned UTF-8 name must convert back to the dialog's QString.
  label.setCaption(std::filesystem::path(*chosen).filename().string());
  EXPECT_EQ(toQString(label.Caption()), name);
}

TEST_F(QtPlatformTest, MeasuredTextHasOneLineHeightPerLine) {
  const forms::Font font;
  const forms::Size one = platform.MeasureText(font, "Range");
  const forms::Size two = platform.MeasureText(font, "Range\r\nCalibration");
  const forms::Size none = platform.MeasureText(font, "");
  EXPECT_GT(one.Width, 0);
  // Widths are whole pixels given in twips: at 15 twips per pixel, a 40-pixel width is 600.
  EXPECT_EQ(one.Width % TwipsPerPixel, 0);
  EXPECT_EQ(two.Height, 2 * one.Height);
  EXPECT_GT(two.Width, one.Width);
  // Empty text still measures one line high, with zero width.
  EXPECT_EQ(none, (forms::Size{0, one.Height}));
  forms::Font bigger = font;
  bigger.Size = 12;
  EXPECT_GT(platform.MeasureText(bigger, "Range").Height, one.Height);
}

TEST_F(QtPlatformTest, SelfSizingLabelTakesTheSizeItIsDrawnAt) {
  auto& label = form.Add<forms::Label>("lblStatus");
  label.setAutoSize(true);
  label.setCaption("Connected");
  EXPECT_EQ(label.Width(), platform.MeasureText(label.Font(), "Connected").Width);
  EXPECT_EQ(label.Height(), platform.MeasureText(label.Font(), "Connected").Height);
}

TEST_F(QtPlatformTest, SelfSizingLabelHoldsEveryLineItDraws) {
  auto& label = form.Add<forms::Label>("lblStatus");
  label.setAutoSize(true);
  label.setFont({"MS Sans Serif", 12, true});
  label.setCaption("Specified file does not apply to DC\r\nClick \"Browse\" to try a different file");
  // The bounding box wraps at the label's width and is 1000 pixels tall, so the height is not
  // clipped before it is compared.
  const QRect drawn = QFontMetrics(toQFont(label.Font()))
                          .boundingRect(QRect(0, 0, toPixels(label.Width()), 1000),
                                        Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                        toQString(label.Caption()));
  EXPECT_LE(drawn.width(), toPixels(label.Width()));
  EXPECT_LE(drawn.height(), toPixels(label.Height()));
}

TEST_F(QtPlatformTest, SerialPortsAreTerminalDevicesClosedUntilOpened) {
  auto port = platform.CreateSerialPort();
  ASSERT_NE(port, nullptr);
  // A non-null dynamic_cast shows the port is the termios kind.
  EXPECT_NE(dynamic_cast<TermiosSerialPort*>(port.get()), nullptr);
  EXPECT_FALSE(port->PortOpen());
}

TEST_F(QtPlatformTest, TickCountsMillisecondsForward) {
  const std::int32_t start = platform.Tick();
  waits.Delay(30);
  // The 30 ms delay must show as at least 30 elapsed ticks.
  EXPECT_GE(TickElapsed(start, platform.Tick()), 30);
}

TEST_F(QtPlatformTest, VersionComesFromTheBuild) {
  const Version v = platform.ProgramVersion();
  // The expected values are 3.0, the version the build gives.
  EXPECT_EQ(v.Major, 3);
  EXPECT_EQ(v.Minor, 0);
}

using QtPlatformDeathTest = QtPlatformTest;

TEST_F(QtPlatformDeathTest, EndProgramEndsAtOnceFromInsideNestedWaits) {
  // The threadsafe style runs the death test in a newly started copy of the test binary rather
  // than a fork of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        show();
        button.Click = [&] {
          // The program ends from inside a wait nested in the click handler, which is itself
          // running inside the outer 60-second delay.
          waits.Delay(10);
          // The exit code must be 0; reaching the abort below would give a different result.
          platform.EndProgram();
        };
        clickSoon();
        waits.Delay(60000);
        std::abort();  // never reached: the program ended inside the click
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarvix::qt
