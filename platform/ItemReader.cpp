/*
 * Parses settings and data files held whole in memory, one comma- or line-separated item per call,
 * moving a single read position forward. Open loads at most one byte over the size limit and
 * refuses the file when that byte arrives. afterComma_ carries between calls whether a comma was
 * just passed, which decides whether a line end gives an empty item.
 */
#include "platform/ItemReader.h"

#include <string_view>

#include "platform/RegularFile.h"

namespace tarvix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

ItemReader::ItemReader(std::string content) : content_(std::move(content)) {
  if (content_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

std::optional<ItemReader> ItemReader::Open(const std::filesystem::path& path, std::string& failure) {
  auto content = ReadRegularFile(path, failure, MaxFileSize + 1);
  if (!content) return std::nullopt;
  if (content->size() > MaxFileSize) {
    failure = "it is larger than 1 MiB, far more than any settings take";
    return std::nullopt;
  }
  return ItemReader(std::move(*content));
}

std::optional<ItemReader> ItemReader::Open(const std::filesystem::path& path) {
  std::string failure;
  return Open(path, failure);
}

bool ItemReader::atLineEnd() const { return content_[pos_] == '\r' || content_[pos_] == '\n'; }

void ItemReader::skipLineEnd() {
  // CR LF counts as one line end, and so does a lone CR or LF. Callers check first that pos_ is
  // inside content_, since atLineEnd reads content_[pos_].
  if (content_[pos_] == '\r' && pos_ + 1 < content_.size() && content_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
}

std::optional<std::string> ItemReader::ReadField() {
  while (pos_ < content_.size() && isBlank(content_[pos_])) ++pos_;
  if (pos_ >= content_.size() || !atLineEnd()) return ReadItem();
  skipLineEnd();
  afterComma_ = false;
  lastQuoted_ = false;
  return std::string();
}

std::optional<std::string> ItemReader::ReadItem() {
  for (;;) {
    while (pos_ < content_.size() && isBlank(content_[pos_])) ++pos_;
    if (pos_ >= content_.size()) return std::nullopt;
    // After a comma a line end is not skipped, so "a,\n" gives "a" and then an empty item before
    // the break.
    if (!atLineEnd() || afterComma_) break;
    skipLineEnd();
  }

  std::string item;
  lastQuoted_ = content_[pos_] == '"';
  if (lastQuoted_) {
    ++pos_;
    for (;;) {
      const std::size_t start = pos_;
      while (pos_ < content_.size() && content_[pos_] != '"' && !atLineEnd()) ++pos_;
      item.append(content_, start, pos_ - start);
      if (pos_ >= content_.size() || content_[pos_] != '"') break;
      ++pos_;
      // With doubled quotes accepted, "a""b" reads as a"b; otherwise the item ends at the first
      // closing quote and the rest of the field is skipped.
      if (!doubledQuotes_ || pos_ >= content_.size() || content_[pos_] != '"') break;
      item += '"';
      ++pos_;
    }
    while (pos_ < content_.size() && content_[pos_] != ',' && !atLineEnd()) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < content_.size() && content_[pos_] != ',' && !atLineEnd()) ++pos_;
    std::size_t end = pos_;
    while (end > start && isBlank(content_[end - 1])) --end;
    item = content_.substr(start, end - start);
  }

  afterComma_ = false;
  if (pos_ < content_.size()) {
    if (content_[pos_] == ',') {
      ++pos_;
      afterComma_ = true;
    } else {
      skipLineEnd();
    }
  }
  return item;
}

}  // namespace tarvix
