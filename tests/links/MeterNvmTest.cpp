/*
 * Drives MeterLink against the fixture's emulated meter on a virtual clock, checking the exact
 * frames sent, when each frame left, how far the clock moved, and what each call returned. Each
 * frame is "*1", a command letter, a count character, two hex address digits, any data, a suffix
 * and a carriage return. Runs longer than one frame are split into two parts, sent lower part
 * first. A suffix of "Z" on a word run brings pacing after the frame, while an empty suffix brings
 * the 1750 ms restart wait. Readings are asked again until the text has a point, within
 * MeterLink::RepeatLimitMs.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "tests/links/MeterLinkFixture.h"

namespace tarvix {
namespace {

class MeterNvmTest : public MeterLinkFixture {
 protected:
  MeterNvmTest() { openPort(); }

  // `count` distinct words, highest address first.
  static std::string distinctWords(int count) {
    std::string words;
    // Each word is 0xA000 + 0x11 * i in four hex digits, so count 3 gives "A000A011A022" and no
    // two words match.
    for (int i = 0; i < count; ++i) words += text::HexDigits(0xA000 + 0x11 * i, 4);
    return words;
  }
};

// --- Command text --------------------------------------------------------------------------------------------

TEST(CountCharTest, CountsOutsideOneTo35AreSentAsOne) {
  // Counts 1 to 9 become '1' to '9' and 10 to 35 become 'A' to 'Z'; 0, 36 and -1 fall outside and
  // are sent as '1'.
  const std::pair<int, char> cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {0, '1'}, {36, '1'}, {-1, '1'}};
  for (const auto& [count, expected] : cases) EXPECT_EQ(MeterLink::CountChar(count), expected) << count;
}

TEST_F(MeterNvmTest, AddressIsTwoUpperCaseHexDigits) {
  // 201 is 0xC9, and 0x1C9 gives the same frame, so only the low two hex digits of an address are
  // sent.
  const std::pair<int, const char*> cases[] = {
      {0x10, "*1X110\r"}, {5, "*1X105\r"}, {0x6D, "*1X16D\r"}, {201, "*1X1C9\r"}, {0x1C9, "*1X1C9\r"}};
  for (const auto& [address, frame] : cases) {
    meter.CommandMeter("X", address, 1, "");
    EXPECT_EQ(sentFrames(), std::vector<std::string>{frame}) << address;
  }
}

TEST_F(MeterNvmTest, QueryFlushesSendsPausesAndReceives) {
  emulator.SetWord(0x6D, 0x3201);
  // The stale "old\r" already on the line must be flushed, or it would be taken as the reply; 500
  // is the pause after sending.
  line().Deliver("old\r");
  EXPECT_EQ(meter.QueryMeter("X", 0x6D, 1, "Z"), "3201");
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1X16DZ\r"});
  EXPECT_EQ(platform.Now(), 500);
}

// --- Word runs -----------------------------------------------------------------------------------------------

TEST_F(MeterNvmTest, ShortReadTakesOneCommandAndTheRestartWait) {
  emulator.SetWordsHex(0x11, "65360060");
  EXPECT_EQ(meter.ReadNvmWords(0x11, 2, ""), "65360060");
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1X211\r"});
  // The 500 ms pause after the frame, then the restart wait that the empty suffix brings.
  EXPECT_EQ(platform.Now(), 500 + 1750);
}

TEST_F(MeterNvmTest, LongReadTakesTheLowerPartFirstAndJoinsHighestFirst) {
  // 57 words: the lower part holds round-half-even(28.5) = 28 words at 56 - 29 = 27 (0x1B, count
  // 'S'), the upper 29 words at 56 (count 'T').
  const std::string words = distinctWords(57);
  emulator.SetWordsHex(56, words);
  EXPECT_EQ(meter.ReadNvmWords(56, 57, ""), words);
  // 28 words at 27 with "Z", then 29 words at 56 with the caller's suffix, then one restart wait.
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1XS1BZ\r", "*1XT38\r"}));
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 500}));
  EXPECT_EQ(platform.Now(), 1000 + 1750);
}

// Command texts without the "*1" prefix and the carriage return.
struct SplitCase {
  int count;
  std::string lower;  // command of the lower part
  std::string upper;
};

class SplitTest : public MeterNvmTest, public ::testing::WithParamInterface<SplitCase> {};

// The lower part takes half the count rounded half to even (37 gives 18, 39 gives 20), the upper
// part the rest, and the lower part starts at the address minus the upper count.
TEST_P(SplitTest, HalfIsRoundedToEven) {
  meter.ReadNvmWords(0x60, GetParam().count, "Z");
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1" + GetParam().lower + "\r", "*1" + GetParam().upper + "\r"}));
}

INSTANTIATE_TEST_SUITE_P(Counts, SplitTest,
                         ::testing::Values(SplitCase{36, "XI4EZ", "XI60Z"},    // 18 + 18
                                           SplitCase{37, "XI4DZ", "XJ60Z"},    // 18 below 19
                                           SplitCase{39, "XK4DZ", "XJ60Z"},    // 20 below 19
                                           SplitCase{70, "XZ3DZ", "XZ60Z"}));  // 35 + 35

struct BadReplyCase {
  const char* name;
  std::string reply;
};

class BadWordReplyTest : public MeterNvmTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(BadWordReplyTest, GivesNothing) {
  emulator.ScriptNextReply(GetParam().reply);
  EXPECT_EQ(meter.ReadNvmWords(0x11, 2, "Z"), "");
}

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(Replies, BadWordReplyTest,
                         ::testing::Values(BadReplyCase{"Short", "6536006\r"}, BadReplyCase{"Long", "653600601\r"},
                                           BadReplyCase{"NotHex", "6536OO60\r"}, BadReplyCase{"Blanks", "6536 060\r"},
                                           BadReplyCase{"NoCarriageReturn", "65360060"},
                                           BadReplyCase{"Empty", "\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeterNvmTest, LongReadWithOnePartMissingGivesNothing) {
  emulator.SetWordsHex(56, distinctWords(57));
  // The whole read gives nothing even though the other part would arrive intact.
  emulator.ScriptNextReply("\r");  // the lower part
  EXPECT_EQ(meter.ReadNvmWords(56, 57, "Z"), "");
}

TEST_F(MeterNvmTest, SilentMeterAndGarbageGiveNothing) {
  emulator.Silent = true;
  EXPECT_EQ(meter.ReadNvmWords(0x11, 2, "Z"), "");
  emulator.Silent = false;
  emulator.Garbage = true;
  EXPECT_EQ(meter.ReadNvmWords(0x11, 2, "Z"), "");
}

// The "Z" write of one word is paced 8 ms; the three-word write with an empty suffix gets no
// pacing, only the restart wait.
TEST_F(MeterNvmTest, ShortWriteIsPacedOrFollowedByTheRestartWait) {
  meter.WriteNvmWords(0x12, "21D1", "Z");
  EXPECT_EQ(platform.Now(), 8);
  meter.WriteNvmWords(5, "000000100004", "");
  EXPECT_EQ(platform.Now(), 8 + 1750);
  // The second frame writes word 5 first and words 4 and 3 after it, as the read-back of three
  // words from 5 shows.
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1W112" "21D1Z\r", "*1W305" "000000100004\r"}));
  EXPECT_EQ(emulator.WordsHex(5, 3), "000000100004");
  EXPECT_EQ(emulator.Word(0x12), 0x21D1);
}

TEST_F(MeterNvmTest, LongWriteSendsTheLowerPartFirstWithZAndItsPacing) {
  const std::string words = distinctWords(36);
  meter.WriteNvmWords(0x40, words, "Z");
  // 36 words split 18 + 18: the lower part goes to 0x40 - 18 = 0x2E and carries the last 18 words
  // of the text (from character 72).
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1WI2E" + words.substr(72) + "Z\r",
                                                    "*1WI40" + words.substr(0, 72) + "Z\r"}));
  // Each 18-word frame is paced 18 x 8 = 144 ms before the next.
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 144}));
  EXPECT_EQ(platform.Now(), 144 + 144);
  EXPECT_EQ(emulator.WordsHex(0x40, 36), words);
}

TEST_F(MeterNvmTest, WriteOfPartWordsCountsTheRoundedWords) {
  // Six hex digits are 1.5 words; the count character rounds them up to '2'.
  meter.WriteNvmWords(0x10, "ABCDEF", "Z");  // 1.5 words: 2
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1W210ABCDEFZ\r"});
}

// A request the operator left writes no word; a run of words it had already begun is completed, so that the meter is
// never left with half of them.
TEST_F(MeterNvmTest, AnAbandonedRequestWritesNoWordButCompletesTheRunBegun) {
  // With the flag set, neither a word write nor a byte write sends a frame.
  flags.RequestAbandoned = true;
  meter.WriteNvmWords(0x12, "21D1", "Z");
  meter.WriteMeterBytes(0x30, "65");
  EXPECT_TRUE(sentFrames().empty());

  flags.RequestAbandoned = false;
  meter.WriteSequence([&] {
    meter.WriteNvmWords(0x21, "8123", "Z");
    flags.RequestAbandoned = true;  // the way off, taken between the copies of a word
    meter.WriteNvmWords(0x2E, "8123", "Z");
  });
  // Both copies are sent although the flag was set between them, because they sit inside one
  // WriteSequence.
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1W121" "8123Z\r", "*1W12E" "8123Z\r"}));
  // Once the sequence has ended, the flag stops writes again.
  meter.WriteNvmWords(0x12, "21D1", "Z");
  EXPECT_TRUE(sentFrames().empty());
}

// --- Byte runs -----------------------------------------------------------------------------------------------

TEST_F(MeterNvmTest, ByteReadHasNoRestartWait) {
  emulator.SetByte(0x30, 0x65);
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "65");
  // G reads bytes; unlike a word read with an empty suffix, no 1750 ms wait follows.
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1G130\r"});
  EXPECT_EQ(platform.Now(), 500);
}

TEST_F(MeterNvmTest, ByteReplyOfTheWrongLengthOrNotHexIsAskedAgain) {
  emulator.SetByte(0x32, 0x0A);
  emulator.SetByte(0x31, 0x1F);
  // A reply of the wrong length, then one that is not hex; each is asked again, and the third ask
  // gets the emulator's bytes, 0x32 first.
  emulator.ScriptNextReply("0A1\r");
  emulator.ScriptNextReply("0A1Z\r");
  EXPECT_EQ(meter.ReadMeterBytes(0x32, 2), "0A1F");
  EXPECT_EQ(emulator.Commands(), (std::vector<std::string>{"G232", "G232", "G232"}));
}

TEST_F(MeterNvmTest, ByteReadGivesNothingWhenTheMeterIsSilent) {
  emulator.Silent = true;
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "");
  // A silent meter is asked only once, unlike one that answers with garbage.
  EXPECT_EQ(emulator.Commands().size(), 1u);
}

TEST_F(MeterNvmTest, ByteReadThatNeverGetsTheRightLengthGivesUpAfter30Seconds) {
  emulator.Garbage = true;
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "");
  EXPECT_GE(platform.Now(), MeterLink::RepeatLimitMs);
  // The limit can be passed by at most one further 500 ms ask.
  EXPECT_LT(platform.Now(), MeterLink::RepeatLimitMs + 600);
}

TEST_F(MeterNvmTest, CancelEndsTheByteRead) {
  flags.CancelRequested = true;
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "");
  // A cancel already set sends nothing at all.
  EXPECT_EQ(line().Written, "");

  flags.CancelRequested = false;
  emulator.Garbage = true;
  // Cancelled during the repeats, the read ends exactly when the cancel is set.
  platform.After(2000, [&] { flags.CancelRequested = true; });
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "");
  EXPECT_EQ(platform.Now(), 2000);
}

TEST_F(MeterNvmTest, LongByteReadAndWriteSplitLikeWords) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += text::HexDigits(0x80 + i, 2);
  meter.WriteMeterBytes(0x90, bytes);
  // 40 bytes split 20 + 20: the lower 20 (count 'K') go to 0x90 - 20 = 0x7C and carry the last 20
  // bytes.
  EXPECT_EQ(sentFrames(), (std::vector<std::string>{"*1FK7C" + bytes.substr(40) + "\r",
                                                    "*1FK90" + bytes.substr(0, 40) + "\r"}));
  // 20 bytes at 4 ms each is 80 ms between the frames and 160 ms in all.
  EXPECT_EQ(frameTimes(), (std::vector<std::int64_t>{0, 80}));  // 4 ms a byte
  EXPECT_EQ(platform.Now(), 160);
  EXPECT_EQ(meter.ReadMeterBytes(0x90, 40), bytes);
  // The upper part is read last.
  EXPECT_EQ(emulator.Commands().back(), "GK90");
}

// --- Display readings ----------------------------------------------------------------------------------------

TEST_F(MeterNvmTest, DisplayIsReadWithoutPauseAndTrimmed) {
  emulator.DisplayText = "  -1.2345  ";
  EXPECT_EQ(meter.ReadMeterDisplay(), "-1.2345");
  EXPECT_EQ(sentFrames(), std::vector<std::string>{"*1B1\r"});
  // Only the emulator's reply delay passes: no 500 ms pause follows the display frame.
  EXPECT_EQ(platform.Now(), emulator.ReplyDelayMs);
}

TEST_F(MeterNvmTest, ReadingIsAskedAgainUntilItHasAPoint) {
  emulator.ScriptNextReply("-----\r");
  // Neither "-----" nor an empty reply has a point, so each is asked again; the third ask gets the
  // display.
  emulator.ScriptNextReply("\r");
  emulator.DisplayText = "80000.";
  EXPECT_EQ(meter.ReadMeterReading(), "80000.");
  EXPECT_EQ(emulator.Commands().size(), 3u);
}

// A burst of noise from the line that holds a point, and one digit, is no reading: a trial would compute a word from it.
TEST_F(MeterNvmTest, OnlyATextThatLooksLikeAReadingIsAReading) {
  // Two points, a sign that is doubled or not at the front, a point without a digit and a leading
  // letter are all refused; a sign followed by a blank is kept as it is.
  const std::pair<std::string, const char*> cases[] = {
      {std::string(120, '\xB7') + "." + std::string(120, 'Q') + "7\r", ""},
      {"1.2.3\r", ""},
      {"--1.5\r", ""},
      {"1-2.5\r", ""},
      {".\r", ""},
      {"E 1.5\r", ""},
      {" - 12.5 \r", "- 12.5"},
      {"+80000.\r", "+80000."},
  };
  for (const auto& [reply, reading] : cases) {
    // Every ask after the scripted reply sees "OL", which has no point, so a refused reply ends in
    // an empty reading.
    emulator.DisplayText = "OL";
    emulator.ScriptNextReply(reply);
    EXPECT_EQ(meter.ReadMeterReading(), reading) << reply;
  }
}

TEST_F(MeterNvmTest, WordsAndBytesReadInLowerCaseAreWrittenInUpperCase) {
  emulator.ScriptNextReply("a0b1\r");
  const std::string word = meter.ReadNvmWords(0x20, 1, "Z");
  EXPECT_EQ(word, "A0B1");
  emulator.ScriptNextReply("ef\r");
  EXPECT_EQ(meter.ReadMeterBytes(0x35, 1), "EF");
  meter.WriteNvmWords(0x20, "c0de", "Z");
  meter.WriteMeterBytes(0x35, "ab");
  EXPECT_EQ(emulator.Commands().back(), "F135AB");
  EXPECT_EQ(emulator.Commands()[emulator.Commands().size() - 2], "W120C0DEZ");
}

TEST_F(MeterNvmTest, ReadingGivesUpAfter30SecondsWithoutAPoint) {
  emulator.DisplayText = "OL";
  EXPECT_EQ(meter.ReadMeterReading(), "");
  EXPECT_GE(platform.Now(), MeterLink::RepeatLimitMs);
  // Display asks repeat without the 500 ms pause, so the give-up lands within 10 ms of the limit.
  EXPECT_LT(platform.Now(), MeterLink::RepeatLimitMs + 10);
}

// A meter that answers with dashes is overloaded or has an open input; only a silent one points at the cable.
TEST_F(MeterNvmTest, AReadingThatGivesUpSaysWhetherTheMeterAnswered) {
  // Dashes and "OL" are answers without a number; only silence gives the silent-meter text.
  const struct {
    const char* display;
    bool silent;
    std::string_view said;
  } cases[] = {
      {"-.----", false, MeterLink::NoNumberText},
      {"OL", false, MeterLink::NoNumberText},
      {"", true, MeterLink::SilentMeterText},
  };
  for (const auto& c : cases) {
    emulator.DisplayText = c.display;
    emulator.Silent = c.silent;
    EXPECT_EQ(meter.ReadMeterReading(), "") << c.display;
    EXPECT_EQ(meter.NoReadingText(), c.said) << c.display;
  }
  // A reading that comes clears what the last failure said.
  emulator.Silent = false;
  emulator.DisplayText = "1.0000";
  EXPECT_EQ(meter.ReadMeterReading(), "1.0000");
  EXPECT_FALSE(meter.ReadingShowedNoNumber);
}

TEST_F(MeterNvmTest, CancelledReadingIsEmptyEvenWhenOneArrived) {
  emulator.DisplayText = "1.0000";
  // The cancel lands at the same moment as the reply.
  platform.After(emulator.ReplyDelayMs, [&] { flags.CancelRequested = true; });  // as the reading arrives
  EXPECT_EQ(meter.ReadMeterReading(), "");
  // Counts are taken from a reading, so they come back empty as well.
  EXPECT_EQ(meter.ReadMeterCounts(), "");
}

TEST_F(MeterNvmTest, CountsDropTheFirstPoint) {
  const std::pair<const char*, const char*> cases[] = {
      {"-1.2345", "-12345"}, {"80000.", "80000"}, {" 12.5 ", "125"}, {".5", "5"}};
  for (const auto& [display, counts] : cases) {
    emulator.DisplayText = display;
    EXPECT_EQ(meter.ReadMeterCounts(), counts) << display;
  }
}

}  // namespace
}  // namespace tarvix
