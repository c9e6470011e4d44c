#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "links/CalibratorLink.h"
#include "links/FirstCycleArithmetic.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "tables/Tables.h"

namespace tarvix {

// The meter's first-cycle correction data: the meter is put into its first-cycle mode, each input point is applied
// with the calibrator, the stream of 5-byte records (four data bytes and 255) is collected and checked, folded into
// ten averaged columns per point, and turned into the correction bytes M and B. The meter's configuration is put
// back after every outcome.
//
// The correction word 0x33 is cleared for the collection; its earlier contents are read first and written back
// unless the run ends with new M and B confirmed in the meter, so that a failed run never erases a correction. The
// earlier correction is kept until the meter is seen to hold it again: a run that starts before then puts that word
// back, not the 0000 or the unconfirmed M and B the meter may hold, unless another write of the word or another
// connection has given the meter a word of its own since.
class FirstCycle {
 public:
  // FirstCycleStatus: 0 and 1 are the page's own states; 2..6 end a collection; from 7 on, failures the program
  // reports in place of a wrong word.
  enum Status : int {
    SetUpStatus = 0,
    CollectingStatus = 1,
    CollectedStatus = 2,         // data collected, M and B ready (or entered, on the page)
    CancelledStatus = 3,
    TimeoutStatus = 4,           // no complete records in time
    NoSyncStatus = 5,            // bytes or records came, but never a record that begins with "!"
    DataErrorStatus = 6,         // records apart by more than 5000 counts in three tries, or M or B beyond a byte
    ConfigUnreadableStatus = 7,  // the words to be restored did not come back: nothing was changed
    CalibratorSilentStatus = 8,  // the calibrator did not confirm an input point
    WriteFailedStatus = 9,       // M and B did not read back from the meter
    MeterNotRestoredStatus = 10,  // the meter did not come back to its normal mode after the run
    CorrectionNotRestoredStatus = 11,  // the earlier correction did not read back after it was put back
    NothingRestoredStatus = 12,        // neither the normal mode nor the earlier correction read back
  };
  static constexpr int CorrectionWord = 0x33;  // M in the high byte, B in the low byte
  static constexpr std::int32_t CollectTimeoutMs = 5000;  // for each collection call, however many bytes come
  static constexpr int CollectTries = 3;
  static constexpr int EndTries = 2;  // the meter may miss the commands that end its first-cycle mode once

  FirstCycle(Waits& waits, LinkFlags& flags, MeterLink& meter, CalibratorLink& calibrator, Tables& tables);
  FirstCycle(const FirstCycle&) = delete;
  FirstCycle& operator=(const FirstCycle&) = delete;

  // --- Set up by the page ---------------------------------------------------------------------------------------
  std::string FCRangeCode;       // the RangeCode in word 0x10 during the collection
  std::int32_t FCStepCount = 0;  // 3 or 5
  std::array<std::string, 6> FCStepInputs;  // the CalibratorSetting of step 1..FCStepCount; index 0 stays empty

  // --- The collection -------------------------------------------------------------------------------------------
  std::string FCInputBuffer;  // characters received and not yet taken as records
  std::string FCRecords;      // the records kept by the last collection call, 4 characters each
  bool FCSynced = false;      // a record beginning with "!" was accepted since the collection started
  firstcycle::GroupRecords FCRaw;  // the data of one step
  bool FirstCycleDataError = false;
  firstcycle::Averages FCMatrix{};  // step 1..5 as index 0..4, column 1..10 as index 0..9
  firstcycle::Correction FCCorrection;  // what the last ComputeFirstCycleMB found
  std::string FCSavedWord;    // the earlier correction: word 0x33 before the run that cleared it, "" until read
  bool FCSavedWordUnconfirmed = false;  // word 0x33 was cleared and not yet seen holding FCSavedWord again
  int FirstCycleStatus = SetUpStatus;  // how the last run is ending or ended

  // Called when step `step` (1-based) has its ten averages in FCMatrix.
  std::function<void(int step)> StepAveraged;
  // The run is ending: no Cancel can stop it any more, nor the standby it sends on its way out.
  std::function<void()> Ending;

  // Puts the meter into first-cycle mode, collects every step and restores the meter. CollectedStatus or a failure.
  int RunFirstCycle();
  // M then B as four hex digits; "" when the averages give no M and B that fit a byte (a data error).
  std::string ComputeFirstCycleMB();
  // Writes M and B into word 0x33 and reads them back: CollectedStatus. When they do not come back, the earlier
  // word is put back: WriteFailedStatus, or CorrectionNotRestoredStatus when that does not read back either.
  int StoreFirstCycleMB(const std::string& mb);
  // Puts the earlier correction back into word 0x33 and reads it back; `suffix` "Z" when further writes follow.
  // True when the meter holds it (also when it was never cleared).
  bool RestoreCorrectionWord(std::string_view suffix);

  // --- The steps of the run, each on its own for the tests ------------------------------------------------------
  int CollectFirstCycleRecords(int n);
  int CollectFirstCycleData();
  // Ends the first-cycle mode after every outcome; word 0x33 goes back unless FirstCycleStatus is Collected. A meter
  // that does not read back in its normal mode, or with its earlier correction, is told again; when it still does
  // not, FirstCycleStatus says what is not back.
  void EndFirstCycle();

 private:
  bool cancelled() const { return flags_.Cancelled(); }
  // Reads what must be restored later and writes the first-cycle configuration; a status other than Collected
  // when nothing could be changed.
  int enterFirstCycleMode();
  int collectStep(int step);
  bool meterRestored();
  // Whether the meter reads back `words` from `address` on, however a Cancel clicked meanwhile.
  bool meterHolds(int address, int count, std::string_view words);
  void writeCorrection(const std::string& word, std::string_view suffix);

  std::uint32_t correctionChanges_ = 0;  // the meter link's count of changes to word 0x33 after our last write
  Waits& waits_;
  LinkFlags& flags_;
  MeterLink& meter_;
  CalibratorLink& calibrator_;
  Tables& tables_;
};

}  // namespace tarvix
