#include "memtools/VerifyFile.h"

#include <fstream>
#include <system_error>

namespace tarvix {

namespace {

constexpr int kDCTab = 0;
constexpr int kACTab = 1;
constexpr int kLCTab = 2;

std::streamoff offsetOf(int record) { return static_cast<std::streamoff>(record - 1) * VerifyFile::RecordLength; }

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
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  if (status.type() == std::filesystem::file_type::not_found) return State::Missing;
  if (ec || status.type() != std::filesystem::file_type::regular) return State::Unusable;
  if (!std::fstream(path_, std::ios::in | std::ios::out | std::ios::binary).is_open()) return State::Unusable;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec) return State::Unusable;
  return size == FileSize ? State::Verification : State::Other;
}

bool VerifyFile::WriteBlank() const {
  std::error_code ec;
  if (std::filesystem::exists(path_, ec) && !std::filesystem::is_regular_file(path_, ec)) return false;
  std::ofstream out(path_, std::ios::out | std::ios::trunc | std::ios::binary);
  std::string blanks;
  for (int r = 0; r < RecordCount; ++r) blanks += BlankRecord;
  out.write(blanks.data(), static_cast<std::streamsize>(blanks.size()));
  out.close();
  return !out.fail();
}

std::optional<std::vector<std::string>> VerifyFile::ReadRecords(int first, int last) const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) return std::nullopt;
  std::ifstream in(path_, std::ios::in | std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(offsetOf(last + 1)), ' ');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  std::vector<std::string> records;
  for (int r = first; r <= last; ++r) {
    records.push_back(bytes.substr(static_cast<std::size_t>(offsetOf(r)), static_cast<std::size_t>(RecordLength)));
  }
  return records;
}

bool VerifyFile::WriteRecord(int record, std::string_view text) const {
  if (record < 1 || record > RecordCount || text.size() != static_cast<std::size_t>(RecordLength)) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) return false;
  std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
  if (!file.is_open()) return false;
  file.seekp(0, std::ios::end);
  const std::streamoff end = file.tellp();
  const std::streamoff at = offsetOf(record);
  if (end < 0) return false;
  if (end < at) {
    const std::string gap(static_cast<std::size_t>(at - end), ' ');
    file.write(gap.data(), static_cast<std::streamsize>(gap.size()));
  }
  file.seekp(at);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  return !file.fail();
}

}  // namespace tarvix
