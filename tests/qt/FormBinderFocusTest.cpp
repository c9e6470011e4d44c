#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "links/Waits.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "qt/GridView.h"
#include "tests/qt/QtFixture.h"

// The binder's part in focus moves the operator makes: the model's LostFocus and GotFocus, and the input that comes
// while they run.
namespace tarvix::qt {
namespace {

using FormBinderTest = QtFixture;

TEST_F(FormBinderTest, OperatorFocusMovesRunLostFocusBeforeTheClick) {
  auto& text = form.Add<forms::TextBox>("txtA");
  text.Move(150, 150, 1500, 300);
  auto& button = form.Add<forms::CommandButton>("cmdA");
  button.Move(150, 900, 1500, 400);
  text.LostFocus = [&] { events.push_back("lost txtA"); };
  button.GotFocus = [&] { events.push_back("got cmdA"); };
  button.Click = [&] { events.push_back("click cmdA"); };
  show().Window()->activateWindow();
  QTest::mouseClick(&widget(text), Qt::LeftButton);
  EXPECT_EQ(form.ActiveControl(), &text);
  QTest::mouseClick(&widget(button), Qt::LeftButton);
  EXPECT_EQ(events, (std::vector<std::string>{"lost txtA", "got cmdA", "click cmdA"}));
}

// A box's LostFocus that waits for the calibrator runs events. The window system's release of the press that moved
// the focus there, or a key pressed in there, acts once the focus move has ended: LostFocus, GotFocus, then the click
// on what the operator went to, which is not left drawn pressed.
TEST_F(FormBinderTest, ClickThatMovesTheFocusActsOnceTheLostFocusWaitHasEnded) {
  auto& desired = form.Add<forms::TextBox>("txtISDesired");
  desired.Move(150, 150, 1500, 300);
  auto& button = form.Add<forms::CommandButton>("cmdQuit");  // next in the Tab order
  button.Move(150, 600, 1500, 400);
  auto& check = form.Add<forms::CheckBox>("chkTrial");
  check.Move(150, 1200, 1500, 300);
  auto& option = form.Add<forms::OptionButton>("optRange");
  option.Move(150, 1650, 1500, 300);
  auto& box = form.Add<forms::TextBox>("txtReading");
  box.Move(150, 2100, 1500, 300);
  auto& grid = form.Add<forms::FlexGrid>("msgCalibGrid");
  grid.Move(150, 2550, 3000, 1200);
  grid.setFormatString("^Range|^Word;|4-20 mA");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&button, &check, &option, &box, &grid}) {
    c->GotFocus = [this, c] { events.push_back("got " + c->Name()); };
    c->Click = [this, c] { events.push_back("click " + c->Name()); };
  }
  bool sent = false;  // the input under test has come; the wait lasts at least until then, however slow the machine
  desired.LostFocus = [&] {
    const std::int32_t start = platform.Tick();
    while (!sent || TickElapsed(start, platform.Tick()) < 500) platform.WaitForEvents(50);
    events.push_back("lost");
  };
  QWidget* window = show().Window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QWindow* handle = window->windowHandle();

  struct Case {
    const char* name;
    forms::Control* target;
    bool byTab;  // Tab to it, then Space; otherwise a press on it
  };
  const Case cases[] = {
      {"a button", &button, false},   {"a check box", &check, false}, {"an option button", &option, false},
      {"a text box", &box, false},    {"a grid row", &grid, false},   {"Tab to a button, then Space", &button, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desired.SetFocus();
    ASSERT_EQ(window->focusWidget(), &widget(desired));
    events.clear();
    sent = false;
    QWidget& target = widget(*c.target);
    const QPoint centre = c.target == &grid ? static_cast<GridView&>(target).CellRect(1, 1).center()
                                            : target.rect().center();
    const QPoint at = target.mapTo(window, centre);
    QTimer::singleShot(100, [&] {
      if (c.byTab) {
        QTest::keyClick(handle, Qt::Key_Space);
      } else {
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
      }
      sent = true;
    });
    if (c.byTab) {
      QTest::keyClick(handle, Qt::Key_Tab);
    } else {
      QTest::mousePress(handle, Qt::LeftButton, {}, at);
    }
    settle();
    const std::string name = c.target->Name();
    EXPECT_EQ(events, (std::vector<std::string>{"lost", "got " + name, "click " + name}));
    const auto* pushed = qobject_cast<QAbstractButton*>(&target);
    EXPECT_FALSE(pushed && pushed->isDown());
  }
}

// What the focus move holds is its own window's input: a message box its LostFocus opens (the manual calibrator's
// "apply" prompt) takes the window system's click on its OK.
TEST_F(FormBinderTest, MessageBoxThatLostFocusOpensTakesItsAnswer) {
  auto& desired = form.Add<forms::TextBox>("txtISDesired");
  desired.Move(150, 150, 1500, 300);
  auto& button = form.Add<forms::CommandButton>("cmdQuit");
  button.Move(150, 600, 1500, 400);
  button.GotFocus = [this] { events.push_back("got cmdQuit"); };
  desired.LostFocus = [this] {
    answerModalSoon([this](QWidget& box) {
      QAbstractButton* ok = static_cast<QMessageBox&>(box).button(QMessageBox::Ok);
      QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&box, ok->rect().center()));
      if (!box.isVisible()) return;
      events.push_back("box stays");
      static_cast<QMessageBox&>(box).reject();  // a row that fails must not leave the test waiting on the box
    });
    platform.MsgBox("Apply 1400.2 F", MsgBoxIcon::Exclamation, MsgBoxButtons::OK, "Test");
    events.push_back("lost");
  };
  QWidget* window = show().Window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  desired.SetFocus();
  QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(events, (std::vector<std::string>{"lost", "got cmdQuit"}));
}

// Input inside a focus change that waits (a LostFocus applying a desired value, retrying its request until the
// calibrator confirms): a way off acts at once, also when its own press moved the focus, and the request is not sent
// again; every other click waits and acts once the change has ended, where it was made and only on the control that
// was there at its press. No button is left drawn pressed, whatever box the LostFocus opens, and a key held to answer
// that box does not click the button the focus went to. The window system's input, in real time.
TEST_F(FormBinderTest, InputInsideAFocusChangeActsWhereItWasMadeAndAWayOffAtOnce) {
  auto& desired = form.Add<forms::TextBox>("txtISDesired");
  desired.Move(150, 150, 1500, 300);
  auto& page = form.Add<forms::Frame>("fraCalib");
  page.Move(0, 600, 4200, 3900);
  page.setBorder(false);
  auto& calibrate = form.Add<forms::CommandButton>("cmdISCalib", &page);  // next in the Tab order
  calibrate.Move(150, 150, 1500, 400);
  auto& other = form.Add<forms::CommandButton>("cmdISDone", &page);
  other.Move(150, 700, 1500, 400);
  auto& check = form.Add<forms::CheckBox>("chkTrial", &page);
  check.Move(150, 1250, 1500, 300);
  auto& grid = form.Add<forms::FlexGrid>("msgCalibGrid", &page);
  grid.Move(150, 1700, 3000, 1500);
  grid.setFormatString("^Range|^Word;|4-20 mA|0-1 mA|0-10 V|0-5 V");
  auto& nextPage = form.Add<forms::Frame>("fraNext");
  nextPage.Move(0, 600, 4200, 3900);
  nextPage.setBorder(false);
  auto& next = form.Add<forms::CommandButton>("cmdNext", &nextPage);
  next.Move(150, 700, 1500, 400);  // where the first page's Done stands
  auto& proc = form.Add<forms::CommandButton>("cmdCalib");
  proc.Move(4500, 3000, 1200, 400);
  auto& quit = form.Add<forms::CommandButton>("cmdQuit");
  quit.Move(4500, 3600, 1200, 400);
  form.IsWayOff = [&](const forms::Control& c) { return &c == &quit || &c == &proc; };
  bool abandoned = false;
  for (forms::Control* c : std::initializer_list<forms::Control*>{&calibrate, &other, &check, &next, &proc, &quit}) {
    c->GotFocus = [this, c] { events.push_back("got " + c->Name()); };
    c->Click = [this, c, &abandoned, &page, &proc, &quit] {
      events.push_back("click " + c->Name());
      if (c != &proc && c != &quit) return;
      abandoned = true;  // the way off ends the request and leaves the page
      page.setVisible(false);
    };
  }
  grid.GotFocus = [&] { events.push_back("got msgCalibGrid"); };
  grid.Click = [&] { events.push_back("click row " + std::to_string(grid.Row())); };

  // A box the LostFocus opens, before or after its wait; the answer to one opened first sends the rest of the input.
  enum class Box { None, First, Last };
  struct Step {
    int atMs;
    std::function<void()> act;
  };
  struct Case {
    const char* name;
    std::vector<Step> input;  // the operator's, each at its time from the first
    Box box;
    bool changesPage;  // the LostFocus shows another page at the end
    std::vector<std::string> events;
    std::function<void(QWidget&)> answer = nullptr;  // of the box, when not its OK clicked
    bool greysCalibrate = false;  // the LostFocus greys Calibrate for as long as it runs, as a page waiting does
  };
  bool sent = false;  // all the input of a row has come; the wait lasts at least until then
  const Case* row = nullptr;
  std::function<void(QWidget&)> answerBox;
  const auto showBox = [&] {
    answerModalSoon(answerBox);
    platform.MsgBox("Apply 1400.2 F", MsgBoxIcon::Exclamation, MsgBoxButtons::OK, "Test");
    events.push_back("box");
  };
  desired.LostFocus = [&] {
    events.push_back("request");
    if (row->greysCalibrate) calibrate.setEnabled(false);
    if (row->box == Box::First) showBox();
    const std::int32_t start = platform.Tick();
    bool retried = false;
    while (!abandoned && (!sent || TickElapsed(start, platform.Tick()) < 500)) {
      platform.WaitForEvents(50);
      if (sent && !abandoned && !std::exchange(retried, true)) events.push_back("request");  // not confirmed
    }
    if (row->box == Box::Last) showBox();
    events.push_back("lost");
    calibrate.setEnabled(true);
    if (row->changesPage) {
      page.setVisible(false);
      nextPage.setVisible(true);
    }
  };
  QWidget* window = show().Window();
  QWindow* handle = window->windowHandle();

  const auto at = [&](forms::Control& c) {
    QWidget& w = widget(c);
    return w.mapTo(window, &c == &grid ? static_cast<GridView&>(w).CellRect(3, 1).center() : w.rect().center());
  };
  const auto press = [&](forms::Control& c) {
    return [&at, handle, target = &c] { QTest::mousePress(handle, Qt::LeftButton, {}, at(*target)); };
  };
  const auto release = [&](forms::Control& c) {
    return [&at, handle, target = &c] { QTest::mouseRelease(handle, Qt::LeftButton, {}, at(*target)); };
  };
  const auto click = [&](forms::Control& c) {
    return [&at, handle, target = &c] { QTest::mouseClick(handle, Qt::LeftButton, {}, at(*target)); };
  };
  const auto clickOk = [](QWidget& box) {
    QAbstractButton* ok = static_cast<QMessageBox&>(box).button(QMessageBox::Ok);
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&box, ok->rect().center()));
  };
  const auto key = [&](QWindow* to, QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QCoreApplication::sendEvent(to, &event);
  };
  const std::vector<std::string> firstClick{"request", "request", "lost", "got cmdISCalib", "click cmdISCalib"};
  const auto then = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> all = firstClick;
    all.insert(all.end(), more);
    return all;
  };
  // Return goes down on the box, which closes; the key's repeats and its release come to the window.
  const auto returnHeld = [&](QWidget& box) {
    key(box.windowHandle(), QEvent::KeyPress, false);
    QTimer::singleShot(100, [&] {
      for (int i = 0; i < 3; ++i) {
        key(handle, QEvent::KeyRelease, true);
        key(handle, QEvent::KeyPress, true);
      }
      key(handle, QEvent::KeyRelease, false);
      sent = true;
    });
  };
  // The button is let go while the box stands over the window, then the box is answered.
  const auto releasedUnderTheBox = [&](QWidget& box) {
    release(calibrate)();
    clickOk(box);
    sent = true;
  };
  const Step pressCalibrate{0, press(calibrate)};
  const Step releaseCalibrate{100, release(calibrate)};
  const Case cases[] = {
      {"a second click on another button", {pressCalibrate, releaseCalibrate, {150, click(other)}}, Box::None, false,
       then({"got cmdISDone", "click cmdISDone"})},
      {"a second click on a check box", {pressCalibrate, releaseCalibrate, {150, click(check)}}, Box::None, false,
       then({"got chkTrial", "click chkTrial"})},
      {"a second click on grid row 3", {pressCalibrate, releaseCalibrate, {150, click(grid)}}, Box::None, false,
       then({"got msgCalibGrid", "click row 3"})},
      {"a second click on grid row 3, then the pointer moves away",
       {pressCalibrate, releaseCalibrate, {150, click(grid)},
        {200, [&] { QTest::mouseMove(handle, at(quit)); }}},
       Box::None, false, then({"got msgCalibGrid", "click row 3"})},
      {"Quit clicked inside the wait", {pressCalibrate, releaseCalibrate, {150, click(quit)}}, Box::None, false,
       {"request", "got cmdQuit", "click cmdQuit", "lost"}},
      {"a procedure button clicked inside the wait", {pressCalibrate, releaseCalibrate, {150, click(proc)}}, Box::None,
       false, {"request", "got cmdCalib", "click cmdCalib", "lost"}},
      {"Quit, whose press moved the focus", {{0, press(quit)}, {100, release(quit)}}, Box::None, false,
       {"request", "click cmdQuit", "lost", "got cmdQuit"}},
      {"a procedure button, whose press moved the focus", {{0, press(proc)}, {100, release(proc)}}, Box::None, false,
       {"request", "click cmdCalib", "lost", "got cmdCalib"}},
      {"Shift+Tab to Quit, then Space",
       {{0, [&] { QTest::keyClick(handle, Qt::Key_Tab, Qt::ShiftModifier); }},
        {100, [&] { QTest::keyClick(handle, Qt::Key_Space); }}},
       Box::None, false, {"request", "click cmdQuit", "lost", "got cmdQuit"}},
      {"a click waiting while the LostFocus changes the page",
       {pressCalibrate, releaseCalibrate, {150, click(other)}}, Box::None, true,
       {"request", "request", "lost", "got cmdISCalib"}},
      {"a release waiting while the LostFocus asks", {pressCalibrate, releaseCalibrate}, Box::Last, false,
       {"request", "request", "box", "lost", "got cmdISCalib", "click cmdISCalib"}},
      {"a release made while the LostFocus's box stands", {pressCalibrate}, Box::First, false,
       {"request", "box", "request", "lost", "got cmdISCalib", "click cmdISCalib"}, releasedUnderTheBox},
      {"the click that moved the focus, on a button greyed while the LostFocus waits",
       {pressCalibrate, releaseCalibrate}, Box::None, false, firstClick, nullptr, true},
      {"the same, the button let go while the LostFocus's box stands", {pressCalibrate}, Box::First, false,
       {"request", "box", "request", "lost", "got cmdISCalib", "click cmdISCalib"}, releasedUnderTheBox, true},
      {"Return held down to answer the LostFocus's box", {{0, [&] { QTest::keyClick(handle, Qt::Key_Tab); }}},
       Box::First, false, {"request", "box", "request", "lost", "got cmdISCalib"}, returnHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    row = &c;
    page.setVisible(true);
    nextPage.setVisible(false);
    window->activateWindow();  // again after a box
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    desired.SetFocus();
    ASSERT_EQ(window->focusWidget(), &widget(desired));
    events.clear();
    sent = false;
    abandoned = false;
    answerBox = c.answer ? c.answer : clickOk;
    for (const Step& step : c.input) {
      if (step.atMs > 0) QTimer::singleShot(step.atMs, step.act);
    }
    QTimer::singleShot(c.input.back().atMs, [&] { sent = sent || c.box != Box::First; });
    c.input.front().act();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent; }, 5000));
    QTest::qWait(100);  // what waited has gone on
    EXPECT_EQ(events, c.events);
    for (forms::Control* b : std::initializer_list<forms::Control*>{&calibrate, &other, &next, &proc, &quit}) {
      EXPECT_FALSE(static_cast<QAbstractButton&>(widget(*b)).isDown()) << b->Name();
    }
  }
}

}  // namespace
}  // namespace tarvix::qt
