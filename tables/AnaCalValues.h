#pragma once

#include <array>
#include <string>
#include <string_view>

// The ten analog-output values and the start image they form. Value j is one calibration point (VOffset, VGain,
// COffset, CGain, BP_Minus10V, BP_Plus10V, DD_VOffset, DD_VGain, DD_COffset, DD_CGain); the image holds the ten
// four-digit words in meter order: CG, CO, VG, VO, BPP, BPM, DCG, DCO, DVG, DVO.
namespace tarvix {

inline constexpr int AnaCalValueCount = 10;
inline constexpr int AnaCalImageLength = 40;
// Values 0..5 carry two words (counter meters on the left, the other kinds on the right); the dual-DAC values 6..9,
// offered only for counter meters, carry one.
inline constexpr int AnaCalPairedValues = 6;

// The three lists by value j, five to a line (0..4, then 5..9).
// short name, the key suffix in section "CalibValues"
inline constexpr std::array<std::string_view, AnaCalValueCount> AnaCalValueNames = {
    "VO",         "VG",          "CO",         "CG",         "BPM",
    "BPP",        "DVO",         "DVG",        "DCO",        "DCG"};
// where earlier versions kept the value, in section "AnaCal"
inline constexpr std::array<std::string_view, AnaCalValueCount> AnaCalLegacyKeys = {
    "VOffset",    "VGain",       "COffset",    "CGain",      "BP_Minus10V",
    "BP_Plus10V", "DD_VOffset",  "DD_VGain",   "DD_COffset", "DD_CGain"};
// first character (1-based) of the value's word in the image
inline constexpr std::array<int, AnaCalValueCount> AnaCalCharPos = {
    13,           9,             5,            1,            21,
    17,           37,            33,           29,           25};

// Section "AnaCal" holds the analog-output settings and, in files of earlier versions, the values under their older
// names; "InitFile" is the older file of the start image, optionally followed by the DAC-type digit.
inline constexpr std::string_view AnaCalSection = "AnaCal";
inline constexpr std::string_view OlderAnaCalImageFile = "InitFile";

inline constexpr std::string_view DefaultAnaCalImage = "FA2001E0FD700048" "FD700048FA2001E0FD700048";

// The length a stored value j has: eight hex digits for a paired value, four for a dual-DAC one.
constexpr std::size_t AnaCalValueLength(int j) { return j < AnaCalPairedValues ? 8 : 4; }

// The index of the value with this short name (exact, case-sensitive), -1 when none has it.
int AnaCalValueIndex(std::string_view name);

// The four characters of value j in an image; fewer where the image is too short.
std::string AnaCalWord(std::string_view image, int j);

}  // namespace tarvix
