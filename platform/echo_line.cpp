/*
 * Written bytes go into a queue, each repeated Echoes times, and Read takes them from the front:
 * with Echoes 2, "AB" queues "AABB".
 */
#include "platform/echo_line.h"

#include "platform/clock_device.h"
#include "platform/services.h"

bool EchoLine::Write(const std::string& bytes) {
  for (char c : bytes) Queue += std::string(static_cast<size_t>(Echoes), c);
  return true;
}

std::string EchoLine::Read(size_t max) {
  const std::string got = Queue.substr(0, max);
  Queue.erase(0, got.size());
  return got;
}

bool EchoLine::WaitReadable(int64_t deadlineMicros) {
  if (!Queue.empty()) return true;
  Platform.Clock->SleepUntil(deadlineMicros);
  return false;
}
