/*
 * Passes calls on to TheRealClock, except that BatchClock can drop one sleep; JumpClock takes only
 * the date from it.
 */
#include "platform/batch_clock.h"

#include "platform/real_platform.h"

int64_t BatchClock::NowMicros() {
  return TheRealClock.NowMicros();
}

void BatchClock::SleepUntil(int64_t micros) {
  if (SkipNextWait) {
    // Cleared before returning, so one request skips a single wait.
    SkipNextWait = false;
    return;
  }
  TheRealClock.SleepUntil(micros);
}

void BatchClock::Today(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  TheRealClock.Today(year, month, day, hour, minute, second);
}

void JumpClock::Today(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  TheRealClock.Today(year, month, day, hour, minute, second);
}
