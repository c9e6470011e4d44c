#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvix {

// Sequential input of one item at a time, the way the settings file, the older settings files and the meter's
// data files are read: leading blanks are skipped; an item ends at a comma or at the end of its line (CR LF, LF or
// CR); an item that starts with a double quote runs to the next double quote, which is dropped with it, and the
// rest of its field is skipped. Trailing blanks of an unquoted item are dropped. A line with nothing on it is no
// item. A quoted item ends at the end of its line when its closing quote is missing, so no item ever holds a line
// break. Bytes pass unchanged, except a UTF-8 byte-order mark at the start, which an editor may have put there.
class ItemReader {
 public:
  // The settings store at capacity (512 keys of a few dozen bytes, eight of them data-file paths of up to 4096) makes
  // under 64 KiB, and the older settings files far less; a file sixteen times that is no settings file, and reading
  // it whole would hold the start up and fill the memory.
  static constexpr std::size_t MaxFileSize = 1024 * 1024;

  explicit ItemReader(std::string content);

  // A settings file's content, or nullopt when it is missing or cannot be read. Only a regular file is read: a folder
  // or a named pipe of that name is not, and opening never waits for a writer. A file over MaxFileSize is refused
  // unread. `failure` gets the reason when the file exists but could not be read, and stays empty when it does not
  // exist.
  static std::optional<ItemReader> Open(const std::filesystem::path& path, std::string& failure);
  static std::optional<ItemReader> Open(const std::filesystem::path& path);

  // The next item, or nullopt when the read fails because the input is exhausted.
  std::optional<std::string> ReadItem();
  // The next field as a data file's image is read: as ReadItem, except that a line with nothing on it is an empty
  // field.
  std::optional<std::string> ReadField();
  // Whether the item just read was written in double quotes.
  bool LastItemQuoted() const { return lastQuoted_; }
  // From now on two double quotes inside a quoted item stand for one, so that a quoted item can hold one. The
  // settings file writes a double quote so; the other files never had that rule.
  void AcceptDoubledQuotes() { doubledQuotes_ = true; }

 private:
  bool atLineEnd() const;
  void skipLineEnd();

  std::string content_;
  std::size_t pos_ = 0;
  bool afterComma_ = false;  // an empty field after a comma is an item; an empty line is not
  bool lastQuoted_ = false;
  bool doubledQuotes_ = false;
};

}  // namespace tarvix
