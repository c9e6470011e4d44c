#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// The result of opening a port: Number 0 on success, otherwise a number (never 0 or 99) and a text.
struct PortError {
  int Number = 0;
  std::string Text;
  bool ok() const { return Number == 0; }
};

// A serial line as the instrument links poll it. Not copyable; closes itself when destroyed.
// Errors after opening never throw: a read gives nothing, a write is dropped, LastError keeps the text.
class SerialPort {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  virtual ~SerialPort() = default;

  // Opens port number `port` (1 = COM1, 2 = COM2) with settings such as "9600,n,8,1".
  virtual PortError Open(int port, std::string_view settings) = 0;
  virtual void Close() = 0;
  virtual bool PortOpen() const = 0;

  virtual int InBufferCount() = 0;         // received bytes waiting; never blocks
  virtual std::string Input() = 0;         // all waiting bytes; the buffer is empty afterwards
  virtual void Output(std::string_view data) = 0;
  virtual void SetRTSEnable(bool on) = 0;  // ignored where the device has no such line
  virtual void SetDTREnable(bool on) = 0;

  // A descriptor a wait can sleep on until input arrives, or -1.
  virtual int Descriptor() const = 0;
  // The text of the last error after opening, empty when none happened, and its number (0 when none).
  virtual std::string LastError() const = 0;
  virtual int LastErrorNumber() const = 0;
};

}  // namespace tarvix
