/*
 * The constructor builds three terminal blocks, six pins, six labels, a caption and 17 hidden wire
 * lines in fraInputs, placed for the 2000-wide design layout. ShowInputConnections picks a layout
 * through InputTerminalLayout from the board type, current step and range. It then resizes the
 * frame and keeps every terminal at a fixed offset from the right edge. It also sets pin captions
 * and visibility and draws either the plain signal wires or a wire table. Finally it places the
 * frame beside the current jumper block. AcCableMessage gives the AC3 cable reminder only when the
 * needed cable kind changes, tracked in the window's CableKindShown.
 */
#include "mainwindow/InputWiringDiagram.h"

#include "tables/Tables.h"

#include <array>
#include <span>
#include <string_view>

#include "mainwindow/JumperDiagram.h"
#include "mainwindow/frmTarvix.h"
#include "platform/Text.h"
#include "tables/WiringTables.h"

namespace tarvix {

namespace {

using forms::Twips;

// Board types and steps the layouts depend on.
constexpr int DC = 0, AC = 1, LC = 2, TC = 3, VF = 4, AC2 = 5, AC3 = 6, Temp = 7, RTD = 8;
// Step codes compared with the window's CurrentStepCode.
constexpr int RatioStep = 13;       // "Ratio"
constexpr int RTDCurrentStep = 27;  // "RTD Current"
constexpr int LCTab = 2;

// Which wires a layout draws: the plain signal pair on lines 2 and 3, the AC high and low on lines 0 and 2, or a
// whole sensor from a wire table.
enum class Wires { None, Lines23, Lines02, TableA, TableB, TableC };
using enum Wires;

// One diagram layout: the frame width, the caption built from prefix and word, and whether pins 5
// and 6 and the third block show.
struct TerminalLayout {
  Twips width;  // of the frame
  std::string_view prefix;
  std::string_view word;
  bool sixPins;
  std::array<std::string_view, 6> labels;
  Wires wires;
};

// clang-format off
constexpr TerminalLayout TerminalLayouts[] = {
//        W     caption            six    pin labels 0..5                                                   wires
/*  0 */ {1400, "",    "",        false, {"1",        "2",        "3",        "4",        "5",        "6"}, None},
/*  1 */ {1400, "",    "",        true,  {"1",        "2",        "3",        "4",        "5",        "6"}, None},
/*  2 */ {1400, "DC ", "Voltage", false, {"1",        "2",        "3 - SIG",  "4 + SIG",  "5",        "6"}, Lines23},
/*  3 */ {1400, "DC ", "Current", false, {"1",        "2",        "3 - SIG",  "4 + SIG",  "5",        "6"}, Lines23},
/*  4 */ {2000, "DC ", "Voltage", false, {"1 - EXC",  "2 + EXC",  "3 - SIG",  "4 + SIG",  "5",        "6"}, TableB},
/*  5 */ {1400, "AC ", "Voltage", false, {"1 SIG HI", "2",        "3 SIG LO", "4",        "5",        "6"}, Lines02},
/*  6 */ {1400, "AC ", "Voltage", false, {"1",        "2",        "3 SIG LO", "4 SIG HI", "5",        "6"}, Lines23},
/*  7 */ {1400, "AC ", "Current", false, {"1",        "2",        "3 SIG LO", "4 SIG HI", "5",        "6"}, Lines23},
/*  8 */ {1400, "DC ", "Voltage", true,  {"1",        "2",        "3 - SIG",  "4 + SIG",  "5",        "6"}, Lines23},
/*  9 */ {2000, "DC ", "Voltage", true,  {"1 - EXC",  "2 -SENS",  "3 - SIG",  "4 + SIG",  "5 + EXC",  "6 +SENS"}, TableA},
/* 10 */ {1700, "DC ", "Voltage", false, {"1 - EXC",  "2 + EXC",  "3 - SIG",  "4 + SIG",  "5",        "6"}, TableC},
};
// clang-format on

// Fixed geometry; X positions are measured from the frame's right edge so the terminals stay on the right.
constexpr Twips BlockFromRight = 1180;
// Offsets from the right edge; at width 2000, blocks sit at 820 and pins at 880.
constexpr Twips PinFromRight = 1120;
constexpr Twips LabelFromRight = 880;
constexpr Twips PlainWireEndFromRight = 1350;  // the free end of a plain signal wire
constexpr Twips BlockTops[3] = {1390, 870, 350};
// Index 0 is the bottom pin, so tops fall as the index rises; each label sits 60 above its pin.
constexpr Twips PinTops[6] = {1690, 1450, 1170, 930, 650, 410};
constexpr Twips LabelTops[6] = {1630, 1390, 1110, 870, 590, 350};
// The plain signal wires: lines 0, 2 and 3, level with the centres of pins 0, 2 and 3.
struct PlainWire {
  int line;
  Twips y;
};
// Each y is the pin top plus 60, the centre of a 120-tall pin: 1690 + 60 = 1750, 1170 + 60 = 1230,
// 930 + 60 = 990.
constexpr PlainWire PlainWires[] = {{0, 1750}, {2, 1230}, {3, 990}};
constexpr int WireCount = 17;
// Index into TerminalLayouts whose width the constructor places controls against.
constexpr int DesignLayout = 4;  // the frame is designed 2000 wide
const forms::Font LabelFont{"Arial Black", 8.25};

// The AC3 board's input cables: the pin count and the calibrator pins they go to.
struct Cable {
  std::string_view digit;
  std::string_view word;
};
constexpr Cable Cables[] = {{"2", "Voltage"}, {"4", "Voltage"}, {"2", "Current"}};

// The cable a range of the AC3 board needs, -1 for none.
int cableKind(int range) {
  switch (range) {
    case 0:
      return 0;
    case 1: case 2: case 3: case 9:
      return 1;
    case 5: case 6: case 7: case 8:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

InputWiringDiagram::InputWiringDiagram(frmTarvix& main, const Tables& tables)
    : main_(main),
      tables_(tables),
      lblInput(main.Form().Add<forms::Label>("lblInput", &main.fraInputs)) {
  forms::Form& form = main.Form();
  forms::Frame& frame = main.fraInputs;
  frame.setBackColor(forms::colours::InfoBackground);
  const Twips w = TerminalLayouts[DesignLayout].width;

  for (int i = 0; i < 3; ++i) {
    forms::Shape& block = shpInpBlk.Add(form, i, &frame);
    block.Move(w - BlockFromRight, BlockTops[i], 240, 480);
    block.setBorderWidth(2);
  }
  for (int i = 0; i < 6; ++i) {
    forms::Shape& pin = shpInpPin.Add(form, i, &frame);
    pin.setShape(forms::ShapeKind::Square);
    pin.Move(w - PinFromRight, PinTops[i], 120, 120);
    pin.setBorderWidth(2);
  }
  for (int i = 0; i < 6; ++i) {
    forms::Label& label = lblInp.Add(form, i, &frame);
    label.Move(w - LabelFromRight, LabelTops[i], 840, 225);
    label.setFont(LabelFont);
    label.setTransparent(true);  // on the frame's info background
    label.setCaption(std::to_string(i + 1));
  }
  lblInput.Move(0, 60, 0, 225);
  lblInput.setFont(LabelFont);
  lblInput.setTransparent(true);
  lblInput.setAutoSize(true);
  for (int i = 0; i < WireCount; ++i) {
    forms::Line& wire = lnInp.Add(form, i, &frame);
    wire.setBorderWidth(2);
    wire.setVisible(false);
  }
  // Plain wires start as zero-length lines at their pin heights; ShowInputConnections sets their X
  // ends for each layout.
  for (const PlainWire& p : PlainWires) lnInp(p.line).setEnds(0, p.y, 0, p.y);
}

// A negative range shows bare pins: six on the LC tab, otherwise four. For example, DC range 3
// gives voltage layout 2, range 5 gives current layout 3, and the Ratio step gives 4. On AC range
// 1 gives 6, but on AC3 it gives 5.
int InputWiringDiagram::InputTerminalLayout(int range) const {
  if (range < 0) return tables_.CurrentTab == LCTab ? 1 : 0;
  const int step = main_.CurrentStepCode;
  switch (tables_.CurrentSCType) {
    case DC:
      if (step == RatioStep) return 4;
      return range <= 4 ? 2 : 3;
    case AC:
    case AC2:
    case AC3:
      if (range >= 5 && range <= 8) return 7;
      if (range == 0 || range == 10 || (range == 1 && tables_.CurrentSCType != AC3)) return 6;
      return 5;
    case LC:
      return step == RatioStep ? 9 : 8;
    case TC:
      return 2;
    case VF:
      return range == 2 ? 2 : 3;
    case Temp:
      return step == RTDCurrentStep ? 10 : 2;
    case RTD:
      return 10;
    default:
      return 0;
  }
}

void InputWiringDiagram::ShowInputConnections(int range) {
  const TerminalLayout& layout = TerminalLayouts[InputTerminalLayout(range)];
  const Twips w = layout.width;
  forms::Frame& frame = main_.fraInputs;
  frame.setWidth(w);

  for (int i = 0; i < 3; ++i) shpInpBlk(i).setLeft(w - BlockFromRight);
  for (int i = 0; i < 6; ++i) {
    shpInpPin(i).setLeft(w - PinFromRight);
    lblInp(i).setLeft(w - LabelFromRight);
  }
  for (int i = 0; i < 6; ++i) {
    // Pins and labels 5 and 6, and block 3, show only for six-pin layouts.
    const bool shown = i < 4 || layout.sixPins;
    shpInpPin(i).setVisible(shown);
    lblInp(i).setVisible(shown);
    lblInp(i).setCaption(std::string(layout.labels[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < 3; ++i) shpInpBlk(i).setVisible(i < 2 || layout.sixPins);
  // All wires are hidden first so none from the previous layout remain.
  for (int i = 0; i < WireCount; ++i) lnInp(i).setVisible(false);
  lblInput.setCaption(std::string(layout.prefix) + std::string(layout.word));

  auto drawTable = [&](std::span<const WireEnds> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      const WireEnds& e = table[i];
      forms::Line& wire = lnInp(static_cast<int>(i));
      // Table X values are offsets from the right edge, like the terminals.
      wire.setEnds(w - e.X1, e.Y1, w - e.X2, e.Y2);
      wire.setVisible(true);
    }
  };
  switch (layout.wires) {
    case Wires::None:
      break;
    case Wires::Lines23:
    case Wires::Lines02:
      // Plain signal wires stay level with their pins; only their ends move with the frame's width.
      for (const PlainWire& p : PlainWires) {
        // At width 1400 a plain wire runs from 280 to 50, leftward from its pin.
        lnInp(p.line).setX1(w - PinFromRight);
        lnInp(p.line).setX2(w - PlainWireEndFromRight);
      }
      lnInp(2).setVisible(true);
      lnInp(layout.wires == Wires::Lines02 ? 0 : 3).setVisible(true);
      break;
    case Wires::TableA:
      drawTable(WireTableA);
      break;
    case Wires::TableB:
      drawTable(WireTableB);
      break;
    case Wires::TableC:
      drawTable(WireTableC);
      break;
  }

  // Centres the caption: width 1400 and a label 600 wide give left 400.
  lblInput.setLeft(static_cast<Twips>(text::RoundHalfEven((w - lblInput.Width()) / 2.0)));

  const int b = main_.CurrentJumperBlock;
  // The frame goes immediately left of the current jumper block when that block exists at a
  // non-negative left; otherwise its right edge meets DiagramRightEdge.
  const bool besideJumpers = main_.fraJumperBlock.Exists(b) && main_.fraJumperBlock(b).Left() >= 0;
  frame.setLeft(besideJumpers ? main_.fraJumperBlock(b).Left() - w : JumperDiagram::DiagramRightEdge - w);
  frame.setTop(JumperDiagram::DiagramTop);
}

// Returns empty on other boards, for ranges without a cable, or when the same kind was already
// shown. For example, range 1 then range 2 on AC3 gives the 4-pin message once, and changeTab's
// reset to -1 allows it again.
std::string InputWiringDiagram::AcCableMessage(int range) {
  if (tables_.CurrentSCType != AC3) return {};
  const int kind = cableKind(range);
  if (kind < 0 || kind == main_.CableKindShown) return {};
  main_.CableKindShown = kind;
  const Cable& cable = Cables[kind];
  return "Verify that the " + std::string(cable.digit) + "-pin cable is connected between\r\nthe Calibrator's " +
         std::string(cable.word) + " pins and the AC board.";
}

}  // namespace tarvix
