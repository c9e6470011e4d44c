#pragma once

namespace tarvix {

// The serial-port choices of section "Comms": module variables of the tables module that the links read. They
// start as the section's defaults: calibrator on COM2, meter on COM1, output switch in use.
struct CommsSettings {
  int CalPort = 2;              // 0 none (manual mode), 1 COM1, 2 COM2
  int DpmPort = 1;              // 0 the calibrator's pass-through port, 1 COM1, 2 COM2
  bool AutomaticMode = true;    // CalPort is not 0
  bool UseOutputSwitch = true;  // a second meter at unit address "2" switches the signal between V and A
};

}  // namespace tarvix
