#include "links/FirstCycle.h"

#include <algorithm>
#include <utility>

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr int kConfigWords = 0x14;        // words 0x14..0x11, read before they are rewritten
constexpr int kBoardWord = 0x15;
constexpr int kControlWord = 0x12;
constexpr int kScaleWordsAddress = 5;
constexpr int kThermocoupleType = 3;
constexpr std::string_view kFirstCycleControl = "0150";
constexpr std::string_view kThermocoupleBoard = "0001";
constexpr std::string_view kClearedCorrection = "0000";
constexpr std::string_view kNormalControl = "21D1";
constexpr int kFirstCycleScale = 1;
constexpr int kNormalScale = 4;
constexpr std::int32_t kSettleMs = 500;    // the meter restarts into its first-cycle configuration

constexpr std::size_t kRecordLength = 5;
constexpr std::size_t kBufferedForRecord = 6;  // a record and the first byte of the next
constexpr unsigned char kRecordEnd = 255;
constexpr char kSyncMark = '!';
constexpr int kSkippedRecords = 14;  // between two groups

}  // namespace

FirstCycle::FirstCycle(Waits& waits, LinkFlags& flags, MeterLink& meter, CalibratorLink& calibrator, Tables& tables)
    : waits_(waits), flags_(flags), meter_(meter), calibrator_(calibrator), tables_(tables) {}

int FirstCycle::RunFirstCycle() {
  // A stale request from another page must not end this run; one made from here on does, also during the set-up.
  flags_.CancelRequested = false;
  FirstCycleStatus = enterFirstCycleMode();
  if (FirstCycleStatus != CollectedStatus) {
    // Nothing in the meter was changed: there is nothing to end.
    flags_.CancelRequested = false;
    return FirstCycleStatus;
  }
  waits_.Delay(kSettleMs);
  if (cancelled()) {
    FirstCycleStatus = CancelledStatus;
  } else {
    meter_.SendMeterV6();
  }
  const int steps = std::min<int>(FCStepCount, firstcycle::MaxSteps);
  for (int step = 1; step <= steps && FirstCycleStatus == CollectedStatus; ++step) {
    FirstCycleStatus = collectStep(step);
  }
  if (Ending) Ending();
  flags_.CancelRequested = false;
  EndFirstCycle();
  return FirstCycleStatus;
}

int FirstCycle::enterFirstCycleMode() {
  // A word 0x33 the memory tools wrote since, or a connection made since (maybe to another meter), is the meter's
  // own again: the kept correction no longer belongs there, even if this run is cancelled before it reads.
  if (meter_.WordChanges(CorrectionWord) != correctionChanges_) FCSavedWordUnconfirmed = false;
  const std::string held = meter_.ReadNvmWords(CorrectionWord, 1, "Z");
  const std::string old = held.empty() || cancelled() ? std::string() : meter_.ReadNvmWords(kConfigWords, 4, "");
  if (cancelled()) return CancelledStatus;
  // A missing word would shift the others into the wrong addresses, and a correction that was not read could not
  // be put back.
  if (held.size() != 4 || old.size() != 16 || !text::IsHex(FCRangeCode, 2)) return ConfigUnreadableStatus;
  // What the meter holds while an earlier run's put-back is unconfirmed is that run's 0000, or M and B that never
  // read back: not a correction to keep.
  if (!FCSavedWordUnconfirmed) FCSavedWord = held;

  const std::string config = std::string(kFirstCycleControl) + old.substr(12, 4) + "00" + FCRangeCode;
  meter_.WriteNvmWords(kScaleWordsAddress, MeterLink::ScaleWords(kFirstCycleScale), "Z");
  meter_.ScaleValue = kFirstCycleScale;
  FCSavedWordUnconfirmed = true;
  writeCorrection(std::string(kClearedCorrection), "Z");
  if (tables_.CurrentSCType == kThermocoupleType) {
    meter_.WriteNvmWords(kBoardWord, std::string(kThermocoupleBoard) + old.substr(0, 8) + config, "");
  } else {
    meter_.WriteNvmWords(kControlWord, config, "");
  }
  return CollectedStatus;
}

int FirstCycle::collectStep(int step) {
  calibrator_.ApplyInputSignal(FCStepInputs[static_cast<std::size_t>(step)]);
  if (cancelled()) return CancelledStatus;
  // Data taken at an input the calibrator never confirmed would give a wrong correction.
  if (!calibrator_.CalOutputConfirmed) return CalibratorSilentStatus;
  // Records of the previous point wait in the port: none of them may count for this one.
  meter_.FlushMeterInput();
  FCInputBuffer.clear();

  for (int attempt = 1; attempt <= CollectTries; ++attempt) {
    const int status = CollectFirstCycleData();
    if (status != CollectedStatus) return status;
    FirstCycleDataError = false;
    const auto sums = firstcycle::FoldFirstCycleGroups(FCRaw, FirstCycleDataError);
    if (!FirstCycleDataError) {
      auto& row = FCMatrix[static_cast<std::size_t>(step - 1)];
      for (std::size_t c = 0; c < row.size(); ++c) row[c] = firstcycle::FirstCycleAverage(sums[c]);
      if (StepAveraged) StepAveraged(step);
      return CollectedStatus;
    }
  }
  return DataErrorStatus;
}

int FirstCycle::CollectFirstCycleData() {
  if (flags_.SimulationMode()) {
    for (auto& group : FCRaw) group.fill(std::string(MeterSimulator::SimFirstCycleRecord));
    return CollectedStatus;
  }
  FCInputBuffer.clear();
  FCSynced = false;
  std::array<std::string, firstcycle::Groups> groups;
  for (auto& group : groups) {
    int status = CollectFirstCycleRecords(firstcycle::RecordsPerGroup);
    if (status != CollectedStatus) return status;
    group = FCRecords;
    status = CollectFirstCycleRecords(kSkippedRecords);
    if (status != CollectedStatus) return status;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t r = 0; r < firstcycle::RecordsPerGroup; ++r) FCRaw[g][r] = groups[g].substr(4 * r, 4);
  }
  return CollectedStatus;
}

int FirstCycle::CollectFirstCycleRecords(int n) {
  FCRecords.clear();
  int kept = 0;
  bool skipped = false;  // bytes or records were passed over while looking for the mark
  Platform& platform = waits_.platform();
  const std::int32_t start = platform.Tick();
  std::size_t at = 0;  // characters of FCInputBuffer already dealt with
  auto finish = [&](int status) {
    FCInputBuffer.erase(0, at);  // the rest carries over to the next call
    return status;
  };

  while (kept < n) {
    // Looked at on every pass, not only while waiting for input: a meter that floods the line with bytes that
    // are no records must not hold the collection, nor a Cancel, beyond the time-out.
    if (cancelled()) return finish(CancelledStatus);
    // Once a record with the mark was taken the stream was synchronised: whatever was skipped before it, the
    // meter then fell silent.
    if (TickElapsed(start, platform.Tick()) >= CollectTimeoutMs) {
      return finish(skipped && !FCSynced ? NoSyncStatus : TimeoutStatus);
    }
    if (FCInputBuffer.size() - at < kBufferedForRecord) {
      FCInputBuffer.erase(0, at);
      at = 0;
      FCInputBuffer += meter_.ReadMeterInput();
      continue;
    }
    if (static_cast<unsigned char>(FCInputBuffer[at + kRecordLength - 1]) == kRecordEnd) {
      const std::string_view record(FCInputBuffer.data() + at, kRecordLength - 1);
      if (FCSynced || record.front() == kSyncMark) {
        FCSynced = true;
        FCRecords.append(record);
        ++kept;
      } else {
        skipped = true;
      }
      at += kRecordLength;
    } else {
      // Not at a record boundary: one character is dropped to find it again. Before the stream was
      // synchronised, bytes that never line up into a record are a failure to synchronise, not silence.
      ++at;
      skipped = true;
    }
  }
  return finish(CollectedStatus);
}

void FirstCycle::EndFirstCycle() {
  const int outcome = FirstCycleStatus;
  for (int attempt = 1; attempt <= EndTries; ++attempt) {
    meter_.SendMeterC0();
    meter_.SendMeterA1();
    if (attempt == 1) calibrator_.RemoveInputSignal();
    // New M and B follow a collected run; every other ending puts the earlier correction back.
    const bool corrected = FirstCycleStatus == CollectedStatus || RestoreCorrectionWord("Z");
    meter_.WriteNvmWords(kControlWord, std::string(kNormalControl), "Z");
    meter_.SetScaleWords(kNormalScale);
    const bool restored = meterRestored();
    if (restored && corrected) {
      FirstCycleStatus = outcome;
      return;
    }
    // Whatever the run found, it cannot count while the meter may still stream or lacks its earlier correction;
    // the retry also puts that back.
    if (restored) {
      FirstCycleStatus = CorrectionNotRestoredStatus;
    } else {
      FirstCycleStatus = corrected ? MeterNotRestoredStatus : NothingRestoredStatus;
    }
  }
}

// A meter that dropped out for a moment missed some of the ending and may still stream with SCALE 1.
bool FirstCycle::meterRestored() {
  return meterHolds(kControlWord, 1, kNormalControl) &&
         meterHolds(kScaleWordsAddress, 3, MeterLink::ScaleWords(kNormalScale));
}

// A Cancel clicked while the run ends or stores can no longer stop it and must not cut a read-back short.
bool FirstCycle::meterHolds(int address, int count, std::string_view words) {
  const bool cancel = std::exchange(flags_.CancelRequested, false);
  const bool holds = meter_.ReadNvmWords(address, count, "Z") == text::ToUpper(words);
  flags_.CancelRequested = flags_.CancelRequested || cancel;
  return holds;
}

std::string FirstCycle::ComputeFirstCycleMB() {
  FCCorrection = {};
  if (flags_.SimulationMode()) return std::string(MeterSimulator::SimFirstCycleMB);
  FCCorrection = firstcycle::ComputeCorrection(FCMatrix, FCStepCount);
  return FCCorrection.Word;
}

int FirstCycle::StoreFirstCycleMB(const std::string& mb) {
  if (text::IsHex(mb, 4)) {
    writeCorrection(mb, "");
    if (meterHolds(CorrectionWord, 1, mb)) {
      // The new correction takes the earlier one's place.
      FCSavedWordUnconfirmed = false;
      return CollectedStatus;
    }
  }
  return RestoreCorrectionWord("") ? WriteFailedStatus : CorrectionNotRestoredStatus;
}

void FirstCycle::writeCorrection(const std::string& word, std::string_view suffix) {
  meter_.WriteNvmWords(CorrectionWord, word, suffix);
  correctionChanges_ = meter_.WordChanges(CorrectionWord);
}

bool FirstCycle::RestoreCorrectionWord(std::string_view suffix) {
  if (!FCSavedWordUnconfirmed) return true;
  writeCorrection(FCSavedWord, suffix);
  FCSavedWordUnconfirmed = !meterHolds(CorrectionWord, 1, FCSavedWord);
  return !FCSavedWordUnconfirmed;
}

}  // namespace tarvix
