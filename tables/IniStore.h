#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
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

  // Empties the store and fills it from the file. A missing file leaves it empty silently; an empty file (nothing in
  // it but blanks) is named to the operator. A file that exists but cannot be read, or is far too large for settings,
  // leaves the store empty too, is named to the operator with the reason, and is never saved over in this run, so
  // that the learned values in it survive.
  void LoadIniFile();
  // Writes the whole store when writing is enabled and the store is unsaved. The old file is replaced only by a
  // complete new one (or, where its folder is read-only, rewritten in place); a file whose bytes are already those
  // of the store is left alone. When the write fails the operator is told and the store stays unsaved.
  void SaveIniFile();

  // Between these two, refused keys and sections are collected and named in one message at the end, not one
  // message per key: start-up holds them while the file loads and the settings loaders run.
  void HoldCapacityMessages();
  void ShowHeldCapacityMessages();

  // Saves made while one of these lives are one action for the operator (Quit saves two sections): a failure is
  // reported once.
  class SaveAction {
   public:
    explicit SaveAction(IniStore& ini) : ini_(ini) { ++ini_.saveActionDepth_; }
    ~SaveAction() {
      if (--ini_.saveActionDepth_ == 0) ini_.saveFailureShown_ = false;
    }
    SaveAction(const SaveAction&) = delete;
    SaveAction& operator=(const SaveAction&) = delete;

   private:
    IniStore& ini_;
  };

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

  void refuse(std::string_view text, std::string_view section);
  void storeItem(std::string_view item, bool quoted, std::string& currentSection);
  std::string savedText() const;

  Platform& platform_;
  std::filesystem::path folder_;
  std::vector<Section> sections_;
  std::vector<Key> keys_;
  // Held capacity messages: the message texts in the order first met, and each section that lost keys with the
  // number it lost.
  bool holdingCapacityMessages_ = false;
  std::vector<std::string> heldMessages_;
  std::vector<std::pair<std::string, int>> refusedSections_;
  std::vector<std::string> reportedSections_;  // sections whose refusal the operator was told of
  // The file exists but could not be read: saving over it would throw away what it holds.
  bool fileUnreadable_ = false;
  int saveActionDepth_ = 0;
  bool saveFailureShown_ = false;
};

}  // namespace tarvix
