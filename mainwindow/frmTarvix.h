#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <array>
#include <functional>
#include <map>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/OutputPanel.h"
#include "links/RangeMeasurement.h"
#include "links/Waits.h"
#include "mainwindow/InputWiringDiagram.h"
#include "mainwindow/JumperDiagram.h"
#include "mainwindow/dlgSCType.h"
#include "platform/Platform.h"
#include "platform/serial/SerialPort.h"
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

// The instruments the main window drives. The window is built before them (it is their output panel) and uses
// them only from Form_Load on.
struct Instruments {
  MeterLink& meter;
  CalibratorLink& calibrator;
  RangeMeasurement& range;
  SerialPort& comDPM;
  SerialPort& comCAL;
};

// The main window: its form, the controls every page shares, the main-window fields and the framework functions
// the pages call back into. The insides of the procedure pages belong to the units that run them.
class frmTarvix : public OutputPanel {
 public:
  static constexpr int PageCount = 19;
  static constexpr int ProcButtonCount = 17;
  static constexpr forms::Twips PageLeft = 1760;
  static constexpr int SetupPage = 1;
  // The line shown instead of a page that writes by the meter's kind or board while the meter has not said them; a
  // tab's click reads them again.
  static constexpr const char* MeterNotIdentifiedLine =
      "Meter not identified: nothing written.\r\nChoose another tab, then this one.";

  frmTarvix(Platform& platform, Waits& waits, LinkFlags& flags, Tables& tables, Instruments instruments);
  frmTarvix(const frmTarvix&) = delete;
  frmTarvix& operator=(const frmTarvix&) = delete;

  forms::Form& Form() { return form_; }
  Platform& platform() const { return platform_; }
  Waits& waits() const { return waits_; }
  dlgSCType& SCTypeDialog() { return dlgSCType_; }

  // Start-up and quit.
  void Form_Load();
  void InitGrids();
  void cmdQuit_Click();
  // The window title for a version: "Tarvix - Version 3.0" or "... 3.0.5".
  static std::string WindowTitle(const Version& version);

  // Makes `page` the only visible page and parks the jumper, wiring and value panels; outside 0..18 hides all.
  void ShowCalibPage(int page);

  // Set-up page and connection.
  void cmdSetup_Click();
  void optAutomatic_Click();
  void optManual_Click();
  void optCAL_COM1_Click();
  void optCAL_COM2_Click();
  void optDPM_CAL_Click();
  void optDPM_COM1_Click();
  void optDPM_COM2_Click();
  void optSwYes_Click();
  void optSwNo_Click();
  void ApplySetupChoices();
  void cmdEstablish_Click();
  void ResetConnection();
  void ShowSetupGroups(bool flag);
  void IdentifyMeterType();
  void ShowMeterRevision();
  static int SCTypeToTab(int sc);

  // Calibrator-output panel and simulation toggle.
  void ShowCalOutput(double value, const std::string& units) override;
  void ShowCalOutputPending(double value, const std::string& units) override;
  void ShowCalOutputUnknown() override;
  void SetSwitchLabelCaption(const std::string& caption) override;
  void SetSwitchLabelVisible(bool visible) override;
  void ShowSafetyFlag(int level);
  void ShowSimulationMode(bool flag);
  void lblCalOut_Click();
  void lblSim_Click();
  void ApplyCalibratorSignal(const std::string& setting);
  void SelectOutputSwitch(const std::string& units);
  // The level of an output shown as value and unit (after milli scaling, before kilo scaling).
  static int SafetyLevelOf(double value, const std::string& units);
  // What the panel shows for a value and unit: "200.0 mV".
  static std::string OutputText(double value, const std::string& units);

  // Tabs and board sub-types.
  void tabCalib_Click(int previousTab);
  void ShowSubTypeSelector(bool flag);
  void optTabSelect_Click(int index);
  void RefreshTabPage();
  void UpdateTabCaption();

  // Procedure buttons and dispatcher.
  void LoadProcButtons();
  void EnableProcButtons(bool flag);
  // The procedure buttons and Setup as offered, and whether the tabs were: HoldNavigation greys them all and locks
  // the tabs while something runs that none of them may interrupt; RestoreNavigation gives each back its state.
  struct NavigationState {
    std::array<bool, ProcButtonCount> buttons{};
    bool setup = false;
    bool procButtonsEnabled = false;
  };
  NavigationState HoldNavigation();
  void RestoreNavigation(const NavigationState& state);
  void HighlightProcButton(int index);
  // Starts the procedure of button `index` (-1: none, the empty page); on a board tab, none while the meter has not
  // said its kind and board.
  void cmdCalib_Click(int index);
  void NextProcedure();
  // The Done buttons: VF calibration (2), zero adjust (4) and trims (5) first put the output to standby and unlock
  // the procedure buttons; every one then moves to the next procedure.
  void cmdDone_Click(int index);
  // The start procedure of step codes; a code without one shows the empty page.
  void RegisterProcedure(std::initializer_list<int> stepCodes, const std::function<void()>& start);
  // Sets the analog-output page up when its tab is chosen; that page lives above the window, which calls it here.
  std::function<void()> SetupAnaCalPage;

  // The jumper and input wiring drawings of the procedure pages.
  JumperDiagram& jumpers() { return *jumpers_; }
  InputWiringDiagram& inputWiring() { return *inputWiring_; }

 private:
  Platform& platform_;
  Waits& waits_;
  LinkFlags& flags_;
  Tables& tables_;
  Instruments instruments_;
  forms::Form form_;
  dlgSCType dlgSCType_;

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
  forms::ControlArray<forms::Frame> fraAA{"fraAA"};
  forms::ControlArray<forms::Shape> shpAA{"shpAA"};
  forms::ControlArray<forms::OptionButton> optTabSelect{"optTabSelect"};

  forms::ControlArray<forms::Frame> fraJumperBlock{"fraJumperBlock"};
  forms::Frame& fraInputs{form_.Add<forms::Frame>("fraInputs", &tabCalib)};
  forms::Frame& fraNVMemVals{form_.Add<forms::Frame>("fraNVMemVals", &tabCalib)};
  // The status lines of the procedure pages, each created by its page: a label over a box.
  forms::ControlArray<forms::Label> lblInst{"lblInst"};
  forms::ControlArray<forms::Shape> shpInst{"shpInst"};
  // The Done buttons of pages 2, 3, 13, 14, 16 and 17 (indexes 0..5), each created by its page; one handler.
  forms::ControlArray<forms::CommandButton> cmdDone{"cmdDone"};
  // The "*" buttons that open the NVM word editor (0, 1 and 6) and the editor's commands (2..5), each created by
  // its page; the editor handles them.
  forms::ControlArray<forms::CommandButton> cmdNVMWord{"cmdNVMWord"};

  forms::FlexGrid& msgFC{form_.Add<forms::FlexGrid>("msgFC", &fraCalib(3))};
  forms::FlexGrid& msgFCAvg{form_.Add<forms::FlexGrid>("msgFCAvg", &fraCalib(3))};
  forms::FlexGrid& msgCalibGrid{form_.Add<forms::FlexGrid>("msgCalibGrid", &fraCalib(4))};
  forms::FlexGrid& msgOffset{form_.Add<forms::FlexGrid>("msgOffset", &fraCalib(5))};
  forms::FlexGrid& msgGain{form_.Add<forms::FlexGrid>("msgGain", &fraCalib(5))};
  forms::FlexGrid& msgVF{form_.Add<forms::FlexGrid>("msgVF", &fraCalib(13))};
  forms::FlexGrid& msgVFNom{form_.Add<forms::FlexGrid>("msgVFNom", &fraCalib(14))};
  // Page 0, where no procedure runs: why a procedure button started none.
  forms::Shape& shpNoProcedure{form_.Add<forms::Shape>("shpNoProcedure", &fraCalib(0))};
  forms::Label& lblNoProcedure{form_.Add<forms::Label>("lblNoProcedure", &fraCalib(0))};

  // Page 1, set-up: the groups' frames first, then what stands in them.
 private:
  bool setupFramesBuilt_{buildSetupFrames()};

 public:
  forms::OptionButton& optAutomatic{addOption(fraAA(0), "optAutomatic", "Automatic", 330)};
  forms::OptionButton& optManual{addOption(fraAA(0), "optManual", "Manual", 700)};
  forms::OptionButton& optCAL_COM1{addOption(fraAA(2), "optCAL_COM1", "Calibrator on COM1", 330)};
  forms::OptionButton& optCAL_COM2{addOption(fraAA(2), "optCAL_COM2", "Calibrator on COM2", 700)};
  forms::OptionButton& optDPM_COM1{addOption(fraAA(3), "optDPM_COM1", "Meter on COM1", 330)};
  forms::OptionButton& optDPM_COM2{addOption(fraAA(3), "optDPM_COM2", "Meter on COM2", 700)};
  forms::OptionButton& optDPM_CAL{addOption(fraAA(3), "optDPM_CAL", "Meter on Calibrator", 1070)};
  // Created after the port choices, so that Tab reaches the groups in the order they are decided.
  forms::OptionButton& optSwYes{addOption(fraAA(1), "optSwYes", "Yes", 330)};
  forms::OptionButton& optSwNo{addOption(fraAA(1), "optSwNo", "No", 700)};
  forms::CommandButton& cmdEstablish{form_.Add<forms::CommandButton>("cmdEstablish", &fraCalib(SetupPage))};
  forms::Shape& shpStatus{form_.Add<forms::Shape>("shpStatus", &fraCalib(SetupPage))};
  forms::Label& lblStatus{form_.Add<forms::Label>("lblStatus", &fraCalib(SetupPage))};

  // Main-window fields.
  bool SimToggleAllowed = true;
  bool ReidentifyOnTabClick = true;
  int RememberedACType = 6;
  int RememberedTCType = 3;
  forms::Colour NvmCellBackColor = forms::colours::WindowBackground;  // the normal colour of memory cells
  std::string SavedConfig;
  int CurrentButton = -1;
  bool TabClicksIgnored = true;
  bool CommsEstablished = false;
  bool QuitRequested = false;
  bool SetupOptionsBusy = false;
  bool ProcButtonsEnabled = false;
  int MeterTab = 0;
  int AskKindOnlyWhenUnknown = 1;
  int SafetyLevel = 0;  // what the output panel's flag says: 0 SAFE, 1 WARNING, 2 DANGER
  bool OfferSubTypeChoice = false;
  bool SubTypeSelectorShown = false;
  std::array<int, ProcButtonCount> ButtonStepCode{};
  std::array<forms::Colour, ProcButtonCount> ButtonBackColor{};
  int SequenceLastButton = 0;
  int CurrentStepCode = -1;    // the step of the procedure running, -1 none
  int CurrentJumperBlock = 0;  // the jumper drawing of the current board
  int DiagramRange = 0;        // the range the range page's drawings show
  int CableKindShown = -1;     // the AC3 input cable last announced, -1 none
  // The last "+" (0) and "-" (1) reading of the guided adjustments, in counts.
  std::array<float, 2> PolarityReadings{};
  std::string CurrentCalWord;  // the calibration word now in the meter, as the running page last read or wrote it
  std::array<std::string, 2> InputText;  // the calibrator settings the running page applies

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
  bool buildSetupFrames();
  void layOutSetupPage();
  void wireHandlers();
  // Quit, Setup, the tabs and the procedure buttons leave the page, cutting its waits short; on the analog-output
  // tab the procedure buttons are that page's own steps.
  bool isWayOff(const forms::Control& control) const;
  forms::OptionButton& addOption(forms::Frame& frame, const char* name, const char* caption, int top);
  void showStatus(const std::string& text, forms::Colour fill);
  void runOptionRule(const std::function<void()>& rule);
  void enableSetupOptions(bool enabled);
  void releaseInstruments();
  int selectedCalPort() const;
  int selectedDpmPort() const;

  // A way off the page (procedure button, tab, Setup) taken while a request waits: it ends that request first and
  // runs once the request has returned. False when no request waits: the way off runs at once. True also for a way
  // on asked for by an abandoned request itself, which is dropped.
  bool leaveRunningRequest(std::function<void()> wayOff);
  void takePendingWayOff();
  void standbyUnderAbandonedRequest();
  void changeTab();

  // From a way off's click until the next page starts, the page being left takes no click and no key, and no
  // procedure button or Setup is offered: whatever the way off waits for first (the standby of a live or unknown
  // output, the request it abandons) runs with the page's frame and those buttons disabled. Locks nest; the last
  // release puts the frame and the buttons back as the first found them, before the next page starts (which may be
  // the same page again).
  void lockLeavingPage();
  void unlockLeavingPage();
  class LeavingPageLock {
   public:
    explicit LeavingPageLock(frmTarvix& main) : main_(main) { main_.lockLeavingPage(); }
    ~LeavingPageLock() { main_.unlockLeavingPage(); }
    LeavingPageLock(const LeavingPageLock&) = delete;
    LeavingPageLock& operator=(const LeavingPageLock&) = delete;

   private:
    frmTarvix& main_;
  };

  std::map<int, std::function<void()>> procedures_;
  std::function<void()> pendingWayOff_;
  struct LeavingPage {
    int locks = 0;
    int page = -1;  // the frame disabled, -1 none
    NavigationState navigation;
  } leaving_;
  bool quitting_ = false;
  bool quitDeferred_ = false;
  bool establishing_ = false;
  // Built once the frames they draw in exist.
  std::unique_ptr<JumperDiagram> jumpers_;
  std::unique_ptr<InputWiringDiagram> inputWiring_;
};

}  // namespace tarvix
