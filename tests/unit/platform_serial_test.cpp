// The termios serial port against a pseudo-terminal: raw 8N2 settings, bytes unchanged both
// ways, speed changes, exclusive use, the settings put back, a far end that goes away, and the
// messages of failed opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "platform/serial_port.h"
#include "platform/services.h"

namespace {

// Plays the far end of a serial line through the master side of a pseudo-terminal while a
// TermiosSerial works on the slave side. SetUp makes the pair and keeps the slave's path, OpenPort
// opens the port by that path, and bytes then cross between Port and Master. The global Platform
// points at the fixture's own clock, so it is set before the port is used and cleared at the end.
// Tests of error texts and of the port listing need no pty: they pass in an error number, a path
// or a made-up sysfs tree.
class SerialPty : public ::testing::Test {
 protected:
  // -1 means no descriptor is held. A test that closes the master itself must put -1 back, or
  // TearDown closes that number a second time.
  int Master = -1;
  std::string SlavePath;
  TermiosSerial Port;
  RealClock Clock;

  void SetUp() override {
    Platform = PlatformServices{};
    Platform.Clock = &Clock;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&Master, &slave, name, nullptr, nullptr), 0);
    SlavePath = name;
    ::close(slave);  // the port opens it by name, as a real device
  }
  void TearDown() override {
    // The port closes first, while its far end and the clock behind Platform still exist.
    Port.Close();
    if (Master >= 0) ::close(Master);
    // Clock dies with the fixture, so the global must not keep pointing at it.
    Platform = PlatformServices{};
  }
  void OpenPort() {
    std::string error;
    ASSERT_TRUE(Port.Open(SlavePath, error)) << error;
  }
  // Collects pieces until at least n bytes are there, since one read may return only part of them.
  // Each wait lasts at most two seconds; a timeout, an error or an end gives back the shorter
  // string, so the caller's comparison fails instead of hanging.
  std::string ReadMaster(size_t n) {
    std::string got;
    while (got.size() < n) {
      pollfd fd{Master, POLLIN, 0};
      if (::poll(&fd, 1, 2000) <= 0) break;
      char buffer[256];
      const ssize_t r = ::read(Master, buffer, sizeof buffer);
      if (r <= 0) break;
      got.append(buffer, static_cast<size_t>(r));
    }
    return got;
  }
};

TEST_F(SerialPty, OpensRawEightDataBitsTwoStopBitsAt1200) {
  OpenPort();
  termios t{};
  // The settings are read back from the kernel through the port's descriptor, not from what the
  // port says of itself.
  ASSERT_EQ(::tcgetattr(Port.Fd(), &t), 0);
  // CSIZE masks a field of several bits, so the field is compared with CS8; the one-bit flags need
  // only a test against zero.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  // ICANON would hold bytes back until a line end, ECHO would send received bytes back, and ISIG
  // would turn bytes such as 3 into signals.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  // IXON and IXOFF would use bytes 17 and 19 for flow control, and ICRNL would turn a received 13
  // into 10.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B1200));
  EXPECT_EQ(Port.Speed(), 1200);
}

TEST_F(SerialPty, EveryByteGoesBothWaysUnchanged) {
  OpenPort();
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  ASSERT_TRUE(Port.Write(all));
  EXPECT_EQ(ReadMaster(all.size()), all);
  // The far end in raw mode too, so the pty itself passes every byte.
  termios t{};
  ::tcgetattr(Master, &t);
  // This changes only the structure; the tcsetattr after it puts the settings into effect.
  cfmakeraw(&t);
  ::tcsetattr(Master, TCSANOW, &t);
  ASSERT_EQ(::write(Master, all.data(), all.size()), static_cast<ssize_t>(all.size()));
  std::string got;
  // The deadline is a point in time in microseconds, so each round gets a fresh two seconds. A
  // wait that brings nothing ends the loop.
  while (got.size() < all.size() && Port.WaitReadable(Clock.NowMicros() + 2000000))
    got += Port.Read(512);
  EXPECT_EQ(got, all);
}

TEST_F(SerialPty, WaitReadableEndsAtTheDeadlineWithNothing) {
  OpenPort();
  const int64_t start = Clock.NowMicros();
  EXPECT_FALSE(Port.WaitReadable(start + 30000));
  // Only the lower bound is checked, because a busy machine may wake the wait late.
  EXPECT_GE(Clock.NowMicros() - start, 30000);
  EXPECT_EQ(Port.Available(), 0);
  EXPECT_EQ(Port.Read(10), "");
  // Silence alone is not a lost line.
  EXPECT_FALSE(Port.Lost());
}

TEST_F(SerialPty, SpeedSwitchesBetween600And1200) {
  OpenPort();
  ASSERT_TRUE(Port.SetSpeed(600));
  termios t{};
  ::tcgetattr(Port.Fd(), &t);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B600));
  EXPECT_EQ(Port.Speed(), 600);
  ASSERT_TRUE(Port.SetSpeed(1200));
  EXPECT_EQ(Port.Speed(), 1200);
  // 1234 has no termios speed constant; the refusal leaves the port at 1200.
  EXPECT_FALSE(Port.SetSpeed(1234));
  EXPECT_EQ(Port.Speed(), 1200);
}

TEST_F(SerialPty, APtyHasNoModemLines) {
  OpenPort();
  EXPECT_FALSE(Port.SetRts(true));
}

TEST_F(SerialPty, SecondOpenIsRefusedAsInUse) {
  OpenPort();
  // The second port lives in the same process, so exclusive use must hold there too.
  TermiosSerial other;
  std::string error;
  EXPECT_FALSE(other.Open(SlavePath, error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

TEST_F(SerialPty, CloseRestoresTheSettingsFound) {
  // This descriptor is opened before the port takes exclusive use and stays open past its close,
  // so both readings are of the same terminal. O_NOCTTY keeps it from becoming the controlling
  // terminal.
  const int fd = ::open(SlavePath.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios before{};
  ::tcgetattr(fd, &before);
  OpenPort();
  Port.Close();
  termios after{};
  ::tcgetattr(fd, &after);
  ::close(fd);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST_F(SerialPty, FarEndGoingAwayIsLost) {
  OpenPort();
  ::close(Master);
  Master = -1;
  // False comes back for a timeout as well as for a lost line; Lost tells the two apart.
  EXPECT_FALSE(Port.WaitReadable(Clock.NowMicros() + 500000));
  EXPECT_TRUE(Port.Lost());
  EXPECT_FALSE(Port.Write("x"));
  // The pty is gone; its number may already serve a new pty of a test running beside this one,
  // so the open is tried only while the name stands for none.
  std::string error;
  std::error_code gone;
  if (!std::filesystem::exists(SlavePath, gone)) {
    EXPECT_FALSE(Port.Open(SlavePath, error));
  }
}

struct OpenErrorCase {
  const char* Name;
  int Error;
  const char* Says;
};

class OpenErrors : public ::testing::TestWithParam<OpenErrorCase> {};

TEST_P(OpenErrors, SayWhatToDo) {
  const std::string text = SerialOpenError("/dev/ttyUSB0", GetParam().Error);
  EXPECT_NE(text.find("/dev/ttyUSB0"), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().Says), std::string::npos) << text;
}

// The last argument makes Name the suffix of the test name, so names must be unique and hold only
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, OpenErrors,
                         ::testing::Values(OpenErrorCase{"NoSuchDevice", ENOENT,
                                                         "No such serial device"},
                                           OpenErrorCase{"InUse", EBUSY, "in use"},
                                           OpenErrorCase{"Unplugged", EIO, "unplugged"}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST(SerialOpen, PermissionDeniedNamesTheDevicesGroup) {
  // /dev/null belongs to a group on every system; the advice names it.
  const std::string text = SerialOpenError("/dev/null", EACCES);
  // The group itself is not compared, since it differs between systems.
  EXPECT_NE(text.find("sudo usermod -aG "), std::string::npos) << text;
  EXPECT_NE(text.find("log in again"), std::string::npos) << text;
}

TEST(SerialOpen, MissingDeviceAndNonTerminalAreRefused) {
  TermiosSerial port;
  std::string error;
  EXPECT_FALSE(port.Open("/dev/no-such-serial-port", error));
  EXPECT_NE(error.find("No such serial device"), std::string::npos) << error;
  // Unlike the missing path, /dev/null can be opened, so the refusal has to come from its not
  // being a terminal.
  EXPECT_FALSE(port.Open("/dev/null", error));
  EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
  EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPorts, ListingAlwaysSaysSomething) {
  EXPECT_FALSE(ListSerialPorts().empty());
}

// An adaptor names itself: a product string with an escape sequence or a line end is listed
// with them as '?', so --list-ports cannot drive the terminal.
TEST(SerialPorts, AnAdaptorsOwnNamesAreListedWithoutControlCharacters) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("bex_ports_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path usb = root / "sys/devices/usb1/1-1";
  const fs::path iface = usb / "1-1:1.0";
  // The tree copies the shape of sysfs: the tty's device link leads to the interface folder, the
  // driver link there ends in the driver's name, and the product and manufacturer files lie one
  // level up.
  fs::create_directories(iface);
  fs::create_directories(root / "sys/bus/usb-serial/drivers/ftdi_sio");
  fs::create_directories(root / "sys/class/tty/ttyUSB0");
  fs::create_symlink(iface, root / "sys/class/tty/ttyUSB0/device");
  fs::create_symlink(root / "sys/bus/usb-serial/drivers/ftdi_sio", iface / "driver");
  auto write = [](const fs::path& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  // The literal is split after \x07 because the C, a and b of "Cable" are hex digits and would be
  // read as part of the escape.
  write(usb / "product",
        "\x1b]0;owned\x07"
        "Cable\nfake line\n");
  write(usb / "manufacturer", "Maker\x1b[2J\n");
  const std::vector<std::string> lines = ListSerialPortsUnder(root.string());
  fs::remove_all(root);
  ASSERT_EQ(lines.size(), 1u);
  // The escape, the bell and the inner line end each become '?', while the line end that closes
  // each file is dropped.
  EXPECT_EQ(lines[0], "/dev/ttyUSB0  driver ftdi_sio  Maker?[2J ?]0;owned?Cable?fake line");
}

}  // namespace

// A by-id style link and the device it points at are one port; a path that is not there is
// itself.
TEST_F(SerialPty, ALinkAndItsDeviceHaveOneIdentity) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bex-identity-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path link = folder / "usb-Maker_Adaptor-if00-port0";
  // SlavePath is a live device here, so the link resolves to something that exists.
  std::filesystem::create_symlink(SlavePath, link);
  EXPECT_EQ(SerialDeviceIdentity(link.string()), SerialDeviceIdentity(SlavePath));
  EXPECT_EQ(SerialDeviceIdentity(SlavePath), SlavePath);
  EXPECT_EQ(SerialDeviceIdentity("/nonexistent/ttyUSB9"), "/nonexistent/ttyUSB9");
  std::filesystem::remove_all(folder);
}
