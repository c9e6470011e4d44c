#pragma once

#include <optional>
#include <string>

namespace tarvix {

// The arithmetic of an analog-output calibration: from the Output Meter's reading at a point and the word the meter
// holds, the corrected word. Readings are in mV at the voltage points and in uA at the current points.
//
// Offset points move their word one count per step of error, against the error; gain points scale it by target /
// reading. Everything is computed in double and kept in single precision, as the meter's words are.
struct AnaCalReadingBounds {
  float low;
  float high;
};

struct AnaCalClamp {
  float value;
  std::string notice;  // the overflow notice's text, empty when the value fitted 0..65535
  std::string title;
};

// The readings a point accepts; `cOffset` is the current-offset point in uA (200 or 4000). A low bound of 0 means
// "above zero".
AnaCalReadingBounds AnaCalBounds(int point, float cOffset);

// nullopt when low <= value <= high (above zero when low is 0); otherwise the refusal's text without its
// "Please re-enter value." line.
std::optional<std::string> AnaCalRangeRefusal(float value, float low, float high);

// The word the formula gives for a reading within the bounds, before clamping.
float AnaCalCorrectedWord(int point, float reading, float word, float cOffset);

// "Offset" or "Gain": the name the overflow notice gives the correction of a point.
const char* AnaCalCorrectionName(int point);

// The value clamped into 0..65535, with the notice to show when it was clamped.
AnaCalClamp ClampCalWord(float value, const std::string& name);

// A typed reading: the number the whole text makes ("12", "-0.5", ".5"), nullopt for anything else (an empty
// text, a lone "-" or ".", a second sign or point).
std::optional<float> ParseAnaReading(const std::string& text);
// A reading to force, under the same rule but in double: a whole number of up to 24 bits plus its fraction is
// more than a single holds ("2097153.4" would round to 2097154).
std::optional<double> ParseForcedReading(const std::string& text);

}  // namespace tarvix
