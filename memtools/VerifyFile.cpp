/*
 * Maps a board tab to its block of records, turns readings into fixed-width record text, and
 * blanks, reads, writes and classifies the verification file through the platform's regular-file
 * helpers. Record n begins at byte (n-1) times RecordLength, so every read and write locates its
 * records through offsetOf. ReadRecords reads up to the end of the last record it needs and pads a
 * short result with blanks. WriteRecords checks the record range, then stores all its records in
 * one write in place.
 */
#include "memtools/VerifyFile.h"

#include "platform/RegularFile.h"

namespace tarvix {

namespace {

constexpr int kDCTab = 0;
constexpr int kACTab = 1;
constexpr int kLCTab = 2;

// Record 1 starts at byte 0 and record 19 at 18 * 6 = 108; record RecordCount + 1 gives 162, the
// end of the file.
std::uintmax_t offsetOf(int record) { return static_cast<std::uintmax_t>(record - 1) * VerifyFile::RecordLength; }

}  // namespace

// Any tab other than AC or LC gets the DC set.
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
  // Seven characters such as "12.3456" become "******", "1.234" becomes " 1.234", and an empty
  // reading becomes six blanks.
  if (reading.size() > static_cast<std::size_t>(RecordLength)) return std::string(OverflowRecord);
  return std::string(static_cast<std::size_t>(RecordLength) - reading.size(), ' ') + std::string(reading);
}

VerifyFile::State VerifyFile::Examine() const {
  std::string failure;
  const auto size = UpdatableFileSize(path_, failure);
  // An absent size with no failure text counts as Missing; one with failure text counts as
  // Unusable.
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
  // A cut-short file is padded to full length, so every record from first to last comes out six
  // characters long.
  bytes->resize(length, ' ');
  std::vector<std::string> records;
  for (int r = first; r <= last; ++r) {
    records.push_back(bytes->substr(static_cast<std::size_t>(offsetOf(r)), static_cast<std::size_t>(RecordLength)));
  }
  return records;
}

bool VerifyFile::WriteRecords(int first, std::string_view texts) const {
  const auto length = static_cast<std::size_t>(RecordLength);
  const auto count = static_cast<int>(texts.size() / length);
  // Refuses, for example, first 19 with 60 characters: that is 10 records, ending at record 28,
  // past 27.
  if (first < 1 || texts.empty() || texts.size() % length != 0 || first + count - 1 > RecordCount) return false;
  // All the records lie within the file's first page, which a write changes whole or not at all when the program
  // is killed: one write keeps records that belong together from being split by a kill.
  return WriteIntoRegularFile(path_, offsetOf(first), texts, ' ').empty();
}

}  // namespace tarvix
