/*
 * Checks the main window's jumper diagram. For each board type and range, it compares the range
 * caption, the lettered shunt labels and the picture on every header pin. It also checks where
 * each jumper block frame is placed and how the wiring diagram docks to it. Expected drawings are
 * tables of Drawing rows, one per range, plus -1, one past the last range, and 32767, which must
 * blank the drawing. pictures and captions flatten images and labels into strings so each row
 * compares in one expectation, after selectBoard or selectAnalogOutput has set the board type, tab
 * and jumper block that ShowJumpers reads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "program/Program.h"
#include "tables/BoardTypes.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

// Pin pictures written one character a cell, the last digit of the picture's number: "2" a bare pin (102), "1" an
// empty cell (101), "3"/"4" the upper and lower end of a vertical shunt, "5"/"6" the left and right end of a
// horizontal one, "7" a vertical shunt over an empty cell.
std::string pictures(const forms::ControlArray<forms::Image>& images, int first, int count) {
  // Each picture number less 100 becomes one digit, so 102 gives '2' and 104 gives '4'; the
  // mapping yields a digit only for numbers 100 to 109.
  std::string codes;
  for (int i = first; i < first + count; ++i) codes += static_cast<char>('0' + images(i).Picture() - 100);
  return codes;
}

// Captions come back in the order the labels are listed, to match a row's letters.
std::vector<std::string> captions(std::initializer_list<const forms::Label*> labels) {
  std::vector<std::string> texts;
  for (const forms::Label* label : labels) texts.push_back(label->Caption());
  return texts;
}

// The group tab a board type belongs to.
int tabOf(int scType) {
  // For example, board 5 gives tab 1, board 8 gives tab 3 and board 2 gives tab 2.
  switch (scType) {
    case 5: case 6: return 1;
    case 7: case 8: return 3;
    default: return scType;
  }
}

class JumperDiagramTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();
  JumperDiagram& jumpers = main.jumpers();

  // Indexes JumperBlockForSC with no bounds check, so it may be called only with a real board
  // type.
  void selectBoard(int scType) {
    program.tables().CurrentSCType = scType;
    program.tables().CurrentTab = tabOf(scType);
    main.CurrentJumperBlock = JumperBlockForSC[static_cast<std::size_t>(scType)];
  }
  // The analog output has no board type of its own: it is tab 5 with block 5, and CurrentSCType is
  // left as it was.
  void selectAnalogOutput() {
    program.tables().CurrentTab = 5;
    main.CurrentJumperBlock = 5;
  }
};

// One drawing: the range, the range caption, the letter labels and the pin pictures of each header.
struct Drawing {
  int range;
  std::string caption;
  std::vector<std::string> letters;
  std::vector<std::string> pins;
};

// clang-format off
const Drawing DCDrawings[] = {
//   range   caption               lblJmprE(0..2)   imgE1, imgE2, imgE3
    {    -1, "",                    {"", "", ""}, {"21212", "222222222222", "222"}},
    {     0, "200 mV DC",           {"(A)", "(f)", "(b)"}, {"37412", "222222522262", "234"}},
    {     1, "2 V DC",              {"(A)", "(f)", "(a)"}, {"37412", "222222522262", "342"}},
    {     2, "20 V DC",             {"(B)", "(h)", "(b)"}, {"21374", "222222222234", "234"}},
    {     3, "200 V DC",            {"(B)", "(h)", "(a)"}, {"21374", "222222222234", "342"}},
    {     4, "660 V DC",            {"(B)", "(g)", "(a)"}, {"21374", "222222222342", "342"}},
    {     5, "2 mA DC",             {"(A)", "(e,g)", "(b)"}, {"37412", "222252226342", "234"}},
    {     6, "20 mA DC",            {"(A)", "(d,g)", "(b)"}, {"37412", "522262222342", "234"}},
    {     7, "200 mA DC",           {"(A)", "(c,g)", "(b)"}, {"37412", "252226222342", "234"}},
    {     8, "5 A DC",              {"(A)", "(a,b,g)", "(b)"}, {"37412", "225522662342", "234"}},
    {     9, "",                    {"", "", ""}, {"21212", "222222222222", "222"}},
    { 32767, "",                    {"", "", ""}, {"21212", "222222222222", "222"}},
};

// Shared by the AC and AC2 boards. Its two pin strings are the A1 and A2 headers, and the caption
// goes in lblRange(1).
const Drawing ACDrawings[] = {
//   range   caption               lblJmprA(0..1)   imgA1, imgA2
    {    -1, "",                    {"", ""}, {"222222222222", "22222"}},
    {     0, "200 mV AC",           {"(g)", "(k)"}, {"222222522262", "22526"}},
    {     1, "2 V AC",              {"(g)", "(j)"}, {"222222522262", "25262"}},
    {     2, "20 V AC",             {"(h)", "(k)"}, {"222222222234", "22526"}},
    {     3, "200 V AC",            {"(h)", "(j)"}, {"222222222234", "25262"}},
    {     4, "660 V AC",            {"(f)", "(j)"}, {"222222222342", "25262"}},
    {     5, "2 mA AC",             {"(e,f)", "(k)"}, {"222252226342", "22526"}},
    {     6, "20 mA AC",            {"(d,f)", "(k)"}, {"522262222342", "22526"}},
    {     7, "200 mA AC",           {"(c,f)", "(k)"}, {"252226222342", "22526"}},
    {     8, "5 A AC",              {"(a,b,f)", "(m)"}, {"225522662342", "56222"}},
    {     9, "600 V AC",            {"(f)", "(j)"}, {"222222222342", "25262"}},
    {    10, "",                    {"", ""}, {"222222222222", "22222"}},
    { 32767, "",                    {"", ""}, {"222222222222", "22222"}},
};

// The AC3 board has no shunts and no letters on 660 V, where AC has them. Its range 10 repeats the
// 200 mV caption with an extra shunt on E2, and an empty letter set is shown as "" rather than
// "()".
const Drawing AC3Drawings[] = {
//   range   caption               lblAC3E(0..1)    imgAC3E1, imgAC3E2
    {    -1, "",                    {"", ""}, {"2222222222", "222222222222"}},
    {     0, "200 mV AC",           {"(j)", ""}, {"2222526222", "222222222222"}},
    {     1, "2 V AC",              {"(g,h)", "(c)"}, {"3434222222", "222234222222"}},
    {     2, "20 V AC",             {"(i)", "(c)"}, {"2222342222", "222234222222"}},
    {     3, "200 V AC",            {"(k)", "(c)"}, {"2222222526", "222234222222"}},
    {     4, "660 V AC",            {"", ""}, {"2222222222", "222222222222"}},
    {     5, "2 mA AC",             {"(l,k)", ""}, {"2222225566", "222222222222"}},
    {     6, "20 mA AC",            {"(m)", "(b)"}, {"2222222234", "223422222222"}},
    {     7, "200 mA AC",           {"(m)", "(a)"}, {"2222222234", "342222222222"}},
    {     8, "5 A AC",              {"(m)", "(c,d,e)"}, {"2222222234", "222234343422"}},
    {     9, "600 V AC",            {"(m)", "(c)"}, {"2222222234", "222234222222"}},
    {    10, "200 mV AC",           {"(j)", "(f)"}, {"2222526222", "222222222234"}},
    {    11, "",                    {"", ""}, {"2222222222", "222222222222"}},
    { 32767, "",                    {"", ""}, {"2222222222", "222222222222"}},
};

// One header of seven cells; ranges 0 to 4 each place one shunt, and range 5 and beyond blank it.
const Drawing LCDrawings[] = {
//   range   caption               lblJmprLC        imgLC
    {    -1, "",                    {""}, {"2222222"}},
    {     0, "20 mV DC",            {"(e)"}, {"2234222"}},
    {     1, "50 mV DC",            {"(a)"}, {"2225262"}},
    {     2, "100 mV DC",           {"(b)"}, {"2222526"}},
    {     3, "250 mV DC",           {"(c)"}, {"2522622"}},
    {     4, "500 mV DC",           {"(d)"}, {"5226222"}},
    {     5, "",                    {""}, {"2222222"}},
    { 32767, "",                    {""}, {"2222222"}},
};

// The T,R,S ranges place the single (j) shunt, and the J,K,E,N ranges leave the header bare.
const Drawing TCDrawings[] = {
//   range   caption               lblJmprE(3)      imgTC (E4 then E3)
    {    -1, "",                    {""}, {"22222"}},
    {     0, "J,K,E,N",             {""}, {"22222"}},
    {     1, "T,R,S",               {"(j)"}, {"56222"}},
    {     2, "J,K,E,N \xC2\xB0" "F", {""}, {"22222"}},
    {     3, "J,K,E,N \xC2\xB0" "C", {""}, {"22222"}},
    {     4, "T,R,S \xC2\xB0" "F",   {"(j)"}, {"56222"}},
    {     5, "T,R,S \xC2\xB0" "C",   {"(j)"}, {"56222"}},
    {     6, "",                    {""}, {"22222"}},
    { 32767, "",                    {""}, {"22222"}},
};

// Three letter labels over one nine-cell picture string. The 4-wire and 3-wire ranges put shunts
// in two groups, so two of their labels are filled.
const Drawing TempDrawings[] = {
//   range   caption               lblJmprTemp(0..2)  imgTemp
    {    -1, "",                    {"", "", ""}, {"222222222"}},
    {     0, "J,K,E,N",             {"", "(e)", ""}, {"222234222"}},
    {     1, "T,R,S",               {"", "(f)", ""}, {"222342222"}},
    {     2, "J,K,E,N \xC2\xB0" "F", {"", "(e)", ""}, {"222234222"}},
    {     3, "J,K,E,N \xC2\xB0" "C", {"", "(e)", ""}, {"222234222"}},
    {     4, "T,R,S \xC2\xB0" "F",   {"", "(f)", ""}, {"222342222"}},
    {     5, "T,R,S \xC2\xB0" "C",   {"", "(f)", ""}, {"222342222"}},
    {     6, "Upscale",             {"", "", "(c)"}, {"222222234"}},
    {     7, "Downscale",           {"", "", "(d)"}, {"222222342"}},
    {     8, "4-wire",              {"(b)", "(e)", ""}, {"342234222"}},
    {     9, "3-wire",              {"(a)", "(e)", ""}, {"234234222"}},
    {    10, "",                    {"", "", ""}, {"222222222"}},
    { 32767, "",                    {"", "", ""}, {"222222222"}},
};

// Every range from 1 to 13 places exactly one shunt, and range 0 has a caption but none.
const Drawing RTDDrawings[] = {
//   range   caption               lblJmprRTD       imgRTD (E1 then E2)
    {    -1, "",                    {""}, {"22222222222"}},
    {     0, "4-Wire",              {""}, {"22222222222"}},
    {     1, "DIN385 \xC2\xB0" "F",   {"(a)"}, {"22222234222"}},
    {     2, "DIN385 \xC2\xB0" "C",   {"(a)"}, {"22222234222"}},
    {     3, "ANSI3902 \xC2\xB0" "F", {"(a)"}, {"22222234222"}},
    {     4, "ANSI3902 \xC2\xB0" "C", {"(a)"}, {"22222234222"}},
    {     5, "Ni120 \xC2\xB0" "F",    {"(a)"}, {"22222234222"}},
    {     6, "Ni120 \xC2\xB0" "C",    {"(a)"}, {"22222234222"}},
    {     7, "Cu10 \xC2\xB0" "F",     {"(b)"}, {"22234222222"}},
    {     8, "Cu10 \xC2\xB0" "C",     {"(b)"}, {"22234222222"}},
    {     9, "20 Ohms",             {"(b)"}, {"22234222222"}},
    {    10, "200 Ohms",            {"(c)"}, {"34222222222"}},
    {    11, "2 kOhms",             {"(d)"}, {"23422222222"}},
    {    12, "20 kOhms",            {"(e)"}, {"22223422222"}},
    {    13, "200 kOhms",           {"(f)"}, {"22222223422"}},
    {    14, "",                    {""}, {"22222222222"}},
    { 32767, "",                    {""}, {"22222222222"}},
};

// Range 2 has a caption but no shunt, and range 3 is already past the end.
const Drawing VFDrawings[] = {
//   range   caption               lblJmprVF        imgVF
    {    -1, "",                    {""}, {"222"}},
    {     0, "VF 4-20 mA",          {"(b)"}, {"234"}},
    {     1, "VF 0-1 mA",           {"(a)"}, {"342"}},
    {     2, "VF 0-10 V",           {""}, {"222"}},
    {     3, "",                    {""}, {"222"}},
    { 32767, "",                    {""}, {"222"}},
};

// Two ranges, one shunt each; the drawings for -1, 2 and 32767 are blank.
const Drawing AnalogOutDrawings[] = {
//   range   caption               lblJmprAna       imgAna
    {    -1, "",                    {""}, {"222"}},
    {     0, "UniPolar",            {"(a)"}, {"342"}},
    {     1, "BiPolar",             {"(b)"}, {"234"}},
    {     2, "",                    {""}, {"222"}},
    { 32767, "",                    {""}, {"222"}},
};
// clang-format on

TEST_F(JumperDiagramTest, DCBoardDrawsEveryRangeAndBlanksTheOthers) {
  // Board 0 draws on the E headers, with its caption in lblRange(0).
  selectBoard(0);
  for (const Drawing& d : DCDrawings) {
    SCOPED_TRACE(d.range);
    jumpers.ShowJumpers(d.range);
    EXPECT_EQ(jumpers.lblRange(0).Caption(), d.caption);
    EXPECT_EQ(captions({&jumpers.lblJmprE(0), &jumpers.lblJmprE(1), &jumpers.lblJmprE(2)}), d.letters);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ((std::vector{pictures(jumpers.imgE1, 0, 5), pictures(jumpers.imgE2, 0, 12),
                           pictures(jumpers.imgE3, 0, 3)}),
              d.pins);
  }
}

// AC and AC2 must give identical captions, letters and pins for every range; fraAC3 is shown only
// for board type 5.
TEST_F(JumperDiagramTest, ACAndAC2BoardsDrawTheSameShuntsAndOnlyAC2ShowsTheDCHeader) {
  for (int scType : {1, 5}) {
    selectBoard(scType);
    for (const Drawing& d : ACDrawings) {
      // The board name is part of the trace because both boards run through the same rows.
      SCOPED_TRACE(::testing::Message() << SCTypeName(scType) << " range " << d.range);
      jumpers.ShowJumpers(d.range);
      EXPECT_EQ(jumpers.lblRange(1).Caption(), d.caption);
      EXPECT_EQ(captions({&jumpers.lblJmprA(0), &jumpers.lblJmprA(1)}), d.letters);
      EXPECT_EQ((std::vector{pictures(jumpers.imgA1, 0, 12), pictures(jumpers.imgA2, 0, 5)}), d.pins);
      EXPECT_EQ(jumpers.fraAC3.Visible(), scType == 5);
    }
  }
}

TEST_F(JumperDiagramTest, AC3BoardDrawsBothHeadersAndLeavesEmptyLetterSetsUnbracketed) {
  // Board 6 draws on its own two headers, with its caption in lblRange(6).
  selectBoard(6);
  for (const Drawing& d : AC3Drawings) {
    SCOPED_TRACE(d.range);
    jumpers.ShowJumpers(d.range);
    EXPECT_EQ(jumpers.lblRange(6).Caption(), d.caption);
    EXPECT_EQ(captions({&jumpers.lblAC3E(0), &jumpers.lblAC3E(1)}), d.letters);
    EXPECT_EQ((std::vector{pictures(jumpers.imgAC3E1, 0, 10), pictures(jumpers.imgAC3E2, 0, 12)}), d.pins);
  }
}

// Each board row names its drawings and three callbacks that read the board's own controls. The
// callbacks run after each ShowJumpers, so they see that call's result. A scType of -1 stands for
// the analog-output tab.
TEST_F(JumperDiagramTest, SingleHeaderBoardsDrawEveryRange) {
  struct Board {
    const char* name;
    int scType;  // -1: the analog-output tab
    std::span<const Drawing> drawings;
    std::function<std::string()> caption;
    std::function<std::vector<std::string>()> letters;
    std::function<std::string()> pins;
  };
  // Short alias captured by reference in the lambdas below; it stays valid for the whole test.
  JumperDiagram& j = jumpers;
  const Board boards[] = {
      {"LC", 2, LCDrawings, [&] { return j.lblRange(2).Caption(); }, [&] { return captions({&j.lblJmprLC}); },
       [&] { return pictures(j.imgLC, 0, 7); }},
      {"TC", 3, TCDrawings, [&] { return j.lblRange(3).Caption(); }, [&] { return captions({&j.lblJmprE(3)}); },
       [&] { return pictures(j.imgTC, 0, 5); }},
      {"Temp", 7, TempDrawings, [&] { return j.lblRange(7).Caption(); },
       [&] { return captions({&j.lblJmprTemp(0), &j.lblJmprTemp(1), &j.lblJmprTemp(2)}); },
       [&] { return pictures(j.imgTemp, 0, 9); }},
      {"RTD", 8, RTDDrawings, [&] { return j.lblRange(8).Caption(); }, [&] { return captions({&j.lblJmprRTD}); },
       [&] { return pictures(j.imgRTD, 0, 11); }},
      {"VF", 4, VFDrawings, [&] { return j.lblRange(4).Caption(); }, [&] { return captions({&j.lblJmprVF}); },
       [&] { return pictures(j.imgVF, 0, 3); }},
      {"AnaCal", -1, AnalogOutDrawings, [&] { return j.lblRange(5).Caption(); },
       [&] { return captions({&j.lblJmprAna}); }, [&] { return pictures(j.imgAna, 0, 3); }},
  };
  for (const Board& board : boards) {
    // The analog output has no board type, so it is selected through tab and block alone.
    if (board.scType < 0) {
      selectAnalogOutput();
    } else {
      selectBoard(board.scType);
    }
    for (const Drawing& d : board.drawings) {
      SCOPED_TRACE(::testing::Message() << board.name << " range " << d.range);
      jumpers.ShowJumpers(d.range);
      EXPECT_EQ(board.caption(), d.caption);
      EXPECT_EQ(board.letters(), d.letters);
      // Each of these boards has one header, so its single string is wrapped in a vector to
      // compare with the row.
      EXPECT_EQ(std::vector{board.pins()}, d.pins);
    }
  }
}

// Each of the nine blocks, when current, stands with its right edge at 11300 and its top at 600,
// while every other block stays at ParkedLeft. Block 0 (1800 wide) lands at 9500, and block 6
// (1544 wide) at 9756.
TEST_F(JumperDiagramTest, EachBoardDrawsInItsOwnBlockAtTheRightOfThePage) {
  const forms::Twips widths[] = {1800, 1800, 1200, 1400, 1200, 2200, 1544, 1400, 1400};
  for (int block = 0; block < 9; ++block) {
    SCOPED_TRACE(block);
    // Showing page 4 again before each block starts every pass from the same page.
    main.ShowCalibPage(4);
    main.CurrentJumperBlock = block;
    jumpers.ShowJumpers(0);
    for (int b = 0; b < 9; ++b) {
      if (b == block) {
        EXPECT_EQ(main.fraJumperBlock(b).Left(), 11300 - widths[b]);
        EXPECT_EQ(main.fraJumperBlock(b).Top(), 600);
      } else {
        EXPECT_EQ(main.fraJumperBlock(b).Left(), forms::ParkedLeft);
      }
    }
  }
}

// Range -1 blanks the caption, but page 6 still places the DC block at 9500.
TEST_F(JumperDiagramTest, TheBlankVerificationDrawingIsStillPlacedOnThePage) {
  selectBoard(0);
  main.ShowCalibPage(6);
  jumpers.ShowJumpers(-1);
  EXPECT_EQ(main.fraJumperBlock(0).Left(), 9500);
  EXPECT_EQ(jumpers.lblRange(0).Caption(), "");
}

// Blocks outside 0..8, whether -1, 9 or 32767, place nothing, and all nine stay parked.
TEST_F(JumperDiagramTest, ABlockOutsideTheDrawingsLeavesEveryBlockParked) {
  main.ShowCalibPage(4);
  for (int block : {-1, 9, 32767}) {
    main.CurrentJumperBlock = block;
    jumpers.ShowJumpers(0);
    for (int b = 0; b < 9; ++b) EXPECT_EQ(main.fraJumperBlock(b).Left(), forms::ParkedLeft);
  }
}

// A parked wiring frame is left parked. Once it is on the page, it docks to the block's left edge:
// the LC block at 10100 takes it to 10100 minus the wiring frame's width.
TEST_F(JumperDiagramTest, TheWiringDiagramDocksLeftOfTheBlockOnlyWhenItIsOnThePage) {
  selectBoard(0);
  main.ShowCalibPage(4);
  jumpers.ShowJumpers(0);
  EXPECT_EQ(main.fraInputs.Left(), forms::ParkedLeft);  // off the page: left alone

  main.fraInputs.setLeft(9000);
  selectBoard(2);
  jumpers.ShowJumpers(0);
  EXPECT_EQ(main.fraJumperBlock(2).Left(), 10100);
  EXPECT_EQ(main.fraInputs.Left(), 10100 - main.fraInputs.Width());
}

// ShowA3Pictures(true) puts a vertical shunt on the two A3 pins ("34"), and false takes it off
// ("22"). Neither changes whether fraAC3 is shown, and the next ShowJumpers resets the pins to
// bare.
TEST_F(JumperDiagramTest, TheAC2DCHeaderIsShuntedOnRequestWithoutChangingItsVisibility) {
  selectBoard(5);
  jumpers.ShowJumpers(0);
  EXPECT_EQ(pictures(jumpers.imgA3, 0, 2), "22");
  jumpers.ShowA3Pictures(true);
  EXPECT_EQ(pictures(jumpers.imgA3, 0, 2), "34");
  EXPECT_TRUE(jumpers.fraAC3.Visible());
  jumpers.ShowJumpers(0);  // a new drawing takes the shunt off again
  EXPECT_EQ(pictures(jumpers.imgA3, 0, 2), "22");

  selectBoard(1);
  jumpers.ShowJumpers(0);
  jumpers.ShowA3Pictures(true);
  EXPECT_FALSE(jumpers.fraAC3.Visible());
  jumpers.ShowA3Pictures(false);
  EXPECT_EQ(pictures(jumpers.imgA3, 0, 2), "22");
}

// The analog output's header frame is hidden beforehand; drawing a range must show it again.
TEST_F(JumperDiagramTest, TheAnalogOutputDrawingShowsItsHeaderAgain) {
  selectAnalogOutput();
  jumpers.fraJ(10).setVisible(false);
  jumpers.ShowJumpers(1);
  EXPECT_TRUE(jumpers.fraJ(10).Visible());
}

// Cell (c, r) sits at 96 + 192c across and 96 + 192r down. So imgE2(5), in column 1 and row 1,
// sits at 288, 288. The TC pin sits in its own frame, fraJ(14), at row 1, and fraAC3 lives inside
// block 1.
TEST_F(JumperDiagramTest, HeadersCarryTheirPrintedNamesAndPinCellsOnTheGrid) {
  EXPECT_EQ(jumpers.lblJJ(0).Caption(), "E1");
  EXPECT_EQ(jumpers.lblJJ(3).Caption(), "DC");
  EXPECT_EQ(jumpers.lblJJ(4).Caption(), "A1");
  EXPECT_EQ(jumpers.lblJJ(7).Caption(), "E4");
  EXPECT_EQ(jumpers.lblJJ(12).Caption(), "E1");

  // Cell (c, r) of a header stands at 96 + 192c, 96 + 192r, 192 twips square.
  const forms::Image& e2 = jumpers.imgE2(5);  // column 1, row 1
  EXPECT_EQ((std::vector{e2.Left(), e2.Top(), e2.Width(), e2.Height()}), (std::vector{288, 288, 192, 192}));
  const forms::Image& lc = jumpers.imgLC(2);  // column 1, row 0
  EXPECT_EQ((std::vector{lc.Left(), lc.Top()}), (std::vector{288, 96}));
  const forms::Image& tc = jumpers.imgTC(3);  // the second pin of the E3 header, its own frame
  EXPECT_EQ(tc.Container(), &jumpers.fraJ(14));
  EXPECT_EQ(tc.Top(), 288);
  EXPECT_EQ(jumpers.fraAC3.Container(), &main.fraJumperBlock(1));
}

}  // namespace
}  // namespace tarvix
