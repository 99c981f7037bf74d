// The printer service: finished print jobs to the two printer ports.
#pragma once

#include <string>

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Whether destination `port` (1 or 2) can take a job now.
  virtual bool Ready(int port) = 0;
  // Sends one finished job (bytes as they are) to the destination; false with a reason on failure.
  virtual bool Print(int port, const std::string& job, std::string& error) = 0;
  // After Ready or Print failed: what the machine lacks to print at all, for the user to
  // install (empty when the printer itself is the trouble, or nothing is known to be missing).
  virtual std::string MissingSoftware() const { return ""; }
};
