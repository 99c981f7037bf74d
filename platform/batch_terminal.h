// The headless terminal of a batch run: it draws nothing and reads no keys. The batch run looks
// at the screen through its hooks, answers a waiting prompt through them, and otherwise the
// terminal waits on the serial line (or the clock) for as long as the poll may wait.
#pragma once

#include <deque>

#include "platform/terminal_device.h"

class BatchTerminal : public TerminalDevice {
 public:
  // Called for every screen shown.
  void (*OnPresent)() = nullptr;
  // Called first in every poll; may add events. When it returns true the poll returns at once.
  bool (*OnPoll)(std::deque<InputEvent>& events) = nullptr;
  void Present(const TextScreen& screen) override;
  void Poll(std::deque<InputEvent>& events, int timeoutMs) override;
};
