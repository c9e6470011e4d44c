#pragma once

namespace tarvix {

// The serial-port choices of section "Comms": module variables of the tables module that the links read.
struct CommsSettings {
  int CalPort = 0;              // 0 none (manual mode), 1 COM1, 2 COM2
  int DpmPort = 0;              // 0 the calibrator's pass-through port, 1 COM1, 2 COM2
  bool AutomaticMode = false;   // CalPort is not 0
  bool UseOutputSwitch = false; // a second meter at unit address "2" switches the signal between V and A
};

}  // namespace tarvix
