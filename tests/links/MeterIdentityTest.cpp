/*
 * Tests how MeterLink reads, decodes and writes a meter's identity word, its signal-conditioner
 * board, and its range, filter and scale words, and how it addresses the output switch unit. All
 * of it runs against the wire-level MeterEmulator in virtual time. Each test sets emulator words,
 * scripted replies or drop-outs, calls one MeterLink method, and checks the decoded fields, the
 * commands the emulator received, the raw frames and the virtual clock. Many cases check that a
 * write built from an earlier read is skipped when that reply is missing, short or not hex. The
 * switch cases check which later meter replies decide whether a switch position is sent again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/links/MeterLinkFixture.h"

namespace tarvix {
namespace {

class MeterIdentityTest : public MeterLinkFixture {
 protected:
  // Every test of this fixture starts with the port already open, so the frames and times it
  // checks belong to the call under test alone.
  MeterIdentityTest() { openPort(); }
};

// --- Identity word -------------------------------------------------------------------------------------------

struct IdentityCase {
  // The four hex digits the meter would answer to a read of its identity word; the other fields
  // are the values expected after decoding it.
  std::string word;
  int revisionCode;
  std::string revision;
  int kind;
  bool xmtr;
  std::string name;
};

class IdentityDecodingTest : public MeterLinkFixture, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityDecodingTest, DecodesKindTransmitterAndRevision) {
  const IdentityCase& c = GetParam();
  // Seeded with a non-empty revision so that the rejected words show the decoder clearing it to ""
  // instead of leaving the old value.
  meter.MeterRevision = "old";
  meter.ParseMeterIdentity(c.word);
  EXPECT_EQ(meter.MeterRevisionCode, c.revisionCode);
  EXPECT_EQ(meter.MeterRevision, c.revision);
  EXPECT_EQ(meter.IdentifiedMeterKind, c.kind);
  EXPECT_EQ(meter.MeterIsXmtr, c.xmtr);
  EXPECT_EQ(meter.MeterName, c.name);
}

// The high byte is the revision code and the low byte the kind. 01, 02 and 03 give kinds 1, 2 and
// 3 (DPM, WtMtr, CTR), and 05, 06 and 07 give the same kinds as transmitters; 00, 04 and 08 are
// unknown. Revisions run A to Z for codes 1 to 26, then a digit prefix starts again: 0x32 = 50 =
// 26 + 24 gives "2X", 27 gives "2A", 53 gives "3A", and 0 gives "@".
INSTANTIATE_TEST_SUITE_P(
    Words, IdentityDecodingTest,
    ::testing::Values(
        //           word    code  revision kind  xmtr   name
        IdentityCase{"3201", 0x32, "2X",    1,    false, "DPM"},
        IdentityCase{"0105", 1,    "A",     1,    true,  "DPM Xmtr"},
        IdentityCase{"0104", 1,    "A",     -1,   false, "???"},
        IdentityCase{"1A03", 26,   "Z",     3,    false, "CTR"},
        IdentityCase{"1B02", 27,   "2A",    2,    false, "WtMtr"},
        IdentityCase{"3506", 53,   "3A",    2,    true,  "WtMtr Xmtr"},
        IdentityCase{"0107", 1,    "A",     3,    true,  "CTR Xmtr"},
        IdentityCase{"0000", 0,    "@",     -1,   false, "???"},
        IdentityCase{"0108", 1,    "A",     -1,   false, "???"},
        IdentityCase{"",     -1,   "",      -1,   false, "???"},   // no answer
        IdentityCase{"321",  -1,   "",      -1,   false, "???"},   // short
        IdentityCase{"32O1", -1,   "",      -1,   false, "???"})); // not hex

TEST_F(MeterIdentityTest, IdentityReadIsFollowedByTheRestartWaitOfTheKindRead) {
  // 0x1A03 decodes to kind 3, so the identity read is followed by the counter's restart wait,
  // which ends only when the restart output arrives 3000 ms later.
  emulator.SetWord(0x6D, 0x1A03);
  emulator.RestartOutput = "RESTART\r";
  emulator.RestartOutputDelayMs = 3000;
  meter.ReadMeterIdentity();
  EXPECT_EQ(meter.MeterName, "CTR");
  // The wait sends nothing: the identity read is the only frame on the line.
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1X16D\r"});
  EXPECT_EQ(platform.Now(), 3000);  // the counter's restart output, not 1750 ms
}

// --- Board ---------------------------------------------------------------------------------------------------

struct BoardCase {
  std::uint16_t boardWord;
  std::uint16_t rangeWord;
  int scType;
};

class BoardTest : public MeterIdentityTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardTest, BoardCodeAndRangeGiveTheSignalConditioner) {
  // Identity 0x3201 is a kind-1 meter, so its board is read; the expected commands show the order:
  // identity, board word at 0x15, range word at 0x10.
  emulator.SetWord(0x6D, 0x3201);
  emulator.SetWord(0x15, GetParam().boardWord);
  emulator.SetWord(0x10, GetParam().rangeWord);
  meter.IdentifySignalConditioner();
  EXPECT_EQ(meter.MeterSCType, GetParam().scType);
  // The board code is the board word's low byte as two hex digits; a high byte such as 0x34 in
  // 0x3401 changes neither the code nor the type.
  EXPECT_EQ(meter.MeterBoardCode, text::HexDigits(GetParam().boardWord & 0xFF, 2));
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"X16D", "X115Z", "X110"}));
}

// The board low byte and the range low byte choose the type together. Board 01 gives 7 with range
// 41 or 50 but 0 with range 60. Board 02 with range 80 gives 1, while 12 and 22 with the same
// range give 5 and 6. An unlisted board such as 99 gives -1.
INSTANTIATE_TEST_SUITE_P(Boards, BoardTest,
                         ::testing::Values(BoardCase{0x0001, 0x0041, 7}, BoardCase{0x0001, 0x0050, 7},
                                           BoardCase{0x0001, 0x0060, 0}, BoardCase{0x3401, 0x0060, 0},
                                           BoardCase{0x0002, 0x0080, 1}, BoardCase{0x0012, 0x0080, 5},
                                           BoardCase{0x0022, 0x0080, 6}, BoardCase{0x0003, 0x00C0, 2},
                                           BoardCase{0x0031, 0x0040, 3}, BoardCase{0x0041, 0x0050, 8},
                                           BoardCase{0x0099, 0x0060, -1}));

TEST_F(MeterIdentityTest, CounterIsAlwaysVFWithoutReadingTheBoard) {
  // Identity 0x0103 is kind 3, which takes type 4 straight away, with no board or range read.
  emulator.SetWord(0x6D, 0x0103);
  meter.IdentifySignalConditioner();
  EXPECT_EQ(meter.MeterSCType, 4);
  EXPECT_EQ(emulator.Commands(), std::vector<std::string>{"X16D"});
}

TEST_F(MeterIdentityTest, BoardWordThatDoesNotComeBackLeavesTheTypeUnknown) {
  emulator.SetWord(0x6D, 0x3201);
  meter.MeterBoardCode = "02";
  emulator.ScriptNextReply("3201\r");
  // The identity reply is good but the board reply has a non-hex digit, so the type becomes -1 and
  // the earlier board code "02" is not overwritten.
  emulator.ScriptNextReply("00?1\r");  // the board word
  meter.IdentifySignalConditioner();
  EXPECT_EQ(meter.MeterSCType, -1);
  EXPECT_EQ(meter.MeterBoardCode, "02");
}

TEST_F(MeterIdentityTest, RangeCodeIs00WhenTheWordDoesNotComeBack) {
  emulator.SetWord(0x10, 0x0080);
  // The range code is the low byte of word 0x10, so 0x0080 gives "80"; with no reply it falls back
  // to "00" instead of "".
  EXPECT_EQ(meter.ReadRangeCode(), "80");
  emulator.Silent = true;
  EXPECT_EQ(meter.ReadRangeCode(), "00");
}

// --- Identity written by the dialog --------------------------------------------------------------------------

// Each identity is read back after it is written: a counter's kind alone, a panel meter's kind and board.
TEST_F(MeterIdentityTest, CounterIdentityWritesOnlyTheKindByte) {
  // The kind byte replaces only the low byte of the identity word read just before: high byte 0x32
  // with kind 3 gives W16D3203.
  emulator.SetWord(0x6D, 0x3201);
  EXPECT_TRUE(meter.SetMeterIdentity(3, false, 4, "01"));
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"X16D", "W16D3203", "X16D"}));
  EXPECT_EQ(meter.MeterName, "CTR");
  // No board or range word is read or written for a counter, yet the type and board code still end
  // up as 4 and "01".
  EXPECT_EQ(meter.MeterSCType, 4);
  EXPECT_EQ(meter.MeterBoardCode, "01");
}

TEST_F(MeterIdentityTest, BoardIdentityWritesKindRangeAndBoard) {
  emulator.SetWord(0x6D, 0x3201);
  emulator.SetWord(0x15, 0x3499);
  // A kind-1 transmitter writes low byte 1 + 4 = 5. It then writes the range word from the type's
  // default code (type 1 gives "80"), reads the board word so that its high byte 0x34 survives
  // beside the new low byte "02", and ends with the full identification reads.
  EXPECT_TRUE(meter.SetMeterIdentity(1, true, 1, "02"));
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"X16D", "W16D3205", "W1100080", "X115", "W1153402",
                                                           "X16D", "X115Z", "X110"}));
  EXPECT_EQ(meter.IdentifiedMeterKind, 1);
  EXPECT_TRUE(meter.MeterIsXmtr);
  EXPECT_EQ(meter.MeterSCType, 1);
  EXPECT_EQ(meter.MeterBoardCode, "02");
  EXPECT_EQ(meter.MeterName, "DPM Xmtr");
}

// An identity write the meter missed leaves it as the meter reads back, its board not identified: no table may be
// chosen by a choice the meter does not hold.
struct MissedIdentityCase {
  const char* write;  // the write the meter misses
  int kind;
  int scType;
  const char* board;
  // What the read-back identity word decodes to once the write has been missed.
  int kindAfter;
  const char* nameAfter;
};

// Names each parameterised case after its missed write in the test output.
void PrintTo(const MissedIdentityCase& c, std::ostream* os) { *os << c.write << " missed"; }

class MissedIdentityTest : public MeterIdentityTest, public ::testing::WithParamInterface<MissedIdentityCase> {};

TEST_P(MissedIdentityTest, LeavesTheBoardNotIdentified) {
  const MissedIdentityCase& c = GetParam();
  // Low byte 00 decodes as unknown, so a lost kind write reads back as kind -1; when only the
  // range or board write is lost, the kind already reads back as 1.
  emulator.SetWord(0x6D, 0x3200);
  emulator.SetWord(0x15, 0x3400);
  // The emulator drops out on exactly this command and stays out for DropOutMs, so this write, and
  // with it the whole identity write, fails.
  emulator.DropsOutAt = [write = std::string(c.write)](std::string_view command) { return command == write; };
  emulator.DropOutMs = 1000;
  EXPECT_FALSE(meter.SetMeterIdentity(c.kind, false, c.scType, c.board));
  EXPECT_EQ(meter.IdentifiedMeterKind, c.kindAfter);
  EXPECT_EQ(meter.MeterName, c.nameAfter);
  // In all four cases the type stays -1 and the meter unidentified, so no table can follow the
  // type that was asked for.
  EXPECT_EQ(meter.MeterSCType, -1);
  EXPECT_FALSE(meter.MeterIdentified());
}

INSTANTIATE_TEST_SUITE_P(Writes, MissedIdentityTest,
                         ::testing::Values(MissedIdentityCase{"W16D3203", 3, 4, "01", -1, "???"},
                                           MissedIdentityCase{"W16D3201", 1, 7, "01", -1, "???"},
                                           MissedIdentityCase{"W1100040", 1, 7, "01", 1, "DPM"},
                                           MissedIdentityCase{"W1153401", 1, 7, "01", 1, "DPM"}));

TEST_F(MeterIdentityTest, LowByteIsNotWrittenWhenTheWordDoesNotComeBack) {
  // The reply "12" is too short for the four-digit board word, so the first call reads but writes
  // nothing; "2" is not a byte and is rejected before any read, so only one X115 goes out.
  emulator.ScriptNextReply("12\r");
  meter.WriteNvmLowByte(0x15, "02");
  meter.WriteNvmLowByte(0x15, "2");  // not a byte: not even read
  EXPECT_EQ(emulator.Commands(), std::vector<std::string>{"X115"});
}

TEST(DefaultRangeCodeTest, ByBoardType) {
  // Indexed by signal-conditioner type. Types 4 and 9, and -1, have no default range code.
  const char* expected[] = {"60", "80", "C0", "40", "", "80", "80", "40", "50", ""};
  for (int t = 0; t < 10; ++t) EXPECT_EQ(MeterLink::DefaultRangeCode(t), expected[t]) << t;
  EXPECT_EQ(MeterLink::DefaultRangeCode(-1), "");
}

// --- Range, filter and scale words ---------------------------------------------------------------------------

TEST_F(MeterIdentityTest, RangeAndBoardCodeKeepTheWordsBetween) {
  // Words 0x14 to 0x17 are preset. In the result they follow the board word at 0x15 and the range
  // code fills the sixth word; "62" gives board word 0001 and "40" gives 0031.
  emulator.SetWordsHex(0x14, "1111222233334444");
  meter.WriteRangeAndBoardCode("62");
  EXPECT_EQ(emulator.WordsHex(0x15, 6), "0001" "1111222233334444" "0062");
  meter.WriteRangeAndBoardCode("40");
  EXPECT_EQ(emulator.WordsHex(0x15, 6), "0031" "1111222233334444" "0040");
}

TEST_F(MeterIdentityTest, RangeAndBoardCodeWriteNothingWhenAWordIsMissing) {
  // A 12-digit reply is one word short of the four read by X414, so nothing is written.
  emulator.ScriptNextReply("111122223333\r");
  meter.WriteRangeAndBoardCode("62");
  EXPECT_EQ(emulator.Commands(), std::vector<std::string>{"X414"});
}

TEST(EncodeFilterCodeTest, FlagsAndLowDigit) {
  // The first four characters set the bits of the high hex digit and the fifth gives the low
  // digit: "00116" gives 0011 = 3 and 6, and "10010" gives 9 and 0. Codes of any other length,
  // including "", give "38". "0000B" gives low digit 8, and a first character 'x' sets its bit
  // like '1'.
  const std::pair<const char*, const char*> cases[] = {
      {"00116", "36"}, {"00118", "38"}, {"10010", "90"}, {"1111A", "FA"}, {"0000B", "08"},
      {"x0000", "80"}, {"0011", "38"},  {"001166", "38"}, {"", "38"}};
  for (const auto& [code, byte] : cases) EXPECT_EQ(MeterLink::EncodeFilterCode(code), byte) << code;
}

TEST(ScaleWordsTest, ValueReplacesTheEndOfTheTemplate) {
  // The value's low 16 bits replace the last four digits of 000000100000: 10 gives 000A, 0x1234
  // gives 1234, and -1 gives FFFF.
  const std::pair<int, const char*> cases[] = {
      {4, "000000100004"}, {16, "000000100010"}, {10, "00000010000A"}, {1, "000000100001"},
      {0, "000000100000"}, {0x1234, "000000101234"}, {-1, "00000010FFFF"}};
  for (const auto& [value, words] : cases) EXPECT_EQ(MeterLink::ScaleWords(value), words) << value;
}

TEST_F(MeterIdentityTest, FilterWordTakesTheOptionsByte) {
  // The options byte read by G130 becomes the high byte and the encoded filter code the low byte:
  // 0x65 with "00118" (0x38) gives 0x6538.
  emulator.SetByte(0x30, 0x65);
  meter.WriteFilterCode("00118");
  EXPECT_EQ(emulator.Word(0x11), 0x6538);
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"G130", "W111" "6538"}));
}

TEST_F(MeterIdentityTest, FilterWordIsNotWrittenWithoutTheOptionsByte) {
  // Without the options byte there is no high byte, so no filter word is written.
  emulator.Silent = true;
  meter.WriteFilterCode("00118");
  EXPECT_EQ(emulator.Commands(), std::vector<std::string>{"G130"});
}

TEST_F(MeterIdentityTest, RangeConfigOfABoardOtherThanThermocouple) {
  emulator.SetByte(0x30, 0x65);
  // A board of type 0 gets the filter and range words in one two-word write, then the scale words,
  // and ScaleValue takes the value 10.
  meter.WriteRangeConfig("00118", "62", 10, 0);
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1G130\r", "*1W211" "6538" "0062Z\r", "*1W305" "00000010000A\r"}));
  EXPECT_EQ(meter.ScaleValue, 10);
  EXPECT_EQ(platform.Now(), 500 + 16 + 1750);  // one restart wait, at the end
}

TEST_F(MeterIdentityTest, RangeConfigOfAThermocoupleBoardCarriesTheBoardCode) {
  emulator.SetByte(0x30, 0x65);
  emulator.SetWordsHex(0x14, "111122223333");
  // Type 3 reads the three words at 0x14 and writes six words from 0x15: board word 0031, the kept
  // words, filter word 6536 and range word 0040.
  meter.WriteRangeConfig("00116", "40", 4, 3);
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"G130", "X314", "W615" "0031" "111122223333" "6536" "0040Z",
                                                           "W305" "000000100004"}));
}

TEST_F(MeterIdentityTest, RangeConfigWritesNothingWithoutItsReads) {
  emulator.SetByte(0x30, 0x65);
  meter.WriteRangeConfig("0011", "62", 4, 0);  // a filter code of four characters
  EXPECT_EQ(emulator.Commands(), std::vector<std::string>{"G130"});

  emulator.ScriptNextReply("65\r");
  emulator.ScriptNextReply("11112222333\r");  // the kept words, one digit short
  meter.WriteRangeConfig("00116", "40", 4, 3);
  // The second call reads the options byte and the kept words, then stops without writing.
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"G130", "G130", "X314"}));
}

TEST_F(MeterIdentityTest, DefaultsAfterAProcedure) {
  emulator.SetByte(0x30, 0x65);
  // Writes word 0x12, reads the options byte, writes the filter word with code 0x36, then writes
  // the scale words for value 4.
  meter.ResetMeterDefaults();
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"W112" "21D1", "G130", "W111" "6536", "W305" "000000100004"}));
  // The frames at 0, 1750, 2250 and 4000 show a restart wait after the first write, the 500 ms
  // pause after the byte read, and a second restart wait after the filter word.
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 1750, 2250, 4000}));
  EXPECT_EQ(meter.ScaleValue, 4);
}

// --- Output switch -------------------------------------------------------------------------------------------

TEST_F(MeterIdentityTest, SwitchUnitIsAddressedAs2WithTheMetersRestartWait) {
  meter.IdentifiedMeterKind = 3;  // a counter under calibration: the switch unit still restarts in 1750 ms
  meter.ResetSwitchUnit();
  // The reset goes to unit 2 and takes the fixed 1750 ms wait; afterwards the address is "1" again
  // and the mode "V". With hardware present, the switch panel stays hidden.
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*2W605" "000000100000001000001000\r"});
  EXPECT_EQ(platform.Now(), 1750);
  EXPECT_EQ(meter.UnitAddress, "1");
  EXPECT_EQ(meter.IdentifiedMeterKind, 3);
  EXPECT_EQ(meter.SwitchMode, "V");
  EXPECT_FALSE(panel.SwitchVisible);

  // The second "A" sends nothing because no meter request came between the two choices; "V" is a
  // change, so it goes out.
  meter.SetSwitchMode("A");
  meter.SetSwitchMode("A");
  meter.SetSwitchMode("V");
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*2W305" "002B67100000\r", "*2W305" "000000100000\r"}));
  EXPECT_EQ(meter.UnitAddress, "1");
  EXPECT_EQ(meter.IdentifiedMeterKind, 3);
}

// Quit runs inside the switch unit's restart wait and sets the meter's SCALE to 1: that write is for the meter
// under calibration, not for the switch.
TEST_F(MeterIdentityTest, AWriteFromAHandlerInsideTheSwitchsRestartWaitGoesToTheMeter) {
  meter.IdentifiedMeterKind = 3;
  // Fires at 1000 ms, inside the switch's 1750 ms wait after the "A" frame.
  platform.After(1000, [&] { meter.SetScaleWords(1); });
  meter.SetSwitchMode("A");
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*2W305" "002B67100000\r", "*1W305" "000000100001\r"}));
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 1000}));
  EXPECT_EQ(platform.Now(), 1000 + 5000);  // the handler's write took the counter's restart wait
  EXPECT_EQ(meter.UnitAddress, "1");
  EXPECT_EQ(meter.IdentifiedMeterKind, 3);
}

// A write to the switch unit gets no reply: the meter answering a request after it is the sign that the line carried
// it. A request left unanswered, or answered in the wrong form, before that sign leaves the position unknown, and the
// next choice sends it again, the same position included. Once answered, the position stands through later silence;
// a cancelled request is no sign either way.
struct SwitchResendCase {
  const char* name;
  // Runs one sequence of switch choices and meter requests; frames holds every frame it is
  // expected to put on the wire.
  std::function<void(MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags& flags)> steps;
  std::vector<std::string> frames;
};

void PrintTo(const SwitchResendCase& c, std::ostream* os) { *os << c.name; }

class SwitchResendTest : public MeterIdentityTest, public ::testing::WithParamInterface<SwitchResendCase> {};

TEST_P(SwitchResendTest, APositionNotSeenToGoOutIsSentAgain) {
  // Each case's steps run from a freshly opened port, so frames lists everything they send.
  GetParam().steps(meter, emulator, flags);
  EXPECT_EQ(sentFrames(), GetParam().frames);
  EXPECT_EQ(meter.UnitAddress, "1");
}

constexpr const char* kSwitchAmps = "*2W305" "002B67100000\r";
constexpr const char* kSwitchVolts = "*2W305" "000000100000\r";
constexpr const char* kRangeRead = "*1X110Z\r";

// Reads the range word with the Z suffix, which gives the frame kRangeRead. The value is
// discarded: only whether and how the meter answers counts.
void readRangeWord(MeterLink& meter) { (void)meter.ReadNvmWords(0x10, 1, "Z"); }

void readUnanswered(MeterLink& meter, testing::MeterEmulator& emulator) {
  // Silence covers this one read only and is turned off again, so later requests get answers.
  emulator.Silent = true;
  readRangeWord(meter);
  emulator.Silent = false;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SwitchResendTest,
    ::testing::Values(
        SwitchResendCase{"ReadUnansweredThenAnsweredThenUnanswered",
                         [](MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags&) {
                           // A read left unanswered after "A" leaves the position unknown, so "A"
                           // is resent. An answered read then confirms it, and after the later
                           // silence the last "A" sends nothing.
                           meter.SetSwitchMode("A");
                           readUnanswered(meter, emulator);
                           meter.SetSwitchMode("A");
                           readRangeWord(meter);
                           readUnanswered(meter, emulator);
                           meter.SetSwitchMode("A");
                         },
                         {kSwitchAmps, kRangeRead, kSwitchAmps, kRangeRead, kRangeRead}},
        SwitchResendCase{"ReadAnsweredShort",
                         [](MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags&) {
                           meter.SetSwitchMode("A");
                           // A two-digit reply to a one-word read has the wrong form, so it does
                           // not confirm "A".
                           emulator.ScriptNextReply("00\r");
                           readRangeWord(meter);
                           meter.SetSwitchMode("A");
                         },
                         {kSwitchAmps, kRangeRead, kSwitchAmps}},
        SwitchResendCase{"DisplayUnanswered",
                         [](MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags&) {
                           meter.SetSwitchMode("V");
                           // The display read B1 gets no answer, so "V" goes out again.
                           emulator.Silent = true;
                           (void)meter.ReadMeterDisplay();
                           emulator.Silent = false;
                           meter.SetSwitchMode("V");
                         },
                         {kSwitchVolts, "*1B1\r", kSwitchVolts}},
        SwitchResendCase{"ResetThenByteReadUnanswered",
                         [](MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags&) {
                           // The reset leaves the mode "V" unconfirmed, the byte read gets no
                           // answer, and so choosing "V" sends it.
                           meter.ResetSwitchUnit();
                           emulator.Silent = true;
                           (void)meter.ReadMeterBytes(0x30, 1);
                           emulator.Silent = false;
                           meter.SetSwitchMode("V");
                         },
                         {"*2W605" "000000100000001000001000\r", "*1G130\r", kSwitchVolts}},
        SwitchResendCase{"CancelledReadThenAnswered",
                         [](MeterLink& meter, testing::MeterEmulator& emulator, LinkFlags& flags) {
                           meter.SetSwitchMode("A");
                           // The cancelled read still puts its frame on the line but counts
                           // neither way. The answered read after it confirms "A", so the second
                           // "A" is skipped, while "V" after an unanswered read is sent again.
                           flags.CancelRequested = true;
                           readRangeWord(meter);
                           flags.CancelRequested = false;
                           readRangeWord(meter);
                           readUnanswered(meter, emulator);
                           meter.SetSwitchMode("A");
                           meter.SetSwitchMode("V");
                           readUnanswered(meter, emulator);
                           meter.SetSwitchMode("V");
                         },
                         {kSwitchAmps, kRangeRead, kRangeRead, kRangeRead, kSwitchVolts, kRangeRead, kSwitchVolts}}),
    [](const ::testing::TestParamInfo<SwitchResendCase>& info) { return std::string(info.param.name); });

TEST_F(MeterIdentityTest, SimulatedSwitchShowsItsPositionOnTheOutputPanel) {
  // With hardware absent the switch is simulated: its position appears as a caption on the panel
  // and nothing is written to the line.
  simulate();
  meter.ResetSwitchUnit();
  EXPECT_TRUE(panel.SwitchVisible);
  EXPECT_EQ(panel.SwitchCaption, "0");
  meter.SetSwitchMode("A");
  EXPECT_EQ(panel.SwitchCaption, "11111");
  EXPECT_EQ(meter.ReadNvmWords(5, 3, "Z"), "000000100004");  // the meter's own scale words are untouched
  EXPECT_EQ(line().Written, "");
}

}  // namespace
}  // namespace tarvix
