/*
 * Builds one instance of every module and registers each procedure page with the main window's
 * dispatcher under its step codes, so that a step code run from the window reaches the page's
 * start method. The members are initialised in their declaration order in Program.h. The serial
 * ports are created before the window and the links, so those can be given references to them. The
 * constructor body only registers handlers; nothing talks to an instrument until Start runs the
 * window's load handler.
 */
#include "program/Program.h"

namespace tarvix {

// The initialisers follow the declaration order. mainWindow_ is handed references to meter_,
// calibrator_ and range_ before they are built, which holds only because the window uses them from
// Form_Load on. comDPM_ and comCAL_ are dereferenced here, so they must stay declared before the
// window and the links.
Program::Program(Platform& platform)
    : platform_(platform),
      waits_(platform),
      tables_(platform),
      comDPM_(platform.CreateSerialPort()),
      comCAL_(platform.CreateSerialPort()),
      mainWindow_(platform, waits_, flags_, tables_, Instruments{meter_, calibrator_, range_, *comDPM_, *comCAL_}),
      calibrator_(platform, waits_, flags_, tables_.Comms, *comCAL_, mainWindow_),
      meter_(platform, waits_, flags_, tables_.Comms, *comDPM_, mainWindow_, &calibrator_),
      range_(waits_, flags_, meter_, tables_),
      firstCycle_(waits_, flags_, meter_, calibrator_, tables_),
      rangeCalibration_(mainWindow_, waits_, flags_, tables_, meter_, calibrator_, range_),
      firstCycleCorrection_(mainWindow_, flags_, tables_, meter_, firstCycle_),
      vfCalibration_(mainWindow_, waits_, tables_, meter_, calibrator_, range_),
      vfNominalCheck_(mainWindow_, meter_),
      verify_(mainWindow_, flags_, tables_, meter_, calibrator_, range_),
      nvmValuePanel_(mainWindow_, tables_),
      nvmInit_(mainWindow_, waits_, flags_, tables_, meter_, nvmValuePanel_),
      sendFile_(mainWindow_, flags_, tables_, meter_, calibrator_, range_, nvmValuePanel_),
      rtdCurrentSource_(mainWindow_, flags_, tables_, meter_, calibrator_, range_),
      ratioCalibration_(mainWindow_, tables_, meter_, calibrator_, range_),
      quasiDiode_(mainWindow_, flags_, tables_, meter_, calibrator_, range_),
      nvmPage_(mainWindow_, waits_, tables_, meter_),
      wordEditor_(mainWindow_, tables_, meter_),
      meterType_(mainWindow_, tables_, meter_),
      anaCal_(waits_, meter_, tables_),
      anaCalPage_(mainWindow_, tables_, meter_, anaCal_),
      zeroAdjust_(mainWindow_, flags_, tables_, meter_, calibrator_, range_),
      resistorTrims_(mainWindow_, flags_, tables_, meter_, calibrator_, range_) {
  // Each range step code gets its own registration with the same handler, so any of them starts
  // the range calibration. The lambdas capture this. Program's copy is deleted, which also
  // suppresses an implicit move, so the captured pointer stays valid while the Program lives.
  for (int code : RangeCalibrationPage::RangeStepCodes) {
    mainWindow_.RegisterProcedure({code}, [this] { rangeCalibration_.StartRangeCalibration(); });
  }
  mainWindow_.RegisterProcedure({FirstCycleCorrectionPage::StepCode},
                                [this] { firstCycleCorrection_.StartFirstCycle(); });
  for (int code : VFCalibrationPage::VFStepCodes) {
    mainWindow_.RegisterProcedure({code}, [this] { vfCalibration_.StartVFCalibration(); });
  }
  mainWindow_.RegisterProcedure({VFNominalCheckPage::NominalizeStepCode},
                                [this] { vfNominalCheck_.NominalizeVFWords(); });
  mainWindow_.RegisterProcedure({VerifyPage::StepCode}, [this] { verify_.StartVerify(); });
  mainWindow_.RegisterProcedure({NvmInitPage::StepCode}, [this] { nvmInit_.StartInitNvm(); });
  mainWindow_.RegisterProcedure({SendFilePage::StepCode}, [this] { sendFile_.StartSendFile(); });
  mainWindow_.RegisterProcedure({RtdCurrentSourcePage::StepCode},
                                [this] { rtdCurrentSource_.StartRTDCurrentSource(); });
  mainWindow_.RegisterProcedure({RatioCalibrationPage::StepCode}, [this] { ratioCalibration_.StartRatioCalibration(); });
  // One registration takes a list of codes: both quasi-diode steps open the same start method.
  mainWindow_.RegisterProcedure({QuasiDiodePage::GainStepCode, QuasiDiodePage::OffsetStepCode},
                                [this] { quasiDiode_.StartQuasiDiodeCalibration(); });
  mainWindow_.RegisterProcedure({NvmPage::StepCode}, [this] { nvmPage_.StartViewNvm(); });
  mainWindow_.RegisterProcedure({NvmPage::GetConfigStepCode}, [this] { nvmPage_.SaveOriginalConfig(); });
  mainWindow_.RegisterProcedure({NvmPage::RestConfigStepCode}, [this] { nvmPage_.ShowRestoreConfig(); });
  mainWindow_.RegisterProcedure({MeterTypePage::StepCode}, [this] { meterType_.StartMeterType(); });
  // The analog-output page is set up through the window's SetupAnaCalPage hook, not through a step
  // code.
  mainWindow_.SetupAnaCalPage = [this] { anaCalPage_.SetupAnaCalPage(); };
  // anaCalWords_ is initialised in its declaration, after anaCal_ and anaCalPage_, so it exists by
  // the constructor body. The editor receives its address, which is valid only as long as this
  // Program.
  wordEditor_.SetAnaCalHost(&anaCalWords_);
  mainWindow_.RegisterProcedure({AnaCalPage::InitNvmemStep}, [this] { anaCalPage_.RunInitNvmem(); });
  // Every code from FirstPointStep to LastPointStep, both ends included, is registered with the
  // same SelectCalPoint handler.
  for (int code = AnaCalPage::FirstPointStep; code <= AnaCalPage::LastPointStep; ++code) {
    mainWindow_.RegisterProcedure({code}, [this] { anaCalPage_.SelectCalPoint(); });
  }
  mainWindow_.RegisterProcedure({AnaCalPage::ReCalibrateStep}, [this] { anaCalPage_.RunReCalibrate(); });
  mainWindow_.RegisterProcedure({AnaCalPage::ZeroInitFileStep}, [this] { anaCalPage_.RunZeroInitFile(); });
  // The start is chosen each time the step runs, from the board type current at that moment.
  // CurrentSCType equal to AC3Type (6) takes the AC3 start, which begins at the balance; any other
  // type takes the general start.
  mainWindow_.RegisterProcedure({ZeroAdjustPage::StepCode}, [this] {
    if (tables_.CurrentSCType == ZeroAdjustPage::AC3Type) {
      zeroAdjust_.StartZeroAdjustAC3();
    } else {
      zeroAdjust_.StartZeroAdjust();
    }
  });
  mainWindow_.RegisterProcedure({ResistorTrimPage::R13R14StepCode}, [this] { resistorTrims_.StartR13R14Trim(); });
  mainWindow_.RegisterProcedure({ResistorTrimPage::NegativeGainStepCode},
                                [this] { resistorTrims_.StartNegativeGainTrim(); });
  mainWindow_.RegisterProcedure({ResistorTrimPage::R38StepCode}, [this] { resistorTrims_.StartR38Trim(); });
}

void Program::Start() { mainWindow_.Form_Load(); }

}  // namespace tarvix
