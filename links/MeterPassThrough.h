#pragma once

#include <string>

namespace tarvix {

// The route of the meter's frames when the meter hangs on the calibrator's pass-through port (DpmPort 0).
// The calibrator link implements it; the meter link only calls it.
class MeterPassThrough {
 public:
  virtual ~MeterPassThrough() = default;
  virtual void UutSetPort(const std::string& baud) = 0;
  virtual void UutFlush() = 0;
  virtual void UutSend(const std::string& frame) = 0;
  // The data of one answer block, possibly empty; empty when cancelled.
  virtual std::string UutReceive() = 0;
  // Waits up to 5000 ms for input on the calibrator port and drops it (a counter's restart output).
  virtual void DrainCalibratorInput5s() = 0;
};

}  // namespace tarvix
