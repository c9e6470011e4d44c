#pragma once

#include <memory>

#include "analogout/AnaCal.h"
#include "analogout/AnaCalPage.h"
#include "links/CalibratorLink.h"
#include "links/FirstCycle.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/RangeMeasurement.h"
#include "links/Waits.h"
#include "mainwindow/frmTarvix.h"
#include "memtools/MeterTypePage.h"
#include "memtools/NvmInitPage.h"
#include "memtools/NvmPage.h"
#include "memtools/NvmValuePanel.h"
#include "memtools/NvmWordEditor.h"
#include "memtools/SendFilePage.h"
#include "memtools/VerifyPage.h"
#include "program/AnaCalWordLink.h"
#include "platform/Platform.h"
#include "platform/serial/SerialPort.h"
#include "procedures/FirstCycleCorrectionPage.h"
#include "procedures/QuasiDiodePage.h"
#include "procedures/RangeCalibrationPage.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/ResistorTrimPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "procedures/VFCalibrationPage.h"
#include "procedures/VFNominalCheckPage.h"
#include "procedures/ZeroAdjustPage.h"
#include "tables/Tables.h"

namespace tarvix {

// Owns one instance of every module and wires them; nothing else in the program is global, so a test builds a
// fresh Program and cannot leak state into the next.
class Program {
 public:
  explicit Program(Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the main window's load handler: modules initialised, window shown, set-up page open.
  void Start();

  frmTarvix& MainWindow() { return mainWindow_; }
  Waits& waits() { return waits_; }
  LinkFlags& flags() { return flags_; }
  Tables& tables() { return tables_; }
  MeterLink& meter() { return meter_; }
  CalibratorLink& calibrator() { return calibrator_; }
  RangeMeasurement& range() { return range_; }
  FirstCycle& firstCycle() { return firstCycle_; }
  RangeCalibrationPage& rangeCalibration() { return rangeCalibration_; }
  FirstCycleCorrectionPage& firstCycleCorrection() { return firstCycleCorrection_; }
  VFCalibrationPage& vfCalibration() { return vfCalibration_; }
  VFNominalCheckPage& vfNominalCheck() { return vfNominalCheck_; }
  VerifyPage& verify() { return verify_; }
  NvmValuePanel& nvmValuePanel() { return nvmValuePanel_; }
  NvmInitPage& nvmInit() { return nvmInit_; }
  SendFilePage& sendFile() { return sendFile_; }
  RtdCurrentSourcePage& rtdCurrentSource() { return rtdCurrentSource_; }
  RatioCalibrationPage& ratioCalibration() { return ratioCalibration_; }
  QuasiDiodePage& quasiDiode() { return quasiDiode_; }
  NvmPage& nvmPage() { return nvmPage_; }
  NvmWordEditor& wordEditor() { return wordEditor_; }
  MeterTypePage& meterType() { return meterType_; }
  AnaCal& anaCal() { return anaCal_; }
  AnaCalPage& anaCalPage() { return anaCalPage_; }
  ZeroAdjustPage& zeroAdjust() { return zeroAdjust_; }
  ResistorTrimPage& resistorTrims() { return resistorTrims_; }

 private:
  Platform& platform_;
  Waits waits_;
  LinkFlags flags_;
  Tables tables_;
  std::unique_ptr<SerialPort> comDPM_;
  std::unique_ptr<SerialPort> comCAL_;
  // The window comes before the links: it is their output panel. It holds references to the links declared after
  // it and uses them only from Form_Load on.
  frmTarvix mainWindow_;
  CalibratorLink calibrator_;
  MeterLink meter_;
  RangeMeasurement range_;
  FirstCycle firstCycle_;
  // The procedure pages, each wired into the dispatcher.
  RangeCalibrationPage rangeCalibration_;
  FirstCycleCorrectionPage firstCycleCorrection_;
  VFCalibrationPage vfCalibration_;
  VFNominalCheckPage vfNominalCheck_;
  VerifyPage verify_;
  NvmValuePanel nvmValuePanel_;  // shown by the two pages after it
  NvmInitPage nvmInit_;
  SendFilePage sendFile_;
  RtdCurrentSourcePage rtdCurrentSource_;
  RatioCalibrationPage ratioCalibration_;
  QuasiDiodePage quasiDiode_;
  NvmPage nvmPage_;
  NvmWordEditor wordEditor_;
  MeterTypePage meterType_;
  AnaCal anaCal_;
  AnaCalPage anaCalPage_;
  AnaCalWordLink anaCalWords_{anaCal_, anaCalPage_};
  ZeroAdjustPage zeroAdjust_;
  ResistorTrimPage resistorTrims_;
};

}  // namespace tarvix
