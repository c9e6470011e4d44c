// The meter's frames through the calibrator's pass-through (unit under test) port, as blocks of the calibrator's
// command language: "#", the count d of length digits, d digits of length n, n data characters; or "#0", the data
// and CR LF.
#include <string>

#include "links/CalibratorLink.h"
#include "links/CalibratorTexts.h"
#include "links/ReplyBuffer.h"

namespace tarvix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads what it can of the block at the start of `block`: its length-digit count `d` and data length `n` once they
// have come. True when the whole answer, its CR LF included, is there.
bool blockComplete(const std::string& block, std::size_t& d, std::size_t& n) {
  if (block.size() < 3) return false;
  d = isDigit(block[1]) ? static_cast<std::size_t>(block[1] - '0') : 0;
  if (d == 0) {
    if (block[1] != '0') return false;
    const auto end = block.find("\r\n", 2);
    if (end == std::string::npos) return false;
    n = end - 2;
    return true;
  }
  if (block.size() <= d + 1) return false;
  std::size_t length = 0;
  for (std::size_t k = 2; k < d + 2; ++k) {
    if (!isDigit(block[k])) return false;
    length = length * 10 + static_cast<std::size_t>(block[k] - '0');
  }
  n = length;
  return block.size() > d + 3 + n && block.find("\r\n", d + 2 + n) != std::string::npos;
}

}  // namespace

void CalibratorLink::UutSetPort(const std::string& baud) {
  std::string command(calcmd::UutSet);
  command.append(commandArgument(baud)).append(calcmd::UutSetTail);
  sendLine(command);
}

void CalibratorLink::UutFlush() { sendLine(calcmd::UutFlush); }

void CalibratorLink::UutSend(const std::string& frame) {
  std::string length = std::to_string(frame.size());
  if (frame.size() < 10) length.insert(0, 1, '0');
  std::string command(calcmd::UutSend);
  command.append(std::to_string(length.size())).append(length).append(frame);
  sendLine(command);
}

std::string CalibratorLink::UutReceive() {
  sendLine(calcmd::UutReceive);
  std::string buffer;
  std::size_t d = 0;
  std::size_t n = 0;
  const std::int32_t start = platform_.Tick();
  while (true) {
    if (flags_.Cancelled()) return {};
    const std::string chunk = ReadCalibratorInput1s();
    if (flags_.Cancelled()) return {};
    if (chunk.empty()) break;
    buffer += chunk;
    const auto hash = buffer.find('#');
    if (hash == std::string::npos) {
      buffer.clear();
    } else {
      buffer.erase(0, hash);
      if (blockComplete(buffer, d, n)) break;
      // No meter answer is this long: a flood, not a block. The next "#" may start a real one.
      if (buffer.size() > ReplyBuffer::Limit) buffer.clear();
    }
    if (unansweredTooLong(start)) return {};
  }
  // After a silence: whatever of the data has arrived.
  return buffer.size() > d + 2 ? buffer.substr(d + 2, n) : std::string();
}

}  // namespace tarvix
