#pragma once

namespace tarvix {

// Flags every link and page reads.
struct LinkFlags {
  bool HardwarePresent = true;  // False: both instruments are the built-in simulators
  bool CancelRequested = false; // ends every receive, repeat and poll of the links at its next check

  bool SimulationMode() const { return !HardwarePresent; }
};

}  // namespace tarvix
