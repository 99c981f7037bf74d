// The clock service: the monotonic clock, sleeps on it and the local date and time.
#pragma once

#include <cstdint>

class ClockDevice {
 public:
  virtual ~ClockDevice() = default;
  virtual int64_t NowMicros() = 0;  // monotonic
  // Sleeps until the monotonic time; a virtual clock jumps there.
  virtual void SleepUntil(int64_t micros) = 0;
  // Local date and time.
  virtual void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) = 0;
};
