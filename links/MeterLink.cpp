#include "links/MeterLink.h"

#include "links/ReplyBuffer.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr std::string_view kReplyEnd = "\r";
constexpr std::int32_t kSilenceMs = 1000;         // a pause this long ends a reply
constexpr std::int32_t kCounterRestartMs = 5000;  // a counter announces its restart on the line
constexpr int kBytesAddress = 0x32;  // two bytes that every meter answers, read to find it
constexpr std::string_view kIdentityQuery = "X16DZ";
constexpr int kCounterControlWord = 0x1E;
// A high hex digit, and the same digit with its value-2 bit set (bit 0x2000 of the word).
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kWithBit2 = "23236767ABABEFEF";

}  // namespace

MeterLink::MeterLink(Platform& platform, Waits& waits, LinkFlags& flags, const CommsSettings& comms,
                     SerialPort& comDPM, OutputPanel& panel, MeterPassThrough* passThrough)
    : Simulator(panel),
      platform_(platform),
      waits_(waits),
      flags_(flags),
      comms_(comms),
      comDPM_(comDPM),
      panel_(panel),
      passThrough_(passThrough) {}

void MeterLink::InitMeterModule() {
  Simulator.SeedRandomFromClock();
  SetMeterAddress(std::string(MeterUnit));
  IdentifiedMeterKind = -1;
  MeterName.clear();
  MeterBoardCode.clear();
  MeterIsXmtr = false;
  MeterSCType = -1;
  Simulator.LoadDefaultImage();
}

void MeterLink::SetMeterAddress(const std::string& address) { UnitAddress = address; }

void MeterLink::SendMeterCommand(const std::string& command) {
  if (flags_.SimulationMode()) {
    Simulator.SimulateMeterCommand(command, UnitAddress, MeterReplyBuffer);
    return;
  }
  const std::string frame = "*" + UnitAddress + command + kCarriageReturn;
  if (meterOnOwnPort()) {
    comDPM_.SetRTSEnable(true);
    comDPM_.Input();  // whatever was waiting is stale
    comDPM_.Output(frame);
  } else if (passThrough_) {
    passThrough_->UutSend(frame);
  }
}

bool MeterLink::waitFor(std::int32_t ms, bool endOnCancel, const std::function<bool()>& ready) {
  const std::int32_t start = platform_.Tick();
  while (!ready()) {
    if (endOnCancel && flags_.Cancelled()) return false;
    const std::int32_t elapsed = TickElapsed(start, platform_.Tick());
    if (elapsed >= ms) return false;
    waits_.WaitForEvents(ms - elapsed, comDPM_.Descriptor());
  }
  return true;
}

bool MeterLink::waitForInput(std::int32_t ms, bool endOnCancel) {
  return waitFor(ms, endOnCancel, [this] { return comDPM_.InBufferCount() > 0; });
}

std::string MeterLink::ReadMeterInput() {
  if (flags_.SimulationMode()) return {};
  if (meterOnOwnPort()) return waitForInput(kSilenceMs, true) ? comDPM_.Input() : std::string();
  if (passThrough_) return passThrough_->UutReceive();
  // No route to the meter: nothing can come, but the caller still gets its second so that its loop sleeps.
  waitFor(kSilenceMs, true, [] { return false; });
  return {};
}

std::string MeterLink::ReceiveMeterReply() {
  if (flags_.SimulationMode()) return MeterReplyBuffer;
  ReplyBuffer reply(MeterReplyBuffer, kReplyEnd);
  const std::int32_t start = platform_.Tick();
  std::int32_t lastInput = start;
  while (!flags_.Cancelled()) {
    const std::string chunk = ReadMeterInput();
    if (!chunk.empty()) {
      if (reply.Add(chunk)) break;
      lastInput = platform_.Tick();
      // A meter that keeps sending without a carriage return (still streaming records) is not answering.
      if (TickElapsed(start, lastInput) >= RepeatLimitMs) break;
    } else if (TickElapsed(lastInput, platform_.Tick()) >= kSilenceMs) {
      break;
    }
  }
  comDPM_.SetRTSEnable(false);
  reply.KeepReply();  // what followed the carriage return in the same read is dropped
  return MeterReplyBuffer;
}

void MeterLink::FlushMeterInput() {
  if (flags_.SimulationMode()) return;
  if (meterOnOwnPort()) {
    if (comDPM_.InBufferCount() > 0) comDPM_.Input();
  } else if (passThrough_) {
    passThrough_->UutFlush();
  }
}

void MeterLink::SendMeterA1() { SendMeterCommand("A1"); }

void MeterLink::SendMeterC0() {
  SendMeterCommand("C0");
  waits_.Delay(500);
}

void MeterLink::SendMeterCZ() {
  SendMeterCommand("CZ");
  waits_.Delay(1000);
}

void MeterLink::SendMeterV6() { SendMeterCommand("V6"); }

void MeterLink::WaitMeterRestart() {
  if (IdentifiedMeterKind == CounterKind) {
    WaitCounterRestart();
  } else {
    waits_.Delay(kRestartMs);
  }
}

void MeterLink::restartingAccess(const std::function<void()>& access) {
  ++restartDepth_;
  access();
  WaitMeterRestart();
  --restartDepth_;
  if (auto ended = RestartEnded) ended();
}

void MeterLink::WaitCounterRestart() {
  if (flags_.SimulationMode() || IdentifiedMeterKind != CounterKind) return;
  if (meterOnOwnPort()) {
    if (waitForInput(kCounterRestartMs, false)) comDPM_.Input();
  } else if (passThrough_) {
    passThrough_->DrainCalibratorInput5s();
  }
}

LinkResult MeterLink::EstablishMeter() {
  ++connections_;
  flags_.CancelRequested = false;
  SetMeterAddress(std::string(MeterUnit));
  if (flags_.SimulationMode()) return {};

  if (meterOnOwnPort()) {
    if (comDPM_.PortOpen()) comDPM_.Close();
    comDPM_.SetRTSEnable(true);
    const PortError opened = comDPM_.Open(comms_.DpmPort, InstrumentPortSettings);
    if (!opened.ok()) {
      MeterError = opened.Text;
      return {opened.Number, opened.Text};
    }
    comDPM_.SetDTREnable(true);
  } else if (passThrough_) {
    passThrough_->UutSetPort(std::string(PassThroughBaud));
  } else {
    MeterError = NoPassThroughText;
    return {NoPassThroughError, MeterError};
  }

  SendMeterA1();
  waits_.Delay(200);
  const std::string g = QueryMeter("G", kBytesAddress, 2, "");
  if (g.size() != 4) {
    const LinkResult unanswered = meterOnOwnPort() ? LinkResult::Unanswered(comDPM_, std::string(MeterNotFoundText))
                                                   : LinkResult{LinkResult::NotFound, std::string(MeterNotFoundText)};
    MeterError = unanswered.Text;
    return unanswered;
  }

  SendMeterCommand(std::string(kIdentityQuery));
  ParseMeterIdentity(ReceiveMeterReply());

  // The two bytes go back with bit 0x2000 set, only to a meter we know and only when they are hex throughout.
  const auto digit = kHexDigits.find(g[0]);
  if (IdentifiedMeterKind != -1 && digit != std::string_view::npos && text::IsHex(g, 4)) {
    const int word = IdentifiedMeterKind == CounterKind ? kCounterControlWord : kControlWord;
    WriteNvmWords(word, kWithBit2[digit] + g.substr(1), "");
  }
  return {};
}

}  // namespace tarvix
