// The waits of the input procedures on Windows. A console or serial port is waited for by the
// terminal itself (its PollUntil); there are no descriptors to wait on here.
#include "platform/descriptor_wait.h"

#include <windows.h>

#include <chrono>

namespace {

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void WaitForReadableDescriptors(int, int, int, int timeoutMs) {
  if (timeoutMs > 0) Sleep(static_cast<DWORD>(timeoutMs));
}

void SleepSteadyUntil(int64_t until) {
  for (int64_t now = SteadyNow(); now < until; now = SteadyNow())
    Sleep(static_cast<DWORD>((until - now + 999) / 1000));
}
