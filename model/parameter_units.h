// The units the first family's parameters are shown in and their conversions to and from the
// image's bytes: 60 ms ticks, half-second counts, the signalling rate's divider and single
// precision texts. The parameters screen and the configuration document both use them.
#pragma once

#include <string>

// value × 1000 / 60, rounded: a byte counted in 60 ms units shown in milliseconds; and back.
long long TicksToMs(long long value);
long long MsToTicks(long long ms);
// A number as shown in single precision with at most seven significant digits.
std::string SingleText(float value);
// The signalling rate: the rates whose divider 83333.3 / rate fits bytes 37-38 and whose
// rate × 6 / 60 fits byte 39, so that what is stored shows back as the rate typed.
constexpr double LowestSignallingRate = 2, HighestSignallingRate = 2554;
// The divider of bytes 37-38 and the byte 39 of a rate; false when either does not fit.
bool SignallingRateBytes(long long rate, long long& divider, long long& byte39);
// The rate bytes 37-38 hold, as the parameters screen shows it; blank for a divider of 0.
std::string SignallingRateText();
// The scan dwell in half seconds: on system type 2 byte 32 is the count itself, else the
// highest set bit of byte 32 (bit n: n + 1 half seconds, none set: 1).
int ScanDwellSteps(int systemType);
// Stores a count of half seconds (0 taken as 1): itself on system type 2, else as one bit of
// eight (held to 1..8).
void StoreScanDwellSteps(long long steps, int systemType);
