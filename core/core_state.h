// The core's program-wide state: the delay calibration and what of the working image is kept
// somewhere, with the bookkeeping of the latter. Tests reset it with `Core = CoreState{}`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Values of the delay calibration. A millisecond clock times every delay, so the calibration
// keeps its place in the start-up and menu flow but measures nothing.
struct CoreState {
  int32_t DelayLoopCount = 0;
  int DelayRepeat = 1;
  // The working image as far as it is kept somewhere (a file, the radio), address by address:
  // taken when an image is loaded, read or saved, and for the addresses a write stored.
  // Nothing is at stake before the first opening form has loaded an image.
  bool SafeImageKept = false;
  std::array<std::string, 256> SafeImage;
};
extern CoreState Core;

// The whole working image is kept somewhere now (loaded, read or saved).
void KeepWorkingImageSafe();
// The addresses where the working image holds what buffer `buffer` holds are kept (the file
// image after a load: those bytes are in the file).
void KeepSafeWhereBufferMatches(int buffer);
// The addresses the last write stored are kept in the radio.
void KeepWrittenAddressesSafe();
// True when the working image holds changes that were neither saved nor programmed.
bool UnsavedChanges();
