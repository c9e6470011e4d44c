#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "procedures/ResistorTrimPage.h"
#include "procedures/ZeroAdjustPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

// The guided pages of the AC2 and AC3 boards. Procedure buttons: 1 "Zero Adjust" on both; 2 "R13/R14 Trim" (AC2)
// or "- Gain Trim" (AC3); 6 "R38 Trim" (AC3).
class GuidedPageFixture : public PageFixture {
 protected:
  using Lines = std::vector<std::string>;
  static constexpr std::int32_t AC2Board = 0x0012;
  static constexpr std::int32_t AC3Board = 0x0022;
  static constexpr int ZeroAdjustButton = 1;
  static constexpr int TrimButton = 2;
  static constexpr int R38Button = 6;

  ZeroAdjustPage& zero = program.zeroAdjust();
  ResistorTrimPage& trim = program.resistorTrims();

  // The emulated meter shows, by the calibrator's output, the counts given for its setting ("200 mV", "-10 mV");
  // in standby or at any other setting, "0.000". A display text with no point is shown as it is.
  std::map<std::string, std::string> Readings;
  void FollowCalibrator() {
    meter.Display = [this](const std::array<std::uint16_t, 256>&) -> std::string {
      const auto it = calibrator.Operating ? Readings.find(calibrator.Setting) : Readings.end();
      return it == Readings.end() ? "0.000" : it->second;
    };
  }

  // As soon as `button` is offered, click it.
  void ClickWhenOffered(forms::CommandButton& button) {
    When([&button] { return button.Enabled() && button.Left() > 0; }, [&button] { button.UserClick(); });
  }
  // As soon as `button` is offered and `condition` holds, click it.
  void ClickWhen(forms::CommandButton& button, std::function<bool()> condition) {
    When([&button, condition] { return button.Enabled() && condition(); }, [&button] { button.UserClick(); });
  }

  // The operator's moves, one after the other: each waits for its condition, then acts.
  struct Move {
    std::function<bool()> when;
    std::function<void()> act;
  };
  void Script(std::vector<Move> moves) {
    if (moves.empty()) return;
    const Move first = moves.front();
    moves.erase(moves.begin());
    When(first.when, [this, first, moves] {
      first.act();
      Script(moves);
    });
  }
  // A pass offers OK (and shows `text` as its instruction).
  std::function<bool()> ZeroAdjPass(const std::string& text) {
    return [this, text] { return zero.cmdZeroAdjOK.Enabled() && ZeroAdjText() == text; };
  }
  std::function<bool()> TrimPass(const std::string& text) {
    return [this, text] { return trim.cmdTrimOK.Enabled() && TrimText() == text; };
  }

  // The calibrator never confirms its output and the operator clicks `ok` whenever it is offered: `run` must return
  // after the second click, with the output in standby, the red notice kept and Done and the procedure buttons
  // offered (a pass that applied the signal again for ever left only Quit).
  void ExpectUnconfirmedPassEndsAtTheSecondOK(forms::CommandButton& ok, forms::CommandButton& done,
                                              const std::function<void()>& run, const std::function<std::string()>& text,
                                              const std::function<forms::Colour()>& box) {
    calibrator.OperateFault = true;
    platform.TimeLimit = platform.Now() + 600000;
    int clicks = 0;
    std::function<void()> clickOk = [&] {
      When([&ok] { return ok.Enabled(); }, [&] {
        ok.UserClick();
        if (++clicks < 2) clickOk();
      });
    };
    clickOk();
    run();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(text().starts_with(GuidedReadingPass::CalibratorSilentNotice)) << text();
    EXPECT_EQ(box(), forms::colours::Red);
    EXPECT_FALSE(ok.Enabled());
    EXPECT_TRUE(done.Enabled());
    EXPECT_TRUE(main.ProcButtonsEnabled);
    EXPECT_FALSE(calibrator.Operating);
    EXPECT_TRUE(OutputCommands().back().ends_with("STBY")) << OutputCommands().back();
  }

  std::string ZeroAdjText() { return zero.lblZeroAdj(0).Caption(); }
  forms::Colour ZeroAdjBox() { return zero.shpZeroAdj(0).FillColor(); }
  std::string TrimText() { return trim.lblTrimMsg(0).Caption(); }
  forms::Colour TrimBox() { return trim.shpTrimMsg(0).FillColor(); }
};

}  // namespace tarvix
