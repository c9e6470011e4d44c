/*
 * Tests TermiosSerialPort against a pseudo-terminal: its slave is named to the port through
 * TARVIX_COM1, and its master stands in for the instrument. The helpers poll the port under a
 * two-second deadline, so a fault fails a check instead of hanging the suite. DeviceForPort and
 * RawLine are checked without any device. The fixture tests cover opening, raw passage of bytes,
 * buffer counts, errors, a vanished far end and putting back the line settings found at open.
 */
#include "platform/serial/TermiosSerialPort.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/PtyPair.h"

namespace tarvix {
namespace {

using testing::PtyPair;
using Clock = std::chrono::steady_clock;

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  // The old value is saved before any change so the destructor can put it back; a null value
  // unsets the variable for the scope.
  ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) setenv(name_.c_str(), value, 1);
    else unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }
  // Copying is deleted so that only one object restores the variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

std::string allByteValues() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// What the port receives until `count` bytes have come, sleeping on its descriptor in between.
std::string receive(SerialPort& port, std::size_t count) {
  std::string got;
  // Each poll waits at most 100 ms, and the loop stops after two seconds, returning what came so a
  // short read fails the comparison.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (got.size() < count && Clock::now() < deadline) {
    pollfd p{port.Descriptor(), POLLIN, 0};
    poll(&p, 1, 100);
    got += port.Input();
  }
  return got;
}

// The waiting count once at least `count` bytes wait, without reading them.
int awaitCount(SerialPort& port, int count) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  // Checks every millisecond for up to two seconds; InBufferCount only counts, so the bytes stay
  // for a later Input.
  int waiting = port.InBufferCount();
  while (waiting < count && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waiting = port.InBufferCount();
  }
  return waiting;
}

termios lineOf(int fd) {
  termios t{};
  // On failure the zeroed struct is returned and the check fails.
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

TEST(DeviceForPortTest, TheEnvironmentNamesTheDeviceElseTtyS) {
  const struct {
    int port;
    const char* variable;  // value of TARVIX_COM<port>; nullptr: unset
    const char* device;
  } cases[] = {
      {1, nullptr, "/dev/ttyS0"},           {2, nullptr, "/dev/ttyS1"},  {3, nullptr, "/dev/ttyS2"},
      {1, "/dev/ttyUSB0", "/dev/ttyUSB0"}, {2, "/dev/pts/7", "/dev/pts/7"}, {2, "", "/dev/ttyS1"},
      {0, nullptr, ""},                     {-1, nullptr, ""},
  };
  // Each case has its own ScopedEnv, so a value never leaks into the next. Unset or empty, port n
  // maps to /dev/ttyS(n-1); port 0 or below gives an empty name.
  for (const auto& c : cases) {
    ScopedEnv env("TARVIX_COM" + std::to_string(c.port), c.variable);
    EXPECT_EQ(TermiosSerialPort::DeviceForPort(c.port), c.device) << c.port << " " << (c.variable ? c.variable : "-");
  }
}

// A pseudo-terminal keeps no parity or character size, so the line format is checked on the settings themselves.
TEST(RawLineTest, SettingsSelectSpeedParityDataAndStopBits) {
  const struct {
    const char* settings;
    speed_t speed;
    tcflag_t format;  // CSIZE, PARENB, PARODD and CSTOPB bits
  } cases[] = {
      {"9600,n,8,1", B9600, CS8},
      {"19200,e,7,2", B19200, CS7 | PARENB | CSTOPB},
      {"1200,O,8,1", B1200, CS8 | PARENB | PARODD},
      {"115200,N,5,2", B115200, CS5 | CSTOPB},
      {"300,E,6,1", B300, CS6 | PARENB},
  };
  termios found{};
  // `found` starts with parity, flow control, canonical mode, echo and output processing set, so
  // each case proves that RawLine replaces or clears them instead of keeping them.
  found.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  found.c_iflag = IXON | IXOFF | ICRNL | ISTRIP;
  found.c_oflag = OPOST | ONLCR;
  found.c_lflag = ICANON | ECHO | ISIG;
  for (const auto& c : cases) {
    const std::optional<termios> line = TermiosSerialPort::RawLine(found, c.settings);
    ASSERT_TRUE(line) << c.settings;
    EXPECT_EQ(cfgetispeed(&*line), c.speed) << c.settings;
    EXPECT_EQ(cfgetospeed(&*line), c.speed) << c.settings;
    // CLOCAL and CREAD must be set and CRTSCTS cleared whatever the settings string asks.
    EXPECT_EQ(line->c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD),
              c.format | CLOCAL | CREAD)
        << c.settings;
    EXPECT_EQ(line->c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u) << c.settings;
    EXPECT_EQ(line->c_oflag & OPOST, 0u) << c.settings;
    EXPECT_EQ(line->c_lflag & (ICANON | ECHO | ISIG), 0u) << c.settings;
  }
}

// COM1 is the slave of a fresh pseudo-terminal whose master plays the instrument.
class TermiosSerialPortTest : public ::testing::Test {
 protected:
  // Order matters: pty must exist before com1 reads its slave path, and the variable must be set
  // before port opens; destruction runs backwards, so port goes before the variable and the
  // pseudo-terminal.
  PtyPair pty;
  ScopedEnv com1{"TARVIX_COM1", pty.SlavePath().c_str()};
  TermiosSerialPort port;

  void open(std::string_view settings = "9600,n,8,1") {
    const PortError error = port.Open(1, settings);
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(error.ok()) << error.Number << " " << error.Text;
  }
  void expectBytesPassBothWays(const std::string& bytes) {
    // Bytes go from master to port first, then from port to master.
    ASSERT_TRUE(pty.Write(bytes));
    EXPECT_EQ(receive(port, bytes.size()), bytes);
    port.Output(bytes);
    EXPECT_EQ(pty.Read(bytes.size()), bytes);
  }
};

TEST_F(TermiosSerialPortTest, OpensThePortRawAt9600_8N1WithoutFlowControl) {
  open();
  EXPECT_TRUE(port.PortOpen());
  EXPECT_GE(port.Descriptor(), 0);
  EXPECT_EQ(port.LastError(), "");

  // The settings are read back from the slave descriptor, so they show what Open applied to the
  // device.
  const termios t = lineOf(pty.SlaveFd());
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD),
            static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(TermiosSerialPortTest, UnknownSettingsFailToOpen) {
  // Bad parity, the non-standard speed 9601, 9 or 4 data bits, 3 or 1.5 stop bits, a missing or
  // extra field, a leading blank and text with no fields are each rejected.
  const char* cases[] = {"9600,x,8,1", "9601,n,8,1", "9600,n,9,1", "9600,n,4,1",   "9600,n,8,3", "9600,n,8",
                         "",           "9600,n,8,1,", " 9600,n,8,1", "9600,n,8,1.5", "abc"};
  for (const char* settings : cases) {
    const PortError error = port.Open(1, settings);
    EXPECT_NE(error.Number, 0) << settings;
    EXPECT_NE(error.Number, 99) << settings;
    EXPECT_EQ(error.Text, std::string("Invalid port settings: ") + settings);
    EXPECT_FALSE(port.PortOpen()) << settings;
  }
}

TEST_F(TermiosSerialPortTest, EveryByteValuePassesBothWaysUnchanged) {
  open();
  expectBytesPassBothWays(allByteValues());
  EXPECT_EQ(port.LastError(), "");
}

TEST_F(TermiosSerialPortTest, InBufferCountCountsWaitingBytesAndInputEmptiesTheBuffer) {
  open();
  ASSERT_TRUE(pty.Write("12.345\r"));
  // Waits until all seven bytes are waiting.
  EXPECT_EQ(awaitCount(port, 7), 7);
  EXPECT_EQ(port.InBufferCount(), 7);  // counting reads nothing
  EXPECT_EQ(port.Input(), "12.345\r");
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_EQ(port.Input(), "");
}

TEST_F(TermiosSerialPortTest, OutputLargerThanTheKernelBufferArrivesWhole) {
  std::string text;
  // 64 KiB of bytes with values from 0 to 250, so misplaced or lost bytes show.
  for (int i = 0; i < 64 * 1024; ++i) text += static_cast<char>(i * 7 % 251);
  std::mutex mutex;
  std::condition_variable arrived;
  std::string received;
  // The reader is started before the port opens, so the master drains the data while Output is
  // still writing.
  pty.StartReader([&](std::string_view chunk) {
    std::lock_guard lock(mutex);
    received.append(chunk);
    arrived.notify_one();
  });
  open();

  port.Output(text);

  std::unique_lock lock(mutex);
  // Output must deliver the whole text, although it is more than the kernel buffers at once.
  arrived.wait_for(lock, std::chrono::seconds(2), [&] { return received.size() >= text.size(); });
  EXPECT_EQ(received, text);
  EXPECT_EQ(port.LastError(), "");
}

TEST_F(TermiosSerialPortTest, AnEmulatorOnTheReaderThreadAnswersEachCommand) {
  // The master answers each chunk with it echoed behind a "<", so five bytes come back for the
  // four sent.
  pty.StartReader([&](std::string_view chunk) { EXPECT_TRUE(pty.Write(std::string("<") + std::string(chunk))); });
  open();
  port.Output("*1B\r");
  EXPECT_EQ(receive(port, 5), "<*1B\r");
}

TEST_F(TermiosSerialPortTest, OpeningAMissingOrUnsuitableDeviceFailsWithNumberAndText) {
  const struct {
    int port;
    const char* device;  // TARVIX_COM1
    const char* text;
  } cases[] = {
      {1, "/nonexistent/ttyX", "Port not found: /nonexistent/ttyX"},
      {1, "/dev/null", "Not a serial port: /dev/null"},
      {0, "/dev/null", "Invalid port number: 0"},
  };
  // A path that does not exist, a device that is no terminal and port 0 each fail with their own
  // text and leave the port closed.
  for (const auto& c : cases) {
    ScopedEnv env("TARVIX_COM1", c.device);
    const PortError error = port.Open(c.port, "9600,n,8,1");
    EXPECT_NE(error.Number, 0) << c.device;
    EXPECT_NE(error.Number, 99) << c.device;
    EXPECT_EQ(error.Text, c.text);
    EXPECT_FALSE(port.PortOpen()) << c.device;
  }
}

TEST_F(TermiosSerialPortTest, AnOpenDeviceIsNotOpenedTwice) {
  open();
  TermiosSerialPort other;
  // A second object finds the device in use; the first object opening again is refused with its
  // own text and keeps working.
  const PortError inUse = other.Open(1, "9600,n,8,1");
  EXPECT_NE(inUse.Number, 0);
  EXPECT_NE(inUse.Number, 99);
  EXPECT_EQ(inUse.Text, "Port in use: " + pty.SlavePath());
  EXPECT_FALSE(other.PortOpen());

  const PortError again = port.Open(1, "9600,n,8,1");
  EXPECT_NE(again.Number, 0);
  EXPECT_NE(again.Number, 99);
  EXPECT_EQ(again.Text, "Port already open");
  expectBytesPassBothWays("still mine\r");
}

TEST_F(TermiosSerialPortTest, AVanishedFarEndLeavesAQuietPortWithTheReason) {
  const struct {
    const char* firstUse;
    std::function<void(SerialPort&)> use;
  } cases[] = {
      {"InBufferCount", [](SerialPort& p) { EXPECT_EQ(p.InBufferCount(), 0); }},
      {"Input", [](SerialPort& p) { EXPECT_EQ(p.Input(), ""); }},
      {"Output", [](SerialPort& p) { p.Output("*1B\r"); }},
      {"SetRTSEnable", [](SerialPort& p) { p.SetRTSEnable(false); }},
  };
  for (const auto& c : cases) {
    // Each case takes a fresh pseudo-terminal on COM2, since closing the master spoils it.
    PtyPair line;
    ScopedEnv env("TARVIX_COM2", line.SlavePath().c_str());
    TermiosSerialPort vanishing;
    ASSERT_TRUE(vanishing.Open(2, "9600,n,8,1").ok()) << c.firstUse;
    line.CloseMaster();

    // Whichever call first meets the hang-up records the reason; after it the count is 0, input is
    // empty, output is dropped and the descriptor is -1, yet the port stays open until Close.
    c.use(vanishing);
    EXPECT_EQ(vanishing.LastError(), "Port disconnected: " + line.SlavePath()) << c.firstUse;
    EXPECT_EQ(vanishing.InBufferCount(), 0) << c.firstUse;
    EXPECT_EQ(vanishing.Input(), "") << c.firstUse;
    vanishing.Output("dropped");
    EXPECT_EQ(vanishing.Descriptor(), -1) << c.firstUse;  // a wait must not wake on the hang-up forever
    EXPECT_TRUE(vanishing.PortOpen()) << c.firstUse;
    vanishing.Close();
    EXPECT_FALSE(vanishing.PortOpen()) << c.firstUse;
  }
}

TEST_F(TermiosSerialPortTest, ModemLinesAPseudoTerminalLacksAreIgnored) {
  // Called before Open; the modem-line calls on a pseudo-terminal must leave no error.
  port.SetRTSEnable(true);  // before opening, as the meter link does
  open();
  port.SetDTREnable(true);
  port.SetRTSEnable(false);
  port.SetRTSEnable(true);
  EXPECT_EQ(port.LastError(), "");
  EXPECT_GE(port.Descriptor(), 0);
  expectBytesPassBothWays("*1B\r");
}

TEST_F(TermiosSerialPortTest, ClosingOrDestroyingPutsBackTheSettingsItFound) {
  // The slave is first set cooked at 1200 baud, far from 9600 raw, so that a restore shows.
  termios cooked = lineOf(pty.SlaveFd());
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_iflag |= ICRNL | IXON;
  cooked.c_oflag |= OPOST | ONLCR;
  cfsetispeed(&cooked, B1200);
  cfsetospeed(&cooked, B1200);
  ASSERT_EQ(tcsetattr(pty.SlaveFd(), TCSANOW, &cooked), 0);
  const termios found = lineOf(pty.SlaveFd());

  const auto expectFound = [&](const char* how) {
    const termios now = lineOf(pty.SlaveFd());
    EXPECT_EQ(now.c_iflag, found.c_iflag) << how;
    EXPECT_EQ(now.c_oflag, found.c_oflag) << how;
    EXPECT_EQ(now.c_cflag, found.c_cflag) << how;
    EXPECT_EQ(now.c_lflag, found.c_lflag) << how;
    EXPECT_EQ(cfgetospeed(&now), cfgetospeed(&found)) << how;
  };
  open();
  port.Close();
  expectFound("closed");
  {
    // Destroying an open port must restore the settings just as Close does.
    TermiosSerialPort scoped;
    ASSERT_TRUE(scoped.Open(1, "9600,n,8,1").ok());
  }
  expectFound("destroyed");
}

TEST_F(TermiosSerialPortTest, AClosedPortReopensAndWorks) {
  open();
  port.Close();
  EXPECT_FALSE(port.PortOpen());
  // After Close there is no descriptor and no waiting bytes, and output goes nowhere.
  EXPECT_EQ(port.Descriptor(), -1);
  EXPECT_EQ(port.InBufferCount(), 0);
  port.Output("lost");
  EXPECT_EQ(pty.ReadAvailable(), "");

  // The same object opens again after Close as if it were fresh.
  open();
  expectBytesPassBothWays(allByteValues());
}

}  // namespace
}  // namespace tarvix
