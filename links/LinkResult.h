#pragma once

#include <string>

#include "platform/serial/SerialPort.h"

namespace tarvix {

// The outcome of opening an instrument link: Number 0 the instrument answered (or there was nothing to open),
// 99 it did not answer, any other number an error raised while opening or talking. Text is the link's error text
// (empty on success).
struct LinkResult {
  static constexpr int NotFound = 99;

  int Number = 0;
  std::string Text;

  bool ok() const { return Number == 0; }

  // An instrument that did not answer on a port that failed under the commands: the port's error, so that the
  // technician checks the adapter rather than the instrument; "not found" with `notFoundText` otherwise.
  static LinkResult Unanswered(const SerialPort& port, const std::string& notFoundText) {
    if (port.LastErrorNumber() != 0) return {port.LastErrorNumber(), port.LastError()};
    return {NotFound, notFoundText};
  }
};

}  // namespace tarvix
