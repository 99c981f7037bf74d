// The clocks of batch work: the real clock with a wait that can be let go, and a clock that
// jumps to every time it is asked to sleep until.
#pragma once

#include <cstdint>

#include "platform/clock_device.h"

// The real clock; when SkipNextWait is set, the next sleep returns at once and clears it.
class BatchClock : public ClockDevice {
 public:
  bool SkipNextWait = false;
  int64_t NowMicros() override;
  void SleepUntil(int64_t micros) override;
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override;
};

// A clock that starts at 0 and jumps forward to every time slept until; the date is the real one.
class JumpClock : public ClockDevice {
 public:
  int64_t Now = 0;
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override {
    if (micros > Now) Now = micros;
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override;
};
