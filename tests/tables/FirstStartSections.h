#pragma once

#include <string>

// The calibration-word sections as the first start in an empty folder writes them.
namespace tarvix::testing {

// Section "Gains" as the first start writes it, from the table slopes.
inline const std::string FirstGains =
    "[Gains]\r\n"
    "DC.19=3.296\r\nDC.1A=9.737\r\nDC.1F=3.226\r\nDC.20=3.35\r\nDC.21=3.153\r\nDC.22=3.317\r\nDC.23=9.91\r\n"
    "DC.25=3.242\r\nDC.26=3.274\r\nDC.27=3.174\r\nDC.28=14.11\r\n"
    "AC.1A=31.4\r\nAC.1F=3.25\r\nAC.20=4.8\r\nAC.21=3.35\r\nAC.22=3.5\r\nAC.23=6.6\r\nAC.25=4.1\r\nAC.26=4.4\r\n"
    "AC.27=3.1\r\nAC.28=3.7\r\n"
    "LC.19=3.277\r\nLC.1A=4.7\r\nLC.1E=12.2\r\nLC.1F=3.277\r\nLC.20=3.218\r\nLC.21=3.217\r\nLC.22=3.241\r\n"
    "LC.23=3.408\r\n"
    "TC.1A=11.3\r\nTC.1D=10.0\r\nTC.21=3.0945\r\nTC.24=3.1399\r\nTC.2D=10.0\r\nTC.2F=11.3\r\n"
    "AC2.1A=31.4\r\nAC2.1F=3.25\r\nAC2.20=4.8\r\nAC2.21=3.35\r\nAC2.22=3.5\r\nAC2.23=6.6\r\nAC2.25=4.1\r\n"
    "AC2.26=4.4\r\nAC2.27=3.1\r\nAC2.28=3.7\r\n"
    "AC3.1A=31.4\r\nAC3.1F=3.25\r\nAC3.20=4.8\r\nAC3.21=3.35\r\nAC3.22=3.5\r\nAC3.23=6.6\r\nAC3.25=4.1\r\n"
    "AC3.26=4.4\r\nAC3.27=3.1\r\nAC3.28=3.7\r\n"
    "Temp.1A=11.3\r\nTemp.1D=10.0\r\nTemp.21=3.0945\r\nTemp.24=3.1399\r\nTemp.2D=10.0\r\nTemp.2F=11.3\r\n"
    "RTD.1A=11.3\r\nRTD.1F=3.0945\r\nRTD.20=3.0945\r\nRTD.21=3.0945\r\nRTD.22=3.1399\r\nRTD.23=3.1399\r\n"
    "RTD.25=3.0945\r\n";

// Section "CalibValues" as the first start writes it: the default words of every word a type has, the VF nominal
// values and the analog-output defaults.
inline const std::string FirstCalibValues =
    "[CalibValues]\r\n"
    "DC.19=52A7\r\nDC.1A=0000\r\nDC.1F=8000\r\nDC.20=8948\r\nDC.21=7628\r\nDC.22=7F52\r\nDC.23=7F5D\r\n"
    "DC.25=75B5\r\nDC.26=7EE0\r\nDC.27=726A\r\nDC.28=ACA9\r\nDC.RA=06603400\r\n"
    "AC.1A=1000\r\nAC.1F=8B00\r\nAC.20=8D00\r\nAC.21=8C00\r\nAC.22=8E00\r\nAC.23=8200\r\nAC.25=8100\r\n"
    "AC.26=8900\r\nAC.27=7F00\r\nAC.28=C800\r\n"
    "LC.19=7C79\r\nLC.1A=0008\r\nLC.1E=00B1\r\nLC.1F=7500\r\nLC.20=62EC\r\nLC.21=6288\r\nLC.22=699A\r\n"
    "LC.23=9D11\r\nLC.RA=FD9D2702\r\n"
    "TC.1A=0000\r\nTC.QD=6F106DE8\r\nTC.21=8000\r\nTC.24=8000\r\nTC.2F=0000\r\n"
    "VF.C3=FF77451428F6\r\nVF.C6=FFD9B8100000\r\nVF.C9=FFD9B81028F6\r\n"
    "AC2.1A=FC00\r\nAC2.1F=7DC0\r\nAC2.20=7DC5\r\nAC2.21=7C70\r\nAC2.22=7CA0\r\nAC2.23=7100\r\nAC2.25=7480\r\n"
    "AC2.26=7E10\r\nAC2.27=6D30\r\nAC2.28=A760\r\n"
    "AC3.1A=FC00\r\nAC3.1F=7DC0\r\nAC3.20=7DC5\r\nAC3.21=7C70\r\nAC3.22=7CA0\r\nAC3.23=7100\r\nAC3.25=7480\r\n"
    "AC3.26=7E10\r\nAC3.27=6D30\r\nAC3.28=A760\r\n"
    "Temp.1A=0000\r\nTemp.QD=6F106DE8\r\nTemp.21=8000\r\nTemp.24=8000\r\nTemp.2F=0000\r\n"
    "RTD.1A=0000\r\nRTD.1F=8000\r\nRTD.20=8000\r\nRTD.21=8000\r\nRTD.22=8000\r\nRTD.23=8000\r\nRTD.25=8000\r\n"
    "AN.VO=00480048\r\nAN.VG=FD70FD70\r\nAN.CO=01E001E0\r\nAN.CG=FA20FA20\r\nAN.BPM=00480048\r\n"
    "AN.BPP=FD70FD70\r\nAN.DVO=0048\r\nAN.DVG=FD70\r\nAN.DCO=01E0\r\nAN.DCG=FA20\r\n";

// Section "AnaCal" with its defaults.
inline const std::string FirstAnaCal = "[AnaCal]\r\nDACType=1\r\nCOffCalibPt=200\r\n";

}  // namespace tarvix::testing
