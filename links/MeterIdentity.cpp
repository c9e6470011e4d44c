#include <algorithm>

#include "links/MeterLink.h"
#include "platform/Text.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace {

constexpr int kIdentityWord = 0x6D;
constexpr int kBoardWord = 0x15;  // low byte the board code, high byte the CONFIG field
constexpr int kRangeWord = 0x10;
constexpr int kFilterWord = 0x11;  // high byte OPTIONS, low byte FILTER
constexpr int kOptionsByte = 0x30;
constexpr int kScaleWordsAddress = 5;  // words 5..3: OFFSET and SCALE
constexpr int kSwitchUnitWordsAddress = 5;
constexpr int kThermocoupleType = 3;
constexpr int kVFType = 4;

constexpr std::string_view kScaleWordsBase = "000000100000";
constexpr std::string_view kSwitchUnitStart = "000000100000001000001000";
constexpr int kSwitchAmpsPosition = 11111;
constexpr std::string_view kDefaultControlWord = "21D1";
constexpr std::string_view kDefaultFilterCode = "00116";
constexpr int kDefaultScale = 4;
constexpr std::string_view kFilterLowDigits = "0123456789A";
constexpr std::string_view kDefaultFilterByte = "38";
constexpr std::string_view kUnknownMeterName = "???";
constexpr std::string_view kXmtrSuffix = " Xmtr";

std::string_view kindName(int kind) {
  switch (kind) {
    case 1: return "DPM";
    case 2: return "WtMtr";
    case 3: return "CTR";
    default: return {};
  }
}

// The revision as letters: 1 "A" .. 26 "Z", then "2A" .. "2Z", "3A" and so on.
std::string revisionText(int r) {
  int rounds = 0;
  while (r > 26) {
    r -= 26;
    ++rounds;
  }
  std::string out;
  if (rounds > 0) out += static_cast<char>(49 + rounds);
  out += static_cast<char>(64 + r);
  return out;
}

int scTypeForBoard(const std::string& board, const std::string& rangeCode) {
  if (board == "01") return !rangeCode.empty() && (rangeCode[0] == '4' || rangeCode[0] == '5') ? 7 : 0;
  return SCTypeOfBoardCode(board);
}

// A thermocouple board is told from a temperature board by the range: "6x" ranges sit on board "01".
std::string thermoBoardCode(const std::string& rangeCode) {
  return !rangeCode.empty() && rangeCode[0] == '6' ? "01" : "31";
}

}  // namespace

std::string MeterLink::ReadRangeCode() {
  const std::string word = ReadNvmWords(kRangeWord, 1, "");
  return word.size() == 4 ? word.substr(2) : "00";
}

void MeterLink::WriteRangeCode(const std::string& code) { WriteNvmWords(kRangeWord, "00" + code, ""); }

void MeterLink::ReadMeterIdentity() {
  restartingAccess([this] { ParseMeterIdentity(QueryMeter("X", kIdentityWord, 1, "")); });
}

void MeterLink::ParseMeterIdentity(const std::string& identityWord) {
  MeterRevisionCode = -1;
  IdentifiedMeterKind = -1;
  MeterIsXmtr = false;
  MeterRevision.clear();  // never the revision of a meter read before
  if (text::IsHex(identityWord, 4)) {
    MeterRevisionCode = static_cast<int>(*text::ParseHex(identityWord.substr(0, 2)));
    MeterRevision = revisionText(MeterRevisionCode);
    const int kind = static_cast<int>(*text::ParseHex(identityWord.substr(2, 2)));
    if (kind >= 1 && kind <= 3) {
      IdentifiedMeterKind = kind;
    } else if (kind >= 5 && kind <= 7) {
      MeterIsXmtr = true;
      IdentifiedMeterKind = kind - 4;
    }
  }
  BuildMeterName();
}

void MeterLink::BuildMeterName() {
  const std::string_view name = kindName(IdentifiedMeterKind);
  if (name.empty()) {
    MeterName = kUnknownMeterName;
    return;
  }
  MeterName = name;
  if (MeterIsXmtr) MeterName += kXmtrSuffix;
}

void MeterLink::IdentifySignalConditioner() {
  MeterSCType = -1;
  ReadMeterIdentity();
  if (IdentifiedMeterKind == CounterKind) {
    MeterSCType = kVFType;
    return;
  }
  const std::string board = ReadNvmWords(kBoardWord, 1, "Z");
  const std::string rangeCode = ReadRangeCode();
  if (board.size() == 4) {
    MeterBoardCode = board.substr(2);
    MeterSCType = scTypeForBoard(MeterBoardCode, rangeCode);
  }
}

bool MeterLink::SetMeterIdentity(int kind, bool xmtr, int scType, const std::string& boardCode) {
  // The meter restarts after each access as the kind it is now told it is.
  IdentifiedMeterKind = kind;
  WriteSequence([&] {
    const std::string kindDigits = std::to_string(xmtr ? kind + 4 : kind);
    WriteNvmLowByte(kIdentityWord, std::string{'0', kindDigits.back()});
    if (kind != CounterKind) {
      const std::string rangeCode = DefaultRangeCode(scType);
      if (!rangeCode.empty()) WriteRangeCode(rangeCode);
      WriteNvmLowByte(kBoardWord, boardCode);
    }
  });
  // A write gets no reply: what the meter reads back is what it is. One that missed a write is no board of the
  // choice, and every table would be chosen by a board it does not have.
  IdentifySignalConditioner();
  const bool held = IdentifiedMeterKind == kind && MeterIsXmtr == xmtr && MeterSCType == scType &&
                    (kind == CounterKind || MeterBoardCode == boardCode);
  if (!held) {
    MeterSCType = -1;
    return false;
  }
  MeterBoardCode = boardCode;  // a counter keeps the board code it had before
  return true;
}

std::string MeterLink::DefaultRangeCode(int scType) {
  switch (scType) {
    case 0: return "60";
    case 1: case 5: case 6: return "80";
    case 2: return "C0";
    case 3: case 7: return "40";
    case 8: return "50";
    default: return {};
  }
}

void MeterLink::WriteNvmLowByte(int address, const std::string& lowByte) {
  if (lowByte.size() != 2) return;
  const std::string word = ReadNvmWords(address, 1, "");
  if (word.size() == 4) WriteNvmWords(address, word.substr(0, 2) + lowByte, "");
}

void MeterLink::WriteRangeAndBoardCode(const std::string& rangeCode) {
  const std::string kept = ReadNvmWords(0x14, 4, "");
  if (kept.size() != 16) return;  // a missing word would shift the others into the wrong addresses
  WriteNvmWords(kBoardWord, "00" + thermoBoardCode(rangeCode) + kept + "00" + rangeCode, "");
}

std::string MeterLink::EncodeFilterCode(const std::string& filterCode) {
  if (filterCode.size() != 5) return std::string(kDefaultFilterByte);
  int high = 0;
  for (int i = 0; i < 4; ++i) {
    if (filterCode[static_cast<std::size_t>(i)] != '0') high |= 8 >> i;
  }
  const char low = kFilterLowDigits.find(filterCode[4]) != std::string_view::npos ? filterCode[4] : '8';
  return text::HexDigits(high, 1) + low;
}

bool MeterLink::WriteFilterCode(const std::string& filterCode) {
  const std::string options = ReadMeterBytes(kOptionsByte, 1);
  if (options.size() != 2) return false;
  WriteNvmWords(kFilterWord, options + EncodeFilterCode(filterCode), "");
  return true;
}

std::string MeterLink::ScaleWords(int value) {
  std::string hex = text::HexDigits(value & 0xFFFF, 4);
  hex.erase(0, std::min(hex.find_first_not_of('0'), hex.size() - 1));
  return std::string(kScaleWordsBase.substr(0, kScaleWordsBase.size() - hex.size())) + hex;
}

void MeterLink::WriteScaleWords(int value) {
  ScaleValue = value;
  WriteNvmWords(kScaleWordsAddress, ScaleWords(value), "");
}

void MeterLink::SetScaleWords(int value) { WriteScaleWords(value); }

bool MeterLink::WriteRangeConfig(const std::string& filterCode, const std::string& rangeCode, int scaleValue,
                                 int currentSCType) {
  bool written = false;
  WriteSequence([&] {
    const std::string options = ReadMeterBytes(kOptionsByte, 1);
    if (filterCode.size() != 5 || options.size() != 2) return;
    const std::string filterWord = options + EncodeFilterCode(filterCode);
    ScaleValue = scaleValue;
    if (currentSCType != kThermocoupleType) {
      WriteNvmWords(kFilterWord, filterWord + "00" + rangeCode, "Z");
    } else {
      const std::string kept = ReadNvmWords(0x14, 3, "");
      if (kept.size() != 12) return;  // a missing word would shift the others into the wrong addresses
      WriteNvmWords(kBoardWord, "00" + thermoBoardCode(rangeCode) + kept + filterWord + "00" + rangeCode, "Z");
    }
    WriteNvmWords(kScaleWordsAddress, ScaleWords(scaleValue), "");
    written = true;
  });
  return written;
}

void MeterLink::ResetMeterDefaults() {
  WriteSequence([&] {
    WriteNvmWords(kControlWord, std::string(kDefaultControlWord), "");
    WriteFilterCode(std::string(kDefaultFilterCode));
    WriteScaleWords(kDefaultScale);
  });
}

// The switch unit restarts like a panel meter, also while a counter is under calibration. Its restart wait runs
// with the meter addressed again: a handler inside it (Quit setting the SCALE) talks to the meter, not to the switch.
void MeterLink::sendSwitchPosition(const std::string& mode, const std::string& words) {
  SetMeterAddress(std::string(SwitchUnit));
  CommandMeter("W", kSwitchUnitWordsAddress, static_cast<int>(words.size() / 4), words);
  SetMeterAddress(std::string(MeterUnit));
  SwitchMode = mode;
  switchState_ = SwitchState::Sent;
  waits_.Delay(kRestartMs);
}

void MeterLink::ResetSwitchUnit() {
  if (flags_.SimulationMode()) panel_.SetSwitchLabelVisible(true);
  sendSwitchPosition("V", std::string(kSwitchUnitStart));
}

void MeterLink::SetSwitchMode(const std::string& mode) {
  if (mode == SwitchMode && switchState_ != SwitchState::Unknown) return;
  const std::string position = "00000" + text::HexDigits(mode == "V" ? 0 : kSwitchAmpsPosition, 4);
  sendSwitchPosition(mode, position.substr(position.size() - 6) + "100000");
}

// A drop-out that took the switch's write with it shows as the meter's silence after it. Once the meter has
// answered, the switch keeps its position in its memory through later drop-outs.
void MeterLink::noteMeterAnswer(bool answered) {
  if (switchState_ != SwitchState::Sent || (!answered && flags_.Cancelled())) return;
  switchState_ = answered ? SwitchState::Confirmed : SwitchState::Unknown;
}

}  // namespace tarvix
