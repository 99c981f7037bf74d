/*
 * Converts first-family parameters between stored bytes and shown units. The tick, text and
 * rate-to-bytes functions only calculate, while SignallingRateText and the scan dwell pair work
 * directly on the working image.
 */
#include "model/parameter_units.h"

#include <cstdio>

#include "model/image.h"
#include "model/image_fields.h"
#include "model/numbers.h"

namespace {
constexpr double RateDividend = 83333.333333333333;
}  // namespace

long long TicksToMs(long long value) {
  return RoundHalfEven(static_cast<double>(value) * 1000.0 / 60.0);
}

long long MsToTicks(long long ms) {
  return RoundHalfEven(static_cast<double>(ms) * 60.0 / 1000.0);
}

std::string SingleText(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

bool SignallingRateBytes(long long rate, long long& divider, long long& byte39) {
  if (rate < LowestSignallingRate || rate > HighestSignallingRate) return false;
  // Rate 1200 gives 69.44, stored as 69, and a byte 39 of 120. Rate 1 would need 83333, too much
  // for two bytes, and rate 2555 would round 255.5 up to 256, too much for one.
  divider = RoundHalfEven(RateDividend / static_cast<double>(rate));
  byte39 = RoundHalfEven(static_cast<double>(rate) * 6.0 / 60.0);
  return divider >= 1 && divider <= 0xFFFF && byte39 >= 0 && byte39 <= 0xFF;
}

std::string SignallingRateText() {
  std::string divider = ImageByte(FirstFamilyImage::SignallingRateDivider.At()) +
                        ImageByte(FirstFamilyImage::SignallingRateDivider.At() + 1);
  const int code = HexValue(divider);
  if (code == 0) return "";
  return SingleText(500000.0f / (6.0f * static_cast<float>(code)));
}

int ScanDwellSteps(int systemType) {
  const int byte32 = ImageByteValue(FirstFamilyImage::ScanDwell.Address);
  if (systemType == 2) return byte32;
  // Searching from the top lets the highest bit win: 0x14 has bits 4 and 2 set and gives 5.
  for (int bit = 7; bit >= 0; --bit)
    if (byte32 & (1 << bit)) return bit + 1;
  return 1;
}

void StoreScanDwellSteps(long long steps, int systemType) {
  if (steps == 0) steps = 1;
  if (systemType == 2) {
    SetImageByteValue(FirstFamilyImage::ScanDwell.Address, steps);
    return;
  }
  // Keeps the shift inside one byte: 3 steps store 0x04, 8 store 0x80.
  if (steps < 1) steps = 1;
  if (steps > 8) steps = 8;
  SetImageByteValue(FirstFamilyImage::ScanDwell.Address, 1LL << (steps - 1));
}
