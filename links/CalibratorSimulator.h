#pragma once

#include <string>

namespace tarvix {

// The calibrator inside the program in simulation mode: just enough of the command set for the output control to
// run (error query, output command, operate query, output query), answering at once.
class CalibratorSimulator {
 public:
  std::string SimCalOutput;     // everything after the first blank of the last "OUT" command, trimmed
  std::string SimCalOperState;  // "1" after an "OUT" with "OPER", "0" after one with "STBY"

  // An answer replaces `replyBuffer`; commands without an answer leave it as it was.
  void SimulateCalibratorCommand(const std::string& command, std::string& replyBuffer);

 private:
  std::string outputReply() const;
};

}  // namespace tarvix
