// The real clock on Windows: the performance counter, sleeps to the millisecond and the local
// date and time.
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "platform/real_platform.h"
#include "platform/real_platform_internal.h"
#include "platform/terminal.h"
#include "platform/windows/console_wait.h"

RealClock TheRealClock;

namespace {

// Windows times sleeps and the timeouts of waits in steps of its timer, 15.6 ms unless a
// program asks for finer ones: the program asks for 1 ms steps while it runs, so that the
// radio link's waits (the echo of each byte, the pauses between stores) end when they should.
struct TimerSteps {
  TimerSteps() { Fine = timeBeginPeriod(1) == TIMERR_NOERROR; }
  ~TimerSteps() {
    if (Fine) timeEndPeriod(1);
  }
  bool Fine = false;
};

const TimerSteps TheTimerSteps;

}  // namespace

int64_t RealClock::NowMicros() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  const int64_t ticks = count.QuadPart;
  // Whole seconds and the rest apart, so that the product never overflows.
  return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

void RealClock::SleepUntil(int64_t micros) {
  // A sleep is timed to the millisecond and ends early for an end request, which is acted on
  // (it may end the program); then the sleep goes on to the same end.
  HANDLE endRequest = ConsoleWait::EndRequestEvent();
  for (int64_t now = NowMicros(); now < micros; now = NowMicros()) {
    const auto ms = static_cast<DWORD>((micros - now + 999) / 1000);
    if (endRequest == nullptr) {
      Sleep(ms);
    } else if (WaitForSingleObject(endRequest, ms) == WAIT_OBJECT_0) {
      HandleTerminalSignals();
    }
  }
}

void RealClock::Today(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  year = local.wYear;
  month = local.wMonth;
  day = local.wDay;
  hour = local.wHour;
  minute = local.wMinute;
  second = local.wSecond;
}

int64_t RealPlatformInternal::MonotonicMs() {
  return TheRealClock.NowMicros() / 1000;
}
