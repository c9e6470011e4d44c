/*
 * Tests of the NVM initialisation page: each connects an emulated meter (or, once, the simulator),
 * runs procedure 0 to show the page, clicks Start/Retry and checks the meter's command log, the
 * meter's words afterwards, the status caption and colour, and which buttons are enabled. The
 * meter's first word writes, up to a pass limit, are repeated while any word fails to read back
 * equal, and the status then lists the failing addresses. Two plain tests check the panel text
 * built from an image for VF and other boards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "memtools/NvmInitPage.h"
#include "platform/Text.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

constexpr const char* kReadyText = "Click \"Start\" to Initialize NVM";
constexpr const char* kSucceededText = "NVM Initialized Successfully";
constexpr const char* kFailedText = "NVM Initialization Failed";
// Set in word 0x6D before connecting, this identity makes the program take the board as S/C type
// 4, which ConnectEmulatedVF asserts.
constexpr std::uint16_t kCounterIdentity = 0x3203;  // a counter: a VF board

class NvmInitTest : public PageFixture {
 protected:
  NvmInitPage& page = program.nvmInit();
  NvmValuePanel& panel = program.nvmValuePanel();

  void ConnectEmulatedVF() {
    meter.SetWord(0x6D, kCounterIdentity);
    ConnectEmulated(0x0001);
    ASSERT_EQ(program.tables().CurrentSCType, 4);
  }
  // The page is usable only once procedure 0 has shown its calibration frame, so every test calls
  // this before clicking Start.
  void StartInit() {
    StartStep(0);
    ASSERT_TRUE(main.fraCalib(NvmInitPage::CalibPage).Visible());
  }
  // The meter commands from the n-th on.
  std::vector<std::string> CommandsFrom(std::size_t n) {
    // Takes a copy of the log and drops the first n commands, so n must not exceed the log's size
    // when taken.
    const auto all = meter.Commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(n), all.end()};
  }
  std::string Status() { return page.lblInitStatus.Caption(); }
  forms::Colour StatusBox() { return page.shpInitStatus.FillColor(); }
  // The buttons' enabled states: Start/Retry, Cancel, Done.
  std::vector<bool> Buttons() {
    return {page.cmdInitStartRetry.Enabled(), page.cmdInitCancel.Enabled(), page.cmdDone.Enabled()};
  }
};

// Word 0x75 is preset to 0x1234 so that the test can see the run clear it to 0.
TEST_F(NvmInitTest, DCImageWrittenReadBackAndVerified) {
  ConnectEmulated(0x0001);
  meter.SetWord(0x75, 0x1234);
  StartInit();
  // 228 characters are 57 four-digit words, listed from address 0x38 down, which is why
  // WordsHex(0x38, 57) must equal it after the run.
  const std::string image = page.InitTargetImage;
  ASSERT_EQ(image, program.tables().CalibWords.BuildNvmImage(0));
  ASSERT_EQ(image.size(), 228u);
  EXPECT_EQ(page.lblTitle.Caption(), "INITIALIZING NONVOLATILE MEMORY");
  EXPECT_EQ(page.lblSubtitle.Caption(), "TO THE FOLLOWING VALUES:");
  EXPECT_EQ(Status(), kReadyText);
  EXPECT_EQ(StatusBox(), colours::Cyan);
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(page.cmdInitStartRetry.HasFocus());
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
  EXPECT_EQ(panel.lblMemVal(0).Caption(), "S/C TYPE = DC");
  EXPECT_EQ(panel.lblMemVal(1).Caption(), "DC 200 mV");
  EXPECT_EQ(main.CableKindShown, -1);

  const std::size_t before = meter.Commands().size();
  bool lockedWhileRunning = false;
  // The hook fires while the run is under way, the first time Cancel turns enabled, and records
  // whether the procedure buttons and Setup are locked at that moment.
  When([&] { return page.cmdInitCancel.Enabled(); },
       [&] {
         lockedWhileRunning = !main.cmdCalib(1).Enabled() && !main.cmdSetup.Enabled() &&
                              Buttons() == std::vector<bool>{false, true, false} && Status() == "Initializing NVM";
       });
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_TRUE(lockedWhileRunning);

  // Word 0x75 cleared, the 57 words in two commands (the lower 28 first), then both read back.
  const std::vector<std::string> expected = {
      "W1750000Z", "WS1B" + image.substr(116) + "Z", "WT38" + image.substr(0, 116),
      "X175Z",     "XS1BZ",                           "XT38",
  };
  EXPECT_EQ(CommandsFrom(before), expected);
  // The image substring from 116 holds the lowest 28 words, 0x1B to 0x00, so the second write
  // command carries the upper 29 from 0x38 down.
  EXPECT_EQ(meter.WordsHex(0x38, 57), image);
  EXPECT_EQ(meter.Word(0x75), 0);
  EXPECT_EQ(Status(), kSucceededText);
  EXPECT_EQ(StatusBox(), colours::Green);
  EXPECT_EQ(page.cmdInitStartRetry.Caption(), "Start");
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(page.cmdDone.HasFocus());
  EXPECT_TRUE(main.cmdCalib(1).Enabled());
  EXPECT_FALSE(program.flags().CancelRequested);

  // Done moves on to the next procedure of the sequence.
  ASSERT_TRUE(page.cmdDone.UserClick());
  EXPECT_EQ(main.CurrentButton, 1);
}

// The meter keeps its own OPTIONS byte (high byte of word 0x11): the image still verifies, at the first pass.
TEST_F(NvmInitTest, OptionsByteOfTheMeterIsNotCompared) {
  ConnectEmulated(0x0001);
  StartInit();
  // Word 0x11 sits 0x38 - 0x11 = 39 words into the image, at characters 156 to 159.
  const auto word11 = static_cast<std::uint16_t>(*text::ParseHex(page.InitTargetImage.substr(39 * 4, 4)));
  // Keeps the image's low byte and sets the high byte to 0xA5, so only the OPTIONS byte differs; a
  // single clear of 0x75 shows no second pass was needed.
  meter.SetWord(0x11, static_cast<std::uint16_t>((word11 & 0x00FF) | 0xA500));
  meter.WornWord = [](int address) { return address == 0x11; };
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(Status(), kSucceededText);
  EXPECT_EQ(CommandCount("W1750000Z"), 1);
}

TEST_F(NvmInitTest, WordsThatWillNotTakeAreReportedAfterTheLastPassAndRetrySucceeds) {
  ConnectEmulated(0x0001);
  StartInit();
  meter.SetWord(0x75, 0x1234);
  meter.SetWord(0x20, 0xBEEF);
  meter.WornWord = [](int address) { return address == 0x75 || address == 0x20; };
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  // Each pass begins by clearing word 0x75, so counting that command counts the passes: with two
  // words refusing writes the loop runs to its limit.
  EXPECT_EQ(CommandCount("W1750000Z"), NvmInitPage::MaxPasses);
  // Failing addresses are listed in the order the image holds them, 0x75 first, then from 0x38
  // down.
  EXPECT_EQ(Status(), std::string(kFailedText) + "\r\n2 words would not verify: 75 20");
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.cmdInitStartRetry.Caption(), "Retry");
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(main.cmdCalib(1).Enabled());

  meter.WornWord = nullptr;
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(Status(), kSucceededText);
  EXPECT_EQ(StatusBox(), colours::Green);
  EXPECT_EQ(page.cmdInitStartRetry.Caption(), "Start");
}

// The failure list names every word when all of them fit the status band, otherwise as many as fit together with
// "..."; the box stays left of the buttons.
TEST_F(NvmInitTest, FailureListFitsTheStatusBand) {
  struct Row {
    std::vector<int> worn;  // none: a silent meter, every word fails
    const char* list;
  };
  const Row rows[] = {
      {{0x75, 0x38, 0x37, 0x36, 0x35}, "5 words would not verify: 75 38 37 36 35"},  // the band's whole width
      {{0x75, 0x38, 0x37, 0x36, 0x35, 0x34}, "6 words would not verify: 75 38 37 ..."},
      {{}, "58 words would not verify: 75 38 37 ..."},
  };
  ConnectEmulated(0x0001);
  StartInit();
  // The value the run should leave in a word: 0 for 0x75, which it clears, otherwise that word's
  // four digits in the image, found (0x38 - address) * 4 characters in.
  const auto written = [&](int address) {
    const auto at = static_cast<std::size_t>(0x38 - address) * 4;
    return address == 0x75 ? 0u : *text::ParseHex(page.InitTargetImage.substr(at, 4));
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    // Each worn word is set to the complement of its target, so it differs in every bit and cannot
    // verify by chance.
    for (int address : row.worn) meter.SetWord(address, static_cast<std::uint16_t>(~written(address)));
    meter.WornWord = [&row](int address) { return std::ranges::find(row.worn, address) != row.worn.end(); };
    // A silent meter answers nothing, so all 57 image words and word 0x75 fail: 58.
    meter.Silent = row.worn.empty();
    ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
    EXPECT_EQ(Status(), std::string(kFailedText) + "\r\n" + row.list);
    EXPECT_GE(page.shpInitStatus.Left(), 0);
    // The status box must lie wholly between the page's left edge and the Start/Retry button,
    // however long the list.
    EXPECT_LE(page.shpInitStatus.Left() + page.shpInitStatus.Width(), page.cmdInitStartRetry.Left());
  }
}

TEST_F(NvmInitTest, CancelEndsAFailingLoopAfterThePassUnderWay) {
  ConnectEmulated(0x0001);
  StartInit();
  meter.WornWord = [](int address) { return address == 0x75; };
  meter.SetWord(0x75, 0x0001);
  // Cancel once the second pass has begun.
  When([&] { return CommandCount("W1750000Z") == 2; }, [&] { ASSERT_TRUE(page.cmdInitCancel.UserClick()); });
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(CommandCount("W1750000Z"), 2);
  // A cancelled run reports failure without a list of words.
  EXPECT_EQ(Status(), kFailedText);
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.cmdInitStartRetry.Caption(), "Retry");
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_TRUE(main.cmdCalib(1).Enabled());
  // Cancel outside a run does nothing.
  EXPECT_FALSE(page.cmdInitCancel.UserClick());
  page.cmdInitCancel_Click();
  EXPECT_FALSE(program.flags().CancelRequested);
}

// Quit clicked while the image goes to the meter waits until the whole image is written.
TEST_F(NvmInitTest, QuitInsideTheWritesEndsOnlyOnceTheImageIsWritten) {
  ConnectEmulated(0x0001);
  StartInit();
  // Quit is clicked as soon as the first pass has cleared word 0x75, before the image is written.
  When([&] { return CommandCount("W1750000Z") == 1; }, [&] { EXPECT_TRUE(main.cmdQuit.UserClick()); });
  EXPECT_THROW(page.cmdInitStartRetry.UserClick(), testing::ProgramEnded);
  // Both halves of the image reached the meter, and Quit (which sets SCALE back to 1) came after them.
  EXPECT_EQ(CommandCount("WS1B" + page.InitTargetImage.substr(116) + "Z"), 1);
  EXPECT_EQ(CommandCount("WT38" + page.InitTargetImage.substr(0, 116)), 1);
  // No read-back follows: the program ends once the writes are done.
  EXPECT_EQ(CommandCount("X175Z"), 0);
}

TEST_F(NvmInitTest, VFImageWithItsCalibrationValuesFirst) {
  ConnectEmulatedVF();
  StartInit();
  const std::string image = page.InitTargetImage;
  ASSERT_EQ(image.size(), 188u);
  const auto& words = program.tables().CalibWords;
  // WordsHex(201, 9) must equal these three values joined, so together they fill nine words from
  // 201 down.
  const std::string cal = words.GetCalValue(4, 201) + words.GetCalValue(4, 198) + words.GetCalValue(4, 195);
  EXPECT_EQ(panel.lblMemVal(0).Caption(), "S/C TYPE = VF");
  EXPECT_EQ(panel.lblMemVal(20).Caption(), "GATE TIME = 3.0");
  EXPECT_EQ(panel.lblMemVal(24).Caption(), "");

  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  // No clear of word 0x75 for a VF board: the calibration values go first, then the image in three
  // parts of 6, 23 and 18 words (24, 92 and 72 characters), then each is read back in the same
  // order.
  const std::vector<std::string> expected = {
      "W9C9" + cal + "Z",
      "W631" + image.substr(0, 24) + "Z",
      "WN28" + image.substr(24, 92) + "Z",
      "WI11" + image.substr(116),
      "X9C9Z",
      "X631Z",
      "XN28Z",
      "XI11",
  };
  EXPECT_EQ(CommandsFrom(before), expected);
  EXPECT_EQ(meter.WordsHex(201, 9), cal);
  EXPECT_EQ(meter.WordsHex(0x31, 6) + meter.WordsHex(0x28, 23) + meter.WordsHex(0x11, 18), image);
  EXPECT_EQ(Status(), kSucceededText);
}

TEST_F(NvmInitTest, VFMeterKeepsTheHighByteOfWord1DButNotItsCalibrationValues) {
  ConnectEmulatedVF();
  StartInit();
  // In the VF image word 0x1D is word 17 (six words 0x31 to 0x2C, then 0x28 down to 0x1D), at
  // characters 68 to 71.
  const auto word1D = static_cast<std::uint16_t>(*text::ParseHex(page.InitTargetImage.substr(68, 4)));
  meter.SetWord(0x1D, static_cast<std::uint16_t>((word1D & 0x00FF) | 0x5A00));
  meter.WornWord = [](int address) { return address == 0x1D; };
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(Status(), kSucceededText);

  // 0xC5 is 197, one of the calibration words from 201 down to 193; unlike the high byte of 0x1D,
  // a word that will not take there fails the run.
  meter.SetWord(0xC5, 0x4242);
  meter.WornWord = [](int address) { return address == 0xC5; };
  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(Status(), std::string(kFailedText) + "\r\n1 word would not verify: C5");
  int calWrites = 0;
  for (const auto& c : CommandsFrom(before)) calWrites += c.starts_with("W9C9") ? 1 : 0;
  // The calibration values are written once per pass, so a failing calibration word repeats their
  // write up to the pass limit.
  EXPECT_EQ(calWrites, NvmInitPage::MaxPasses);
}

TEST_F(NvmInitTest, SimulatedMeterTakesTheImage) {
  ConnectSimulated(0x0001);
  StartInit();
  ASSERT_TRUE(page.cmdInitStartRetry.UserClick());
  EXPECT_EQ(Status(), kSucceededText);
}

// The panel text of a VF image puts each VF word at the place of the data-file word it stands for.
TEST(NvmInitPanelText, VFWordsAtTheirDataFilePlaces) {
  // Word a of the VF image holds "A" followed by its address and one more digit: every word tells where it came from.
  std::string image;
  // For example, word(0x21) is "A211".
  auto word = [](int a) { return text::HexDigits(0xA000 + a * 0x10 + 1, 4); };
  for (int a = 0x31; a >= 0x2C; --a) image += word(a);
  for (int a = 0x28; a >= 0x12; --a) image += word(a);
  for (int a = 0x11; a >= 0x00; --a) image += word(a);
  ASSERT_EQ(image.size(), 188u);

  // The panel text is 30 words: four zero words, then the data-file places, 120 characters in all.
  std::string expected(16, '0');
  // The eighth word of the expected text is "0000"; the ninth joins the high byte of word 0x1F
  // with the low byte of word 0x28.
  expected += word(0x21) + word(0x17) + word(0x16) + word(0x15) + word(0x1F).substr(0, 2) + "0000" +
              word(0x28).substr(2) + word(0x20);
  for (int a = 0x1E; a >= 0x18; --a) expected += word(a);
  for (int a = 0x05; a >= 0x00; --a) expected += word(a);
  for (int a = 0x11; a >= 0x0C; --a) expected += word(a);
  EXPECT_EQ(NvmInitPage::PanelText(4, image), expected);
}

TEST(NvmInitPanelText, OtherBoardsShowWords1DTo00WithoutWords1AAnd19) {
  std::string image;
  for (int a = 0x38; a >= 0; --a) image += text::HexDigits(0xB000 + a, 4);
  std::string expected;
  // The image runs from 0x38 down, but the panel text takes only words 0x1D to 0x00, 30 words,
  // showing zeros in place of 0x1A and 0x19.
  for (int a = 0x1D; a >= 0; --a) expected += a == 0x1A || a == 0x19 ? "0000" : text::HexDigits(0xB000 + a, 4);
  EXPECT_EQ(NvmInitPage::PanelText(0, image), expected);
}

}  // namespace
}  // namespace tarvix
