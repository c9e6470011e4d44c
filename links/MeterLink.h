#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "links/LinkFlags.h"
#include "links/LinkResult.h"
#include "links/MeterPassThrough.h"
#include "links/MeterSimulator.h"
#include "links/OutputPanel.h"
#include "links/PortSettings.h"
#include "links/Waits.h"
#include "platform/Platform.h"
#include "platform/serial/SerialPort.h"
#include "tables/CommsSettings.h"

namespace tarvix {

// The serial link to the meter under calibration: command frames on the meter's own port, through the calibrator's
// pass-through port or to the built-in simulator; NVM word and byte transfers and display readings; the meter's
// identity and the configuration words the procedures write; the second meter used as V/A output switch.
// Link operations never throw: receives and reads give "" when nothing usable came, EstablishMeter a LinkResult.
class MeterLink {
 public:
  // Unit counts 1..35 of an addressed command, as one character each.
  static constexpr std::string_view CountChars = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr int MaxUnitsPerCommand = 35;
  static constexpr int CounterKind = 3;  // the MeterKind of a counter (CTR), with its own restart
  static constexpr std::string_view MeterUnit = "1";   // unit address of the meter under calibration
  static constexpr std::string_view SwitchUnit = "2";  // unit address of the second meter, the output switch
  static constexpr std::string_view PassThroughBaud = "9600";
  static constexpr std::string_view MeterNotFoundText = "Meter not found";
  // The meter hangs on the calibrator's pass-through port but no calibrator link carries its frames.
  static constexpr int NoPassThroughError = 8030;
  static constexpr std::string_view NoPassThroughText = "No calibrator link for the meter on its pass-through port";
  // A repetition that gets no usable answer for this long gives up with "".
  static constexpr std::int32_t RepeatLimitMs = 30000;
  // Why a reading gave up, as the pages say it: a meter that never answered sends the operator to the cable; one
  // that answered only with displays that hold no number (dashes for an overload or an open input) to the input.
  static constexpr std::string_view SilentMeterText = "No reading from the meter";
  static constexpr std::string_view NoNumberText = "The meter shows no number (overload or open input?)";

  MeterLink(Platform& platform, Waits& waits, LinkFlags& flags, const CommsSettings& comms, SerialPort& comDPM,
            OutputPanel& panel, MeterPassThrough* passThrough);

  // The calibrator link that carries frames when DpmPort is 0; null until it exists.
  void SetPassThrough(MeterPassThrough* passThrough) { passThrough_ = passThrough; }

  // Link state.
  std::string UnitAddress{MeterUnit};  // MeterUnit, or SwitchUnit while the switch is set
  std::string MeterReplyBuffer;   // the reply being assembled; in simulation the simulator's last answer
  std::string MeterError;         // why the last EstablishMeter failed, for the set-up page
  bool ReadingShowedNoNumber = false;  // the last reading gave up on displays without a number, not on silence

  // What is known of the meter.
  int IdentifiedMeterKind = -1;  // 1 DPM, 2 WtMtr, 3 CTR, -1 not identified
  bool MeterIsXmtr = false;
  int MeterSCType = -1;          // from the board, -1 not identified
  std::string MeterBoardCode;    // two hex digits, empty when not read
  int MeterRevisionCode = -1;    // high byte of the identity word, -1 when none was read
  std::string MeterRevision;
  std::string MeterName;         // "DPM", "WtMtr" or "CTR", then " Xmtr" for a transmitter; "???" when unknown
  int ScaleValue = 0;            // SCALE last written into the scale words
  std::string SwitchMode;        // "V" or "A": the position last sent to the switch unit

  MeterSimulator Simulator;

  // Start-up: unit "1", meter unknown, the simulator's default memory and a seed from the clock.
  void InitMeterModule();

  // Frames, replies and restart waits.
  void SetMeterAddress(const std::string& address);
  void SendMeterCommand(const std::string& command);
  std::string ReadMeterInput();     // one chunk, "" after 1000 ms without input or when cancelled
  std::string ReceiveMeterReply();  // one reply without its carriage return, "" on time-out or cancel
  void FlushMeterInput();
  void SendMeterA1();
  void SendMeterC0();
  void SendMeterCZ();
  void SendMeterV6();
  void WaitMeterRestart();
  void WaitCounterRestart();
  LinkResult EstablishMeter();

  // Addressed commands and transfers. A run of words or bytes lists the highest address first; a run of more than
  // 35 units goes as two commands, the lower part first.
  static char CountChar(int count);
  std::string QueryMeter(std::string_view letter, int address, int count, std::string_view suffix);
  void CommandMeter(std::string_view letter, int address, int count, std::string_view tail);
  std::string ReadNvmWords(int address, int count, std::string_view suffix);  // "" unless 4 x count hex digits came
  void WriteNvmWords(int address, const std::string& data, std::string_view suffix);
  // How often word `address` of the meter on the line may have changed through the program: each write that covers
  // it, and each connection, which may be to another meter. Whoever keeps its own copy of a word sees from this
  // whether anything else has touched the word since.
  std::uint32_t WordChanges(int address) const;

  // Writes that belong together (a word and its copies, a configuration, an identity) run as one sequence: a Quit
  // clicked inside one of their waits is held until the sequence is complete, so that the meter is never left with
  // half of it. Sequences nest; WriteSequenceEnded is called when the outermost one ends.
  void WriteSequence(const std::function<void()>& writes);
  bool WriteSequenceRunning() const { return writeSequenceDepth_ > 0; }
  std::function<void()> WriteSequenceEnded;
  // A sequence that a cancel ends cleanly, putting the meter back on its way out (the first cycle): a Quit
  // clicked inside it also asks for the cancel, so that it is held only as long as the meter needs to be restored.
  void CancellableWriteSequence(const std::function<void()>& writes);
  bool CancelEndsWriteSequence() const { return cancellableDepth_ > 0; }
  // A meter restarting after an NVM access without "Z" (a read's as a write's) may drop a frame sent meanwhile: a
  // Quit clicked from a read's command until the meter is back is held, as inside a sequence. RestartEnded follows.
  bool Restarting() const { return restartDepth_ > 0; }
  std::function<void()> RestartEnded;
  std::string ReadMeterBytes(int address, int count);  // "" unless 2 x count hex digits came
  void WriteMeterBytes(int address, const std::string& data);
  std::string ReadMeterDisplay();   // trimmed display text, "" when the meter did not answer
  std::string ReadMeterReading();   // a display text with ".", "" when cancelled or none came in time
  std::string ReadMeterCounts();    // the reading without its first "."
  // What the pages say when the last reading gave "" (other than by a cancel).
  std::string_view NoReadingText() const { return ReadingShowedNoNumber ? NoNumberText : SilentMeterText; }

  // Identity and configuration words.
  std::string ReadRangeCode();  // "00" when the word did not come back
  void WriteRangeCode(const std::string& code);
  void ReadMeterIdentity();
  void ParseMeterIdentity(const std::string& identityWord);
  void BuildMeterName();
  void IdentifySignalConditioner();
  // Writes the identity and reads it back; false, with the board left not identified, when the meter does not hold it.
  bool SetMeterIdentity(int kind, bool xmtr, int scType, const std::string& boardCode);
  // The meter's kind and board as it last said them; a page that writes by them writes nothing without.
  bool MeterIdentified() const { return IdentifiedMeterKind >= 0 && MeterSCType >= 0; }
  static std::string DefaultRangeCode(int scType);
  void WriteNvmLowByte(int address, const std::string& lowByte);
  void WriteRangeAndBoardCode(const std::string& rangeCode);
  static std::string EncodeFilterCode(const std::string& filterCode);
  // False when the OPTIONS byte it keeps did not come back: nothing was written.
  bool WriteFilterCode(const std::string& filterCode);
  static std::string ScaleWords(int value);  // words 5..3 for a SCALE value
  void WriteScaleWords(int value);
  void SetScaleWords(int value);
  // `currentSCType` is the board type selected on the main window; TC boards carry the board code along. False when
  // a word it keeps did not come back: nothing was written.
  bool WriteRangeConfig(const std::string& filterCode, const std::string& rangeCode, int scaleValue,
                        int currentSCType);
  void ResetMeterDefaults();
  void ResetSwitchUnit();
  void SetSwitchMode(const std::string& mode);  // also sends the position again when the switch may not hold it
  // False from the start until a position is sent, and again when the meter fails to answer before the line is seen
  // to have carried the last one.
  bool SwitchPositionKnown() const { return switchState_ != SwitchState::Unknown; }

 private:
  // A request the operator left writes nothing more; a write sequence it had begun is completed.
  bool abandonedRequestWrites() const { return flags_.RequestAbandoned && writeSequenceDepth_ == 0; }
  static constexpr int kControlWord = 0x12;  // set up by the opening of the link and by the defaults
  static constexpr std::int32_t kRestartMs = 1750;  // a meter restarts after an NVM access without "Z"

  bool meterOnOwnPort() const { return comms_.DpmPort != 0; }
  // A read the meter restarts after: its command, then the restart wait, Restarting() from the first to the last.
  void restartingAccess(const std::function<void()>& access);
  // Waits, processing events, until `ready` holds or `ms` have passed (or a cancel, when it ends the wait).
  bool waitFor(std::int32_t ms, bool endOnCancel, const std::function<bool()>& ready);
  // True when input waits on the meter's own port.
  bool waitForInput(std::int32_t ms, bool endOnCancel);
  void sendSwitchPosition(const std::string& mode, const std::string& words);
  // The outcome of a request the meter answers: a switch position sent before it is confirmed by an answer, or
  // becomes unknown when the meter gave no answer or one of the wrong form. A cancelled request shows nothing.
  void noteMeterAnswer(bool answered);

  // A write to the switch unit gets no reply; the meter answering on the same line after it is the sign it went out.
  enum class SwitchState { Unknown, Sent, Confirmed };
  SwitchState switchState_ = SwitchState::Unknown;

  Platform& platform_;
  Waits& waits_;
  LinkFlags& flags_;
  const CommsSettings& comms_;
  SerialPort& comDPM_;
  int writeSequenceDepth_ = 0;
  int cancellableDepth_ = 0;
  int restartDepth_ = 0;
  std::uint32_t connections_ = 0;
  std::array<std::uint32_t, 256> wordWrites_{};
  OutputPanel& panel_;
  MeterPassThrough* passThrough_;
};

}  // namespace tarvix
