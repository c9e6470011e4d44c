/*
 * ReadSettledCounts keeps reading the meter's counts until they stop moving, and the capture
 * methods store the result as endpoint 0 or 1. TurnoverCounts and ErrorCounts then derive their
 * figures from those stored endpoints. A live page runs LiveReadingLoop, and a handler running
 * inside one of its waits ends it through StopReadingLoop, which sets StopRequested. The read
 * methods report a stop or an empty reply as the STOP text, and the loop leaves when it sees that
 * text.
 */
#include "links/RangeMeasurement.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

// Settling ends after three equal readings in a row or three reversals of direction, whichever
// comes first.
constexpr int kSettledEqualRun = 3;
constexpr int kSettledReversals = 3;

}  // namespace

// Trace: 100, 103, 101, 102, 101 counts as reversals 0, 1, 2, 3, so the loop stops after five
// readings and returns "101", provided SettleMaxReadings allows five.
std::string RangeMeasurement::ReadSettledCounts() {
  std::string reading = meter_.ReadMeterCounts();
  // In simulation the first reading is returned without settling.
  if (flags_.SimulationMode()) return reading;
  // Nothing came (cancel, or a meter silent for a reading's whole time limit): asking again cannot settle anything.
  if (reading.empty()) return reading;

  std::int32_t value = countsOf(reading);
  int taken = 1;
  int equalRun = 1;
  int reversals = -1;  // the first change only sets the direction
  int direction = 0;   // -1 falling, +1 rising, 0 none yet
  while (taken < SettleMaxReadings && equalRun < kSettledEqualRun && reversals < kSettledReversals) {
    waits_.Delay(SettleIntervalMs);
    reading = meter_.ReadMeterCounts();
    if (reading.empty()) return reading;
    ++taken;
    const std::int32_t previous = value;
    value = countsOf(reading);
    if (value == previous) {
      ++equalRun;
    } else {
      const int changed = value < previous ? -1 : 1;
      if (changed != direction) ++reversals;
      direction = changed;
      equalRun = 1;
    }
  }
  return reading;
}

// A reply without digits still stores countsOf's value, but it marks the endpoint unread, so
// TurnoverCounts and ErrorCounts return empty.
void RangeMeasurement::keepEndpoint(int i, const std::string& reading) {
  const auto at = static_cast<std::size_t>(i);
  EndpointCounts[at] = countsOf(reading);
  EndpointValues[at] = static_cast<float>(EndpointCounts[at]);
  EndpointHasReading[at] = hasDigits(reading);
}

std::string RangeMeasurement::signedForBipolar(const std::string& reading) const {
  // Positive bipolar readings get a "+" so that both endpoints show a sign; empty text is left as
  // it is.
  if (StepBipolar && !reading.empty() && reading.front() != '-') return "+" + reading;
  return reading;
}

std::string RangeMeasurement::CaptureRangeEndpoint(int i) {
  // The simulator gives endpoint 0 at +DesiredCounts and endpoint 1 at -DesiredCounts.
  meter_.Simulator.SimReadingBase = i == 0 ? DesiredCounts : -DesiredCounts;
  meter_.Simulator.SimReadingDecimal = false;
  const std::string reading = ReadSettledCounts();
  keepEndpoint(i, reading);
  return signedForBipolar(reading);
}

std::string RangeMeasurement::stopReading() {
  ReadingActive = false;
  return std::string(STOP);
}

// Unlike CaptureRangeEndpoint, this takes a single unsettled reading. A stop or an empty reply
// clears ReadingActive, waits StopWaitMs and leaves the endpoint's stored data unchanged.
std::string RangeMeasurement::CaptureRangeEndpointOrStop(int i) {
  const std::string reading = GetStopRequested() ? std::string() : meter_.ReadMeterCounts();
  if (reading.empty()) {
    stopReading();
    waits_.Delay(StopWaitMs);
    return std::string(STOP);
  }
  keepEndpoint(i, reading);
  return signedForBipolar(reading);
}

// A stop request clears ReadingActive; an empty reply also returns STOP but leaves ReadingActive
// for LiveReadingLoop to end.
std::string RangeMeasurement::ReadDisplayOrStop() {
  if (GetStopRequested()) return stopReading();
  const std::string reading = meter_.ReadMeterDisplay();
  return reading.empty() ? std::string(STOP) : reading;
}

std::string RangeMeasurement::ReadReadingOrStop() {
  if (GetStopRequested()) return stopReading();
  const std::string reading = meter_.ReadMeterReading();
  return reading.empty() ? std::string(STOP) : reading;
}

std::string RangeMeasurement::ReadCountsOrStop() {
  if (GetStopRequested()) return stopReading();
  const std::string reading = meter_.ReadMeterCounts();
  return reading.empty() ? std::string(STOP) : reading;
}

void RangeMeasurement::ClearReadingFlags() {
  StopRequested = false;
  ReadingActive = false;
}

void RangeMeasurement::StartReadingLoop() {
  StopRequested = false;
  ReadingActive = true;
}

void RangeMeasurement::EndReadingLoop() { ReadingActive = false; }

// This only acts while a loop runs. The wait after setting the flag lets the loop's own wait
// return and see the request.
void RangeMeasurement::StopReadingLoop() {
  if (!ReadingActive) return;
  StopRequested = true;
  waits_.Delay(StopWaitMs);
}

// Without a simulated text, simulation mode keeps idling until a stop is requested. show receives
// every reading except STOP.
void RangeMeasurement::LiveReadingLoop(std::int32_t intervalMs, const std::function<std::string()>& readOne,
                                       const std::function<void(const std::string&)>& show,
                                       const std::optional<std::string>& simulated) {
  StartReadingLoop();
  for (;;) {
    std::string reading;
    if (flags_.SimulationMode()) {
      // A simulated page idles at its interval instead of spinning.
      waits_.DelayForced(intervalMs);
      if (GetStopRequested()) {
        reading = stopReading();
      } else if (simulated) {
        reading = *simulated;
      } else {
        continue;
      }
    } else {
      waits_.Delay(intervalMs);
      reading = readOne();
    }
    if (reading == STOP) break;
    show(reading);
  }
  EndReadingLoop();
}

// Both endpoints must hold digits. For example, 1001 and -998 average 1.5, which rounds half to
// even to "2".
std::string RangeMeasurement::TurnoverCounts() const {
  if (!EndpointHasReading[0] || !EndpointHasReading[1]) return {};
  const double mean = (static_cast<double>(EndpointCounts[0]) + EndpointCounts[1]) / 2.0;
  return std::to_string(text::RoundHalfEven(mean));
}

// Unipolar: 10012 against nominal 10000 gives "12". Bipolar: 10003 and -9998 give 10000.5 - 10000
// = 0.5, which rounds half to even to "0".
std::string RangeMeasurement::ErrorCounts() const {
  if (!EndpointHasReading[0] || (StepBipolar && !EndpointHasReading[1])) return {};
  if (!StepBipolar) return std::to_string(static_cast<std::int64_t>(EndpointCounts[0]) - StepNominalCounts);
  const double error = (static_cast<double>(EndpointCounts[0]) - EndpointCounts[1]) / 2.0 - StepNominalCounts;
  return std::to_string(text::RoundHalfEven(error));
}

}  // namespace tarvix
