#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tables/AnaCalSettings.h"
#include "tables/CalibrationWords.h"
#include "tables/CommsSettings.h"
#include "tables/IniStore.h"
#include "tables/ProcedureButtons.h"
#include "tables/RangeCodeText.h"
#include "tables/SettingsSections.h"
#include "tables/StepPlans.h"

namespace tarvix {

class Platform;

// The tables module: the board selection every table is read through, the step plans, the settings store, the
// settings sections and the calibration-word model. The constant tables themselves (captions, layouts, plans, range
// names, board-type names) are in their own headers.
class Tables {
 public:
  // `folder` holds the settings file and the older settings files; empty means the working directory.
  explicit Tables(Platform& platform, std::filesystem::path folder = {});
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  // Start-up: loads the settings file, runs every settings loader with writing held back, then writes the file
  // once if a loader changed it. Called once, before any page is shown.
  void InitTables();

  // The file name of a path (after its last "\" or "/"); the folder part, without its final separator, is left in
  // LastFileFolder.
  std::string SplitPath(std::string_view path);

  int CurrentTab = 0;     // the showing BoardGroup
  int CurrentSCType = 0;  // the board type whose tables drive the pages
  // The connected meter as identified (or declared in the board dialog).
  int SelectedMeterKind = -1;
  bool SelectedMeterXmtr = false;
  std::string SelectedMeterName;
  std::string LastFileFolder;

  IniStore Ini;
  CommsSettings Comms;
  SettingsSections Settings{Ini, Comms};
  ProcedureButtons Buttons{CurrentTab, CurrentSCType};
  StepPlans Plans{CurrentSCType};
  CalibrationWords CalibWords{Ini};
  AnaCalSettings AnaCal{Ini};
  RangeCodeDecoder RangeCodes;
};

}  // namespace tarvix
