#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvix {

// Assembles one reply in a link's reply buffer while its bytes arrive. Bounded: a device that floods bytes without
// the reply's end (a wrong device on the port, a USB adapter gone wild) leaves only the newest bytes, as many as any
// reply can need, instead of growing the buffer for as long as a receive lasts; and only the bytes that came since
// the last look are searched for the end.
class ReplyBuffer {
 public:
  // Longer than any reply of the meter or the calibrator, pass-through block included.
  static constexpr std::size_t Limit = 1024;

  // `bytes` is emptied and then holds what has arrived.
  ReplyBuffer(std::string& bytes, std::string_view end);

  // Adds the bytes of one read; true once the end has come. Bytes after the end are kept but not looked at.
  bool Add(std::string_view chunk);
  // Leaves in the buffer the reply before its end, or nothing when the end never came.
  void KeepReply();

 private:
  std::string& bytes_;
  std::string_view end_;
  std::size_t searchFrom_ = 0;
  std::size_t endAt_ = std::string::npos;
};

}  // namespace tarvix
