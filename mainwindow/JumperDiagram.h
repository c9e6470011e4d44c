#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

namespace tarvix {

class Tables;

class frmTarvix;

// The jumper drawings: one per JumperBlock, inside the main window's fraJumperBlock frames. Each shows the board's
// jumper headers pin by pin with the shunts the range under test needs, a caption naming the range and, under each
// header, the letters of the shunt positions to fit. Every call redraws a whole block; nothing else is kept.
class JumperDiagram {
 public:
  // A block shown on the page stands with its right edge here, this far down the window.
  static constexpr forms::Twips DiagramRightEdge = 11300;
  static constexpr forms::Twips DiagramTop = 600;

  // Reads the board type from `CurrentSCType` (the tables' current board type) and the rest from the main window.
  JumperDiagram(frmTarvix& main, const Tables& tables);
  JumperDiagram(const JumperDiagram&) = delete;
  JumperDiagram& operator=(const JumperDiagram&) = delete;

  // Places the current board's block at the right of the page, docks the wiring diagram to its left when that is
  // on the page, and draws the block for `range`. A range outside the board's table draws a blank block.
  void ShowJumpers(int range);

  void ShowJumpersDC(int range);
  void ShowJumpersAC(int range);
  void ShowJumpersLC(int range);
  void ShowJumpersTC(int range);
  void ShowJumpersVF(int range);
  void ShowJumpersAnalogOut(int range);
  void ShowJumpersAC3(int range);
  void ShowJumpersTemp(int range);
  void ShowJumpersRTD(int range);

  // The extra two-pin "DC" header of the AC2 board: shunted or bare. Its visibility stays as ShowJumpersAC left it.
  void ShowA3Pictures(bool flag);

  // The controls of the drawings, in the blocks' frames.
  forms::ControlArray<forms::Label> lblRange{"lblRange"};
  forms::ControlArray<forms::Frame> fraJ{"fraJ"};
  forms::ControlArray<forms::Label> lblJJ{"lblJJ"};
  forms::ControlArray<forms::Label> lblJmprE{"lblJmprE"};
  forms::ControlArray<forms::Label> lblJmprA{"lblJmprA"};
  forms::ControlArray<forms::Label> lblAC3E{"lblAC3E"};
  forms::ControlArray<forms::Label> lblJmprTemp{"lblJmprTemp"};
  forms::ControlArray<forms::Image> imgE1{"imgE1"};
  forms::ControlArray<forms::Image> imgE2{"imgE2"};
  forms::ControlArray<forms::Image> imgE3{"imgE3"};
  forms::ControlArray<forms::Image> imgA1{"imgA1"};
  forms::ControlArray<forms::Image> imgA2{"imgA2"};
  forms::ControlArray<forms::Image> imgA3{"imgA3"};
  forms::ControlArray<forms::Image> imgLC{"imgLC"};
  forms::ControlArray<forms::Image> imgTC{"imgTC"};
  forms::ControlArray<forms::Image> imgVF{"imgVF"};
  forms::ControlArray<forms::Image> imgAna{"imgAna"};
  forms::ControlArray<forms::Image> imgAC3E1{"imgAC3E1"};
  forms::ControlArray<forms::Image> imgAC3E2{"imgAC3E2"};
  forms::ControlArray<forms::Image> imgTemp{"imgTemp"};
  forms::ControlArray<forms::Image> imgRTD{"imgRTD"};

 private:
  frmTarvix& main_;
  const Tables& tables_;
  bool built_{build()};

 public:
  // Controls that are no array; they exist once the headers are built.
  forms::Frame& fraAC3;
  forms::Label& lblJmprLC;
  forms::Label& lblJmprVF;
  forms::Label& lblJmprAna;
  forms::Label& lblJmprRTD;

 private:
  bool build();
};

}  // namespace tarvix
