/*
 * Modal dialog that asks for the meter's kind, transmitter flag and signal-conditioner board.
 * Form_Load copies the meter's current identity into Kind, Xmtr, SC and BoardCode and shows it,
 * and the option and check box handlers then update those fields. OKButton_Click writes them with
 * SetMeterIdentity and sets ChoiceMissed when that fails, while a click on the message hides the
 * dialog without writing. Picking the counter kind locks the board options on VFType, keeping the
 * earlier board in SavedSC and SavedBoardCode to bring back when another kind is picked.
 */
#include "mainwindow/dlgSCType.h"

namespace tarvix {

namespace {

constexpr forms::Colour DialogBack = 0xC0C000;
constexpr forms::Colour LightYellow = 0xC0FFFF;
constexpr forms::Colour WindowBack = 0xC0C000;
// Kind is the kind option's index plus one, so 3 is the CTR option.
constexpr int CounterKind = 3;
constexpr int VFType = 4;

struct BoardOption {
  const char* caption;
  int scType;
  const char* boardCode;
  int column, row;
};
// Columns: DC, LC | AC, AC2, AC3 | Temp, TC, RTD.
constexpr BoardOption BoardOptions[8] = {
    {"DC", 0, "01", 0, 0},  {"AC", 1, "02", 1, 0},  {"LC", 2, "03", 0, 1},   {"TC", 3, "31", 2, 1},
    {"AC2", 5, "12", 1, 1}, {"AC3", 6, "22", 1, 2}, {"Temp", 7, "01", 2, 0}, {"RTD / Ohms", 8, "41", 2, 2},
};
// Index 0 DPM, 1 Weight, 2 CTR; shown top to bottom DPM, CTR, Weight.
constexpr const char* KindCaptions[3] = {"DPM", "Weight", "CTR"};
constexpr int KindRows[3] = {0, 2, 1};

}  // namespace

// Outside 0 to 7 the board is -1 and the code empty. Temp shares code "01" with DC; only scType
// tells them apart.
int dlgSCType::SCTypeForOption(int index) { return index >= 0 && index < 8 ? BoardOptions[index].scType : -1; }

const char* dlgSCType::BoardCodeForOption(int index) {
  return index >= 0 && index < 8 ? BoardOptions[index].boardCode : "";
}

dlgSCType::dlgSCType(Platform& platform, MeterLink& meter)
    : platform_(platform),
      meter_(meter),
      form_("dlgSCType", platform),
      shpMsg(form_.Add<forms::Shape>("shpMsg")),
      lblMsg(form_.Add<forms::Label>("lblMsg")),
      shpSC(form_.Add<forms::Shape>("shpSC")),
      fraSC(form_.Add<forms::Frame>("fraSC")),
      shpMeter(form_.Add<forms::Shape>("shpMeter")),
      fraMeter(form_.Add<forms::Frame>("fraMeter")),
      chkXmtr(form_.Add<forms::CheckBox>("chkXmtr", &fraMeter)),
      OKButton(form_.Add<forms::CommandButton>("OKButton")) {
  form_.setCaption("Signal Conditioner Initialization");
  form_.setClientSize(6705, 6420);
  form_.setBackColor(WindowBack);

  shpMsg.Move(500, 300, 5800, 680);
  shpMsg.setFilled(true);
  shpMsg.setFillColor(forms::colours::InfoBackground);
  lblMsg.Move(600, 400, 5600, 480);
  lblMsg.setBackColor(forms::colours::InfoBackground);
  lblMsg.setWordWrap(true);
  lblMsg.setAlignment(forms::Alignment::Center);
  lblMsg.setCaption(
      "The Signal Conditioner Board has not been initialized. Please specify which type of S/C Board is installed.");
  lblMsg.Click = [this] { lblMsg_Click(); };

  shpSC.Move(500, 1250, 5800, 1900);
  shpSC.setFilled(true);
  shpSC.setFillColor(DialogBack);
  fraSC.Move(600, 1350, 5600, 1700);
  fraSC.setCaption("SC Type");
  fraSC.setBackColor(LightYellow);
  for (int i = 0; i < 8; ++i) {
    auto& option = optSC.Add(form_, i, &fraSC);
    // Column steps 1800 and row steps 400: TC, in column 2 and row 1, sits at 3900, 750.
    option.Move(300 + 1800 * BoardOptions[i].column, 350 + 400 * BoardOptions[i].row, 1500, 300);
    option.setCaption(BoardOptions[i].caption);
    option.setBackColor(LightYellow);
  }
  optSC.Click = [this](int i) { optSC_Click(i); };

  shpMeter.Move(500, 3450, 5800, 1700);
  shpMeter.setFilled(true);
  shpMeter.setFillColor(DialogBack);
  fraMeter.Move(600, 3550, 5600, 1500);
  fraMeter.setCaption("Meter Type");
  fraMeter.setBackColor(LightYellow);
  for (int i = 0; i < 3; ++i) {
    auto& option = optMeter.Add(form_, i, &fraMeter);
    option.Move(600, 350 + 350 * KindRows[i], 1500, 300);
    option.setCaption(KindCaptions[i]);
    option.setBackColor(LightYellow);
  }
  optMeter.Click = [this](int i) { optMeter_Click(i); };
  chkXmtr.Move(3300, 700, 1200, 300);
  chkXmtr.setCaption("Xmtr");
  chkXmtr.setBackColor(LightYellow);
  chkXmtr.Click = [this] { chkXmtr_Click(); };

  OKButton.setCaption("OK");
  OKButton.Move(2752, 5470, 1200, 450);
  OKButton.Click = [this] { OKButton_Click(); };
  // The close box and Escape leave the meter as it was, like a click on the message.
  form_.CloseOnEscape = true;
}

void dlgSCType::ShowDialog(int askKindOnlyWhenUnknown) {
  Form_Load(askKindOnlyWhenUnknown);
  platform_.ShowModal(form_);
}

void dlgSCType::Form_Load(int askKindOnlyWhenUnknown) {
  // Each showing starts as a freshly loaded dialog: nothing selected, every option enabled.
  setChoicesEnabled(true);
  for (const auto& [i, option] : optMeter) option->setValue(false);
  for (const auto& [i, option] : optSC) {
    option->setValue(false);
    option->setEnabled(true);
  }
  ChoiceMissed = false;
  Kind = meter_.IdentifiedMeterKind;
  Xmtr = meter_.MeterIsXmtr;
  SC = meter_.MeterSCType;
  BoardCode = meter_.MeterBoardCode;

  // The kind group shows when the kind is unknown or the caller passes 0; otherwise OK moves up
  // under the board group. The form height follows OK's top either way.
  if (Kind < 0 || askKindOnlyWhenUnknown == 0) {
    shpMeter.setVisible(true);
    fraMeter.setVisible(true);
    OKButton.setTop(shpMeter.Top() + shpMeter.Height() + 320);
    ShowMeterKind();
  } else {
    shpMeter.setVisible(false);
    fraMeter.setVisible(false);
    OKButton.setTop(shpSC.Top() + shpSC.Height() + 320);
  }
  form_.setHeight(OKButton.Top() + 1160);
  // An unknown kind ends here as DPM on DC: ShowMeterKind sets Kind 1 and SC -1, which this then
  // makes 0 with code "01".
  if (SC < 0 || SC > 8) {
    SC = 0;
    BoardCode = "01";
  }
  ShowScType();
  applyCounterRule();
}

void dlgSCType::ShowMeterKind() {
  if (Kind < 0) {
    Xmtr = false;
    Kind = 1;
    SC = -1;
  }
  // A kind outside 1 to 3 leaves every kind option unset.
  if (Kind >= 1 && Kind <= 3) optMeter(Kind - 1).setValue(true);
  chkXmtr.setValue(Xmtr ? forms::CheckBox::Checked : forms::CheckBox::Unchecked);
}

void dlgSCType::ShowScType() {
  for (const auto& [i, option] : optSC) {
    option->setEnabled(true);
    option->setValue(false);
  }
  // No option has scType VFType (4), so a meter reporting board 4 shows no board selected.
  for (int i = 0; i < 8; ++i) {
    if (BoardOptions[i].scType == SC) {
      optSC(i).setValue(true);
      break;
    }
  }
}

void dlgSCType::optSC_Click(int index) {
  SC = SCTypeForOption(index);
  BoardCode = BoardCodeForOption(index);
}

void dlgSCType::optMeter_Click(int index) {
  Kind = index + 1;
  if (Kind == CounterKind) {
    applyCounterRule();
  } else if (!scOptionsEnabled()) {
    SC = SavedSC;
    BoardCode = SavedBoardCode;
    ShowScType();
  }
}

// A counter has no board of its own: its board choice is kept aside and the board options are closed. Applied
// again after the board is shown, so that a counter never leaves with the options open.
void dlgSCType::applyCounterRule() {
  // Acts only while the options are open, so repeated counter clicks never overwrite the kept
  // board with VFType.
  if (Kind != CounterKind || !scOptionsEnabled()) return;
  SavedSC = SC;
  SavedBoardCode = BoardCode;
  SC = VFType;
  for (const auto& [i, option] : optSC) option->setEnabled(false);
}

// Option 0 stands for all the board options, since they are only ever enabled or disabled
// together.
bool dlgSCType::scOptionsEnabled() const { return optSC(0).Enabled(); }

void dlgSCType::chkXmtr_Click() { Xmtr = chkXmtr.Value() == forms::CheckBox::Checked; }

void dlgSCType::OKButton_Click() {
  // The writes wait on the meter with the dialog still shown: a click meanwhile must not change what they write, or
  // write it again.
  setChoicesEnabled(false);
  // The dialog hides even when the write fails; ChoiceMissed then picks the Establish status, and
  // the choices stay disabled until the next Form_Load.
  ChoiceMissed = !meter_.SetMeterIdentity(Kind, Xmtr, SC, BoardCode);
  form_.setVisible(false);
}

void dlgSCType::setChoicesEnabled(bool enabled) {
  for (forms::Control* control : std::initializer_list<forms::Control*>{&lblMsg, &fraSC, &fraMeter, &OKButton}) {
    control->setEnabled(enabled);
  }
}

void dlgSCType::lblMsg_Click() {
  // Hides without writing, after clearing the simulator's board code.
  meter_.Simulator.ClearSimBoardCode();
  form_.setVisible(false);
}

}  // namespace tarvix
