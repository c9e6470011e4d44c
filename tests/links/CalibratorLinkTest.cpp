/*
 * Drives the calibrator link's opening, error query, reply receive and input drain against the
 * emulated calibrator on an in-memory line, in virtual time so elapsed times can be checked
 * exactly. Most tests call establish() first, which opens the link and clears the opening's
 * traffic, so their assertions see only their own commands. Opening writes the reset and clear,
 * REMOTE, then asks ERR? and needs a well-formed reply. A missing or malformed reply gives 99,
 * "Calibrator not found", and a port open error passes its own number and text through.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/links/CalibratorFixture.h"

namespace tarvix {
namespace {

using CalibratorEstablishTest = CalibratorFixture;

TEST_F(CalibratorEstablishTest, ResetsTakesRemoteControlAndEmptiesTheErrorQueue) {
  const LinkResult result = link.EstablishCalibrator();
  EXPECT_EQ(result.Number, 0);
  EXPECT_EQ(line().OpenedPort, 1);
  EXPECT_EQ(line().OpenedSettings, "9600,n,8,1");
  // Only one ERR? goes out because the queue, just cleared by *CLS, answers empty at once.
  EXPECT_EQ(line().Written, "*RST ; *CLS\nREMOTE\nERR?\n");
  EXPECT_TRUE(emulator.Remote);
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_FALSE(link.CalOutputAC);
}

TEST_F(CalibratorEstablishTest, AnOpenPortIsClosedAndOpenedAgain) {
  establish();
  // The second opening closes the already open port before opening it again, so two opens are
  // counted and the port ends open.
  establish();
  EXPECT_EQ(line().OpenCount, 2);
  EXPECT_TRUE(comCAL->PortOpen());
}

TEST_F(CalibratorEstablishTest, NoAnswerIsCalibratorNotFound) {
  emulator.Silent = true;
  const LinkResult result = link.EstablishCalibrator();
  EXPECT_EQ(result.Number, 99);
  EXPECT_EQ(result.Text, "Calibrator not found");
  EXPECT_EQ(link.CalibratorError, "Calibrator not found");
}

TEST_F(CalibratorEstablishTest, AnOpenErrorGivesItsNumberAndText) {
  line().setOpenError({8002, "Invalid port number"});
  const LinkResult result = link.EstablishCalibrator();
  EXPECT_EQ(result.Number, 8002);
  EXPECT_EQ(result.Text, "Invalid port number");
  EXPECT_EQ(link.CalibratorError, "Invalid port number");
  // A failed open writes nothing to the line.
  EXPECT_EQ(line().Written, "");
}

TEST_F(CalibratorEstablishTest, ManualModeAndSimulationOpenNothing) {
  manualMode();
  link.CalOutputSafe = true;
  EXPECT_EQ(link.EstablishCalibrator().Number, 0);
  EXPECT_FALSE(link.CalOutputSafe);

  // A port number with no hardware present still opens nothing: OpenCount stays 0 across both
  // calls.
  comms.CalPort = 2;
  flags.HardwarePresent = false;
  EXPECT_EQ(link.EstablishCalibrator().Number, 0);
  EXPECT_EQ(line().OpenCount, 0);
}

// Calibrators that misbehave while the link opens: each gives a clear result in bounded time.
struct BadCalibratorCase {
  const char* name;
  void (*setUp)(testing::CalibratorEmulator&);
  int result;
};

class CalibratorBadAnswerTest : public CalibratorFixture, public ::testing::WithParamInterface<BadCalibratorCase> {};

TEST_P(CalibratorBadAnswerTest, OpeningEndsWithAClearResult) {
  GetParam().setUp(emulator);
  EXPECT_EQ(link.EstablishCalibrator().Number, GetParam().result);
  // Every case must end within 32 s of virtual time, which leaves room for the thirty-second limit
  // on a line that never ends.
  EXPECT_LE(platform.Now(), 32000);
}

const BadCalibratorCase kBadCalibrators[] = {
    {"silent", [](testing::CalibratorEmulator& e) { e.Silent = true; }, 99},
    {"slower_than_a_second", [](testing::CalibratorEmulator& e) { e.ReplyDelayMs = 1500; }, 99},
    {"slow_but_within_a_second", [](testing::CalibratorEmulator& e) { e.ReplyDelayMs = 900; }, 0},
    {"never_ends_a_line", [](testing::CalibratorEmulator& e) {
       // Dropping the reply's last two characters removes its "\r\n", so no reply ever completes a
       // line.
       e.Garble = [](const std::string& r) { return r.substr(0, r.size() - 2); };
     }, 99},
    {"babbles_between_replies", [](testing::CalibratorEmulator& e) { e.Babble("x", 100, 60000); }, 0},
    {"babbles_and_never_answers", [](testing::CalibratorEmulator& e) {
       e.Silent = true;
       // Babbling every 100 ms keeps the line from a second of silence, so only the thirty-second
       // limit ends each wait.
       e.Babble("x", 100, 60000);
     }, 99},
    {"noise_before_every_reply", [](testing::CalibratorEmulator& e) {
       e.Garble = [](const std::string& r) { return "\x01\xFF" + r; };
     }, 0},
    {"endless_error_queue", [](testing::CalibratorEmulator& e) { e.FixedReplies["ERR?"] = "-113,\"Undefined header\""; },
     0},
    // Only an error number, a comma and a quoted text is the calibrator's answer.
    {"answers_garbage", [](testing::CalibratorEmulator& e) { e.FixedReplies["ERR?"] = "?x#?"; }, 99},
    {"answers_a_number", [](testing::CalibratorEmulator& e) { e.FixedReplies["ERR?"] = "0"; }, 99},
    {"answers_without_quotes", [](testing::CalibratorEmulator& e) { e.FixedReplies["ERR?"] = "0,No error"; }, 99},
    {"answers_text_without_number", [](testing::CalibratorEmulator& e) { e.FixedReplies["ERR?"] = "x,\"y\""; }, 99},
};

INSTANTIATE_TEST_SUITE_P(Calibrators, CalibratorBadAnswerTest, ::testing::ValuesIn(kBadCalibrators),
                         [](const auto& info) { return std::string(info.param.name); });

using CalibratorErrorQueryTest = CalibratorFixture;

TEST_F(CalibratorErrorQueryTest, RepeatsUntilTheQueueIsEmptyAndReturnsTheFirstReply) {
  establish();
  emulator.ErrorQueue = {"-222,\"Data out of range\"", "-113,\"Undefined header\""};
  EXPECT_EQ(link.QueryCalibratorError(), "-222,\"Data out of range\"");
  // Two queued errors and then the empty answer make three asks; the first reply is the one
  // returned.
  EXPECT_EQ(emulator.Commands, Lines({"ERR?", "ERR?", "ERR?"}));
}

TEST_F(CalibratorErrorQueryTest, AQueueThatNeverEmptiesIsAskedThirtyTwoTimes) {
  establish();
  emulator.FixedReplies["ERR?"] = "-113,\"Undefined header\"";
  EXPECT_EQ(link.QueryCalibratorError(), "-113,\"Undefined header\"");
  // The repetition stops at 32 asks even though the queue never empties.
  EXPECT_EQ(emulator.Commands, Lines(32, "ERR?"));
}

TEST_F(CalibratorErrorQueryTest, CancelEndsTheRepetition) {
  establish();
  emulator.FixedReplies["ERR?"] = "-113,\"Undefined header\"";
  flags.CancelRequested = true;
  // A cancel already set still lets one ERR? out, but the result is empty.
  EXPECT_EQ(link.QueryCalibratorError(), "");
  EXPECT_EQ(emulator.Commands, Lines({"ERR?"}));
}

using CalibratorReceiveTest = CalibratorFixture;

TEST_F(CalibratorReceiveTest, PiecesWithShortPausesAreJoinedAndTheRestOfTheLineDropped) {
  establish();
  // The pieces arrive 900 ms apart, under the second of silence, so they are joined. Everything
  // after the first line end, "1\r\n" included, is discarded.
  line().Deliver("0,\"No", 300);
  line().Deliver(" error\"\r\n1\r\n", 1200);
  EXPECT_EQ(link.ReceiveCalibratorReply(), "0,\"No error\"");
  EXPECT_EQ(link.CalReplyBuffer, "0,\"No error\"");
  EXPECT_EQ(comCAL->InBufferCount(), 0);
}

TEST_F(CalibratorReceiveTest, ASecondOfSilenceEndsTheReplyWithNothing) {
  establish();
  const auto start = platform.Now();
  line().Deliver("0,\"No", 300);
  // Here the gap is 1100 ms: the receive gives up at 300 + 1000 = 1300 ms and returns nothing.
  line().Deliver(" error\"\r\n", 1400);
  EXPECT_EQ(link.ReceiveCalibratorReply(), "");
  EXPECT_EQ(platform.Now() - start, 1300);
}

TEST_F(CalibratorReceiveTest, ALineThatNeverEndsIsGivenUpAfterThirtySeconds) {
  establish();
  const auto start = platform.Now();
  // A babble every 200 ms never ends a line, so the receive stops at 30 s, at most one babble
  // interval later.
  emulator.Babble("x", 200, 120000);
  EXPECT_EQ(link.ReceiveCalibratorReply(), "");
  EXPECT_GE(platform.Now() - start, 30000);
  EXPECT_LE(platform.Now() - start, 30200);
}

TEST_F(CalibratorReceiveTest, CancelEndsTheReceiveAtItsNextCheck) {
  establish();
  emulator.Babble("x", 200, 120000);
  // The cancel at 700 ms is seen at the receive's next check, by 800 ms.
  platform.After(700, [&] { flags.CancelRequested = true; });
  const auto start = platform.Now();
  EXPECT_EQ(link.ReceiveCalibratorReply(), "");
  EXPECT_LE(platform.Now() - start, 800);
}

TEST_F(CalibratorReceiveTest, DrainWaitsUpToFiveSecondsAndDropsWhatCame) {
  establish();
  // Input arriving at 3000 ms ends the drain's wait early. The next drain, with nothing coming,
  // waits the full 5000 ms, ending at 8000.
  line().Deliver("restart output", 3000);
  const auto start = platform.Now();
  link.DrainCalibratorInput5s();
  EXPECT_EQ(platform.Now() - start, 3000);
  EXPECT_EQ(link.CalReadTimeout, 5000);
  EXPECT_EQ(comCAL->InBufferCount(), 0);

  link.DrainCalibratorInput5s();
  EXPECT_EQ(platform.Now() - start, 8000);
}

}  // namespace
}  // namespace tarvix
