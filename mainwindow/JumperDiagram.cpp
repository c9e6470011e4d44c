/*
 * Builds and redraws the jumper drawings. Construction runs build once, which lays out each header
 * of the Headers table: a borderless frame in its block, one image per pin cell, and name and
 * letter labels under the pins. ShowJumpers then picks the block for the main window's
 * CurrentJumperBlock, moves it to the page's right edge and calls that board's drawing. The
 * drawing looks up the range's letter sets, writes the captions and loads each header's pin
 * pictures through load, pinPictures and fit. Every load starts again from the header's default
 * pictures, so no shunt from an earlier range survives.
 */
#include "mainwindow/JumperDiagram.h"

#include "tables/Tables.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/PinPictures.h"
#include "mainwindow/frmTarvix.h"
#include "tables/JumperTables.h"
#include "tables/RangeNames.h"

namespace tarvix {

namespace {

using forms::Twips;
using ImageArray = forms::ControlArray<forms::Image> JumperDiagram::*;
using LabelArray = forms::ControlArray<forms::Label> JumperDiagram::*;
using JD = JumperDiagram;

// ---- The headers as built: frames, name and letter labels, pin cells -------------------------------------------

// A cell of a header's pin grid, column and row from 0.
struct Cell {
  int c;
  int r;
};

template <int N>
constexpr std::array<Cell, N> column() {
  std::array<Cell, N> cells{};
  for (int i = 0; i < N; ++i) cells[i] = {0, i};
  return cells;
}

template <int N>
constexpr std::array<Cell, N> row() {
  std::array<Cell, N> cells{};
  for (int i = 0; i < N; ++i) cells[i] = {i, 0};
  return cells;
}

// Column by column: index = Rows * c + r.
template <int Cols, int Rows>
constexpr std::array<Cell, Cols * Rows> grid() {
  std::array<Cell, Cols * Rows> cells{};
  // Column-major: in grid<3, 4> index 7 gives c = 7 / 4 = 1 and r = 7 % 4 = 3, the second column's
  // bottom cell. The shunt tables number pins this way.
  for (int i = 0; i < Cols * Rows; ++i) cells[i] = {i / Rows, i % Rows};
  return cells;
}

constexpr auto Column2 = column<2>();
constexpr auto Column3 = column<3>();
constexpr auto Column5 = column<5>();
constexpr auto Row2 = row<2>();
constexpr auto Grid3x3 = grid<3, 3>();
constexpr auto Grid3x4 = grid<3, 4>();
constexpr auto Grid5x2 = grid<5, 2>();
constexpr auto Grid6x2 = grid<6, 2>();
// Pins of headers that do not fill a full grid, listed in image order; a shunt's from and to index
// into these lists.
constexpr std::array<Cell, 5> A2Cells = {{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr std::array<Cell, 7> LCCells = {{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}};

// The letter label of a header: an element of an array, a label of its own, or none.
struct LetterLabel {
  // With array set, index picks the element; otherwise a non-empty single names a control of its
  // own; with both unset the header has no letter label.
  LabelArray array = nullptr;
  int index = -1;
  std::string_view single;
};
constexpr LetterLabel element(LabelArray array, int index) { return {array, index, {}}; }
constexpr LetterLabel single(std::string_view name) { return {nullptr, -1, name}; }
constexpr LetterLabel noLetters{};

constexpr int FraAC3 = -1;  // the AC2 board's extra header is a frame of its own, outside fraJ
constexpr int NoName = -1;

struct HeaderDesign {
  int block;
  int frame;  // element of fraJ, or FraAC3
  Twips left, top, width, height;
  int nameLabel;  // element of lblJJ carrying the header's name as printed on the board
  std::string_view name;
  LetterLabel letters;
  ImageArray images;
  // Where this header's pins start in images. Headers that share an array (imgTC, imgTemp, imgRTD)
  // take consecutive runs of it.
  int firstImage;
  std::span<const Cell> cells;  // of images firstImage, firstImage + 1, ...
};

// clang-format off
constexpr HeaderDesign Headers[] = {
// block, frame, Left, Top, Width, Height, lblJJ and name, letter label, images, first image, cells
    {0, 0,       100,  315,  384, 1576, 0,      "E1", element(&JD::lblJmprE, 0),     &JD::imgE1,    0, Column5},
    {0, 1,       500,  315,  768, 1384, 1,      "E2", element(&JD::lblJmprE, 1),     &JD::imgE2,    0, Grid3x4},
    {0, 2,      1284,  315,  384, 1182, 2,      "E3", element(&JD::lblJmprE, 2),     &JD::imgE3,    0, Column3},
    {1, 3,       100,  667,  768, 1200, NoName, "",   element(&JD::lblJmprA, 0),     &JD::imgA1,    0, Grid3x4},
    {1, 4,       932,  315,  768,  775, NoName, "",   element(&JD::lblJmprA, 1),     &JD::imgA2,    0, A2Cells},
    {1, FraAC3,  900, 1090,  384,  775, 3,      "DC", noLetters,                     &JD::imgA3,    0, Column2},
    {2, 5,       216,  620,  768,  967, NoName, "",   single("lblJmprLC"),           &JD::imgLC,    0, LCCells},
    {3, 13,      220,  736,  576,  808, 7,      "E4", element(&JD::lblJmprE, 3),     &JD::imgTC,    0, Row2},
    {3, 14,      796,  400,  384,  967, 8,      "E3", noLetters,                     &JD::imgTC,    2, Column3},
    {4, 9,       408,  520,  384, 1182, 4,      "A1", single("lblJmprVF"),           &JD::imgVF,    0, Column3},
    {5, 10,      120,  520,  384, 1182, 12,     "E1", single("lblJmprAna"),          &JD::imgAna,   0, Column3},
    {6, 11,      388, 1080, 1152,  775, 5,      "E1", element(&JD::lblAC3E, 0),      &JD::imgAC3E1, 0, Grid5x2},
    {6, 12,        4,  315, 1344,  775, 6,      "E2", element(&JD::lblAC3E, 1),      &JD::imgAC3E2, 0, Grid6x2},
    {7, 6,       500,  900,  384,  967, NoName, "",   element(&JD::lblJmprTemp, 0),  &JD::imgTemp,  0, Column3},
    {7, 7,       900,  315,  384,  967, NoName, "",   element(&JD::lblJmprTemp, 1),  &JD::imgTemp,  3, Column3},
    {7, 8,       100,  315,  384,  967, NoName, "",   element(&JD::lblJmprTemp, 2),  &JD::imgTemp,  6, Column3},
    {8, 15,      100,  728,  768, 1182, 9,      "E1", single("lblJmprRTD"),          &JD::imgRTD,   0, Grid3x3},
    {8, 16,      868,  344,  384,  775, 10,     "E2", noLetters,                     &JD::imgRTD,   9, Column2},
};
// clang-format on

constexpr int BlockCount = 9;
// A pin sits CellMargin + CellSize * column twips from the frame's left, and likewise by row from
// the top: cell {1, 3} lands at 288, 672.
constexpr Twips CellSize = 192;
constexpr Twips CellMargin = 96;
constexpr Twips LabelHeight = 225;
constexpr Twips LabelGap = 15;
const forms::Font LabelFont{"Arial Black", 8.25};

void styleLabel(forms::Label& label) {
  label.setFont(LabelFont);
  label.setTransparent(true);
}

// The name and letter labels stand under the pins, one above the other where the frame has room, else side by side.
void placeUnderPins(forms::Label* name, forms::Label* letters, const HeaderDesign& h) {
  int rows = 0;
  for (const Cell& cell : h.cells) rows = std::max(rows, cell.r + 1);
  // Labels start LabelGap below the lowest pin row: E1 of the DC board has five rows, so its
  // labels start at 96 + 192 * 5 + 15 = 1071.
  const Twips top = CellMargin + CellSize * rows + LabelGap;
  if (name && letters) {
    // Stacking needs two label heights. DC E1 fits, since 1071 + 450 = 1521 is within its
    // 1576-twip frame. AC3 E1 does not: with two rows, 495 + 450 = 945 exceeds its 775-twip frame,
    // so its labels go side by side, 576 twips each.
    if (top + 2 * LabelHeight <= h.height) {
      name->Move(0, top, h.width, LabelHeight);
      letters->Move(0, top + LabelHeight, h.width, LabelHeight);
    } else {
      name->Move(0, top, h.width / 2, LabelHeight);
      // The letters take the rest of the width, so an odd width loses no twip.
      letters->Move(h.width / 2, top, h.width - h.width / 2, LabelHeight);
    }
  } else if (name || letters) {
    (name ? name : letters)->Move(0, top, h.width, LabelHeight);
  }
}

// ---- The pins of each header and the shunts its letters fit ----------------------------------------------------

enum class Run { Down, Across };
// The cells a shunt covers and which way it runs. A shunt running down over a gap (header E1 of the DC board, whose
// pins are two cells apart) passes the cells between its ends.
struct Shunt {
  std::string_view letters;
  // from and to index the header's pin pictures, from being the top or left end.
  int from;
  int to;
  Run run;
};
// Most headers take their letters one at a time; some compare the whole set with the shunts' letters.
enum class Match { EachLetter, WholeSet };

// The images from `first` on take the pictures. defaults holds one picture for each pin of every
// header sharing the array from there, and its length decides how many images load rewrites.
struct HeaderPins {
  ImageArray images;
  int first;
  std::span<const int> defaults;
  Match match;
  std::span<const Shunt> shunts;
};

template <std::size_t N>
constexpr std::array<int, N> bare() {
  std::array<int, N> pins{};
  pins.fill(PinPicture::Bare);
  return pins;
}

constexpr auto Bare2 = bare<2>();
constexpr auto Bare3 = bare<3>();
constexpr auto Bare5 = bare<5>();
constexpr auto Bare7 = bare<7>();
constexpr auto Bare9 = bare<9>();
constexpr auto Bare10 = bare<10>();
constexpr auto Bare11 = bare<11>();
constexpr auto Bare12 = bare<12>();
// E1 of the DC board: pins stand at 0, 2 and 4, with Empty cells between them that a Down shunt
// covers.
constexpr std::array<int, 5> DCE1Pins = {PinPicture::Bare, PinPicture::Empty, PinPicture::Bare, PinPicture::Empty,
                                         PinPicture::Bare};

constexpr Run D = Run::Down;
constexpr Run A = Run::Across;

// clang-format off
constexpr Shunt DCE1Shunts[] = {{"A", 0, 2, D}, {"B", 2, 4, D}};
// Indexes follow Grid3x4's column order. Across shunt a, 3 to 7, joins the bottom cells of the
// first two columns; down shunt g, 9 to 10, joins two cells of the third column.
constexpr Shunt DCE2Shunts[] = {{"a", 3, 7, A}, {"b", 2, 6, A}, {"c", 1, 5, A}, {"d", 0, 4, A},
                                {"e", 4, 8, A}, {"f", 6, 10, A}, {"g", 9, 10, D}, {"h", 10, 11, D}};
constexpr Shunt DCE3Shunts[] = {{"a", 0, 1, D}, {"b", 1, 2, D}};
// The AC board's first header has the shunts of the DC board's E2, with f and g swapped.
constexpr Shunt ACA1Shunts[] = {{"a", 3, 7, A}, {"b", 2, 6, A}, {"c", 1, 5, A}, {"d", 0, 4, A},
                                {"e", 4, 8, A}, {"g", 6, 10, A}, {"f", 9, 10, D}, {"h", 10, 11, D}};
constexpr Shunt ACA2Shunts[] = {{"j", 1, 3, A}, {"k", 2, 4, A}, {"m", 0, 1, A}};
constexpr Shunt AC3E1Shunts[] = {{"g", 0, 1, D}, {"h", 2, 3, D}, {"i", 4, 5, D}, {"m", 8, 9, D},
                                 {"j", 4, 6, A}, {"k", 7, 9, A}, {"l", 6, 8, A}};
constexpr Shunt AC3E2Shunts[] = {{"a", 0, 1, D}, {"b", 2, 3, D}, {"c", 4, 5, D}, {"d", 6, 7, D},
                                 {"e", 8, 9, D}, {"f", 10, 11, D}};
constexpr Shunt LCShunts[] = {{"a", 3, 5, A}, {"b", 4, 6, A}, {"c", 1, 4, A}, {"d", 0, 3, A}, {"e", 2, 3, D}};
constexpr Shunt TCShunts[] = {{"j", 0, 1, A}};
// Indexes run over all three Temp headers in imgTemp: 0 to 2 is the first, 3 to 5 the second, 6 to
// 8 the third.
constexpr Shunt TempShunts[] = {{"a", 1, 2, D}, {"b", 0, 1, D}, {"c", 7, 8, D}, {"d", 6, 7, D},
                                {"e", 4, 5, D}, {"f", 3, 4, D}};
// 0 to 8 are the 3x3 E1 header; no shunt reaches 9 or 10, E2's pins.
constexpr Shunt RTDShunts[] = {{"a", 6, 7, D}, {"b", 3, 4, D}, {"c", 0, 1, D}, {"d", 1, 2, D},
                               {"e", 4, 5, D}, {"f", 7, 8, D}};
constexpr Shunt VFShunts[] = {{"a", 0, 1, D}, {"b", 1, 2, D}};
constexpr Shunt AnaShunts[] = {{"a", 0, 1, D}, {"b", 1, 2, D}};

// Which element of lblJmprTemp names each Temp shunt.
constexpr std::pair<char, int> TempLetterLabels[] = {{'a', 0}, {'b', 0}, {'c', 2}, {'d', 2}, {'e', 1}, {'f', 1}};

//                                     pins           first  defaults  letters            shunts
constexpr HeaderPins DCPinsE1     = {&JD::imgE1,      0,     DCE1Pins, Match::WholeSet,   DCE1Shunts};
constexpr HeaderPins DCPinsE2     = {&JD::imgE2,      0,     Bare12,   Match::EachLetter, DCE2Shunts};
constexpr HeaderPins DCPinsE3     = {&JD::imgE3,      0,     Bare3,    Match::WholeSet,   DCE3Shunts};
constexpr HeaderPins ACPinsA1     = {&JD::imgA1,      0,     Bare12,   Match::EachLetter, ACA1Shunts};
constexpr HeaderPins ACPinsA2     = {&JD::imgA2,      0,     Bare5,    Match::EachLetter, ACA2Shunts};
constexpr HeaderPins AC3PinsE1    = {&JD::imgAC3E1,   0,     Bare10,   Match::EachLetter, AC3E1Shunts};
constexpr HeaderPins AC3PinsE2    = {&JD::imgAC3E2,   0,     Bare12,   Match::EachLetter, AC3E2Shunts};
constexpr HeaderPins LCPins       = {&JD::imgLC,      0,     Bare7,    Match::EachLetter, LCShunts};
constexpr HeaderPins TCPins       = {&JD::imgTC,      0,     Bare5,    Match::WholeSet,   TCShunts};   // E3 stays bare
constexpr HeaderPins TempPins     = {&JD::imgTemp,    0,     Bare9,    Match::EachLetter, TempShunts};
constexpr HeaderPins RTDPins      = {&JD::imgRTD,     0,     Bare11,   Match::WholeSet,   RTDShunts};  // E2 stays bare
constexpr HeaderPins VFPins       = {&JD::imgVF,      0,     Bare3,    Match::WholeSet,   VFShunts};
constexpr HeaderPins AnaPins      = {&JD::imgAna,     0,     Bare3,    Match::WholeSet,   AnaShunts};
// clang-format on

void fit(std::vector<int>& pins, const Shunt& s) {
  // A Down shunt marks its ends top and bottom and every cell between as covered: DC E1's A, 0 to
  // 2, turns pin 1 from Empty to ShuntOverEmpty. An Across shunt marks only its two ends.
  if (s.run == Run::Down) {
    pins[s.from] = PinPicture::ShuntTop;
    for (int i = s.from + 1; i < s.to; ++i) pins[i] = PinPicture::ShuntOverEmpty;
    pins[s.to] = PinPicture::ShuntBottom;
  } else {
    pins[s.from] = PinPicture::ShuntLeft;
    pins[s.to] = PinPicture::ShuntRight;
  }
}

// The header's pictures after every shunt its letters name, a later letter over an earlier one; commas and
// letters the header does not know change nothing. Letters compare case-sensitively.
std::vector<int> pinPictures(const HeaderPins& h, std::string_view letters) {
  // Starts from the defaults on each call, so pins shunted for a previous range go back to their
  // default picture.
  std::vector<int> pins(h.defaults.begin(), h.defaults.end());
  auto fitNamed = [&](std::string_view named) {
    for (const Shunt& s : h.shunts)
      if (s.letters == named) fit(pins, s);
  };
  if (h.match == Match::WholeSet) {
    // The whole string must equal one shunt's letters. Every WholeSet header here has
    // single-letter shunts, so a set of two letters fits nothing and leaves the defaults.
    fitNamed(letters);
  } else {
    // Example on DC E2 with "a,g,h": a fits 3 and 7, the comma matches nothing, g fits 9 top and
    // 10 bottom, then h makes 10 a top over g's bottom.
    for (std::size_t i = 0; i < letters.size(); ++i) fitNamed(letters.substr(i, 1));
  }
  return pins;
}

// ---- Captions ------------------------------------------------------------------------------------------------

template <class List>
bool within(int range, const List& list) {
  return range >= 0 && static_cast<std::size_t>(range) < list.size();
}

// The letters of a range, "" outside the table.
template <class List>
std::string_view lettersAt(const List& list, int range) {
  return within(range, list) ? std::string_view(list[static_cast<std::size_t>(range)]) : std::string_view();
}

template <class List>
std::string nameAt(const List& list, int range) {
  // No bounds check: callers reach it only after within has passed on a jumper table.
  return std::string(list[static_cast<std::size_t>(range)]);
}

// bracketed("ab") gives "(ab)" and bracketed("") gives "()"; the next form gives "" for an empty
// set instead.
std::string bracketed(std::string_view set) { return '(' + std::string(set) + ')'; }
std::string bracketedUnlessEmpty(std::string_view set) { return set.empty() ? std::string() : bracketed(set); }

// Stops the build if a listed caption table is shorter than its jumper table, since nameAt does
// not check bounds.
static_assert(DCRangeNames.size() >= AC3JumperSet1.size() && LCRangeNames.size() >= LCJumperSet.size() &&
                  TCLabels.size() >= TempJumperSet.size() && TCLabels.size() >= TCJumperSet.size() &&
                  RTDLabels.size() >= RTDJumperSet.size() && VFRangeNames.size() >= VFJumperSet.size() &&
                  PolarityNames.size() >= AnaOutJumperSet.size(),
              "every range with jumper letters has a caption");

}  // namespace

// fraAC3 and the single labels are bound after built_ has run build (members start in declaration
// order), so each Find sees the control build just added.
JumperDiagram::JumperDiagram(frmTarvix& main, const Tables& tables)
    : main_(main),
      tables_(tables),
      fraAC3(static_cast<forms::Frame&>(*main.Form().Find("fraAC3"))),
      lblJmprLC(static_cast<forms::Label&>(*main.Form().Find("lblJmprLC"))),
      lblJmprVF(static_cast<forms::Label&>(*main.Form().Find("lblJmprVF"))),
      lblJmprAna(static_cast<forms::Label&>(*main.Form().Find("lblJmprAna"))),
      lblJmprRTD(static_cast<forms::Label&>(*main.Form().Find("lblJmprRTD"))) {}

bool JumperDiagram::build() {
  forms::Form& form = main_.Form();
  for (int b = 0; b < BlockCount; ++b) {
    // Range captions come first, one per block at 100, 60; autosizing lets each grow to its
    // caption.
    forms::Label& caption = lblRange.Add(form, b, &main_.fraJumperBlock(b));
    caption.Move(100, 60, 0, LabelHeight);
    styleLabel(caption);
    caption.setAutoSize(true);
  }
  for (const HeaderDesign& h : Headers) {
    forms::Frame& block = main_.fraJumperBlock(h.block);
    // The AC2 board's DC header is a named frame of its own; every other header takes its index in
    // fraJ.
    forms::Frame& frame =
        h.frame == FraAC3 ? form.Add<forms::Frame>("fraAC3", &block) : fraJ.Add(form, h.frame, &block);
    frame.Move(h.left, h.top, h.width, h.height);
    frame.setBorder(false);

    auto& images = this->*h.images;
    for (std::size_t i = 0; i < h.cells.size(); ++i) {
      // A shared array continues from firstImage: the TC headers fill imgTC 0 to 1 and 2 to 4.
      forms::Image& pin = images.Add(form, h.firstImage + static_cast<int>(i), &frame);
      pin.Move(CellMargin + CellSize * h.cells[i].c, CellMargin + CellSize * h.cells[i].r, CellSize, CellSize);
      pin.setStretch(true);
      pin.setPicture(PinPicture::Bare);
    }

    forms::Label* name = nullptr;
    if (h.nameLabel != NoName) {
      name = &lblJJ.Add(form, h.nameLabel, &frame);
      name->setCaption(std::string(h.name));
    }
    forms::Label* letters = nullptr;
    if (h.letters.array) {
      letters = &(this->*h.letters.array).Add(form, h.letters.index, &frame);
    } else if (!h.letters.single.empty()) {
      letters = &form.Add<forms::Label>(std::string(h.letters.single), &frame);
    }
    for (forms::Label* label : {name, letters}) {
      if (!label) continue;
      styleLabel(*label);
      label->setAlignment(forms::Alignment::Center);
    }
    placeUnderPins(name, letters, h);
  }
  return true;
}

void JumperDiagram::ShowJumpers(int range) {
  using Drawing = void (JumperDiagram::*)(int);
  // Indexed by block number, in the order of the Headers table's blocks (0 DC to 8 RTD). A new
  // block needs its drawing at the matching place here.
  static constexpr Drawing Drawings[BlockCount] = {
      &JD::ShowJumpersDC, &JD::ShowJumpersAC,        &JD::ShowJumpersLC,  &JD::ShowJumpersTC,  &JD::ShowJumpersVF,
      &JD::ShowJumpersAnalogOut, &JD::ShowJumpersAC3, &JD::ShowJumpersTemp, &JD::ShowJumpersRTD,
  };
  const int b = main_.CurrentJumperBlock;
  if (b < 0 || b >= BlockCount) return;  // no board of ours: every block stays parked

  forms::Frame& block = main_.fraJumperBlock(b);
  // Keeps the block's size and sets its left to 11300 minus its width, so its right edge lines up
  // whatever its width.
  block.Move(DiagramRightEdge - block.Width(), DiagramTop, block.Width(), block.Height());
  // A wiring diagram with its left above zero moves so its right edge meets the block's left; one
  // at or left of zero stays where it is.
  if (main_.fraInputs.Left() > 0) main_.fraInputs.setLeft(block.Left() - main_.fraInputs.Width());
  (this->*Drawings[b])(range);
}

namespace {

void load(JumperDiagram& diagram, const HeaderPins& h, std::string_view letters) {
  const std::vector<int> pins = pinPictures(h, letters);
  auto& images = diagram.*h.images;
  for (std::size_t i = 0; i < pins.size(); ++i) images(h.first + static_cast<int>(i)).setPicture(pins[i]);
}

}  // namespace

void JumperDiagram::ShowJumpersDC(int range) {
  // Validity follows the first set. The other two sets are looked up in their own tables and may
  // be empty on their own.
  const bool valid = within(range, DCJumperSet1);
  const std::string_view set1 = lettersAt(DCJumperSet1, range);
  const std::string_view set2 = lettersAt(DCJumperSet2, range);
  const std::string_view set3 = lettersAt(DCJumperSet3, range);
  // Out of range every caption is blank, and the empty sets leave all pins at their defaults.
  lblRange(0).setCaption(valid ? nameAt(DCRangeNames, range) + " DC" : "");
  lblJmprE(0).setCaption(valid ? bracketed(set1) : "");
  lblJmprE(1).setCaption(valid ? bracketed(set2) : "");
  lblJmprE(2).setCaption(valid ? bracketed(set3) : "");
  load(*this, DCPinsE1, set1);
  load(*this, DCPinsE2, set2);
  load(*this, DCPinsE3, set3);
}

void JumperDiagram::ShowJumpersAC(int range) {
  const bool valid = within(range, ACJumperSet1);
  const std::string_view set1 = lettersAt(ACJumperSet1, range);
  const std::string_view set2 = lettersAt(ACJumperSet2, range);
  lblRange(1).setCaption(valid ? nameAt(DCRangeNames, range) + " AC" : "");
  lblJmprA(0).setCaption(valid ? bracketed(set1) : "");
  lblJmprA(1).setCaption(valid ? bracketed(set2) : "");
  load(*this, ACPinsA1, set1);
  load(*this, ACPinsA2, set2);
  // Only the AC2 board has the two-pin "DC" header.
  constexpr int AC2 = 5;
  // On the AC2 board the DC header is shown and redrawn bare on each call; on other boards it is
  // hidden.
  if (tables_.CurrentSCType == AC2) {
    fraAC3.setVisible(true);
    ShowA3Pictures(false);
  } else {
    fraAC3.setVisible(false);
  }
}

void JumperDiagram::ShowJumpersLC(int range) {
  const bool valid = within(range, LCJumperSet);
  const std::string_view set = lettersAt(LCJumperSet, range);
  lblRange(2).setCaption(valid ? nameAt(LCRangeNames, range) + " DC" : "");
  lblJmprLC.setCaption(valid ? bracketed(set) : "");
  load(*this, LCPins, set);
}

void JumperDiagram::ShowJumpersTC(int range) {
  const bool valid = within(range, TCJumperSet);
  const std::string_view set = lettersAt(TCJumperSet, range);
  lblRange(3).setCaption(valid ? nameAt(TCLabels, range) : "");
  // The letter label appears only when the set is exactly "j"; any other set, valid or not, leaves
  // it blank.
  lblJmprE(3).setCaption(set == "j" ? bracketed(set) : "");
  load(*this, TCPins, set);
}

void JumperDiagram::ShowJumpersVF(int range) {
  const bool valid = within(range, VFJumperSet);
  const std::string_view set = lettersAt(VFJumperSet, range);
  lblRange(4).setCaption(valid ? "VF " + nameAt(VFRangeNames, range) : "");
  // No valid check is needed: outside the table the set is empty, and an empty set also blanks the
  // label within it.
  lblJmprVF.setCaption(bracketedUnlessEmpty(set));
  load(*this, VFPins, set);
}

void JumperDiagram::ShowJumpersAnalogOut(int range) {
  const bool valid = within(range, AnaOutJumperSet);
  const std::string_view set = lettersAt(AnaOutJumperSet, range);
  lblRange(5).setCaption(valid ? nameAt(PolarityNames, range) : "");
  lblJmprAna.setCaption(valid ? bracketed(set) : "");
  load(*this, AnaPins, set);
  fraJ(10).setVisible(true);
}

void JumperDiagram::ShowJumpersAC3(int range) {
  const bool valid = within(range, AC3JumperSet1);
  const std::string_view set1 = lettersAt(AC3JumperSet1, range);
  const std::string_view set2 = lettersAt(AC3JumperSet2, range);
  lblRange(6).setCaption(valid ? nameAt(DCRangeNames, range) + " AC" : "");
  lblAC3E(0).setCaption(bracketedUnlessEmpty(set1));
  lblAC3E(1).setCaption(bracketedUnlessEmpty(set2));
  // The two headers know different letters (E1 g to m, E2 a to f), so each walks its own set.
  load(*this, AC3PinsE1, set1);
  load(*this, AC3PinsE2, set2);
}

void JumperDiagram::ShowJumpersTemp(int range) {
  const bool valid = within(range, TempJumperSet);
  const std::string_view set = lettersAt(TempJumperSet, range);
  lblRange(7).setCaption(valid ? nameAt(TCLabels, range) : "");
  // All three labels are cleared first, as a range may name letters on only some headers.
  for (int i = 0; i < 3; ++i) lblJmprTemp(i).setCaption("");
  for (char letter : set) {
    // Each letter labels the header holding its shunt. Two letters of one header leave the later:
    // "ab" shows "(b)" under the first header.
    for (const auto& [named, label] : TempLetterLabels)
      if (named == letter) lblJmprTemp(label).setCaption(bracketed(std::string_view(&letter, 1)));
  }
  load(*this, TempPins, set);
}

void JumperDiagram::ShowJumpersRTD(int range) {
  const bool valid = within(range, RTDJumperSet);
  const std::string_view set = lettersAt(RTDJumperSet, range);
  lblRange(8).setCaption(valid ? nameAt(RTDLabels, range) : "");
  lblJmprRTD.setCaption(bracketedUnlessEmpty(set));
  // RTD matches the whole set, so only a set equal to one shunt's letter draws a shunt.
  load(*this, RTDPins, set);
}

void JumperDiagram::ShowA3Pictures(bool flag) {
  // flag true draws one shunt over both pins, top and bottom; false leaves both bare.
  imgA3(0).setPicture(flag ? PinPicture::ShuntTop : PinPicture::Bare);
  imgA3(1).setPicture(flag ? PinPicture::ShuntBottom : PinPicture::Bare);
}

}  // namespace tarvix
