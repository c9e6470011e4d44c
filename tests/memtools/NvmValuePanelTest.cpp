/*
 * Checks how the non-volatile memory value panel turns a 180-character data-file image into
 * labelled captions. The static formatters and the board-type lookup are tested alone, with the
 * field set two characters into a wider text. The page tests then go through the `Show` helper,
 * which sets the selected tab and board type, clears the labels and shows an image. Each case then
 * reads back captions, colours, visibility and positions. The panel keeps its labels between
 * calls, so every `Show` clears before showing, and one test checks what clearing leaves behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memtools/NvmValuePanel.h"
#include "platform/Text.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {
namespace {

using Formatter = std::string (*)(std::string_view, int);

// One formatter case: the hex digits placed in the text and the caption text the formatter must
// give back.
struct FormatCase {
  const char* name;
  Formatter format;
  const char* digits;
  const char* shown;
};

// The field starts at character 3 of the text, as fields sit inside an image.
TEST(NvmValueFormatters, FieldsAsThePanelShowsThem) {
  // The scaled cases show that a first hex digit of 7 and one of F give the same magnitude with
  // opposite signs, for example 7FFFFF as 1.048575 and FFFFFF as -1.048575; a first digit of 0
  // counts as 1.
  const FormatCase cases[] = {
      {"Ser1 high", NvmValuePanel::FormatSer1, "D1", "151"},
      {"Ser1 low", NvmValuePanel::FormatSer1, "45", "045"},
      {"Ser1 8", NvmValuePanel::FormatSer1, "80", "100"},
      {"Ser2 with point", NvmValuePanel::FormatSer2, "B3", "1013."},
      {"Ser2 plain", NvmValuePanel::FormatSer2, "03", "0003"},
      {"Ser2 all bits", NvmValuePanel::FormatSer2, "F9", "1119."},
      {"Nibble bits", NvmValuePanel::FormatNibbleBits, "E0", "11100"},
      {"Nibble bits low", NvmValuePanel::FormatNibbleBits, "15", "00015"},
      {"Config 00", NvmValuePanel::FormatConfigByte, "00", "00000"},
      {"Config FF", NvmValuePanel::FormatConfigByte, "FF", "73111"},
      {"Config 2D", NvmValuePanel::FormatConfigByte, "2D", "11101"},
      {"Scaled one digit", NvmValuePanel::FormatScaled24, "100001", "1"},
      {"Scaled three digits", NvmValuePanel::FormatScaled24, "300064", "1.00"},
      {"Scaled negative padded", NvmValuePanel::FormatScaled24, "A00001", "-0.1"},
      {"Scaled zero", NvmValuePanel::FormatScaled24, "100000", "0"},
      {"Scaled count 0 as 1", NvmValuePanel::FormatScaled24, "000005", "5"},
      {"Scaled seven digits", NvmValuePanel::FormatScaled24, "7FFFFF", "1.048575"},
      {"Scaled seven padded", NvmValuePanel::FormatScaled24, "700001", "0.000001"},
      {"Scaled negative seven", NvmValuePanel::FormatScaled24, "FFFFFF", "-1.048575"},
      {"Twos complement -1", NvmValuePanel::FormatTwosComp24, "FFFFFF", "-1"},
      {"Twos complement 1000", NvmValuePanel::FormatTwosComp24, "0003E8", "1000"},
      {"Twos complement lowest", NvmValuePanel::FormatTwosComp24, "800000", "-8388608"},
      {"Twos complement highest", NvmValuePanel::FormatTwosComp24, "7FFFFF", "8388607"},
      {"Sign magnitude -100", NvmValuePanel::FormatSignMag24, "800064", "-100"},
      {"Sign magnitude 100", NvmValuePanel::FormatSignMag24, "000064", "100"},
      {"Sign magnitude -0", NvmValuePanel::FormatSignMag24, "800000", "-0"},
      {"Sign magnitude F", NvmValuePanel::FormatSignMag24, "FFFFFF", "-8388607"},
  };
  for (const auto& c : cases) {
    // The text is "xx", then the digits, then "yy", with start 3, so "xxD1yy" is read from D1. The
    // "yy" after the field must not change the result.
    EXPECT_EQ(c.format(std::string("xx") + c.digits + "yy", 3), c.shown) << c.name;
  }
}

TEST(NvmValueFormatters, PanelBoardTypes) {
  // The tab numbers the board-type lookup is called with; tabs 1 and 2 appear as plain numbers.
  constexpr int DC = 0, TC = 3, VF = 4;
  const struct {
    const char* board;
    char rangeFirst;
    int tab;
    int type;
  } cases[] = {
      {"00", '8', VF, 4}, {"01", '6', TC, 7}, {"01", '6', DC, 0}, {"01", '4', DC, 7}, {"01", '5', TC, 0},
      {"01", 'E', TC, 0}, {"02", '8', 1, 1},  {"12", '8', 1, 5},  {"22", '8', 1, 6},  {"03", 'D', 2, 2},
      {"31", '4', TC, 3}, {"41", 'E', TC, 8}, {"99", '6', DC, -1}, {"0", '6', DC, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NvmValuePanel::PanelBoardType(c.board, c.rangeFirst, c.tab), c.type)
        << c.board << " " << c.rangeFirst << " tab " << c.tab;
  }
}

class NvmValuePanelTest : public PageFixture {
 protected:
  // Bound to the program's single panel, so state set by one `Show` call is still there at the
  // next one unless cleared.
  NvmValuePanel& panel = program.nvmValuePanel();

  // A data-file image of zeros with the given fields put in at their 1-based positions.
  static std::string Image(std::initializer_list<std::pair<int, std::string>> fields) {
    // Positions are 1-based, so {35, "01"} writes over indices 34 and 35, the same place where the
    // send-file fixture puts its board code.
    std::string image(180, '0');
    for (const auto& [position, digits] : fields) image.replace(static_cast<std::size_t>(position - 1), digits.size(), digits);
    return image;
  }
  // The tab and board type are set before showing, because the panel reads them to choose names
  // and highlighting. Clearing first matches the order the program uses between images.
  void Show(int tab, int scType, const std::string& image) {
    program.tables().CurrentTab = tab;
    program.tables().CurrentSCType = scType;
    panel.ClearNvmValueLabels();
    panel.ShowNvmImage(image);
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int i = 0; i < NvmValuePanel::LabelCount; ++i) captions.push_back(panel.lblMemVal(i).Caption());
    return captions;
  }
};

TEST_F(NvmValuePanelTest, EveryFieldOfADCImageByNameAndValue) {
  // For example, "D1" at 47 becomes "SER_1 = 151", "FF" at 33 becomes "CONFIG = 73111", "ABCD" at
  // 57 is shown as the two bytes "AB CD", and board 01 with range 61 gives the description "DC 2
  // V".
  const std::string image = Image({{1, "800064"},   {21, "000064"},  {27, "800000"}, {33, "FF"},    {35, "01"},
                                   {37, "A5"},      {39, "1F"},      {41, "1234"},   {45, "B3"},    {47, "D1"},
                                   {49, "7C"},      {51, "E0"},      {53, "0A"},     {55, "61"},    {57, "ABCD"},
                                   {61, "000001"},  {67, "800002"},  {73, "0003E8"}, {79, "8003E8"}, {85, "000000"},
                                   {91, "FFFFFF"},  {97, "FFFFFF"},  {103, "300064"}, {109, "FFFC18"},
                                   {115, "800000"}});
  Show(0, 0, image);
  // The extended label's caption is set even though position 15 is '0', which leaves the label
  // hidden.
  const std::vector<std::string> expected = {
      "S/C TYPE = DC",    "DC 2 V",          "SER_1 = 151",     "SER_2 = 1013.",    "OPTIONS = 7C",
      "SCALE = 1.00",     "OFFSET = -1",     "SETPT1 = -8388608", "SETPT2 = -1000", "LO IN = -8388607",
      "LO RD = 0",        "HI IN = -1000",   "HI RD = 1000",    "AN LO = -2",       "AN HI = 1",
      "ALCNF = AB CD",    "SETUP = 0A",      "FILTER = 11100",  "LOCKOUT = 12 34",  "SYSDP = 31",
      "ANSET = A5",       "CONFIG = 73111",  "DEVIAT1 = -0",    "DEVIAT2 = 100",    "RD0 = -100",
      "(extended)",
  };
  EXPECT_EQ(Captions(), expected);
  EXPECT_TRUE(panel.lblMemVal(0).Transparent());  // the image is of the selected board type
  EXPECT_FALSE(panel.lblMemVal(NvmValuePanel::ExtendedLabel).Visible());
  // Showing an image moves the value frame back to its shown place and records which range of the
  // table was described.
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
  EXPECT_EQ(program.tables().RangeCodes.DescribedRangeIndex, 1);
  EXPECT_EQ(program.tables().RangeCodes.DescribedRangeInput, "2 V");

  // Shown again, the values are not appended twice.
  Show(0, 0, image);
  // A second show gives the same captions, so values replace the text after each name rather than
  // being added to it.
  EXPECT_EQ(Captions(), expected);
}

TEST_F(NvmValuePanelTest, BoardTypeNamedAndHighlightedWhenNotTheSelectedOne) {
  const struct {
    int tab, scType;
    const char* board;
    const char* range;
    const char* shown;
    bool transparent;
  } cases[] = {
      {3, 7, "01", "60", "S/C TYPE = Temp", true},  // on the TC tab range 6x of board 01 is a Temp board
      {0, 0, "01", "60", "S/C TYPE = DC", true},
      {3, 7, "01", "50", "S/C TYPE = DC", false},
      {3, 8, "01", "E0", "S/C TYPE = DC", false},
      {0, 0, "77", "60", "S/C TYPE = ", false},
      {1, 5, "12", "80", "S/C TYPE = AC2", true},
  };
  // Transparency follows whether the lookup's type for the image equals the selected board type.
  // Board 01 with range 6x on tab 3 is type 7, which matches type 7; 01/50 gives 0 and does not.
  // Board 77 gives no name and no match.
  for (const auto& c : cases) {
    Show(c.tab, c.scType, Image({{35, c.board}, {55, c.range}}));
    EXPECT_EQ(panel.lblMemVal(0).Caption(), c.shown) << c.board << c.range;
    EXPECT_EQ(panel.lblMemVal(0).Transparent(), c.transparent) << c.board << c.range;
  }
}

TEST_F(NvmValuePanelTest, ExtendedTagOnlyOnDCAndLCImagesBesideTheCentredType) {
  // A '1' at position 15 marks the image as extended; board 01, range 60 on tab 0 is a DC image.
  Show(0, 0, Image({{15, "1"}, {35, "01"}, {55, "60"}}));
  auto& type = panel.lblMemVal(0);
  auto& tag = panel.lblMemVal(NvmValuePanel::ExtendedLabel);
  ASSERT_TRUE(tag.Visible());
  // The type and the tag are centred as one group with a gap of 100. For example, a shape 4000
  // wide with a type of 1000 and a tag of 800 gives (4000 − 1000 − 800 − 100) / 2 = 1050.
  EXPECT_EQ(type.Left(), text::RoundHalfEven((panel.shpMemValues.Width() - type.Width() - tag.Width() - 100) / 2.0));
  EXPECT_EQ(tag.Left(), type.Left() + type.Width() + 100);

  Show(2, 2, Image({{15, "1"}, {35, "03"}, {55, "D0"}}));
  EXPECT_TRUE(tag.Visible());
  // Board 02 on tab 1 is an AC image, so the extended mark is ignored and the type is centred on
  // its own.
  Show(1, 1, Image({{15, "1"}, {35, "02"}, {55, "80"}}));
  EXPECT_FALSE(tag.Visible());
  EXPECT_EQ(type.Left(), text::RoundHalfEven((panel.shpMemValues.Width() - type.Width()) / 2.0));
}

// Label 24 holds RD0 and label 20 holds ANSET, or the gate time on the VF tab.
TEST_F(NvmValuePanelTest, TCAndVFTabsShowNoRD0AndVFItsGateTime) {
  const std::string image = Image({{1, "000005"}, {35, "31"}, {37, "5A"}, {55, "40"}});
  Show(3, 3, image);
  EXPECT_EQ(panel.lblMemVal(20).Caption(), "ANSET = 5A");
  EXPECT_EQ(panel.lblMemVal(24).Caption(), "");
  Show(4, 4, Image({{1, "000005"}, {35, "00"}, {37, "5A"}}));
  EXPECT_EQ(panel.lblMemVal(20).Caption(), "GATE TIME = 3.0");
  EXPECT_EQ(panel.lblMemVal(24).Caption(), "");
  // Back on a DC tab the names are whole again.
  Show(0, 0, image);
  EXPECT_EQ(panel.lblMemVal(20).Caption(), "ANSET = 5A");
  EXPECT_EQ(panel.lblMemVal(24).Caption(), "RD0 = 5");
}

// A caption with an " = " is cut back to the name and "= "; a caption without one, such as the
// range description in label 1, is emptied. Clearing also hides the tag and brings back the frame.
TEST_F(NvmValuePanelTest, ClearingKeepsNamesUpToTheBlankAfterTheirSign) {
  panel.lblMemVal(24).setCaption("RD0 = 0");
  panel.lblMemVal(1).setCaption("DC 200 mV");
  panel.lblMemVal(20).setCaption("GATE TIME = 3.0");
  panel.lblMemVal(NvmValuePanel::ExtendedLabel).setVisible(true);
  main.fraNVMemVals.setLeft(forms::ParkedLeft);
  panel.ClearNvmValueLabels();
  EXPECT_EQ(panel.lblMemVal(24).Caption(), "RD0 = ");
  EXPECT_EQ(panel.lblMemVal(1).Caption(), "");
  EXPECT_EQ(panel.lblMemVal(20).Caption(), "GATE TIME = ");
  EXPECT_FALSE(panel.lblMemVal(NvmValuePanel::ExtendedLabel).Visible());
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
}

// The last field read ends at position 120 (6 digits at 115), so a 119-character image fills no
// values and leaves only the names.
TEST_F(NvmValuePanelTest, ShortImageShowsNothing) {
  Show(0, 0, std::string(119, '0'));
  EXPECT_EQ(panel.lblMemVal(0).Caption(), "S/C TYPE = ");
  EXPECT_EQ(panel.lblMemVal(5).Caption(), "SCALE = ");
}

}  // namespace
}  // namespace tarvix
