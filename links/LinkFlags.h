#pragma once

namespace tarvix {

// Flags every link and page reads.
struct LinkFlags {
  bool HardwarePresent = true;  // False: both instruments are the built-in simulators
  bool CancelRequested = false; // ends every receive, repeat and poll of the links at its next check
  // The operator left the page while its request waited. The request ends at its next check and sends no output and
  // writes no word any more; unlike CancelRequested no page clears it: the main window does, once the request has
  // returned and the page the operator chose starts.
  bool RequestAbandoned = false;

  bool Cancelled() const { return CancelRequested || RequestAbandoned; }

  bool SimulationMode() const { return !HardwarePresent; }
};

}  // namespace tarvix
