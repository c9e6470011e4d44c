#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "qt/GridView.h"
#include "qt/QtConvert.h"
#include "tests/qt/ProgramWindowFixture.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

using LockedFrameTest = QtFixture;

// A page is locked by disabling its frame: in the real window nothing on it takes a click or a key, and everything
// on it shows disabled. Enabled again, each control acts.
TEST_F(LockedFrameTest, NothingInADisabledFrameTakesAClickOrAKey) {
  auto& page = form.Add<forms::Frame>("fraCalib", nullptr, 4);
  page.Move(0, 0, 6000, 4500);
  page.setBorder(false);
  auto& button = form.Add<forms::CommandButton>("cmdReady", &page);
  button.Move(300, 300, 1500, 450);
  button.setCaption("Ready");
  auto& box = form.Add<forms::TextBox>("txtReading", &page);
  box.Move(300, 1050, 1500, 400);
  auto& option = form.Add<forms::OptionButton>("optRange", &page);
  option.Move(300, 1650, 1500, 300);
  option.setCaption("2 V");
  auto& grid = form.Add<forms::FlexGrid>("msgCalibGrid", &page);
  grid.Move(2400, 300, 3000, 1500);
  grid.setFormatString("|^Word;|1|2");
  auto& label = form.Add<forms::Label>("lblReading", &page);
  label.Move(300, 2400, 1500, 300);
  label.setCaption("1.000");
  button.Click = [this] { events.push_back("button"); };
  box.KeyPress = [this](int&) { events.push_back("key"); };
  option.Click = [this] { events.push_back("option"); };
  grid.Click = [this] { events.push_back("grid"); };
  label.Click = [this] { events.push_back("label"); };
  QWidget* window = show().Window();

  const auto operate = [&] {
    QTest::mouseClick(&widget(button), Qt::LeftButton);
    QTest::keyClick(&widget(button), Qt::Key_Space);
    QTest::mouseClick(&widget(box), Qt::LeftButton);
    QTest::keyClicks(&widget(box), "1");
    QTest::mouseClick(&widget(option), Qt::LeftButton);
    auto& view = static_cast<GridView&>(widget(grid));
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.CellRect(1, 1).center());
    // A painted label is found under the pointer by the window, as the window system's click is.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(toPixels(600), toPixels(2500)));
  };
  page.setEnabled(false);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&button, &box, &option, &grid}) {
    EXPECT_FALSE(widget(*c).isEnabled()) << c->Name();
  }
  operate();
  settle();
  EXPECT_EQ(events, std::vector<std::string>());

  page.setEnabled(true);
  operate();
  EXPECT_EQ(events, (std::vector<std::string>{"button", "button", "key", "option", "grid", "label"}));
}

// The range page left by a procedure button while the output is not known to be off: the standby's wait runs in
// the real event loop with the page still shown, its Ready shown disabled and deaf to mouse and keys. The next
// step's Ready, the same button, acts again.
using LeavingPageWindowTest = ProgramWindowFixture;

TEST_F(LeavingPageWindowTest, ThePageLeftTakesNoClickInsideTheWayOffsStandby) {
  ConnectSimulated(0x0001);
  auto& page = program.rangeCalibration();
  QTest::mouseClick(widget(main.cmdCalib(4)), Qt::LeftButton);  // "2 V"
  ASSERT_TRUE(main.fraCalib(RangeCalibrationPage::CalibPage).Visible());
  ASSERT_TRUE(page.cmdReady.Enabled());
  int readyClicks = 0;
  page.cmdReady.Click = [&readyClicks] { ++readyClicks; };
  // The output is no longer known to be off, and the standby polls in real time.
  program.calibrator().CalOutputSafe = false;
  program.waits().DelaysEnabled = true;

  bool shownDisabled = false;
  When([this] { return !program.calibrator().CalOutputSafe; },  // the standby waits for its confirmation
       [&] {
         shownDisabled = !widget(page.cmdReady)->isEnabled();
         Save("range-left-locked.png");
         QTest::mouseClick(widget(page.cmdReady), Qt::LeftButton);
         QTest::keyClick(widget(page.cmdReady), Qt::Key_Space);
         program.waits().DelaysEnabled = false;
       });
  QTest::mouseClick(widget(main.cmdCalib(5)), Qt::LeftButton);  // "20 V"
  EXPECT_TRUE(shownDisabled);
  EXPECT_EQ(readyClicks, 0);
  EXPECT_EQ(main.CurrentButton, 5);
  EXPECT_TRUE(program.calibrator().CalOutputSafe);

  QTest::mouseClick(widget(page.cmdReady), Qt::LeftButton);
  EXPECT_EQ(readyClicks, 1);
}

}  // namespace
}  // namespace tarvix::qt
