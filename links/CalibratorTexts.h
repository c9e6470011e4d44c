#pragma once

#include <string_view>

// The calibrator's command words and the settings the program itself asks for. The simulator answers the same words.
namespace tarvix::calcmd {

inline constexpr std::string_view Reset = "*RST ; *CLS";
inline constexpr std::string_view Remote = "REMOTE";
inline constexpr std::string_view Local = "LOCAL";
inline constexpr std::string_view ErrorQuery = "ERR?";
inline constexpr std::string_view Output = "OUT";
inline constexpr std::string_view OutputQuery = "OUT?";
inline constexpr std::string_view OperateQuery = "OPER?";
inline constexpr std::string_view Operate = "OPER";
inline constexpr std::string_view Standby = "STBY";
inline constexpr std::string_view Separator = " ; ";
inline constexpr std::string_view Wait = "*WAI";
inline constexpr std::string_view SensorTc = "TSENS_TYPE TC";
inline constexpr std::string_view TcType = "TC_TYPE ";
inline constexpr std::string_view SensorRtd = "TSENS_TYPE RTD";
inline constexpr std::string_view RtdPt385 = "RTD_TYPE PT385";
inline constexpr std::string_view ZComp = "ZCOMP ";
inline constexpr std::string_view FourWire = "WIRE4";

// Pass-through (unit under test) port.
inline constexpr std::string_view UutSet = "UUT_SET ";
inline constexpr std::string_view UutSetTail = ",XON,DBIT8,SBIT1,PNONE";
inline constexpr std::string_view UutFlush = "UUT_FLUSH";
inline constexpr std::string_view UutSend = "UUT_SEND #";
inline constexpr std::string_view UutReceive = "UUT_RECV?";

// Settings the link applies on its own.
inline constexpr std::string_view NoErrorPrefix = "0,";
inline constexpr std::string_view StandbySetting = "0 V, 0 Hz";
inline constexpr std::string_view ZeroVolts = "0 V";
inline constexpr std::string_view AcRemainder = "1 mV";  // parks the output after an AC signal
inline constexpr std::string_view ZeroCelsius = "0 CEL";
inline constexpr std::string_view Fahrenheit = " FAR";
inline constexpr std::string_view AcMark = "Hz";

}  // namespace tarvix::calcmd
