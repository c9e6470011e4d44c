/*
 * Drives the analog-output calibration page through its fixture, with an emulated meter behind it,
 * and checks what the page shows and what it sends. The meter identity decides which DAC types are
 * offered; the DAC type decides the rows and point buttons; the connector and jumper layouts
 * decide the prompt and drawing geometry. Runs are opened with StartStep and readings entered with
 * TypeReading. The tests then look at the meter's words, including after the NVM word editor has
 * written over them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/analogout/AnaCalPageFixture.h"

namespace tarvix {
namespace {

// Adds nothing to the fixture; it only gives these tests their suite name.
class AnaCalLayoutTest : public AnaCalPageFixture {};

// A stored DAC type the meter does not offer is replaced by one it does. A DPM offers types 0 and
// 2, a counter 0, 2 and 3, and 0x3205 only 1. On a DPM, a stored 1 or 3 falls to 2, and the stored
// text is rewritten to the type shown.
TEST_F(AnaCalLayoutTest, TheMeterDecidesWhichDacTypesItOffers) {
  struct Case {
    const char* name;
    std::uint16_t identity;
    const char* stored;
    int shown;
    std::array<bool, 4> enabled;
  } cases[] = {
      {"DPM keeps the 12-bit DAC", 0x3201, "0", 0, {true, false, true, false}},
      {"DPM with the Xmtr DAC stored", 0x3201, "1", 2, {true, false, true, false}},
      {"DPM with the dual DAC stored", 0x3201, "3", 2, {true, false, true, false}},
      {"CTR keeps the dual DAC", 0x3203, "3", 3, {true, false, true, true}},
      {"an Xmtr meter has only the Xmtr DAC", 0x3205, "0", 1, {false, true, false, false}},
  };
  // Opened once as a DPM; each case swaps in its identity and sets the page up again.
  OpenTabEmulated(DpmIdentity);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program.meter().ParseMeterIdentity(text::HexDigits(c.identity, 4));
    program.tables().AnaCal.DACTypeText = c.stored;
    page.SetupAnaCalPage();
    EXPECT_EQ(ana.SelectedDacType, c.shown);
    EXPECT_TRUE(page.optDAC(c.shown).Value());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page.optDAC(i).Enabled(), c.enabled[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(program.tables().AnaCal.DACTypeText, std::to_string(c.shown));
  }
}

// Types 0 and 1 show their points on buttons 2 to 5; type 2 adds 7 and 8, and type 3 adds 10 to
// 13. A hidden button has an empty caption, and the last-word box of its point is hidden. Meter
// label 1 shows only with type 2, and label 2 only with type 3.
TEST_F(AnaCalLayoutTest, EachDacTypeShowsItsRowsAndPointButtons) {
  struct Case {
    int type;
    std::vector<int> shownButtons;
  } cases[] = {
      {0, {2, 3, 4, 5}}, {1, {2, 3, 4, 5}}, {2, {2, 3, 4, 5, 7, 8}}, {3, {2, 3, 4, 5, 10, 11, 12, 13}},
  };
  OpenTabEmulated(CounterIdentity);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // A counter does not offer DAC type 1, so the option is enabled first for UserClick to
    // succeed.
    page.optDAC(c.type).setEnabled(true);
    ASSERT_TRUE(page.optDAC(c.type).UserClick());
    for (int k : {2, 3, 4, 5, 7, 8, 10, 11, 12, 13}) {
      const bool shown = std::find(c.shownButtons.begin(), c.shownButtons.end(), k) != c.shownButtons.end();
      EXPECT_EQ(main.cmdCalib(k).Caption().empty(), !shown) << k;
      EXPECT_EQ(page.txtLast(AnaCalPage::ButtonToPoint(k)).Visible(), shown) << k;
      EXPECT_FALSE(main.cmdCalib(k).Enabled()) << k;  // no run open
    }
    EXPECT_EQ(page.lblMeter(1).Visible(), c.type == 2);
    EXPECT_EQ(page.lblMeter(2).Visible(), c.type == 3);
  }
  // The loop ends on type 3, which leaves button 7 without a caption and button 10 captioned Volt
  // Offset.
  EXPECT_EQ(main.cmdCalib(7).Caption(), "");
  EXPECT_EQ(main.cmdCalib(10).Caption(), "Volt Offset");
}

// Under type 2, Down on point 3 goes to point 4 on button 7, the first of that type's extra rows.
// Under type 0, point 3 is the last point shown, so Down is off and Up returns to point 2.
TEST_F(AnaCalLayoutTest, UpAndDownStepThroughThePointsShown) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);  // DAC type 2
  EXPECT_FALSE(page.cmdUp->Enabled());
  EXPECT_TRUE(page.cmdDown->Enabled());
  StartStep(AnaCalPage::PointToButton(3));
  ASSERT_TRUE(page.cmdDown->UserClick());
  EXPECT_EQ(main.CurrentButton, 7);
  EXPECT_EQ(page.CurrentPoint, 4);

  ASSERT_TRUE(page.optDAC(0).UserClick());
  StartStep(InitNvmemButton);
  StartStep(AnaCalPage::PointToButton(3));
  EXPECT_FALSE(page.cmdDown->Enabled());
  ASSERT_TRUE(page.cmdUp->UserClick());
  EXPECT_EQ(page.CurrentPoint, 2);
  // DAC type 0 has no drawing and asks nothing.
  EXPECT_EQ(main.fraJumperBlock(5).Left(), forms::ParkedLeft);
}

// Each case expects exactly one prompt. A shown jumper block adds 720 below the cable text, moving
// OK from 1200 to 1920. With no cable line, the jumper and OK both rise by 960, to 240 and 960.
// The second modal label sits 120 below OK, the frame ends 720 below it, and afterwards the frame
// is back at the parked position.
TEST_F(AnaCalLayoutTest, ThePromptsTextAndGeometryFollowWhatChanged) {
  struct Case {
    int connector, jumper;
    const char* cable;  // "" hidden
    bool jumperShown;
    int jumperTop, okTop;
  } cases[] = {
      {0, 0, "Connect the UniPolar cable between the Analog Output Connector and the Output Meter.", true, 1200, 1920},
      {3, -1, "Connect the BiPolar cable between the Analog Output Connector and the Output Meter.", false, 1200, 1200},
      {1, -1, "Connect the UniPolar cable between Analog Output Connector 1 and the Output Meter.", false, 1200, 1200},
      {2, 1, "Connect the UniPolar cable between Analog Output Connector 2 and the Output Meter.", true, 1200, 1920},
      {4, -1, "Connect the UniPolar cable between Analog Output Connector 1 or 2 and the Output Meter.", false, 1200,
       1200},
      {-1, 1, "", true, 240, 960},
  };
  OpenTabEmulated(DpmIdentity);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.connector) + "/" + std::to_string(c.jumper));
    prompts.clear();
    ConfirmPrompts();
    page.ShowConnectInstructions(c.connector, c.jumper);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].cable, c.cable);
    EXPECT_EQ(prompts[0].jumper, c.jumperShown);
    EXPECT_EQ(page.lblModal(1).Top(), c.jumperTop);
    EXPECT_EQ(prompts[0].okTop, c.okTop);
    EXPECT_EQ(page.lblModal(2).Top(), c.okTop + 120);
    EXPECT_EQ(page.fraModal->Height(), c.okTop + 720);
    EXPECT_EQ(page.fraModal->Left(), forms::ParkedLeft);
  }
  // One beep for each of the six prompts.
  EXPECT_EQ(platform.Beeps, 6);
}

// The two-block layouts 1, 2 and 4 are 1600 wide, show the second block's outline and hide jumper
// frame 10; the others are 2200 wide. The frame's left is 11300 minus its width, so its right edge
// stays at 11300, and every wire starts 180 in from that edge.
TEST_F(AnaCalLayoutTest, TheConnectorDrawingOfEachLayout) {
  struct Case {
    int connector;
    std::array<const char*, 6> captions;
    std::array<bool, 6> wires;
    bool two;
    int width;
    const char* heading;
  } cases[] = {
      {0, {"1", "2", "3", "0 - 20 mA  1", "0 - 10 V  2", "Gnd  3"}, {false, false, false, true, true, true}, false, 2200,
       "UniPolar"},
      {1, {"1", "2", "3", "0 - 20 mA  1", "0 - 10 V  2", "Gnd  3"}, {false, false, false, true, true, true}, true, 1600,
       "DAC1"},
      {2, {"0 - 20 mA  1", "0 - 10 V  2", "Gnd  3", "1", "2", "3"}, {true, true, true, false, false, false}, true, 1600,
       "DAC2"},
      {3, {"1", "2", "3", "Gnd  1", "+/- 10 V  2", "3"}, {false, false, false, true, true, false}, false, 2200,
       "DAC2"},
      {4, {"0 - 20 mA  1", "0 - 10 V  2", "Gnd  3", "0 - 20 mA  1", "0 - 10 V  2", "Gnd  3"},
       {true, true, true, true, true, true}, true, 1600, "Dual DAC"},
  };
  OpenTabEmulated(DpmIdentity);
  // The heading starts as UniPolar, the text the connector-0 case expects.
  main.jumpers().lblRange(5).setCaption("UniPolar");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connector);
    page.ShowOutputConnections(c.connector);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(page.lblOut(i).Caption(), c.captions[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(page.lnOut(i).Visible(), c.wires[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(page.lnOut(i).X1(), c.width - 180);
    }
    EXPECT_EQ(page.shpOutBlk(0).Visible(), c.two);
    EXPECT_EQ(main.jumpers().fraJ(10).Visible(), !c.two);
    EXPECT_EQ(main.fraJumperBlock(5).Width(), c.width);
    EXPECT_EQ(main.fraJumperBlock(5).Left(), 11300 - c.width);
    EXPECT_EQ(main.jumpers().lblRange(5).Caption(), c.heading);
  }
}

// Output mode 2 writes 0x0601 to mode word 0x14 and redraws with connector layout 3 and jumper
// layout 1. Mode 0 writes 0x0201 and returns to layouts 0 and 0. By the end three prompts have
// been shown, and the meter-value box has focus for the next reading.
TEST_F(AnaCalLayoutTest, VerifyModeWritesTheOutputModeAndRedrawsTheConnection) {
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  ASSERT_TRUE(page.optCalVfy(1).UserClick());
  EXPECT_TRUE(page.optAnaMode(2).Enabled());
  ASSERT_TRUE(page.optAnaMode(2).UserClick());
  EXPECT_EQ(meter.Word(0x14), 0x0601);
  EXPECT_EQ(page.ShownConnectorLayout, 3);
  EXPECT_EQ(page.ShownJumperLayout, 1);
  ASSERT_TRUE(page.optAnaMode(0).UserClick());
  EXPECT_EQ(meter.Word(0x14), 0x0201);
  EXPECT_EQ(page.ShownConnectorLayout, 0);
  EXPECT_EQ(page.ShownJumperLayout, 0);
  EXPECT_EQ(prompts.size(), 3u);
  EXPECT_TRUE(page.txtMeterVal->HasFocus());
  // A DAC-type change ends the run; the next selection asks for the connection again.
  page.optDAC(2).setValue(false);  // the option chosen again
  ASSERT_TRUE(page.optDAC(2).UserClick());
  EXPECT_FALSE(page.AnaSessionActive);
  EXPECT_FALSE(page.AnaVerifyMode);
  StartStep(InitNvmemButton);
  EXPECT_EQ(prompts.size(), 4u);
}

// The word editor opened by the page's "*": a save there reaches the page's words and, on the way back, its rows.
TEST_F(AnaCalLayoutTest, WordsSavedByTheWordEditorReachTheRows) {
  // The editor reads a two-word run at 0x3D. Runs go down in address, so 1234 lands at 0x3D (point
  // 1) and 0049 at 0x3C (point 0), as MeterCalWord shows.
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  NvmWordEditor& editor = program.wordEditor();
  ASSERT_TRUE(main.cmdNVMWord(AnaCalPage::NVMWordIndex).UserClick());
  ASSERT_TRUE(main.fraCalib(NvmWordEditor::CalibPage).Visible());
  auto retype = [](forms::TextBox& box, const std::string& text) {
    ASSERT_TRUE(box.UserClick());
    box.setSelection(0, static_cast<int>(box.Text().size()));
    ASSERT_TRUE(box.UserTypeText(text));
  };
  retype(editor.txtNVMWord(0), "3D");
  ASSERT_TRUE(editor.optNVMLen(1).UserClick());
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::ReadIndex).UserClick());
  retype(editor.txtNVMWord(1), "12340049");
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::SaveIndex).UserClick());
  EXPECT_EQ(ana.MeterCalWord[1], 0x1234);
  EXPECT_EQ(ana.MeterCalWord[0], 0x0049);
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::BackIndex).UserClick());

  EXPECT_TRUE(main.fraCalib(AnaCalPage::CalibPage).Visible());
  EXPECT_EQ(page.txtLast(1).Text(), "1234");
  EXPECT_EQ(page.txtLast(0).Text(), "0049");
  // Point 2's word is not part of the run and keeps its start value, 01E0.
  EXPECT_EQ(page.txtLast(2).Text(), "01E0");
  // Coming back to the page also puts the connector frame back with its right edge at 11300.
  EXPECT_EQ(main.fraJumperBlock(5).Left() + main.fraJumperBlock(5).Width(), 11300);
  EXPECT_TRUE(main.cmdCalib(AnaCalPage::PointToButton(2)).Enabled());
  // The next correction starts from the word the editor wrote.
  TypeReading("1.0");
  // 1.0 mV is 6 steps, so the word at 0x3C becomes 0x49 − 6 = 0x43.
  EXPECT_EQ(meter.Word(0x3C), 0x0049 - 6);

  // A save gets no reply. In a run opened from the meter's words, the meter drops out as the editor saves: the next
  // correction reads the word first and starts from the one the meter holds.
  StartStep(ReCalibrateButton);
  // Only the editor's two-word write starting at 0x3D is lost, so the meter still holds 0x43 from
  // the correction above.
  meter.DropsOutAt = [](std::string_view command) { return command.starts_with("W23D"); };
  ASSERT_TRUE(main.cmdNVMWord(AnaCalPage::NVMWordIndex).UserClick());
  retype(editor.txtNVMWord(0), "3D");
  ASSERT_TRUE(editor.optNVMLen(1).UserClick());
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::ReadIndex).UserClick());
  retype(editor.txtNVMWord(1), "12340050");
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::SaveIndex).UserClick());
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::BackIndex).UserClick());
  // The drop-out is allowed to end before the reading is typed.
  platform.RunFor(meter.DropOutMs);
  TypeReading("1.0");
  // The correction starts from 0x43, read back from the meter, not from the 0x50 the editor typed.
  EXPECT_EQ(meter.Word(0x3C), 0x0043 - 6);
}

// The editor saves over the output mode word: the output of the point chosen is no longer known, and its next reading
// sends the set-up again instead of being used.
TEST_F(AnaCalLayoutTest, AModeWordSavedByTheWordEditorIsSentAgainBeforeTheNextReading) {
  // Writes 0001 to the one-word mode register 0x14 over the 0x0201 that Init NVMEM left on this
  // DPM.
  OpenTabEmulated(DpmIdentity);
  ConfirmPrompts();
  StartStep(InitNvmemButton);
  NvmWordEditor& editor = program.wordEditor();
  ASSERT_TRUE(main.cmdNVMWord(AnaCalPage::NVMWordIndex).UserClick());
  ASSERT_TRUE(editor.txtNVMWord(0).UserClick());
  editor.txtNVMWord(0).setSelection(0, static_cast<int>(editor.txtNVMWord(0).Text().size()));
  ASSERT_TRUE(editor.txtNVMWord(0).UserTypeText("14"));
  ASSERT_TRUE(editor.optNVMLen(0).UserClick());
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::ReadIndex).UserClick());
  ASSERT_TRUE(editor.txtNVMWord(1).UserClick());
  editor.txtNVMWord(1).setSelection(0, static_cast<int>(editor.txtNVMWord(1).Text().size()));
  ASSERT_TRUE(editor.txtNVMWord(1).UserTypeText("0001"));
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::SaveIndex).UserClick());
  ASSERT_TRUE(main.cmdNVMWord(NvmWordEditor::BackIndex).UserClick());
  ASSERT_EQ(meter.Word(0x14), 0x0001);
  // The first reading only sends the output set-up again, restoring 0x0201, and writes no
  // correction. The second is used and moves 0x48 down six steps to 0x42.
  TypeReading("1.0");
  EXPECT_TRUE(StatusShown().starts_with(OutputSentAgainText)) << StatusShown();
  EXPECT_EQ(meter.Word(0x14), 0x0201);
  EXPECT_TRUE(WordWrites(0x3C).empty());
  TypeReading("1.0");
  EXPECT_EQ(meter.Word(0x3C), 0x0042);
}

}  // namespace
}  // namespace tarvix
