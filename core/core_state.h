// The core's program-wide state: what of the working image is kept somewhere, with the
// bookkeeping of it. ResetCoreState sets it back as at start.
#pragma once

#include <array>
#include <optional>
#include <string>

struct CoreState {
  // The working image as far as it is kept somewhere (a file, the radio), address by address:
  // taken when an image is loaded, read or saved, and for the addresses a write stored.
  // Nothing is at stake before the first opening form has loaded an image.
  bool SafeImageKept = false;
  std::array<std::string, 256> SafeImage;
  // The bytes of a damaged configuration file that the user has been told of, so that the
  // start and the opening form, reading the same file, tell it once.
  std::optional<std::string> ToldConfigurationDamage;
};
extern CoreState Core;

// The core's state as at start.
void ResetCoreState();

// The whole working image is kept somewhere now (loaded, read or saved).
void KeepWorkingImageSafe();
// The addresses where the working image holds what buffer `buffer` holds are kept (the file
// image after a load: those bytes are in the file).
void KeepSafeWhereBufferMatches(int buffer);
// The addresses the last write stored are kept in the radio.
void KeepWrittenAddressesSafe();
// True when the working image holds changes that were neither saved nor programmed.
bool UnsavedChanges();
