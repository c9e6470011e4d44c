// The analog-output values of the calibration-word model: the AN row, its start image and its older sources.
#include <optional>

#include "platform/ItemReader.h"
#include "platform/Text.h"
#include "tables/CalibrationWords.h"
#include "tables/IniStore.h"

namespace tarvix {

namespace {

constexpr int AN = 9;
constexpr int CounterMeter = 3;  // MeterKind "CTR"

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The two words of a paired value: counter meters on the left, the other kinds on the right.
std::string leftWord(const std::string& value) { return value.substr(0, 4); }
std::string rightWord(const std::string& value) { return value.substr(std::min<std::size_t>(4, value.size())); }

}  // namespace

void CalibrationWords::LoadAnaCalDefaults(bool& AnaCalDirty) {
  std::array<std::string, AnaCalValueCount> words;
  bool needImage = false;
  for (int j = 0; j < AnaCalValueCount; ++j) {
    if (AnaCalValueFromIni[at(j)]) continue;
    const std::string older = ini_.GetIniValue(AnaCalSection, AnaCalLegacyKeys[at(j)]);
    if (text::IsHex(older, 4)) words[at(j)] = text::ToUpper(older);
    else needImage = true;
  }
  if (needImage) {
    // The start image of earlier versions; a short one supplies CG, CO, VG and VO only.
    std::optional<ItemReader> file = ItemReader::Open(olderFile(OlderAnaCalImageFile));
    const std::string item = file ? file->ReadItem().value_or("") : "";
    std::string image(DefaultAnaCalImage);
    if (item.size() >= AnaCalImageLength) image = item.substr(0, AnaCalImageLength);
    else if (item.size() >= 16) image = item.substr(0, 16) + image.substr(16);
    for (int j = 0; j < AnaCalValueCount; ++j) {
      if (AnaCalValueFromIni[at(j)] || !words[at(j)].empty()) continue;
      const std::string word = AnaCalWord(image, j);
      words[at(j)] = text::IsHex(word, 4) ? text::ToUpper(word) : AnaCalWord(DefaultAnaCalImage, j);
    }
  }
  for (int j = 0; j < AnaCalValueCount; ++j) {
    if (AnaCalValueFromIni[at(j)]) continue;
    // Both meter kinds start from the same word.
    const std::string value = j < AnaCalPairedValues ? words[at(j)] + words[at(j)] : words[at(j)];
    CalValues[at(AN)][at(j)] = value;
    IniCalValues[at(AN)][at(j)] = value;
  }
  // Section "AnaCal" is rewritten without the older value keys.
  AnaCalDirty = true;
}

std::string CalibrationWords::BuildAnaCalImage(int selectedMeterKind) const {
  std::string image(AnaCalImageLength, '0');
  for (int j = 0; j < AnaCalValueCount; ++j) {
    const std::string& value = CalValues[at(AN)][at(j)];
    std::string word;
    if (selectedMeterKind == CounterMeter) word = j < AnaCalPairedValues ? leftWord(value) : value;
    else if (j < AnaCalPairedValues) word = rightWord(value);
    if (word.size() == 4) image.replace(at(AnaCalCharPos[at(j)] - 1), 4, word);
  }
  return image;
}

void CalibrationWords::StoreAnaCalImage(int selectedMeterKind, std::string_view image) {
  for (int j = 0; j < AnaCalValueCount; ++j) {
    const std::string word = AnaCalWord(image, j);
    if (!text::IsHex(word, 4)) continue;  // a word that is not there keeps the value
    std::string& value = CalValues[at(AN)][at(j)];
    std::string updated;
    if (selectedMeterKind == CounterMeter) updated = j < AnaCalPairedValues ? text::ToUpper(word) + rightWord(value)
                                                                            : text::ToUpper(word);
    else if (j < AnaCalPairedValues) updated = leftWord(value) + text::ToUpper(word);
    else continue;  // the dual-DAC values belong to counter meters
    if (updated != value) {
      value = updated;
      CalibValuesDirty = true;
    }
  }
  SaveCalibValues();
}

}  // namespace tarvix
