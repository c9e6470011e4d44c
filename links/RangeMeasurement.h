#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "tables/Tables.h"

namespace tarvix {

// The range step being calibrated and what is measured on it: the step's plan copied from the tables, settled
// readings at its test point and at the negative of it, the calibration word computed from them and written to the
// meter, and what an accepted step teaches the calibration-word model. Also the handshake of the live reading loops
// of every page: a button asks the running loop to stop through StopReadingLoop; the loop ends at its next reading.
//
// No word is ever computed from a failed read: a present word that did not come back as hex digits, or a reading
// without digits, leaves the meter's word as it is and says so in LastCalWordResult.
class RangeMeasurement {
 public:
  // Instead of a reading, once a stop was requested (or the meter gave nothing): every live loop ends on it.
  static constexpr std::string_view STOP = "STOP";
  // Added to the word before the ratio division and taken off after it.
  static constexpr double RatioWordOffset = 229376.0;
  static constexpr std::int32_t SettleIntervalMs = 300;
  static constexpr int SettleMaxReadings = 20;
  static constexpr std::int32_t StopWaitMs = 1000;

  RangeMeasurement(Waits& waits, LinkFlags& flags, MeterLink& meter, Tables& tables);
  RangeMeasurement(const RangeMeasurement&) = delete;
  RangeMeasurement& operator=(const RangeMeasurement&) = delete;

  // --- The selected range -------------------------------------------------------------------------------------
  int StepRangeIndex = 0;
  std::string StepRangeCode;
  int StepScale = 0;
  std::int32_t StepNominalCounts = 0;  // expected reading, 80000 = full scale
  float DesiredCounts = 0.0f;          // target of the endpoint being calibrated; pages may set their own
  std::string StepInput;               // the calibrator test point
  std::int32_t StepAddress = 0;        // the step's calibration word (0x19..0x32; VF 0xC3, 0xC6, 0xC9)
  std::string StepFilterCode;
  bool StepBipolar = false;  // also measured at the negative of the test point (turnover)
  bool StepSigned = false;   // the word is a signed 16-bit value
  std::int32_t StepWordLow = 0;
  std::int32_t StepWordHigh = 65535;
  bool StepTripleWord = false;  // the word has copies in the meter
  bool StepRatioMode = false;   // ratio formula instead of the secant step
  float StepRatioWeight = 1.0f;
  float StepRatioRest = 0.0f;
  float GainSlope = 0.0f;   // word change per count of reading
  std::string StepCalWord;  // the word as last read or written: 4 hex digits, 12 on VF; "" when it could not be read
  std::string StepZeroInput;  // VF: the test point of the zero end

  // --- Readings -----------------------------------------------------------------------------------------------
  // Endpoint 0 is the reading at the test point, 1 at its negative.
  std::array<std::int32_t, 2> EndpointCounts{};
  std::array<float, 2> EndpointValues{};
  // False while an endpoint holds no reading of this range (none taken yet, or one without digits).
  std::array<bool, 2> EndpointHasReading{};

  // --- Live reading loop flags --------------------------------------------------------------------------------
  bool StopRequested = false;  // a button asked the running loop to stop
  bool ReadingActive = false;  // a live loop is running

  // --- Trials of the word -------------------------------------------------------------------------------------
  float FirstTrialWord = 0.0f;
  float FirstTrialSpan = 0.0f;
  float PrevTrialWord = 0.0f;
  float PrevTrialSpan = 0.0f;
  bool RangeCalWordClipped = false;  // the last computed word hit a limit of the word (or could not be computed)

  enum class CalWordResult {
    Written,        // a new word went to the meter (RangeCalWordClipped tells whether it was clamped)
    NotComputable,  // the arithmetic gave no number: the present word stays, RangeCalWordClipped is set
    NoPresentWord,  // the word now in the meter could not be read: nothing computed or written
    NoReading,      // an endpoint holds no reading: nothing computed or written
  };
  CalWordResult LastCalWordResult = CalWordResult::Written;

  // --- Range step ---------------------------------------------------------------------------------------------
  // Fills the record from the step plan of button k (step code `code`) of the selected board type.
  void SelectRange(int k, int code);
  // The step's filter, range code and scale words, then its word is read (once more when it does not come back).
  void ApplyRangeConfig();
  void ApplyVFRangeConfig();
  // The nominal calibration value of VF range i (0 4-20 mA, 1 0-1 mA, 2 0-10 V); "" for any other i.
  static std::string NominalVFWords(int i);

  std::int32_t GetRangeNominalCounts() const { return StepNominalCounts; }
  const std::string& GetRangeInput() const { return StepInput; }
  const std::string& GetRangeHighInput() const { return StepInput; }
  const std::string& GetRangeZeroInput() const { return StepZeroInput; }
  bool GetRangeBipolar() const { return StepBipolar; }
  int GetRangeIndex() const { return StepRangeIndex; }
  const std::string& GetRangeCalWord() const { return StepCalWord; }

  // --- Settled readings ---------------------------------------------------------------------------------------
  // A reading once the display stopped moving: three equal readings in a row, the third reversal of direction or
  // 20 readings, 300 ms apart. "" when the meter gave nothing (cancelled, or silent for the reading's time limit).
  std::string ReadSettledCounts();
  // A settled reading at endpoint i (0 or 1), kept as that endpoint; "+" in front of a positive one on a bipolar
  // step. In simulation the simulated meter aims at the desired counts (negated for endpoint 1).
  std::string CaptureRangeEndpoint(int i);

  // --- Live reading loop ----------------------------------------------------------------------------------------
  // One reading of a live loop each, or STOP when a stop was requested or the meter gave nothing.
  std::string CaptureRangeEndpointOrStop(int i);
  std::string ReadDisplayOrStop();
  std::string ReadReadingOrStop();
  std::string ReadCountsOrStop();

  void ClearReadingFlags();  // before any procedure starts
  void StartReadingLoop();
  void EndReadingLoop();
  // For every button, tab, set-up and Quit handler before it changes anything: asks a running loop to stop and
  // gives it a second to see the request. Returns at once when no loop runs.
  void StopReadingLoop();
  void SetStopRequested(bool flag) { StopRequested = flag; }
  bool GetStopRequested() const { return StopRequested; }
  void SetReadingActive(bool flag) { ReadingActive = flag; }
  bool GetReadingActive() const { return ReadingActive; }

  // A live display: every `intervalMs` one reading by `readOne` (one of the ...OrStop operations) goes to `show`,
  // until STOP. In simulation no reading is taken: the loop only waits its interval and looks for a stop, showing
  // `simulated` each time when the page has a simulated value.
  void LiveReadingLoop(std::int32_t intervalMs, const std::function<std::string()>& readOne,
                       const std::function<void(const std::string&)>& show,
                       const std::optional<std::string>& simulated = std::nullopt);

  // --- Calibration word -----------------------------------------------------------------------------------------
  // The value of a 4-digit word, signed or not by StepSigned; 0 for any other text.
  float GainWordValue(std::string_view word) const;
  // The next word from the endpoints and the present word, clamped, written to the meter and returned. When no
  // word can be written the meter keeps its word: the result is that word (NotComputable) or "" (NoPresentWord,
  // NoReading); LastCalWordResult says which.
  std::string ComputeRangeCalWord(bool first);
  // Writes the word of the selected range, with its copies where the board keeps them. Nothing is written, and
  // false returned, unless the text is the word's hex digits (4, or 12 on VF).
  bool WriteRangeCalWord(const std::string& hex);
  // On Accept: the slope learned between the first trial and the accepted one, `reading` being the accepted row's
  // reading (two readings separated by CR LF on a turnover row).
  void UpdateGainSlope(const std::string& reading);
  // The nominal word moves a tenth of the way toward the present word.
  void AverageCalValue(std::int32_t address, const std::string& hex, bool isSigned);
  void UpdateCalValue();

  // --- The grid's derived columns ---------------------------------------------------------------------------------
  // Rounded halves to even; "" while an endpoint they need holds no reading.
  std::string TurnoverCounts() const;
  std::string ErrorCounts() const;

 private:
  // The whole-number value of a reading text, halves to even, kept within 32 bits.
  static std::int32_t countsOf(std::string_view reading);
  static bool hasDigits(std::string_view reading);
  // `words` words at StepAddress, read again once when they do not come back; "" when the second read fails too.
  std::string readStepWords(int words);
  void keepEndpoint(int i, const std::string& reading);
  std::string signedForBipolar(const std::string& reading) const;
  std::string stopReading();
  bool endpointsRead() const;
  std::size_t stepWordDigits() const;

  Waits& waits_;
  LinkFlags& flags_;
  MeterLink& meter_;
  Tables& tables_;
  // Trials of this range that the secant and the slope learning may build on.
  bool firstTrialTaken_ = false;
  bool prevTrialTaken_ = false;
};

}  // namespace tarvix
