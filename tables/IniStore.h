#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

class Platform;

// The settings file "Tarvix.ini" held whole in memory: at most 16 sections and 512 keys. The keys of one section
// form one block of the key table; blocks follow in the order their sections were created, keys within a block in
// the order they were first stored. The file is only ever rewritten whole from the store.
class IniStore {
 public:
  static constexpr std::string_view FileName = "Tarvix.ini";
  static constexpr int MaxSections = 16;
  static constexpr int MaxKeys = 512;

  // `folder` holds the settings file; empty means the working directory.
  IniStore(Platform& platform, std::filesystem::path folder = {});

  int FindIniSection(std::string_view section) const;
  int FindIniKey(std::string_view section, std::string_view key) const;
  // True when the value was stored (a new key or a changed value); False when the key held this value already, the
  // store is full (after the capacity message), or a name or the value holds a control character.
  bool StoreIniValue(std::string_view section, std::string_view key, std::string_view value);
  // StoreIniValue, marking the store unsaved when it stored something.
  bool SetIniValue(std::string_view section, std::string_view key, std::string_view value);
  std::string GetIniValue(std::string_view section, std::string_view key) const;
  int GetIniKeyCount(std::string_view section) const;
  std::string GetIniKeyName(std::string_view section, int i) const;
  void DeleteIniSection(std::string_view section);

  // Empties the store and fills it from the file; a file that cannot be read leaves it empty.
  void LoadIniFile();
  // Writes the whole store when writing is enabled and the store is unsaved. The old file is replaced only by a
  // complete new one; when that fails the operator is told once and the store stays unsaved.
  void SaveIniFile();

  // The folder of the settings file, where the older settings files are looked for too.
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const { return folder_ / FileName; }

  bool IniDirty = false;         // the store differs from the file
  bool IniWriteEnabled = false;  // False while the settings loaders run at start-up

 private:
  struct Section {
    std::string name;
    int first;  // index of its first key
    int count;  // at least 1
  };
  struct Key {
    std::string name;
    std::string value;
  };

  void capacityMessage(std::string_view text, bool& shownThisLoad);
  void storeItem(std::string_view item, std::string& currentSection);

  Platform& platform_;
  std::filesystem::path folder_;
  std::vector<Section> sections_;
  std::vector<Key> keys_;
  // While a file loads, each capacity message is shown once, not once per refused key.
  bool loading_ = false;
  bool keysMessageShown_ = false;
  bool sectionsMessageShown_ = false;
};

}  // namespace tarvix
