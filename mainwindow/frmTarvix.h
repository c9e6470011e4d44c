#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "links/LinkFlags.h"
#include "links/Waits.h"
#include "mainwindow/InputWiringDiagram.h"
#include "mainwindow/JumperDiagram.h"
#include "platform/Platform.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TabStrip.h"
#include "tables/Tables.h"

namespace tarvix {

// The main window: its form, the controls every page shares, the main-window fields and the framework functions
// the pages call back into. The insides of the pages belong to the units that run them.
class frmTarvix {
 public:
  static constexpr int PageCount = 19;
  static constexpr int ProcButtonCount = 17;
  static constexpr forms::Twips PageLeft = 1760;

  frmTarvix(Platform& platform, Waits& waits, LinkFlags& flags, Tables& tables);
  frmTarvix(const frmTarvix&) = delete;
  frmTarvix& operator=(const frmTarvix&) = delete;

  forms::Form& Form() { return form_; }
  Platform& platform() const { return platform_; }

  // Start-up and quit.
  void Form_Load();
  void InitGrids();
  void cmdQuit_Click();
  // The window title for a version: "Tarvix - Version 3.0" or "... 3.0.5".
  static std::string WindowTitle(const Version& version);

  // Makes `page` the only visible page and parks the jumper, wiring and value panels; outside 0..18 hides all.
  void ShowCalibPage(int page);

  // The jumper and input wiring drawings of the procedure pages.
  JumperDiagram& jumpers() { return *jumpers_; }
  InputWiringDiagram& inputWiring() { return *inputWiring_; }

 private:
  Platform& platform_;
  Waits& waits_;
  LinkFlags& flags_;
  Tables& tables_;
  forms::Form form_;

 public:
  // Shared controls. Declared after the form: each is created in it, in this order (which is the drawing order).
  forms::TabStrip& tabCalib{form_.Add<forms::TabStrip>("tabCalib", nullptr)};
  forms::ControlArray<forms::Frame> fraCalib{"fraCalib"};

 private:
  // The pages come right after the tab strip, beneath the shared controls, and before the grids placed on them.
  bool pagesBuilt_{buildPages()};

 public:
  forms::ControlArray<forms::CommandButton> cmdCalib{"cmdCalib"};
  forms::CommandButton& cmdSetup{form_.Add<forms::CommandButton>("cmdSetup", &tabCalib)};
  forms::CommandButton& cmdQuit{form_.Add<forms::CommandButton>("cmdQuit", &tabCalib)};

  forms::Frame& fraCalOut{form_.Add<forms::Frame>("fraCalOut", &tabCalib)};
  forms::Label& lblCalOut{form_.Add<forms::Label>("lblCalOut", &fraCalOut)};
  forms::Shape& shpOutput{form_.Add<forms::Shape>("shpOutput", &fraCalOut)};
  forms::Label& lblOutput{form_.Add<forms::Label>("lblOutput", &fraCalOut)};
  forms::Shape& shpFlag{form_.Add<forms::Shape>("shpFlag", &fraCalOut)};
  forms::Label& lblFlag{form_.Add<forms::Label>("lblFlag", &fraCalOut)};
  forms::Label& lblAssumed{form_.Add<forms::Label>("lblAssumed", &fraCalOut)};
  forms::Label& lblSwitch{form_.Add<forms::Label>("lblSwitch", &fraCalOut)};

  forms::Frame& fraSim{form_.Add<forms::Frame>("fraSim", &tabCalib)};
  forms::Label& lblRev{form_.Add<forms::Label>("lblRev", &fraSim)};
  forms::Shape& shpSim{form_.Add<forms::Shape>("shpSim", &fraSim)};
  forms::Label& lblSim{form_.Add<forms::Label>("lblSim", &fraSim)};

  forms::Frame& fraTabSelect{form_.Add<forms::Frame>("fraTabSelect", &tabCalib)};
  forms::ControlArray<forms::Label> lblAA{"lblAA"};
  forms::ControlArray<forms::OptionButton> optTabSelect{"optTabSelect"};

  forms::ControlArray<forms::Frame> fraJumperBlock{"fraJumperBlock"};
  forms::Frame& fraInputs{form_.Add<forms::Frame>("fraInputs", &tabCalib)};
  forms::Frame& fraNVMemVals{form_.Add<forms::Frame>("fraNVMemVals", &tabCalib)};

  forms::FlexGrid& msgFC{form_.Add<forms::FlexGrid>("msgFC", &fraCalib(3))};
  forms::FlexGrid& msgFCAvg{form_.Add<forms::FlexGrid>("msgFCAvg", &fraCalib(3))};
  forms::FlexGrid& msgCalibGrid{form_.Add<forms::FlexGrid>("msgCalibGrid", &fraCalib(4))};
  forms::FlexGrid& msgOffset{form_.Add<forms::FlexGrid>("msgOffset", &fraCalib(5))};
  forms::FlexGrid& msgGain{form_.Add<forms::FlexGrid>("msgGain", &fraCalib(5))};
  forms::FlexGrid& msgVF{form_.Add<forms::FlexGrid>("msgVF", &fraCalib(13))};
  forms::FlexGrid& msgVFNom{form_.Add<forms::FlexGrid>("msgVFNom", &fraCalib(14))};

  // Main-window fields.
  bool SimToggleAllowed = true;
  bool ReidentifyOnTabClick = true;
  int RememberedACType = 6;
  int RememberedTCType = 3;
  std::string SavedConfig;
  int CurrentButton = -1;
  bool TabClicksIgnored = true;
  bool CommsEstablished = false;
  bool QuitRequested = false;
  int CurrentStepCode = -1;    // the step of the procedure running, -1 none
  int CurrentJumperBlock = 0;  // the jumper drawing of the current board
  int DiagramRange = 0;        // the range the range page's drawings show
  int CableKindShown = -1;     // the AC3 input cable last announced, -1 none

  // Grid layout values for the procedure pages (twips or row counts).
  std::int32_t CalGridRowHeight = 0;
  std::int32_t CalGridTurnoverRowHeight = 0;
  std::int32_t CalGridRows = 0;
  std::int32_t CalGridTurnoverRows = 0;
  std::int32_t RatioGridRowHeight = 0;
  std::int32_t RatioGridRows = 0;
  std::int32_t VFGridRowHeight = 0;
  std::int32_t VFGridRows = 0;

 private:
  bool buildPages();
  void layOutSharedControls();
  void layOutGrids();
  bool quitting_ = false;
  // Built once the frames they draw in exist.
  std::unique_ptr<JumperDiagram> jumpers_;
  std::unique_ptr<InputWiringDiagram> inputWiring_;
};

}  // namespace tarvix
