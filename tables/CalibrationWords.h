#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/AnaCalValues.h"
#include "tables/BoardTypes.h"
#include "tables/DefaultNvmImages.h"

namespace tarvix {

class IniStore;

// The nominal words of the three VF ranges (4-20 mA, 0-1 mA, 0-10 V): signed 24-bit offset, then gain x 2^20.
inline constexpr std::array<std::string_view, 3> DefaultVFCalWords = {"FF77451428F6", "FFD9B8100000",
                                                                      "FFD9B81028F6"};

// The calibration-word model: for every board type and calibration word 0x19..0x32 (j = address - 0x19) the
// learned slope and the nominal word that "Init NVM" starts a fresh meter from. The VF row keeps its three VF
// calibration values at j = 0..2, the AN row the ten analog-output values at j = 0..9. Slopes persist in section
// "Gains", words and values in section "CalibValues"; both are written when their dirty flag is set.
//
// Every function that works on "the current board type" takes it as `scType` (the tables' CurrentSCType).
class CalibrationWords {
 public:
  template <typename T>
  using ByTypeAndWord = std::array<std::array<T, CalWordCount>, SCTypeCount>;

  // The table slopes; a slope greater than 0 also means that the type has the word.
  static const ByTypeAndWord<float> DefaultGains;

  // Older files are looked for in the folder of the settings file.
  explicit CalibrationWords(IniStore& ini);

  ByTypeAndWord<float> Gains{};
  ByTypeAndWord<std::string> CalValues;
  ByTypeAndWord<std::string> IniCalValues;  // what section "CalibValues" held at load
  std::array<bool, AnaCalValueCount> AnaCalValueFromIni{};
  bool GainsDirty = false;
  bool CalibValuesDirty = false;
  // True while the readings come from the built-in simulators: what they teach serves the rest of the run but never
  // reaches the settings file, which keeps what real calibrations taught.
  bool ReadingsSimulated = false;

  // Slope of a calibration word (0x19..0x32); 0 for any other address.
  float GetGain(int scType, std::int32_t address) const;
  // Keeps a learned slope. Only a finite slope greater than 0 and below MaxSlope is taken.
  void SetGain(int scType, std::int32_t address, float value);
  // The stored word of a calibration word, "" where the type has none, "0000" for any other address. VF: the
  // calibration value of 0xC3, 0xC6 or 0xC9, "000000100000" (offset 0, gain 1) for any other address.
  std::string GetCalValue(int scType, std::int32_t address) const;
  // Keeps a nominal word: four hex digits (twelve for the VF values); anything else is ignored.
  void SetCalValue(int scType, std::int32_t address, std::string_view value);

  // Start-up loaders, LoadGains first: the slopes decide which words exist.
  void LoadGains();
  void LoadCalibValues(bool& AnaCalDirty);
  // Rewrite their section when it is dirty, unless the readings are simulated.
  void SaveGains();
  void SaveCalibValues();

  // The image "Init NVM" writes into a meter of type t.
  std::string BuildNvmImage(int t) const;

  // Analog-output values: fills those not found in section "CalibValues" from the older places.
  void LoadAnaCalDefaults(bool& AnaCalDirty);
  // The start image for the meter kind (3 counter, others DPM and WtMtr).
  std::string BuildAnaCalImage(int selectedMeterKind) const;
  // Puts an image's words back for the meter kind and saves section "CalibValues" when anything changed.
  void StoreAnaCalImage(int selectedMeterKind, std::string_view image);

  // A learned slope this large would move any word past its whole range in one count.
  static constexpr float MaxSlope = 65536.0f;

 private:
  using KeyValues = std::vector<std::pair<std::string, std::string>>;
  KeyValues gainsSection() const;
  KeyValues calibValuesSection() const;
  bool sectionReads(std::string_view section, const KeyValues& keys) const;
  void writeSection(std::string_view section, const KeyValues& keys);
  void importOlderGains();
  void readCalibValuesKey(const std::string& key);
  std::string olderFile(std::string_view name) const;

  IniStore& ini_;
};

}  // namespace tarvix
