/*
 * Runs one live reading pass of a guided page. The signal is applied, the instruction and buttons
 * are shown, and readings go through RangeMeasurement's live loop until it stops. How it stopped
 * decides the end: a counted click, a silent meter, or an output the calibrator never confirmed.
 * Every end tells MeterSetUp whether a number was read.
 */
#include "procedures/GuidedReadingPass.h"

#include <utility>

#include "platform/Text.h"
#include "procedures/WordCorrections.h"

namespace tarvix {

GuidedReadingPass::GuidedReadingPass(LinkFlags& flags, CalibratorLink& calibrator, RangeMeasurement& range)
    : flags_(flags), calibrator_(calibrator), range_(range) {}

std::string GuidedReadingPass::WithNotice(const std::string& notice, const std::string& instruction) {
  return notice + "\r\n\r\n" + instruction;
}

void GuidedReadingPass::SendSetUp(std::function<bool()> write) {
  setUp_ = MeterSetUp(std::move(write));
  setUp_.Send();
}

GuidedReadingPass::End GuidedReadingPass::Run(const std::string& signal, std::optional<float> simulated,
                                              bool freshReadingNeeded, const Page& page) {
  const bool simulation = flags_.SimulationMode();
  setUp_.SendIfUnknown();
  bool numberRead = false;  // confirms the set-up
  std::optional<std::string> simulatedText;
  // Without a fresh-reading need, a confirmed click counts even before any reading.
  bool lastIsNumber = !freshReadingNeeded;
  if (simulation && simulated) {
    // In simulation the rounded value is the text shown every interval.
    simulatedText = std::to_string(text::RoundHalfEven(*simulated));
    page.keep(*simulated);
    numberRead = true;
    lastIsNumber = true;
  }
  const auto show = [&](const std::string& reading) {
    page.showText(reading);
    const std::optional<double> counts = CountsOfReading(reading);
    if (counts) page.keep(static_cast<float>(*counts));
    lastIsNumber = counts.has_value();
    numberRead = numberRead || lastIsNumber;
  };
  // Every return goes through here, so the set-up learns whether a number confirmed it.
  const auto ended = [&](End end) {
    setUp_.NoteReading(numberRead);
    return end;
  };

  std::string refusal;  // why the last click did not end the pass
  bool unconfirmedClick = false;
  for (;;) {
    bool confirmed = true;
    if (!signal.empty()) {
      calibrator_.ApplyInputSignal(signal);
      confirmed = calibrator_.CalOutputConfirmed;
      // What was read before the signal went on again says nothing about it.
      if (freshReadingNeeded && !simulation) lastIsNumber = false;
    }
    // The first round shows the plain instruction. An unconfirmed output shows the calibrator
    // notice in red.
    page.showInstruction(confirmed ? refusal : CalibratorSilentNotice);
    page.offerButtons();
    bool silent = false;
    const auto readOne = [this, &silent] {
      // STOP without a request before the read: the meter said nothing, whatever was clicked meanwhile.
      const bool requested = range_.GetStopRequested();
      std::string reading = range_.ReadCountsOrStop();
      // A STOP that no request preceded means the meter went silent.
      if (reading == RangeMeasurement::STOP && !requested) silent = true;
      return reading;
    };
    range_.LiveReadingLoop(IntervalMs, readOne, show, simulatedText);
    // The loop also ended without a request: the meter is silent.
    if (silent || !range_.GetStopRequested()) return ended(End::MeterSilent);
    if (confirmed && lastIsNumber) return ended(End::Clicked);
    if (!confirmed) {
      // The second click with the output unconfirmed gives up and puts the calibrator in standby.
      if (unconfirmedClick) {
        calibrator_.StandbyCalibrator();
        return ended(End::CalibratorSilent);
      }
      unconfirmedClick = true;
    }
    // A confirmed signal without a number explains itself on the next round. An unconfirmed one
    // shows the calibrator notice anyway.
    refusal = confirmed ? NoReadingNotice : "";
  }
}

}  // namespace tarvix
