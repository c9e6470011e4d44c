/*
 * Emulates a panel meter's side of a serial line. Receive cuts the incoming bytes into frames from
 * "*" to carriage return, handle records each frame and decides whether this unit, OtherUnit or
 * nobody answers, and run reads or writes the 256 words and 256 bytes. Replies leave through
 * deliver_, which AttachTo sets either to a virtual-time DeliverAt on a MemorySerialPort or to a
 * sleeping write on a PtyPair master. After "V6", NextOutputAt and OutputUntil hand out a timed
 * stream of 5-byte records built by streamRecord. handle and the public accessors lock mutex_,
 * because on a pseudo-terminal Receive runs on the reader thread while the test thread queries.
 */
#include "tests/support/MeterEmulator.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <thread>

#include "tests/support/PtyPair.h"

namespace tarvix::testing {

namespace {

constexpr char kCR = '\r';
// The first-cycle stream.
constexpr std::int64_t kRecordBytes = 5;
constexpr unsigned char kRecordEnd = 255;
constexpr char kSync = '!';
constexpr char kData = '#';
constexpr int kFrameRecords = 18;
// One cycle is 3 frames of 18 records, 54 in all; the default stream repeats after that many
// records.
constexpr std::int64_t kCycleRecords = 3 * kFrameRecords;
// A command's count character is its position here plus one, so '1' is 1, '9' is 9, 'A' is 10 and
// 'Z' is 35.
constexpr std::string_view kCounts = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Returns 0 for a character outside kCounts, and handle then gives no reply.
int countOf(char c) {
  const auto pos = kCounts.find(c);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a text of hex digits, -1 when it is not one.
long hexNumber(std::string_view digits) {
  // Empty text is not a number, so an empty address or data word is rejected instead of being read
  // as 0. For example, "1F" gives 1*16+15 = 31.
  if (digits.empty()) return -1;
  long value = 0;
  for (char c : digits) {
    const int d = hexValue(c);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// True only for exactly `length` hex digits, so W and F need one whole word or byte for every
// counted cell.
bool allHex(std::string_view digits, std::size_t length) {
  if (digits.size() != length) return false;
  for (char c : digits) {
    if (hexValue(c) < 0) return false;
  }
  return true;
}

// Prints upper case, zero-padded to `width`: hex(10, 4) is "000A".
std::string hex(unsigned value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
  return buffer;
}

// The unit `i` places below `address` in a run, inside the 256 cells.
std::size_t cell(int address, int i = 0) { return static_cast<std::size_t>((address - i) & 0xFF); }

}  // namespace

// Stops the reader first, so its thread can no longer call Receive on a destroyed emulator.
MeterEmulator::~MeterEmulator() {
  if (pty_) pty_->StopReader();
}

void MeterEmulator::AttachTo(MemorySerialPort& port) {
  port.Attach(this);
  // The lambda holds a reference to `port`, so the port must outlive any traffic.
  deliver_ = [&port](std::string_view bytes, std::int64_t at) { port.DeliverAt(at, bytes); };
}

void MeterEmulator::AttachTo(PtyPair& pty) {
  pty_ = &pty;
  ptyStart_ = std::chrono::steady_clock::now();
  // Times are milliseconds since attaching. The write sleeps on the reader thread until the due
  // time, so a delayed reply also holds up the reading of the next chunk.
  deliver_ = [this](std::string_view bytes, std::int64_t at) {
    std::this_thread::sleep_until(ptyStart_ + std::chrono::milliseconds(at));
    (void)pty_->Write(bytes);  // a far end that stopped reading loses the reply, as a real line would
  };
  pty.StartReader([this](std::string_view chunk) {
    const auto since = std::chrono::steady_clock::now() - ptyStart_;
    Receive(chunk, std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  });
}

void MeterEmulator::Receive(std::string_view bytes, std::int64_t now) {
  input_.append(bytes);
  while (true) {
    // A frame begins at '*'. Any bytes before it are dropped.
    const auto start = input_.find('*');
    if (start == std::string::npos) {
      input_.clear();  // line noise before a frame
      return;
    }
    const auto end = input_.find(kCR, start);
    if (end == std::string::npos) {
      // An unfinished frame is kept from its '*' onward, so the rest can arrive in a later call.
      input_.erase(0, start);
      return;
    }
    const std::string frame = input_.substr(start, end - start + 1);
    input_.erase(0, end + 1);
    const Outcome outcome = handle(frame, now);
    // Without AttachTo the frame is still recorded and obeyed, but the reply has nowhere to go.
    if (!deliver_) continue;
    // With ChunkSize 0 the reply goes out in one piece. Example: a 13-byte reply with ChunkSize 5,
    // ReplyDelayMs 5 and ChunkPauseMs 2 at now 100 goes out as 5 bytes at 105, 5 at 107 and 3 at
    // 109. An empty reply sends nothing.
    const std::size_t piece = ChunkSize > 0 ? ChunkSize : outcome.reply.size();
    std::int64_t at = now + ReplyDelayMs;
    for (std::size_t i = 0; i < outcome.reply.size(); i += piece, at += ChunkPauseMs) {
      deliver_(std::string_view(outcome.reply).substr(i, piece), at);
    }
    // The restart output is timed from the frame's arrival, not from ReplyDelayMs.
    if (outcome.restarts && !RestartOutput.empty()) deliver_(RestartOutput, now + RestartOutputDelayMs);
  }
}

// Bypasses the line timing and the restart output; the frame must be whole.
std::string MeterEmulator::Answer(std::string_view frame, std::int64_t now) { return handle(frame, now).reply; }

MeterEmulator::Outcome MeterEmulator::handle(std::string_view frame, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Outcome outcome;
  // Input that is too short or badly framed is not even recorded.
  if (frame.size() < 3 || frame.front() != '*' || frame.back() != kCR) return outcome;
  const char unit = frame[1];
  const std::string_view command = frame.substr(2, frame.size() - 3);
  // Every well-framed frame is recorded, whatever its unit, even while the meter is silent or
  // dropped out.
  frames_.push_back({unit, std::string(command), now});
  // The drop-out arms only once: after dropOutEnd_ is set, DropsOutAt is never asked again, and
  // from that end time on the meter answers again.
  if (!dropOutEnd_ && DropsOutAt && DropsOutAt(command)) dropOutEnd_ = now + DropOutMs;
  const bool droppedOut = dropOutEnd_ && now < *dropOutEnd_;
  if (unit != UnitAddress) {
    // The other unit runs its own handle under its own lock, so it records the frame and applies
    // its own scripting and drop-out. This meter's drop-out silences it as well.
    if (OtherUnit && unit == OtherUnit->UnitAddress && !droppedOut) outcome.reply = OtherUnit->handle(frame, now).reply;
    return outcome;
  }
  // Silent or dropped out, the meter never reaches run, so nothing is stored and "V6", "C0" and
  // "A1" are ignored too.
  if (Silent || droppedOut) return outcome;

  // "V6" restarts the stream: byte 0 is due ReplyDelayMs after the frame, and record numbering
  // starts again from 0.
  if (command == "V6") {
    streaming_ = true;
    ++streamStarts_;
    streamStart_ = now + ReplyDelayMs;
    streamSent_ = 0;
    recordsMade_ = 0;
    streamMade_.clear();
    return outcome;
  }
  // Both commands stop the stream and discard bytes already made but not yet handed on. No reply
  // is sent.
  if (command == "C0" || command == "A1") {
    streaming_ = false;
    streamMade_.clear();
    return outcome;
  }

  if (command == "B1") {
    outcome.reply = (Display ? Display(words_) : DisplayText) + kCR;
  } else if (command.size() >= 4) {
    const int count = countOf(command[1]);
    const long address = hexNumber(command.substr(2, 2));
    if (count > 0 && address >= 0) {
      outcome.reply = run(command[0], count, static_cast<int>(address), command.substr(4), outcome.restarts);
    }
  }
  // A scripted reply replaces only a reply the meter would really send, so writes and unknown
  // commands leave the queue alone.
  if (!outcome.reply.empty() && !scripted_.empty()) {
    outcome.reply = std::move(scripted_.front());
    scripted_.pop_front();
  }
  // This runs after scripting, so scripted replies are garbled too.
  if (Garbage) {
    for (char& c : outcome.reply) {
      if (c != kCR) c = '?';
    }
  }
  return outcome;
}

// One addressed command; the reply, "" for writes and for commands the meter does not understand.
std::string MeterEmulator::run(char letter, int count, int address, std::string_view tail, bool& restarts) {
  // Only X and W take the "Z" suffix, and it clears the restart flag. Example: "W110AB12Z" stores
  // 0xAB12 at 0x10 with no restart.
  const bool suffixZ = !tail.empty() && tail.back() == 'Z' && (letter == 'X' || letter == 'W');
  const std::string_view data = suffixZ ? tail.substr(0, tail.size() - 1) : tail;
  std::string reply;
  switch (letter) {
    case 'X':
      // An X that carries data is not understood: no reply and no restart.
      if (!data.empty()) return {};
      for (int i = 0; i < count; ++i) reply += hex(words_[cell(address, i)], 4);
      restarts = !suffixZ;
      return reply + kCR;
    case 'G':
      if (!data.empty()) return {};
      for (int i = 0; i < count; ++i) reply += hex(bytes_[cell(address, i)], 2);
      return reply + kCR;
    case 'W':
      // The flag is set before the data check, so a malformed W without "Z" still sends
      // RestartOutput even though it stores nothing.
      restarts = !suffixZ;
      if (!allHex(data, 4 * static_cast<std::size_t>(count))) return {};
      for (int i = 0; i < count; ++i) {
        // A worn cell keeps its value while the rest of the run is written.
        if (WornWord && WornWord(static_cast<int>(cell(address, i)))) continue;
        words_[cell(address, i)] = static_cast<std::uint16_t>(hexNumber(data.substr(4 * static_cast<std::size_t>(i), 4)));
      }
      return {};
    case 'F':
      if (!allHex(data, 2 * static_cast<std::size_t>(count))) return {};
      for (int i = 0; i < count; ++i) {
        bytes_[cell(address, i)] = static_cast<std::uint8_t>(hexNumber(data.substr(2 * static_cast<std::size_t>(i), 2)));
      }
      return {};
    default:
      return {};
  }
}

std::vector<std::string> MeterEmulator::FirstCycleCycle(const std::array<std::int32_t, 10>& columns) {
  // Each record is the lead character, the level's high byte, then a 16-bit delta word high byte
  // first. streamRecord appends the terminator.
  auto record = [](char lead, std::int32_t high, std::int32_t delta) {
    const auto d = static_cast<std::uint16_t>(delta);
    return std::string{lead, static_cast<char>(high & 0xFF), static_cast<char>(d >> 8), static_cast<char>(d & 0xFF)};
  };
  std::vector<std::string> cycle;
  // Record 2 of a pair carries its level in characters 2 and 3; its third character is also the high byte of its
  // delta word, and record 1's delta is record 2's plus the difference.
  auto pair = [&](char lead, std::int32_t difference, std::int32_t level) {
    // Example: level 0x1234 and difference 5 give delta 0x3400. Record 1 carries delta 0x3405;
    // record 2 carries high byte 0x12 and delta 0x3400, whose high byte 0x34 is the level's low
    // byte.
    const std::int32_t delta = (level & 0xFF) << 8;
    cycle.push_back(record(lead, 0, delta + difference));
    cycle.push_back(record(kData, level >> 8, delta));
  };
  // Only the first frame has a level in its second pair (column 10); frames 2 and 3 carry 0 there.
  const std::int32_t secondLevels[3] = {columns[9], 0, 0};
  for (std::size_t frame = 0; frame < 3; ++frame) {
    pair(frame == 0 ? kSync : kData, columns[2 * frame], columns[6 + frame]);
    pair(kData, columns[2 * frame + 1], secondLevels[frame]);
    // Records 4 to 17 alternate between delta 0 and 0x8000, so neighbouring filler records differ
    // by 0x8000.
    for (int r = 4; r < kFrameRecords; ++r) cycle.push_back(record(kData, 0, r % 2 == 0 ? 0x0000 : 0x8000));
  }
  return cycle;
}

bool MeterEmulator::DroppedOut() const {
  std::lock_guard lock(mutex_);
  return dropOutEnd_.has_value();
}

// False both before the drop-out begins and while it lasts.
bool MeterEmulator::BackFromDropOut(std::int64_t now) const {
  std::lock_guard lock(mutex_);
  return dropOutEnd_ && now >= *dropOutEnd_;
}

bool MeterEmulator::Streaming() const {
  std::lock_guard lock(mutex_);
  return streaming_;
}

// The words, bytes, recorded frames, scripted replies and drop-out all survive. A stream resumes
// only after a new "V6".
void MeterEmulator::PowerCycle() {
  std::lock_guard lock(mutex_);
  Silent = false;
  streaming_ = false;
  streamMade_.clear();
}

std::int64_t MeterEmulator::StreamStarts() const {
  std::lock_guard lock(mutex_);
  return streamStarts_;
}

std::optional<std::int64_t> MeterEmulator::NextOutputAt() const {
  std::lock_guard lock(mutex_);
  return nextChunkAt();
}

// The stream runs at one byte per ms from streamStart_, and a chunk is due when its last byte has
// arrived. Example: streamStart_ 105, chunk size 5, 10 bytes sent: the next chunk is bytes 10 to
// 14, due at 119.
std::optional<std::int64_t> MeterEmulator::nextChunkAt() const {
  if (!streaming_) return std::nullopt;
  // A negative limit means an endless stream. The limit counts records; total counts bytes.
  const std::int64_t total = StreamRecordLimit < 0 ? INT64_MAX : StreamRecordLimit * kRecordBytes;
  if (streamSent_ >= total) return std::nullopt;
  // A chunk size of 0 is treated as 1, and the last chunk is cut short at the limit.
  const std::int64_t size = std::min<std::int64_t>(std::max<std::size_t>(StreamChunkSize, 1), total - streamSent_);
  return streamStart_ + streamSent_ + size - 1;  // when its last byte has come over the line
}

std::vector<std::pair<std::int64_t, std::string>> MeterEmulator::OutputUntil(std::int64_t now) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::int64_t, std::string>> out;
  // Drains every chunk due by `now`, each stamped with its own due time, so a late call still
  // spaces the chunks as the line would.
  for (auto due = nextChunkAt(); due && *due <= now; due = nextChunkAt()) {
    // Recovers the chunk size from the due time by reversing the sum in nextChunkAt.
    const auto size = static_cast<std::size_t>(*due - streamStart_ - streamSent_ + 1);
    while (streamMade_.size() < size) streamMade_ += streamRecord(recordsMade_++);
    std::string chunk;
    for (std::size_t i = 0; i < size; ++i) {
      // Lost bytes still count as sent, so timing and later byte numbers do not shift. A chunk
      // that is lost entirely is not handed on.
      if (!LoseStreamByte || !LoseStreamByte(streamSent_ + static_cast<std::int64_t>(i))) chunk += streamMade_[i];
    }
    streamMade_.erase(0, size);
    streamSent_ += static_cast<std::int64_t>(size);
    if (!chunk.empty()) out.emplace_back(*due, std::move(chunk));
  }
  return out;
}

std::string MeterEmulator::streamRecord(std::int64_t n) {
  // The default cycle is built once, with every column 0.
  static const std::vector<std::string> flat = FirstCycleCycle({});
  std::string data = FirstCycleRecord ? FirstCycleRecord(n) : flat[static_cast<std::size_t>(n % kCycleRecords)];
  // Shorter records are padded with zero bytes and longer ones cut to four, before the terminator
  // is added.
  data.resize(kRecordBytes - 1, '\0');
  data += static_cast<char>(kRecordEnd);
  return data;
}

void MeterEmulator::ScriptNextReply(std::string raw) {
  std::lock_guard lock(mutex_);
  scripted_.push_back(std::move(raw));
}

std::uint16_t MeterEmulator::Word(int address) const {
  std::lock_guard lock(mutex_);
  // cell masks the address into 0..255, so 256 reads cell 0 and -1 reads cell 255.
  return words_[cell(address)];
}

void MeterEmulator::SetWord(int address, std::uint16_t value) {
  std::lock_guard lock(mutex_);
  words_[cell(address)] = value;
}

std::string MeterEmulator::WordsHex(int highest, int count) const {
  std::lock_guard lock(mutex_);
  std::string out;
  // Reads downward from `highest`, wrapping at 0: WordsHex(1, 3) covers cells 1, 0 and 255.
  for (int i = 0; i < count; ++i) out += hex(words_[cell(highest, i)], 4);
  return out;
}

void MeterEmulator::SetWordsHex(int highest, std::string_view digits) {
  std::lock_guard lock(mutex_);
  // Takes whole groups of 4 digits only; trailing digits that do not fill a group are ignored.
  for (std::size_t i = 0; i + 4 <= digits.size(); i += 4) {
    words_[cell(highest, static_cast<int>(i / 4))] = static_cast<std::uint16_t>(hexNumber(digits.substr(i, 4)));
  }
}

std::uint8_t MeterEmulator::Byte(int address) const {
  std::lock_guard lock(mutex_);
  return bytes_[cell(address)];
}

void MeterEmulator::SetByte(int address, std::uint8_t value) {
  std::lock_guard lock(mutex_);
  bytes_[cell(address)] = value;
}

std::vector<MeterEmulator::Frame> MeterEmulator::Frames() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while the reader thread adds
  // frames.
  return frames_;
}

std::vector<std::string> MeterEmulator::Commands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& f : frames_) out.push_back(f.Command);
  return out;
}

}  // namespace tarvix::testing
