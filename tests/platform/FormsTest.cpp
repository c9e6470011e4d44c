/*
 * Exercises the forms controls on a shown form of a test platform: handlers log into `events`, and
 * controls are driven either from code (setValue, setText, setTab) or as the operator would
 * (UserClick, UserType, UserClickCell). The checks pin down when events fire: only on a real
 * change, in focus order, and never for a control the operator cannot reach. GridTest adds one
 * grid to the same form before each test.
 */
#include <gtest/gtest.h>

#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "tests/support/TestPlatform.h"

namespace tarvix::forms {
namespace {

class FormsTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform;
  Form form{"frmTest", platform};
  std::vector<std::string> events;

  // Operator actions are tried against a shown form, since hidden containers make their controls
  // unreachable.
  void SetUp() override { form.setVisible(true); }
};

TEST_F(FormsTest, OptionFromCodeClearsSiblingsOfItsContainerOnlyAndClicksOnChange) {
  auto& left = form.Add<Frame>("fraLeft");
  auto& right = form.Add<Frame>("fraRight");
  // Option groups are per container: indexes 0 and 1 share fraLeft, while index 2 sits alone in
  // fraRight.
  ControlArray<OptionButton> opt("optA");
  opt.Add(form, 0, &left);
  opt.Add(form, 1, &left);
  opt.Add(form, 2, &right);
  opt.Click = [&](int i) { events.push_back("click " + std::to_string(i)); };

  // Setting 2 clicks 2 and leaves fraLeft alone; 0 then 1 each click, and 1 clears its sibling 0;
  // setting 1 a second time is no change.
  opt(2).setValue(true);
  opt(0).setValue(true);
  opt(1).setValue(true);
  opt(1).setValue(true);  // unchanged: no event

  EXPECT_FALSE(opt(0).Value());
  EXPECT_TRUE(opt(1).Value());
  EXPECT_TRUE(opt(2).Value());  // another container's group
  EXPECT_EQ(events, (std::vector<std::string>{"click 2", "click 0", "click 1"}));

  opt(1).setValue(false);  // a group may have none selected
  EXPECT_FALSE(opt(1).Value());
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(FormsTest, TextFromCodeRaisesChangeOnlyWhenDifferent) {
  auto& txt = form.Add<TextBox>("txtA");
  txt.Change = [&] { events.push_back("change " + txt.Text()); };
  txt.setText("12");
  txt.setText("12");
  txt.setText("");
  EXPECT_EQ(events, (std::vector<std::string>{"change 12", "change "}));
}

TEST_F(FormsTest, TypedKeyPassesKeyPressWhichMayDiscardIt) {
  auto& txt = form.Add<TextBox>("txtA");
  txt.KeyPress = [](int& key) {
    if ((key < '0' || key > '9') && key != TextBox::KeyBackspace) key = 0;
  };
  // Each byte passes KeyPress on its own: 'a' becomes 0 and is dropped, giving "12".
  txt.UserTypeText("1a2");
  EXPECT_EQ(txt.Text(), "12");
  txt.UserType(TextBox::KeyBackspace);
  EXPECT_EQ(txt.Text(), "1");
}

// Typed text is UTF-8, one byte a key: Backspace takes the whole character before the caret.
TEST_F(FormsTest, BackspaceTakesAWholeCharacter) {
  auto& txt = form.Add<TextBox>("txtA");
  txt.UserTypeText("M\xC3\xBC\xE2\x82\xAC");  // "Mü€"
  // The first Backspace removes three bytes and the second two, so a character is never left half
  // removed.
  txt.UserType(TextBox::KeyBackspace);
  EXPECT_EQ(txt.Text(), "M\xC3\xBC");
  txt.UserType(TextBox::KeyBackspace);
  EXPECT_EQ(txt.Text(), "M");
}

TEST_F(FormsTest, ClickMovesFocusSoThePreviousControlLosesItFirst) {
  auto& txt = form.Add<TextBox>("txtA");
  auto& cmd = form.Add<CommandButton>("cmdA");
  txt.LostFocus = [&] { events.push_back("lost txtA"); };
  cmd.Click = [&] { events.push_back("click cmdA"); };
  txt.SetFocus();
  // The click first takes focus from txtA, so its LostFocus fires before the button's Click.
  cmd.UserClick();
  EXPECT_EQ(events, (std::vector<std::string>{"lost txtA", "click cmdA"}));
  EXPECT_EQ(form.ActiveControl(), &cmd);
}

TEST_F(FormsTest, OperatorCannotReachDisabledHiddenOrParkedControls) {
  auto& frame = form.Add<Frame>("fraA");
  auto& cmd = form.Add<CommandButton>("cmdA", &frame);
  int clicks = 0;
  cmd.Click = [&] { ++clicks; };

  // UserClick returns false and raises no Click while the button is disabled, its frame is parked
  // at ParkedLeft (-12000) or its frame is hidden; only the last call counts.
  cmd.setEnabled(false);
  EXPECT_FALSE(cmd.UserClick());
  cmd.setEnabled(true);
  frame.setLeft(ParkedLeft);
  EXPECT_EQ(frame.Left(), -12000);
  EXPECT_FALSE(cmd.UserClick());
  frame.setLeft(100);
  frame.setVisible(false);
  EXPECT_FALSE(cmd.UserClick());
  frame.setVisible(true);
  EXPECT_TRUE(cmd.UserClick());
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, SelfSizingLabelFollowsCaptionAndFont) {
  auto& lbl = form.Add<Label>("lblA");
  lbl.setAutoSize(true);
  lbl.setFontSize(10);
  // The longest line, "abcd", sets the width and the two lines set the height; the width scales
  // with the font size, so 400 at size 10 becomes 400 × 12 / 10 = 480.
  lbl.setCaption("abcd\r\nab");
  EXPECT_EQ(lbl.Width(), 400);
  EXPECT_EQ(lbl.Height(), 400);
  lbl.setFontSize(12);
  EXPECT_EQ(lbl.Width(), 480);
}

TEST_F(FormsTest, WritingAnotherTabRaisesClickWithThePreviousTab) {
  auto& tab = form.Add<TabStrip>("tabA");
  tab.setTabs(3);
  std::vector<int> previous;
  tab.TabClick = [&](int p) { previous.push_back(p); };
  // TabClick gets the tab left behind: 0 then 2; the repeated 2 raises nothing, and 7 lies outside
  // the three tabs, so it is ignored and Tab stays 0.
  tab.setTab(2);
  tab.setTab(2);
  tab.setTab(0);
  tab.setTab(7);
  EXPECT_EQ(previous, (std::vector<int>{0, 2}));
  EXPECT_EQ(tab.Tab(), 0);
}

TEST_F(FormsTest, CheckBoxFromCodeClicksOnChange) {
  auto& chk = form.Add<CheckBox>("chkA");
  int clicks = 0;
  chk.Click = [&] { ++clicks; };
  // The change from code clicks, the repeat does not, and the operator click toggles to Unchecked
  // and clicks again: two in all.
  chk.setValue(CheckBox::Checked);
  chk.setValue(CheckBox::Checked);
  chk.UserClick();
  EXPECT_EQ(chk.Value(), CheckBox::Unchecked);
  EXPECT_EQ(clicks, 2);
}

TEST_F(FormsTest, MissingArrayElementIsReportedNotInvented) {
  ControlArray<Label> lbl("lblA");
  // Indexes 0 and 5 leave a gap; UBound gives the highest index, and reading a missing one throws
  // instead of creating a control.
  lbl.Add(form, 0, nullptr);
  lbl.Add(form, 5, nullptr);
  EXPECT_TRUE(lbl.Exists(5));
  EXPECT_FALSE(lbl.Exists(3));
  EXPECT_THROW(lbl(3), std::out_of_range);
  EXPECT_EQ(lbl.UBound(), 5);
}

class GridTest : public FormsTest {
 protected:
  FlexGrid& grid = form.Add<FlexGrid>("msgA");
};

TEST_F(GridTest, FormatStringSetsHeadersAlignmentAndColumnCount) {
  // Columns split at '|'; cells before ';' are headers and those after it are row headers. A
  // leading '^' centres the column and is dropped from the text, while an unmarked column is left
  // aligned.
  grid.setFormatString("^#|^Word|Reading;|r1|r2");
  EXPECT_EQ(grid.Cols(), 3);
  EXPECT_EQ(grid.TextMatrix(0, 1), "Word");
  EXPECT_EQ(grid.ColAlignment(1), Alignment::Center);
  EXPECT_EQ(grid.ColAlignment(2), Alignment::Left);
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(2, 0), "r2");
}

TEST_F(GridTest, RowsOneRemovesDataRowsAndAddItemAppends) {
  grid.setCols(3);
  grid.setRows(1);
  EXPECT_EQ(grid.Rows(), 1);
  // Tab-separated fields fill columns from 0, and the second item's missing third field stays
  // empty; passing Rows() as the index appends.
  grid.AddItem("1\tA0F3\t1.9998", grid.Rows());
  grid.AddItem("2\tA0F4", grid.Rows());
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, 1), "A0F3");
  EXPECT_EQ(grid.TextMatrix(1, 2), "1.9998");
  EXPECT_EQ(grid.TextMatrix(2, 2), "");
  EXPECT_EQ(grid.RowHeight(2), FlexGrid::DefaultRowHeight);
}

TEST_F(GridTest, SelectedCellAddressesTextAndColour) {
  grid.setCols(3);
  grid.setRows(3);
  // Row and Col select the cell that setText and setCellBackColor write; its neighbour keeps the
  // grid's BackColor.
  grid.setRow(2);
  grid.setCol(1);
  grid.setText("x\r\ny");
  grid.setCellBackColor(colours::Cyan);
  EXPECT_EQ(grid.TextMatrix(2, 1), "x\r\ny");
  EXPECT_EQ(grid.CellBackColor(2, 1), colours::Cyan);
  EXPECT_EQ(grid.CellBackColor(2, 2), grid.BackColor());
}

TEST_F(GridTest, ClickOnDataRowSelectsItAndHeaderClickKeepsRow) {
  grid.setCols(3);
  grid.setRows(4);
  std::vector<int> rows, mouseRows;
  grid.Click = [&] {
    rows.push_back(grid.Row());
    mouseRows.push_back(grid.MouseRow());
  };
  // The data-row click moves Row to 2; the header click leaves Row at 2, and only MouseRow shows
  // 0.
  grid.UserClickCell(2, 1);
  grid.UserClickCell(0, 1);
  EXPECT_EQ(rows, (std::vector<int>{2, 2}));
  EXPECT_EQ(mouseRows, (std::vector<int>{2, 0}));  // the handler can tell the header click apart
}

TEST_F(GridTest, OutOfRangeCellsAreIgnored) {
  grid.setCols(2);
  grid.setRows(2);
  // Nothing outside the 2×2 grid changes: the text is not stored, Row reads 1 rather than 9, and
  // the click returns false.
  grid.setTextMatrix(5, 5, "lost");
  grid.setRow(9);
  EXPECT_EQ(grid.TextMatrix(5, 5), "");
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_FALSE(grid.UserClickCell(4, 0));
}

}  // namespace
}  // namespace tarvix::forms
