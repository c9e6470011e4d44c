#pragma once

#include <string>

#include "links/MeterLink.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "memtools/NvmCells.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "tables/Tables.h"

namespace tarvix {

// The memory pages: page 7 shows the calibration words 0x3F..0x19 under names that follow the board, page 15 the VF
// board's set-up words 0x31..0x00. The operator edits cells; Save writes the changed words back in as few runs as
// the meter takes, Cancel drops the edits. Page 15 also keeps a copy of the set-up block for the run ("Get
// Config") and writes it back ("Rest Config"), reading it back to see that the meter took it; both show it read-only.
//
// Only an image that covers the whole page is ever shown or written: a read that comes back short leaves the cells
// empty and locked, so that no edit can land on shifted addresses. A cell takes exactly its digits; anything else
// is refused on the cell and keeps Save off.
class NvmPage {
 public:
  static constexpr int StepCode = 1;
  static constexpr int GetConfigStepCode = 37;
  static constexpr int RestConfigStepCode = 38;
  static constexpr int CalibrationPage = 7;
  static constexpr int SetupPage = 15;
  static constexpr int VFTab = 4;
  static constexpr int HintIndex = 11;  // lblAA(11), the hint of page 7

  NvmPage(frmTarvix& main, Waits& waits, Tables& tables, MeterLink& meter);
  NvmPage(const NvmPage&) = delete;
  NvmPage& operator=(const NvmPage&) = delete;

  // The dispatcher's entries for "View NVM", "Get Config" and "Rest Config".
  void StartViewNvm();
  void SaveOriginalConfig();
  void ShowRestoreConfig();

  void LabelNvmWords();
  void ShowNvmPageCells();
  int GetNvmCellPos(int i) const;
  std::string GetNvmCellText(const std::string& image, int i) const;
  void WriteNvmRun(int top, int count);
  void RestoreOriginalConfig();

  void txtNVM_Change(int i);
  void txtNVM_KeyPress(int i, int& key);
  void cmdNVMsave_Click();
  void cmdNVMcancel_Click();

  // Page fields.
  int NvmPageVariant = 0;  // 0 page 7, 1 page 15; also the index of the page's Save, Cancel and "*"
  int NvmPageTopWord = nvmcells::CalibrationTopWord;
  int NvmFirstCell = 0;
  int NvmLastCell = 30;
  std::string NvmPageImage;    // "" while the page has no complete image
  std::string EditedNvmImage;  // NvmPageImage with the operator's edits
  bool NvmCellsEditable = false;
  bool SuppressChange = false;

 private:
  bool buildPages();
  void buildCells(int first, int last, forms::Frame& page);
  void layOutCalibrationPage();
  void layOutSetupPage();
  void layOutCell(int i, forms::Twips left, forms::Twips top, const NvmCell& cell);
  void layOutButtons(int variant, forms::Twips top);
  void wireHandlers();

  forms::Label& hint();
  void showHint(const std::string& text, bool error);
  // Shows page 15 read-only for the configuration steps, cells emptied.
  void showConfigPage();
  // Empties the page's cells with the normal colour and locks them until an image is in.
  void clearCells();
  void fillCellsFrom(const std::string& image);
  // The cell takes exactly its digits; the text as typed otherwise.
  bool cellComplete(int i) const;
  bool anyCellRefused() const;
  void updateEditButtons();
  // Reads the whole page (two reads, the second with the meter's restart); "" unless every word came.
  std::string readPage(int top, int firstCount, int secondTop, int secondCount);
  std::string readSetupBlock();
  // Locks what a click could start while the meter is read or written.
  void beginBusy();

  frmTarvix& main_;
  Waits& waits_;
  Tables& tables_;
  MeterLink& meter_;
  bool busy_ = false;

 public:
  forms::Frame& page7;
  forms::Frame& page15;
  forms::ControlArray<forms::Label> lblAddr{"lblAddr"};
  forms::ControlArray<forms::Label> lblNVM{"lblNVM"};
  forms::ControlArray<forms::TextBox> txtNVM{"txtNVM"};
  forms::ControlArray<forms::CommandButton> cmdNVMsave{"cmdNVMsave"};
  forms::ControlArray<forms::CommandButton> cmdNVMcancel{"cmdNVMcancel"};

 private:
  bool pagesBuilt_{buildPages()};

 public:
  forms::Label& lblHint;   // lblAA(11)
  forms::Label& lblVFNVM;
};

}  // namespace tarvix
