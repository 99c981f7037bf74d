// The real serial port on Windows: a COM port (\\.\COMn) opened exclusively, raw 8N2.
// Included by platform/serial_port.h only; it includes no Windows header, so the layers above
// see none.
#pragma once

#include <string>

#include "platform/serial_device.h"

class ComSerial : public SerialDevice {
 public:
  ~ComSerial() override { Close(); }
  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return Handle != nullptr; }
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

 private:
  void* Handle = nullptr;  // the port's HANDLE
  int Baud = 1200;
  bool Gone = false;
  std::string Path;
  std::string Error;
};

extern ComSerial TheSerialPort;
