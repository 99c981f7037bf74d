// The waits of the input procedures (platform_io.cpp) that the system does: on descriptors,
// and a sleep on the steady clock when no clock service is installed.
#pragma once

#include <cstdint>

// Waits until one of the three descriptors (-1 ones are left out) can be read, or timeoutMs
// passes (-1: no time limit). A signal ends the wait early.
void WaitForReadableDescriptors(int terminalFd, int signalFd, int serialFd, int timeoutMs);
// Sleeps until the steady clock (std::chrono::steady_clock, in microseconds) reaches `until`;
// an interrupted sleep goes on to the same end.
void SleepSteadyUntil(int64_t until);
