#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial/SerialPort.h"
#include "tests/support/VirtualTimeSource.h"

namespace tarvix::testing {

class VirtualClock;

// The far end of an in-memory serial line: an instrument emulator.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Bytes the program wrote, at virtual time `now`. The device answers through the line's Deliver.
  virtual void Receive(std::string_view bytes, std::int64_t now) = 0;
  // Bytes the device sends of its own accord, not as an answer (a meter streaming records): when the next of them
  // is due, and those due by `now`, each with its time.
  virtual std::optional<std::int64_t> NextOutputAt() const { return std::nullopt; }
  virtual std::vector<std::pair<std::int64_t, std::string>> OutputUntil(std::int64_t /*now*/) { return {}; }
};

// An in-memory serial line in virtual time. The program's side is a SerialPort; the device side delivers bytes
// at chosen virtual times, which the test platform's waits jump to.
class MemorySerialPort : public SerialPort, public VirtualTimeSource {
 public:
  explicit MemorySerialPort(const VirtualClock& clock) : clock_(clock) {}

  // Test side.
  void Attach(SerialDevice* device) { device_ = device; }
  // Bytes arrive in the program's input buffer `delayMs` after now (0: at once).
  void Deliver(std::string_view bytes, std::int64_t delayMs = 0);
  // Bytes arrive at the absolute virtual time `at`.
  void DeliverAt(std::int64_t at, std::string_view bytes);
  void setOpenError(PortError error) { openError_ = std::move(error); }
  // From now on the device is gone: reads give nothing, writes are dropped, the error is kept.
  void Vanish(std::string errorText, int errorNumber = 8014);

  // What the program did, for assertions.
  std::string Written;  // every byte the program wrote, in order
  int OpenedPort = 0;
  std::string OpenedSettings;
  bool RTS = false;
  bool DTR = false;
  int OpenCount = 0;

  // SerialPort
  PortError Open(int port, std::string_view settings) override;
  void Close() override;
  bool PortOpen() const override { return open_; }
  int InBufferCount() override;
  std::string Input() override;
  void Output(std::string_view data) override;
  void SetRTSEnable(bool on) override;
  void SetDTREnable(bool on) override;
  int Descriptor() const override { return -1; }
  std::string LastError() const override { return lastError_.Text; }
  int LastErrorNumber() const override { return lastError_.Number; }

  // VirtualTimeSource
  std::optional<std::int64_t> NextEventAt() const override;
  void RunUntil(std::int64_t now) override;

 private:
  void schedule(std::int64_t at, std::string bytes);

  const VirtualClock& clock_;
  SerialDevice* device_ = nullptr;
  PortError openError_;
  bool open_ = false;
  bool vanished_ = false;
  PortError lastError_;
  std::string buffer_;
  std::deque<std::pair<std::int64_t, std::string>> pending_;  // ordered by time
};

}  // namespace tarvix::testing
