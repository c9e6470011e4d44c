#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/MemorySerialPort.h"

namespace tarvix::testing {

class PtyPair;

// A panel meter on the far end of a serial line, speaking the real frames: "*", unit address, command, carriage
// return; replies end with a carriage return. It keeps 256 words (X reads, W writes) and 256 bytes (G reads, F
// writes) and shows a display text (B1). It can answer late, in pieces, with garbage, or not at all.
//
// One protocol, three ways in: an in-memory line in virtual time, a pseudo-terminal in real time, and Answer for
// frames that arrive some other way (through a calibrator's pass-through port).
class MeterEmulator : public SerialDevice {
 public:
  MeterEmulator() = default;
  ~MeterEmulator() override;
  MeterEmulator(const MeterEmulator&) = delete;
  MeterEmulator& operator=(const MeterEmulator&) = delete;

  // Replies go to the program through the line, in virtual time.
  void AttachTo(MemorySerialPort& port);
  // Reads frames on the master and answers there in real time. The pair must outlive the emulator.
  void AttachTo(PtyPair& pty);

  // One whole frame in, the complete reply out (carriage return included), "" when the meter answers nothing.
  // Memory changes as the frame says; the misbehaviours below apply, the line timing does not.
  std::string Answer(std::string_view frame, std::int64_t now = 0);

  // SerialDevice: bytes the program wrote; frames may arrive in pieces.
  void Receive(std::string_view bytes, std::int64_t now) override;

  // How the meter behaves; set these before traffic starts.
  char UnitAddress = '1';             // frames for other units are recorded, and only OtherUnit answers them
  // A second unit on the same line (the bench's output switch, unit 2): frames for its address reach it, and its
  // replies the line, unless this meter's drop-out has cut the line. Its own drop-out cuts it alone.
  MeterEmulator* OtherUnit = nullptr;
  std::int64_t ReplyDelayMs = 5;      // from the frame's carriage return to the first reply byte
  std::size_t ChunkSize = 0;          // a reply goes out in pieces of this many bytes (0: whole)
  std::int64_t ChunkPauseMs = 0;      // between the pieces
  bool Silent = false;                // answers nothing and stores nothing
  // A meter that drops out for a moment (a loose cable): from the first command for which this is true, that command
  // included, it is Silent for DropOutMs, then itself again; once only. Called with the emulator locked.
  std::function<bool(std::string_view command)> DropsOutAt;
  std::int64_t DropOutMs = 3000;
  bool Garbage = false;               // every reply character but the carriage return becomes '?'
  std::string DisplayText = " 1.2345";  // what B1 answers
  // When set, B1 answers this display of the memory instead: a meter whose reading follows its calibration words.
  // Called with the emulator locked: it must not call back into the emulator.
  std::function<std::string(const std::array<std::uint16_t, 256>& words)> Display;
  // A worn cell: a write to a word for which this is true leaves the word as it was. Called with the emulator locked.
  std::function<bool(int address)> WornWord;
  std::string RestartOutput;          // sent after an X or W without "Z" (a counter announcing its restart)
  std::int64_t RestartOutputDelayMs = 1000;

  // The next replies, raw, in place of what the meter would have answered.
  void ScriptNextReply(std::string raw);

  // First-cycle mode, on the in-memory line only. After "V6" the meter streams 5-byte records (four data bytes and
  // 255), one byte a millisecond from ReplyDelayMs on, until "C0" or "A1". Record n, counted from "V6", is
  // FirstCycleRecord(n); unset, the records of FirstCycleCycle with every column 0. Called with the emulator
  // locked: it must not call back into the emulator.
  std::function<std::string(std::int64_t n)> FirstCycleRecord;
  std::size_t StreamChunkSize = 5;      // stream bytes that reach the program together; other sizes split records
  std::int64_t StreamRecordLimit = -1;  // the meter falls silent after this many records; -1 never
  std::function<bool(std::int64_t byte)> LoseStreamByte;  // byte n of the stream (from "V6") is lost on the line
  bool Streaming() const;
  // Switched off and on: a meter that hung (Silent) or streams answers again in its normal mode, with the words and
  // bytes it held.
  void PowerCycle();
  bool DroppedOut() const;                     // the drop-out set by DropsOutAt has begun
  bool BackFromDropOut(std::int64_t now) const;  // ... and is over
  std::int64_t StreamStarts() const;  // "V6" commands obeyed

  // The 54 records of one cycle of a meter's stream: three frames of 18 records, of which the first four carry the
  // data and only the very first begins with "!". In every cycle the program's columns 1..10 (as it folds a group
  // of each frame) take these values: the differences of records 1-2 and 3-4 (columns 1..6, two per frame) and the
  // level words of record 2 of each frame (7..9) and of record 4 of the first (10). The other 14 records of a frame
  // differ by more than any data, so that a group taken from the wrong records is a data error.
  static std::vector<std::string> FirstCycleCycle(const std::array<std::int32_t, 10>& columns);

  // SerialDevice: the stream.
  std::optional<std::int64_t> NextOutputAt() const override;
  std::vector<std::pair<std::int64_t, std::string>> OutputUntil(std::int64_t now) override;

  // Memory. A run lists its highest address first, as on the wire.
  std::uint16_t Word(int address) const;
  void SetWord(int address, std::uint16_t value);
  std::string WordsHex(int highest, int count) const;
  void SetWordsHex(int highest, std::string_view hex);
  std::uint8_t Byte(int address) const;
  void SetByte(int address, std::uint8_t value);

  struct Frame {
    char Unit;
    std::string Command;  // without "*", unit and carriage return
    std::int64_t At;      // virtual ms on the in-memory line, ms since attaching on a pseudo-terminal
  };
  std::vector<Frame> Frames() const;
  std::vector<std::string> Commands() const;  // the commands alone, in order

 private:
  struct Outcome {
    std::string reply;
    bool restarts = false;
  };
  Outcome handle(std::string_view frame, std::int64_t now);
  std::optional<std::int64_t> nextChunkAt() const;  // with the emulator locked
  std::string streamRecord(std::int64_t n);
  std::string run(char letter, int count, int address, std::string_view tail, bool& restarts);

  mutable std::mutex mutex_;  // the pseudo-terminal's reader thread answers while the test thread looks on
  std::array<std::uint16_t, 256> words_{};
  std::array<std::uint8_t, 256> bytes_{};
  std::vector<Frame> frames_;
  std::deque<std::string> scripted_;
  std::string input_;
  std::optional<std::int64_t> dropOutEnd_;  // when the drop-out ends, once it has begun

  bool streaming_ = false;
  std::int64_t streamStarts_ = 0;
  std::int64_t streamStart_ = 0;  // when stream byte 0 is due
  std::int64_t streamSent_ = 0;   // stream bytes handed to the line or lost
  std::int64_t recordsMade_ = 0;
  std::string streamMade_;        // stream bytes made and not yet handed on

  // Where reply bytes go: `bytes` due at time `at`, on the clock the line gave Receive.
  std::function<void(std::string_view bytes, std::int64_t at)> deliver_;
  PtyPair* pty_ = nullptr;
  std::chrono::steady_clock::time_point ptyStart_;
};

}  // namespace tarvix::testing
