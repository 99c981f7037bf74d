// The real clock on Windows: the performance counter, sleeps on waitable timers and the local
// date and time.
#include <windows.h>

#include "platform/real_platform.h"
#include "platform/real_platform_internal.h"
#include "platform/terminal.h"

RealClock TheRealClock;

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
  // A sleep is timed to the millisecond; an end request noted meanwhile is acted on after it.
  for (int64_t now = NowMicros(); now < micros; now = NowMicros()) {
    Sleep(static_cast<DWORD>((micros - now + 999) / 1000));
    HandleTerminalSignals();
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
