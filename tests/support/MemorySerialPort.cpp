/*
 * A serial line in virtual time: bytes from the far end wait in pending_, ordered by delivery
 * time, and reach the receive buffer only when a delivery or a read runs the line up to the
 * clock's current time. Writes go straight to the attached device, stamped with that time, and the
 * device's own scheduled output is pulled into pending_ each run.
 */
#include "tests/support/MemorySerialPort.h"

#include <algorithm>

#include "tests/support/VirtualClock.h"

namespace tarvix::testing {

void MemorySerialPort::Deliver(std::string_view bytes, std::int64_t delayMs) {
  // Negative delays are clamped, so bytes never land in the past.
  DeliverAt(clock_.Now() + std::max<std::int64_t>(0, delayMs), bytes);
}

void MemorySerialPort::DeliverAt(std::int64_t at, std::string_view bytes) {
  schedule(at, std::string(bytes));
  RunUntil(clock_.Now());
}

void MemorySerialPort::schedule(std::int64_t at, std::string bytes) {
  // upper_bound places bytes due at the same time after those already waiting, keeping their
  // order.
  auto it = std::upper_bound(pending_.begin(), pending_.end(), at,
                             [](std::int64_t t, const auto& entry) { return t < entry.first; });
  pending_.insert(it, {at, std::move(bytes)});
}

void MemorySerialPort::Vanish(std::string errorText, int errorNumber) {
  vanished_ = true;
  lastError_ = {errorNumber, std::move(errorText)};
  // Both received and scheduled bytes are dropped; only a later Open clears the vanished state.
  buffer_.clear();
  pending_.clear();
}

PortError MemorySerialPort::Open(int port, std::string_view settings) {
  // A second Open fails without touching the line's state.
  if (open_) return {8005, "Port already open"};
  if (!openError_.ok()) return openError_;
  open_ = true;
  vanished_ = false;
  lastError_ = {};
  buffer_.clear();
  OpenedPort = port;
  OpenedSettings = std::string(settings);
  ++OpenCount;
  return {};
}

void MemorySerialPort::Close() {
  open_ = false;
  buffer_.clear();
}

int MemorySerialPort::InBufferCount() {
  RunUntil(clock_.Now());
  return open_ && !vanished_ ? static_cast<int>(buffer_.size()) : 0;
}

std::string MemorySerialPort::Input() {
  RunUntil(clock_.Now());
  if (!open_ || vanished_) return {};
  std::string out;
  out.swap(buffer_);
  return out;
}

void MemorySerialPort::Output(std::string_view data) {
  if (!open_ || vanished_) return;
  Written.append(data);
  if (device_) device_->Receive(data, clock_.Now());
}

void MemorySerialPort::SetRTSEnable(bool on) { RTS = on; }
void MemorySerialPort::SetDTREnable(bool on) { DTR = on; }

std::optional<std::int64_t> MemorySerialPort::NextEventAt() const {
  // The earliest of the device's next output and the first pending delivery, letting a clock jump
  // straight to it.
  std::optional<std::int64_t> next = device_ ? device_->NextOutputAt() : std::nullopt;
  if (!pending_.empty() && (!next || pending_.front().first < *next)) next = pending_.front().first;
  return next;
}

void MemorySerialPort::RunUntil(std::int64_t now) {
  if (device_) {
    // Device output is scheduled first so that its bytes merge by time with those delivered
    // directly.
    for (auto& [at, bytes] : device_->OutputUntil(now)) schedule(at, std::move(bytes));
  }
  while (!pending_.empty() && pending_.front().first <= now) {
    // Bytes that reach a closed port are lost, as on a real line.
    if (open_ && !vanished_) buffer_ += pending_.front().second;
    pending_.pop_front();
  }
}

}  // namespace tarvix::testing
