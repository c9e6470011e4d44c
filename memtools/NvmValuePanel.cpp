/*
 * Decodes a 120-character hex image of the meter's set-up words into the captions of 26 labels
 * laid over a rounded, info-coloured shape in the main window's frame. The constructor places and
 * names every label once. ClearNvmValueLabels cuts each caption back to its name, and ShowNvmImage
 * then appends the decoded values. The two must be called in that order for each image, or values
 * pile up behind earlier ones. Fields are addressed by 1-based character positions, and each
 * static Format helper turns one field into the text shown.
 */
#include "memtools/NvmValuePanel.h"

#include <cstdint>
#include <utility>

#include "platform/Text.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace colours = forms::colours;

namespace {

constexpr int kTCTab = 3;
constexpr int kVFTab = 4;
constexpr int kDCType = 0;
constexpr int kLCType = 2;
constexpr forms::Colour kOtherBoardBack = 0x8080FF;  // light red
constexpr forms::Colour kExtendedText = 0xFF00FF;    // magenta
constexpr const char* kGateTimeText = "GATE TIME = 3.0";

// The names the labels start with, by index; the range label has none.
constexpr const char* kLabelNames[NvmValuePanel::LabelCount] = {
    "S/C TYPE = ", "",          "SER_1 = ",   "SER_2 = ",   "OPTIONS = ", "SCALE = ",   "OFFSET = ",
    "SETPT1 = ",   "SETPT2 = ", "LO IN = ",   "LO RD = ",   "HI IN = ",   "HI RD = ",   "AN LO = ",
    "AN HI = ",    "ALCNF = ",  "SETUP = ",   "FILTER = ",  "LOCKOUT = ", "SYSDP = ",   "ANSET = ",
    "CONFIG = ",   "DEVIAT1 = ", "DEVIAT2 = ", "RD0 = ",     "(extended)",
};

constexpr forms::Twips kColumnLefts[3] = {405, 3360, 6315};
constexpr forms::Twips kFirstRowTop = 690;
constexpr forms::Twips kRowPitch = 390;
constexpr int kRowsPerColumn = 8;
constexpr forms::Twips kLabelHeight = 360;

// The value of a hex digit; anything else counts as 0, so that a damaged image shows odd values, never a crash.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// `count` characters from 1-based `position`, shorter where the image ends.
std::string_view field(std::string_view image, int position, int count) {
  // A position of 0 or less, or one beyond the image, gives an empty field; substr itself cuts a
  // field that runs past the end.
  const auto start = static_cast<std::size_t>(position - 1);
  if (position < 1 || start >= image.size()) return {};
  return image.substr(start, static_cast<std::size_t>(count));
}

std::uint32_t hexFieldValue(std::string_view digits) {
  std::uint32_t v = 0;
  for (char c : digits) v = v * 16 + static_cast<std::uint32_t>(hexValue(c));
  return v;
}

char bit(int value, int weight) { return (value & weight) != 0 ? '1' : '0'; }

// The i-th character of a field, blank where the image is short.
char at(std::string_view digits, std::size_t i) { return i < digits.size() ? digits[i] : ' '; }

std::string withSign(bool negative, std::string magnitude) {
  if (negative) magnitude.insert(0, 1, '-');
  return magnitude;
}

}  // namespace

NvmValuePanel::NvmValuePanel(frmTarvix& main, Tables& tables)
    : main_(main), tables_(tables), shpMemValues(main.Form().Add<forms::Shape>("shpMemValues", &main.fraNVMemVals)) {
  main_.fraNVMemVals.setBorder(false);
  shpMemValues.Move(150, 120, 9060, 3810);
  shpMemValues.setShape(forms::ShapeKind::RoundedRectangle);
  shpMemValues.setFilled(true);
  shpMemValues.setFillColor(colours::InfoBackground);
  for (int i = 0; i < LabelCount; ++i) {
    auto& label = lblMemVal.Add(main_.Form(), i, &main_.fraNVMemVals);
    label.setAutoSize(true);
    label.setTransparent(true);
    label.setFont({"MS Sans Serif", 13.5, true});
    if (i == 0) {
      label.Move(2625, 300, 0, kLabelHeight);
      label.setBackColor(kOtherBoardBack);
    } else if (i == ExtendedLabel) {
      label.Move(4900, 300, 0, kLabelHeight);
      label.setForeColor(kExtendedText);
      label.setVisible(false);
    } else {
      // Labels 1..24 map by i-1 to column (i-1)/8 and row (i-1)%8: label 9 goes to column 1, row
      // 0, at left 3360 and top 690.
      const int row = (i - 1) % kRowsPerColumn;
      label.Move(kColumnLefts[(i - 1) / kRowsPerColumn], kFirstRowTop + kRowPitch * row, 0, kLabelHeight);
    }
    label.setCaption(kLabelNames[i]);
  }
}

void NvmValuePanel::ClearNvmValueLabels() {
  main_.fraNVMemVals.setLeft(ShownLeft);
  for (int i = 0; i < ExtendedLabel; ++i) {
    const std::string& caption = lblMemVal(i).Caption();
    const auto equals = caption.find('=');
    // Keeps the text up to and including the blank after "=", so "SCALE = 1.00" becomes "SCALE =
    // ". A caption with no "=", such as the range text or a blanked RD0, is emptied, which is why
    // ShowNvmImage sets those labels whole.
    lblMemVal(i).setCaption(equals == std::string::npos ? std::string() : caption.substr(0, equals + 2));
  }
  lblMemVal(ExtendedLabel).setVisible(false);
}

int NvmValuePanel::PanelBoardType(std::string_view board, char rangeFirst, int currentTab) {
  if (board == "00") return 4;
  // Board code "01" names type 7 when the range code starts with '4', or with '6' while the TC tab
  // shows; otherwise it names type 0.
  if (board == "01") return rangeFirst == '4' || (rangeFirst == '6' && currentTab == kTCTab) ? 7 : 0;
  return SCTypeOfBoardCode(board);
}

void NvmValuePanel::append(int label, const std::string& value) {
  lblMemVal(label).setCaption(lblMemVal(label).Caption() + value);
}

void NvmValuePanel::ShowNvmImage(std::string_view image) {
  if (image.size() < ImageLength) return;
  const std::string_view code = field(image, 55, 2);
  const int tab = tables_.CurrentTab;
  const int k = PanelBoardType(field(image, 35, 2), code[0], tab);

  forms::Label& type = lblMemVal(0);
  forms::Label& extended = lblMemVal(ExtendedLabel);
  forms::Twips tagWidth = 0;
  // image[14] is 1-based position 15. A '1' there on a board of type 0 or 2 shows the magenta
  // extended tag and reserves its width plus a 100-twip gap for the centring below.
  if (image[14] == '1' && (k == kDCType || k == kLCType)) {
    extended.setVisible(true);
    tagWidth = extended.Width() + 100;
  }
  append(0, SCTypeName(k));
  // Centres the name and tag across the shape: with a shape 9060 wide, a name 3000 wide and no
  // tag, the left is (9060-3000)/2 = 3030.
  type.setLeft(static_cast<forms::Twips>(
      text::RoundHalfEven((shpMemValues.Width() - type.Width() - tagWidth) / 2.0)));
  extended.setLeft(type.Left() + type.Width() + 100);
  // The label turns opaque, showing its light-red back, only when the image's board type differs
  // from the current S/C type.
  type.setTransparent(k == tables_.CurrentSCType);

  lblMemVal(1).setCaption(tables_.RangeCodes.DescribeRangeCode(tables_.CurrentSCType, code));

  append(2, FormatSer1(image, 47));
  append(3, FormatSer2(image, 45));
  append(4, std::string(field(image, 49, 2)));
  append(5, FormatScaled24(image, 103));
  append(6, FormatTwosComp24(image, 97));
  append(7, FormatTwosComp24(image, 115));
  append(8, FormatTwosComp24(image, 109));
  const int signMagnitudeFields[] = {91, 85, 79, 73, 67, 61};  // LO IN, LO RD, HI IN, HI RD, AN LO, AN HI
  for (int i = 0; i < 6; ++i) append(9 + i, FormatSignMag24(image, signMagnitudeFields[i]));
  append(15, std::string(field(image, 57, 2)) + " " + std::string(field(image, 59, 2)));
  append(16, std::string(field(image, 53, 2)));
  append(17, FormatNibbleBits(image, 51));
  append(18, std::string(field(image, 41, 2)) + " " + std::string(field(image, 43, 2)));
  append(19, std::to_string(hexFieldValue(field(image, 39, 2))));
  // On the VF tab ANSET is replaced by a fixed gate-time text. Clearing cuts that text back to
  // "GATE TIME = ", so the caption is set whole here either way.
  lblMemVal(20).setCaption(tab == kVFTab ? std::string(kGateTimeText)
                                         : std::string(kLabelNames[20]) + std::string(field(image, 37, 2)));
  append(21, FormatConfigByte(image, 33));
  append(22, FormatSignMag24(image, 27));
  append(23, FormatSignMag24(image, 21));
  // RD0 is blank on the TC and VF tabs. Otherwise its name is written back with the value, because
  // clearing a blank caption left no name to append to.
  lblMemVal(24).setCaption(tab == kTCTab || tab == kVFTab ? std::string()
                                                          : std::string(kLabelNames[24]) + FormatSignMag24(image, 1));
}

// --- Formatters -----------------------------------------------------------------------------------------------

std::string NvmValuePanel::FormatSer1(std::string_view image, int position) {
  const std::string_view d = field(image, position, 2);
  const int high = hexValue(at(d, 0));
  // A high nibble of 8 or more shows as a leading '1' and the nibble less 8: "A3" gives "123",
  // while "53" gives "053".
  if (high >= 8) return {'1', static_cast<char>('0' + high - 8), at(d, 1)};
  return {'0', at(d, 0), at(d, 1)};
}

std::string NvmValuePanel::FormatSer2(std::string_view image, int position) {
  const std::string_view d = field(image, position, 2);
  const int high = hexValue(at(d, 0));
  // The top three bits of the high nibble, then the low digit, with a '.' when the nibble's lowest
  // bit is set: "B7" (1011) gives "1017.".
  std::string out{bit(high, 8), bit(high, 4), bit(high, 2), at(d, 1)};
  if ((high & 1) != 0) out += '.';
  return out;
}

std::string NvmValuePanel::FormatNibbleBits(std::string_view image, int position) {
  const std::string_view d = field(image, position, 2);
  const int high = hexValue(at(d, 0));
  return {bit(high, 8), bit(high, 4), bit(high, 2), bit(high, 1), at(d, 1)};
}

std::string NvmValuePanel::FormatConfigByte(std::string_view image, int position) {
  const auto v = static_cast<int>(hexFieldValue(field(image, position, 2)));
  // Splits the byte into 3, 2, 1, 1 and 1 bits from the top: "6D" is 109, giving 109/32 = 3, 13/8
  // = 1 and the bits of 5, so "31101".
  return std::to_string(v / 32) + std::to_string((v % 32) / 8) + bit(v % 8, 4) + bit(v % 8, 2) + bit(v % 8, 1);
}

std::string NvmValuePanel::FormatScaled24(std::string_view image, int position) {
  const std::string_view d = field(image, position, 6);
  const int first = hexValue(at(d, 0));
  // The first digit's top bit is the sign, and its low three bits give the digits to show, with 0
  // counting as 1. The other five hex digits are the magnitude in decimal, and the point goes
  // before its last digits-1 digits. So "300064" gives "1.00", "30000A" pads 10 to "010" for
  // "0.10", and "B00064" gives "-1.00".
  const std::size_t digits = first % 8 == 0 ? 1 : static_cast<std::size_t>(first % 8);
  std::string m = std::to_string(hexFieldValue(d.substr(std::min<std::size_t>(1, d.size()))));
  if (m.size() < digits) m.insert(0, digits - m.size(), '0');
  if (digits > 1) m.insert(m.size() - (digits - 1), 1, '.');
  return withSign(first >= 8, std::move(m));
}

std::string NvmValuePanel::FormatTwosComp24(std::string_view image, int position) {
  const std::string_view d = field(image, position, 6);
  std::int64_t v = hexFieldValue(d);
  // A first digit above '7' means bit 23 is set, so 2^24 is taken off: "FFFFFE" gives -2.
  if (at(d, 0) > '7') v -= 16777216;
  return std::to_string(v);
}

std::string NvmValuePanel::FormatSignMag24(std::string_view image, int position) {
  const std::string_view d = field(image, position, 6);
  const int first = hexValue(at(d, 0));
  // The top bit is the sign and the other 23 the magnitude: "800010" gives "-16", and "000010"
  // gives "16".
  const std::uint32_t magnitude = hexFieldValue(d) - (first >= 8 ? 0x800000u : 0u);
  return withSign(first >= 8, std::to_string(magnitude));
}

}  // namespace tarvix
