// Clock procedures over the clock service. Each reading sets the wake-up deadline of the next
// wait for input at the moment its answer could change (platform/input.h).
#pragma once

#include <cstdint>

int64_t NowMicros();
int64_t NowMs();
// Time-of-day ticks, 18.2 per second, from the monotonic clock.
int64_t ClockTicks();
// Sleeps ms milliseconds on the clock; never returns early.
void SleepMs(int ms);
