/*
 * Shows the meter-type page, where the user picks one of two board types for the current
 * signal-conditioner type and Save writes that option's code into the meter. StartMeterType fills
 * both options from one of two fixed tables, shows the page, reads the meter's range code,
 * rewrites it if normalising changed it, and ticks the option it matches. An option click records
 * MeterTypeSelected; Save writes the selected code and makes it the stored one. busy_ blocks both
 * handlers while a meter read or write runs, and UpdateMeterTypePrompt keeps the prompt and Save
 * in step with selected versus stored.
 */
#include "memtools/MeterTypePage.h"

#include "mainwindow/InstructionLine.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

// Compared with tables_.CurrentSCType: 3 makes writeRangeCode use the combined range-and-board
// write, and 8 picks the RTD option pair.
constexpr int kTCType = 3;
constexpr int kRTDType = 8;

// Captions, codes and option widths for the two options, each array indexed alike.
struct BoardTypes {
  const char* captions[2];
  const char* codes[2];
  forms::Twips widths[2];
};
constexpr BoardTypes kRTDTypes = {{"RTD", "Ohms"}, {"50", "E1"}, {1400, 1400}};
constexpr BoardTypes kThermoTypes = {{"DC Meter", "Temperature Meter"}, {"60", "41"}, {2060, 3760}};

constexpr const char* kSelectPrompt = "Select a meter type and click \"Save\"";
constexpr const char* kCommitPrompt = "Click \"Save\" to commit to Nonvolatile Memory";
constexpr const char* kChangePrompt = "Change meter type if desired and click \"Save\"";

// Page layout, in twips.
constexpr forms::Twips kTitleTop = 300;
constexpr forms::Twips kTitleHeight = 400;
constexpr forms::Twips kBoxTop = 1300;
constexpr forms::Twips kBoxHeight = 1500;
constexpr forms::Twips kBoxMargin = 400;
constexpr forms::Twips kFrameInset = 200;
constexpr forms::Twips kFrameHeight = 1300;
constexpr forms::Twips kOptionLeft = 200;
constexpr forms::Twips kOptionTops[2] = {350, 800};
constexpr forms::Twips kOptionHeight = 300;
constexpr forms::Twips kSaveTop = 3300;
constexpr forms::Twips kSaveWidth = 1200;
constexpr forms::Twips kSaveHeight = 500;
constexpr forms::Twips kInstTop = 4400;
constexpr forms::Twips kInstBoxMargin = 300;
constexpr forms::Twips kInstBoxTop = 4250;
constexpr forms::Twips kInstBoxHeight = 550;

// Halves round to even: 1201 / 2 = 600.5 gives 600, and 1203 / 2 = 601.5 gives 602. It is used to
// centre controls on the page.
forms::Twips half(forms::Twips twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

}  // namespace

MeterTypePage::MeterTypePage(frmTarvix& main, Tables& tables, MeterLink& meter)
    : main_(main),
      tables_(tables),
      meter_(meter),
      page(main.fraCalib(CalibPage)),
      lblTitle(main.lblAA.Add(main.Form(), TitleIndex, &page)),
      shpMeterType(main.Form().Add<forms::Shape>("shpMeterType", &page)),
      fraMeterType(main.Form().Add<forms::Frame>("fraMeterType", &page)),
      optionsBuilt_((optMeterType.Add(main.Form(), 0, &fraMeterType), optMeterType.Add(main.Form(), 1, &fraMeterType),
                     true)),
      cmdSaveMeterType(main.Form().Add<forms::CommandButton>("cmdSaveMeterType", &page)),
      shpInst(main.shpInst.Add(main.Form(), InstructionIndex, &page)),
      lblInst(main.lblInst.Add(main.Form(), InstructionIndex, &page)) {
  layOutPage();
  optMeterType.Click = [this](int index) { optMeterType_Click(index); };
  cmdSaveMeterType.Click = [this] { cmdSaveMeterType_Click(); };
}

void MeterTypePage::layOutPage() {
  lblTitle.Move(0, kTitleTop, page.Width(), kTitleHeight);
  lblTitle.setAlignment(forms::Alignment::Center);
  lblTitle.setFont({"MS Sans Serif", 12, true});
  lblTitle.setCaption("Meter Type");
  // Widths are left at 0 here; StartMeterType sets widths and left edges once the captions are
  // known.
  shpMeterType.Move(0, kBoxTop, 0, kBoxHeight);
  fraMeterType.setBorder(false);
  fraMeterType.Move(0, kBoxTop + kFrameInset / 2, 0, kFrameHeight);
  for (int i = 0; i < 2; ++i) optMeterType(i).Move(kOptionLeft, kOptionTops[i], 0, kOptionHeight);
  cmdSaveMeterType.Move(half(page.Width() - kSaveWidth), kSaveTop, kSaveWidth, kSaveHeight);
  cmdSaveMeterType.setCaption("Save");
  StyleInstructionLine(lblInst, shpInst);
  shpInst.Move(forms::ParkedLeft, kInstBoxTop, 0, kInstBoxHeight);
  lblInst.setTop(kInstTop);
}

// The first family code that differs from `code` but shares its first character replaces it;
// otherwise `code` comes back unchanged, and so does an empty one. With codes {"60", "41"}: "63"
// gives "60", "41" stays "41" and "7" stays "7".
std::string MeterTypePage::NormalisedRangeCode(const std::string& code, const std::array<std::string, 2>& codes) {
  for (const std::string& family : codes) {
    if (code != family && !code.empty() && code.front() == family.front()) return family;
  }
  return code;
}

void MeterTypePage::setBusy(bool busy) {
  busy_ = busy;
  main_.EnableProcButtons(!busy);
  for (int i = 0; i < 2; ++i) optMeterType(i).setEnabled(!busy);
  // Leaving busy does not re-enable Save; UpdateMeterTypePrompt decides that.
  if (busy) cmdSaveMeterType.setEnabled(false);
}

void MeterTypePage::writeRangeCode(const std::string& code) {
  if (tables_.CurrentSCType == kTCType) {
    meter_.WriteRangeAndBoardCode(code);
  } else {
    meter_.WriteRangeCode(code);
  }
}

void MeterTypePage::StartMeterType() {
  const BoardTypes& types = tables_.CurrentSCType == kRTDType ? kRTDTypes : kThermoTypes;
  for (int i = 0; i < 2; ++i) {
    optMeterType(i).setCaption(types.captions[i]);
    optMeterType(i).setWidth(types.widths[i]);
    MeterTypeCodes[static_cast<std::size_t>(i)] = types.codes[i];
  }
  // For the second table: frame 3760 + 400 = 4160 wide and box 4560, centred on the page, with the
  // frame 200 inside the box.
  fraMeterType.setWidth(types.widths[1] + kBoxMargin);
  shpMeterType.setWidth(fraMeterType.Width() + kBoxMargin);
  shpMeterType.setLeft(half(page.Width() - shpMeterType.Width()));
  fraMeterType.setLeft(shpMeterType.Left() + kFrameInset);
  main_.ShowCalibPage(CalibPage);

  // Clicks are ignored and the instruction line is parked while the meter is read and possibly
  // rewritten.
  setBusy(true);
  lblInst.setLeft(forms::ParkedLeft);
  shpInst.setLeft(forms::ParkedLeft);
  const std::string code = meter_.ReadRangeCode();
  const std::string normalised = NormalisedRangeCode(code, MeterTypeCodes);
  if (normalised != code) writeRangeCode(normalised);
  setBusy(false);

  MeterTypeStored = -1;
  MeterTypeSelected = -1;
  for (int i = 0; i < 2; ++i) optMeterType(i).setValue(false);
  // On a match the method returns before UpdateMeterTypePrompt, so the prompt is set here only for
  // a code that matches neither option.
  for (int i = 0; i < 2; ++i) {
    if (normalised == MeterTypeCodes[static_cast<std::size_t>(i)]) {
      MeterTypeStored = i;
      optMeterType(i).setValue(true);
      return;
    }
  }
  UpdateMeterTypePrompt();
}

// No selection shows the select prompt with Save off. A selection that differs from the stored one
// shows the commit prompt with Save on and focused. Otherwise the change prompt shows with Save
// off. The line is then centred, and its box is widened by 300 on each side.
void MeterTypePage::UpdateMeterTypePrompt() {
  const char* prompt = kChangePrompt;
  bool save = false;
  if (MeterTypeSelected < 0) {
    prompt = kSelectPrompt;
  } else if (MeterTypeSelected != MeterTypeStored) {
    prompt = kCommitPrompt;
    save = true;
  }
  cmdSaveMeterType.setEnabled(save);
  if (save) cmdSaveMeterType.SetFocus();
  lblInst.setCaption(prompt);
  lblInst.setLeft(half(page.Width() - lblInst.Width()));
  shpInst.setLeft(lblInst.Left() - kInstBoxMargin);
  shpInst.setWidth(lblInst.Width() + 2 * kInstBoxMargin);
}

void MeterTypePage::optMeterType_Click(int index) {
  if (busy_) return;
  MeterTypeSelected = index;
  UpdateMeterTypePrompt();
}

void MeterTypePage::cmdSaveMeterType_Click() {
  if (busy_ || MeterTypeSelected < 0) return;
  setBusy(true);
  // Any nonzero selection maps to option 1. Afterwards stored equals selected, so the prompt
  // returns to the change prompt with Save disabled.
  writeRangeCode(MeterTypeCodes[MeterTypeSelected != 0 ? 1 : 0]);
  setBusy(false);
  MeterTypeStored = MeterTypeSelected;
  UpdateMeterTypePrompt();
}

}  // namespace tarvix
