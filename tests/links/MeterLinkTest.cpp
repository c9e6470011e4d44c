/*
 * Tests the meter link's framing and reply assembly, its restart waits, the opening of the link,
 * and the route through a calibrator's pass-through port, all against the MeterEmulator in virtual
 * time. Tests set the emulator's words, piece size, silence or scripted replies, or schedule
 * platform events. They then check the text returned, the frames and line signals, and the virtual
 * time at which a call ended. Those times carry the rules: a carriage return ends a receive at
 * once, a second of silence or a set flag ends it with nothing, and the restart wait depends on
 * the meter's kind.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/links/MeterLinkFixture.h"

namespace tarvix {
namespace {

class MeterLinkTest : public MeterLinkFixture {
 protected:
  // `flag` set while the reply trickles in ends the receive at once, with nothing.
  void expectTheFlagEndsTheReceive(bool LinkFlags::*flag) {
    openPort();
    emulator.ChunkSize = 2;
    emulator.ChunkPauseMs = 600;
    // The first two characters arrive at the reply delay and the next pair 600 ms later, so at 300
    // ms only the flag can end the receive.
    platform.After(300, [this, flag] { flags.*flag = true; });
    meter.SendMeterCommand("B1");
    EXPECT_EQ(meter.ReceiveMeterReply(), "");
    EXPECT_EQ(platform.Now(), 300);
  }
};

// --- Frames and replies --------------------------------------------------------------------------------------

TEST_F(MeterLinkTest, FrameIsStarUnitCommandCarriageReturnAfterDroppingStaleInput) {
  openPort();
  // Input already waiting is flushed before the frame goes out, so the reply read is the
  // emulator's display answer, not "stale".
  line().Deliver("stale\r");
  meter.SendMeterCommand("B1");
  EXPECT_EQ(line().Written, "*1B1\r");
  // RTS is raised with the frame and dropped once the receive ends.
  EXPECT_TRUE(line().RTS);
  EXPECT_EQ(meter.ReceiveMeterReply(), " 1.2345");  // the stale reply is gone; blanks stay until the display read
  EXPECT_FALSE(line().RTS);

  // The new address shows as the unit digit of the next frame.
  meter.SetMeterAddress("2");
  meter.SendMeterCommand("A1");
  EXPECT_EQ(line().Written, "*1B1\r*2A1\r");
}

TEST_F(MeterLinkTest, WholeReplyEndsTheReceiveWithoutWaiting) {
  openPort();
  emulator.SetWord(0x6D, 0x3201);
  meter.SendMeterCommand("X16D");
  EXPECT_EQ(meter.ReceiveMeterReply(), "3201");
  // The carriage return ends the receive as soon as the emulator's reply delay has passed, without
  // a second of silence.
  EXPECT_EQ(platform.Now(), emulator.ReplyDelayMs);
}

struct ChunkCase {
  const char* name;
  std::size_t chunkSize;
  std::int64_t pauseMs;
  std::string expected;
  std::int64_t endsAt;  // virtual ms after the frame
};

class ReplyInPiecesTest : public MeterLinkFixture, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ReplyInPiecesTest, PiecesAreJoinedUntilASecondOfSilence) {
  const ChunkCase& c = GetParam();
  openPort();
  emulator.ChunkSize = c.chunkSize;
  emulator.ChunkPauseMs = c.pauseMs;
  emulator.SetWordsHex(0x11, "65360060");
  meter.SendMeterCommand("X211Z");
  EXPECT_EQ(meter.ReceiveMeterReply(), c.expected);
  EXPECT_EQ(meter.MeterReplyBuffer, c.expected);
  EXPECT_EQ(platform.Now(), c.endsAt);
  EXPECT_FALSE(line().RTS);
}

// The reply is eight digits plus a carriage return and its first piece arrives at 5 ms. In pieces
// of 3 the last lands at 5 + 2 × 900; with pieces of 8 the carriage return comes alone 400 ms
// after the digits.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ReplyInPiecesTest,
    ::testing::Values(
        ChunkCase{"PiecesJoined", 3, 900, "65360060", 5 + 2 * 900},
        // After the first piece the line stays silent for 1200 ms: the receive gives up one second after it.
        ChunkCase{"PauseOfASecondEndsWithNothing", 3, 1200, "", 5 + 1000},
        ChunkCase{"CarriageReturnAloneLast", 8, 400, "65360060", 5 + 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeterLinkTest, TextAfterTheCarriageReturnIsDropped) {
  openPort();
  emulator.ScriptNextReply(" -1.2345\r 9.9999\r");
  // The buffer keeps the text up to the first carriage return, leading blank included; the display
  // read drops the blank and the second line.
  EXPECT_EQ(meter.ReadMeterDisplay(), "-1.2345");
  EXPECT_EQ(meter.MeterReplyBuffer, " -1.2345");
}

TEST_F(MeterLinkTest, CancelBeforeTheReceiveGivesNothingAtOnce) {
  openPort();
  // With cancel already set, the receive returns "" without waiting and RTS is down afterwards.
  flags.CancelRequested = true;
  meter.SendMeterCommand("B1");
  EXPECT_EQ(meter.ReceiveMeterReply(), "");
  EXPECT_EQ(platform.Now(), 0);
  EXPECT_FALSE(line().RTS);
}

TEST_F(MeterLinkTest, CancelDuringTheReceiveEndsItAtOnce) { expectTheFlagEndsTheReceive(&LinkFlags::CancelRequested); }

// A page clears CancelRequested as its next step begins; the receive of a request the operator left still ends.
TEST_F(MeterLinkTest, AnAbandonedRequestsReceiveEndsWithoutCancelRequested) {
  expectTheFlagEndsTheReceive(&LinkFlags::RequestAbandoned);
}

// A meter still streaming its first-cycle records (its "C0" lost) sends without pause and may never send a
// carriage return: the receive must still end.
TEST_F(MeterLinkTest, ALineThatNeverEndsIsGivenUpAfterThirtySeconds) {
  openPort();
  emulator.Silent = true;
  // A piece with no carriage return arrives every 100 ms for 120 s, so silence never ends the
  // receive; only RepeatLimitMs does, within one interval of pieces.
  for (std::int64_t at = 100; at <= 120000; at += 100) line().DeliverAt(at, "!\x01\x02\x03\xFF");
  meter.SendMeterCommand("X11DZ");
  EXPECT_EQ(meter.ReceiveMeterReply(), "");
  EXPECT_EQ(meter.MeterReplyBuffer, "");
  EXPECT_GE(platform.Now(), MeterLink::RepeatLimitMs);
  EXPECT_LE(platform.Now(), MeterLink::RepeatLimitMs + 100);
  EXPECT_FALSE(line().RTS);
}

TEST_F(MeterLinkTest, PortThatVanishesMidReplyGivesNothing) {
  openPort();
  emulator.ChunkSize = 2;
  emulator.ChunkPauseMs = 400;
  platform.After(700, [&] { line().Vanish("Device disconnected"); });  // the receive has two pieces by then
  EXPECT_EQ(meter.ReadNvmWords(0x19, 4, "Z"), "");
  EXPECT_EQ(port->LastError(), "Device disconnected");
}

TEST_F(MeterLinkTest, ReadMeterInputGivesAChunkOrNothingAfterASecond) {
  openPort();
  // With nothing waiting, the read returns "" after a full second; the piece delivered 250 ms into
  // the second read is returned as soon as it arrives.
  EXPECT_EQ(meter.ReadMeterInput(), "");
  EXPECT_EQ(platform.Now(), 1000);
  line().Deliver("12", 250);
  EXPECT_EQ(meter.ReadMeterInput(), "12");
  EXPECT_EQ(platform.Now(), 1250);
}

TEST_F(MeterLinkTest, FlushDropsWaitingInput) {
  openPort();
  line().Deliver("junk");
  meter.FlushMeterInput();
  EXPECT_EQ(line().InBufferCount(), 0);
}

TEST_F(MeterLinkTest, BareCommandsAndTheirPauses) {
  openPort();
  // A1 and V6 take no pause, C0 takes 500 ms and CZ 1000 ms.
  meter.SendMeterA1();
  EXPECT_EQ(platform.Now(), 0);
  meter.SendMeterC0();
  EXPECT_EQ(platform.Now(), 500);
  meter.SendMeterCZ();
  EXPECT_EQ(platform.Now(), 1500);
  meter.SendMeterV6();
  EXPECT_EQ(platform.Now(), 1500);
  EXPECT_EQ(line().Written, "*1A1\r*1C0\r*1CZ\r*1V6\r");
}

// --- Restart waits -------------------------------------------------------------------------------------------

TEST_F(MeterLinkTest, MeterRestartWaitIs1750Ms) {
  openPort();
  // A kind-1 meter gets a fixed 1750 ms wait whatever it sends.
  meter.IdentifiedMeterKind = 1;
  meter.WaitMeterRestart();
  EXPECT_EQ(platform.Now(), 1750);
}

TEST_F(MeterLinkTest, CounterRestartWaitEndsWithItsOutputAndDropsIt) {
  openPort();
  meter.IdentifiedMeterKind = 3;
  // Here the read is followed by the counter's restart wait, which ends when this output arrives
  // and then flushes it from the input.
  emulator.RestartOutput = "CTR READY\r\n";
  emulator.RestartOutputDelayMs = 1200;
  emulator.SetWord(0x10, 0x0060);
  EXPECT_EQ(meter.ReadNvmWords(0x10, 1, ""), "0060");
  EXPECT_EQ(platform.Now(), 1200);  // the X went out at 0; its output ended the wait
  EXPECT_EQ(line().InBufferCount(), 0);
}

TEST_F(MeterLinkTest, CounterRestartWaitGivesUpAfterFiveSeconds) {
  openPort();
  meter.IdentifiedMeterKind = 3;
  // With no restart output, the counter's wait gives up at 5000 ms.
  meter.WaitMeterRestart();
  EXPECT_EQ(platform.Now(), 5000);
}

TEST_F(MeterLinkTest, NoRestartWaitInSimulation) {
  // In simulation neither kind waits; the two ms allow for clock steps only.
  simulate();
  meter.IdentifiedMeterKind = 3;
  meter.WaitMeterRestart();
  meter.IdentifiedMeterKind = 1;
  meter.WaitMeterRestart();
  EXPECT_LE(platform.Now(), 2);
}

// --- Opening the link ----------------------------------------------------------------------------------------

class EstablishMeterTest : public MeterLinkFixture {
 protected:
  EstablishMeterTest() {
    // Bytes 0x32 and 0x31 answer G232 as "0A1F", and identity 0x3201 makes the meter kind 1 (DPM).
    emulator.SetByte(0x32, 0x0A);
    emulator.SetByte(0x31, 0x1F);
    emulator.SetWord(0x6D, 0x3201);
  }
};

TEST_F(EstablishMeterTest, OpensFindsIdentifiesAndSetsTheControlBit) {
  flags.CancelRequested = true;  // left over from a page: opening clears it
  meter.SetMeterAddress("2");
  const LinkResult result = meter.EstablishMeter();
  EXPECT_EQ(result.Number, 0);
  EXPECT_EQ(result.Text, "");
  EXPECT_FALSE(flags.CancelRequested);
  EXPECT_EQ(meter.UnitAddress, "1");
  // Opening resets the unit to "1" despite the address "2" set above, opens port 1 at 9600,n,8,1
  // and raises DTR.
  EXPECT_EQ(line().OpenedPort, 1);
  EXPECT_EQ(line().OpenedSettings, "9600,n,8,1");
  EXPECT_TRUE(line().DTR);

  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1A1\r", "*1G232\r", "*1X16DZ\r", "*1W1122A1F\r"}));
  // A1, 200 ms, G and its 500 ms pause, X read as soon as it came, then the write and the restart wait.
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 200, 700, 705}));
  EXPECT_EQ(platform.Now(), 705 + 1750);
  // 0x0A1F with bit 0x2000 set is 0x2A1F, written to word 0x12 of a kind-1 meter.
  EXPECT_EQ(emulator.Word(0x12), 0x2A1F);
  EXPECT_EQ(meter.IdentifiedMeterKind, 1);
  EXPECT_EQ(meter.MeterName, "DPM");
}

struct ControlBitCase {
  const char* name;
  std::string byteReply;  // the raw answer to G232
  std::uint16_t identity;
  std::string expectedWrite;  // "" when nothing may be written
};

class ControlBitTest : public EstablishMeterTest, public ::testing::WithParamInterface<ControlBitCase> {};

TEST_P(ControlBitTest, WritesTheBytesWithBit2000SetOnlyWhenTheyAndTheMeterAreKnown) {
  const ControlBitCase& c = GetParam();
  emulator.ScriptNextReply(c.byteReply + "\r");
  emulator.SetWord(0x6D, c.identity);
  EXPECT_EQ(meter.EstablishMeter().Number, 0);
  const auto frames = sentFrames();
  ASSERT_GE(frames.size(), 3u);
  // The control write can only be the fourth frame; when just three went out, the expected write
  // is "".
  EXPECT_EQ(frames.size() == 4 ? frames[3] : "", c.expectedWrite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlBitTest,
    ::testing::Values(ControlBitCase{"ClearBitIsSet", "0A1F", 0x3201, "*1W1122A1F\r"},
                      ControlBitCase{"SetBitStays", "2A1F", 0x3201, "*1W1122A1F\r"},
                      ControlBitCase{"HighDigitC", "C000", 0x3201, "*1W112E000\r"},
                      ControlBitCase{"CounterUsesWord1E", "C000", 0x0103, "*1W11EE000\r"},
                      ControlBitCase{"FirstDigitNotHex", "xA1F", 0x3201, ""},
                      ControlBitCase{"FirstDigitLowerCase", "a000", 0x3201, ""},
                      ControlBitCase{"GarbledAfterFirstDigit", "0A?F", 0x3201, ""},
                      ControlBitCase{"MeterKindUnknown", "0A1F", 0x0104, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EstablishMeterTest, SilentMeterIsNotFound) {
  emulator.Silent = true;
  const LinkResult result = meter.EstablishMeter();
  // An unanswered G232 ends with error 99 before the identity is read.
  EXPECT_EQ(result.Number, 99);
  EXPECT_EQ(result.Text, "Meter not found");
  EXPECT_EQ(meter.MeterError, "Meter not found");
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1A1\r", "*1G232\r"}));
}

TEST_F(EstablishMeterTest, ByteReplyOfTheWrongLengthIsNotFound) {
  // Three digits instead of four count as no meter.
  emulator.ScriptNextReply("0A1\r");
  EXPECT_EQ(meter.EstablishMeter().Number, 99);
  EXPECT_EQ(meter.MeterError, "Meter not found");
}

TEST_F(EstablishMeterTest, OpenErrorGivesItsNumberAndText) {
  // An open failure passes its own number and text through, and nothing is written.
  line().setOpenError({8011, "Port in use: /dev/ttyS0"});
  const LinkResult result = meter.EstablishMeter();
  EXPECT_EQ(result.Number, 8011);
  EXPECT_EQ(result.Text, "Port in use: /dev/ttyS0");
  EXPECT_EQ(meter.MeterError, "Port in use: /dev/ttyS0");
  EXPECT_EQ(line().Written, "");
}

TEST_F(EstablishMeterTest, OpenPortIsClosedAndReopened) {
  openPort();
  EXPECT_EQ(meter.EstablishMeter().Number, 0);
  // A port that is already open is closed and opened again, which makes two opens.
  EXPECT_EQ(line().OpenCount, 2);
}

TEST_F(EstablishMeterTest, SimulationSendsNothing) {
  simulate();
  EXPECT_EQ(meter.EstablishMeter().Number, 0);
  // Simulation returns success without opening the port.
  EXPECT_EQ(line().OpenCount, 0);
  EXPECT_EQ(line().Written, "");
}

// --- The meter on the calibrator's pass-through port ---------------------------------------------------------

// The calibrator's pass-through port as the meter link sees it: each frame goes to the meter emulator and its
// answer waits for the next receive; an empty receive takes the calibrator's second of silence.
class FakePassThrough : public MeterPassThrough {
 public:
  FakePassThrough(Platform& platform, testing::MeterEmulator& meter) : platform_(platform), meter_(meter) {}

  std::vector<std::string> Calls;

  void UutSetPort(const std::string& baud) override { Calls.push_back("set " + baud); }
  void UutFlush() override {
    Calls.push_back("flush");
    // A flush drops any queued answer, like input discarded by the calibrator.
    pending_.clear();
  }
  void UutSend(const std::string& frame) override {
    Calls.push_back("send " + frame);
    // The emulator answers at once and its answer is queued for the next receive.
    pending_ += meter_.Answer(frame);
  }
  std::string UutReceive() override {
    Calls.push_back("receive");
    // An empty receive costs one virtual second, and exchange hands over the queued text while
    // leaving the queue empty.
    if (pending_.empty()) platform_.WaitForEvents(1000);
    return std::exchange(pending_, "");
  }
  void DrainCalibratorInput5s() override { Calls.push_back("drain"); }

 private:
  Platform& platform_;
  testing::MeterEmulator& meter_;
  std::string pending_;
};

class PassThroughTest : public EstablishMeterTest {
 protected:
  // Port 0 sends the meter's frames through the calibrator instead of a serial port of its own.
  PassThroughTest() { comms.DpmPort = 0; }
  FakePassThrough passThrough{platform, emulator};
};

TEST_F(PassThroughTest, WithoutACalibratorLinkTheMeterIsUnreachable) {
  const LinkResult result = meter.EstablishMeter();
  // With no pass-through set, opening fails with the link's own error and touches no port.
  EXPECT_EQ(result.Number, MeterLink::NoPassThroughError);
  EXPECT_EQ(result.Text, MeterLink::NoPassThroughText);
  EXPECT_EQ(meter.MeterError, MeterLink::NoPassThroughText);
  // Later traffic goes nowhere and reads give nothing, after the usual second.
  EXPECT_EQ(meter.ReadNvmWords(0x6D, 1, "Z"), "");
  EXPECT_EQ(line().Written, "");
  EXPECT_EQ(line().OpenCount, 0);
}

TEST_F(PassThroughTest, FramesGoThroughTheCalibrator) {
  meter.SetPassThrough(&passThrough);
  EXPECT_EQ(meter.EstablishMeter().Number, 0);
  EXPECT_EQ(emulator.Word(0x12), 0x2A1F);
  // A1 gets no receive: whatever it answered is flushed before G232, and the control write needs
  // no reply.
  EXPECT_EQ(passThrough.Calls,
            (std::vector<std::string>{"set 9600", "send *1A1\r", "flush", "send *1G232\r", "receive",
                                      "send *1X16DZ\r", "receive", "send *1W1122A1F\r"}));
  EXPECT_EQ(line().OpenCount, 0);

  // A counter's restart wait becomes a drain of the calibrator's input, with nothing sent to the
  // meter.
  meter.IdentifiedMeterKind = 3;
  passThrough.Calls.clear();
  meter.WaitMeterRestart();
  EXPECT_EQ(passThrough.Calls, (std::vector<std::string>{"drain"}));
}

}  // namespace
}  // namespace tarvix
