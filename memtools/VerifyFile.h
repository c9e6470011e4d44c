#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

// The verification file: fixed records of six characters (one byte each), numbered from 1, 27 in all, with no
// header, separator or line end. A record holds one reading right-aligned behind blanks, or six blanks when no
// reading was taken. Bytes past the end of a shorter file read as blanks, and a write past the end fills the gap
// with blanks, so a file that was cut short still reads as the records it held.
class VerifyFile {
 public:
  static constexpr int RecordLength = 6;
  static constexpr int RecordCount = 27;
  static constexpr std::uintmax_t FileSize = RecordLength * RecordCount;
  static constexpr std::string_view TemporaryName = "Vfy$Temp.txt";
  static constexpr std::string_view BlankRecord = "      ";
  // What a reading too long for its record is stored as: a number cut to six characters would be a wrong number.
  static constexpr std::string_view OverflowRecord = "******";

  // The records of one board's readings.
  struct RecordSet {
    int first;
    int last;
    bool twoPerRange;  // a reading at the positive input and one at the negative input of each range
  };
  // DC (tab 0) records 1-18, LC (tab 2) 1-10, AC (tab 1) 19-27.
  static RecordSet RecordsOfTab(int tab);

  // The record text of a reading: right-aligned behind blanks; six blanks for no reading.
  static std::string RecordText(std::string_view reading);

  enum class State {
    Missing,       // nothing of that name
    Verification,  // a file of the verification file's size that opens for reading and writing
    Other,         // a file of another size that opens for reading and writing
    Unusable,      // a folder or other non-file, or a file that does not open for reading and writing or is
                   // write-protected
  };

  explicit VerifyFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& Path() const { return path_; }

  State Examine() const;
  // 27 blank records in place of whatever the file held; the file is created when it does not exist.
  bool WriteBlank() const;
  // Records first..last; nullopt when the file cannot be read.
  std::optional<std::vector<std::string>> ReadRecords(int first, int last) const;
  // `texts` (six characters for each record) into the records from `first` on, in one write of the file's bytes in
  // place: a program killed at any moment leaves those records all as they were or all as written. False when they
  // were not stored.
  bool WriteRecords(int first, std::string_view texts) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tarvix
