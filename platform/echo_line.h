// A serial line that echoes every byte at once, Echoes times (twice behind a portable adaptor).
// On a jumping clock the write sequences run on it to learn what they would store, in no time.
#pragma once

#include <string>

#include "platform/serial_device.h"

class EchoLine : public SerialDevice {
 public:
  int Echoes = 1;
  std::string Queue;  // the echoes not yet read
  bool Open(const std::string&, std::string&) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool SetSpeed(int) override { return true; }
  int Speed() const override { return 1200; }
  bool Write(const std::string& bytes) override;
  int Available() override { return static_cast<int>(Queue.size()); }
  std::string Read(size_t max) override;
  // Waits on the platform's clock when nothing is queued: no echo comes later.
  bool WaitReadable(int64_t deadlineMicros) override;
  bool SetRts(bool) override { return false; }
  bool Lost() const override { return false; }
};
