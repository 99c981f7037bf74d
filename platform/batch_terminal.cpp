/*
 * Hands screens and polls to the batch run's hooks, then waits when no hook ends the poll.
 */
#include "platform/batch_terminal.h"

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/serial_device.h"
#include "platform/services.h"

void BatchTerminal::Present(const TextScreen&) {
  if (OnPresent != nullptr) OnPresent();
}

void BatchTerminal::Poll(std::deque<InputEvent>& events, int timeoutMs) {
  // Events added by a hook that returns false stay queued, and the wait still follows.
  if (OnPoll != nullptr && OnPoll(events)) return;
  if (timeoutMs <= 0) return;
  const int64_t until = NowMicros() + int64_t{timeoutMs} * 1000;
  SerialDevice* serial = Platform.Serial;
  // A closed or lost line falls back to the clock.
  if (serial != nullptr && serial->IsOpen() && !serial->Lost()) {
    serial->WaitReadable(until);
  } else if (Platform.Clock != nullptr) {
    Platform.Clock->SleepUntil(until);
  }
}
