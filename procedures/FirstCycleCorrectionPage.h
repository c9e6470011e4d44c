#pragma once

#include <string>
#include <string_view>

#include "links/FirstCycle.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "mainwindow/frmTarvix.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "tables/Tables.h"

namespace tarvix {

// Page 3: the meter's first-cycle correction. The page lists the input points of the board, runs the collection
// of the first-cycle module on Ready (Cancel ends it), shows every point's averages and the M/B working values,
// and writes M and B into the meter's word 0x33.
//
// A Ready click is one complete run: the handler returns when the meter is back in its normal mode. Inside the
// run only Cancel counts, and only while the data are being collected; every other click of the page is refused
// by its phase.
class FirstCycleCorrectionPage {
 public:
  static constexpr int CalibPage = 3;
  static constexpr int StepCode = 14;  // "First Cycle"
  static constexpr int DoneIndex = 1;  // cmdDone(1)
  static constexpr int StatusIndex = 2;  // lblInst(2) over shpInst(2)

  FirstCycleCorrectionPage(frmTarvix& main, LinkFlags& flags, Tables& tables, MeterLink& meter, FirstCycle& fc);
  FirstCycleCorrectionPage(const FirstCycleCorrectionPage&) = delete;
  FirstCycleCorrectionPage& operator=(const FirstCycleCorrectionPage&) = delete;

  // The dispatcher's entry for the "First Cycle" button.
  void StartFirstCycle();
  // Fills the first-cycle set-up values and column 0 of msgFCAvg for the board, then empties the results.
  void BuildFirstCycleInputs(int rangeIndex);
  void ClearFirstCycleGrids();
  void ShowFirstCycleStatus(int status);

  void cmdFCReady_Click();
  void cmdFCCancel_Click();

  // The signed decimal text of a two-hex-digit byte: "FE" gives "-2", "80" "-128"; no hex digits give "0".
  static std::string HexByteToSigned(std::string_view hex2);

 private:
  enum class Phase {
    Idle,        // not set up yet
    Starting,    // StartFirstCycle runs
    Ready,       // waits for Ready
    Collecting,  // the first-cycle run: only Cancel counts
    Storing,     // M and B are computed and written
  };

  void layOutPage();
  void wireHandlers();
  // M and B from the collected averages, shown and written: CollectedStatus when the meter has them.
  int storeCorrection();
  void showAverages(int step);
  void showCorrectionRows();
  void setButtons(bool ready, bool cancel, bool done);

  frmTarvix& main_;
  LinkFlags& flags_;
  Tables& tables_;
  MeterLink& meter_;
  FirstCycle& fc_;
  Phase phase_ = Phase::Idle;

 public:
  // Declared in the order they are created: the drawing order, and the Tab order of the buttons.
  forms::FlexGrid& msgFC;
  forms::FlexGrid& msgFCAvg;
  forms::Label& lblTitle;   // lblAA(2)
  forms::Shape& shpStatus;  // shpInst(2), beneath its label
  forms::Label& lblStatus;  // lblInst(2)
  forms::CommandButton& cmdFCReady;
  forms::CommandButton& cmdFCCancel;
  forms::CommandButton& cmdDone;  // cmdDone(1)
  forms::Frame& fraMB;            // fraAA(4)
  forms::Shape& shpM;
  forms::Label& lblM;
  forms::Shape& shpB;
  forms::Label& lblB;
};

}  // namespace tarvix
