// The waits of the input procedures on a POSIX system: poll() and clock_nanosleep().
#include "platform/descriptor_wait.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

void WaitForReadableDescriptors(int terminalFd, int signalFd, int serialFd, int timeoutMs) {
  pollfd fds[3] = {{terminalFd, POLLIN, 0}, {signalFd, POLLIN, 0}, {serialFd, POLLIN, 0}};
  ::poll(fds, 3, timeoutMs);
}

void SleepSteadyUntil(int64_t until) {
  timespec ts{until / 1000000, static_cast<long>((until % 1000000) * 1000)};
  // steady_clock is CLOCK_MONOTONIC on Linux; an interrupted sleep goes on to the same end.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}
