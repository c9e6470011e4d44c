#include "memtools/VerifyFile.h"

#include "platform/RegularFile.h"

namespace tarvix {

namespace {

constexpr int kDCTab = 0;
constexpr int kACTab = 1;
constexpr int kLCTab = 2;

std::uintmax_t offsetOf(int record) { return static_cast<std::uintmax_t>(record - 1) * VerifyFile::RecordLength; }

}  // namespace

VerifyFile::RecordSet VerifyFile::RecordsOfTab(int tab) {
  switch (tab) {
    case kACTab:
      return {19, 27, false};
    case kLCTab:
      return {1, 10, true};
    case kDCTab:
    default:
      return {1, 18, true};
  }
}

std::string VerifyFile::RecordText(std::string_view reading) {
  if (reading.size() > static_cast<std::size_t>(RecordLength)) return std::string(OverflowRecord);
  return std::string(static_cast<std::size_t>(RecordLength) - reading.size(), ' ') + std::string(reading);
}

VerifyFile::State VerifyFile::Examine() const {
  std::string failure;
  const auto size = UpdatableFileSize(path_, failure);
  if (!size) return failure.empty() ? State::Missing : State::Unusable;
  return *size == FileSize ? State::Verification : State::Other;
}

bool VerifyFile::WriteBlank() const {
  std::string blanks;
  for (int r = 0; r < RecordCount; ++r) blanks += BlankRecord;
  return WriteRegularFile(path_, blanks).empty();
}

std::optional<std::vector<std::string>> VerifyFile::ReadRecords(int first, int last) const {
  const auto length = static_cast<std::size_t>(offsetOf(last + 1));
  std::string failure;
  std::optional<std::string> bytes = ReadRegularFile(path_, failure, length);
  if (!bytes) return std::nullopt;
  bytes->resize(length, ' ');
  std::vector<std::string> records;
  for (int r = first; r <= last; ++r) {
    records.push_back(bytes->substr(static_cast<std::size_t>(offsetOf(r)), static_cast<std::size_t>(RecordLength)));
  }
  return records;
}

bool VerifyFile::WriteRecord(int record, std::string_view text) const {
  if (record < 1 || record > RecordCount || text.size() != static_cast<std::size_t>(RecordLength)) return false;
  return WriteIntoRegularFile(path_, offsetOf(record), text, ' ').empty();
}

}  // namespace tarvix
