#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "links/CalibratorSimulator.h"
#include "links/LinkFlags.h"
#include "links/LinkResult.h"
#include "links/MeterPassThrough.h"
#include "links/OutputPanel.h"
#include "links/Waits.h"
#include "platform/Platform.h"
#include "platform/serial/SerialPort.h"
#include "tables/CommsSettings.h"

namespace tarvix {

// Everything the program asks of the programmable calibrator: the link, the remote commands, output control with
// confirmation, standby, the temperature-sensor settings and the route of the meter's frames through the
// calibrator's pass-through port. Without a calibrator (CalPort 0) the operator is asked instead; in simulation the
// commands go to the built-in simulator. Every output change ends on the output panel.
class CalibratorLink : public MeterPassThrough {
 public:
  CalibratorLink(Platform& platform, Waits& waits, LinkFlags& flags, const CommsSettings& comms, SerialPort& comCAL,
                 OutputPanel& panel);

  std::string CalibratorError;  // "Calibrator not found" or the text of the error that ended the opening
  bool CalOutputAC = false;     // the last applied setting was an AC one
  bool CalOutputSafe = false;   // the output is known to be in standby (or the operator was told to remove it)
  // The last output request is known to be in force: the calibrator reported the requested state, or in manual
  // mode the operator was asked. False after a request the calibrator never confirmed or that was cancelled.
  bool CalOutputConfirmed = false;
  std::int32_t CalReadTimeout = 1000;  // ms, one read of the calibrator port
  std::string CalReplyBuffer;  // the reply being assembled; in simulation the simulator's last answer
  CalibratorSimulator Simulator;

  LinkResult EstablishCalibrator();

  void SendCalibratorCommand(std::string_view command);
  // One chunk of waiting input, "" after CalReadTimeout ms without any.
  std::string ReadCalibratorInput();
  std::string ReadCalibratorInput1s();
  // MeterPassThrough: waits up to 5000 ms for input and drops it.
  void DrainCalibratorInput5s() override;
  // One reply without its CR LF; "" on silence, cancel or a line that never ends.
  std::string ReceiveCalibratorReply();

  void ResetCalibrator();
  void SetCalibratorRemote();
  void SetCalibratorLocal();
  // At the end of the run: a calibrator port that is open gets "LOCAL" and is closed, whatever mode is chosen now.
  void ReleasePort();
  // Empties the calibrator's error queue; the first reply.
  std::string QueryCalibratorError();

  // `mode` is "OPER" or "STBY".
  void SetCalibratorOutput(const std::string& setting, std::string_view mode);
  void ApplyInputSignal(const std::string& setting);
  void RemoveInputSignal();
  void StandbyCalibrator();

  void SetThermocoupleType(int labelIndex);
  void SetRtdPt385();
  void ApplyTemperatureFar(const std::string& temperature);
  void SetZComp(std::string_view mode);

  // MeterPassThrough
  void UutSetPort(const std::string& baud) override;
  void UutFlush() override;
  void UutSend(const std::string& frame) override;
  std::string UutReceive() override;

  // Value and unit of a setting as the operator is asked for it: "2 V, 10 KHz" gives 2 and "V", "20 KOHM" 20 and
  // "KOHM".
  static std::pair<double, std::string> CalibratorSettingParse(std::string_view setting);

 private:
  static std::string commandArgument(std::string_view text);
  bool automatic() const { return comms_.CalPort != 0; }
  bool unansweredTooLong(std::int32_t start);
  // The meter's frames go through unchecked: the meter link decides what an abandoned request still writes.
  void sendLine(std::string_view command);
  bool waitEnded(bool standby) const;
  std::string receiveReply(bool standby);
  std::string receiveOperState(bool standby);
  bool showOutput(const std::string& requested, bool standby);
  void settleStandby();

  Platform& platform_;
  Waits& waits_;
  LinkFlags& flags_;
  const CommsSettings& comms_;
  SerialPort& comCAL_;
  OutputPanel& panel_;
  bool unconfirmedStandbyTold_ = false;  // the operator was told to switch the output off by hand
  std::uint32_t outputRequestsSent_ = 0;  // output commands sent, counted once per request
};

}  // namespace tarvix
