#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

#include "platform/serial/SerialPort.h"

namespace tarvix {

// A serial port on a Linux terminal device: raw, exclusive, every byte 0..255 unchanged both ways.
// Port n is the device named by TARVIX_COMn, else /dev/ttyS(n-1). The line settings found at open are put back
// at close. Once the device fails after opening (adapter pulled out, far end of a pseudo-terminal gone) the port
// stays open but dead until it is closed: reads give nothing, writes are dropped, LastError tells why.
class TermiosSerialPort : public SerialPort {
 public:
  TermiosSerialPort() = default;
  ~TermiosSerialPort() override;

  // The device node of port number `port`; empty for a number below 1.
  static std::string DeviceForPort(int port);
  // `found` made raw with the format of `settings` ("9600,n,8,1": baud, parity n/e/o, data bits 5..8, stop bits
  // 1 or 2) and no flow control; nullopt for settings it does not know.
  static std::optional<termios> RawLine(const termios& found, std::string_view settings);

  PortError Open(int port, std::string_view settings) override;
  void Close() override;
  bool PortOpen() const override { return fd_ >= 0; }

  int InBufferCount() override;
  std::string Input() override;
  void Output(std::string_view data) override;
  // A line set while the port is closed is applied when it opens.
  void SetRTSEnable(bool on) override;
  void SetDTREnable(bool on) override;

  // -1 once the device has failed, so that a wait sleeps to its deadline instead of waking at once on the hang-up.
  // Readable while any received byte waits: read before waiting again.
  int Descriptor() const override { return usable() ? fd_ : -1; }
  std::string LastError() const override { return lastError_.Text; }
  int LastErrorNumber() const override { return lastError_.Number; }

 private:
  bool usable() const { return fd_ >= 0 && !failed_; }
  void setLine(int line, bool on);
  void fail(int err);

  int fd_ = -1;
  bool failed_ = false;
  std::string device_;
  PortError lastError_;
  termios saved_{};  // the settings found at open
  std::optional<bool> rts_;
  std::optional<bool> dtr_;
};

}  // namespace tarvix
