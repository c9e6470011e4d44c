#include "platform/serial/TermiosSerialPort.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tarvix {

namespace {

// Error numbers of the port. The links report them as their result, where 0 and 99 have meanings of their own.
enum ErrorNumber : int {
  InvalidPortNumber = 8002,
  PortAlreadyOpen = 8005,
  PortNotFound = 8010,
  PortInUse = 8011,
  PermissionDenied = 8012,
  NotASerialPort = 8013,
  PortDisconnected = 8014,
  PortNotResponding = 8015,
  InvalidSettings = 8016,
  OtherPortError = 8020,
};

// How long a write waits for the line to take more bytes before the rest of the text is dropped. A full kernel
// buffer drains in about four seconds at 9600 baud, so only a line that takes nothing at all runs into this.
constexpr int kWriteStallMs = 5000;

// The one place where system errors become the port's numbers and texts.
PortError describe(int err, const std::string& device) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return {PortNotFound, "Port not found: " + device};
    case EBUSY:
    case EWOULDBLOCK:
      return {PortInUse, "Port in use: " + device};
    case EACCES:
    case EPERM:
      return {PermissionDenied, "Permission denied: " + device};
    case ENOTTY:
    case EINVAL:
      return {NotASerialPort, "Not a serial port: " + device};
    case EIO:
      return {PortDisconnected, "Port disconnected: " + device};
    case ETIMEDOUT:
      return {PortNotResponding, "Port not responding: " + device};
    default:
      return {OtherPortError, "Port error: " + device + ": " + std::strerror(err)};
  }
}

struct LineSettings {
  speed_t speed;
  tcflag_t parity;  // PARENB and PARODD
  tcflag_t size;    // CS5..CS8
  bool twoStopBits;
};

bool parseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// "baud,parity,data bits,stop bits", such as "9600,n,8,1".
std::optional<LineSettings> parseSettings(std::string_view settings) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t comma = settings.find(',', start);
    fields.push_back(settings.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (fields.size() != 4) return std::nullopt;

  static constexpr struct {
    int baud;
    speed_t speed;
  } kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
                 {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  LineSettings line{};
  int baud = 0;
  if (!parseInt(fields[0], baud)) return std::nullopt;
  bool knownSpeed = false;
  for (const auto& s : kSpeeds) {
    if (s.baud == baud) {
      line.speed = s.speed;
      knownSpeed = true;
    }
  }
  if (!knownSpeed) return std::nullopt;

  if (fields[1] == "n" || fields[1] == "N") line.parity = 0;
  else if (fields[1] == "e" || fields[1] == "E") line.parity = PARENB;
  else if (fields[1] == "o" || fields[1] == "O") line.parity = PARENB | PARODD;
  else return std::nullopt;

  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  int dataBits = 0;
  if (!parseInt(fields[2], dataBits) || dataBits < 5 || dataBits > 8) return std::nullopt;
  line.size = kSizes[dataBits - 5];

  int stopBits = 0;
  if (!parseInt(fields[3], stopBits) || (stopBits != 1 && stopBits != 2)) return std::nullopt;
  line.twoStopBits = stopBits == 2;
  return line;
}

}  // namespace

TermiosSerialPort::~TermiosSerialPort() { Close(); }

std::optional<termios> TermiosSerialPort::RawLine(const termios& found, std::string_view settings) {
  const std::optional<LineSettings> line = parseSettings(settings);
  if (!line) return std::nullopt;
  termios t = found;
  cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);  // a byte with a parity error passes as it came
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | line->size | line->parity | (line->twoStopBits ? CSTOPB : 0);
  // One byte at least, no timer: with O_NONBLOCK an empty buffer reads as EAGAIN, so a read of 0 means hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, line->speed);
  cfsetospeed(&t, line->speed);
  return t;
}

std::string TermiosSerialPort::DeviceForPort(int port) {
  if (port < 1) return {};
  const std::string variable = "TARVIX_COM" + std::to_string(port);
  const char* named = std::getenv(variable.c_str());
  if (named && *named) return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

PortError TermiosSerialPort::Open(int port, std::string_view settings) {
  if (PortOpen()) return {PortAlreadyOpen, "Port already open"};
  if (!parseSettings(settings)) return {InvalidSettings, "Invalid port settings: " + std::string(settings)};
  const std::string device = DeviceForPort(port);
  if (device.empty()) return {InvalidPortNumber, "Invalid port number: " + std::to_string(port)};

  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return describe(errno, device);
  termios found{};
  // The lock keeps out a second instance of this program even as root, whom TIOCEXCL does not stop. It comes
  // first so that a refused open leaves the owner's exclusive flag alone.
  if (tcgetattr(fd, &found) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    const int err = errno;
    ::close(fd);
    return describe(err, device);
  }
  const termios wanted = *RawLine(found, settings);
  if (tcsetattr(fd, TCSANOW, &wanted) != 0) {
    const int err = errno;
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    return describe(err, device);
  }

  fd_ = fd;
  failed_ = false;
  device_ = device;
  saved_ = found;
  lastError_ = {};
  if (rts_) setLine(TIOCM_RTS, *rts_);
  if (dtr_) setLine(TIOCM_DTR, *dtr_);
  return {};
}

void TermiosSerialPort::Close() {
  if (fd_ < 0) return;
  // Errors are ignored here: the device may be gone, and closing must still let go of the descriptor. The settings
  // found are put back only once the last bytes are on the line: "LOCAL" sent just before Quit closes the port
  // must reach the calibrator whole, or it stays in remote with its panel locked.
  tcsetattr(fd_, TCSADRAIN, &saved_);
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  failed_ = false;
}

void TermiosSerialPort::fail(int err) {
  failed_ = true;
  lastError_ = describe(err, device_);
}

int TermiosSerialPort::InBufferCount() {
  if (!usable()) return 0;
  int count = 0;
  if (ioctl(fd_, FIONREAD, &count) != 0) {
    fail(errno);
    return 0;
  }
  if (count == 0) {
    // An empty buffer may hide a hang-up; only poll tells.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) fail(EIO);
  }
  return count;
}

std::string TermiosSerialPort::Input() {
  std::string received;
  while (usable()) {
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      received.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      fail(EIO);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else if (errno != EINTR) {
      fail(errno);
    }
  }
  return received;
}

void TermiosSerialPort::Output(std::string_view data) {
  while (usable() && !data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      fail(errno);
      return;
    }
    // The output buffer is full: sleep until the line takes more.
    pollfd p{fd_, POLLOUT, 0};
    const int ready = poll(&p, 1, kWriteStallMs);
    if (ready == 0) {
      // The line took nothing for the whole wait; it may still recover, so the port stays usable.
      lastError_ = describe(ETIMEDOUT, device_);
      return;
    }
    if (ready < 0 && errno != EINTR) fail(errno);
  }
}

void TermiosSerialPort::SetRTSEnable(bool on) {
  rts_ = on;
  if (usable()) setLine(TIOCM_RTS, on);
}

void TermiosSerialPort::SetDTREnable(bool on) {
  dtr_ = on;
  if (usable()) setLine(TIOCM_DTR, on);
}

void TermiosSerialPort::setLine(int line, bool on) {
  if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return;
  // A device without modem lines (a pseudo-terminal) refuses the request; that is no fault.
  if (errno != ENOTTY && errno != EINVAL) fail(errno);
}

}  // namespace tarvix
