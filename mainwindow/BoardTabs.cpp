#include "mainwindow/frmTarvix.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace {

constexpr int ACTab = 1;
constexpr int TCTab = 3;
constexpr forms::Twips SelectorLeft = 4430;

struct SubTypeChoice {
  const char* captions[3];
  forms::Twips option1Left;
};
constexpr SubTypeChoice ACChoice = {{"AC", "AC2", "AC3"}, 1650};
constexpr SubTypeChoice TCChoice = {{"Temp", "TC", "RTD"}, 1900};

// The sub-type option of a board type: AC or Temp 0, TC or AC2 1, AC3 or RTD 2.
int subTypeOption(int sc) {
  switch (sc) {
    case 1:
    case 7:
      return 0;
    case 3:
    case 5:
      return 1;
    case 6:
    case 8:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void frmTarvix::tabCalib_Click(int previousTab) {
  if (TabClicksIgnored) return;
  if (!ProcButtonsEnabled) {
    // A procedure runs or nothing is connected: the strip snaps back and nothing else happens.
    TabClicksIgnored = true;
    tabCalib.setTab(previousTab);
    TabClicksIgnored = false;
    return;
  }
  if (!leaveRunningRequest([this] { changeTab(); })) changeTab();
}

void frmTarvix::changeTab() {
  // The waits below (the meter is read again) run with the new tab already showing: nothing of the old tab, its
  // procedure buttons, Setup, its page or its sub-type selector, may act inside them.
  EnableProcButtons(false);
  ShowCalibPage(0);
  ShowSubTypeSelector(false);
  instruments_.range.StopReadingLoop();
  if (tables_.Comms.AutomaticMode) instruments_.calibrator.StandbyCalibrator();
  if (ReidentifyOnTabClick) ShowMeterRevision();

  const int tab = tabCalib.Tab();
  tables_.CurrentTab = tab;
  OfferSubTypeChoice = false;
  CableKindShown = -1;
  if (tab <= 4) {
    if (tab == MeterTab) {
      tables_.CurrentSCType = instruments_.meter.MeterSCType;
      if (tab == ACTab) RememberedACType = instruments_.meter.MeterSCType;
      if (tab == TCTab) RememberedTCType = instruments_.meter.MeterSCType;
    } else {
      OfferSubTypeChoice = true;
      tables_.CurrentSCType = tab == ACTab ? RememberedACType : (tab == TCTab ? RememberedTCType : tab);
    }
  }
  // Restored before the new tab's page is set up, which may lock buttons of its own.
  EnableProcButtons(true);
  RefreshTabPage();
  if (OfferSubTypeChoice && (tab == ACTab || tab == TCTab)) ShowSubTypeSelector(true);
}

void frmTarvix::RefreshTabPage() {
  UpdateTabCaption();
  LoadProcButtons();
  cmdCalib_Click(-1);
  const bool panelShown = tables_.CurrentTab != AnaCalTab;
  fraCalOut.setLeft(panelShown ? 1800 : forms::ParkedLeft);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&shpFlag, &lblFlag, &shpOutput, &lblOutput, &lblCalOut}) {
    c->setVisible(panelShown);
  }
  lblAssumed.setVisible(panelShown && !tables_.Comms.AutomaticMode);
  if (!panelShown && SetupAnaCalPage) SetupAnaCalPage();
}

void frmTarvix::UpdateTabCaption() {
  CurrentJumperBlock = tables_.CurrentTab;
  if (tables_.CurrentTab >= 0 && tables_.CurrentTab <= 3) {
    tabCalib.setTabCaption(tabCalib.Tab(), SCTypeName(tables_.CurrentSCType));
    if (tables_.CurrentSCType >= 0 && tables_.CurrentSCType < static_cast<int>(JumperBlockForSC.size())) {
      CurrentJumperBlock = JumperBlockForSC[static_cast<std::size_t>(tables_.CurrentSCType)];
    }
  }
}

void frmTarvix::ShowSubTypeSelector(bool flag) {
  SubTypeSelectorShown = flag;
  if (!flag) {
    fraTabSelect.setLeft(forms::ParkedLeft);
    return;
  }
  const SubTypeChoice& choice = tables_.CurrentTab == ACTab ? ACChoice : TCChoice;
  for (int i = 0; i < 3; ++i) optTabSelect(i).setCaption(choice.captions[i]);
  optTabSelect(1).setLeft(choice.option1Left);
  fraTabSelect.setLeft(SelectorLeft);
  for (int i = 0; i < 3; ++i) optTabSelect(i).setValue(false);
  if (const int option = subTypeOption(tables_.CurrentSCType); option >= 0) optTabSelect(option).setValue(true);
}

void frmTarvix::optTabSelect_Click(int index) {
  if (!SubTypeSelectorShown) return;
  const int sc = SCTypeIndex(optTabSelect(index).Caption());
  if (sc == tables_.CurrentSCType) return;
  tables_.CurrentSCType = sc;
  if (tables_.CurrentTab == ACTab) {
    RememberedACType = sc;
  } else {
    RememberedTCType = sc;
  }
  UpdateTabCaption();
  LoadProcButtons();
}

}  // namespace tarvix
