// The real serial port on Windows: a COM port opened through the communications functions with
// overlapped I/O, so that a wait for the radio's bytes waits on an event. Included through
// platform/serial_port.h; it names no Windows type, so that other layers may include it.
#pragma once

#include <memory>
#include <string>

#include "platform/serial_device.h"

struct ComSerialState;

// COM1..COM256 ("COM7", "com7" and "\\.\COM7" alike), opened exclusively, raw 8 data bits, no
// parity, 2 stop bits, no flow control, at 1200 baud, reads that never wait. The settings found
// are put back on Close.
class ComSerial : public SerialDevice {
 public:
  ComSerial();
  ~ComSerial() override;
  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override;
  bool SetSpeed(int baud) override;
  int Speed() const override { return Baud; }
  bool Write(const std::string& bytes) override;
  int Available() override;
  std::string Read(size_t max) override;
  bool WaitReadable(int64_t deadlineMicros) override;
  bool SetRts(bool on) override;
  bool Lost() const override { return Gone; }
  // The reason of the last failure after Open ("" when none).
  const std::string& LastError() const { return Error; }
  // An event (a HANDLE) that is set once a byte arrives on the open port, for a wait on the
  // console and the port together; nullptr when no port is open, it went away, or bytes are
  // waiting already (they are for whoever reads the port: a wait that woke for them would
  // spin). The event stays armed until the port reads or is closed.
  void* ArrivalEvent();
  // Puts the settings found back without closing (the end of the program from another thread).
  void RestoreSettings();

 private:
  bool Apply(int baud, std::string& error);
  bool ArmWait();
  void CollectWait(bool wait);
  void MarkLost() { Gone = true; }
  std::unique_ptr<ComSerialState> State;
  int Baud = 1200;
  bool Gone = false;
  std::string Path;
  std::string Error;
};

extern ComSerial TheSerialPort;
