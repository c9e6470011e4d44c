/*
 * Reads the AnaCal section's current-offset point and DAC type at start-up. Any value not in its
 * exact accepted form is replaced, and the section is marked dirty. SaveAnaCal then writes the
 * whole section back only when AnaCalDirty is set.
 */
#include "tables/AnaCalSettings.h"

#include <optional>
#include <string_view>

#include "platform/ItemReader.h"
#include "platform/Text.h"
#include "tables/AnaCalValues.h"
#include "tables/IniStore.h"

namespace tarvix {

namespace {

constexpr std::string_view DACTypeKey = "DACType";
constexpr std::string_view COffCalibPtKey = "COffCalibPt";

// The DAC-type digit that ends the older start-image file (after a full or a short image), "" when there is none.
std::string olderDacTypeDigit(const IniStore& ini) {
  std::optional<ItemReader> file = ItemReader::Open(ini.Folder() / OlderAnaCalImageFile);
  const std::optional<std::string> item = file ? file->ReadItem() : std::nullopt;
  // Only an item of the image length plus one digit (41 characters), or of 17 characters, can
  // carry the digit.
  if (!item || (item->size() != AnaCalImageLength + 1 && item->size() != 17)) return "";
  const char digit = item->back();
  return digit >= '0' && digit <= '3' ? std::string(1, digit) : "";
}

}  // namespace

void AnaCalSettings::LoadAnaCal() {
  COffCalibPt = ini_.GetIniValue(AnaCalSection, COffCalibPtKey);
  if (COffCalibPt != "200" && COffCalibPt != "4000") {
    COffCalibPt = "200";
    AnaCalDirty = true;
  }
  // Only the plain digit counts: "01" or "1.0" are replaced.
  const std::string stored = ini_.GetIniValue(AnaCalSection, DACTypeKey);
  // For example, a stored "5" gives n = 5, which is out of range, so "5" is replaced by the older
  // file's digit or by "1".
  const std::int64_t n = text::RoundHalfEven(text::Val(stored));
  DACTypeText = std::to_string(n);
  if (stored != DACTypeText || n < 0 || n > 3) {
    AnaCalDirty = true;
    const std::string older = olderDacTypeDigit(ini_);
    DACTypeText = older.empty() ? "1" : older;
  }
  // This call is unconditional, but it writes only when something was marked dirty.
  SaveAnaCal();
}

void AnaCalSettings::SaveAnaCal() {
  if (!AnaCalDirty) return;
  // Clearing the section first removes any other keys, so only these two remain.
  ini_.DeleteIniSection(AnaCalSection);
  ini_.SetIniValue(AnaCalSection, DACTypeKey, DACTypeText);
  ini_.SetIniValue(AnaCalSection, COffCalibPtKey, COffCalibPt);
  ini_.SaveIniFile();
}

}  // namespace tarvix
