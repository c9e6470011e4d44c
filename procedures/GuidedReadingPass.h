#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterSetUp.h"
#include "links/RangeMeasurement.h"

namespace tarvix {

// The first instruction of every guided page.
inline constexpr const char* GuidedStartText = "Set jumpers and apply input as shown, then click \"Start\"";

// One live reading pass of the guided adjustments (zero adjust and the trims): the signal goes on, the page shows
// its instruction and offers its buttons, and the meter's counts are shown every 500 ms until a button asks the
// loop to stop (OK or Accept) or the meter stays silent.
//
// A click ends the pass only once the calibrator confirmed the signal and a reading came (where the pass needs a fresh
// reading, one taken since the signal went on): otherwise the page says why in red, the signal is applied again
// and the pass goes on waiting for the click. A silent meter ends the pass at once, keeping what was read before.
// A second click while the output is still unconfirmed ends the pass with the output in standby and the red notice
// kept: the page then offers its way on, instead of applying the signal for ever.
//
// The meter's range configuration, written at the page's start, is confirmed only by a reading: after a pass that
// read no number it goes out again before the next pass.
class GuidedReadingPass {
 public:
  static constexpr std::int32_t IntervalMs = 500;
  static constexpr const char* NoReadingNotice = "No reading from the meter yet.";
  static constexpr const char* CalibratorSilentNotice = "The calibrator did not confirm its output.";

  enum class End { Clicked, MeterSilent, CalibratorSilent };

  // What the page does at each point of the pass.
  struct Page {
    // The pass's instruction; `notice` "" in cyan, otherwise in red with the notice on its first line.
    std::function<void(const std::string& notice)> showInstruction;
    std::function<void()> offerButtons;               // enables the pass's buttons and focuses OK
    std::function<void(const std::string&)> showText;  // every reading text, number or not
    std::function<void(float counts)> keep;            // a reading that is a number
  };

  GuidedReadingPass(LinkFlags& flags, CalibratorLink& calibrator, RangeMeasurement& range);
  GuidedReadingPass(const GuidedReadingPass&) = delete;
  GuidedReadingPass& operator=(const GuidedReadingPass&) = delete;

  // Writes the page's set-up now, and again before a pass when no number confirmed it since (the pass before read
  // none, or the set-up did not go out whole).
  void SendSetUp(std::function<bool()> write);

  // `signal` "" keeps the output as it is. In simulation the meter is not read: `simulated` is kept at once and
  // shown every interval. `freshReadingNeeded`: the pass measures what the page computes from, so a click before
  // its first number is refused.
  End Run(const std::string& signal, std::optional<float> simulated, bool freshReadingNeeded, const Page& page);

  // The instruction as the page shows it after a failed click: the notice, a blank line, the instruction.
  static std::string WithNotice(const std::string& notice, const std::string& instruction);

 private:
  LinkFlags& flags_;
  CalibratorLink& calibrator_;
  RangeMeasurement& range_;
  MeterSetUp setUp_;
};

}  // namespace tarvix
