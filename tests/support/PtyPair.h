#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tarvix::testing {

// A pseudo-terminal pair in raw mode for tests that run the real serial port: the slave is the device the port
// opens, the master is the far end where an instrument emulator reads and answers. The pair holds a descriptor of
// the slave itself, so the line outlives the port's closing and reopening.
class PtyPair {
 public:
  // Throws std::runtime_error when the system gives no pseudo-terminal.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int MasterFd() const { return master_; }
  int SlaveFd() const { return slave_; }  // to inspect the line settings a port left
  const std::string& SlavePath() const { return slavePath_; }

  // Writes every byte to the master; false when the line took nothing for `timeoutMs` or the master is closed.
  // Safe to call from the reader's callback.
  [[nodiscard]] bool Write(std::string_view bytes, int timeoutMs = 2000);
  // What waits on the master now, without waiting.
  std::string ReadAvailable();
  // Reads from the master until `count` bytes have come or `timeoutMs` has passed; what came.
  std::string Read(std::size_t count, int timeoutMs = 2000);

  // Runs `onChunk` on a background thread for every chunk that reaches the master, until StopReader, CloseMaster
  // or destruction. Meanwhile only the callback reads the master.
  void StartReader(std::function<void(std::string_view chunk)> onChunk);
  void StopReader();

  // The far end vanishes: the reader stops and the master closes, which hangs up the slave.
  void CloseMaster();

 private:
  void closeAll();
  void readerLoop(const std::function<void(std::string_view)>& onChunk);

  int master_ = -1;
  int slave_ = -1;
  int stopRead_ = -1;  // a byte here ends the reader
  int stopWrite_ = -1;
  std::string slavePath_;
  std::thread reader_;
};

}  // namespace tarvix::testing
