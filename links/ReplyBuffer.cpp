#include "links/ReplyBuffer.h"

namespace tarvix {

ReplyBuffer::ReplyBuffer(std::string& bytes, std::string_view end) : bytes_(bytes), end_(end) { bytes_.clear(); }

bool ReplyBuffer::Add(std::string_view chunk) {
  if (endAt_ != std::string::npos) return true;
  bytes_.append(chunk);
  endAt_ = bytes_.find(end_, searchFrom_);
  if (endAt_ != std::string::npos) return true;
  if (bytes_.size() > Limit) bytes_.erase(0, bytes_.size() - Limit);
  // The end may begin in the last bytes and finish in the next chunk.
  searchFrom_ = bytes_.size() >= end_.size() ? bytes_.size() - end_.size() + 1 : 0;
  return false;
}

void ReplyBuffer::KeepReply() {
  if (endAt_ == std::string::npos) {
    bytes_.clear();
  } else {
    bytes_.erase(endAt_);
  }
}

}  // namespace tarvix
