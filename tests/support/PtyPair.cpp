/*
 * Opens a pseudo-terminal pair in raw mode and serves the master end to tests. Write and Read use
 * a nonblocking master and wait with poll until a deadline. StartReader runs readerLoop on a
 * thread that hands each chunk to a callback. A self-pipe stops that thread: StopReader writes one
 * byte to it, joins the thread, then drains the pipe so a reader can start again. The destructor
 * and CloseMaster stop the reader before closing descriptors.
 */
#include "tests/support/PtyPair.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tarvix::testing {

namespace {

[[noreturn]] void throwSystemError(const char* what, int err) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(err));
}

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) throwSystemError("tcgetattr", errno);
  cfmakeraw(&t);
  if (tcsetattr(fd, TCSANOW, &t) != 0) throwSystemError("tcsetattr", errno);
}

// Setting fd to -1 makes a second close, as from CloseMaster followed by closeAll, do nothing.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Milliseconds left until `deadline`, never negative.
int msLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Never negative: a deadline already passed gives poll a zero wait, so it returns at once
  // instead of blocking.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PtyPair::PtyPair() {
  try {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throwSystemError("openpty", errno);
    char name[256];
    if (int err = ttyname_r(slave_, name, sizeof name)) throwSystemError("ttyname_r", err);
    slavePath_ = name;
    // Raw mode on both ends passes bytes unchanged, with no echo, line editing or carriage-return
    // translation.
    makeRaw(master_);
    makeRaw(slave_);
    // The master is nonblocking so Read and Write can wait through poll with a deadline.
    // Close-on-exec keeps these descriptors out of programs started with exec.
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0 ||
        fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || fcntl(slave_, F_SETFD, FD_CLOEXEC) != 0) {
      throwSystemError("fcntl", errno);
    }
    int stop[2];
    // The stop pipe is nonblocking so StopReader's drain loop ends once it is empty.
    if (pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) throwSystemError("pipe2", errno);
    stopRead_ = stop[0];
    stopWrite_ = stop[1];
  } catch (...) {
    // A constructor that throws gets no destructor call, so whatever was opened so far is closed
    // here.
    closeAll();
    throw;
  }
}

PtyPair::~PtyPair() {
  StopReader();
  closeAll();
}

void PtyPair::closeAll() {
  closeFd(master_);
  closeFd(slave_);
  closeFd(stopRead_);
  closeFd(stopWrite_);
}

bool PtyPair::Write(std::string_view bytes, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    if (master_ < 0) return false;
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // EAGAIN means the line is full, so wait for room; any other error gives up.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd p{master_, POLLOUT, 0};
    // A poll timeout returns false, and bytes already written stay written.
    if (poll(&p, 1, msLeft(deadline)) == 0) return false;
  }
  return true;
}

// A timeout of 0 returns only what is buffered at this moment.
std::string PtyPair::ReadAvailable() { return Read(SIZE_MAX, 0); }

std::string PtyPair::Read(std::size_t count, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string received;
  while (master_ >= 0 && received.size() < count) {
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, count - received.size()));
    if (n > 0) {
      received.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    // End of file or a real error ends the read with what has come so far; EAGAIN waits for more
    // until the deadline.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) == 0) break;
  }
  return received;
}

void PtyPair::StartReader(std::function<void(std::string_view chunk)> onChunk) {
  // Only one reader runs at a time, so a running one is stopped first.
  StopReader();
  reader_ = std::thread([this, onChunk = std::move(onChunk)] { readerLoop(onChunk); });
}

void PtyPair::StopReader() {
  if (!reader_.joinable()) return;
  const char stop = 0;
  while (::write(stopWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  reader_.join();
  char drained;
  // Drains the stop byte so a later reader does not stop at once.
  while (::read(stopRead_, &drained, 1) > 0) {
  }
}

void PtyPair::readerLoop(const std::function<void(std::string_view)>& onChunk) {
  for (;;) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe takes precedence even when master data is waiting.
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n > 0) {
      onChunk(std::string_view(chunk, static_cast<std::size_t>(n)));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return;  // the slave side is gone for good; polling on would spin
    }
  }
}

void PtyPair::CloseMaster() {
  // Stopping first keeps the reader from polling a closed descriptor.
  StopReader();
  closeFd(master_);
}

}  // namespace tarvix::testing
