#include "tables/IniStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ItemReader.h"
#include "platform/Platform.h"

namespace tarvix {

namespace {

constexpr std::string_view kProblemTitle = "Tarvix.ini Problem";
constexpr std::string_view kTooManyKeys = "Too many INI Keys";
constexpr std::string_view kTooManySections = "Too many INI Sections";
constexpr std::string_view kCannotSave = "The settings could not be saved to Tarvix.ini: ";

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

// Writes `content` to a temporary file beside `path` and renames it over `path`, so that a failure at any point
// leaves the previous file as it was. Returns the error text, empty on success.
std::string replaceFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  int error = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return std::strerror(error);
  }
  return {};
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

void IniStore::capacityMessage(std::string_view text, bool& shownThisLoad) {
  if (loading_) {
    if (shownThisLoad) return;
    shownThisLoad = true;
  }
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
    capacityMessage(kTooManyKeys, keysMessageShown_);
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
    capacityMessage(kTooManySections, sectionsMessageShown_);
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

void IniStore::storeItem(std::string_view item, std::string& currentSection) {
  if (item.size() <= 2) return;
  if (item.front() == '[' && item.back() == ']') {
    currentSection = trimBlanks(item.substr(1, item.size() - 2));
    return;
  }
  if (currentSection.empty()) return;
  const auto p = item.find('=');
  if (p == std::string_view::npos || p == 0) return;
  const std::string_view key = trimBlanks(item.substr(0, p));
  const std::string_view value = trimBlanks(item.substr(p + 1));
  if (!key.empty() && !value.empty()) SetIniValue(currentSection, key, value);
}

void IniStore::LoadIniFile() {
  sections_.clear();
  keys_.clear();
  IniDirty = false;
  if (auto reader = ItemReader::Open(FilePath())) {
    loading_ = true;
    keysMessageShown_ = sectionsMessageShown_ = false;
    std::string currentSection;
    while (auto item = reader->ReadItem()) storeItem(*item, currentSection);
    loading_ = false;
  }
  IniDirty = false;
}

void IniStore::SaveIniFile() {
  if (!IniWriteEnabled || !IniDirty) return;
  std::string content;
  for (const Section& sec : sections_) {
    content += "[" + sec.name + "]\r\n";
    for (int k = sec.first; k < sec.first + sec.count; ++k) {
      const Key& key = keys_[static_cast<std::size_t>(k)];
      content += key.name + "=" + key.value + "\r\n";
    }
  }
  const std::string error = replaceFile(FilePath(), content);
  if (!error.empty()) {
    platform_.MsgBox(std::string(kCannotSave) + error, MsgBoxIcon::Critical, MsgBoxButtons::OK, kProblemTitle);
    return;
  }
  IniDirty = false;
}

}  // namespace tarvix
