#pragma once

#include <array>
#include <string>

// The default memory images that "Init NVM" starts from, one per board type. An image is NvmWordHex text, highest
// address first: 57 words 0x38..0x00 on every board but VF, whose 47 words leave out 0x38..0x32 and 0x2B..0x29.
namespace tarvix {

inline constexpr int FirstCalWord = 0x19;  // calibration words 0x19..0x32
inline constexpr int LastCalWord = 0x32;
inline constexpr int CalWordCount = LastCalWord - FirstCalWord + 1;

// The default image of type t (0..8); "" for any other t.
std::string DefaultNvmImage(int t);

// The default value of word a (0x00..0x38) in the image of type t; "" where the type's image has no such word.
std::string DefaultNvmWord(int t, int a);

// The image of type t with the stored calibration words of the type put in (`calValues`, j = address - 0x19; a
// word goes in only when it is four hex digits) and, on TC, Temp and RTD boards, the words that must hold the same
// value as a calibrated word set to it. VF images are returned unchanged.
std::string BuildNvmImage(int t, const std::array<std::string, CalWordCount>& calValues);

}  // namespace tarvix
