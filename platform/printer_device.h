// The printer service: finished print jobs to the two printer ports.
#pragma once

#include <string>

// Whether a printer destination names a print queue: "" the default queue (name left empty),
// "queue:NAME" the queue NAME; any other destination is a device or file path.
inline bool IsPrintQueue(const std::string& destination, std::string& name) {
  if (destination.empty()) {
    name.clear();
    return true;
  }
  if (destination.rfind("queue:", 0) != 0) return false;
  name = destination.substr(6);
  return true;
}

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
