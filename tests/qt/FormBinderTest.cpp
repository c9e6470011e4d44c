#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTabBar>
#include <QWindow>

#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "qt/GridView.h"
#include "qt/QtConvert.h"
#include "qt/TabStripWidget.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

using FormBinderTest = QtFixture;

TEST(QtConvertTest, LegacyColoursBecomeTheirScreenColours) {
  struct Case {
    const char* name;
    forms::Colour legacy;
    QColor screen;
  };
  const Case cases[] = {
      {"cyan", 0xFFFF00, QColor(0, 255, 255)},
      {"green", 0xFF00, QColor(0, 255, 0)},
      {"red", 0xFF, QColor(255, 0, 0)},
      {"yellow", 0xFFFF, QColor(255, 255, 0)},
      {"blue-green-red order", 0x123456, QColor(0x56, 0x34, 0x12)},
      {"scroll-bar grey", 0x80000000, QColor(200, 200, 200)},
      {"window background", 0x80000005, QColor(255, 255, 255)},
      {"window text", 0x80000008, QColor(0, 0, 0)},
      {"button face", 0x8000000F, QColor(240, 240, 240)},
      {"button text", 0x80000012, QColor(0, 0, 0)},
      {"info background", 0x80000018, QColor(255, 255, 225)},
  };
  for (const Case& c : cases) EXPECT_EQ(toQColor(c.legacy), c.screen) << c.name;
  EXPECT_NE(toQColor(forms::colours::ScrollBars), toQColor(forms::colours::ButtonFace));
}

TEST_F(FormBinderTest, WindowTakesTheFormsCaptionAndClientSizeInPixels) {
  FormBinder& binder = show();
  EXPECT_EQ(binder.Window()->size(), QSize(400, 300));
  EXPECT_EQ(binder.Window()->windowTitle(), "Test");
  form.setCaption("Tarvix - Version 3.0");
  EXPECT_EQ(binder.Window()->windowTitle(), "Tarvix - Version 3.0");
  form.setBackColor(0xC0C000);  // &HC0C000: blue 192, green 192
  EXPECT_EQ(binder.Window()->palette().color(QPalette::Window), QColor(0, 192, 192));
  settle();
  EXPECT_EQ(colourAt(3000, 2250), QColor(0, 192, 192));  // painted, not only set
  form.setVisible(false);
  EXPECT_FALSE(binder.Window()->isVisible());
}

TEST_F(FormBinderTest, ControlsStandAtTheirTwipsInPixelsRelativeToTheirContainer) {
  auto& frame = form.Add<forms::Frame>("fraA");
  frame.Move(1500, 750, 3000, 2250);
  auto& button = form.Add<forms::CommandButton>("cmdA", &frame);
  button.Move(150, 300, 1200, 450);
  EXPECT_EQ(widget(frame).geometry(), QRect(100, 50, 200, 150));
  EXPECT_EQ(widget(button).geometry(), QRect(10, 20, 80, 30));
  button.setTop(600);
  EXPECT_EQ(widget(button).geometry(), QRect(10, 40, 80, 30));
}

TEST_F(FormBinderTest, ParkedOrHiddenContainersHideWhatTheyHold) {
  auto& page = form.Add<forms::Frame>("fraCalib", nullptr, 4);
  page.Move(forms::ParkedLeft, 600, 3000, 2000);
  auto& button = form.Add<forms::CommandButton>("cmdReady", &page);
  button.Move(100, 100, 1000, 400);
  show();
  EXPECT_FALSE(widget(page).isVisible());
  EXPECT_FALSE(widget(button).isVisible());

  page.setLeft(1760);
  EXPECT_TRUE(widget(button).isVisible());
  page.setVisible(false);
  EXPECT_FALSE(widget(button).isVisible());
  page.setVisible(true);
  button.setLeft(forms::ParkedLeft);
  EXPECT_FALSE(widget(button).isVisible());
  EXPECT_EQ(button.Left(), forms::ParkedLeft);
}

// Jumper headers and option buttons that reach the edge of their bordered frame leave its line whole.
TEST_F(FormBinderTest, FrameBorderStaysWholeOverControlsReachingIntoIt) {
  auto& frame = form.Add<forms::Frame>("fraTabSelect");
  frame.Move(1500, 750, 3000, 1500);  // 200 x 100 pixels
  auto& option = form.Add<forms::OptionButton>("optTabSelect", &frame, 1);
  option.Move(1500, 450, 1500, 300);  // up to the frame's right edge
  option.setBackColor(forms::colours::Yellow);
  auto& header = form.Add<forms::Frame>("fraJ", &frame, 12);
  header.Move(0, 900, 1200, 600);  // over the left and bottom edges
  header.setBorder(false);
  header.setBackColor(forms::colours::Cyan);
  show();
  settle();
  const QColor line = toQColor(ButtonShadow);
  EXPECT_EQ(colourAt(1500 + 3000 - 30, 750 + 600), line);   // right edge beside the option
  EXPECT_EQ(colourAt(1500, 750 + 1200), line);              // left edge beside the header
  EXPECT_EQ(colourAt(1500 + 600, 750 + 1500 - 30), line);   // bottom edge under the header
  EXPECT_EQ(colourAt(1500 + 600, 750 + 1200), QColor(0, 255, 255));  // the header itself still shows

  // Clicks pass through the line's layer to the control beneath.
  option.Click = [&] { events.push_back("click"); };
  QWindow* window = show().Window()->windowHandle();
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(toPixels(1500 + 2000), toPixels(750 + 600)));
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

TEST_F(FormBinderTest, ButtonShowsCaptionWithLineBreaksAndItsBackColour) {
  auto& button = form.Add<forms::CommandButton>("cmdCalib", nullptr, 0);
  button.Move(150, 150, 1560, 600);
  button.setCaption("Range" "\r\n" "Calibration");
  button.setBackColor(forms::colours::InfoBackground);
  auto& push = static_cast<QPushButton&>(widget(button));
  EXPECT_EQ(push.text(), "Range\nCalibration");
  EXPECT_EQ(push.palette().color(QPalette::Button), QColor(255, 255, 225));
  button.setCaption("");
  EXPECT_EQ(push.text(), "");
}

TEST_F(FormBinderTest, ClickOnAButtonReachesItsHandlerOnlyWhenEnabled) {
  forms::ControlArray<forms::CommandButton> cmdCalib("cmdCalib");
  auto& button = cmdCalib.Add(form, 3, nullptr);
  button.Move(150, 150, 1560, 400);
  cmdCalib.Click = [&](int index) { events.push_back("click " + std::to_string(index)); };
  QTest::mouseClick(&widget(button), Qt::LeftButton);
  button.setEnabled(false);
  QTest::mouseClick(&widget(button), Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>{"click 3"});
}

TEST_F(FormBinderTest, EnterOrSpaceOnTheFocusedButtonClicksIt) {
  auto& ready = form.Add<forms::CommandButton>("cmdReady");
  ready.Move(150, 150, 1500, 400);
  ready.Click = [&] { events.push_back("click"); };
  QWidget& button = widget(ready);
  QTest::keyClick(&button, Qt::Key_Return);
  QTest::keyClick(&button, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "click", "click"}));
}

// Held down, a key repeats; some X servers report the repeats as fresh presses. Only letting go clicks, and only on
// the button the key went down on: a release that lands on the next step's Ready must not start it.
TEST_F(FormBinderTest, EnterHeldDownClicksOnceAndOnlyWhereItWentDown) {
  auto& accept = form.Add<forms::CommandButton>("cmdAccept");
  accept.Move(150, 150, 1500, 400);
  auto& ready = form.Add<forms::CommandButton>("cmdReady");
  ready.Move(150, 900, 1500, 400);
  accept.Click = [&] { events.push_back("click cmdAccept"); };
  ready.Click = [&] { events.push_back("click cmdReady"); };
  QWidget* window = show().Window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  QWidget& acceptButton = widget(accept);
  QTest::keyPress(&acceptButton, Qt::Key_Return);
  QTest::keyPress(&acceptButton, Qt::Key_Return);
  QTest::keyPress(&acceptButton, Qt::Key_Return);
  EXPECT_TRUE(events.empty());
  QTest::keyRelease(&acceptButton, Qt::Key_Return);
  EXPECT_EQ(events, std::vector<std::string>{"click cmdAccept"});

  QTest::keyPress(&acceptButton, Qt::Key_Return);
  ready.SetFocus();  // the handler moved on to the next step
  QTest::keyRelease(&widget(ready), Qt::Key_Return);
  QTest::keyRelease(&acceptButton, Qt::Key_Return);
  EXPECT_EQ(events, std::vector<std::string>{"click cmdAccept"});
}

// The page's Repeat button is disabled while a trial runs and enabled again for the live reading; the model keeps the
// focus on it throughout. A Space pressed then must repeat, never reach the Reset button beside it.
TEST_F(FormBinderTest, KeyboardFocusFollowsTheModelWhenItsControlIsDisabledAndEnabledAgain) {
  auto& repeat = form.Add<forms::CommandButton>("cmdRepeat");
  repeat.Move(150, 150, 1500, 400);
  auto& reset = form.Add<forms::CommandButton>("cmdStopReset");
  reset.Move(1800, 150, 1500, 400);
  repeat.Click = [&] { events.push_back("click cmdRepeat"); };
  reset.Click = [&] { events.push_back("click cmdStopReset"); };
  QWidget* window = show().Window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  repeat.SetFocus();
  ASSERT_EQ(window->focusWidget(), &widget(repeat));

  repeat.setEnabled(false);
  EXPECT_EQ(window->focusWidget(), nullptr);
  repeat.setEnabled(true);
  EXPECT_EQ(window->focusWidget(), &widget(repeat));
  QTest::keyClick(window->focusWidget(), Qt::Key_Space);
  EXPECT_EQ(events, std::vector<std::string>{"click cmdRepeat"});
}

// Hiding the focused control, or parking the page that holds it, leaves the model with no focused control (or one the
// operator cannot reach): the keyboard focus goes nowhere rather than to a neighbour Qt picks.
TEST_F(FormBinderTest, KeyboardFocusGoesNowhereWhenTheFocusedControlLeavesTheScreen) {
  auto& page = form.Add<forms::Frame>("fraCalib", nullptr, 4);
  page.Move(0, 0, 6000, 2000);
  auto& option = form.Add<forms::OptionButton>("optTabSelect", &page, 1);
  option.Move(150, 150, 1500, 300);
  auto& ready = form.Add<forms::CommandButton>("cmdReady", &page);
  ready.Move(150, 900, 1500, 400);
  auto& quit = form.Add<forms::CommandButton>("cmdQuit");
  quit.Move(150, 3000, 1500, 400);
  QWidget* window = show().Window();
  window->activateWindow();

  option.SetFocus();
  option.setVisible(false);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(window->focusWidget(), nullptr);

  ready.SetFocus();
  page.setLeft(forms::ParkedLeft);
  EXPECT_EQ(window->focusWidget(), nullptr);
  page.setLeft(1760);
  EXPECT_EQ(window->focusWidget(), &widget(ready));
}

TEST_F(FormBinderTest, DisabledButtonCaptionStaysReadableOnItsHighlight) {
  auto& button = form.Add<forms::CommandButton>("cmdCalib", nullptr, 3);
  button.Move(150, 150, 1560, 400);
  button.setCaption("REF (200 mV)");
  button.setBackColor(forms::colours::Cyan);
  button.setEnabled(false);
  show();
  settle();
  const QImage image = widget(button).grab().toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  }
  EXPECT_LT(darkest, 128);  // grey text, not a pale shade lost on the cyan
}

TEST_F(FormBinderTest, TypedKeysPassKeyPressAndEditAtTheCaret) {
  auto& text = form.Add<forms::TextBox>("txtValue");
  text.Move(150, 150, 1500, 300);
  text.KeyPress = [](int& key) {
    if ((key < '0' || key > '9') && key != forms::TextBox::KeyBackspace) key = 0;
  };
  std::vector<std::string> changes;
  text.Change = [&] { changes.push_back(text.Text()); };
  auto& edit = static_cast<QLineEdit&>(widget(text));
  QTest::keyClicks(&edit, "1a2");
  EXPECT_EQ(text.Text(), "12");
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(edit.cursorPosition(), 2);

  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClicks(&edit, "9");
  EXPECT_EQ(text.Text(), "912");
  EXPECT_EQ(edit.cursorPosition(), 1);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(text.Text(), "12");
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "912", "12"}));
}

TEST_F(FormBinderTest, EnterReachesKeyPressAndCodeSetTextShowsWithoutEcho) {
  auto& text = form.Add<forms::TextBox>("txtAddr");
  text.Move(150, 150, 1500, 300);
  int changes = 0;
  text.Change = [&] { ++changes; };
  text.KeyPress = [&](int& key) {
    if (key == forms::TextBox::KeyEnter) events.push_back("enter");
  };
  auto& edit = static_cast<QLineEdit&>(widget(text));
  text.setText("3F");
  EXPECT_EQ(edit.text(), "3F");
  EXPECT_EQ(changes, 1);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(events, std::vector<std::string>{"enter"});
  EXPECT_EQ(text.Text(), "3F");
  EXPECT_EQ(changes, 1);
}

TEST_F(FormBinderTest, OptionClickFollowsTheModelsGroup) {
  forms::ControlArray<forms::OptionButton> opt("optSC");
  auto& a = opt.Add(form, 0, nullptr);
  auto& b = opt.Add(form, 1, nullptr);
  a.Move(150, 150, 1500, 300);
  b.Move(150, 600, 1500, 300);
  a.setCaption("DC");
  b.setCaption("AC");
  opt.Click = [&](int index) { events.push_back("click " + std::to_string(index)); };
  a.setValue(true);
  auto& radioA = static_cast<QRadioButton&>(widget(a));
  auto& radioB = static_cast<QRadioButton&>(widget(b));
  EXPECT_TRUE(radioA.isChecked());

  QTest::mouseClick(&radioB, Qt::LeftButton);
  EXPECT_TRUE(b.Value());
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(radioB.isChecked());
  EXPECT_FALSE(radioA.isChecked());
  QTest::mouseClick(&radioB, Qt::LeftButton);  // a second click leaves it selected
  EXPECT_TRUE(radioB.isChecked());
  EXPECT_EQ(events, (std::vector<std::string>{"click 0", "click 1"}));
}

TEST_F(FormBinderTest, LabelsAndShapesArePaintedBeneathWindowedControls) {
  auto& box = form.Add<forms::Shape>("shpInst", nullptr, 4);
  box.Move(300, 300, 3000, 1500);
  box.setFilled(true);
  box.setFillColor(forms::colours::Cyan);
  auto& label = form.Add<forms::Label>("lblInst", nullptr, 4);
  label.Move(600, 600, 1500, 300);
  label.setTransparent(true);
  auto& button = form.Add<forms::CommandButton>("cmdA");
  button.Move(2400, 300, 1500, 600);
  button.setBackColor(forms::colours::Red);
  show();
  settle();
  EXPECT_EQ(colourAt(2000, 1500), QColor(0, 255, 255));  // the box
  EXPECT_EQ(colourAt(2000, 870), QColor(0, 255, 255));   // through the transparent label, right of its text
  EXPECT_NE(colourAt(3000, 600), QColor(0, 255, 255));   // the button stands above the box

  label.setTransparent(false);
  settle();
  EXPECT_EQ(colourAt(2000, 870), QColor(240, 240, 240));  // the label's own button-face back colour
  box.setFillColor(forms::colours::Green);
  settle();
  EXPECT_EQ(colourAt(2000, 1500), QColor(0, 255, 0));
}

TEST_F(FormBinderTest, ClickOnALabelReachesItsHandler) {
  forms::ControlArray<forms::Label> lblMemVal("lblMemVal");
  auto& label = lblMemVal.Add(form, 7, nullptr);
  label.Move(1500, 1500, 1500, 300);
  label.setCaption("0000");
  lblMemVal.Click = [&](int index) { events.push_back("click " + std::to_string(index)); };
  QWidget* window = show().Window();
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(toPixels(2000), toPixels(1600)));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(toPixels(500), toPixels(500)));
  EXPECT_EQ(events, std::vector<std::string>{"click 7"});
}

// "Calibrator Output" toggles the simulators on each click: a double click must not toggle them back.
TEST_F(FormBinderTest, DoubleClickOnALabelIsOneClick) {
  auto& label = form.Add<forms::Label>("lblCalOut");
  label.Move(1500, 1500, 1500, 300);
  label.Click = [&] { events.push_back("click"); };
  doubleClick(show().Window(), QPoint(toPixels(2000), toPixels(1600)));
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

// The second press of a double click acts only on a control that was there at the first press, enabled and
// unchanged: a button that stays (a digit pressed twice), the neighbouring button clicked quickly at their shared
// edge, a button that the click switched off and on again before the screen could show it. What the click put under
// the pointer (Init NVM's Done, then First Cycle's), enabled again after the screen showed it grey (the verification
// OK), re-captioned, or a message box, does not take it, nor does the button that a box's OK stood over: the operator
// aimed that press at what was there before. The window system's own double click.
TEST_F(FormBinderTest, SecondPressOfADoubleClickActsOnlyOnWhatWasThere) {
  enum class Next {
    Stays, Neighbour, OffAndOnAtOnce, OffAndOnOnScreen, Recaptioned,
    Button, PageButton, CheckBox, TextBox, Grid, MessageBox, BeneathABox,
  };
  struct Case {
    const char* name;
    Next next;
    std::vector<std::string> clicks;  // what the double click reached
  };
  const std::vector<std::string> once{"click A"};
  const std::vector<std::string> twice{"click A", "click A"};
  const Case cases[] = {
      {"the button stays", Next::Stays, twice},
      {"the neighbouring button, there all along", Next::Neighbour, {"click A", "click B"}},
      {"the button disabled and enabled again at once", Next::OffAndOnAtOnce, twice},
      {"the button enabled again after the screen showed it disabled", Next::OffAndOnOnScreen, once},
      {"the button re-captioned", Next::Recaptioned, once},
      {"a button in its place", Next::Button, once},
      {"the next page's button in its place", Next::PageButton, once},
      {"a check box in its place", Next::CheckBox, once},
      {"a text box in its place", Next::TextBox, once},
      {"a grid row in its place", Next::Grid, once},
      {"a message box under the pointer", Next::MessageBox, {"click A", "box stays", "box answered"}},
      {"the button beneath a box whose OK took the first click", Next::BeneathABox, {"box answered"}},
  };
  QWindow* window = show().Window()->windowHandle();
  const QPoint pointer(toPixels(150 + 150 + 4000), toPixels(100 + 150 + 300));
  // Moves the box so that its OK stands under the pointer; where the pointer is in the box's window.
  const auto okUnderPointer = [&](QWidget& box) {
    QAbstractButton* ok = static_cast<QMessageBox&>(box).button(QMessageBox::Ok);
    const QPoint target = window->mapToGlobal(pointer);
    box.move(box.pos() + target - ok->mapToGlobal(ok->rect().center()));
    const QPoint at = box.windowHandle()->mapFromGlobal(target);
    EXPECT_EQ(box.childAt(at), ok);
    return at;
  };
  const auto showBox = [&] {
    platform.MsgBox("Apply the negative input", MsgBoxIcon::Information, MsgBoxButtons::OK, "Test");
    events.push_back("box answered");
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    const std::string n = std::to_string(++row);
    // Two pages at the same place, each a frame; A on the first, and what A's click shows at A's place.
    auto& pageA = form.Add<forms::Frame>("fraA" + n);
    auto& pageB = form.Add<forms::Frame>("fraB" + n);
    for (forms::Frame* page : {&pageA, &pageB}) page->Move(150, 100, 5700, 700);
    pageB.setVisible(false);
    auto& a = form.Add<forms::CommandButton>("cmdA" + n, &pageA);
    a.setCaption("A");
    forms::Control* b = &a;
    forms::Control* container = c.next == Next::PageButton ? &pageB : &pageA;
    switch (c.next) {
      case Next::Button:
      case Next::PageButton:
      case Next::Neighbour:
        b = &form.Add<forms::CommandButton>("cmdB" + n, container);
        break;
      case Next::CheckBox:
        b = &form.Add<forms::CheckBox>("chkB" + n, container);
        break;
      case Next::TextBox:
        b = &form.Add<forms::TextBox>("txtB" + n, container);
        break;
      case Next::Grid: {
        auto& grid = form.Add<forms::FlexGrid>("msgB" + n, container);
        grid.setFormatString("^Range|^Gain;|4-20 mA");
        grid.setColWidth(0, 1500);
        grid.setColWidth(1, 3900);
        grid.setRowHeight(0, 150);
        b = &grid;
        break;
      }
      default:
        break;
    }
    a.Move(150, 150, c.next == Next::Neighbour ? 2700 : 5400, 450);
    if (c.next == Next::Neighbour) {
      b->Move(2850, 150, 2700, 450);
    } else if (b != &a) {
      b->Move(150, 150, 5400, 450);
      b->setVisible(c.next == Next::PageButton);
    }
    a.Click = [&] {
      events.push_back("click A");
      switch (c.next) {
        case Next::Stays:
        case Next::Neighbour:
        case Next::BeneathABox:
          break;
        case Next::OffAndOnAtOnce:
          a.setEnabled(false);
          a.setEnabled(true);
          break;
        case Next::OffAndOnOnScreen:
          a.setEnabled(false);
          settle();  // the reading's wait
          a.setEnabled(true);
          break;
        case Next::Recaptioned:
          a.setCaption("Next");
          break;
        case Next::MessageBox:
          // Inside the first click's release QTest has not moved its clock on: this click is the double click's
          // second, on the box's OK. A row that fails must not leave the test waiting on the box.
          answerModalSoon([&](QWidget& box) {
            const QPoint at = okUnderPointer(box);
            QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, at);
            events.push_back(box.isVisible() ? "box stays" : "box took it");
            if (box.isVisible()) QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, at);  // one of its own
            if (box.isVisible()) static_cast<QMessageBox&>(box).reject();
          });
          showBox();
          break;
        default:
          a.setVisible(false);
          b->setVisible(true);
          pageA.setVisible(c.next != Next::PageButton);
          pageB.setVisible(c.next == Next::PageButton);
      }
    };
    if (b != &a) b->Click = [&] { events.push_back("click B"); };
    if (c.next == Next::Grid) {
      auto cell = static_cast<GridView&>(widget(*b)).CellAt(widget(*b).mapFrom(show().Window(), pointer));
      ASSERT_TRUE(cell && cell->row == 1 && cell->col == 1);
    }

    if (c.next == Next::MessageBox) {
      QTest::mouseClick(window, Qt::LeftButton, {}, pointer);
    } else if (c.next == Next::BeneathABox) {
      answerModalSoon([&](QWidget& box) {
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, okUnderPointer(box));
      });
      showBox();
      secondClick(window, pointer);
    } else if (c.next == Next::Neighbour) {
      // Two pixels apart across the shared edge, well within the double-click distance.
      const QPoint edge = widget(*b).mapTo(show().Window(), QPoint(0, widget(*b).height() / 2));
      ASSERT_GE(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 2);
      QTest::mouseClick(window, Qt::LeftButton, {}, edge - QPoint(1, 0));
      secondClick(window, edge + QPoint(1, 0));
    } else {
      QTest::mouseDClick(window, Qt::LeftButton, {}, pointer);
    }
    EXPECT_EQ(events, c.clicks);
    if (c.next != Next::MessageBox) {
      QTest::mouseClick(window, Qt::LeftButton, {}, pointer);  // what is there now takes a click of its own
      EXPECT_EQ(events.back(), b == &a ? "click A" : "click B");
    }
    pageA.setVisible(false);  // out of the next row's way
    pageB.setVisible(false);
  }
}

TEST_F(FormBinderTest, ImageShowsItsNumberedPictureWhenThereIsOne) {
  auto& image = form.Add<forms::Image>("imgPins");
  image.Move(1500, 1500, 600, 600);
  show();
  settle();
  EXPECT_EQ(colourAt(1800, 1800), QColor(240, 240, 240));
  image.setPicture(999);  // a red test picture, stretched over the control
  settle();
  EXPECT_EQ(colourAt(1800, 1800), QColor(255, 0, 0));
  image.setPicture(998);  // none such
  settle();
  EXPECT_EQ(colourAt(1800, 1800), QColor(240, 240, 240));
}

TEST(PictureResourcesTest, EveryPictureOfTheResourcesFolderIsBuiltIn) {
  for (const auto& entry : std::filesystem::directory_iterator(TARVIX_PICTURES)) {
    if (entry.path().extension() != ".png") continue;
    const QString resource = QStringLiteral(":/pictures/") + QString::fromStdString(entry.path().filename().string());
    EXPECT_FALSE(QPixmap(resource).isNull()) << resource.toStdString();
  }
}

TEST_F(FormBinderTest, TabStripIsOneSurfaceAndTabClicksReachTheModel) {
  auto& tab = form.Add<forms::TabStrip>("tabCalib");
  tab.Move(0, 0, 6000, 4500);
  tab.setTabs(3);
  tab.setTabCaption(0, "DC");
  tab.setTabCaption(1, "AC");
  tab.setTabCaption(2, "LC");
  auto& button = form.Add<forms::CommandButton>("cmdQuit", &tab);
  button.Move(4500, 3600, 1000, 600);
  tab.TabClick = [&](int previous) { events.push_back("from " + std::to_string(previous)); };
  auto& strip = static_cast<TabStripWidget&>(widget(tab));
  QTabBar& bar = strip.Bar();
  ASSERT_EQ(bar.count(), 3);
  EXPECT_EQ(bar.tabText(1), "AC");

  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center());
  EXPECT_EQ(tab.Tab(), 2);
  EXPECT_TRUE(widget(button).isVisible());  // the same surface under every tab
  tab.setTab(0);                            // from code: the bar follows without a second event
  EXPECT_EQ(bar.currentIndex(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"from 0", "from 2"}));

  tab.setEnabled(false);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
  EXPECT_EQ(tab.Tab(), 0);
  EXPECT_EQ(bar.currentIndex(), 0);
}

class GridViewTest : public QtFixture {
 protected:
  forms::FlexGrid& grid = form.Add<forms::FlexGrid>("msgVFNom");
  void SetUp() override {
    QtFixture::SetUp();
    grid.Move(300, 300, 5100, 1800);  // 340 x 120 pixels
    grid.setFormatString("^Range|^Gain|^Result;|4-20 mA|0-1 mA|0-10 V");
    grid.setColWidth(0, 1500);
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 1500);
    grid.Click = [this] { events.push_back("click row " + std::to_string(grid.Row())); };
  }
  GridView& view() { return static_cast<GridView&>(widget(grid)); }
  void clickCell(int row, int col) {
    QTest::mouseClick(&view(), Qt::LeftButton, {}, view().CellRect(row, col).center());
  }
};

TEST_F(GridViewTest, CellsStandAtTheirWidthsAndHeightsInTwips) {
  grid.setRowHeight(0, 450);
  EXPECT_EQ(view().CellRect(0, 0).size(), QSize(100, 30));
  EXPECT_EQ(view().CellRect(1, 2).size(), QSize(100, 16));
  EXPECT_EQ(view().CellRect(1, 2).topLeft() - view().CellRect(0, 0).topLeft(), QPoint(200, 30));
}

TEST_F(GridViewTest, ClickSetsRowButAClickOnTheHeaderRowLeavesIt) {
  clickCell(2, 1);
  EXPECT_EQ(grid.Row(), 2);
  clickCell(0, 1);
  EXPECT_EQ(grid.Row(), 2);
  clickCell(3, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"click row 2", "click row 2", "click row 3"}));
}

TEST_F(GridViewTest, DoubleClickChoosesTheRowOnce) {
  doubleClick(&view(), view().CellRect(2, 1).center());
  clickCell(3, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"click row 2", "click row 3"}));
}

TEST_F(GridViewTest, CellColoursAndTextsAreShown) {
  grid.setRow(2);
  grid.setCol(1);
  grid.setCellBackColor(forms::colours::Cyan);
  grid.setTextMatrix(2, 2, "PASS");
  show();
  settle();
  const QImage image = view().grab().toImage();
  EXPECT_EQ(image.pixelColor(view().CellRect(2, 1).topLeft() + QPoint(3, 3)), QColor(0, 255, 255));
  EXPECT_EQ(image.pixelColor(view().CellRect(1, 1).topLeft() + QPoint(3, 3)), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(view().CellRect(0, 1).topLeft() + QPoint(3, 3)), QColor(240, 240, 240));
}

TEST_F(GridViewTest, TopRowScrollsTheDataRowsUnderTheFixedRow) {
  for (int i = 0; i < 20; ++i) grid.AddItem("\tR" + std::to_string(i), grid.Rows());
  grid.setTopRow(10);
  EXPECT_EQ(view().ShownTopRow(), 10);
  EXPECT_TRUE(view().CellRect(9, 1).isEmpty());
  EXPECT_EQ(view().CellRect(10, 1).top(), view().CellRect(0, 1).bottom() + 1);
  clickCell(10, 1);
  EXPECT_EQ(grid.Row(), 10);

  grid.setTopRow(grid.Rows() - 1);  // the newest row in view, with the rows before it filling the grid
  EXPECT_LT(view().ShownTopRow(), grid.Rows() - 1);
  EXPECT_FALSE(view().CellRect(grid.Rows() - 1, 1).isEmpty());
  EXPECT_FALSE(view().CellRect(view().ShownTopRow(), 1).isEmpty());
}

// A grid designed with little room to spare (as the trial grids are) still shows all of its last column when the
// scroll bar comes: the columns give up the bar's width between them instead of the last one going under it.
TEST_F(GridViewTest, TheScrollBarCoversNoColumn) {
  grid.setColWidth(2, 1995);  // the columns leave five pixels of the grid free, less than the bar needs
  for (int i = 0; i < 20; ++i) grid.AddItem("\tR" + std::to_string(i) + "\t-31280", grid.Rows());
  const QScrollBar* bar = view().findChild<QScrollBar*>();
  ASSERT_TRUE(bar != nullptr && bar->isVisibleTo(&view()));
  const int row = view().ShownTopRow();
  const QRect last = view().CellRect(row, 2);
  EXPECT_LT(last.right(), bar->geometry().left());
  EXPECT_GE(last.width(), 120);
  EXPECT_EQ(view().CellRect(row, 1).right() + 1, last.left());
  EXPECT_EQ(view().CellRect(row, 0).left(), 1);
  clickCell(row, 2);
  EXPECT_EQ(events.back(), "click row " + std::to_string(row));
}

}  // namespace
}  // namespace tarvix::qt
