#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

// Connected to simulated instruments with a meter of the given board code.
class TabsAndButtonsTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  int& CurrentSCType() { return program.tables().CurrentSCType; }
  std::vector<int> started;
  void RecordDispatch() {
    main.RegisterProcedure({0, 2, 3, 5, 13, 15, 16}, [this] { started.push_back(main.CurrentStepCode); });
  }
};

TEST_F(TabsAndButtonsTest, AC3MeterTabsAndSubTypeSelector) {
  ConnectSimulated(0x0022);
  EXPECT_EQ(main.tabCalib.Tab(), 1);
  EXPECT_EQ(CurrentSCType(), 6);
  EXPECT_FALSE(main.SubTypeSelectorShown);

  main.tabCalib.UserSelectTab(3);
  EXPECT_EQ(CurrentSCType(), 3);
  EXPECT_TRUE(main.SubTypeSelectorShown);
  EXPECT_EQ(main.fraTabSelect.Left(), 4430);
  EXPECT_EQ(main.optTabSelect(0).Caption(), "Temp");
  EXPECT_EQ(main.optTabSelect(1).Left(), 1900);
  EXPECT_TRUE(main.optTabSelect(1).Value());

  main.optTabSelect(2).UserClick();  // RTD
  EXPECT_EQ(CurrentSCType(), 8);
  EXPECT_EQ(main.RememberedTCType, 8);
  EXPECT_EQ(main.tabCalib.TabCaption(3), "RTD");
  EXPECT_EQ(main.cmdCalib(3).Caption(), "Pt100");
  EXPECT_EQ(main.CurrentJumperBlock, 8);

  main.tabCalib.UserSelectTab(1);
  EXPECT_EQ(CurrentSCType(), 6);
  EXPECT_FALSE(main.SubTypeSelectorShown);
  EXPECT_EQ(main.fraTabSelect.Left(), -12000);
}

TEST_F(TabsAndButtonsTest, OtherTabsTakeTheirOwnTypeWithoutSelector) {
  ConnectSimulated(0x0003);  // LC
  EXPECT_EQ(main.tabCalib.Tab(), 2);
  main.tabCalib.UserSelectTab(0);
  EXPECT_EQ(CurrentSCType(), 0);
  EXPECT_FALSE(main.SubTypeSelectorShown);
  main.tabCalib.UserSelectTab(1);
  EXPECT_EQ(CurrentSCType(), 6);  // the AC tab remembers AC3 from the start
  EXPECT_TRUE(main.SubTypeSelectorShown);
  EXPECT_EQ(main.optTabSelect(1).Left(), 1650);
  EXPECT_TRUE(main.optTabSelect(2).Value());
}

TEST_F(TabsAndButtonsTest, TabClickWhileAProcedureRunsSnapsBack) {
  ConnectSimulated(0x0001);
  main.EnableProcButtons(false);
  main.tabCalib.UserSelectTab(2);
  EXPECT_EQ(main.tabCalib.Tab(), 0);
  EXPECT_EQ(CurrentSCType(), 0);
  EXPECT_EQ(program.tables().CurrentTab, 0);
}

// A tab click re-reads the meter's revision and board, which takes the meter's restart time. Meanwhile the tab strip
// shows the new tab, so nothing of the old tab may start: neither its procedure buttons nor its page's controls.
TEST_F(TabsAndButtonsTest, NothingOfTheOldTabStartsWhileATabClickReadsTheMeter) {
  auto& comms = program.tables().Comms;
  comms.CalPort = 2;
  comms.DpmPort = 1;
  comms.UseOutputSwitch = false;
  main.cmdSetup_Click();
  Connect();
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  main.RegisterProcedure({2, 3}, [this] {
    started.push_back(main.CurrentStepCode);
    main.ShowCalibPage(4);
  });
  main.cmdCalib(2).UserClick();  // "GND", its page shown
  ASSERT_EQ(started, std::vector<int>{2});

  bool buttonReached = true, pageReached = true, setupReached = true;
  platform.After(5, [&] {
    pageReached = main.fraCalib(4).ReachableByUser();
    setupReached = main.cmdSetup.UserClick();
    buttonReached = main.cmdCalib(3).UserClick();  // "REF (200 mV)" of the DC layout
  });
  main.tabCalib.UserSelectTab(2);
  EXPECT_FALSE(platform.ScriptPending());
  EXPECT_FALSE(pageReached);
  EXPECT_FALSE(setupReached);
  EXPECT_FALSE(buttonReached);
  EXPECT_EQ(started, std::vector<int>{2});
  EXPECT_EQ(main.lblRev.Caption(), "Rev\r\n" + program.meter().MeterRevision);
  EXPECT_EQ(CurrentSCType(), 2);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_TRUE(main.cmdSetup.Enabled());
  EXPECT_EQ(main.cmdCalib(2).Caption(), "GND (.5 V)");
  EXPECT_TRUE(main.cmdCalib(2).Enabled());
}

TEST_F(TabsAndButtonsTest, AnaCalTabKeepsTheBoardAndHidesTheOutputPanel) {
  ConnectSimulated(0x0001);
  main.tabCalib.UserSelectTab(5);
  EXPECT_EQ(CurrentSCType(), 0);
  EXPECT_EQ(main.fraCalOut.Left(), -12000);
  EXPECT_FALSE(main.lblOutput.Visible());
  EXPECT_EQ(main.cmdCalib(0).Caption(), "Init NVMEM");
  main.tabCalib.UserSelectTab(0);
  EXPECT_EQ(main.fraCalOut.Left(), 1800);
  EXPECT_TRUE(main.lblOutput.Visible());
}

// Which clicks leave the page, cutting its waits short, is asked at the click: on the analog-output tab the procedure
// buttons are that page's own steps.
TEST_F(TabsAndButtonsTest, WaysOffAreQuitSetupTheTabsAndTheProcedureButtonsOfAnInputTab) {
  ConnectSimulated(0x0001);
  const auto& wayOff = main.Form().IsWayOff;
  ASSERT_TRUE(wayOff);
  const std::vector<const forms::Control*> waysOff{&main.cmdQuit, &main.cmdSetup, &main.tabCalib, &main.cmdCalib(3)};
  for (const forms::Control* c : waysOff) EXPECT_TRUE(wayOff(*c)) << c->Name();
  EXPECT_FALSE(wayOff(main.cmdEstablish));
  EXPECT_FALSE(wayOff(main.lblCalOut));
  main.tabCalib.UserSelectTab(5);
  EXPECT_FALSE(wayOff(main.cmdCalib(3)));
  EXPECT_TRUE(wayOff(main.cmdQuit));
}

TEST_F(TabsAndButtonsTest, TabsAreInertBeforeTheFirstConnectionAttempt) {
  main.tabCalib.UserSelectTab(2);
  EXPECT_EQ(program.tables().CurrentTab, 0);
  EXPECT_EQ(main.cmdCalib(0).Caption(), "");
}

TEST_F(TabsAndButtonsTest, ButtonsCarryTheLayoutWithSequenceColours) {
  ConnectSimulated(0x0001);
  const char* const captions[] = {"Init NVM", "First Cycle", "GND", "REF (200 mV)", "2 V", "20 V", "200 V", "660 V",
                                  "2 mA", "20 mA", "200 mA", "5 A", "Ratio", "Send File", "200 mV", "Verify",
                                  "View NVM"};
  for (int k = 0; k < 17; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(main.cmdCalib(k).Caption(), captions[k]);
    EXPECT_EQ(main.cmdCalib(k).BackColor(), k <= 13 ? colours::InfoBackground : colours::ScrollBars);
    EXPECT_TRUE(main.cmdCalib(k).Enabled());
  }
  main.tabCalib.UserSelectTab(4);  // VF: buttons 5..13 have no step
  EXPECT_EQ(main.cmdCalib(5).Caption(), "");
  EXPECT_EQ(main.cmdCalib(5).BackColor(), colours::ButtonFace);
  EXPECT_FALSE(main.cmdCalib(5).Enabled());
  EXPECT_EQ(main.cmdCalib(16).Caption(), "Rest Config");
  EXPECT_FALSE(main.cmdCalib(16).Enabled());  // nothing saved yet
  main.SavedConfig = std::string(200, '0');
  main.EnableProcButtons(true);
  EXPECT_TRUE(main.cmdCalib(16).Enabled());
}

TEST_F(TabsAndButtonsTest, DispatchHighlightsAndStartsTheStep) {
  ConnectSimulated(0x0001);
  RecordDispatch();
  main.cmdCalib(3).UserClick();
  EXPECT_EQ(main.CurrentButton, 3);
  EXPECT_EQ(main.CurrentStepCode, 3);
  EXPECT_EQ(main.cmdCalib(3).BackColor(), colours::Cyan);
  EXPECT_EQ(started, std::vector<int>{3});

  main.ButtonStepCode[7] = -1;  // a step without a start procedure: the empty page
  main.cmdCalib(7).UserClick();
  EXPECT_EQ(main.cmdCalib(3).BackColor(), colours::InfoBackground);
  EXPECT_TRUE(main.fraCalib(0).Visible());

  main.cmdCalib_Click(-1);
  EXPECT_EQ(main.CurrentButton, -1);
  EXPECT_EQ(main.CurrentStepCode, -1);
  for (int k = 0; k < 17; ++k) EXPECT_NE(main.cmdCalib(k).BackColor(), colours::Cyan) << k;
}

// Two ways off inside one wait of a request, the buttons offered again in between (as the request's own code may do
// on its way out): the operator's last choice starts once the request has returned, and only it; the next procedure
// the request itself asks for on its way out is not started. A live reading, which in simulation only a stop ends, is
// such a wait too, should a page offer the buttons during one.
TEST_F(TabsAndButtonsTest, OfTwoWaysOffInOneWaitTheLastIsTaken) {
  ConnectSimulated(0x0001);
  RecordDispatch();
  struct Case {
    const char* name;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"a delay", [this] { program.waits().DelayForced(1000); }},
      {"a live reading", [this] {
         program.range().LiveReadingLoop(200, [] { return std::string(); }, [](const std::string&) {});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    main.RegisterProcedure({7}, [this, &c] {  // "200 V", a request that waits
      started.push_back(main.CurrentStepCode);
      c.wait();
      main.NextProcedure();  // as a Done does on its way out
      // Dropped whole, not only left unstarted: the request returns with its own button still the current one.
      EXPECT_EQ(main.CurrentButton, 6);
    });
    platform.After(100, [&] {
      ASSERT_TRUE(main.cmdCalib(2).UserClick());
      main.EnableProcButtons(true);
      ASSERT_TRUE(main.cmdCalib(3).UserClick());
    });
    main.cmdCalib(6).UserClick();
    EXPECT_EQ(started, (std::vector<int>{7, 3}));
    EXPECT_EQ(main.CurrentButton, 3);
    EXPECT_TRUE(main.ProcButtonsEnabled);
  }
}

// A way off taken while a request waits: from the click until that way off runs, through the standby it puts the
// live output to and the rest of the request's wait, the page left takes no click. The page chosen, the same page
// for the next range step, is offered afresh.
TEST_F(TabsAndButtonsTest, ThePageLeftStaysLockedUntilTheWayOffRuns) {
  ConnectEmulated(0x0001);
  main.RegisterProcedure({main.ButtonStepCode[2]}, [this] {  // "GND": a request on the range page, its output live
    main.ShowCalibPage(4);
    program.calibrator().ApplyInputSignal("1 V");
    program.waits().DelayForced(5000);
  });
  std::vector<bool> pageReached;
  platform.After(1000, [&] { ASSERT_TRUE(main.cmdCalib(3).UserClick()); });  // "REF (200 mV)"
  platform.After(1100, [&] { pageReached.push_back(main.fraCalib(4).ReachableByUser()); });  // inside the standby
  platform.After(3000, [&] { pageReached.push_back(main.fraCalib(4).ReachableByUser()); });  // the request waits on
  main.cmdCalib(2).UserClick();
  EXPECT_FALSE(platform.ScriptPending());
  EXPECT_EQ(pageReached, (std::vector<bool>{false, false}));
  EXPECT_EQ(main.CurrentButton, 3);
  EXPECT_TRUE(main.fraCalib(4).ReachableByUser());
  EXPECT_TRUE(program.calibrator().CalOutputSafe);
}

// Every way off that first puts a live output to standby keeps the page shown locked through that standby's wait,
// with the procedure buttons and Setup; then the page that follows, here the same page for the next range step, is
// offered.
TEST(WayOffStandbyTest, KeepsThePageShownLockedUntilTheNextPage) {
  struct Case {
    const char* name;
    std::function<void(frmTarvix&)> leave;
    int nextButton;
  };
  const Case cases[] = {
      {"procedure button", [](frmTarvix& main) { main.cmdCalib(3).UserClick(); }, 3},
      {"Setup", [](frmTarvix& main) { main.cmdSetup.UserClick(); }, -1},
      // As the Done buttons' handlers call it, after their pages' own checks.
      {"VF calibration's Done", [](frmTarvix& main) { main.Form().RunHandler([&main] { main.cmdDone_Click(2); }); }, 3},
      {"zero adjust's Done", [](frmTarvix& main) { main.Form().RunHandler([&main] { main.cmdDone_Click(4); }); }, 3},
      {"a trim's Done", [](frmTarvix& main) { main.Form().RunHandler([&main] { main.cmdDone_Click(5); }); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramWithInstruments bench;
    frmTarvix& main = bench.main;
    bench.ConnectEmulated(0x0001);
    ASSERT_TRUE(main.cmdCalib(2).UserClick());  // "GND"
    bench.program.calibrator().ApplyInputSignal("1 V");
    bool pageReached = true, buttonReached = true, setupReached = true;
    bench.platform.After(100, [&] {
      pageReached = main.fraCalib(4).ReachableByUser();
      buttonReached = main.cmdCalib(5).UserClick();
      setupReached = main.cmdSetup.UserClick();
    });
    c.leave(main);
    EXPECT_FALSE(bench.platform.ScriptPending());
    EXPECT_FALSE(pageReached);
    EXPECT_FALSE(buttonReached);
    EXPECT_FALSE(setupReached);
    EXPECT_FALSE(bench.calibrator.Operating);
    EXPECT_EQ(main.CurrentButton, c.nextButton);
    EXPECT_TRUE(main.fraCalib(c.nextButton < 0 ? frmTarvix::SetupPage : 4).ReachableByUser());
  }
}

TEST_F(TabsAndButtonsTest, NextProcedureWalksTheSequenceSkipsDisabledAndWraps) {
  ConnectSimulated(0x0001);
  RecordDispatch();
  main.cmdCalib_Click(2);
  main.cmdCalib(4).setEnabled(false);
  main.NextProcedure();
  EXPECT_EQ(main.CurrentButton, 3);
  main.NextProcedure();
  EXPECT_EQ(main.CurrentButton, 5);  // button 4 skipped
  main.cmdCalib_Click(13);
  main.NextProcedure();
  EXPECT_EQ(main.CurrentButton, 0);  // after the last sequence button the sequence starts again
  main.cmdCalib_Click(15);
  main.NextProcedure();
  EXPECT_EQ(main.CurrentButton, 15);  // outside the sequence: nothing happens
}

TEST_F(TabsAndButtonsTest, TCTabDispatchPutsTheCalibratorToStandby) {
  ConnectSimulated(0x0031);
  program.calibrator().CalOutputSafe = false;
  main.cmdCalib_Click(-1);
  EXPECT_TRUE(program.calibrator().CalOutputSafe);
}

TEST_F(TabsAndButtonsTest, SetupDisablesNothingButReturnsToThePageAndRemovesTheSignal) {
  ConnectSimulated(0x0001);
  main.cmdCalib_Click(3);
  program.calibrator().CalOutputSafe = false;
  main.cmdSetup.UserClick();
  EXPECT_TRUE(main.fraCalib(1).Visible());
  EXPECT_EQ(main.CurrentButton, -1);
  EXPECT_FALSE(main.cmdEstablish.Enabled());
  EXPECT_TRUE(program.calibrator().CalOutputSafe);
}

}  // namespace
}  // namespace tarvix
