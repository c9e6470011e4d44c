#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvix {

inline constexpr int StepCodeCount = 61;
inline constexpr int ProcButtonCount = 17;
inline constexpr int AnaCalTab = 5;  // the analog-output tab has a layout of its own

// The caption of every procedure step, by StepCode.
inline constexpr std::array<std::string_view, StepCodeCount> StepCaptions = {
    "Init NVM",      // 0
    "View NVM",      // 1
    "GND",           // 2
    "REF (200 mV)",  // 3
    "200 mV",        // 4
    "2 V",           // 5
    "20 V",          // 6
    "200 V",         // 7
    "660 V",         // 8
    "2 mA",          // 9
    "20 mA",         // 10
    "200 mA",        // 11
    "5 A",           // 12
    "Ratio",         // 13
    "First Cycle",   // 14
    "Verify",        // 15
    "Send File",     // 16
    "GND (.5 V)",    // 17
    "OFF (20 mV)",   // 18
    "REF (20 mV)",   // 19
    "Touch-Up",      // 20
    "50 mV",         // 21
    "100 mV",        // 22
    "250 mV",        // 23
    "500 mV",        // 24
    "Lo-Gain GND",   // 25
    "75.6 mV",       // 26
    "RTD Current",   // 27
    "Hi-Gain GND",   // 28
    "23.3 mV",       // 29
    "Gain/Offset",   // 30
    "Offset Only",   // 31
    "Meter Type",    // 32
    "VF 4-20 mA",    // 33
    "VF 0-1 mA",     // 34
    "VF 0-10 V",     // 35
    "Nominalize",    // 36
    "Get Config",    // 37
    "Rest Config",   // 38
    "Zero Adjust",   // 39
    "R13/R14 Trim",  // 40
    "- Gain Trim",   // 41
    "Init NVMEM",    // 42
    "Volt Offset",   // 43
    "Voltage Gain",  // 44
    "Current Offset",// 45
    "Current Gain",  // 46
    "-10 Volts",     // 47
    "+10 Volts",     // 48
    "Re-Calibrate",  // 49
    "Zero InitFile", // 50
    "R38 Trim",      // 51
    "600 V",         // 52
    "56.7 mV",       // 53
    "17.475 mV",     // 54
    "Pt100",         // 55
    "20 Ohms",       // 56
    "200 Ohms",      // 57
    "2 kOhms",       // 58
    "20 kOhms",      // 59
    "200 kOhms",     // 60
};

// The StepCode of every procedure button, one row per button and one column per layout: the board types 0..8 and,
// last, the analog-output tab. -1: the button has no procedure. A code that appears twice in a column is two steps
// with plans of their own.
inline constexpr int AnaCalLayout = 9;
inline constexpr std::array<std::array<int, 10>, ProcButtonCount> ButtonLayouts = {{
    //  DC  AC  LC  TC  VF AC2 AC3 Temp RTD AnaCal
    {{   0,  0,  0,  0,  0,  0,  0,  0,  0, 42}},  // button 0
    {{  14,  2, 14, 14, 36, 39, 39, 14, 14, -1}},  // 1
    {{   2,  5, 17, 25, 33, 40, 41, 25,  2, 43}},  // 2
    {{   3,  2, 18, 53, 34,  2,  2, 26, 55, 44}},  // 3
    {{   5,  5, 19, 28, 35,  4,  4, 27, 56, 45}},  // 4
    {{   6,  4, 21, 54, -1,  5,  5, 28, 57, 46}},  // 5
    {{   7,  6, 22, 30, -1,  6, 51, 29, 58, -1}},  // 6
    {{   8,  7, 23, 16, -1,  7,  6, 30, 59, 47}},  // 7
    {{   9,  8, 24, -1, -1, 52,  7, 16, 60, 48}},  // 8
    {{  10,  9, 13, -1, -1,  9, 52, -1, 16, -1}},  // 9
    {{  11, 10, 16, -1, -1, 10,  9, -1, -1, 43}},  // 10
    {{  12, 11, -1, -1, -1, 11, 10, -1, -1, 44}},  // 11
    {{  13, 12, -1, -1, -1, 12, 11, -1, -1, 45}},  // 12
    {{  16, 16, -1, -1, -1, 16, 12, -1, -1, 46}},  // 13
    {{   4, 14, 20, 31, 37, -1, 16, 31, -1, -1}},  // 14
    {{  15, 15, 15, 32,  1, 15, 15, 32, 32, 49}},  // 15
    {{   1,  1,  1,  1, 38,  1,  1,  1,  1, 50}},  // 16
}};

// The last button of the highlighted calibration sequence of each board type; the analog-output tab walks all 17.
inline constexpr std::array<int, 9> LastSequenceButtons = {13, 13, 10, 7, 4, 13, 14, 8, 9};
inline constexpr int AnaCalLastSequenceButton = 16;

// The caption of a step: "" for a negative code or one past the list.
std::string StepCaption(int code);

}  // namespace tarvix
