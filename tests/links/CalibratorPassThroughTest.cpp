/*
 * Tests the calibrator link's pass-through to the unit under test: port setup, flush, sending a
 * meter frame wrapped in a length-prefixed block, and taking the meter's answer out of the
 * calibrator's block reply. Each test first calls establish() from the shared fixture. It then
 * drives the link while the emulator records what arrived, or while the line delivers bytes at set
 * times. The parameterised block cases pin how answers are parsed, malformed ones included. The
 * later tests cover answers split across deliveries, silence, cancellation and the thirty-second
 * give-up.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/links/CalibratorFixture.h"

namespace tarvix {
namespace {

using CalibratorPassThroughTest = CalibratorFixture;

TEST_F(CalibratorPassThroughTest, PortSetUpAndFlushCommands) {
  establish();
  link.UutSetPort("9600");
  link.UutFlush();
  // The single speed "9600" is expanded into the full setting with flow control, data bits, stop
  // bits and parity, and every command ends in a line feed.
  EXPECT_EQ(line().Written, "UUT_SET 9600,XON,DBIT8,SBIT1,PNONE\nUUT_FLUSH\n");
  EXPECT_EQ(emulator.UutSettings, "9600,XON,DBIT8,SBIT1,PNONE");
}

TEST_F(CalibratorPassThroughTest, AFrameGoesOutAsABlockWithAtLeastTwoLengthDigits) {
  establish();
  const std::string frames[] = {"*1A1\r", "*1X16DZ\r", "*1W31000060\r", "*1" + std::string(97, 'F') + "\r"};
  // The digit after "#" counts the length digits that follow: "*1A1\r" is 5 bytes, so "#205". The
  // last frame is 2 + 97 + 1 = 100 bytes and needs three digits, so "#3100".
  const char* heads[] = {"UUT_SEND #205", "UUT_SEND #208", "UUT_SEND #212", "UUT_SEND #3100"};
  for (int k = 0; k < 4; ++k) {
    // Cleared before each send so each comparison sees only that frame's command.
    line().Written.clear();
    link.UutSend(frames[k]);
    EXPECT_EQ(line().Written, heads[k] + frames[k] + "\n") << k;
  }
  EXPECT_EQ(emulator.UutFrames, Lines(std::begin(frames), std::end(frames)));
}

TEST_F(CalibratorPassThroughTest, TheMetersReplyComesBackInEitherBlockForm) {
  establish();
  // The emulated meter answers only this frame and gives nothing for any other.
  emulator.PassThroughMeter = [](const std::string& frame) { return frame == "*1G232\r" ? "0A1F\r" : ""; };
  for (bool indefinite : {false, true}) {
    emulator.IndefiniteBlocks = indefinite;
    // Flushing before each round keeps an answer left from the previous round from being received
    // here.
    link.UutFlush();
    link.UutSend("*1G232\r");
    EXPECT_EQ(link.UutReceive(), "0A1F\r") << indefinite;
    EXPECT_EQ(link.UutReceive(), "") << indefinite;  // nothing more waits
  }
}

// Raw answers to "UUT_RECV?" (CR LF added by the calibrator) and the data the link takes from them.
struct BlockCase {
  const char* name;
  std::string answer;
  std::string data;
};

class CalibratorBlockTest : public CalibratorFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(CalibratorBlockTest, TakesTheBlocksData) {
  establish();
  emulator.FixedReplies["UUT_RECV?"] = GetParam().answer;
  EXPECT_EQ(link.UutReceive(), GetParam().data);
  // A ready answer is taken within two seconds of simulated time, so no case waits out a time-out.
  EXPECT_LE(platform.Now(), 2000);
}

// In "data_cut_short" the block declares 8 bytes but only "abc" arrives, plus the CR LF the
// calibrator adds, so those 5 bytes are returned.
const BlockCase kBlocks[] = {
    {"definite", "#15hello", "hello"},
    {"three_length_digits", "#3005hello", "hello"},
    {"noise_before_the_block", "x\x01y#15hello", "hello"},
    {"indefinite", "#0abc", "abc"},
    {"empty_definite", "#200", ""},
    {"empty_indefinite", "#0", ""},
    {"line_end_inside_the_data", "#16ab\r\ncd", "ab\r\ncd"},
    {"no_block_at_all", "garbage", ""},
    {"length_not_digits", "#2x5hello", ""},
    {"second_character_not_a_digit", "#Xhello", ""},
    {"data_cut_short", "#18abc", "abc\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Answers, CalibratorBlockTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalibratorPassThroughTest, AnAnswerInPiecesIsJoined) {
  establish();
  emulator.Silent = true;
  line().Deliver("#2", 600);
  line().Deliver("05ab", 1200);
  // The declared length "05" spans the first two pieces, and the "#0zz" block after the answer is
  // not taken into it.
  line().Deliver("cde\r\n#0zz\r\n", 1800);
  EXPECT_EQ(link.UutReceive(), "abcde");
}

TEST_F(CalibratorPassThroughTest, SilenceGivesWhatHasArrived) {
  establish();
  emulator.Silent = true;
  EXPECT_EQ(link.UutReceive(), "");
  // Ten bytes are declared but only four arrive; once the line falls silent, what has arrived is
  // returned.
  line().Deliver("#210abcd", 300);
  EXPECT_EQ(link.UutReceive(), "abcd");
}

TEST_F(CalibratorPassThroughTest, CancelGivesNothingAtOnceAndItsAnswerIsNotTakenLater) {
  establish();
  emulator.PassThroughMeter = [](const std::string& frame) { return frame == "*1G232\r" ? "0A1F\r" : "1234\r"; };
  link.UutSend("*1G232\r");
  flags.CancelRequested = true;
  const auto start = platform.Now();
  EXPECT_EQ(link.UutReceive(), "");
  EXPECT_EQ(platform.Now(), start);

  flags.CancelRequested = false;
  // The next receive yields "1234\r", the answer to the new frame, so the cancelled "0A1F\r" was
  // dropped rather than taken later.
  platform.RunFor(100);  // the cancelled answer arrives meanwhile
  link.UutSend("*1R100\r");
  EXPECT_EQ(link.UutReceive(), "1234\r");
}

TEST_F(CalibratorPassThroughTest, CancelEndsAWaitForTheBlock) {
  establish();
  emulator.Silent = true;
  // A bare "#" every 100 ms for a minute keeps the link waiting for a length digit until the
  // cancel at 450 ms.
  emulator.Babble("#", 100, 60000);
  platform.After(450, [&] { flags.CancelRequested = true; });
  const auto start = platform.Now();
  EXPECT_EQ(link.UutReceive(), "");
  EXPECT_LE(platform.Now() - start, 500);
}

TEST_F(CalibratorPassThroughTest, AnAnswerThatNeverCompletesIsGivenUpAfterThirtySeconds) {
  establish();
  emulator.Silent = true;
  // "#1" every 300 ms for two minutes never completes a block, so the receive gives up between
  // 30000 and 30300 ms.
  emulator.Babble("#1", 300, 120000);
  const auto start = platform.Now();
  EXPECT_EQ(link.UutReceive(), "");
  EXPECT_GE(platform.Now() - start, 30000);
  EXPECT_LE(platform.Now() - start, 30300);
}

}  // namespace
}  // namespace tarvix
