/*
 * Drives a serial line through termios and lists the ports a Linux system offers. Open takes the
 * device exclusively, saves its settings and sets the raw line through Apply; Close puts the saved
 * settings back, and SetSpeed drains the output before it runs Apply again. Reads and writes are
 * non-blocking, with poll for the waiting. A device found to have gone away sets Gone, which lasts
 * until the next Open and makes Write and WaitReadable fail at once. The listing is independent of
 * the open port and reads /sys/class/tty and /dev/serial/by-id.
 */
#include "platform/serial_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp437.h"

TermiosSerial TheSerialPort;

namespace {

// The open port and the settings it had, for RestoreSerialAfterFatal (a signal handler cannot
// reach the port's object safely).
volatile sig_atomic_t FatalRestoreFd = -1;
termios FatalRestoreSettings{};

// 0 means a speed not in the table. It is also B0, which termios takes as a hang-up, so SetSpeed
// refuses it before calling Apply.
speed_t SpeedCode(int baud) {
  switch (baud) {
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 9600:
      return B9600;
    default:
      return 0;
  }
}

// One read of at most 255 bytes, meant for short sysfs attributes. Only trailing blanks and line
// ends are cut; a missing, unreadable or empty file gives "".
std::string ReadLine(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[256];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return "";
  std::string text(buffer, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

// readlink adds no closing zero, so the length comes from n. "" means that the path is missing or
// is not a symbolic link.
std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  // readdir promises no order; sorting keeps the listing the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string SerialOpenError(const std::string& path, int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "No such serial device: " + path + ". Check the cable, or see bexprog --list-ports.";
    case EACCES:
    case EPERM: {
      // The group in the advice is the one that owns the device file; when it cannot be found, the
      // message goes without the advice.
      struct stat st {};
      std::string groupName;
      if (::stat(path.c_str(), &st) == 0) {
        if (const struct group* g = ::getgrgid(st.st_gid)) groupName = g->gr_name;
      }
      if (groupName.empty()) return "Permission denied on " + path + ".";
      return "Permission denied on " + path + ": run 'sudo usermod -aG " + groupName +
             " $USER', then log in again.";
    }
    case EBUSY:
    case EWOULDBLOCK:
      return "The serial port " + path + " is in use by another program.";
    case EIO:
      return "The serial port " + path + " does not answer (unplugged?).";
    default:
      return "Cannot open " + path + ": " + std::strerror(err) + ".";
  }
}

// Closes a port still open before trying the new one. A failure leaves nothing held: until Handle
// is set the descriptor is closed on the spot, after that by Close.
bool TermiosSerial::Open(const std::string& path, std::string& error) {
  Close();
  Gone = false;
  Error.clear();
  Path = path;
  // O_NONBLOCK also keeps open itself from waiting for a carrier signal, and O_NOCTTY keeps the
  // port from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Error = SerialOpenError(path, errno);
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    error = Error = path + " is not a serial device.";
    return false;
  }
  // Exclusive: another program holding the port (or opening it later) is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    error = Error = SerialOpenError(path, EBUSY);
    return false;
  }
  // flock binds only programs that use it too; TIOCEXCL makes the kernel refuse further opens by
  // ordinary users. ENOTTY and EINVAL mean that the driver lacks the call, and the port is used
  // without it.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    ::close(fd);
    error = Error = SerialOpenError(path, EBUSY);
    return false;
  }
  HaveSaved = ::tcgetattr(fd, &Saved) == 0;
  if (!HaveSaved) {
    // Kept before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    error = Error = SerialOpenError(path, err);
    return false;
  }
  Handle = fd;
  // Stored before the descriptor, because RestoreSerialAfterFatal takes a descriptor of 0 or more
  // as the sign that the settings are there.
  FatalRestoreSettings = Saved;
  FatalRestoreFd = fd;
  // Low latency where the driver offers it; ports without it work as they are.
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
    HaveSavedSerial = true;
    SavedSerialFlags = serial.flags;
    if (!(serial.flags & ASYNC_LOW_LATENCY)) {
      serial.flags |= ASYNC_LOW_LATENCY;
      // Set only when the driver took the change, so Close touches the flag only where Open
      // changed it.
      LowLatencySet = ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
    }
  }
  if (!Apply(1200, error)) {
    Error = error;
    Close();
    return false;
  }
  ::tcflush(fd, TCIOFLUSH);
  return true;
}

// Uses only file-level data and tcsetattr, which is allowed in a signal handler. Does nothing
// while no port is open.
void RestoreSerialAfterFatal() {
  const int fd = FatalRestoreFd;
  if (fd >= 0) ::tcsetattr(fd, TCSANOW, &FatalRestoreSettings);
}

// Starts from the line's present settings and needs an open Handle and a speed that SpeedCode
// knows. Baud changes only after the read-back agrees, so a failure leaves the last confirmed
// speed in it.
bool TermiosSerial::Apply(int baud, std::string& error) {
  termios t{};
  if (::tcgetattr(Handle, &t) != 0) {
    error = SerialOpenError(Path, errno);
    return false;
  }
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CRTSCTS);
  // CSTOPB asks for two stop bits, CLOCAL ignores the carrier line, so a cable without it works,
  // and CREAD turns the receiver on.
  t.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // With VMIN and VTIME at 0 a read may return 0 just because nothing has arrived, so Read checks
  // for a hang-up before it takes 0 as a loss.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t code = SpeedCode(baud);
  cfsetispeed(&t, code);
  cfsetospeed(&t, code);
  if (::tcsetattr(Handle, TCSANOW, &t) != 0) {
    error = "The serial port " + Path + " refused its settings: " + std::strerror(errno) + ".";
    return false;
  }
  // tcsetattr succeeds when any of the settings took: read them back.
  termios back{};
  if (::tcgetattr(Handle, &back) != 0 || (back.c_cflag & CSIZE) != CS8 ||
      (back.c_cflag & PARENB) != 0 || (back.c_cflag & CSTOPB) == 0 ||
      (back.c_cflag & CRTSCTS) != 0 || (back.c_iflag & (IXON | IXOFF)) != 0 ||
      (back.c_lflag & (ICANON | ECHO | ISIG)) != 0 || (back.c_oflag & OPOST) != 0 ||
      cfgetospeed(&back) != code || cfgetispeed(&back) != code) {
    error = "The serial port " + Path + " did not take the settings (" + std::to_string(baud) +
            " baud, 8 data bits, no parity, 2 stop bits).";
    return false;
  }
  Baud = baud;
  return true;
}

// May be called with no port open. The saved settings go back while the descriptor is still valid;
// Gone is left as it is, so a loss can still be seen afterwards.
void TermiosSerial::Close() {
  if (Handle < 0) return;
  // Cleared first, so a fatal signal later in the close cannot act on a number that is already
  // closed or reused.
  FatalRestoreFd = -1;
  if (HaveSaved) {
    ::tcsetattr(Handle, TCSANOW, &Saved);
    HaveSaved = false;
  }
  if (HaveSavedSerial && LowLatencySet) {
    serial_struct serial{};
    if (::ioctl(Handle, TIOCGSERIAL, &serial) == 0) {
      // Only the low-latency bit comes from the saved flags; the others keep their present values.
      serial.flags = (serial.flags & ~ASYNC_LOW_LATENCY) | (SavedSerialFlags & ASYNC_LOW_LATENCY);
      ::ioctl(Handle, TIOCSSERIAL, &serial);
    }
  }
  HaveSavedSerial = LowLatencySet = false;
  ::ioctl(Handle, TIOCNXCL);
  ::flock(Handle, LOCK_UN);
  ::close(Handle);
  Handle = -1;
}

bool TermiosSerial::SetSpeed(int baud) {
  if (Handle < 0 || SpeedCode(baud) == 0) return false;
  // The speed already set needs neither a drain nor new settings.
  if (baud == Baud) return true;
  // What is on its way goes out at the old speed first.
  while (::tcdrain(Handle) != 0 && errno == EINTR) {
  }
  std::string error;
  if (!Apply(baud, error)) {
    Error = error;
    return false;
  }
  return true;
}

void TermiosSerial::MarkLost() {
  Gone = true;
}

// Returns true once the driver has taken every byte, which may be before they are on the line.
// After false, some of them may have been sent.
bool TermiosSerial::Write(const std::string& bytes) {
  if (Handle < 0 || Gone) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(Handle, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The output buffer is full: wait for room, never spin.
      pollfd fd{Handle, POLLOUT, 0};
      const int ready = ::poll(&fd, 1, 2000);
      if (ready > 0 && !(fd.revents & (POLLHUP | POLLERR))) continue;
      // Two seconds without room fail this write but do not mark the device as lost.
      if (ready == 0) return false;
    }
    MarkLost();
    return false;
  }
  return true;
}

int TermiosSerial::Available() {
  if (Handle < 0) return 0;
  int count = 0;
  if (::ioctl(Handle, FIONREAD, &count) != 0) {
    if (errno == EIO) MarkLost();
    return 0;
  }
  if (count == 0) {
    // A line that hung up reads as nothing forever: look for the hang-up.
    pollfd fd{Handle, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) MarkLost();
  }
  // Also reached with 0 after a hang-up; Gone tells that apart from a quiet line.
  return count;
}

std::string TermiosSerial::Read(size_t max) {
  if (Handle < 0 || max == 0) return "";
  std::string bytes(max, '\0');
  for (;;) {
    const ssize_t n = ::read(Handle, bytes.data(), max);
    if (n > 0) {
      bytes.resize(static_cast<size_t>(n));
      return bytes;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing is waiting, which is not a loss.
    if (n < 0 && errno == EAGAIN) return "";
    if (n == 0) {
      // Nothing to read: an unplugged adaptor also reads as end of file.
      pollfd fd{Handle, POLLIN, 0};
      if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR))) MarkLost();
      return "";
    }
    MarkLost();
    return "";
  }
}

// False covers a missing port, a passed deadline and a lost device; only the last sets Gone. Bytes
// already waiting give true even when the deadline has passed, since they are looked for first.
bool TermiosSerial::WaitReadable(int64_t deadlineMicros) {
  if (Handle < 0 || Gone) return false;
  for (;;) {
    if (Available() > 0) return true;
    if (Gone) return false;
    const int64_t left = deadlineMicros - NowMicros();
    if (left <= 0) return false;
    pollfd fd{Handle, POLLIN, 0};
    // Rounded up to whole milliseconds: 1 microsecond left waits 1 ms, where rounding down would
    // give 0 and spin until the deadline.
    const int ready = ::poll(&fd, 1, static_cast<int>((left + 999) / 1000));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      MarkLost();
      return false;
    }
    if (ready > 0 && Available() == 0) {
      // Readable but nothing there: the device went away.
      MarkLost();
      return false;
    }
  }
}

bool TermiosSerial::SetRts(bool on) {
  if (Handle < 0) return false;
  int bits = TIOCM_RTS;
  // These calls set or clear only the bits given, so DTR and the other lines keep their state.
  return ::ioctl(Handle, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

// Follows symbolic links, so a by-id name and the /dev name it points to give the same identity. A
// path that cannot be resolved comes back unchanged.
std::string SerialDeviceIdentity(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string identity = real;
  // realpath allocated the buffer with malloc, so it is released here once copied.
  std::free(real);
  return identity;
}

std::vector<std::string> ListSerialPorts() {
  return ListSerialPortsUnder("");
}

// root goes before the paths that are read but not into the lines, so a copy of the tree under
// another directory still lists as /dev names.
std::vector<std::string> ListSerialPortsUnder(const std::string& root) {
  std::vector<std::string> lines;
  for (const std::string& name : DirectoryNames(root + "/sys/class/tty")) {
    const std::string base = root + "/sys/class/tty/" + name;
    const std::string device = base + "/device";
    if (LinkTarget(device).empty()) continue;  // virtual terminals and ptys have none
    // The link's last part is the driver's name: a target ending in "drivers/ftdi_sio" gives
    // "ftdi_sio".
    std::string driver = BaseName(LinkTarget(device + "/driver"));
    // Legacy 8250 ports exist whether or not a UART is fitted: only those with one are listed.
    if (driver == "serial8250" || driver == "port") {
      // The kernel gives type 0 to a port where it found no UART.
      const std::string type = ReadLine(base + "/type");
      if (type.empty() || type == "0") continue;
    }
    std::string line = "/dev/" + name;
    if (!driver.empty()) line += "  driver " + driver;
    // A USB adaptor: its product and maker sit a few levels up in the device tree.
    std::string dir = device;
    // Looks at the device itself and then at three parents, and stops at the first with a product
    // name. The system follows the device link before each "/..", so the climb goes through the
    // real device tree.
    for (int up = 0; up < 4; ++up) {
      const std::string product = ReadLine(dir + "/product");
      if (!product.empty()) {
        const std::string maker = ReadLine(dir + "/manufacturer");
        line += "  " + (maker.empty() ? product : maker + " " + product);
        break;
      }
      dir += "/..";
    }
    lines.push_back(line);
  }
  for (const std::string& name : DirectoryNames(root + "/dev/serial/by-id")) {
    const std::string link = "/dev/serial/by-id/" + name;
    const std::string target = LinkTarget(root + link);
    // A target of "../../ttyUSB0" is shown as "-> /dev/ttyUSB0".
    lines.push_back(link + (target.empty() ? "" : "  -> /dev/" + BaseName(target)));
  }
  // Product and maker names come from the adaptor itself: nothing of them may reach the
  // terminal as a control character, nor start a line of its own.
  for (std::string& line : lines) {
    line = TerminalSafeText(line);
    for (char& c : line)
      if (c == '\n' || c == '\t') c = '?';
  }
  // The list is never empty, so a caller can print it as it is; this line is a message, not a
  // port.
  if (lines.empty()) lines.push_back("No serial ports were found.");
  return lines;
}

std::string SerialPortFileStem(const std::string& path) {
  return path;
}
