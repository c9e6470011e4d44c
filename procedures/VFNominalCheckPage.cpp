/*
 * Runs the nominal check of the three VF ranges on one calibration page. It reads the meter's nine
 * calibration words, shows each range's gain in the grid, and writes the nominal words for every
 * range whose gain fails VFGainPlausible. The constructor takes the page's controls from the main
 * form and lays them out once. NominalizeVFWords then does the whole check in one call, and a
 * second read in confirmWritten settles the status of each written row.
 */
#include "procedures/VFNominalCheckPage.h"

#include <string>
#include <string_view>
#include <vector>

#include "links/RangeMeasurement.h"
#include "platform/Text.h"
#include "mainwindow/InstructionLine.h"
#include "procedures/VFArithmetic.h"
#include "tables/StepCaptions.h"

namespace tarvix {

namespace {

// Status texts for column 2 of the grid. A range that was written shows nothing there until the
// second read judges it.
constexpr const char* kRetained = "Gain and Offset Retained";
constexpr const char* kWritten = "Nominal Gain and Offset written";
constexpr const char* kNotConfirmed = "Nominal value not confirmed";

// Reasons passed to showFailure, which appends the retry sentence.
constexpr std::string_view kReadFailedText =
    "The meter's VF calibration values could not be read.\r\nNothing was written.";
constexpr std::string_view kNotConfirmedText =
    "The meter did not show every nominal value it was sent.\r\nThe rows say which.";

constexpr forms::Twips kTitleTop = 300;
constexpr forms::Twips kTitleHeight = 360;
constexpr forms::Twips kNoteTop = 850;
constexpr forms::Twips kNoteHeight = 300;
constexpr forms::Twips kGridLeft = 1000;
constexpr forms::Twips kGridTop = 1500;
constexpr forms::Twips kGridWidth = 7400;
constexpr forms::Twips kGridHeight = 1300;
constexpr InstructionBand kFailureBand = {0, 3000, 9560, 900};
constexpr forms::Twips kDoneLeft = 4130;
constexpr forms::Twips kDoneTop = 4200;
constexpr forms::Twips kDoneWidth = 1300;
constexpr forms::Twips kDoneHeight = 500;

}  // namespace

VFNominalCheckPage::VFNominalCheckPage(frmTarvix& main, MeterLink& meter)
    : main_(main),
      meter_(meter),
      msgVFNom(main.msgVFNom),
      lblTitle(main.lblAA.Add(main.Form(), 9, &main.fraCalib(CalibPage))),
      lblNote(main.lblAA.Add(main.Form(), 10, &main.fraCalib(CalibPage))),
      cmdDone(main.cmdDone.Add(main.Form(), DoneIndex, &main.fraCalib(CalibPage))),
      shpNomInst(main.Form().Add<forms::Shape>("shpNomInst", &main.fraCalib(CalibPage))),
      lblNomInst(main.Form().Add<forms::Label>("lblNomInst", &main.fraCalib(CalibPage))) {
  layOutPage();
}

void VFNominalCheckPage::layOutPage() {
  // Title and note span the whole frame width, so centred alignment centres them on the page.
  const forms::Twips width = main_.fraCalib(CalibPage).Width();
  lblTitle.Move(0, kTitleTop, width, kTitleHeight);
  lblTitle.setAlignment(forms::Alignment::Center);
  lblTitle.setFont({"MS Sans Serif", 12, true});
  lblTitle.setCaption("NOMINALIZE RANGE GAIN AND OFFSET");
  lblNote.Move(0, kNoteTop, width, kNoteHeight);
  lblNote.setAlignment(forms::Alignment::Center);
  lblNote.setCaption("Gain must be between 0.5 and 2.0");
  msgVFNom.Move(kGridLeft, kGridTop, kGridWidth, kGridHeight);
  cmdDone.Move(kDoneLeft, kDoneTop, kDoneWidth, kDoneHeight);
  cmdDone.setCaption("Done");
  StyleInstructionLine(lblNomInst, shpNomInst);
}

void VFNominalCheckPage::NominalizeVFWords() {
  // The read and every write end in the meter's restart wait: nothing may start another procedure, or leave, in
  // one of them while the values are judged and written.
  main_.EnableProcButtons(false);
  cmdDone.setEnabled(false);
  // The failure line is parked off the page so that a message from an earlier run does not stay
  // visible.
  lblNomInst.setLeft(forms::ParkedLeft);
  shpNomInst.setLeft(forms::ParkedLeft);
  // Grid rows 1..3 hold ranges 0..2; row 0 is not touched.
  for (int i = 0; i < RangeCount; ++i) {
    msgVFNom.setTextMatrix(i + 1, 1, "");
    msgVFNom.setTextMatrix(i + 1, 2, "");
  }
  main_.ShowCalibPage(CalibPage);

  const std::string words = readCalWords();
  if (words.empty()) {
    // Nothing to judge: no range is written merely because its value did not come back.
    showFailure(kReadFailedText);
  } else {
    std::vector<int> written;
    for (int i = 0; i < RangeCount; ++i) {
      // Each range's gain comes from its own word within the nine read at once.
      const float gain = VFGainOf(VFCalWordOfRange(words, i));
      msgVFNom.setTextMatrix(i + 1, 1, text::FormatPattern(gain, "##.##"));
      if (VFGainPlausible(gain)) {
        msgVFNom.setTextMatrix(i + 1, 2, kRetained);
      } else {
        // Range i's block starts at 0xC3 + 3*i, which gives 0xC3, 0xC6 and 0xC9 for ranges 0, 1
        // and 2.
        meter_.WriteNvmWords(FirstVFCalAddress + 3 * i, RangeMeasurement::NominalVFWords(i), "");
        written.push_back(i);
      }
    }
    if (!written.empty()) confirmWritten(written);
  }
  // Both branches end here, so the buttons come back after a failed read as well.
  main_.EnableProcButtons(true);
  cmdDone.setEnabled(true);
  cmdDone.SetFocus();
}

std::string VFNominalCheckPage::readCalWords() {
  // The start address is 0xC3 + 2*3 = 0xC9 with nine words, so one read covers all three ranges.
  // Both callers treat an empty string as a failed read.
  return meter_.ReadNvmWords(FirstVFCalAddress + (RangeCount - 1) * 3, VFCalWords, "");
}

// A write gets no reply: a range is reported written only once the meter shows its nominal value. One that does
// not keeps its implausible gain in the meter, and the next check judges and writes it again.
void VFNominalCheckPage::confirmWritten(const std::vector<int>& written) {
  const std::string words = readCalWords();
  bool allHeld = true;
  for (const int i : written) {
    // A failed second read leaves every written range unconfirmed.
    const bool held = !words.empty() && VFCalWordOfRange(words, i) == RangeMeasurement::NominalVFWords(i);
    msgVFNom.setTextMatrix(i + 1, 2, held ? kWritten : kNotConfirmed);
    allHeld = allHeld && held;
  }
  // One failure line covers any number of unconfirmed rows.
  if (!allHeld) showFailure(kNotConfirmedText);
}

void VFNominalCheckPage::showFailure(std::string_view reason) {
  // The reason is followed by: Click "<caption>" to try again. The caption is the one StepCaption
  // gives for NominalizeStepCode.
  const std::string text =
      std::string(reason) + " Click \"" + StepCaption(NominalizeStepCode) + "\" to try again.";
  ShowInstructionLine(lblNomInst, shpNomInst, text, forms::colours::Red, kFailureBand);
}

}  // namespace tarvix
