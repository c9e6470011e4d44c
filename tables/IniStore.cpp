#include "tables/IniStore.h"

#include <algorithm>

#include "platform/ItemReader.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"

namespace tarvix {

namespace {

constexpr std::string_view kProblemTitle = "Tarvix.ini Problem";
constexpr std::string_view kTooManyKeys = "Too many INI Keys";
constexpr std::string_view kTooManySections = "Too many INI Sections";
constexpr std::string_view kCannotSave = "The settings could not be saved to Tarvix.ini: ";
constexpr std::string_view kCannotRead = "The settings file Tarvix.ini could not be read: ";
constexpr std::string_view kRunOnDefaults =
    ".\r\nThe program runs on the default settings and does not save over that file.";
constexpr std::string_view kEmptyFile =
    "The settings file Tarvix.ini is empty.\r\nThe program runs on the default settings.";
constexpr std::string_view kNotKept = "\r\nNot kept:";

// A control character in a name or a value would break the line structure of the file on the next save.
bool holdsControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The older program reads a line as it stands unless a comma cuts it or a leading double quote makes it a quoted
// item; the blanks round key and value are dropped and an empty value is skipped however the line is written. So
// only a line with a comma, one that starts with a double quote and one with an empty value (kept when quoted) are
// written in double quotes, each double quote in them doubled; any other double quote stays bare, where the older
// program reads it as it stands.
std::string savedLine(std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + "=" + std::string(value);
  const bool quoted =
      line.find(',') != std::string::npos || trimBlanks(line).starts_with('"') || trimBlanks(value).empty();
  if (!quoted) return line;
  std::string text = "\"";
  for (char c : line) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

}  // namespace

IniStore::IniStore(Platform& platform, std::filesystem::path folder)
    : platform_(platform), folder_(std::move(folder)) {}

int IniStore::FindIniSection(std::string_view section) const {
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].name == section) return static_cast<int>(i);
  return -1;
}

int IniStore::FindIniKey(std::string_view section, std::string_view key) const {
  const int s = FindIniSection(section);
  if (s < 0) return -1;
  const Section& sec = sections_[static_cast<std::size_t>(s)];
  for (int k = sec.first; k < sec.first + sec.count; ++k)
    if (keys_[static_cast<std::size_t>(k)].name == key) return k;
  return -1;
}

// A section the operator was told about is not reported again in this run: its writer would otherwise raise one
// message per refused key on every save.
void IniStore::refuse(std::string_view text, std::string_view section) {
  const bool reported =
      std::find(reportedSections_.begin(), reportedSections_.end(), section) != reportedSections_.end();
  if (!holdingCapacityMessages_) {
    if (reported) return;
    reportedSections_.emplace_back(section);
    platform_.MsgBox(text, MsgBoxIcon::Critical, MsgBoxButtons::OK, kProblemTitle);
    return;
  }
  if (std::find(heldMessages_.begin(), heldMessages_.end(), text) == heldMessages_.end())
    heldMessages_.emplace_back(text);
  for (auto& [name, count] : refusedSections_) {
    if (name == section) {
      ++count;
      return;
    }
  }
  refusedSections_.emplace_back(section, 1);
}

void IniStore::HoldCapacityMessages() {
  holdingCapacityMessages_ = true;
  heldMessages_.clear();
  refusedSections_.clear();
}

void IniStore::ShowHeldCapacityMessages() {
  holdingCapacityMessages_ = false;
  if (heldMessages_.empty()) return;
  std::string text;
  for (const std::string& message : heldMessages_) text += (text.empty() ? "" : "\r\n") + message;
  text += kNotKept;
  for (const auto& [name, count] : refusedSections_) {
    text += " [" + name + "] " + std::to_string(count) + (count == 1 ? " key" : " keys") + ",";
    reportedSections_.push_back(name);
  }
  text.pop_back();
  heldMessages_.clear();
  refusedSections_.clear();
  platform_.MsgBox(text, MsgBoxIcon::Critical, MsgBoxButtons::OK, kProblemTitle);
}

bool IniStore::StoreIniValue(std::string_view section, std::string_view key, std::string_view value) {
  if (holdsControlCharacter(section) || holdsControlCharacter(key) || holdsControlCharacter(value)) return false;

  const int k = FindIniKey(section, key);
  if (k >= 0) {
    std::string& stored = keys_[static_cast<std::size_t>(k)].value;
    if (stored == value) return false;
    stored = value;
    return true;
  }
  if (static_cast<int>(keys_.size()) >= MaxKeys) {
    refuse(kTooManyKeys, section);
    return false;
  }
  const int s = FindIniSection(section);
  if (s >= 0) {
    Section& sec = sections_[static_cast<std::size_t>(s)];
    keys_.insert(keys_.begin() + sec.first + sec.count, Key{std::string(key), std::string(value)});
    ++sec.count;
    for (std::size_t later = static_cast<std::size_t>(s) + 1; later < sections_.size(); ++later) ++sections_[later].first;
    return true;
  }
  if (static_cast<int>(sections_.size()) >= MaxSections) {
    refuse(kTooManySections, section);
    return false;
  }
  sections_.push_back(Section{std::string(section), static_cast<int>(keys_.size()), 1});
  keys_.push_back(Key{std::string(key), std::string(value)});
  return true;
}

bool IniStore::SetIniValue(std::string_view section, std::string_view key, std::string_view value) {
  const bool stored = StoreIniValue(section, key, value);
  if (stored) IniDirty = true;
  return stored;
}

std::string IniStore::GetIniValue(std::string_view section, std::string_view key) const {
  const int k = FindIniKey(section, key);
  return k < 0 ? std::string() : keys_[static_cast<std::size_t>(k)].value;
}

int IniStore::GetIniKeyCount(std::string_view section) const {
  const int s = FindIniSection(section);
  return s < 0 ? 0 : sections_[static_cast<std::size_t>(s)].count;
}

std::string IniStore::GetIniKeyName(std::string_view section, int i) const {
  const int s = FindIniSection(section);
  if (s < 0 || i < 0) return {};
  const Section& sec = sections_[static_cast<std::size_t>(s)];
  if (i >= sec.count) return {};
  return keys_[static_cast<std::size_t>(sec.first + i)].name;
}

void IniStore::DeleteIniSection(std::string_view section) {
  const int s = FindIniSection(section);
  if (s < 0) return;
  const Section sec = sections_[static_cast<std::size_t>(s)];
  keys_.erase(keys_.begin() + sec.first, keys_.begin() + sec.first + sec.count);
  sections_.erase(sections_.begin() + s);
  for (std::size_t later = static_cast<std::size_t>(s); later < sections_.size(); ++later)
    sections_[later].first -= sec.count;
  IniDirty = true;
}

void IniStore::storeItem(std::string_view item, bool quoted, std::string& currentSection) {
  if (item.size() > 2 && item.front() == '[' && item.back() == ']') {
    currentSection = trimBlanks(item.substr(1, item.size() - 2));
    return;
  }
  if (currentSection.empty()) return;
  const auto p = item.find('=');
  if (p == std::string_view::npos || p == 0) return;
  const std::string_view key = trimBlanks(item.substr(0, p));
  const std::string_view value = trimBlanks(item.substr(p + 1));
  // An empty value survives only quoted, the way a save writes it; a bare "key=" is skipped.
  if (!key.empty() && (!value.empty() || quoted)) SetIniValue(currentSection, key, value);
}

void IniStore::LoadIniFile() {
  sections_.clear();
  keys_.clear();
  IniDirty = false;
  fileUnreadable_ = false;
  std::string failure;
  if (auto reader = ItemReader::Open(FilePath(), failure)) {
    const bool alreadyHolding = holdingCapacityMessages_;
    if (!alreadyHolding) HoldCapacityMessages();
    reader->AcceptDoubledQuotes();
    std::string currentSection;
    bool anyItem = false;
    while (auto item = reader->ReadItem()) {
      anyItem = true;
      storeItem(*item, reader->LastItemQuoted(), currentSection);
    }
    if (!alreadyHolding) ShowHeldCapacityMessages();
    // The settings once saved in it are gone: the operator must know before calibrating on the defaults.
    if (!anyItem) platform_.MsgBox(kEmptyFile, MsgBoxIcon::Critical, MsgBoxButtons::OK, kProblemTitle);
  } else if (!failure.empty()) {
    fileUnreadable_ = true;
    platform_.MsgBox(std::string(kCannotRead) + failure + std::string(kRunOnDefaults), MsgBoxIcon::Critical,
                     MsgBoxButtons::OK, kProblemTitle);
  }
  IniDirty = false;
}

std::string IniStore::savedText() const {
  std::string content;
  for (const Section& sec : sections_) {
    content += "[" + sec.name + "]\r\n";
    for (int k = sec.first; k < sec.first + sec.count; ++k) {
      const Key& key = keys_[static_cast<std::size_t>(k)];
      content += savedLine(key.name, key.value) + "\r\n";
    }
  }
  return content;
}

void IniStore::SaveIniFile() {
  if (!IniWriteEnabled || !IniDirty || fileUnreadable_) return;
  const std::string error = WriteRegularFile(FilePath(), savedText());
  if (!error.empty()) {
    if (saveActionDepth_ > 0 && saveFailureShown_) return;
    saveFailureShown_ = saveActionDepth_ > 0;
    platform_.MsgBox(std::string(kCannotSave) + error, MsgBoxIcon::Critical, MsgBoxButtons::OK, kProblemTitle);
    return;
  }
  IniDirty = false;
}

}  // namespace tarvix
