#include "tables/CalibrationWords.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "platform/ItemReader.h"
#include "platform/Text.h"
#include "tables/IniStore.h"

namespace tarvix {

namespace {

constexpr std::string_view GainsSection = "Gains";
constexpr std::string_view CalibValuesSection = "CalibValues";
constexpr std::string_view OlderGainsFile = "Gains.sss";
constexpr std::string_view VFUnityCalWord = "000000100000";  // offset 0, gain 1.0

constexpr int DC = 0, AC = 1, LC = 2, TC = 3, VF = 4, AC2 = 5, AC3 = 6, Temp = 7, RTD = 8, AN = 9;
constexpr int FirstVFCalAddress = 0xC3;  // VF values at 0xC3, 0xC6, 0xC9
constexpr int QDHigh = 0x1D, QDLow = 0x2D, RAHigh = 0x32, RALow = 0x30;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

bool isCalWord(std::int64_t address) { return address >= FirstCalWord && address <= LastCalWord; }
bool isBoardType(int t) { return t >= 0 && t <= 8; }

constexpr CalibrationWords::ByTypeAndWord<float> defaultGains() {
  CalibrationWords::ByTypeAndWord<float> gains{};
  auto set = [&](std::initializer_list<int> types, std::initializer_list<std::pair<int, float>> slopes) {
    for (int t : types)
      for (auto [address, slope] : slopes) gains[at(t)][at(address - FirstCalWord)] = slope;
  };
  // types          slopes by word address
  set({DC},          {{0x19, 3.296f}, {0x1A, 9.737f}, {0x1F, 3.226f}, {0x20, 3.35f},   {0x21, 3.153f}, {0x22, 3.317f},
                      {0x23, 9.91f},  {0x25, 3.242f}, {0x26, 3.274f}, {0x27, 3.174f},  {0x28, 14.11f}});
  set({AC, AC2, AC3}, {{0x1A, 31.4f}, {0x1F, 3.25f},  {0x20, 4.8f},   {0x21, 3.35f},   {0x22, 3.5f},   {0x23, 6.6f},
                      {0x25, 4.1f},   {0x26, 4.4f},   {0x27, 3.1f},   {0x28, 3.7f}});
  set({LC},          {{0x19, 3.277f}, {0x1A, 4.7f},   {0x1E, 12.2f},  {0x1F, 3.277f},  {0x20, 3.218f}, {0x21, 3.217f},
                      {0x22, 3.241f}, {0x23, 3.408f}});
  set({TC, Temp},    {{0x1A, 11.3f},  {0x1D, 10.0f},  {0x21, 3.0945f}, {0x24, 3.1399f}, {0x2D, 10.0f}, {0x2F, 11.3f}});
  set({RTD},         {{0x1A, 11.3f},  {0x1F, 3.0945f}, {0x20, 3.0945f}, {0x21, 3.0945f}, {0x22, 3.1399f},
                      {0x23, 3.1399f}, {0x25, 3.0945f}});
  return gains;  // VF and AN have none
}

// A slope as a settings value: at least one integer digit and at most four decimals, trailing zeros dropped down to
// one ("3.296", "14.11", "10.0").
std::string formatSlope(float slope) {
  std::string s = text::FormatPattern(slope, "0.0000");
  while (s.size() >= 2 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s;
}

bool usableSlope(double g) { return g > 0 && g < CalibrationWords::MaxSlope; }

// The value of a hex text, 0 when it is no hex number.
std::int64_t hexValue(std::string_view text) { return text::ParseHex(text).value_or(0); }

// A settings key split into its type and the suffix after the first point; nullopt when it has no point, the point
// comes first or last, or the type part is no type name.
std::optional<std::pair<int, std::string>> splitTypeKey(std::string_view key) {
  const auto point = key.find('.');
  if (point == std::string_view::npos || point == 0 || point + 1 == key.size()) return std::nullopt;
  const int t = SCTypeIndex(key.substr(0, point));
  if (t < 0) return std::nullopt;
  return std::pair{t, std::string(key.substr(point + 1))};
}

std::string typeKey(int t, std::string_view suffix) { return SCTypeName(t) + "." + std::string(suffix); }

}  // namespace

constinit const CalibrationWords::ByTypeAndWord<float> CalibrationWords::DefaultGains = defaultGains();

CalibrationWords::CalibrationWords(IniStore& ini) : ini_(ini) {}

std::string CalibrationWords::olderFile(std::string_view name) const {
  return (ini_.Folder() / name).string();
}

// ---- run-time access -------------------------------------------------------------------------------------------

float CalibrationWords::GetGain(int scType, std::int32_t address) const {
  if (!isBoardType(scType) || !isCalWord(address)) return 0;
  return Gains[at(scType)][at(address - FirstCalWord)];
}

void CalibrationWords::SetGain(int scType, std::int32_t address, float value) {
  if (!isBoardType(scType) || !isCalWord(address) || !std::isfinite(value) || !usableSlope(value)) return;
  float& slope = Gains[at(scType)][at(address - FirstCalWord)];
  // A word the type does not have gets no slope: it would be dropped from the section at the next start.
  if (slope > 0 && slope != value) {
    slope = value;
    GainsDirty = true;
  }
}

std::string CalibrationWords::GetCalValue(int scType, std::int32_t address) const {
  if (scType == VF) {
    const std::int32_t k = address - FirstVFCalAddress;
    if (k >= 0 && k % 3 == 0 && k / 3 < 3) return CalValues[at(VF)][at(k / 3)];
    return std::string(VFUnityCalWord);
  }
  if (!isCalWord(address)) return "0000";
  if (!isBoardType(scType)) return "";
  return CalValues[at(scType)][at(address - FirstCalWord)];
}

void CalibrationWords::SetCalValue(int scType, std::int32_t address, std::string_view value) {
  if (scType == VF) {
    const std::int32_t k = address - FirstVFCalAddress;
    if (k < 0 || k % 3 != 0 || k / 3 >= 3 || !text::IsHex(value, 12)) return;
    CalValues[at(VF)][at(k / 3)] = text::ToUpper(value);
    CalibValuesDirty = true;
    return;
  }
  if (!isBoardType(scType) || !isCalWord(address) || !text::IsHex(value, 4)) return;
  std::string& word = CalValues[at(scType)][at(address - FirstCalWord)];
  const std::string upper = text::ToUpper(value);
  // A word the type does not have stays out of the model, as it would at the next start.
  if (!word.empty() && word != upper) {
    word = upper;
    CalibValuesDirty = true;
  }
}

std::string CalibrationWords::BuildNvmImage(int t) const {
  if (!isBoardType(t)) return "";
  return tarvix::BuildNvmImage(t, CalValues[at(t)]);
}

// ---- sections --------------------------------------------------------------------------------------------------

CalibrationWords::KeyValues CalibrationWords::gainsSection() const {
  KeyValues keys;
  for (int t = 0; t < SCTypeCount; ++t) {
    if (t == VF) continue;
    for (int a = FirstCalWord; a <= LastCalWord; ++a) {
      const float slope = Gains[at(t)][at(a - FirstCalWord)];
      if (slope > 0) keys.emplace_back(typeKey(t, text::HexDigits(a, 2)), formatSlope(slope));
    }
  }
  return keys;
}

CalibrationWords::KeyValues CalibrationWords::calibValuesSection() const {
  KeyValues keys;
  for (int t = 0; t < SCTypeCount; ++t) {
    const auto& row = CalValues[at(t)];
    for (int a = FirstCalWord; a <= LastCalWord; ++a) {
      const int j = a - FirstCalWord;
      const std::string& word = row[at(j)];
      if (word.empty()) continue;
      if (t == AN) {
        if (j < AnaCalValueCount) keys.emplace_back(typeKey(t, AnaCalValueNames[at(j)]), word);
      } else if (a == QDHigh) {
        keys.emplace_back(typeKey(t, "QD"), word + row[at(QDLow - FirstCalWord)]);
      } else if (a == RAHigh) {
        keys.emplace_back(typeKey(t, "RA"), word + row[at(RALow - FirstCalWord)]);
      } else if (t == VF) {
        keys.emplace_back(typeKey(t, text::HexDigits(FirstVFCalAddress + 3 * j, 2)), word);
      } else if (a != QDLow && a != RALow) {  // those two travel in "QD" and "RA"
        keys.emplace_back(typeKey(t, text::HexDigits(a, 2)), word);
      }
    }
  }
  return keys;
}

// True when the section holds exactly these keys and values, in this order: what its writer would write.
bool CalibrationWords::sectionReads(std::string_view section, const KeyValues& keys) const {
  if (ini_.GetIniKeyCount(section) != static_cast<int>(keys.size())) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string name = ini_.GetIniKeyName(section, static_cast<int>(i));
    if (name != keys[i].first || ini_.GetIniValue(section, name) != keys[i].second) return false;
  }
  return true;
}

void CalibrationWords::writeSection(std::string_view section, const KeyValues& keys) {
  ini_.DeleteIniSection(section);
  for (const auto& [key, value] : keys) ini_.SetIniValue(section, key, value);
  ini_.SaveIniFile();
}

void CalibrationWords::SaveGains() {
  if (!GainsDirty || ReadingsSimulated) return;
  writeSection(GainsSection, gainsSection());
  GainsDirty = false;
}

void CalibrationWords::SaveCalibValues() {
  if (!CalibValuesDirty || ReadingsSimulated) return;
  writeSection(CalibValuesSection, calibValuesSection());
  CalibValuesDirty = false;
}

// ---- loading ---------------------------------------------------------------------------------------------------

// Records of type name, hex address, slope. Only a slope below the one held is taken; a record for an address
// outside the calibration words ends the import, as does the end of the file.
void CalibrationWords::importOlderGains() {
  std::optional<ItemReader> file = ItemReader::Open(olderFile(OlderGainsFile));
  if (!file) return;
  for (;;) {
    const std::optional<std::string> name = file->ReadItem();
    const std::optional<std::string> address = name ? file->ReadItem() : std::nullopt;
    const std::optional<std::string> slopeText = address ? file->ReadItem() : std::nullopt;
    if (!slopeText) return;
    const int t = SCTypeIndex(*name);
    if (t < 0) continue;
    const std::int64_t a = hexValue(*address);
    if (!isCalWord(a)) return;
    const double g = text::Val(*slopeText);
    float& held = Gains[at(t)][at(a - FirstCalWord)];
    if (usableSlope(g) && static_cast<float>(g) < held) held = static_cast<float>(g);
  }
}

void CalibrationWords::LoadGains() {
  Gains = DefaultGains;
  const int count = ini_.GetIniKeyCount(GainsSection);
  if (count == 0) {
    importOlderGains();
    GainsDirty = true;
    SaveGains();
    return;
  }
  ByTypeAndWord<float> fileSlopes{};
  for (int i = 0; i < count; ++i) {
    const std::string key = ini_.GetIniKeyName(GainsSection, i);
    const auto typeAndSuffix = splitTypeKey(key);
    if (!typeAndSuffix) continue;
    const std::int64_t a = hexValue(typeAndSuffix->second);
    const double g = text::Val(ini_.GetIniValue(GainsSection, key));
    if (usableSlope(g) && isCalWord(a))
      fileSlopes[at(typeAndSuffix->first)][at(static_cast<int>(a) - FirstCalWord)] = static_cast<float>(g);
  }
  // A stored slope replaces only the slope of a word the type has; any difference rewrites the section.
  for (int t = 0; t < SCTypeCount; ++t) {
    for (int j = 0; j < CalWordCount; ++j) {
      const float file = fileSlopes[at(t)][at(j)];
      float& slope = Gains[at(t)][at(j)];
      if (file != slope) GainsDirty = true;
      if (file > 0 && slope > 0) slope = file;
    }
  }
  // Keys that were not taken (unknown, malformed, for words a type lacks) leave the section only by a rewrite.
  if (!sectionReads(GainsSection, gainsSection())) GainsDirty = true;
  SaveGains();
}

// One key of section "CalibValues" into IniCalValues. A value of the wrong length or with other than hex digits
// counts as missing, so that the default stays; "QD" and "RA" apply only to types that have both of their words.
void CalibrationWords::readCalibValuesKey(const std::string& key) {
  const auto typeAndSuffix = splitTypeKey(key);
  if (!typeAndSuffix) return;
  const auto& [t, suffix] = *typeAndSuffix;
  const std::string value = ini_.GetIniValue(CalibValuesSection, key);
  auto& stored = IniCalValues[at(t)];
  auto takePair = [&](int high, int low) {
    const auto& row = CalValues[at(t)];
    if (t == AN || row[at(high - FirstCalWord)].empty() || row[at(low - FirstCalWord)].empty()) return;
    if (!text::IsHex(value, 8)) return;
    const std::string upper = text::ToUpper(value);
    stored[at(high - FirstCalWord)] = upper.substr(0, 4);
    stored[at(low - FirstCalWord)] = upper.substr(4);
  };
  if (suffix == "QD") {
    takePair(QDHigh, QDLow);
  } else if (suffix == "RA") {
    takePair(RAHigh, RALow);
  } else if (t == AN) {
    const int k = AnaCalValueIndex(suffix);
    if (k >= 0 && text::IsHex(value, AnaCalValueLength(k))) stored[at(k)] = text::ToUpper(value);
  } else if (t == VF) {
    const std::int64_t k = hexValue(suffix) - FirstVFCalAddress;
    if (k >= 0 && k % 3 == 0 && k / 3 < 3 && text::IsHex(value, 12))
      stored[at(static_cast<int>(k / 3))] = text::ToUpper(value);
  } else {
    const std::int64_t a = hexValue(suffix);
    if (isCalWord(a) && text::IsHex(value, 4)) stored[at(static_cast<int>(a - FirstCalWord))] = text::ToUpper(value);
  }
}

void CalibrationWords::LoadCalibValues(bool& AnaCalDirty) {
  for (int t = 0; t < SCTypeCount; ++t) {
    for (int j = 0; j < CalWordCount; ++j) {
      std::string& word = CalValues[at(t)][at(j)];
      if (t == VF && j < 3) word = DefaultVFCalWords[at(j)];
      else word = Gains[at(t)][at(j)] > 0 ? DefaultNvmWord(t, FirstCalWord + j) : "";
      IniCalValues[at(t)][at(j)].clear();
    }
  }
  // The ratio words of DC and LC boards have no slope but always exist.
  for (int t : {DC, LC})
    for (int a : {RALow, RAHigh}) CalValues[at(t)][at(a - FirstCalWord)] = DefaultNvmWord(t, a);
  AnaCalValueFromIni.fill(false);

  const int count = ini_.GetIniKeyCount(CalibValuesSection);
  if (count == 0) {
    CalibValuesDirty = true;
    LoadAnaCalDefaults(AnaCalDirty);
    SaveCalibValues();
    return;
  }
  for (int i = 0; i < count; ++i) readCalibValuesKey(ini_.GetIniKeyName(CalibValuesSection, i));

  bool anaCalMissing = false;
  for (int k = 0; k < AnaCalValueCount; ++k) {
    const std::string& fromIni = IniCalValues[at(AN)][at(k)];
    if (fromIni.empty()) {
      anaCalMissing = true;
    } else {
      CalValues[at(AN)][at(k)] = fromIni;
      AnaCalValueFromIni[at(k)] = true;
    }
  }
  if (anaCalMissing) {
    CalibValuesDirty = true;
    LoadAnaCalDefaults(AnaCalDirty);
  }
  // A stored word replaces a default only for a word the type has; any difference rewrites the section.
  for (int j = 0; j < CalWordCount; ++j) {
    for (int t = 0; t < SCTypeCount; ++t) {
      std::string& word = CalValues[at(t)][at(j)];
      const std::string& fromIni = IniCalValues[at(t)][at(j)];
      if (word != fromIni) CalibValuesDirty = true;
      if (!word.empty() && !fromIni.empty()) word = fromIni;
    }
  }
  if (!sectionReads(CalibValuesSection, calibValuesSection())) CalibValuesDirty = true;
  SaveCalibValues();
}

}  // namespace tarvix
