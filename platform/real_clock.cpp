// The real clock: the monotonic clock, sleeps on it and the local date and time.
#include "platform/real_platform.h"

#include <time.h>

#include <cerrno>

#include "platform/real_platform_internal.h"
#include "platform/terminal.h"

RealClock TheRealClock;

int64_t RealClock::NowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

void RealClock::SleepUntil(int64_t micros) {
  timespec ts{};
  ts.tv_sec = micros / 1000000;
  ts.tv_nsec = (micros % 1000000) * 1000;
  // An absolute deadline: a signal in between never makes the sleep end early.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR)
    HandleTerminalSignals();
}

void RealClock::Today(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  const time_t now = ::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

int64_t RealPlatformInternal::MonotonicMs() {
  return TheRealClock.NowMicros() / 1000;
}
