/*
 * Checks the main window's input wiring diagram. It covers the terminal layout number each board
 * type, tab, step and range select, and how each layout sizes its frame, labels the pins and shows
 * its 17 wire lines. It also covers where the frame lands beside the jumper block, and the AC3
 * cable reminder. The fixture's select writes the board type, tab, jumper block and step code
 * straight into the tables and the main window; tests then call InputTerminalLayout or
 * ShowInputConnections with a range. shownWires and pinLabels turn the diagram's visible state
 * into short strings, so each case compares against one table row.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "program/Program.h"
#include "tables/BoardTypes.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

// Step codes stored in CurrentStepCode. In the tables below, RatioStep moves boards 0 and 2 to the
// excitation layouts 4 and 9, and RTDCurrentStep with board 7 gives layout 10.
constexpr int RatioStep = 13;
constexpr int RTDCurrentStep = 27;

// Maps a board type to its group tab: 5 and 6 share tab 1, 7 and 8 share tab 3, and every other
// type uses its own number, so 6 gives 1 and 4 gives 4.
int tabOf(int scType) {
  switch (scType) {
    case 5: case 6: return 1;
    case 7: case 8: return 3;
    default: return scType;
  }
}

class InputWiringDiagramTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();
  // The diagram belongs to the main window; this reference and main stay valid for the whole test
  // because program is a member of the fixture.
  InputWiringDiagram& wiring = main.inputWiring();

  // A board type, the tab it sits on (-1: its own) and the step running.
  void select(int scType, int step = -1, int tab = -1) {
    // A tab of -1 means the board's own tab from tabOf; cases that pass an explicit tab can put a
    // board on another tab, such as board 0 on tab 2.
    program.tables().CurrentSCType = scType;
    program.tables().CurrentTab = tab >= 0 ? tab : tabOf(scType);
    // Types outside 0..SCTypeCount-1, such as -1 or 42, would index past JumperBlockForSC, so they
    // get block 0 instead.
    const bool known = scType >= 0 && scType < SCTypeCount;
    main.CurrentJumperBlock = known ? JumperBlockForSC[static_cast<std::size_t>(scType)] : 0;
    main.CurrentStepCode = step;
  }

  // One character a wire line: "|" shown, "." hidden.
  std::string shownWires() {
    std::string shown;
    // Wire lines are indexed 0 to 16; each one gives a single character, so a layout's wiring
    // reads as one 17-character string.
    for (int i = 0; i < 17; ++i) shown += wiring.lnInp(i).Visible() ? '|' : '.';
    return shown;
  }
  std::vector<std::string> pinLabels() {
    std::vector<std::string> labels;
    // Six pin labels; a hidden one reads "-" so that a four-pin layout ends in two dashes.
    for (int i = 0; i < 6; ++i) labels.push_back(wiring.lblInp(i).Visible() ? wiring.lblInp(i).Caption() : "-");
    return labels;
  }
};

// Each row gives a board, tab, step and range and the layout expected. Board 0 with no range gives
// 0 on tab 0 but 1 on tab 2. Its ranges 0 to 4 give 2 and 5 to 11 give 3, and with RatioStep any
// of them gives 4. On range 1, board 1 gives 6 while board 6 gives 5. Types with no board of their
// own, such as 9, -1 and 42, give 0.
TEST_F(InputWiringDiagramTest, TerminalLayoutFollowsBoardStepAndRange) {
  struct Case {
    int scType, tab, step, range, layout;
  };
  // clang-format off
  const Case cases[] = {
  //  board  tab  step             range  layout
      {0,    0,   -1,              -1,    0},   // no range: bare pins, six of them on the LC tab
      {6,    1,   -1,              -1,    0},
      {0,    2,   -1,              -1,    1},
      {2,    2,   RatioStep,       -1,    1},
      {0,    0,   -1,               0,    2},
      {0,    0,   -1,               4,    2},
      {0,    0,   -1,               5,    3},
      {0,    0,   -1,               8,    3},
      {0,    0,   -1,              11,    3},
      {0,    0,   RatioStep,        0,    4},
      {0,    0,   RatioStep,        7,    4},
      {1,    1,   -1,               0,    6},
      {1,    1,   -1,               1,    6},
      {5,    1,   -1,               1,    6},
      {6,    1,   -1,               1,    5},   // the AC3 board wires its 2 V range on "1 SIG HI"
      {1,    1,   -1,               2,    5},
      {6,    1,   -1,               4,    5},
      {1,    1,   -1,               5,    7},
      {6,    1,   -1,               8,    7},
      {6,    1,   -1,               9,    5},
      {6,    1,   -1,              10,    6},
      {5,    1,   -1,              11,    5},
      {2,    2,   -1,               0,    8},
      {2,    2,   RatioStep,        4,    9},
      {3,    3,   -1,               5,    2},
      {4,    4,   -1,               0,    3},
      {4,    4,   -1,               1,    3},
      {4,    4,   -1,               2,    2},
      {7,    3,   -1,               1,    2},
      {7,    3,   RTDCurrentStep,   8,   10},
      {8,    3,   -1,               0,   10},
      {8,    3,   RatioStep,       13,   10},
      {9,    5,   -1,               0,    0},   // no board of its own
      {-1,   0,   -1,               0,    0},
      {42,   0,   -1,               0,    0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The trace carries the board, step and range, because several rows share a layout number.
    SCOPED_TRACE(::testing::Message() << "type " << c.scType << " step " << c.step << " range " << c.range);
    select(c.scType, c.step, c.tab);
    EXPECT_EQ(wiring.InputTerminalLayout(c.range), c.layout);
  }
}

// For one board, step and range per layout, checks the frame width, the centred caption, the six
// pin labels, the wire string, and the pin, label and block positions measured from the frame's
// right edge.
TEST_F(InputWiringDiagramTest, EachLayoutDrawsItsFramePinsLabelsAndWires) {
  struct Case {
    int layout;
    int scType, step, range;  // a board, step and range that give the layout
    int tab;                  // -1: the board's own
    forms::Twips width;
    std::string caption;
    std::string wires;
    std::vector<std::string> labels;  // "-" for a hidden pin
  };
  // Short name so the step column of the table below stays narrow.
  constexpr int R = RatioStep;
  // clang-format off
  const Case cases[] = {
  // layout board step range tab    W   caption       wires 0..16
      {0,   0,  -1,  -1,    0, 1400, "",           ".................", {"1",       "2",       "3",        "4",        "-",       "-"}},
      {1,   2,  -1,  -1,    2, 1400, "",           ".................", {"1",       "2",       "3",        "4",        "5",       "6"}},
      {2,   0,  -1,   0,   -1, 1400, "DC Voltage", "..||.............", {"1",       "2",       "3 - SIG",  "4 + SIG",  "-",       "-"}},
      {3,   0,  -1,   5,   -1, 1400, "DC Current", "..||.............", {"1",       "2",       "3 - SIG",  "4 + SIG",  "-",       "-"}},
      {4,   0,   R,   0,   -1, 2000, "DC Voltage", "||||||||||||||...", {"1 - EXC", "2 + EXC", "3 - SIG",  "4 + SIG",  "-",       "-"}},
      {5,   6,  -1,   1,   -1, 1400, "AC Voltage", "|.|..............", {"1 SIG HI", "2",      "3 SIG LO", "4",        "-",       "-"}},
      {6,   1,  -1,   1,   -1, 1400, "AC Voltage", "..||.............", {"1",       "2",       "3 SIG LO", "4 SIG HI", "-",       "-"}},
      {7,   1,  -1,   6,   -1, 1400, "AC Current", "..||.............", {"1",       "2",       "3 SIG LO", "4 SIG HI", "-",       "-"}},
      {8,   2,  -1,   0,   -1, 1400, "DC Voltage", "..||.............", {"1",       "2",       "3 - SIG",  "4 + SIG",  "5",       "6"}},
      {9,   2,   R,   0,   -1, 2000, "DC Voltage", "|||||||||||||||||", {"1 - EXC", "2 -SENS", "3 - SIG",  "4 + SIG",  "5 + EXC", "6 +SENS"}},
      {10,  8,  -1,   8,   -1, 1700, "DC Voltage", "||||||||||||||...", {"1 - EXC", "2 + EXC", "3 - SIG",  "4 + SIG",  "-",       "-"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layout " << c.layout);
    // Start from the six-pin sensor so that every layout has to take down what it does not show.
    select(2, RatioStep);
    wiring.ShowInputConnections(0);

    select(c.scType, c.step, c.tab);
    // ASSERT rather than EXPECT: if the row does not select the layout it is meant to, the drawing
    // checks below would be testing the wrong layout.
    ASSERT_EQ(wiring.InputTerminalLayout(c.range), c.layout);
    wiring.ShowInputConnections(c.range);
    const forms::Twips w = c.width;
    EXPECT_EQ(main.fraInputs.Width(), w);
    EXPECT_EQ(wiring.lblInput.Caption(), c.caption);
    // The caption is centred in the frame to within a twip: in a 1400-wide frame, a label 600 wide
    // must sit at 400.
    EXPECT_NEAR(2 * wiring.lblInput.Left(), w - wiring.lblInput.Width(), 1);
    EXPECT_EQ(pinLabels(), c.labels);
    EXPECT_EQ(shownWires(), c.wires);

    // A six-pin layout is recognised by a fifth label that is not hidden.
    const bool sixPins = c.labels[4] != "-";
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(wiring.shpInpPin(i).Visible(), i < 4 || sixPins) << "pin " << i;
      // Pins and labels keep fixed distances from the right edge: in a 1400-wide frame, pins sit
      // at 280 and labels at 520; at 2000, pins sit at 880 and labels at 1120.
      EXPECT_EQ(wiring.shpInpPin(i).Left(), w - 1120);
      EXPECT_EQ(wiring.lblInp(i).Left(), w - 880);
    }
    for (int i = 0; i < 3; ++i) {
      // Three pin blocks stand at the same offset; the third is shown only with six pins.
      EXPECT_EQ(wiring.shpInpBlk(i).Visible(), i < 2 || sixPins) << "block " << i;
      EXPECT_EQ(wiring.shpInpBlk(i).Left(), w - 1180);
    }
  }
}

// End points of one line. The defaulted == lets EXPECT_EQ compare whole lines, and the operator<<
// below prints both points in a failure message.
struct Ends {
  forms::Twips x1, y1, x2, y2;
  bool operator==(const Ends&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ends& e) {
  return os << "(" << e.x1 << ", " << e.y1 << ") - (" << e.x2 << ", " << e.y2 << ")";
}

TEST_F(InputWiringDiagramTest, SensorsAreDrawnWireByWireInTheirFrames) {
  struct Sensor {
    const char* name;
    int scType, step;
    std::vector<Ends> wires;
  };
  // clang-format off
  const Sensor sensors[] = {
      {"six-wire bridge", 2, RatioStep, {
          { 880, 1750,  400, 1750}, { 880, 1510,  640, 1510}, { 880, 1230,  730, 1230}, { 880,  990,  680,  990},
          { 880,  710,  400,  710}, { 730, 1390,  120, 1390}, { 400,  710,  400,  470}, { 680,  990,  400, 1270},
          { 400, 1270,  120,  990}, { 120,  990,  400,  710}, { 680,  990,  400,  710}, { 730, 1230,  730, 1390},
          { 120, 1390,  120,  990}, { 400, 1750,  400, 1270}, { 880,  470,  400,  470}, { 640, 1270,  400, 1270},
          { 640, 1510,  640, 1270}}},
      {"four-wire bridge", 0, RatioStep, {
          { 880, 1750,   80, 1750}, { 880, 1510,  400, 1510}, { 880, 1230,  730, 1230}, { 880,  990,  640,  990},
          { 730,  790,  160,  790}, { 400, 1030,   80, 1030}, { 640, 1270,  640,  990}, { 640, 1270,  400, 1510},
          { 400, 1510,  160, 1270}, { 160, 1270,  400, 1030}, { 640, 1270,  400, 1030}, { 730, 1230,  730,  790},
          { 160,  790,  160, 1270}, {  80, 1750,   80, 1030}}},
      {"four-wire RTD", 7, RTDCurrentStep, {
          { 580, 1750,  230, 1750}, { 580, 1510,  455, 1510}, { 580, 1230,  380, 1230}, { 580,  990,  230,  990},
          { 380, 1690,  230, 1690}, { 455, 1050,  230, 1050}, { 455, 1510,  455, 1050}, { 320, 1630,  140, 1630},
          { 140, 1630,  140, 1110}, { 320, 1110,  140, 1110}, { 320, 1630,  320, 1110}, { 380, 1230,  380, 1690},
          { 230, 1750,  230, 1630}, { 230, 1110,  230,  990}}},
  };
  // clang-format on
  for (const Sensor& s : sensors) {
    SCOPED_TRACE(s.name);
    select(s.scType, s.step);
    // The sensor drawings are all checked with range 2.
    wiring.ShowInputConnections(2);
    for (std::size_t i = 0; i < s.wires.size(); ++i) {
      const forms::Line& line = wiring.lnInp(static_cast<int>(i));
      EXPECT_EQ((Ends{line.X1(), line.Y1(), line.X2(), line.Y2()}), s.wires[i]) << "line " << i;
    }
  }
}

TEST_F(InputWiringDiagramTest, PlainSignalWiresRunFromTheirPinsLevelWithThem) {
  select(8);  // a sensor first: its lines 0, 2 and 3 lie at the same heights
  wiring.ShowInputConnections(0);
  select(1);
  wiring.ShowInputConnections(2);  // "1 SIG HI" and "3 SIG LO"
  // Each plain signal wire runs from x 280 to x 50 at the height of its pin. The sensor drawn
  // first had lines at the same heights, so a diagram that kept the sensor's x values would fail
  // here.
  for (auto [line, y] : {std::pair{0, 1750}, {2, 1230}, {3, 990}}) {
    const forms::Line& l = wiring.lnInp(line);
    EXPECT_EQ((Ends{l.X1(), l.Y1(), l.X2(), l.Y2()}), (Ends{280, y, 50, y})) << "line " << line;
  }
}

// The wiring frame's left edge depends on whether a jumper block is on the page, whichever of the
// two is drawn first. The DC block is 1800 wide, so it stands at 11300 - 1800 = 9500. The TC block
// (1400) stands at 9900, and the LC block (1200) at 10100.
TEST_F(InputWiringDiagramTest, TheDiagramStandsLeftOfTheJumpersInEitherOrderElseAtTheRightEdge) {
  select(0);
  main.ShowCalibPage(4);
  wiring.ShowInputConnections(0);  // jumper block parked: right edge at 11300
  EXPECT_EQ(main.fraInputs.Left(), 11300 - 1400);
  EXPECT_EQ(main.fraInputs.Top(), 600);

  // The usual order: jumpers, then wiring.
  main.ShowCalibPage(4);
  // The DC jumper block is drawn before the wiring, so the wiring frame is placed against its left
  // edge.
  main.jumpers().ShowJumpers(0);
  wiring.ShowInputConnections(0);
  EXPECT_EQ(main.fraInputs.Left(), 9500 - 1400);

  // The quasi-diode page draws the wiring first and the jumpers when a thermocouple type is chosen.
  select(3);
  main.ShowCalibPage(10);
  wiring.ShowInputConnections(1);
  EXPECT_EQ(main.fraInputs.Left(), 11300 - 1400);
  // Drawing the jumpers after the wiring must still move the wiring frame to butt against the new
  // block.
  main.jumpers().ShowJumpers(3);
  EXPECT_EQ(main.fraJumperBlock(3).Left(), 9900);
  EXPECT_EQ(main.fraInputs.Left(), 9900 - 1400);

  // A wider diagram after the jumpers keeps butting against them.
  select(2, RatioStep);
  main.ShowCalibPage(5);
  main.jumpers().ShowJumpers(4);
  // The six-pin ratio layout is 2000 wide, and it still ends where the LC block begins.
  wiring.ShowInputConnections(4);
  EXPECT_EQ(main.fraInputs.Left(), 10100 - 2000);
}

// An unknown board type with a block number past the drawings, and the largest range, still gets
// four bare pins, no wires and a place at the right edge.
TEST_F(InputWiringDiagramTest, ABoardWithoutDrawingsStillGetsBarePinsAtTheRightEdge) {
  select(42);
  main.CurrentJumperBlock = 12;
  main.ShowCalibPage(4);
  wiring.ShowInputConnections(32767);
  EXPECT_EQ(main.fraInputs.Left(), 11300 - 1400);
  EXPECT_EQ(pinLabels(), (std::vector<std::string>{"1", "2", "3", "4", "-", "-"}));
  EXPECT_EQ(shownWires(), ".................");
}

// The reminder is given only when the cable kind needed changes. CableKindShown holds the kind
// last asked for: 0 the 2-pin voltage cable, 1 the 4-pin cable and 2 the 2-pin current cable.
// Traced: range 2 asks for the 4-pin cable (kind 1); ranges 3, 4 and 10 and the no-range -1 need
// nothing new and return ""; range 6 switches to current (2); and range 9 goes back to 4-pin (1).
TEST_F(InputWiringDiagramTest, TheAC3CableReminderIsGivenOncePerCableChange) {
  const std::string fourPin =
      "Verify that the 4-pin cable is connected between\r\nthe Calibrator's Voltage pins and the AC board.";
  const std::string twoPinCurrent =
      "Verify that the 2-pin cable is connected between\r\nthe Calibrator's Current pins and the AC board.";
  const std::string twoPinVoltage =
      "Verify that the 2-pin cable is connected between\r\nthe Calibrator's Voltage pins and the AC board.";
  select(6);
  struct Step {
    int range;
    std::string message;
    int kindAfter;
  };
  const Step steps[] = {
      {2, fourPin, 1}, {3, "", 1},  {4, "", 1},           {10, "", 1},         {-1, "", 1},
      {6, twoPinCurrent, 2}, {9, fourPin, 1}, {0, twoPinVoltage, 0}, {1, fourPin, 1}, {8, twoPinCurrent, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.range);
    EXPECT_EQ(wiring.AcCableMessage(s.range), s.message);
    EXPECT_EQ(main.CableKindShown, s.kindAfter);
  }
}

// Boards other than AC3 return no text and leave CableKindShown at -1, the value a new fixture
// starts with.
TEST_F(InputWiringDiagramTest, OtherBoardsGetNoCableReminder) {
  for (int scType : {0, 1, 5, 2, 8}) {
    select(scType);
    EXPECT_EQ(wiring.AcCableMessage(0), "");
    EXPECT_EQ(main.CableKindShown, -1);
  }
}

}  // namespace
}  // namespace tarvix
