// The serial service: the line to the radio's programming adaptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Opens raw 8N2 at 1200 baud, exclusive. On failure returns false with a message for the user.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Drains the output, then switches the line speed (600 or 1200).
  virtual bool SetSpeed(int baud) = 0;
  virtual int Speed() const = 0;
  // Writes bytes unchanged; false when the device failed (unplugged).
  virtual bool Write(const std::string& bytes) = 0;
  // Bytes waiting to be read (never waits).
  virtual int Available() = 0;
  // Reads up to `max` waiting bytes without waiting; "" when none.
  virtual std::string Read(size_t max) = 0;
  // Waits until at least one byte is waiting or the monotonic deadline passes.
  virtual bool WaitReadable(int64_t deadlineMicros) = 0;
  // Modem control line RTS; false when the device has no modem lines.
  virtual bool SetRts(bool on) = 0;
  // True after the device went away (EIO, hang-up); cleared by Open.
  virtual bool Lost() const = 0;
  virtual int Fd() const { return -1; }
  // For a port without a descriptor (in-process): when the next byte towards the program
  // arrives on the monotonic clock, or -1 when none is on its way.
  virtual int64_t NextArrival() const { return -1; }
};
