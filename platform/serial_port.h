// The real serial port over termios (on Windows the COM port of platform/windows/com_serial.h),
// and the list of the machine's serial ports.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_device.h"

// Puts the settings found back on the port that is open, from a fatal-signal handler (only
// async-signal-safe calls); nothing when no port is open.
void RestoreSerialAfterFatal();

#ifdef _WIN32
#include "platform/windows/com_serial.h"
#else
#include <termios.h>

// A tty opened raw, 8 data bits, no parity, 2 stop bits, no flow control, exclusive (flock and
// TIOCEXCL), at 1200 baud. The settings found are put back on Close.
class TermiosSerial : public SerialDevice {
 public:
  ~TermiosSerial() override { Close(); }
  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return Handle >= 0; }
  bool SetSpeed(int baud) override;
  int Speed() const override { return Baud; }
  bool Write(const std::string& bytes) override;
  int Available() override;
  std::string Read(size_t max) override;
  bool WaitReadable(int64_t deadlineMicros) override;
  bool SetRts(bool on) override;
  bool Lost() const override { return Gone; }
  int Fd() const override { return Handle; }
  // The reason of the last failure after Open ("" when none).
  const std::string& LastError() const { return Error; }

 private:
  bool Apply(int baud, std::string& error);
  void MarkLost();
  int Handle = -1;
  int Baud = 1200;
  bool Gone = false;
  bool HaveSaved = false;
  termios Saved{};
  bool HaveSavedSerial = false;
  bool LowLatencySet = false;
  int SavedSerialFlags = 0;
  std::string Path;
  std::string Error;
};

extern TermiosSerial TheSerialPort;
#endif

// Text for `bexprog --list-ports`: one line per serial device of /sys/class/tty that has a
// device behind it (with its driver, and the product and maker of USB adaptors), then the
// /dev/serial/by-id names and what they point at; on Windows one line per port of the system's
// list of serial ports, by number ("COM3  \Device\USBSER000"). Says so when none was found.
std::vector<std::string> ListSerialPorts();
#ifndef _WIN32
// The same for the tree under `root` ("" is the machine itself), for tests.
std::vector<std::string> ListSerialPortsUnder(const std::string& root);
#endif
// The device a port path names, every link followed (/dev/serial/by-id/... gives /dev/ttyUSB0;
// on Windows "com7" and "\\.\COM7" give "\\.\COM7"); the path itself when it cannot be
// followed. Two paths of one device give the same text.
std::string SerialDeviceIdentity(const std::string& path);
// What a file named after the port starts with: the path itself here; on Windows "COM7" for
// every spelling of COM7 (the file layer marks a name Windows keeps for a device).
std::string SerialPortFileStem(const std::string& path);
// The message for an open that failed with `err` (errno, or the Windows error code) on `path`
// (what to do about it included).
std::string SerialOpenError(const std::string& path, int err);
