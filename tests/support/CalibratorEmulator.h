#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/MemorySerialPort.h"

namespace tarvix::testing {

class PtyPair;

// A programmable calibrator at the far end of a serial line, speaking the byte protocol: commands end with LF,
// replies with CR LF, several commands on one line are separated by ";". It keeps an output (setting, operate or
// standby), answers the queries, carries meter frames to and from the meter behind its pass-through port, and can
// be made silent, slow, chatty or garbling. The same protocol logic serves an in-memory line and a real one.
class CalibratorEmulator : public SerialDevice {
 public:
  CalibratorEmulator() = default;
  ~CalibratorEmulator() override;
  CalibratorEmulator(const CalibratorEmulator&) = delete;
  CalibratorEmulator& operator=(const CalibratorEmulator&) = delete;

  // Where the answers go: `bytes` are to reach the program `delayMs` after the command that caused them.
  using Sink = std::function<void(std::string_view bytes, std::int64_t delayMs)>;

  // Answers through the in-memory line, in virtual time.
  void AttachTo(MemorySerialPort& line);
  // Reads commands on the master and answers there in real time. The pair must outlive the emulator; stop its
  // reader before looking at the state below.
  void AttachTo(PtyPair& pty);
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // SerialDevice: bytes the program wrote, at time `now` (ms).
  void Receive(std::string_view bytes, std::int64_t now) override;

  // Behaviour.
  bool Silent = false;             // answers nothing
  std::int64_t ReplyDelayMs = 10;  // from a query to its answer
  std::int64_t SettleMs = 0;       // an output change takes this long; "*WAI" holds later queries meanwhile
  int OperateLagPolls = 0;         // after a change to operate or standby "OPER?" reports the old state this often
  bool OperateFault = false;       // "OPER" is refused: the output stays in standby
  std::size_t LengthDigits = 0;    // length digits of a pass-through answer block, 0 as few as needed
  bool IndefiniteBlocks = false;   // pass-through answers in the "#0" form
  // Replies in place of the modelled ones, by query ("ERR?" -> "-113,...": every error query gets an error).
  std::map<std::string, std::string> FixedReplies;
  // Applied to every answer, CR LF included (drop the CR LF, insert noise, cut it short ...).
  std::function<std::string(const std::string& reply)> Garble;
  // The meter behind the pass-through port: a frame in, what the meter sends back.
  std::function<std::string(const std::string& frame)> PassThroughMeter;
  // Unsolicited bytes on the in-memory line: `text` every `everyMs` for `forMs`, from now.
  void Babble(const std::string& text, std::int64_t everyMs, std::int64_t forMs);

  // State.
  std::vector<std::string> Commands;   // every command line received, without its line feed
  std::vector<std::int64_t> CommandTimes;  // when each of them came
  std::deque<std::string> ErrorQueue;  // e.g. -222,"Data out of range"
  bool Remote = false;
  bool Operating = false;
  std::string Setting = "0 V";         // the output setting last accepted
  std::string SensorType, TcType, RtdType, ZComp;
  std::string UutSettings;
  std::string UutReceived;             // what the meter sent, waiting for "UUT_RECV?"
  std::vector<std::string> UutFrames;  // the frames the program sent to the meter

  // The output as "OUT?" reports it: value in base units and unit, or nullopt for a setting it does not accept.
  struct Output {
    double Value;
    std::string Unit;
    double Frequency;
  };
  static std::optional<Output> ParseSetting(std::string_view setting);
  // The outputs it confirmed, latest last: its output each time an answer to "OPER?" went out reporting the state
  // the last "OPER" or "STBY" asked for (the value as "OUT?" then reports it), and where that "OPER?" stands in
  // Commands.
  struct Confirmation {
    Output Confirmed;
    std::size_t Command;
  };
  std::vector<Confirmation> Confirmations;

 private:
  void handleLine(const std::string& line, std::int64_t now);
  void handleCommand(const std::string& command, std::int64_t now);
  // False when no answer goes out.
  bool reply(const std::string& query, const std::string& text, std::int64_t now);
  void handleUutSend(const std::string& line);
  std::string uutBlock();

  Sink sink_;
  PtyPair* pty_ = nullptr;
  std::string input_;
  std::int64_t busyUntil_ = 0;
  int lagLeft_ = 0;
  bool lagState_ = false;
  bool operateAsked_ = false;  // the last output command asked for "OPER"
};

}  // namespace tarvix::testing
