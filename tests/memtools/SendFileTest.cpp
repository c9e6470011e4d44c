/*
 * Runs the send-file page end to end against the wire-level meter and calibrator. A data file in
 * the program's directory is shown on the value panel, written to the meter in four runs of words,
 * and then optionally tested on the file's range. During the test the calibrator drives the input
 * while the meter's reading is polled live until OK. Parameterised suites cover the desired value
 * for several ranges and which runs are written for each meter type. Further cases cover files
 * that are refused, browsing to another file and how it is remembered, the extended-meter prompt,
 * the cable reminder and a meter that goes silent. The `When` hook is used to act while a click is
 * still running.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/memtools/SendFilePageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

// The file's image has control field "ABCDEF01" and is followed by ",remarks" and a second line,
// so only the text before the comma is taken.
TEST_F(SendFilePageFixture, DataFileWrittenThenTheMeterTestedOnItsRange) {
  // Anything after the first item is not read; a control field without the mark is not kept.
  const std::string image = Image("01", "61", "ABCDEF01");
  // The first item is 184 characters: the 180 of the image plus "0123", which is kept in the
  // page's image but never written.
  WriteFile(InDirectory("kpz1.dpm"), image + "0123,remarks\r\nsecond line\r\n");
  ConnectEmulated(0x0001);
  // The meter's display text, which the test's live reading shows without the leading blank.
  meter.DisplayText = " 1.9987";
  StartSendFile();

  EXPECT_EQ(page.lblSF(0).Caption(), "SEND FILE");
  EXPECT_EQ(page.lblSFileName.Caption(), "kpz1.dpm");
  EXPECT_EQ(Status(), kSendReadyText);
  EXPECT_EQ(StatusBox(), colours::Cyan);
  EXPECT_FALSE(page.lblSFStatus(1).Visible());
  EXPECT_TRUE(page.cmdSendFile.Enabled());
  EXPECT_TRUE(page.cmdSendFile.HasFocus());
  EXPECT_EQ(page.cmdSendFile.Caption(), "Start");
  EXPECT_FALSE(page.cmdSFSkipOK.Visible());
  EXPECT_FALSE(ReadingsShown());
  // While the page is at Start, the procedure buttons stay usable.
  EXPECT_TRUE(main.cmdCalib(1).Enabled());  // the procedure buttons stay free until Start
  // The control field at indices 12..19 has no mark, so it is replaced by eight zeros; the rest of
  // the image and the "0123" after it are kept as read.
  EXPECT_EQ(page.SendFileImage, image.substr(0, 12) + "00000000" + image.substr(20) + "0123");
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
  EXPECT_EQ(panel.lblMemVal(0).Caption(), "S/C TYPE = DC");
  EXPECT_EQ(panel.lblMemVal(1).Caption(), "DC 2 V");

  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  // The control field is not written. 12 characters are words 1D..1B; 100 are 25 words from 0x18
  // down; 8 are two words from 0x38; 52 are 13 words from 0x76. Each word carries its own address
  // in the image, so a write to the wrong place shows in the read-back.
  const std::vector<std::string> writes = {
      "W31D" + image.substr(0, 12) + "Z",
      "WP18" + image.substr(20, 100) + "Z",
      "W238" + image.substr(120, 8) + "Z",
      "WD76" + image.substr(128, 52),
  };
  EXPECT_EQ(CommandsFrom(before), writes);
  EXPECT_EQ(meter.WordsHex(0x18, 25), image.substr(20, 100));
  EXPECT_EQ(meter.WordsHex(0x76, 13), image.substr(128, 52));

  // The test is offered: the drawings in place of the panel, the input off.
  EXPECT_EQ(Status(), kSendTestText);
  EXPECT_EQ(page.cmdSendFile.Caption(), "Test");
  EXPECT_EQ(page.cmdSFSkipOK.Caption(), "Skip");
  EXPECT_TRUE(page.cmdSFSkipOK.Visible());
  EXPECT_TRUE(page.cmdSendFile.HasFocus());
  // For the test offer, the value panel is parked and the jumper drawing for the current block is
  // shown in its place.
  EXPECT_EQ(main.fraNVMemVals.Left(), forms::ParkedLeft);
  EXPECT_NE(main.fraJumperBlock(main.CurrentJumperBlock).Left(), forms::ParkedLeft);
  EXPECT_FALSE(main.cmdCalib(1).Enabled());
  EXPECT_FALSE(page.cmdSFBrowse.Enabled());

  // Test: the file's range applied, the meter's reading shown live until OK.
  bool liveReading = false;
  // `When` runs the action while the Test click below is still waiting. It checks that the status,
  // the calibrator and the button show a live test, then presses OK, which lets the click return.
  When([&] { return page.lblSFReading(1).Caption() == "1.9987"; },
       [&] {
         liveReading = Status() == kSendVerifyText && calibrator.Operating && page.cmdSFSkipOK.Caption() == "OK";
         ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
       });
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_TRUE(liveReading);
  // Reading 0 is the value the file's range should show, next to reading 1, the meter's own.
  EXPECT_EQ(page.lblSFReading(0).Caption(), "2.0");
  const auto outputs = OutputCommands();
  ASSERT_GE(outputs.size(), 2u);
  // The calibrator was last set to 2 V and operated, then ended at zero output on standby, which
  // leaves the flag at SAFE.
  EXPECT_EQ(outputs[outputs.size() - 2], "OUT 2 V ; OPER");
  EXPECT_EQ(outputs.back(), "OUT 0 V, 0 Hz ; STBY");
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");

  EXPECT_EQ(Status(), kSendCompleteText);
  EXPECT_EQ(StatusBox(), colours::Green);
  EXPECT_FALSE(ReadingsShown());
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
  EXPECT_EQ(main.fraJumperBlock(main.CurrentJumperBlock).Left(), forms::ParkedLeft);
  EXPECT_EQ(main.fraInputs.Left(), forms::ParkedLeft);
  EXPECT_FALSE(page.cmdSendFile.Enabled());
  EXPECT_FALSE(page.cmdSFSkipOK.Enabled());
  EXPECT_TRUE(main.cmdCalib(1).Enabled());
}

// Control field "Z1100000" has the mark, so it is kept and the image is taken whole; the panel
// shows it as extended with an unknown range description.
TEST_F(SendFilePageFixture, ExtendedFileAskedFirstAndMarkedAfterTheWords) {
  // An LC range the board has no test for: the page is done right after the writes.
  const std::string image = Image("03", "60", "Z1100000");
  WriteFile(InDirectory("kpz3.dpm"), image);
  ConnectEmulated(0x0003);
  StartSendFile();
  EXPECT_EQ(page.SendFileImage, image);
  EXPECT_TRUE(panel.lblMemVal(NvmValuePanel::ExtendedLabel).Visible());
  EXPECT_EQ(panel.lblMemVal(1).Caption(), "???");

  // Cancelled, nothing is written and Start stays offered.
  std::size_t before = meter.Commands().size();
  // Cancelling the extended-meter message sends no command and leaves the page at Start.
  platform.AnswerNextMsgBox(MsgBoxResult::Cancel);
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text, "This meter will be initialized as an EXTENDED Meter.");
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Extended Meter");
  EXPECT_EQ(platform.MessageBoxes[0].Icon, MsgBoxIcon::Exclamation);
  EXPECT_EQ(platform.MessageBoxes[0].Buttons, MsgBoxButtons::OKCancel);
  EXPECT_EQ(meter.Commands().size(), before);
  EXPECT_EQ(Status(), kSendReadyText);
  EXPECT_TRUE(page.cmdSendFile.Enabled());

  platform.AnswerNextMsgBox(MsgBoxResult::OK);
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  // After the four runs, two more writes set byte 0x35 to 0x80 and word 0x7F to 0x8000, as the
  // read-back checks show.
  const std::vector<std::string> writes = {
      "W31D" + image.substr(0, 12) + "Z", "WP18" + image.substr(20, 100) + "Z", "W238" + image.substr(120, 8) + "Z",
      "WD76" + image.substr(128, 52),     "F13580",                             "W17F8000",
  };
  EXPECT_EQ(CommandsFrom(before), writes);
  EXPECT_EQ(meter.Byte(0x35), 0x80);
  EXPECT_EQ(meter.Word(0x7F), 0x8000);
  // The page is complete straight after the writes, with no test offered.
  EXPECT_EQ(Status(), kSendCompleteText);
  EXPECT_FALSE(page.cmdSFSkipOK.Visible());
  EXPECT_FALSE(page.cmdSendFile.Enabled());
  EXPECT_TRUE(main.cmdCalib(1).Enabled());
}

TEST_F(SendFilePageFixture, ThermocoupleBoardKeepsWords1DTo1BAndSkipLeavesTheCalibratorAlone) {
  const std::string image = Image("31", "41", "00000000");
  WriteFile(InDirectory("kpzTC.dpm"), image);
  ConnectEmulated(0x0031);
  ASSERT_EQ(program.tables().CurrentSCType, 3);
  StartSendFile();
  std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  const auto writes = CommandsFrom(before);
  ASSERT_FALSE(writes.empty());
  EXPECT_TRUE(writes[0].starts_with("WP18")) << writes[0];
  EXPECT_EQ(Status(), kSendTestText);

  // Skip sends nothing to the calibrator and completes the page.
  const std::size_t calibratorCommands = calibrator.Commands.size();
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  EXPECT_EQ(calibrator.Commands.size(), calibratorCommands);
  EXPECT_EQ(Status(), kSendCompleteText);
  EXPECT_EQ(main.fraNVMemVals.Left(), NvmValuePanel::ShownLeft);
  EXPECT_TRUE(main.cmdCalib(1).Enabled());
}

// The thermocouple type the calibrator is set to follows the file's range: J for the J,K,E,N ranges, T for T,R,S.
TEST_F(SendFilePageFixture, ThermocoupleTestAppliesZeroCelsius) {
  ConnectEmulated(0x0031);
  const struct {
    const char* range;
    const char* type;
  } cases[] = {{"41", "TC_TYPE J"}, {"4B", "TC_TYPE T"}};
  // Each range rewrites the same file and restarts the page, so every case starts at Start.
  for (const auto& c : cases) {
    WriteFile(InDirectory("kpzTC.dpm"), Image("31", c.range, "00000000"));
    StartSendFile();
    ASSERT_TRUE(page.cmdSendFile.UserClick()) << c.range;
    const std::size_t before = calibrator.Commands.size();
    // OK is pressed once the verify status shows and a meter reading has arrived.
    When([&] { return Status() == kSendVerifyText && !page.lblSFReading(1).Caption().empty(); },
         [&] { ASSERT_TRUE(page.cmdSFSkipOK.UserClick()); });
    ASSERT_TRUE(page.cmdSendFile.UserClick()) << c.range;
    EXPECT_EQ(page.lblSFReading(0).Caption(), "0.0") << c.range;
    const std::vector<std::string> sent(calibrator.Commands.begin() + static_cast<std::ptrdiff_t>(before),
                                        calibrator.Commands.end());
    ASSERT_GE(sent.size(), 3u) << c.range;
    // The sensor type is sent first, then the thermocouple type that follows from the file's
    // range.
    EXPECT_EQ(sent[0], "TSENS_TYPE TC") << c.range;
    EXPECT_EQ(sent[1], c.type) << c.range;
    const auto outputs = OutputCommands();
    ASSERT_GE(outputs.size(), 2u);
    EXPECT_EQ(outputs[outputs.size() - 2], "OUT 0 CEL ; OPER") << c.range;
    EXPECT_FALSE(calibrator.Operating) << c.range;
  }
}

// The first click is Start, the second is Test. With a simulated meter, both readings show the
// desired value and the page waits at verify until OK.
TEST_F(SendFilePageFixture, SimulatedMeterShowsTheDesiredValue) {
  WriteFile(InDirectory("kpz1.dpm"), Image("01", "60", "00000000"));
  ConnectSimulated(0x0001);
  StartSendFile();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_EQ(page.lblSFReading(0).Caption(), "200.0");
  EXPECT_EQ(page.lblSFReading(1).Caption(), "200.0");
  EXPECT_EQ(Status(), kSendVerifyText);
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  EXPECT_EQ(Status(), kSendCompleteText);
}

TEST_F(SendFilePageFixture, BadFilesAreRefusedAndNothingIsWritten) {
  const std::string good = Image("01", "61", "00000000");
  // Gives a copy of the good image with the text written over it from index `at`.
  auto with = [&](std::size_t at, const std::string& text) {
    std::string image = good;
    image.replace(at, text.size(), text);
    return image;
  };
  const struct {
    const char* name;
    // Written as kpz1.dpm; "<none>" no file, "<folder>" a folder and "<pipe>" a named pipe of that name.
    std::string content;
    std::string error;
  } cases[] = {
      {"missing", "<none>", "Unable to open file"},
      {"folder", "<folder>", "Unable to open file"},
      {"named pipe", "<pipe>", "Unable to open file"},
      {"empty", "", "Error reading file"},
      {"empty first line", "\r\n" + good, "File format error"},
      {"blank first line", " \t\r\n" + good, "File format error"},
      {"short", good.substr(0, 179), "File format error"},
      {"short before comma", good.substr(0, 100) + "," + good, "File format error"},
      {"lower case", with(40, "a"), "File format error"},
      {"not hex", with(100, "G"), "File format error"},
      {"Z without 1", with(12, "Z2"), "File format error"},
      {"Z elsewhere", with(29, "Z1"), "File format error"},
      {"another tab", with(54, "40"), "Specified file does not apply to DC"},
      {"unknown board", with(34, "99"), "Specified file does not apply to DC"},
  };
  // Each case below must leave the page refused: red status with the browse line, Start disabled
  // and Browse enabled.
  ConnectEmulated(0x0001);
  for (const auto& c : cases) {
    const auto path = InDirectory("kpz1.dpm");
    // `remove_all` clears whatever the previous case left at the path, whether a file, a folder or
    // a pipe.
    std::filesystem::remove_all(path);
    if (c.content == "<folder>") {
      std::filesystem::create_directory(path);
    } else if (c.content == "<pipe>") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (c.content != "<none>") {
      WriteFile(path, c.content);
    }
    const std::size_t before = meter.Commands().size();
    StartSendFile();
    // Every refusal adds the line that offers Browse to the error text.
    EXPECT_EQ(Status(), c.error + kBrowseLine) << c.name;
    EXPECT_EQ(StatusBox(), colours::Red) << c.name;
    EXPECT_FALSE(page.cmdSendFile.Enabled()) << c.name;
    EXPECT_FALSE(page.cmdSendFile.UserClick()) << c.name;
    // Calling the click handler directly, past the disabled button, still writes nothing and
    // leaves the panel without a type.
    page.cmdSendFile_Click();  // even from code nothing is sent
    EXPECT_EQ(panel.lblMemVal(0).Caption(), "S/C TYPE = ") << c.name;
    EXPECT_EQ(meter.Commands().size(), before) << c.name;
    EXPECT_TRUE(page.cmdSFBrowse.Enabled()) << c.name;
  }
}

// No kpz1.dpm exists yet, so the page opens refused.
TEST_F(SendFilePageFixture, BrowsedFileRememberedByNameInTheProgramsFolderAndWholeElsewhere) {
  ConnectEmulated(0x0001);
  const std::string image = Image("01", "60", "00000000");
  StartSendFile();  // no kpz1.dpm yet
  ASSERT_EQ(Status(), std::string("Unable to open file") + kBrowseLine);

  // Cancelled: file, panel and status stay as they were.
  ASSERT_TRUE(page.cmdSFBrowse.UserClick());
  EXPECT_EQ(Status(), std::string("Unable to open file") + kBrowseLine);
  EXPECT_EQ(page.lblSFileName.Caption(), "kpz1.dpm");

  const auto elsewhere = platform.Directory / "boards";
  std::filesystem::create_directory(elsewhere);
  WriteFile(elsewhere / "meter 7.dpm", image);
  platform.AnswerNextFileDialog((elsewhere / "meter 7.dpm").string());
  ASSERT_TRUE(page.cmdSFBrowse.UserClick());
  EXPECT_EQ(page.lblSFileName.Caption(), "meter 7.dpm");
  EXPECT_EQ(Status(), kSendReadyText);
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  // A file outside the program's directory is stored as its full path, both in the settings and in
  // the settings file.
  EXPECT_EQ(program.tables().Settings.SFNames[0], (elsewhere / "meter 7.dpm").string());
  EXPECT_EQ(program.tables().Ini.GetIniValue("SFNames", "DC"), (elsewhere / "meter 7.dpm").string());

  WriteFile(InDirectory("mine.dpm"), image);
  StartSendFile();
  EXPECT_EQ(page.lblSFileName.Caption(), "meter 7.dpm");
  platform.AnswerNextFileDialog(InDirectory("mine.dpm").string());
  ASSERT_TRUE(page.cmdSFBrowse.UserClick());
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  // A file inside the program's directory is stored by name only.
  EXPECT_EQ(program.tables().Settings.SFNames[0], "mine.dpm");
  EXPECT_EQ(program.tables().Ini.GetIniValue("SFNames", "DC"), "mine.dpm");
}

// A path the settings file could not give back whole is used for this run and never written into it.
TEST_F(SendFilePageFixture, PathWithACommaIsUsedButNotStored) {
  ConnectEmulated(0x0001);
  const auto folder = platform.Directory / "a,b";
  std::filesystem::create_directory(folder);
  WriteFile(folder / "x.dpm", Image("01", "60", "00000000"));
  StartSendFile();
  platform.AnswerNextFileDialog((folder / "x.dpm").string());
  ASSERT_TRUE(page.cmdSFBrowse.UserClick());
  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  // The file under the "a,b" folder is still written to the meter.
  EXPECT_GT(meter.Commands().size(), before);
  EXPECT_EQ(program.tables().Settings.SFNames[0], (folder / "x.dpm").string());
  // The settings hold the full path for this run, but the settings file does not get it.
  EXPECT_NE(program.tables().Ini.GetIniValue("SFNames", "DC"), (folder / "x.dpm").string());
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
}

}  // namespace
}  // namespace tarvix

namespace tarvix {
namespace {

// The meter's board word, the file's board and range codes, and the value the page should show for
// that range.
struct DesiredCase {
  std::int32_t boardWord;
  const char* board;
  const char* range;
  const char* desired;
};

class SendFileDesiredTest : public SendFilePageFixture, public ::testing::WithParamInterface<DesiredCase> {};

// The value the meter should show for the file's range, set beside the simulated meter's reading.
TEST_P(SendFileDesiredTest, DesiredValueOfTheFilesRange) {
  // The connection decides the board type, and the file is written under that type's name in the
  // settings, so the page finds it without browsing.
  const DesiredCase& c = GetParam();
  ConnectSimulated(c.boardWord);
  const int sc = program.tables().CurrentSCType;
  WriteFile(InDirectory(program.tables().Settings.SFNames.at(static_cast<std::size_t>(sc))),
            Image(c.board, c.range, "00000000"));
  StartSendFile();
  ASSERT_EQ(Status(), kSendReadyText);
  // The first click is Start; the second is Test, after which both readings show the desired
  // value.
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_EQ(page.lblSFReading(0).Caption(), c.desired);
  EXPECT_EQ(page.lblSFReading(1).Caption(), c.desired);
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
}

INSTANTIATE_TEST_SUITE_P(Ranges, SendFileDesiredTest,
                         ::testing::Values(DesiredCase{0x0002, "02", "81", "2.0"},     // AC: without its frequency
                                           DesiredCase{0x0041, "41", "53", "840.0"},   // RTD: the top temperature
                                           DesiredCase{0x0041, "41", "57", "250.0"},   // the last such range
                                           DesiredCase{0x0041, "41", "E0", "20.0"}));  // RTD resistance range

struct BoardFileCase {
  const char* name;
  std::uint16_t boardWord;  // the meter's words 0x15 and 0x10
  std::uint16_t rangeWord;
  const char* board;  // the file's board and range codes
  const char* range;
  bool firstRunWritten;  // words 0x1D..0x1B
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const BoardFileCase& c, std::ostream* os) { *os << c.name; }

class SendFileBoardTest : public SendFilePageFixture, public ::testing::WithParamInterface<BoardFileCase> {};

// A file of any board type of the selected tab is taken; the meter's own type decides whether words 0x1D..0x1B are
// written.
TEST_P(SendFileBoardTest, FileOfTheTabIsSentAsTheMeterTypeWants) {
  const BoardFileCase& c = GetParam();
  // The range word is put into the emulated meter before connecting, so the connection reads it
  // along with the board word.
  meter.SetWord(0x10, c.rangeWord);
  ConnectEmulated(c.boardWord);
  const int sc = program.tables().CurrentSCType;
  const std::string image = Image(c.board, c.range, "00000000");
  WriteFile(InDirectory(program.tables().Settings.SFNames.at(static_cast<std::size_t>(sc))), image);
  StartSendFile();
  ASSERT_EQ(Status(), kSendReadyText);
  const std::size_t before = meter.Commands().size();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  std::vector<std::string> writes = {
      "WP18" + image.substr(20, 100) + "Z",
      "W238" + image.substr(120, 8) + "Z",
      "WD76" + image.substr(128, 52),
  };
  // The 1D..1B run goes first, and only when the case's meter type wants it.
  if (c.firstRunWritten) writes.insert(writes.begin(), "W31D" + image.substr(0, 12) + "Z");
  EXPECT_EQ(CommandsFrom(before), writes);
  // Some ranges offer no test; for those the page is already complete.
  if (Status() == kSendTestText) {
    ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  }
  EXPECT_EQ(Status(), kSendCompleteText);
}

// Both temperature meters (board word 0x0001) skip words 1D..1B, and both RTD meters (0x0041) get
// them, whatever board the file names. The test names come from the cases' `name` fields.
INSTANTIATE_TEST_SUITE_P(
    TcTab, SendFileBoardTest,
    ::testing::Values(BoardFileCase{"TempFileOnTemp", 0x0001, 0x0045, "01", "55", false},  // board 01, range 5x
                      BoardFileCase{"TempTcFileOnTemp", 0x0001, 0x0045, "01", "41", false},
                      BoardFileCase{"TcFileOnTemp", 0x0001, 0x0045, "31", "41", false},
                      BoardFileCase{"RtdFileOnTemp", 0x0001, 0x0045, "01", "E1", false},
                      BoardFileCase{"TempFileOnRtd", 0x0041, 0x0050, "01", "50", true},
                      BoardFileCase{"TcFileOnRtd", 0x0041, 0x0050, "31", "41", true}),
    [](const ::testing::TestParamInfo<BoardFileCase>& info) { return std::string(info.param.name); });

// Board 22 selects board type 6, whose test adds a cable reminder under the status.
TEST_F(SendFilePageFixture, AC3TestOfferedWithTheCableReminder) {
  ConnectEmulated(0x0022);
  ASSERT_EQ(program.tables().CurrentSCType, 6);
  WriteFile(InDirectory("kpz2_3W.dpm"), Image("22", "81", "00000000"));
  StartSendFile();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_EQ(Status(), kSendTestText);
  forms::Label& cable = page.lblSFStatus(1);
  forms::Shape& box = page.shpSFStatus(1);
  ASSERT_TRUE(cable.Visible());
  EXPECT_TRUE(cable.Caption().starts_with("Verify that the ")) << cable.Caption();
  // The reminder is centred on 3420; for example, a width of 2001 gives half-even rounding of
  // 1000.5 to 1000, so left = 2420.
  EXPECT_EQ(cable.Left(), 3420 - text::RoundHalfEven(cable.Width() / 2.0));
  EXPECT_EQ(cable.Top(), 3800);
  // The box reaches 100 past the reminder on each side and starts 100 above it.
  EXPECT_EQ(box.Left(), cable.Left() - 100);
  EXPECT_EQ(box.Top(), 3700);
  EXPECT_EQ(box.Width(), cable.Width() + 200);
  EXPECT_TRUE(box.Visible());
  // Once announced, the same cable is not asked for again.
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  EXPECT_FALSE(cable.Visible());
  // Restarting the page and pressing Test again does not show the reminder, because that cable was
  // already announced.
  StartSendFile();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_FALSE(cable.Visible());
}

}  // namespace
}  // namespace tarvix

namespace tarvix {
namespace {

// A meter that stops answering during the test ends the live reading: the page says so and OK still ends the test.
TEST_F(SendFilePageFixture, SilentMeterDuringTheTestIsSaidInRed) {
  WriteFile(InDirectory("kpz1.dpm"), Image("01", "61", "00000000"));
  ConnectEmulated(0x0001);
  StartSendFile();
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  // The meter goes silent after Start and before Test, so no reading ever arrives during the test.
  meter.Silent = true;
  ASSERT_TRUE(page.cmdSendFile.UserClick());
  EXPECT_EQ(Status(), "No reading from the meter\r\nClick \"OK\" to end the test");
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.lblSFReading(1).Caption(), "");
  // The calibrator keeps operating until OK, which puts it back on standby and completes the page.
  EXPECT_TRUE(calibrator.Operating);
  ASSERT_TRUE(page.cmdSFSkipOK.UserClick());
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(Status(), kSendCompleteText);
}

}  // namespace
}  // namespace tarvix
