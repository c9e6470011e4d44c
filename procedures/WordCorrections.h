#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The arithmetic of the pages that calibrate one NVM word by repeated correction: the RTD current source, the
// ratio offset and gain, and the quasi-diode gain and offset. Readings and the word now in the meter go in; the
// next word and what happened to it come out. Nothing here talks to an instrument.
namespace tarvix {

// --- Typed decimal numbers ------------------------------------------------------------------------------------

// The text with its first "." taken out ("1356.4" gives "13564"); a text without one comes back as it is.
std::string RemoveDecimalPoint(std::string_view text);
// A typed number as the calibrator and the settings take it: an optional "-", at most `maxIntDigits` integer
// digits without leading zeros, exactly one decimal (cut, not rounded). Anything that is no number gives "0.0".
std::string NormalizeDecimalText(std::string_view text, int maxIntDigits);

// The counts of a meter reading: its text without the first "." read as a whole number ("1355.9" gives 13559).
// Nothing for a reading that is empty or holds anything else than a sign and digits.
std::optional<double> CountsOfReading(std::string_view reading);

// The number a display shows ("-22.2" gives -22.2), under the same rule.
std::optional<double> ValueOfReading(std::string_view reading);

// --- Words --------------------------------------------------------------------------------------------------

// The four hex digits of a value rounded halves to even (a negative value gives its 16-bit two's complement).
std::string WordHexOf(double value);
// A word that came back as exactly four hex digits, read as unsigned (0..65535) or signed (-32768..32767);
// nothing for a failed read. "0000" is a word like any other.
std::optional<std::int32_t> UnsignedWordOf(std::string_view hex);
std::optional<std::int32_t> SignedWordOf(std::string_view hex);

// A corrected word. `Computed` false: the readings give no number (a zero divisor), nothing is to be written.
struct WordCorrection {
  bool Computed = false;
  double Value = 0;    // the new value, with the fraction the next correction builds on; clamped when Clamped
  std::string Word;    // its four hex digits
  bool Clamped = false;  // the correction went beyond the word's range and was held at its end
};

// --- RTD current source -------------------------------------------------------------------------------------

inline constexpr double CurrentSourceStepPerCount = 12.25;
// CALISRC moves by 12.25 per count between the desired and the actual reading (rounded halves to even). The step
// is taken in full however far the reading is off; only the word is held within 0..65535.
WordCorrection AdjustCurrentSource(std::int32_t calIsrc, double desiredCounts, double readingCounts);

// --- Ratio offset and gain ------------------------------------------------------------------------------------

// The ratio words' values are singles, and so is their Value: the next trial builds on the same fraction.
// CALBGND from the readings at +11 V (r0) and at +5.5 V (r1): the offset that makes the reading independent of
// the excitation. Held within -32768..32767.
WordCorrection CorrectRatioOffset(float calBgnd, float r0, float r1);
// CALBRDN from the reading at +10 V against the reference reading. Held within 0..65535.
WordCorrection CorrectRatioGain(float calBrdn, float referenceReading, float reading);

// --- Quasi-diode gain and offset ------------------------------------------------------------------------------

// The word and reading of the step before, which the secant of the next step goes through. Gain and offset steps
// share it: a run moves from the gain to the offset and starts afresh when it goes back.
struct QDSecant {
  float PrevValue = 0;
  float PrevReading = 0;
};

inline constexpr float QDGainPerCount = 106.5f;
inline constexpr float QDOffsetCountWeight = 0.003711f;
inline constexpr float QDReadingLimit = 25.0f;
inline constexpr float QDOffsetLimit = 32767.0f;

// The gain step drives the reading towards 0: a first step by the fixed formula from the group's base, later ones
// by the secant (and by the fixed formula again when the reading did not move). Held within 0..65535.
WordCorrection QDGainStep(float gainValue, float reading, float gainBase, bool first, QDSecant& secant);

// The offset step drives the reading towards the target. A reading beyond +-25 is taken as +-25.
struct QDOffsetCorrection {
  WordCorrection Word;     // Clamped: the offset went beyond +-32767
  float Reading = 0;       // the reading the step used
  bool ReadingLimited = false;
};
QDOffsetCorrection QDOffsetStep(float offsetValue, float reading, float target, bool first, QDSecant& secant);

}  // namespace tarvix
