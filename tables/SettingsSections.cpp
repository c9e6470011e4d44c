#include "tables/SettingsSections.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "platform/ItemReader.h"
#include "platform/Text.h"
#include "tables/BoardTypes.h"
#include "tables/IniStore.h"

namespace tarvix {

namespace {

constexpr std::string_view kComms = "Comms";
constexpr std::string_view kRatio = "Ratio";
constexpr std::string_view kISource = "ISource";
constexpr std::string_view kQuasiDiode = "QuasiDiode";
constexpr std::string_view kVFLimits = "VFLimits";
constexpr std::string_view kSFNames = "SFNames";

constexpr std::string_view kCalPortKey = "CALPort";
constexpr std::string_view kDpmPortKey = "DPMPort";
constexpr std::string_view kSwitchKey = "Switch";
constexpr std::string_view kISDesiredKey = "ISDesired";
constexpr std::string_view kQDTargetKey = "QDTarget";
constexpr std::string_view kVFHighKey = "VFHigh";
constexpr std::string_view kVFLowKey = "VFLow";

constexpr std::string_view kDefaultQDTarget = "0.0";
constexpr std::string_view kDefaultCommsItem = "211";  // calibrator on COM2, meter on COM1, output switch

// The board types that keep a data-file name in section "SFNames", in the order written.
constexpr int kSFNameTypes[] = {0, 1, 2, 3, 5, 6, 7, 8};

// A number that overflows or is not finite ("1e999", "inf", "nan") is of no use to the page that reads it.
bool unusableNumber(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::invalid_argument) return false;
  return result.ec == std::errc::result_out_of_range || !std::isfinite(value);
}

// The value of a setting that a page reads as a number; "" when missing or unusable.
std::string numberSetting(const IniStore& ini, std::string_view section, std::string_view key) {
  std::string value = ini.GetIniValue(section, key);
  return unusableNumber(value) ? std::string() : value;
}

// The next item of an older file holding a number; nullopt when the read fails or the number is unusable.
std::optional<std::string> readNumberItem(ItemReader& reader) {
  auto item = reader.ReadItem();
  if (item && unusableNumber(*item)) return std::nullopt;
  return item;
}

std::optional<ItemReader> openOlderFile(const IniStore& ini, std::string_view name) {
  return ItemReader::Open(ini.Folder() / name);
}

// The single-precision value of the leading number of a text; nullopt when it does not fit.
std::optional<float> singleValue(std::string_view text) {
  const double value = text::Val(text);
  if (!(std::fabs(value) <= 3.4e38)) return std::nullopt;
  return static_cast<float>(value);
}

// Decimal text of a single-precision value, at most seven significant digits.
std::string singleText(float value) { return text::SignificantDigits(static_cast<double>(value), 7); }

// The name of a ratio range index; the first range stands for any index outside the list.
template <std::size_t N>
std::string_view rangeName(const std::array<std::string_view, N>& names, int index) {
  return index > 0 && index < static_cast<int>(N) ? names[static_cast<std::size_t>(index)] : names[0];
}

// A name the settings file gives back unchanged from a bare line "type=name": a comma would cut it and the blanks
// round it would be dropped.
bool rememberable(std::string_view name) {
  if (text::Trim(name) != name) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ',') return false;
  }
  return true;
}

}  // namespace

std::array<std::string, 9> SettingsSections::DefaultSFNames() {
  return {"kpz1.dpm", "kpz2_1.dpm", "kpz3.dpm", "kpzTC.dpm", "", "kpz2_2V.dpm", "kpz2_3W.dpm", "kpz4.dpm",
          "kpzRTD.dpm"};
}

void SettingsSections::LoadComms() {
  const std::string c = ini_.GetIniValue(kComms, kCalPortKey);
  const std::string d = ini_.GetIniValue(kComms, kDpmPortKey);
  std::string s = ini_.GetIniValue(kComms, kSwitchKey);
  std::string t;
  if (c.size() == 1 && d.size() == 1 && s.size() == 1) {
    t = c + d + s;
  } else {
    t = kDefaultCommsItem;
    if (auto reader = openOlderFile(ini_, "Tarvix.sss")) {
      if (auto item = reader->ReadItem()) {
        t = *item;
        s = t.size() > 2 ? t.substr(2, 1) : std::string();
      }
    }
  }
  // Two different ports out of 0 (none, or the pass-through port), 1 and 2.
  const std::string p = t.substr(0, std::min<std::size_t>(t.size(), 2));
  const bool validPair = p.size() == 2 && p[0] != p[1] && p[0] >= '0' && p[0] <= '2' && p[1] >= '0' && p[1] <= '2';
  comms_.CalPort = validPair ? p[0] - '0' : 2;
  comms_.DpmPort = validPair ? p[1] - '0' : 1;
  comms_.AutomaticMode = comms_.CalPort != 0;
  comms_.UseOutputSwitch = s != "0";
  SaveComms();
}

void SettingsSections::SaveComms() {
  ini_.DeleteIniSection(kComms);
  ini_.SetIniValue(kComms, kCalPortKey, std::to_string(comms_.CalPort));
  ini_.SetIniValue(kComms, kDpmPortKey, std::to_string(comms_.DpmPort));
  ini_.SetIniValue(kComms, kSwitchKey, comms_.UseOutputSwitch ? "1" : "0");
  ini_.SaveIniFile();
}

void SettingsSections::LoadRatios() {
  LoadRatio("DC");
  LoadRatio("LC");
  SaveRatios();
}

void SettingsSections::LoadRatio(std::string_view kind) {
  const bool dc = kind == "DC";
  std::string r = ini_.GetIniValue(kRatio, std::string(kind) + "Range");
  std::string g = ini_.GetIniValue(kRatio, std::string(kind) + "Reading");
  if (r.empty() || g.empty()) {
    if (auto reader = openOlderFile(ini_, dc ? "dcratio.fil" : "strain.fil")) {
      if (auto item = reader->ReadItem()) {
        r = *item;
        if (auto second = reader->ReadItem()) g = *second;
      }
    }
  }

  int range = 0;
  if (const auto value = singleValue(r)) {
    const auto& names = dc ? std::span<const std::string_view>(DCRatioRanges)
                           : std::span<const std::string_view>(LCRatioRanges);
    // The first range of each kind is also where anything unrecognised goes.
    for (std::size_t i = 1; i < names.size(); ++i)
      if (*value == static_cast<float>(text::Val(names[i]))) range = static_cast<int>(i);
  }
  float reading = DefaultRatioReading;
  if (const auto value = singleValue(g); value && *value > 0.0f && *value < 100000.0f) reading = *value;

  (dc ? DCRatioRange : LCRatioRange) = range;
  (dc ? DCRatioReading : LCRatioReading) = reading;
}

void SettingsSections::SaveRatios() {
  ini_.DeleteIniSection(kRatio);
  ini_.SetIniValue(kRatio, "DCRange", rangeName(DCRatioRanges, DCRatioRange));
  ini_.SetIniValue(kRatio, "DCReading", singleText(DCRatioReading));
  ini_.SetIniValue(kRatio, "LCRange", rangeName(LCRatioRanges, LCRatioRange));
  ini_.SetIniValue(kRatio, "LCReading", singleText(LCRatioReading));
  ini_.SaveIniFile();
}

void SettingsSections::LoadISource() {
  ISDesired = numberSetting(ini_, kISource, kISDesiredKey);
  if (!ISDesired.empty()) return;
  if (auto reader = openOlderFile(ini_, "ISource.sss")) {
    ISDesired = readNumberItem(*reader).value_or("");
    SaveISource();
  }
}

void SettingsSections::SaveISource() {
  ini_.DeleteIniSection(kISource);
  ini_.SetIniValue(kISource, kISDesiredKey, ISDesired);
  ini_.SaveIniFile();
}

void SettingsSections::LoadQuasiDiode() {
  QDTarget = numberSetting(ini_, kQuasiDiode, kQDTargetKey);
  if (!QDTarget.empty()) return;
  std::optional<std::string> item;
  if (auto reader = openOlderFile(ini_, "QDTarget.sss")) item = readNumberItem(*reader);
  QDTarget = item.value_or(std::string(kDefaultQDTarget));
  SaveQuasiDiode();
}

void SettingsSections::SaveQuasiDiode() {
  ini_.DeleteIniSection(kQuasiDiode);
  ini_.SetIniValue(kQuasiDiode, kQDTargetKey, QDTarget);
  ini_.SaveIniFile();
}

void SettingsSections::LoadVFLimits() {
  VFHigh = numberSetting(ini_, kVFLimits, kVFHighKey);
  VFLow = numberSetting(ini_, kVFLimits, kVFLowKey);
  if (!VFHigh.empty() && !VFLow.empty()) return;
  bool readsFailed = true;
  if (auto reader = openOlderFile(ini_, "VFLimits.sss")) {
    const auto low = readNumberItem(*reader);
    const auto high = low ? readNumberItem(*reader) : std::nullopt;
    if (low) VFLow = *low;
    if (high) VFHigh = *high;
    readsFailed = !low || !high;
  }
  if (!readsFailed && !VFHigh.empty() && !VFLow.empty()) {
    SaveVFLimits();
  } else {
    VFHigh.clear();
    VFLow.clear();
  }
}

void SettingsSections::SaveVFLimits() {
  ini_.DeleteIniSection(kVFLimits);
  ini_.SetIniValue(kVFLimits, kVFHighKey, VFHigh);
  ini_.SetIniValue(kVFLimits, kVFLowKey, VFLow);
  ini_.SaveIniFile();
}

void SettingsSections::LoadSFNames() {
  SFNames = DefaultSFNames();
  // The analog-output row (9) has no data file: its name is ignored like any unknown one.
  auto entryOf = [this](std::string_view typeName) -> std::string* {
    const int t = SCTypeIndex(typeName);
    return t >= 0 && t < static_cast<int>(SFNames.size()) ? &SFNames[static_cast<std::size_t>(t)] : nullptr;
  };

  const int count = ini_.GetIniKeyCount(kSFNames);
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      const std::string key = ini_.GetIniKeyName(kSFNames, i);
      if (std::string* entry = entryOf(key)) *entry = ini_.GetIniValue(kSFNames, key);
    }
    return;
  }
  if (auto reader = openOlderFile(ini_, "SFNames.sss")) {
    while (auto typeName = reader->ReadItem()) {
      auto fileName = reader->ReadItem();
      if (!fileName) break;
      if (std::string* entry = entryOf(*typeName)) *entry = *fileName;
    }
  }
  SaveSFNames();
}

void SettingsSections::SaveSFNames() {
  std::array<std::string, 9> stored;
  for (int t : kSFNameTypes) stored[static_cast<std::size_t>(t)] = ini_.GetIniValue(kSFNames, SCTypeName(t));
  ini_.DeleteIniSection(kSFNames);
  for (int t : kSFNameTypes) {
    const std::string& name = SFNames[static_cast<std::size_t>(t)];
    const std::string& kept = stored[static_cast<std::size_t>(t)];
    if (rememberable(name))
      ini_.SetIniValue(kSFNames, SCTypeName(t), name);
    else if (!kept.empty())
      ini_.SetIniValue(kSFNames, SCTypeName(t), kept);
  }
  ini_.SaveIniFile();
}

}  // namespace tarvix
