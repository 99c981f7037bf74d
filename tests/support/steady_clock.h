// A clock of real time for runs against the simulated radio on a pseudo-terminal: the steady
// clock's microseconds and real sleeps, and a fixed day (15-03-2024 12:00) so that what a write
// stamps is the same in every run.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/clock_device.h"

class SteadyClock : public ClockDevice {
 public:
  int64_t NowMicros() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(int64_t micros) override {
    const int64_t now = NowMicros();
    if (micros > now) std::this_thread::sleep_for(std::chrono::microseconds(micros - now));
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override {
    year = 2024, month = 3, day = 15, hour = 12, minute = 0, second = 0;
  }
};
