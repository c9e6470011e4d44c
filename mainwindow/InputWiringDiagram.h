#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/Shape.h"

namespace tarvix {

class Tables;

class frmTarvix;

// The meter's input terminal block inside the main window's fraInputs: three terminal blocks, six pins with their
// names, a caption and up to seventeen wires showing where the calibrator leads or the sensor go. Every call redraws
// it from the board type, the range the page gives and the step running; it keeps nothing of its own.
class InputWiringDiagram {
 public:
  // Reads the board type from `CurrentSCType` (the tables' current board type) and the rest from the main window.
  InputWiringDiagram(frmTarvix& main, const Tables& tables);
  InputWiringDiagram(const InputWiringDiagram&) = delete;
  InputWiringDiagram& operator=(const InputWiringDiagram&) = delete;

  // Which of the eleven terminal layouts (0..10) the board shows for `range`; a negative range gives bare pins.
  int InputTerminalLayout(int range) const;
  // Draws the diagram for `range` and puts it on the page, directly left of the jumper drawing when that is shown.
  void ShowInputConnections(int range);
  // On the AC3 board, the reminder to change the input cable when `range` needs another cable than the one last
  // announced (kept in the main window's CableKindShown); otherwise "".
  std::string AcCableMessage(int range);

  forms::ControlArray<forms::Shape> shpInpBlk{"shpInpBlk"};
  forms::ControlArray<forms::Shape> shpInpPin{"shpInpPin"};
  forms::ControlArray<forms::Label> lblInp{"lblInp"};
  forms::ControlArray<forms::Line> lnInp{"lnInp"};

 private:
  frmTarvix& main_;
  const Tables& tables_;

 public:
  forms::Label& lblInput;
};

}  // namespace tarvix
