#include <algorithm>

#include "links/MeterLink.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr std::int32_t kQueryPauseMs = 500;
constexpr std::int32_t kWordPacingMs = 8;  // the meter stores a written word in this time
constexpr std::int32_t kBytePacingMs = 4;

// A run of n units at highest address A goes as `rest` units at A, after `half` units at A - rest when n is above
// one command's worth.
struct RunSplit {
  int half = 0;
  int rest = 0;
};

RunSplit splitRun(int n) {
  if (n <= MeterLink::MaxUnitsPerCommand) return {0, n};
  const int half = static_cast<int>(text::RoundHalfEven(n / 2.0));
  return {half, n - half};
}

// The units a data text holds, halves to even.
int unitsIn(const std::string& data, int digitsPerUnit) {
  return static_cast<int>(text::RoundHalfEven(static_cast<double>(data.size()) / digitsPerUnit));
}

// Characters [first, first + count) of `s`, as many as there are.
std::string mid(const std::string& s, int first, int count) {
  const auto from = static_cast<std::size_t>(std::max(first, 0));
  if (from >= s.size() || count <= 0) return {};
  return s.substr(from, static_cast<std::size_t>(count));
}

// A display text that is a number: blanks, at most one sign ahead of the digits, digits and exactly one point. A burst
// of noise from the line that happens to hold a point is no reading, and nothing may be computed from it.
bool looksLikeReading(std::string_view text) {
  int points = 0;
  bool digits = false;
  bool sign = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      digits = true;
    } else if ((c == '-' || c == '+') && !sign && !digits && points == 0) {
      sign = true;
    } else {
      return false;
    }
  }
  return points == 1 && digits;
}

}  // namespace

char MeterLink::CountChar(int count) {
  if (count < 1 || count > MaxUnitsPerCommand) return CountChars[0];
  return CountChars[static_cast<std::size_t>(count - 1)];
}

void MeterLink::CommandMeter(std::string_view letter, int address, int count, std::string_view tail) {
  std::string command(letter);
  command += CountChar(count);
  command += text::HexDigits(address, 2);  // only the low 8 bits of an address reach the meter
  command += tail;
  SendMeterCommand(command);
}

std::string MeterLink::QueryMeter(std::string_view letter, int address, int count, std::string_view suffix) {
  FlushMeterInput();
  CommandMeter(letter, address, count, suffix);
  waits_.Delay(kQueryPauseMs);
  const std::string reply = ReceiveMeterReply();
  const std::size_t digitsPerUnit = letter == "G" ? 2 : 4;
  noteMeterAnswer(count >= 1 && text::IsHex(reply, digitsPerUnit * static_cast<std::size_t>(count)));
  return reply;
}

std::string MeterLink::ReadNvmWords(int address, int count, std::string_view suffix) {
  const RunSplit run = splitRun(count);
  const std::string low = run.half > 0 ? QueryMeter("X", address - run.rest, run.half, "Z") : std::string();
  std::string high;
  if (suffix.empty()) {
    restartingAccess([&] { high = QueryMeter("X", address, run.rest, suffix); });
  } else {
    high = QueryMeter("X", address, run.rest, suffix);
  }
  const std::string result = high + low;
  // A short, long or garbled run is no run: nothing may be computed or written back from it.
  if (count < 1 || !text::IsHex(result, 4 * static_cast<std::size_t>(count))) return {};
  return text::ToUpper(result);
}

// Words and bytes go to the meter in upper case, however they were read or typed.
void MeterLink::WriteNvmWords(int address, const std::string& words, std::string_view suffix) {
  const std::string data = text::ToUpper(words);
  WriteSequence([&] {
    const RunSplit run = splitRun(unitsIn(data, 4));
    for (int a = address - run.rest - run.half + 1; a <= address; ++a) {
      ++wordWrites_[static_cast<std::size_t>(a & 0xFF)];
    }
    if (run.half > 0) {
      CommandMeter("W", address - run.rest, run.half, mid(data, run.rest * 4, run.half * 4) + "Z");
      waits_.Delay(run.half * kWordPacingMs);
    }
    CommandMeter("W", address, run.rest, mid(data, 0, run.rest * 4) + std::string(suffix));
    if (suffix.empty()) {
      WaitMeterRestart();
    } else {
      waits_.Delay(run.rest * kWordPacingMs);
    }
  });
}

std::uint32_t MeterLink::WordChanges(int address) const {
  return connections_ + wordWrites_[static_cast<std::size_t>(address & 0xFF)];
}

void MeterLink::WriteSequence(const std::function<void()>& writes) {
  if (abandonedRequestWrites()) return;
  ++writeSequenceDepth_;
  writes();
  if (--writeSequenceDepth_ == 0) {
    if (auto ended = WriteSequenceEnded) ended();
  }
}

void MeterLink::CancellableWriteSequence(const std::function<void()>& writes) {
  ++cancellableDepth_;
  WriteSequence([&] {
    writes();
    --cancellableDepth_;
  });
}

std::string MeterLink::ReadMeterBytes(int address, int count) {
  const RunSplit run = splitRun(count);
  const std::int32_t start = platform_.Tick();
  while (!flags_.Cancelled()) {
    const std::string low = run.half > 0 ? QueryMeter("G", address - run.rest, run.half, "") : std::string();
    const std::string result = QueryMeter("G", address, run.rest, "") + low;
    if (result.empty()) return {};
    if (count >= 1 && text::IsHex(result, 2 * static_cast<std::size_t>(count))) return text::ToUpper(result);
    // A reply of the wrong length or not hex is asked again, for a while.
    if (TickElapsed(start, platform_.Tick()) >= RepeatLimitMs) return {};
  }
  return {};
}

void MeterLink::WriteMeterBytes(int address, const std::string& bytes) {
  if (abandonedRequestWrites()) return;
  const std::string data = text::ToUpper(bytes);
  const RunSplit run = splitRun(unitsIn(data, 2));
  if (run.half > 0) {
    CommandMeter("F", address - run.rest, run.half, mid(data, run.rest * 2, run.half * 2));
    waits_.Delay(run.half * kBytePacingMs);
  }
  CommandMeter("F", address, run.rest, mid(data, 0, run.rest * 2));
  waits_.Delay(run.rest * kBytePacingMs);
}

std::string MeterLink::ReadMeterDisplay() {
  FlushMeterInput();
  SendMeterCommand("B1");
  const std::string reply = ReceiveMeterReply();
  noteMeterAnswer(!reply.empty());
  return text::Trim(reply);
}

std::string MeterLink::ReadMeterReading() {
  const std::int32_t start = platform_.Tick();
  std::string reading;
  bool answered = false;
  ReadingShowedNoNumber = false;
  while (!flags_.Cancelled()) {
    reading = ReadMeterDisplay();
    if (looksLikeReading(reading)) break;
    answered = answered || !reading.empty();
    if (TickElapsed(start, platform_.Tick()) >= RepeatLimitMs) {
      ReadingShowedNoNumber = answered;
      return {};
    }
  }
  return flags_.Cancelled() ? std::string() : reading;
}

std::string MeterLink::ReadMeterCounts() {
  std::string reading = ReadMeterReading();
  const auto point = reading.find('.');
  if (point != std::string::npos) reading.erase(point, 1);
  return reading;
}

}  // namespace tarvix
