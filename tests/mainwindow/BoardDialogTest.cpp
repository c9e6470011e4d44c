#include <gtest/gtest.h>

#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

class BoardDialogTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  dlgSCType& dlg = main.SCTypeDialog();
};

TEST_F(BoardDialogTest, KnownKindWithoutBoardAsksOnlyForTheBoard) {
  meter.SetWord(0x15, 0x0000);  // no board code
  forms::Twips okTop = 0;
  bool kindShown = true;
  platform.OnNextModal([&](forms::Form&) {
    kindShown = dlg.fraMeter.Visible();
    okTop = dlg.OKButton.Top();
    dlg.optSC(5).UserClick();  // AC3
    dlg.OKButton.UserClick();
  });
  Connect();
  EXPECT_FALSE(kindShown);
  EXPECT_EQ(okTop, dlg.shpSC.Top() + dlg.shpSC.Height() + 320);
  // The height is the outer one, title bar included: the client area is that much lower.
  EXPECT_EQ(dlg.Form().Height(), okTop + 1160);
  EXPECT_EQ(dlg.Form().ClientHeight(), okTop + 1160 - forms::Form::NonClientHeight);
  EXPECT_EQ(dlg.Form().BackColor(), 0xC0C000u);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(program.tables().CurrentSCType, 6);
  // The board just chosen decides the tab: AC3 is on the AC tab.
  EXPECT_EQ(main.tabCalib.Tab(), 1);
  EXPECT_EQ(main.tabCalib.TabCaption(1), "AC3");
  EXPECT_EQ(meter.Word(0x15) & 0xFF, 0x22);
}

TEST_F(BoardDialogTest, UnknownKindAsksForKindAndBoard) {
  meter.SetWord(0x6D, 0x0000);
  meter.SetWord(0x15, 0x0000);
  platform.OnNextModal([&](forms::Form&) {
    EXPECT_TRUE(dlg.fraMeter.Visible());
    EXPECT_TRUE(dlg.optMeter(0).Value());  // DPM offered
    dlg.optMeter(1).UserClick();            // Weight
    dlg.chkXmtr.UserClick();
    dlg.optSC(2).UserClick();  // LC
    dlg.OKButton.UserClick();
  });
  Connect();
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(program.tables().SelectedMeterKind, 2);
  EXPECT_TRUE(program.tables().SelectedMeterXmtr);
  EXPECT_EQ(program.tables().CurrentSCType, 2);
  EXPECT_EQ(main.tabCalib.Tab(), 2);
}

// OK writes the identity, the range code and the board code, each followed by the meter's restart wait; the dialog
// is still on the screen meanwhile. A click on it then must neither change what is written nor write it again.
TEST_F(BoardDialogTest, ClicksWhileOKWritesChangeNothingInTheMeter) {
  meter.SetWord(0x15, 0x0000);
  bool reached = true;
  platform.OnNextModal([&](forms::Form&) {
    dlg.optSC(5).UserClick();  // AC3
    platform.After(100, [&] {
      reached = dlg.optSC(2).UserClick();  // LC
      reached = dlg.OKButton.UserClick() || reached;
    });
    dlg.OKButton.UserClick();
  });
  Connect();
  EXPECT_FALSE(platform.ScriptPending());
  EXPECT_FALSE(reached);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(program.tables().CurrentSCType, 6);
  EXPECT_EQ(meter.Word(0x15) & 0xFF, 0x22);  // the AC3 board code that goes with the AC3 range code
}

TEST_F(BoardDialogTest, LeavingByTheMessageIsAFailedConnectionThatWritesNothing) {
  meter.SetWord(0x15, 0x0000);
  platform.OnNextModal([&](forms::Form&) { dlg.lblMsg.UserClick(); });
  const std::uint16_t rangeWord = meter.Word(0x10);
  const auto writesBefore = meter.Commands().size();
  Connect();
  EXPECT_FALSE(main.CommsEstablished);
  EXPECT_EQ(main.lblStatus.Caption(), "Meter not identified");
  EXPECT_EQ(main.shpStatus.FillColor(), colours::Red);
  EXPECT_EQ(meter.Word(0x10), rangeWord);
  // Only the link's own word 0x12 on opening; nothing of the configuration that follows identification.
  const auto commands = meter.Commands();
  for (std::size_t i = writesBefore; i < commands.size(); ++i) {
    const std::string& command = commands[i];
    if (command.front() == 'W') {
      EXPECT_EQ(command.substr(2, 2), "12") << command;
    }
  }
  EXPECT_FALSE(main.ProcButtonsEnabled);
  EXPECT_FALSE(main.cmdCalib(0).Enabled());
}

// The meter misses the kind OK writes: the connection does not stand on a choice the meter does not hold, and says
// so. Establish again asks again.
TEST_F(BoardDialogTest, AChoiceTheMeterMissedIsAFailedConnection) {
  meter.SetWord(0x6D, 0x3200);
  meter.DropsOutAt = [](std::string_view command) { return command == "W16D3203"; };
  meter.DropOutMs = 1000;
  auto chooseCounter = [&](forms::Form&) {
    dlg.optMeter(2).UserClick();
    dlg.OKButton.UserClick();
  };
  platform.OnNextModal(chooseCounter);
  Connect();
  EXPECT_FALSE(main.CommsEstablished);
  EXPECT_EQ(main.lblStatus.Caption(), "Meter not identified: it did not take the type chosen");
  EXPECT_EQ(main.shpStatus.FillColor(), colours::Red);
  EXPECT_FALSE(main.cmdCalib(0).Enabled());

  platform.OnNextModal(chooseCounter);
  Connect();
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(program.tables().SelectedMeterName, "CTR");
  EXPECT_EQ(meter.Word(0x6D), 0x3203);
}

TEST_F(BoardDialogTest, CounterClosesTheBoardOptionsAndDPMBringsTheChoiceBack) {
  meter.SetWord(0x6D, 0x0000);
  meter.SetWord(0x15, 0x0000);
  platform.OnNextModal([&](forms::Form&) {
    dlg.optSC(3).UserClick();  // TC
    dlg.optMeter(2).UserClick();  // CTR
    EXPECT_EQ(dlg.SC, 4);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(dlg.optSC(i).Enabled()) << i;
    dlg.optMeter(0).UserClick();  // DPM again
    EXPECT_EQ(dlg.SC, 3);
    EXPECT_EQ(dlg.BoardCode, "31");
    EXPECT_TRUE(dlg.optSC(3).Value());
    EXPECT_TRUE(dlg.optSC(0).Enabled());
    dlg.lblMsg.UserClick();
  });
  Connect();
}

TEST_F(BoardDialogTest, ACounterShownWithTheKindFrameKeepsTheBoardOptionsClosed) {
  main.lblCalOut.UserClick();
  program.meter().SetMeterIdentity(3, false, 4, "");
  bool anyEnabled = true;
  platform.OnNextModal([&](forms::Form&) {
    anyEnabled = false;
    for (int i = 0; i < 8; ++i) anyEnabled = anyEnabled || dlg.optSC(i).Enabled();
    dlg.OKButton.UserClick();
  });
  main.lblSim.UserClick();
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(program.meter().IdentifiedMeterKind, 3);
}

// The close box and Escape leave the dialog with the meter as it was, whatever was chosen in it; Escape is no way
// out of the main window.
TEST_F(BoardDialogTest, CloseBoxAndEscapeLeaveTheMeterAsItWas) {
  main.lblCalOut.UserClick();
  MeterLink& link = program.meter();
  link.SetMeterIdentity(1, false, 0, "01");
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    bool left = false;
    platform.OnNextModal([&](forms::Form& form) {
      dlg.optMeter(1).UserClick();  // Weight
      dlg.optSC(5).UserClick();     // AC3
      left = escape ? form.UserEscape() : form.UserClose();
    });
    main.lblSim.UserClick();
    EXPECT_TRUE(left);
    EXPECT_FALSE(dlg.Form().Visible());
    EXPECT_EQ(link.IdentifiedMeterKind, 1);
    EXPECT_EQ(link.MeterSCType, 0);
    EXPECT_EQ(link.MeterBoardCode, "01");
  }
  EXPECT_FALSE(main.Form().UserEscape());
  EXPECT_TRUE(main.Form().Visible());
}

TEST_F(BoardDialogTest, OutOfRangeOrVFBoardShowsNoOption) {
  for (int sc : {4, 11, -1}) {
    SCOPED_TRACE(sc);
    program.meter().IdentifiedMeterKind = 1;
    program.meter().MeterSCType = sc;
    dlg.Form_Load(1);
    for (int i = 0; i < 8; ++i) {
      if (sc == 11 || sc == -1) {
        EXPECT_EQ(dlg.optSC(i).Value(), i == 0) << i;  // reset to DC, "01"
      } else {
        EXPECT_FALSE(dlg.optSC(i).Value()) << i;
      }
    }
    if (sc != 4) {
      EXPECT_EQ(dlg.BoardCode, "01");
    }
  }
}

}  // namespace
}  // namespace tarvix
