#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "links/MeterLink.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

class QuitTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  void Quit() { EXPECT_THROW(main.cmdQuit.UserClick(), testing::ProgramEnded); }
  bool CalibratorGot(const std::string& command) {
    return std::find(calibrator.Commands.begin(), calibrator.Commands.end(), command) != calibrator.Commands.end();
  }
};

TEST_F(QuitTest, BeforeAnyConnectionNothingIsSent) {
  Quit();
  EXPECT_TRUE(meterPort().Written.empty());
  EXPECT_TRUE(calibratorPort().Written.empty());
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

TEST_F(QuitTest, ConnectedQuitPutsTheOutputToStandbyAndLocalAndClosesBothPorts) {
  Connect();
  ASSERT_TRUE(main.CommsEstablished);
  main.ApplyCalibratorSignal("2 V");
  calibrator.Commands.clear();
  const auto meterFrames = meter.Commands().size();
  Quit();
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_TRUE(CalibratorGot("LOCAL"));
  EXPECT_EQ(calibrator.Commands.back(), "LOCAL");
  EXPECT_GT(meter.Commands().size(), meterFrames);  // the scale words
  EXPECT_FALSE(meterPort().PortOpen());
  EXPECT_FALSE(calibratorPort().PortOpen());
  EXPECT_TRUE(main.QuitRequested);
}

TEST_F(QuitTest, CloseBoxRunsTheSameSteps) {
  Connect();
  main.ApplyCalibratorSignal("2 V");
  EXPECT_THROW(main.Form().UserClose(), testing::ProgramEnded);
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_TRUE(CalibratorGot("LOCAL"));
  EXPECT_FALSE(calibratorPort().PortOpen());
}

TEST_F(QuitTest, AfterAnOptionChangeDroppedTheConnectionThePortsAreStillLetGo) {
  Connect();
  main.cmdSetup.UserClick();
  main.optManual.UserClick();
  ASSERT_FALSE(main.CommsEstablished);
  ASSERT_TRUE(calibratorPort().PortOpen());
  calibrator.Commands.clear();
  Quit();
  EXPECT_TRUE(CalibratorGot("LOCAL"));
  EXPECT_FALSE(calibratorPort().PortOpen());
  EXPECT_FALSE(meterPort().PortOpen());
}

TEST_F(QuitTest, QuitDuringALiveReadingEndsTheLoopFirst) {
  Connect();
  program.range().StartReadingLoop();
  const auto before = platform.Now();
  Quit();
  EXPECT_GE(platform.Now() - before, 1000);
  EXPECT_TRUE(program.range().StopRequested);
}

TEST_F(QuitTest, ASecondQuitDuringTheWaitsIsIgnored) {
  Connect();
  program.range().StartReadingLoop();
  int nested = 0;
  platform.After(100, [&] {
    main.cmdQuit_Click();  // inside the stop wait: must not run the steps again
    ++nested;
  });
  Quit();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(platform.EndProgramCalls, 1);
}

// Quit waits for the meter while it sets the SCALE back to 1: nothing the window offers may start inside that wait
// and write the meter's words again.
TEST_F(QuitTest, NothingStartsInsideQuitsWaits) {
  auto& comms = program.tables().Comms;
  comms.CalPort = 2;
  comms.DpmPort = 1;
  comms.UseOutputSwitch = false;
  main.cmdSetup_Click();
  Connect();
  ASSERT_TRUE(main.CommsEstablished);
  ASSERT_TRUE(main.cmdCalib(4).UserClick());  // "2 V": its page waits for Ready
  bool buttonReached = true, pageReached = true;
  platform.After(100, [&] {
    buttonReached = main.cmdCalib(5).UserClick();  // "20 V"
    pageReached = main.fraCalib(4).ReachableByUser();
  });
  Quit();
  EXPECT_FALSE(platform.ScriptPending());
  EXPECT_FALSE(buttonReached);
  EXPECT_FALSE(pageReached);
  EXPECT_EQ(meter.WordsHex(5, 3), "000000100001");  // SCALE 1
}

// Another board's tab offers its sub-types. Inside Quit's waits that choice is gone: taken there, it would load the
// procedure buttons and offer them again.
TEST_F(QuitTest, NoSubTypeIsOfferedInsideQuitsWaits) {
  ConnectEmulated(0x0001);
  ASSERT_TRUE(main.tabCalib.UserSelectTab(3));  // TC: Temp, TC or RTD
  ASSERT_TRUE(main.SubTypeSelectorShown);
  bool subTypeTaken = true, buttonReached = true;
  platform.After(100, [&] {
    subTypeTaken = main.optTabSelect(2).UserClick();  // RTD
    buttonReached = main.cmdCalib(0).UserClick();
  });
  Quit();
  EXPECT_FALSE(platform.ScriptPending());
  EXPECT_FALSE(subTypeTaken);
  EXPECT_FALSE(buttonReached);
  EXPECT_EQ(meter.WordsHex(5, 3), MeterLink::ScaleWords(1));
}

// A tab taken while a request waits is a way off still waiting for that request to return when Quit comes: Quit
// takes over and ends the program as it would without the way off, the meter set back to SCALE 1.
TEST_F(QuitTest, QuitOvertakesAWayOffStillWaitingForItsRequest) {
  Connect();
  ASSERT_TRUE(main.CommsEstablished);
  meter.SetWordsHex(5, MeterLink::ScaleWords(150));
  main.RegisterProcedure({main.ButtonStepCode[4]}, [this] { program.waits().DelayForced(5000); });  // a request
  platform.After(100, [&] { main.tabCalib.UserSelectTab(2); });
  platform.After(3000, [&] { main.cmdQuit.UserClick(); });
  EXPECT_THROW(main.cmdCalib(4).UserClick(), testing::ProgramEnded);
  EXPECT_EQ(program.tables().CurrentTab, 0) << "the way off was taken after all";
  EXPECT_EQ(meter.WordsHex(5, 3), MeterLink::ScaleWords(1));
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(calibrator.Commands.back(), "LOCAL");
  EXPECT_TRUE(platform.MessageBoxes.empty());
}

// Quit or the close box clicked while the meter writes a run of words or restarts after an NVM access without "Z"
// (a counter announces the end of its restart on the line): the meter gets the rest of the words and is back before
// Quit's first frame, the SCALE set back to 1, which it could otherwise drop. Not yet connected, Quit sends the meter
// nothing: it still lets the meter come back before it releases the ports and ends the program.
struct HeldQuitCase {
  const char* name;
  bool counter;
  bool closeBox;
  std::int64_t quitAtMs;  // after the meter access starts
  std::function<void(Program&)> access;
  const char* lastFrame;   // the access's last frame, in whose wait Quit is clicked
  std::int64_t restartMs;  // from the access's last frame until the meter is back
  std::vector<std::pair<int, std::uint16_t>> words;  // what the access leaves in the meter
  bool connects = false;  // the access is the connection itself, else it follows one
};

void PrintTo(const HeldQuitCase& c, std::ostream* os) { *os << c.name; }

class HeldQuitTest : public QuitTest, public ::testing::WithParamInterface<HeldQuitCase> {};

TEST_P(HeldQuitTest, TheMeterIsBackBeforeQuitActs) {
  const HeldQuitCase& c = GetParam();
  if (c.counter) {
    meter.SetWord(0x6D, 0x3203);  // the identity of a counter
    meter.RestartOutput = "RESET\r";
  }
  if (!c.connects) {
    Connect();
    ASSERT_TRUE(main.CommsEstablished);
  }
  const std::size_t before = meter.Frames().size();
  bool quitInside = false;
  platform.After(c.quitAtMs, [&] {
    quitInside = true;
    if (c.closeBox) {
      main.Form().UserClose();
    } else {
      main.cmdQuit.UserClick();
    }
  });
  EXPECT_THROW(c.access(program), testing::ProgramEnded);
  EXPECT_TRUE(quitInside);
  EXPECT_EQ(program.meter().IdentifiedMeterKind == MeterLink::CounterKind, c.counter);
  EXPECT_EQ(platform.EndProgramCalls, 1);
  for (const auto& [address, word] : c.words) EXPECT_EQ(meter.Word(address), word) << address;

  const auto frames = meter.Frames();
  const auto scale = std::find_if(frames.begin() + static_cast<std::ptrdiff_t>(before), frames.end(),
                                  [](const auto& f) { return f.Command.starts_with("W305"); });
  ASSERT_EQ(scale == frames.end(), c.connects);
  ASSERT_GT(scale - frames.begin(), static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(std::prev(scale)->Command, c.lastFrame);
  const std::int64_t quitActs = scale == frames.end() ? platform.Now() : scale->At;
  EXPECT_GE(quitActs, std::prev(scale)->At + c.restartMs) << std::prev(scale)->Command;
  if (!c.connects) {
    EXPECT_EQ(meter.WordsHex(5, 3), MeterLink::ScaleWords(1));
  }
}

// A thermocouple-board word and its copies: two write commands with waits between them.
void WriteTripleWord(Program& program) {
  program.tables().CurrentSCType = 3;
  auto& range = program.range();
  range.StepTripleWord = true;
  range.StepAddress = 0x21;
  range.WriteRangeCalWord("8123");
}
// The nominal check's read of the three VF values.
void ReadVFValues(Program& program) { program.meter().ReadNvmWords(0xC9, 9, ""); }
// The meter's identity is read again, with a restart after it, at the connection and at every click on a tab.
void Establish(Program& program) { program.MainWindow().cmdEstablish.UserClick(); }
void ClickATab(Program& program) { program.MainWindow().tabCalib.UserSelectTab(2); }

INSTANTIATE_TEST_SUITE_P(
    Quit, HeldQuitTest,
    ::testing::Values(
        HeldQuitCase{"InsideAWordWrite", false, false, 2, WriteTripleWord, "W321812381238123", 1750,
                     {{0x21, 0x8123}, {0x2E, 0x8123}}},
        HeldQuitCase{"InsideARestartAfterARead", false, false, 700, ReadVFValues, "X9C9", 1750, {}},
        HeldQuitCase{"InsideACountersRestartAfterARead", true, false, 700, ReadVFValues, "X9C9", 1000, {}},
        HeldQuitCase{"CloseBoxInsideACountersRestartAfterARead", true, true, 500, ReadVFValues, "X9C9", 1000, {}},
        HeldQuitCase{"InsideTheIdentityReadOfTheConnection", false, false, 3200, Establish, "X16D", 1750, {}, true},
        HeldQuitCase{"InsideACountersIdentityReadOfTheConnection", true, false, 2000, Establish, "X16D", 1000, {},
                     true},
        HeldQuitCase{"InsideTheIdentityReadOfATabClick", false, false, 700, ClickATab, "X16D", 1750, {}},
        HeldQuitCase{"InsideACountersIdentityReadOfATabClick", true, false, 500, ClickATab, "X16D", 1000, {}}),
    [](const ::testing::TestParamInfo<HeldQuitCase>& info) { return std::string(info.param.name); });

TEST_F(QuitTest, LearnedValuesChangedInTheRunAreSaved) {
  auto& words = program.tables().CalibWords;
  words.SetGain(0, 0x19, 1.25);
  Quit();
  std::ifstream ini(platform.Directory / "Tarvix.ini");
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("DC.19=1.25"), std::string::npos) << text.str();
}

// Simulated readings teach the model too (Temp.1A 11.3 became 1.17, DC.19's word moved): none of it may replace
// what real calibrations taught, while the session's other settings are saved as usual.
TEST_F(QuitTest, ASimulatedSessionLeavesTheLearnedValuesOfRealCalibrations) {
  ConnectSimulated(0x0001);
  auto& words = program.tables().CalibWords;
  words.SetGain(7, 0x1A, 1.17f);
  words.SetCalValue(0, 0x19, "1234");
  words.StoreAnaCalImage(program.tables().SelectedMeterKind, std::string(40, 'F'));  // written at once
  auto& settings = program.tables().Settings;
  settings.QDTarget = "1.5";
  settings.SaveQuasiDiode();
  Quit();
  std::ifstream ini(platform.Directory / "Tarvix.ini");
  std::stringstream text;
  text << ini.rdbuf();
  for (const char* kept : {"Temp.1A=11.3\r\n", "DC.19=52A7\r\n", "AN.VO=00480048\r\n", "QDTarget=1.5\r\n"})
    EXPECT_NE(text.str().find(kept), std::string::npos) << kept << " missing from\n" << text.str();
  EXPECT_EQ(words.GetGain(7, 0x1A), 1.17f) << "the session itself goes on with what it learned";
}

// Quit saves two sections; a settings file that cannot be written is one failure for the operator, not two.
TEST_F(QuitTest, AFailedSaveAtQuitGivesOneMessage) {
  auto& words = program.tables().CalibWords;
  words.SetGain(0, 0x19, 1.25);
  words.SetCalValue(0, 0x19, "1234");
  std::filesystem::permissions(platform.Directory / "Tarvix.ini", std::filesystem::perms::owner_read);
  Quit();
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text, "The settings could not be saved to Tarvix.ini: the file is write-protected");
}

}  // namespace
}  // namespace tarvix
