#pragma once

#include <array>
#include <string>

#include "links/MeterLink.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"
#include "tables/Tables.h"

namespace tarvix {

// What the word editor needs of the analog-output page when its "*" opened the editor. The analog-output module
// keeps its own record of the calibration words it wrote; a save here must reach that record, and the way back
// must show what changed. Program wires the page that implements it.
class AnaCalWordHost {
 public:
  virtual ~AnaCalWordHost() = default;
  // The editor opens: keep the present calibration words to compare with on the way back.
  virtual void TakeMeterCalWordSnapshot() = 0;
  // Words `top` down to top - words.size() / 4 + 1 were written: each point whose word is among them takes it.
  virtual void UpdateMeterCalWords(int top, const std::string& words) = 0;
  // "Back": the analog-output page again, the changed words in their boxes while a calibration run is open.
  virtual void ReturnFromWordEditor() = 0;
};

// Page 18: reads and writes up to four consecutive memory words at any address as hex text. The "*" buttons of the
// memory pages and of the analog-output page open it; "Back" returns there. A read that fails leaves the value
// empty and says so; the operator may still type and save a value of his own.
class NvmWordEditor {
 public:
  static constexpr int CalibPage = 18;
  static constexpr int AnaCalTab = 5;
  static constexpr int MaxWords = 4;
  // cmdNVMWord indexes.
  static constexpr int ReadIndex = 2;
  static constexpr int SaveIndex = 3;
  static constexpr int CancelIndex = 4;
  static constexpr int BackIndex = 5;
  static constexpr int AnaCalStarIndex = 6;

  NvmWordEditor(frmTarvix& main, Tables& tables, MeterLink& meter);
  NvmWordEditor(const NvmWordEditor&) = delete;
  NvmWordEditor& operator=(const NvmWordEditor&) = delete;

  // The analog-output page the editor serves on its tab; none until one is wired.
  void SetAnaCalHost(AnaCalWordHost* host) { anaCal_ = host; }

  void cmdNVMWord_Click(int index);
  void optNVMLen_Click(int index);
  void txtNVMWord_Change(int index);
  void txtNVMWord_KeyPress(int index, int& key);
  void txtNVMWord_LostFocus(int index);
  void EnableNvmWordButtons(bool flag);

  int WordEditAddress = 0;
  int WordEditCount = 0;
  std::string WordEditAddressText;
  std::string WordEditOriginal;
  std::string WordEditText;
  std::array<bool, frmTarvix::ProcButtonCount> SavedButtonEnabled{};
  bool SavedProcButtonsEnabled = false;
  bool SuppressChange = false;

 private:
  bool buildBoxes();
  bool buildCommands();
  void layOutPage();
  void openEditor();
  void readWords();
  void saveWords();
  void cancelEdit();
  void goBack();
  // Puts `words` into the value box as the words last read or saved, in the normal colour.
  void showOriginal();
  void setBusy(bool busy);
  bool onAnaCalTab() const { return tables_.CurrentTab == AnaCalTab; }

  frmTarvix& main_;
  Tables& tables_;
  bool savedSetupEnabled_ = false;  // as Setup was when the editor opened on the analog-output tab
  MeterLink& meter_;
  AnaCalWordHost* anaCal_ = nullptr;
  bool busy_ = false;

 public:
  forms::Frame& page;
  forms::Label& lblTitle;    // lblAA(22)
  forms::Label& lblAddress;  // lblAA(16)
  forms::Label& lblValue;    // lblAA(17)
  forms::ControlArray<forms::TextBox> txtNVMWord{"txtNVMWord"};
  forms::Label& lblWordStatus;  // says in red when the words could not be read

 private:
  bool boxesBuilt_{buildBoxes()};

 public:
  forms::Frame& fraLength;  // fraAA(9)
  forms::ControlArray<forms::OptionButton> optNVMLen{"optNVMLen"};

 private:
  bool commandsBuilt_{buildCommands()};
};

}  // namespace tarvix
