// Shared pieces of the fuzz programs: a scratch working directory made once per process, the
// headless platform on a virtual clock (no real time passes, so every wait ends), and the
// program-wide state reset before each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/headless.h"

// The fuzz input as bytes.
inline std::string FuzzBytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The headless services every target runs on. Begin() resets the program-wide state, points
// the platform at these services, makes the scratch directory the working directory (created
// on the first call, removed when the process ends) and empties it.
struct FuzzPlatform {
  VirtualClockDevice Clock;
  HeadlessTerminal Terminal{Clock};
  RecordingSpeaker Speaker;
  FilePrinter Printer;
  RecordingShell Shell;
  void Begin();
};
extern FuzzPlatform Fuzz;

// The scratch directory (ends in "/").
const std::string& ScratchDirectory();
// Writes a file into the working directory; aborts when it cannot (a broken harness).
void WriteScratchFile(const std::string& name, const std::string& bytes);
// Removes every file of the working directory.
void ClearScratch();
// Upper bound on the bytes a file target passes on: a few megabytes, well past any file the
// program is given, so that a fault only a long file shows (a hang, a quadratic step) is
// within reach. The targets that read a stream of keys or line bytes keep caps of their own.
constexpr size_t FuzzMaxInput = size_t{4} << 20;
// The cap of the targets that read a stream of events.
constexpr size_t FuzzMaxEvents = size_t{1} << 16;
