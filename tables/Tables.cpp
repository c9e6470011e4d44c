#include "tables/Tables.h"

namespace tarvix {

Tables::Tables(Platform& platform, std::filesystem::path folder) : Ini(platform, std::move(folder)) {}

void Tables::InitTables() {
  Ini.IniWriteEnabled = false;
  CalibWords.GainsDirty = false;
  CalibWords.CalibValuesDirty = false;
  AnaCal.AnaCalDirty = false;

  // The order is binding: the calibration words need the slopes, and the analog-output section comes last because
  // the calibration words may mark it for rewriting.
  // An over-full file would otherwise raise one message per refused key, from the load and again from every loader.
  Ini.HoldCapacityMessages();
  Ini.LoadIniFile();
  Settings.LoadComms();
  CalibWords.LoadGains();
  CalibWords.LoadCalibValues(AnaCal.AnaCalDirty);
  Settings.LoadRatios();
  Settings.LoadISource();
  Settings.LoadQuasiDiode();
  Settings.LoadVFLimits();
  Plans.LoadFilters(Ini);
  Settings.LoadSFNames();
  AnaCal.LoadAnaCal();
  Ini.ShowHeldCapacityMessages();

  Ini.IniWriteEnabled = true;
  Ini.SaveIniFile();
}

std::string Tables::SplitPath(std::string_view path) {
  const auto last = path.find_last_of("\\/");
  if (last == std::string_view::npos) {
    LastFileFolder.clear();
    return std::string(path);
  }
  LastFileFolder = path.substr(0, last);
  return std::string(path.substr(last + 1));
}

}  // namespace tarvix
