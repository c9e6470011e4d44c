#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tables/CommsSettings.h"

namespace tarvix {

class IniStore;

// The operator's settings that are not calibration words, each in a section of the settings file: the serial ports
// ("Comms"), the ratio references ("Ratio"), the RTD current-source reading ("ISource"), the quasi-diode target
// ("QuasiDiode"), the VF error limits ("VFLimits") and the data-file names ("SFNames"). A loader reads its section
// once at start-up and falls back to the section's older single-purpose file only when the section or its values
// are missing or unusable; a writer rewrites its section whole and saves the file.
class SettingsSections {
 public:
  // Older files are looked for in the folder of the settings file; the port choices land in `comms`.
  SettingsSections(IniStore& ini, CommsSettings& comms) : ini_(ini), comms_(comms) {}

  void LoadComms();
  void SaveComms();
  // Both kinds, then the section is rewritten.
  void LoadRatios();
  // kind "DC" or "LC".
  void LoadRatio(std::string_view kind);
  void SaveRatios();
  void LoadISource();
  void SaveISource();
  void LoadQuasiDiode();
  void SaveQuasiDiode();
  void LoadVFLimits();
  void SaveVFLimits();
  void LoadSFNames();
  // A name that could not be read back whole (a control character, a comma or a double quote in it) is used for
  // this run only: the section keeps the name it held before.
  void SaveSFNames();

  // The range names behind the ratio range indexes.
  static constexpr std::array<std::string_view, 3> DCRatioRanges = {".2", "2", "20"};
  static constexpr std::array<std::string_view, 5> LCRatioRanges = {"20", "50", "100", "250", "500"};
  static constexpr float DefaultRatioReading = 16390.0f;

  int DCRatioRange = 0;
  float DCRatioReading = DefaultRatioReading;
  int LCRatioRange = 0;
  float LCRatioReading = DefaultRatioReading;
  std::string ISDesired;
  std::string QDTarget = "0.0";
  std::string VFHigh;
  std::string VFLow;
  // The data file of each board type 0..8 (none by default for VF).
  std::array<std::string, 9> SFNames = DefaultSFNames();

  static std::array<std::string, 9> DefaultSFNames();

 private:
  IniStore& ini_;
  CommsSettings& comms_;
};

}  // namespace tarvix
