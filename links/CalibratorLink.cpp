#include "links/CalibratorLink.h"

#include <string>

#include "links/CalibratorTexts.h"
#include "links/PortSettings.h"
#include "links/ReplyBuffer.h"
#include "platform/Text.h"
#include "tables/RangeNames.h"

namespace tarvix {

namespace {

constexpr std::string_view kNotFound = "Calibrator not found";
constexpr std::string_view kApplyText = "Apply an accurate input signal of ";
constexpr std::string_view kApplyTextEnd = " to the Meter";
constexpr std::string_view kApplyTitle = "Apply Input Signal";
constexpr std::string_view kRemoveText = "Remove any input signal from the meter";
constexpr std::string_view kRemoveTitle = "Remove Input";
constexpr std::string_view kReplyEnd = "\r\n";
constexpr std::string_view kUnconfirmedStandbyText =
    "The calibrator did not confirm its standby: its output may still be live.\r\n"
    "Switch the calibrator's output off by hand.";
constexpr std::string_view kUnconfirmedStandbyTitle = "Calibrator Output";

constexpr int kOutputAttempts = 5;
constexpr int kPollsPerAttempt = 5;
constexpr std::int32_t kPollIntervalMs = 500;
// A queue that never reports "no error" is a calibrator that keeps talking; its first reply is what matters.
constexpr int kErrorRepliesMax = 32;
// Long enough for the slowest output change; a calibrator quiet or babbling beyond it is not answering.
constexpr std::int32_t kUnansweredLimitMs = 30000;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// True when the text starts, after blanks, with a number (an optional sign, then a digit or a point and a digit).
bool hasLeadingNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The calibrator's answer to "ERR?": an error number, a comma and a quoted text (0,"No error"). Line noise may stand
// before it; anything else is some other device, or none.
bool isErrorReply(std::string_view answer) {
  const std::string reply = text::Trim(answer);
  const auto comma = reply.find(",\"");
  if (comma == std::string::npos || reply.size() < comma + 3 || reply.back() != '"') return false;
  return comma > 0 && reply[comma - 1] >= '0' && reply[comma - 1] <= '9';
}

}  // namespace

CalibratorLink::CalibratorLink(Platform& platform, Waits& waits, LinkFlags& flags, const CommsSettings& comms,
                               SerialPort& comCAL, OutputPanel& panel)
    : platform_(platform), waits_(waits), flags_(flags), comms_(comms), comCAL_(comCAL), panel_(panel) {}

// A text from outside the program (a typed value, a settings value) becomes part of a command line: a control
// character would end or corrupt the line and ";" would start a command of its own, so neither passes.
std::string CalibratorLink::commandArgument(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F && c != ';') out += c;
  }
  return out;
}

LinkResult CalibratorLink::EstablishCalibrator() {
  CalOutputAC = false;
  CalOutputSafe = false;
  if (flags_.SimulationMode() || comms_.CalPort == 0) return {};
  if (comCAL_.PortOpen()) comCAL_.Close();
  const PortError opened = comCAL_.Open(comms_.CalPort, InstrumentPortSettings);
  if (!opened.ok()) {
    CalibratorError = opened.Text;
    return {opened.Number, opened.Text};
  }
  ResetCalibrator();
  SetCalibratorRemote();
  if (!isErrorReply(QueryCalibratorError())) {
    const LinkResult unanswered = LinkResult::Unanswered(comCAL_, std::string(kNotFound));
    CalibratorError = unanswered.Text;
    return unanswered;
  }
  return {};
}

void CalibratorLink::SendCalibratorCommand(std::string_view command) {
  // A request the operator left sends nothing more: the output stays as the way off's standby left it, and so do
  // the calibrator's settings the next page finds.
  if (flags_.RequestAbandoned) return;
  sendLine(command);
}

void CalibratorLink::sendLine(std::string_view command) {
  if (flags_.SimulationMode()) {
    Simulator.SimulateCalibratorCommand(std::string(command), CalReplyBuffer);
    return;
  }
  // Whatever waits now is a late answer to an earlier command; read later, it would pass for this command's answer.
  if (comCAL_.InBufferCount() > 0) comCAL_.Input();
  std::string line(command);
  line += '\n';
  comCAL_.Output(line);
}

std::string CalibratorLink::ReadCalibratorInput() {
  const std::int32_t start = platform_.Tick();
  while (comCAL_.InBufferCount() == 0) {
    const std::int32_t elapsed = TickElapsed(start, platform_.Tick());
    if (elapsed >= CalReadTimeout) return {};
    waits_.WaitForEvents(CalReadTimeout - elapsed, comCAL_.Descriptor());
  }
  return comCAL_.Input();
}

std::string CalibratorLink::ReadCalibratorInput1s() {
  CalReadTimeout = 1000;
  return ReadCalibratorInput();
}

void CalibratorLink::DrainCalibratorInput5s() {
  CalReadTimeout = 5000;
  ReadCalibratorInput();
}

bool CalibratorLink::unansweredTooLong(std::int32_t start) {
  return TickElapsed(start, platform_.Tick()) >= kUnansweredLimitMs;
}

// A cancel ends the waits for readings and replies, but never the confirmation of a standby already sent: cut short,
// that standby could only be taken for unknown, and the operator told to switch off an output that is off. Only a
// way off ends it, whose own standby, confirmed, then stands for it.
bool CalibratorLink::waitEnded(bool standby) const {
  return standby ? flags_.RequestAbandoned : flags_.Cancelled();
}

std::string CalibratorLink::ReceiveCalibratorReply() { return receiveReply(false); }

std::string CalibratorLink::receiveReply(bool standby) {
  if (flags_.SimulationMode()) return CalReplyBuffer;
  ReplyBuffer reply(CalReplyBuffer, kReplyEnd);
  const std::int32_t start = platform_.Tick();
  while (!waitEnded(standby)) {
    const std::string chunk = ReadCalibratorInput1s();
    if (chunk.empty()) break;
    if (reply.Add(chunk) || unansweredTooLong(start)) break;
  }
  reply.KeepReply();
  return CalReplyBuffer;
}

void CalibratorLink::ResetCalibrator() {
  if (automatic()) SendCalibratorCommand(calcmd::Reset);
  CalOutputSafe = true;
}

void CalibratorLink::SetCalibratorRemote() {
  if (automatic()) SendCalibratorCommand(calcmd::Remote);
}

void CalibratorLink::SetCalibratorLocal() {
  if (automatic()) SendCalibratorCommand(calcmd::Local);
}

void CalibratorLink::ReleasePort() {
  if (!comCAL_.PortOpen()) return;
  // The port may still be open after the operator chose manual mode: the calibrator on it goes back to local
  // control all the same.
  if (!flags_.SimulationMode()) SendCalibratorCommand(calcmd::Local);
  comCAL_.Close();
}

std::string CalibratorLink::QueryCalibratorError() {
  SendCalibratorCommand(calcmd::ErrorQuery);
  std::string reply = ReceiveCalibratorReply();
  const std::string first = reply;
  for (int replies = 1; replies < kErrorRepliesMax && !reply.empty() && !reply.starts_with(calcmd::NoErrorPrefix) &&
                        !flags_.Cancelled();
       ++replies) {
    SendCalibratorCommand(calcmd::ErrorQuery);
    reply = ReceiveCalibratorReply();
  }
  return first;
}

// The first reply that is not empty, trimmed; "" when the wait ended or when none comes within the limit.
std::string CalibratorLink::receiveOperState(bool standby) {
  const std::int32_t start = platform_.Tick();
  std::string reply = text::Trim(receiveReply(standby));
  // The simulator's answer cannot change by reading it again.
  while (reply.empty() && !waitEnded(standby) && !flags_.SimulationMode() && !unansweredTooLong(start)) {
    reply = text::Trim(receiveReply(standby));
  }
  return reply;
}

void CalibratorLink::SetCalibratorOutput(const std::string& setting, std::string_view mode) {
  const std::string s = commandArgument(setting);
  // A standby request goes out even after a Stop: cancelling it could leave a live output behind.
  const bool standby = mode == calcmd::Standby;
  // Left by the operator, a request changes nothing: the output is the way off's standby, in force when confirmed.
  const auto abandoned = [this, standby] { CalOutputConfirmed = standby && CalOutputSafe; };
  if (flags_.RequestAbandoned) {
    abandoned();
    return;
  }
  const std::string_view expected = mode == calcmd::Operate ? "1" : "0";
  std::string command(calcmd::Output);
  command.append(" ").append(s).append(calcmd::Separator).append(mode).append(calcmd::Separator).append(calcmd::Wait);

  bool confirmed = false;
  CalOutputConfirmed = false;
  bool sent = false;
  // A poll that got no answer at all in its whole time limit means the calibrator has gone: further attempts would
  // only keep the operator waiting for minutes.
  bool silent = false;
  for (int attempt = 0; attempt < kOutputAttempts && !confirmed && !silent; ++attempt) {
    if (waitEnded(standby)) break;
    if (!flags_.Cancelled()) {
      QueryCalibratorError();
      // A way off taken inside the query has put the output to standby: this request's output must not follow it.
      if (waitEnded(standby)) break;
    }
    // From here the output may be live: a standby requested meanwhile (Quit inside a wait) must not be skipped.
    CalOutputSafe = false;
    if (!sent) {
      ++outputRequestsSent_;
      const auto [value, units] = CalibratorSettingParse(s);
      panel_.ShowCalOutputPending(value, units);
    }
    SendCalibratorCommand(command);
    sent = true;
    for (int poll = 0; poll < kPollsPerAttempt && !confirmed && !silent && !waitEnded(standby); ++poll) {
      waits_.Delay(kPollIntervalMs);
      if (waitEnded(standby)) break;  // a cancelled request asks nothing more
      SendCalibratorCommand(calcmd::OperateQuery);
      const std::string state = receiveOperState(standby);
      confirmed = state == expected;
      silent = state.empty() && !waitEnded(standby);
    }
  }
  // A way off inside this request's waits has sent its standby: nothing more is read.
  if (flags_.RequestAbandoned) {
    abandoned();
    return;
  }
  // A request never sent left the output as it was, yet the next way off still sends its standby.
  if (!sent) {
    CalOutputSafe = false;
    return;
  }
  // A standby confirmed and shown inside this request's waits is the output now.
  if (CalOutputSafe) return;
  if (confirmed && !waitEnded(standby)) {
    if (!showOutput(s, standby)) return;
  } else {
    // What "OUT?" reports is only a setting: an unconfirmed output may be in force or not, whatever it says.
    confirmed = false;
    panel_.ShowCalOutputUnknown();
  }
  CalOutputConfirmed = confirmed;
}

// Shows what "OUT?" reports; a reply without a number shows the requested setting instead, never a false zero.
// False when another request, sent inside the read (a way off's standby, Quit's), has overtaken this one: whether
// confirmed or not, its outcome is what the panel shows and what the link knows of the output; a confirmed
// standby is the output now.
bool CalibratorLink::showOutput(const std::string& requested, bool standby) {
  const std::uint32_t request = outputRequestsSent_;
  SendCalibratorCommand(calcmd::OutputQuery);
  const std::string reply = text::Trim(receiveReply(standby));
  if (CalOutputSafe || outputRequestsSent_ != request) return false;
  const auto comma = reply.find(',');
  const std::string valueText = text::Trim(std::string_view(reply).substr(0, comma));
  if (!hasLeadingNumber(valueText)) {
    const auto [value, units] = CalibratorSettingParse(requested);
    panel_.ShowCalOutput(value, units);
    return true;
  }
  std::string units;
  if (comma != std::string::npos) {
    const auto second = reply.find(',', comma + 1);
    units = text::Trim(std::string_view(reply).substr(comma + 1, second == std::string::npos ? second
                                                                                              : second - comma - 1));
  }
  panel_.ShowCalOutput(text::Val(valueText), units);
  return true;
}

std::pair<double, std::string> CalibratorLink::CalibratorSettingParse(std::string_view setting) {
  const auto blank = setting.find(' ');
  const double value = text::Val(setting.substr(0, blank));
  if (blank == std::string_view::npos) return {value, {}};
  const std::string_view rest = setting.substr(blank + 1);
  std::size_t length = 1;
  if (rest.starts_with('K')) {
    length = 4;
  } else if (rest.starts_with('C') || rest.starts_with('F') || rest.starts_with('O')) {
    length = 3;
  } else if (rest.starts_with('m')) {
    length = 2;
  }
  return {value, std::string(rest.substr(0, length))};
}

void CalibratorLink::ApplyInputSignal(const std::string& setting) {
  CalOutputAC = contains(setting, calcmd::AcMark);
  if (automatic()) {
    SetCalibratorOutput(setting, calcmd::Operate);
    return;
  }
  // A request the operator left asks for no input any more.
  if (flags_.Cancelled()) {
    CalOutputConfirmed = false;
    return;
  }
  CalOutputSafe = false;
  CalOutputConfirmed = true;
  const auto [value, units] = CalibratorSettingParse(setting);
  // Until the operator's OK the input may already be applied.
  panel_.ShowCalOutputPending(value, units);
  std::string prompt(kApplyText);
  prompt.append(setting).append(kApplyTextEnd);
  platform_.MsgBox(prompt, MsgBoxIcon::Exclamation, MsgBoxButtons::OK, kApplyTitle);
  panel_.ShowCalOutput(value, units);
}

void CalibratorLink::RemoveInputSignal() {
  if (!CalOutputSafe) {
    if (automatic()) {
      SetCalibratorOutput(std::string(CalOutputAC ? calcmd::AcRemainder : calcmd::ZeroVolts), calcmd::Standby);
      settleStandby();
      return;
    }
    panel_.ShowCalOutputPending(0, "V");
    platform_.MsgBox(kRemoveText, MsgBoxIcon::Exclamation, MsgBoxButtons::OK, kRemoveTitle);
    panel_.ShowCalOutput(0, "V");
  }
  CalOutputSafe = true;
}

// A standby the calibrator did not confirm is never taken for safe: the output may still be live, so the operator is
// told once to switch it off by hand, and the next way off a page sends it again.
void CalibratorLink::settleStandby() {
  if (CalOutputConfirmed) {
    CalOutputSafe = true;
    unconfirmedStandbyTold_ = false;
    return;
  }
  CalOutputSafe = false;
  if (unconfirmedStandbyTold_) return;
  unconfirmedStandbyTold_ = true;
  platform_.MsgBox(kUnconfirmedStandbyText, MsgBoxIcon::Exclamation, MsgBoxButtons::OK, kUnconfirmedStandbyTitle);
}

void CalibratorLink::StandbyCalibrator() {
  if (!automatic()) {
    CalOutputAC = false;
    RemoveInputSignal();
    return;
  }
  if (!CalOutputSafe || CalOutputAC) {
    CalOutputAC = false;
    SetCalibratorOutput(std::string(calcmd::StandbySetting), calcmd::Standby);
    settleStandby();
  }
}

void CalibratorLink::SetThermocoupleType(int labelIndex) {
  // An index that names no label names no type either: the calibrator keeps the one it has.
  if (automatic() && labelIndex >= 0 && labelIndex < static_cast<int>(TCLabels.size())) {
    SendCalibratorCommand(calcmd::SensorTc);
    SendCalibratorCommand(std::string(calcmd::TcType) + TCLabels[static_cast<std::size_t>(labelIndex)].front());
  }
  ApplyInputSignal(std::string(calcmd::ZeroCelsius));
}

void CalibratorLink::SetRtdPt385() {
  if (automatic()) {
    SendCalibratorCommand(calcmd::SensorRtd);
    SendCalibratorCommand(calcmd::RtdPt385);
  }
  SetZComp(calcmd::FourWire);
}

void CalibratorLink::ApplyTemperatureFar(const std::string& temperature) {
  ApplyInputSignal(temperature + std::string(calcmd::Fahrenheit));
  SetZComp(calcmd::FourWire);
}

void CalibratorLink::SetZComp(std::string_view mode) {
  if (automatic()) SendCalibratorCommand(std::string(calcmd::ZComp) + commandArgument(mode));
}

}  // namespace tarvix
