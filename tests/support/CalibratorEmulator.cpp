/*
 * Bytes from the program enter through Receive, which holds them until a whole line is there,
 * records the line and its time in Commands and CommandTimes, and passes it to handleLine; that
 * splits on ";" and hands each trimmed command to handleCommand, except "UUT_SEND #" lines, whose
 * length-prefixed block may contain line feeds. handleCommand updates the modelled output, sensor
 * and pass-through state or queues an error. Queries answer through reply, which applies
 * FixedReplies, Garble and the settle delay before handing the bytes to sink_. AttachTo sets that
 * sink: a pty answered in real time, or a MemorySerialPort answered in virtual time.
 */
#include "tests/support/CalibratorEmulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/PtyPair.h"

namespace tarvix::testing {

namespace {

constexpr std::string_view kUutSend = "UUT_SEND #";

// Only spaces are stripped; a string of nothing but spaces gives an empty one.
std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Five significant digits in E form, e.g. 0.08 gives "8.0000E-02"; the decimal sign follows the C
// library's current locale.
std::string scientific(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", v);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The data length of a "UUT_SEND #" line's block and the index where its data starts, once the header is there.
std::optional<std::pair<std::size_t, std::size_t>> blockHeader(std::string_view line) {
  // For "UUT_SEND #12a\n\n": at is 10, d is 1, n is 2, and the data "a\n" starts at index 12. A
  // zero digit count (the "#0" form) is rejected like a missing header.
  const std::size_t at = kUutSend.size();
  if (line.size() <= at || !isDigit(line[at]) || line[at] == '0') return std::nullopt;
  const std::size_t d = static_cast<std::size_t>(line[at] - '0');
  if (line.size() < at + 1 + d) return std::nullopt;
  std::size_t n = 0;
  for (std::size_t k = at + 1; k < at + 1 + d; ++k) {
    if (!isDigit(line[k])) return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(line[k] - '0');
  }
  return std::make_pair(n, at + 1 + d);
}

}  // namespace

// Stops the reader thread, whose callback uses this object, before the members go.
CalibratorEmulator::~CalibratorEmulator() {
  if (pty_) pty_->StopReader();
}

void CalibratorEmulator::AttachTo(PtyPair& pty) {
  pty_ = &pty;
  // Command times on a pty are milliseconds since attaching.
  const auto start = std::chrono::steady_clock::now();
  // The sleep runs on the reader thread that called Receive, so an answer's delay also holds back
  // the reading of later commands.
  sink_ = [this](std::string_view bytes, std::int64_t delayMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    (void)pty_->Write(bytes);  // a far end that stopped reading loses the answer, as on a real line
  };
  pty.StartReader([this, start](std::string_view chunk) {
    const auto since = std::chrono::steady_clock::now() - start;
    Receive(chunk, std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  });
}

void CalibratorEmulator::AttachTo(MemorySerialPort& line) {
  line.Attach(this);
  // The line is captured by reference and must outlive the emulator.
  sink_ = [&line](std::string_view bytes, std::int64_t delayMs) { line.Deliver(bytes, delayMs); };
}

void CalibratorEmulator::Babble(const std::string& text, std::int64_t everyMs, std::int64_t forMs) {
  // Deliveries at everyMs, 2 everyMs and so on up to forMs: every 100 for 350 gives 100, 200 and
  // 300.
  for (std::int64_t t = everyMs; t <= forMs; t += everyMs) {
    if (sink_) sink_(text, t);
  }
}

void CalibratorEmulator::Receive(std::string_view bytes, std::int64_t now) {
  input_.append(bytes);
  while (true) {
    std::size_t end = input_.find('\n');
    // An unfinished line stays in input_ for the next call.
    if (end == std::string::npos) return;
    // A block may carry a line feed of its own: the command ends at the first one after the data.
    if (input_.starts_with(kUutSend)) {
      // With the example "UUT_SEND #12a\n\n", dataEnd is 14 and the command ends at the line feed
      // found there. A malformed header falls back to the first line feed, and handleUutSend then
      // queues the block error.
      if (const auto header = blockHeader(input_)) {
        const std::size_t dataEnd = header->second + header->first;
        // At least one byte past the data must have come before the closing line feed can be
        // looked for.
        if (input_.size() <= dataEnd) return;
        end = input_.find('\n', dataEnd);
        if (end == std::string::npos) return;
      }
    }
    const std::string line = input_.substr(0, end);
    input_.erase(0, end + 1);
    // Recorded before handling, so an "OPER?" on this line finds itself at Commands.size() - 1.
    Commands.push_back(line);
    CommandTimes.push_back(now);
    handleLine(line, now);
  }
}

void CalibratorEmulator::handleLine(const std::string& line, std::int64_t now) {
  if (line.starts_with(kUutSend)) {
    handleUutSend(line);
    return;
  }
  std::size_t start = 0;
  // Running to size() inclusive handles the piece after the last ";"; empty pieces, as from a
  // trailing ";", are skipped.
  while (start <= line.size()) {
    const auto semicolon = std::min(line.find(';', start), line.size());
    const std::string command = trim(std::string_view(line).substr(start, semicolon - start));
    if (!command.empty()) handleCommand(command, now);
    start = semicolon + 1;
  }
}

void CalibratorEmulator::handleCommand(const std::string& command, std::int64_t now) {
  // The word runs to the first space; the argument is the trimmed rest, empty without a space.
  const auto blank = command.find(' ');
  const std::string word = command.substr(0, blank);
  const std::string argument = blank == std::string::npos ? std::string() : trim(command.substr(blank + 1));
  if (word == "*RST") {
    Operating = false;
    operateAsked_ = false;
    Setting = "0 V";
    SensorType.clear();
    ZComp.clear();
  } else if (word == "*CLS") {
    ErrorQueue.clear();
  } else if (word == "*WAI") {
    // Replies are delayed until busyUntil_: with SettleMs 500, "*WAI" at 1000 and a query at 1200,
    // the answer goes out after 1500 - 1200 + ReplyDelayMs.
    busyUntil_ = std::max(busyUntil_, now + SettleMs);
  } else if (word == "REMOTE" || word == "LOCAL") {
    Remote = word == "REMOTE";
  } else if (word == "ERR?") {
    std::string answer = "0,\"No error\"";
    if (!ErrorQueue.empty()) {
      answer = ErrorQueue.front();
      ErrorQueue.pop_front();
    }
    reply(word, answer, now);
  } else if (word == "OUT") {
    // A setting ParseSetting refuses keeps the previous Setting, so Setting always parses.
    if (!ParseSetting(argument)) {
      ErrorQueue.push_back("-222,\"Data out of range\"");
      return;
    }
    Setting = argument;
  } else if (word == "OPER" || word == "STBY") {
    operateAsked_ = word == "OPER";
    const bool operating = operateAsked_ && !OperateFault;
    // Only a change of the effective state starts the lag, during which the next OperateLagPolls
    // queries report the old state. Under OperateFault, "OPER" leaves Operating false while
    // operateAsked_ is true, so no confirmation is recorded.
    if (operating != Operating) {
      lagState_ = Operating;
      lagLeft_ = OperateLagPolls;
    }
    Operating = operating;
  } else if (word == "OPER?") {
    bool reported = Operating;
    if (lagLeft_ > 0) {
      --lagLeft_;
      reported = lagState_;
    }
    if (reply(word, reported ? "1" : "0", now) && reported == operateAsked_) {
      auto out = *ParseSetting(Setting);
      // Rounded through the same text "OUT?" sends, so the confirmed value equals the reported
      // one.
      out.Value = std::strtod(scientific(out.Value).c_str(), nullptr);
      Confirmations.push_back({out, Commands.size() - 1});
    }
  } else if (word == "OUT?") {
    const auto out = ParseSetting(Setting);
    reply(word, scientific(out->Value) + "," + out->Unit + "," + scientific(out->Frequency) + ",0,0.00E+00", now);
  } else if (word == "TSENS_TYPE") {
    SensorType = argument;
  } else if (word == "TC_TYPE") {
    TcType = argument;
  } else if (word == "RTD_TYPE") {
    RtdType = argument;
  } else if (word == "ZCOMP") {
    ZComp = argument;
  } else if (word == "UUT_SET") {
    UutSettings = argument;
  } else if (word == "UUT_FLUSH") {
    UutReceived.clear();
  } else if (word == "UUT_RECV?") {
    reply(word, uutBlock(), now);
  } else {
    ErrorQueue.push_back("-113,\"Undefined header\"");
  }
}

bool CalibratorEmulator::reply(const std::string& query, const std::string& text, std::int64_t now) {
  // Silent or unattached: nothing is sent, and "OPER?" then records no confirmation.
  if (Silent || !sink_) return false;
  const auto fixed = FixedReplies.find(query);
  std::string bytes = (fixed == FixedReplies.end() ? text : fixed->second) + "\r\n";
  // Garble sees the CR LF too, so it can drop or damage the terminator.
  if (Garble) bytes = Garble(bytes);
  sink_(bytes, std::max(busyUntil_, now) - now + ReplyDelayMs);
  return true;
}

void CalibratorEmulator::handleUutSend(const std::string& line) {
  const auto header = blockHeader(line);
  if (!header || line.size() < header->second + header->first) {
    ErrorQueue.push_back("-161,\"Invalid block data\"");
    return;
  }
  // Bytes between the block's data and the closing line feed are not part of the frame.
  const std::string frame = line.substr(header->second, header->first);
  UutFrames.push_back(frame);
  if (PassThroughMeter) UutReceived += PassThroughMeter(frame);
}

std::string CalibratorEmulator::uutBlock() {
  std::string data;
  // Each "UUT_RECV?" hands over what the meter sent and empties UutReceived.
  data.swap(UutReceived);
  if (IndefiniteBlocks) return "#0" + data;
  std::string length = std::to_string(data.size());
  // Five bytes "ABCDE" give "#15ABCDE"; with LengthDigits 3 the length is padded, giving
  // "#3005ABCDE".
  if (length.size() < LengthDigits) length.insert(0, LengthDigits - length.size(), '0');
  return '#' + std::to_string(length.size()) + length + data;
}

std::optional<CalibratorEmulator::Output> CalibratorEmulator::ParseSetting(std::string_view setting) {
  static const std::map<std::string, std::pair<std::string, double>> units = {
      {"mV", {"V", 1e-3}},     {"V", {"V", 1}},       {"mA", {"A", 1e-3}},   {"A", {"A", 1}},
      {"OHM", {"OHM", 1}},     {"KOHM", {"OHM", 1e3}}, {"CEL", {"CEL", 1}},  {"FAR", {"FAR", 1}},
  };
  const std::string text(setting);
  char* end = nullptr;
  // "10 mV" gives 0.01 "V"; "1 V, 1 KHz" adds a frequency of 1000. Units match case-sensitively
  // and only those in the table.
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  const std::string rest(end);
  const auto comma = rest.find(',');
  const auto unit = units.find(trim(rest.substr(0, comma)));
  if (unit == units.end()) return std::nullopt;
  Output out{value * unit->second.second, unit->second.first, 0};
  if (comma != std::string::npos) {
    const std::string frequency = trim(rest.substr(comma + 1));
    char* fend = nullptr;
    const double f = std::strtod(frequency.c_str(), &fend);
    const std::string fUnit = trim(fend);
    // A frequency part without a number or with a unit other than "Hz" or "KHz" refuses the whole
    // setting.
    if (fend == frequency.c_str() || (fUnit != "Hz" && fUnit != "KHz")) return std::nullopt;
    out.Frequency = fUnit == "KHz" ? f * 1e3 : f;
  }
  return out;
}

}  // namespace tarvix::testing
