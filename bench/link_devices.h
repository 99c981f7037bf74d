// What the benchmarks that drive the radio link in-process share: a terminal that shows nothing
// and sleeps out its waits, the answer of a user who presses on at every question, and the
// folder the benchmark program (and bexsim beside it) was run from.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal_device.h"

class IdleTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>&, int timeoutMs) override {
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
  }
};

// The questions of the write (the tuning range, the closing spacebar) answered at once, as a
// user who presses on: the wait for a key is no part of the link's time.
inline bool PressOn(std::string& answer) {
  answer = " ";
  return true;
}

inline std::string ExeDirectory() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}
