#pragma once

#include <string>
#include <string_view>

#include "mainwindow/frmTarvix.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "tables/Tables.h"

namespace tarvix {

// The meter's set-up words 0x1D..0x00 by name and value, read from the first 120 characters of a data-file image:
// the board type, the range and the named fields. It lives in the main window's fraNVMemVals and is shown by the
// NVM initialisation and send-file pages; decoding the range also leaves the range's test in the tables'
// DescribedRangeIndex and DescribedRangeInput.
class NvmValuePanel {
 public:
  static constexpr int LabelCount = 26;
  static constexpr int ExtendedLabel = 25;
  static constexpr forms::Twips ShownLeft = 1860;
  static constexpr std::size_t ImageLength = 120;

  NvmValuePanel(frmTarvix& main, Tables& tables);
  NvmValuePanel(const NvmValuePanel&) = delete;
  NvmValuePanel& operator=(const NvmValuePanel&) = delete;

  // Shows the panel with every value empty: each label keeps its name up to the blank after its "=".
  void ClearNvmValueLabels();
  // Appends the image's values to the names ClearNvmValueLabels left. An image shorter than 120 characters shows
  // nothing.
  void ShowNvmImage(std::string_view image);

  // The board type the panel names for a board code, the first digit of the range code and the showing tab; -1
  // for a code it does not know.
  static int PanelBoardType(std::string_view board, char rangeFirst, int currentTab);

  // The field that starts at 1-based `position` of `image`, as the panel shows it.
  static std::string FormatSer1(std::string_view image, int position);
  static std::string FormatSer2(std::string_view image, int position);
  static std::string FormatScaled24(std::string_view image, int position);
  static std::string FormatSignMag24(std::string_view image, int position);
  static std::string FormatTwosComp24(std::string_view image, int position);
  static std::string FormatNibbleBits(std::string_view image, int position);
  static std::string FormatConfigByte(std::string_view image, int position);

 private:
  void append(int label, const std::string& value);

  frmTarvix& main_;
  Tables& tables_;

 public:
  forms::Shape& shpMemValues;
  forms::ControlArray<forms::Label> lblMemVal{"lblMemVal"};
};

}  // namespace tarvix
