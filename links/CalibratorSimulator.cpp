/*
 * Simulates the calibrator's replies by each command's first word: ERR? answers no error, OUT
 * keeps its argument and sets the operate state from an OPER or STBY in it, OUT? builds a reply
 * from that kept setting, and OPER? returns the state. Any other word leaves the reply buffer
 * alone, so a caller sees the previous reply there.
 */
#include "links/CalibratorSimulator.h"

#include <cmath>
#include <string_view>

#include "links/CalibratorTexts.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

void CalibratorSimulator::SimulateCalibratorCommand(const std::string& command, std::string& replyBuffer) {
  const auto blank = command.find(' ');
  // With no blank, substr to npos takes the whole command as the word.
  const std::string word = command.substr(0, blank);
  if (word == calcmd::ErrorQuery) {
    replyBuffer = "0,\"No Error\"";
  } else if (word == calcmd::Output) {
    SimCalOutput = blank == std::string::npos ? std::string() : text::Trim(command.substr(blank + 1));
    if (contains(SimCalOutput, calcmd::Operate)) {
      SimCalOperState = '1';
    } else if (contains(SimCalOutput, calcmd::Standby)) {
      SimCalOperState = '0';
    }
  } else if (word == calcmd::OutputQuery) {
    replyBuffer = outputReply();
  } else if (word == calcmd::OperateQuery) {
    replyBuffer = SimCalOperState;
  }
}

std::string CalibratorSimulator::outputReply() const {
  double v = text::Val(SimCalOutput);
  std::string unit;
  if (contains(SimCalOutput, "CEL")) {
    unit = "CEL";
  } else if (contains(SimCalOutput, "FAR")) {
    unit = "FAR";
  } else if (contains(SimCalOutput, "OHM")) {
    unit = "OHM";
    // A K anywhere in the setting scales the value, so "1.5 KOHM" answers 1500 ohms.
    if (contains(SimCalOutput, "K")) v *= 1000;
  } else {
    // Every setting that names no temperature, ohms or V is answered in amps.
    unit = contains(SimCalOutput, "V") ? 'V' : 'A';
    const auto q = SimCalOutput.find(unit);
    // Only an m right before the unit divides: "100 mV" answers 0.1 V.
    if (q != std::string::npos && q > 0 && SimCalOutput[q - 1] == 'm') v /= 1000;
  }
  return text::Scientific(v, 4) + "," + unit + ",0E+00,0,0.00E+00";
}

}  // namespace tarvix
