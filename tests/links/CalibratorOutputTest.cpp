#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/links/CalibratorFixture.h"

namespace tarvix {
namespace {

using CalibratorOutputTest = CalibratorFixture;

TEST_F(CalibratorOutputTest, AnOutputConfirmedAtOnceIsPolledOnceAfterHalfASecond) {
  establish();
  link.ApplyInputSignal("2 V");
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT 2 V ; OPER ; *WAI", "OPER?", "OUT?"}));
  const auto written = line().Written;
  EXPECT_EQ(written.substr(0, written.find("OPER?\n")), "ERR?\nOUT 2 V ; OPER ; *WAI\n");
  ASSERT_EQ(panel.Outputs.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, 2);
  EXPECT_EQ(panel.Outputs[0].Units, "V");
  EXPECT_TRUE(emulator.Operating);
  EXPECT_FALSE(link.CalOutputSafe);
}

TEST_F(CalibratorOutputTest, EachPollWaitsHalfASecond) {
  establish();
  emulator.OperateLagPolls = 2;
  link.ApplyInputSignal("2 V");
  ASSERT_EQ(emulator.Commands.size(), 6u);
  const auto& at = emulator.CommandTimes;
  EXPECT_EQ(at[2] - at[1], 500);  // OUT, then the first OPER?
  EXPECT_EQ(at[3] - at[2], 510);  // the answer after 10 ms, then the next OPER?
}

TEST_F(CalibratorOutputTest, AnOutputSlowToOperateIsPolledAgainAndSentAgain) {
  establish();
  emulator.OperateLagPolls = 7;  // five polls of the first attempt and two of the second see standby
  link.ApplyInputSignal("20 V");
  Lines expected = {"ERR?", "OUT 20 V ; OPER ; *WAI"};
  expected.insert(expected.end(), 5, "OPER?");
  expected.insert(expected.end(), {"ERR?", "OUT 20 V ; OPER ; *WAI", "OPER?", "OPER?", "OPER?", "OUT?"});
  EXPECT_EQ(emulator.Commands, expected);
}

// Whatever "OUT?" would report, an output that never reported the requested state is unknown.
TEST_F(CalibratorOutputTest, AnOutputThatNeverOperatesIsTriedFiveTimesAndShownUnknown) {
  establish();
  emulator.OperateFault = true;
  link.ApplyInputSignal("200 mV");
  Lines attempt = {"ERR?", "OUT 200 mV ; OPER ; *WAI", "OPER?", "OPER?", "OPER?", "OPER?", "OPER?"};
  Lines expected;
  for (int k = 0; k < 5; ++k) expected.insert(expected.end(), attempt.begin(), attempt.end());
  EXPECT_EQ(emulator.Commands, expected);
  EXPECT_TRUE(panel.Outputs.empty());
  EXPECT_EQ(panel.UnknownShown, 1);
}

TEST_F(CalibratorOutputTest, AHeldReplyIsReadAgainUntilItComes) {
  establish();
  emulator.SettleMs = 2500;  // "*WAI" holds the poll's answer beyond a second of silence
  link.ApplyInputSignal("100 V");
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT 100 V ; OPER ; *WAI", "OPER?", "OUT?"}));
  ASSERT_EQ(panel.Outputs.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, 100);
}

TEST_F(CalibratorOutputTest, ACalibratorFallenSilentEndsEveryPollAndShowsTheOutputUnknown) {
  establish();
  emulator.Silent = true;
  const auto start = platform.Now();
  link.ApplyInputSignal("-200 mV");
  // The first poll's thirty seconds of silence end the request: no further attempts.
  EXPECT_LE(platform.Now() - start, 35000);
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT -200 mV ; OPER ; *WAI", "OPER?"}));
  EXPECT_FALSE(link.CalOutputConfirmed);
  ASSERT_EQ(panel.Pending.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Pending[0].Value, -200);
  EXPECT_EQ(panel.Pending[0].Units, "mV");
  EXPECT_TRUE(panel.Outputs.empty());
  EXPECT_EQ(panel.UnknownShown, 1);
  EXPECT_FALSE(link.CalOutputSafe);
}

// Every answer comes after one and a half seconds, each past the link's second of patience.
TEST_F(CalibratorOutputTest, ALateAnswerIsNeverTakenForTheNextQuerysAnswer) {
  establish();
  emulator.ReplyDelayMs = 1500;
  link.ApplyInputSignal("2 V");
  ASSERT_EQ(panel.Outputs.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, 2);
  EXPECT_EQ(panel.Outputs[0].Units, "V");
}

// What "OUT?" answers, and what the output panel then shows for the request "20 KOHM".
struct OutputReplyCase {
  const char* name;
  const char* reply;
  double value;
  const char* units;
};

class CalibratorOutputReplyTest : public CalibratorFixture, public ::testing::WithParamInterface<OutputReplyCase> {};

TEST_P(CalibratorOutputReplyTest, ShowsTheReportedOrTheRequestedOutput) {
  establish();
  emulator.FixedReplies["OUT?"] = GetParam().reply;
  link.ApplyInputSignal("20 KOHM");
  ASSERT_EQ(panel.Outputs.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, GetParam().value);
  EXPECT_EQ(panel.Outputs[0].Units, GetParam().units);
}

const OutputReplyCase kOutputReplies[] = {
    {"ohms", "2.0000E+04,OHM,0E+00,0,0.00E+00", 20000, "OHM"},
    {"volts", "2.0000E+00,V,0E+00,0,0.00E+00", 2, "V"},
    {"blanks_around_fields", "  1.5E-03 ,  V  , 1E+04", 0.0015, "V"},
    {"unit_to_the_end", "-2.0E-01,mV", -0.2, "mV"},
    {"no_comma", "5", 5, ""},
    {"empty", "", 20, "KOHM"},
    {"no_number", "ERR,V,0", 20, "KOHM"},
    {"no_value_field", ",OHM", 20, "KOHM"},
    {"control_noise", "\x01\x02", 20, "KOHM"},
};

INSTANTIATE_TEST_SUITE_P(Replies, CalibratorOutputReplyTest, ::testing::ValuesIn(kOutputReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibratorOutputTest, CancelDuringThePollsEndsWithoutDisplayAndLeavesTheOutputUnsafe) {
  establish();
  emulator.OperateLagPolls = 10;
  platform.After(700, [&] { flags.CancelRequested = true; });  // in the pause before the second poll
  link.ApplyInputSignal("10 V");
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT 10 V ; OPER ; *WAI", "OPER?"}));
  EXPECT_TRUE(panel.Outputs.empty());
  EXPECT_EQ(panel.UnknownShown, 1);
  EXPECT_FALSE(link.CalOutputSafe);
}

TEST_F(CalibratorOutputTest, CancelBeforeAnApplySendsNothing) {
  establish();
  flags.CancelRequested = true;
  link.ApplyInputSignal("10 V");
  EXPECT_TRUE(emulator.Commands.empty());
  EXPECT_TRUE(panel.Outputs.empty());
  EXPECT_TRUE(panel.Pending.empty());
  EXPECT_EQ(panel.UnknownShown, 0);
  EXPECT_FALSE(link.CalOutputSafe);
}

// A cancel ends the waits for readings, never the confirmation of a standby: set before the standby (a Stop) or
// arriving during its polls (a Quit held by a write sequence), the standby is polled on until the calibrator
// confirms it, and is shown as the safe output it is. A calibrator that obeys but no longer answers confirms nothing,
// cancel or not: its standby is never taken for safe, the operator is told to switch the output off by hand, and the
// next way off sends the standby again.
TEST_F(CalibratorOutputTest, AStandbyIsConfirmedWhateverTheCancel) {
  struct Case {
    const char* name;
    std::int64_t cancelAfterMs;  // -1: set before the standby
    bool mute;                   // the calibrator obeys and answers nothing
  };
  const Case cases[] = {
      {"Stop before the standby", -1, false},
      {"cancel inside the error query", 0, false},
      {"cancel inside the polls", 700, false},
      {"Stop before the standby, calibrator mute", -1, true},
      {"cancel inside the error query, calibrator mute", 0, true},
      {"cancel inside the error query's silence, calibrator mute", 700, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flags.CancelRequested = false;
    establish();
    emulator.OperateLagPolls = 0;
    link.ApplyInputSignal("100 V");
    emulator.Commands.clear();
    platform.MessageBoxes.clear();
    const int unknownBefore = panel.UnknownShown;
    emulator.OperateLagPolls = 2;
    emulator.Silent = c.mute;
    if (c.cancelAfterMs < 0) {
      flags.CancelRequested = true;
    } else {
      platform.After(c.cancelAfterMs, [&] { flags.CancelRequested = true; });
    }
    link.StandbyCalibrator();
    Lines expected = c.cancelAfterMs < 0 ? Lines() : Lines({"ERR?"});
    expected.emplace_back("OUT 0 V, 0 Hz ; STBY ; *WAI");
    if (c.mute) {
      expected.emplace_back("OPER?");  // thirty seconds of silence end the standby's polls
    } else {
      expected.insert(expected.end(), {"OPER?", "OPER?", "OPER?", "OUT?"});
    }
    EXPECT_EQ(emulator.Commands, expected);
    EXPECT_FALSE(emulator.Operating);
    EXPECT_EQ(link.CalOutputSafe, !c.mute);
    EXPECT_EQ(link.CalOutputConfirmed, !c.mute);
    if (c.mute) {
      EXPECT_EQ(panel.UnknownShown, unknownBefore + 1);
      ASSERT_EQ(platform.MessageBoxes.size(), 1u);
      EXPECT_EQ(platform.MessageBoxes[0].Title, "Calibrator Output");
    } else {
      EXPECT_EQ(panel.UnknownShown, unknownBefore);
      EXPECT_DOUBLE_EQ(panel.Outputs.back().Value, 0);
      EXPECT_TRUE(platform.MessageBoxes.empty());
    }

    // The next way off, the calibrator answering again: a standby it confirmed needs no second one.
    flags.CancelRequested = false;
    emulator.Silent = false;
    emulator.OperateLagPolls = 0;
    emulator.Commands.clear();
    link.StandbyCalibrator();
    EXPECT_EQ(std::count(emulator.Commands.begin(), emulator.Commands.end(), "OUT 0 V, 0 Hz ; STBY ; *WAI"),
              c.mute ? 1 : 0);
    EXPECT_TRUE(link.CalOutputSafe);
  }
}

// A way off taken while the calibrator answers "ERR?" has already put the output to standby and abandoned the
// request: the request's output must not follow that standby.
TEST_F(CalibratorOutputTest, AWayOffInsideTheErrorQuerySendsNoOutput) {
  establish();
  platform.After(5, [&] { flags.RequestAbandoned = true; });
  link.ApplyInputSignal("10 V");
  EXPECT_EQ(emulator.Commands, Lines({"ERR?"}));
  EXPECT_FALSE(emulator.Operating);
  EXPECT_TRUE(panel.Pending.empty());
}

// Stop, then Quit while the apply still polls: Quit's standby runs inside the apply's wait, is confirmed in spite of
// the Stop, and the apply asks nothing after it.
TEST_F(CalibratorOutputTest, QuitInsideAnApplyAfterStopPutsTheOutputToStandby) {
  establish();
  emulator.OperateLagPolls = 10;
  bool safeAfterQuit = false;
  platform.After(700, [&] {
    flags.CancelRequested = true;  // Stop
    link.StandbyCalibrator();      // Quit
    link.SetCalibratorLocal();
    safeAfterQuit = link.CalOutputSafe;
  });
  link.ApplyInputSignal("100 V");
  // The lag still reports the output on for ten polls: two attempts of five, then the third is confirmed.
  Lines expected = {"ERR?", "OUT 100 V ; OPER ; *WAI", "OPER?"};
  for (int attempt = 0; attempt < 2; ++attempt) {
    expected.emplace_back("OUT 0 V, 0 Hz ; STBY ; *WAI");
    expected.insert(expected.end(), 5, "OPER?");
  }
  expected.insert(expected.end(), {"OUT 0 V, 0 Hz ; STBY ; *WAI", "OPER?", "OUT?", "LOCAL"});
  EXPECT_EQ(emulator.Commands, expected);
  EXPECT_FALSE(emulator.Operating);
  EXPECT_TRUE(safeAfterQuit);
  EXPECT_TRUE(platform.MessageBoxes.empty());
}

// A request the operator left (a way off inside its waits has sent and confirmed its own standby) sends nothing
// more to the calibrator, whatever it still asks: its output, its standby, its sensor settings; in manual mode it asks
// the operator for no input. The output and the panel stay as the way off left them; the meter's frames through the
// pass-through port still go, as the meter link decides.
TEST_F(CalibratorOutputTest, AnAbandonedRequestSendsNothingMore) {
  establish();
  link.ApplyTemperatureFar("1400");
  link.StandbyCalibrator();
  emulator.Commands.clear();
  const auto shown = panel.Outputs.size();
  const auto pending = panel.Pending.size();
  flags.RequestAbandoned = true;
  link.ApplyTemperatureFar("1356.4");
  EXPECT_FALSE(link.CalOutputConfirmed);
  link.SetRtdPt385();
  link.ApplyInputSignal("2 V, 10 KHz");
  link.StandbyCalibrator();  // after an AC request the standby is asked for although the output is safe
  EXPECT_TRUE(link.CalOutputConfirmed);
  link.RemoveInputSignal();
  EXPECT_EQ(link.QueryCalibratorError(), "");
  link.UutSend("V6");
  EXPECT_EQ(emulator.Commands, Lines({"UUT_SEND #202V6"}));
  // Without a calibrator the operator is not asked to apply its input either.
  manualMode();
  link.ApplyInputSignal("1000 V");
  EXPECT_FALSE(link.CalOutputConfirmed);
  link.RemoveInputSignal();
  EXPECT_FALSE(emulator.Operating);
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_EQ(panel.Outputs.size(), shown);
  EXPECT_EQ(panel.Pending.size(), pending);
  EXPECT_EQ(panel.UnknownShown, 0);
  EXPECT_TRUE(platform.MessageBoxes.empty());
}

// A way off comes inside a request's confirmation, in the pause before one of its polls: after the way off's standby
// the request sends nothing more and returns the moment the way off's standby has. The request is an RTD
// temperature's apply (neither its poll nor its wire setting goes out), or the standby of a Stop on a calibrator that
// has stopped answering, whose polls only the way off ends: otherwise the page the operator chose would follow after
// another thirty seconds of silence.
TEST_F(CalibratorOutputTest, AWayOffInsideARequestEndsItsTraffic) {
  struct Case {
    const char* name;
    std::function<void()> before;  // the output and the calibrator when the request starts
    std::function<void()> request;
    std::int64_t wayOffAtMs;
    Lines commands;  // from the request on
    bool safe;       // the way off's standby was confirmed
  };
  const Case cases[] = {
      {"an RTD temperature's apply",
       [&] { emulator.OperateLagPolls = 2; },
       [&] { link.ApplyTemperatureFar("1400"); },
       700,
       {"ERR?", "OUT 1400 FAR ; OPER ; *WAI", "OPER?", "ERR?", "OUT 0 V, 0 Hz ; STBY ; *WAI", "OPER?", "OPER?",
        "OPER?", "OUT?"},
       true},
      {"a Stop's standby, the calibrator mute",
       [&] {
         link.ApplyInputSignal("100 V");
         emulator.Commands.clear();
         emulator.Silent = true;
         flags.CancelRequested = true;
       },
       [&] { link.StandbyCalibrator(); },
       300,
       {"OUT 0 V, 0 Hz ; STBY ; *WAI", "ERR?", "OUT 0 V, 0 Hz ; STBY ; *WAI", "OPER?"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flags = LinkFlags();
    establish();
    emulator.Silent = false;
    emulator.OperateLagPolls = 0;
    platform.MessageBoxes.clear();
    c.before();
    const int unknownBefore = panel.UnknownShown;
    std::int64_t wayOffEnded = -1;
    platform.After(c.wayOffAtMs, [&] {
      // As the window takes it: its standby is sent outside the request's cancel, which is set again after it.
      flags.RequestAbandoned = false;
      flags.CancelRequested = false;
      link.StandbyCalibrator();
      flags.RequestAbandoned = true;
      flags.CancelRequested = true;
      wayOffEnded = platform.Now();
    });
    c.request();
    EXPECT_EQ(emulator.Commands, c.commands);
    EXPECT_EQ(platform.Now(), wayOffEnded);
    EXPECT_FALSE(emulator.Operating);
    EXPECT_EQ(link.CalOutputSafe, c.safe);
    if (c.safe) {
      EXPECT_DOUBLE_EQ(panel.Outputs.back().Value, 0);
      EXPECT_EQ(panel.UnknownShown, unknownBefore);
      EXPECT_TRUE(platform.MessageBoxes.empty());
    } else {
      EXPECT_EQ(panel.UnknownShown, unknownBefore + 1);
      ASSERT_EQ(platform.MessageBoxes.size(), 1u);
      EXPECT_EQ(platform.MessageBoxes[0].Title, "Calibrator Output");
    }
  }
}

// A way off comes while the apply, its output confirmed, reads back "OUT?": the way off's standby is the last change,
// so the panel is left with its outcome (0 V confirmed, or Unknown when the calibrator fell silent), never the apply's
// 100 V shown over it.
TEST_F(CalibratorOutputTest, AWayOffInsideTheOutputReadLeavesItsStandbyOnThePanel) {
  struct Case {
    const char* name;
    bool silent;  // from the way off on
    std::size_t outputsShown;
    int unknownShown;
  } cases[] = {
      {"standby confirmed", false, 1, 0},
      {"standby never confirmed", true, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    flags = {};
    emulator.Silent = false;
    establish();
    const auto shownBefore = panel.Outputs.size();
    const int unknownBefore = panel.UnknownShown;
    bool wayOffTaken = false;
    platform.EveryPass = [&] {
      if (wayOffTaken || emulator.Commands.empty() || emulator.Commands.back() != "OUT?") return;
      wayOffTaken = true;
      emulator.Silent = c.silent;
      link.StandbyCalibrator();  // the way off's standby, sent before the request is marked left
      flags.RequestAbandoned = true;
      flags.CancelRequested = true;
    };
    link.ApplyInputSignal("100 V");
    platform.EveryPass = nullptr;
    ASSERT_TRUE(wayOffTaken);
    EXPECT_FALSE(emulator.Operating);
    ASSERT_EQ(panel.Outputs.size() - shownBefore, c.outputsShown);
    if (c.outputsShown > 0) {
      EXPECT_DOUBLE_EQ(panel.Outputs.back().Value, 0);
    }
    EXPECT_EQ(panel.UnknownShown - unknownBefore, c.unknownShown);
    EXPECT_EQ(link.CalOutputSafe, !c.silent);
  }
}

// The calibrator falls silent while it operates at 10 V: its standby cannot be confirmed, so nothing may say SAFE.
// Each way off leaves a request, whose own standby on its way out sends nothing: it stands for no confirmation
// either.
TEST_F(CalibratorOutputTest, AStandbyTheCalibratorDoesNotConfirmIsNeverShownAsSafe) {
  establish();
  link.ApplyInputSignal("10 V");
  emulator.Silent = true;
  emulator.Commands.clear();
  for (int wayOff = 0; wayOff < 2; ++wayOff) {
    link.StandbyCalibrator();
    EXPECT_FALSE(link.CalOutputSafe) << wayOff;
    EXPECT_EQ(panel.UnknownShown, wayOff + 1);
    flags.RequestAbandoned = true;
    link.RemoveInputSignal();
    EXPECT_FALSE(link.CalOutputConfirmed) << wayOff;
    flags.RequestAbandoned = false;
    EXPECT_FALSE(link.CalOutputSafe) << wayOff;
  }
  // Each way off sent the standby again; the operator was told once.
  EXPECT_EQ(std::count(emulator.Commands.begin(), emulator.Commands.end(), "OUT 0 V, 0 Hz ; STBY ; *WAI"), 2);
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text,
            "The calibrator did not confirm its standby: its output may still be live.\r\n"
            "Switch the calibrator's output off by hand.");
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Calibrator Output");

  emulator.Silent = false;
  link.RemoveInputSignal();
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_EQ(panel.UnknownShown, 2);
  EXPECT_FALSE(emulator.Operating);
}

TEST_F(CalibratorOutputTest, AStandbyWhileSafeSendsNothingExceptAfterAnAcSignal) {
  establish();
  link.StandbyCalibrator();
  link.RemoveInputSignal();
  EXPECT_TRUE(emulator.Commands.empty());

  link.ApplyInputSignal("2 V, 10 KHz");
  EXPECT_TRUE(link.CalOutputAC);
  link.RemoveInputSignal();
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_TRUE(link.CalOutputAC);
  emulator.Commands.clear();
  link.StandbyCalibrator();  // safe, but the AC signal is parked at 0 V, 0 Hz
  link.StandbyCalibrator();
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT 0 V, 0 Hz ; STBY ; *WAI", "OPER?", "OUT?"}));
  EXPECT_FALSE(link.CalOutputAC);
  EXPECT_TRUE(link.CalOutputSafe);
}

TEST_F(CalibratorOutputTest, RemovingAnAcSignalLeavesOneMillivoltInStandby) {
  establish();
  link.ApplyInputSignal("2 V, 10 KHz");
  emulator.Commands.clear();
  link.RemoveInputSignal();
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "OUT 1 mV ; STBY ; *WAI", "OPER?", "OUT?"}));
  EXPECT_DOUBLE_EQ(panel.Outputs.back().Value, 0.001);
  EXPECT_TRUE(link.CalOutputSafe);

  link.ApplyInputSignal("2 V");
  EXPECT_FALSE(link.CalOutputAC);
  emulator.Commands.clear();
  link.RemoveInputSignal();
  EXPECT_EQ(emulator.Commands[1], "OUT 0 V ; STBY ; *WAI");
}

TEST_F(CalibratorOutputTest, TemperatureSensorAndWireSettings) {
  establish();
  link.SetThermocoupleType(4);
  link.SetRtdPt385();
  link.ApplyTemperatureFar("1356.4");
  EXPECT_EQ(emulator.Commands,
            Lines({"TSENS_TYPE TC", "TC_TYPE T", "ERR?", "OUT 0 CEL ; OPER ; *WAI", "OPER?", "OUT?",
                   "TSENS_TYPE RTD", "RTD_TYPE PT385", "ZCOMP WIRE4",
                   "ERR?", "OUT 1356.4 FAR ; OPER ; *WAI", "OPER?", "OUT?", "ZCOMP WIRE4"}));
  ASSERT_EQ(panel.Outputs.size(), 2u);
  EXPECT_EQ(panel.Outputs[0].Units, "CEL");
  EXPECT_DOUBLE_EQ(panel.Outputs[1].Value, 1356.4);
  EXPECT_EQ(panel.Outputs[1].Units, "FAR");
}

TEST_F(CalibratorOutputTest, TheThermocoupleLetterIsTheLabelsFirstCharacter) {
  establish();
  const char* letters = "JTJJTT";
  for (int i = 0; i < 6; ++i) {
    emulator.Commands.clear();
    link.SetThermocoupleType(i);
    EXPECT_EQ(emulator.Commands.at(1), std::string("TC_TYPE ") + letters[i]) << i;
  }
  emulator.Commands.clear();
  link.SetThermocoupleType(10);
  EXPECT_EQ(emulator.Commands.at(1), "OUT 0 CEL ; OPER ; *WAI");
}

// Texts from outside the program's tables end up inside command lines.
TEST_F(CalibratorOutputTest, ATypedValueCannotEndOrAddACommand) {
  establish();
  link.ApplyTemperatureFar("25\r\n*RST;OUT 1000 V");
  link.SetZComp("WIRE4;LOCAL");
  link.UutSetPort("9600\n");
  EXPECT_EQ(emulator.Commands[1], "OUT 25*RSTOUT 1000 V FAR ; OPER ; *WAI");
  EXPECT_EQ(emulator.Commands.back(), "UUT_SET 9600,XON,DBIT8,SBIT1,PNONE");
  EXPECT_EQ(emulator.Commands.end()[-2], "ZCOMP WIRE4LOCAL");
  EXPECT_TRUE(emulator.Remote);
  EXPECT_EQ(emulator.Setting, "0 V");  // the calibrator refused the garbled setting
}

using CalibratorManualTest = CalibratorFixture;

TEST_F(CalibratorManualTest, TheOperatorIsAskedToApplyAndTheSettingIsShown) {
  manualMode();
  link.ApplyInputSignal("200 mV");
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  const auto& box = platform.MessageBoxes[0];
  EXPECT_EQ(box.Text, "Apply an accurate input signal of 200 mV to the Meter");
  EXPECT_EQ(box.Title, "Apply Input Signal");
  EXPECT_EQ(box.Icon, MsgBoxIcon::Exclamation);
  EXPECT_EQ(box.Buttons, MsgBoxButtons::OK);
  ASSERT_EQ(panel.Outputs.size(), 1u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, 200);
  EXPECT_EQ(panel.Outputs[0].Units, "mV");
  EXPECT_FALSE(link.CalOutputSafe);
  EXPECT_EQ(line().OpenCount, 0);
  EXPECT_EQ(line().Written, "");
}

TEST_F(CalibratorManualTest, TheOperatorIsAskedToRemoveOnceAndZeroVoltsIsShown) {
  manualMode();
  link.ApplyInputSignal("2 V, 10 KHz");
  link.StandbyCalibrator();
  link.RemoveInputSignal();
  link.StandbyCalibrator();
  ASSERT_EQ(platform.MessageBoxes.size(), 2u);
  EXPECT_EQ(platform.MessageBoxes[1].Text, "Remove any input signal from the meter");
  EXPECT_EQ(platform.MessageBoxes[1].Title, "Remove Input");
  EXPECT_EQ(platform.MessageBoxes[1].Icon, MsgBoxIcon::Exclamation);
  EXPECT_DOUBLE_EQ(panel.Outputs.back().Value, 0);
  EXPECT_EQ(panel.Outputs.back().Units, "V");
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_FALSE(link.CalOutputAC);
}

TEST_F(CalibratorManualTest, SensorSettingsLeaveOnlyTheApplyPrompts) {
  manualMode();
  link.ResetCalibrator();
  link.SetCalibratorRemote();
  link.SetThermocoupleType(0);
  link.SetRtdPt385();
  link.ApplyTemperatureFar("98.6");
  link.SetCalibratorLocal();
  ASSERT_EQ(platform.MessageBoxes.size(), 2u);
  EXPECT_EQ(platform.MessageBoxes[0].Text, "Apply an accurate input signal of 0 CEL to the Meter");
  EXPECT_EQ(platform.MessageBoxes[1].Text, "Apply an accurate input signal of 98.6 FAR to the Meter");
  EXPECT_EQ(line().Written, "");
}

TEST(CalibratorSettingParseTest, ValueBeforeTheBlankAndUnitCutByItsFirstLetter) {
  struct Case {
    const char* setting;
    double value;
    const char* units;
  };
  const Case cases[] = {
      {"2 V, 10 KHz", 2, "V"},  {"-200 mV", -200, "mV"},  {"20 KOHM", 20, "KOHM"}, {"0 CEL", 0, "CEL"},
      {"1356.4 FAR", 1356.4, "FAR"}, {"387.55 OHM", 387.55, "OHM"}, {"20 mA", 20, "mA"}, {"5 A", 5, "A"},
      {"12", 12, ""},           {"3 ", 3, ""},
  };
  for (const auto& c : cases) {
    const auto [value, units] = CalibratorLink::CalibratorSettingParse(c.setting);
    EXPECT_DOUBLE_EQ(value, c.value) << c.setting;
    EXPECT_EQ(units, c.units) << c.setting;
  }
}

}  // namespace
}  // namespace tarvix
