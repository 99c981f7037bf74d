// Memory figures of the running program and of the system it runs on, for the memory display.
#pragma once

#include <cstdint>

struct MemoryFigures {
  int64_t SystemAvailable = -1;  // bytes the system can still give out (MemAvailable)
  int64_t ResidentBytes = -1;    // this program's resident size (VmRSS)
  int64_t HeapInUse = -1;        // bytes of the heap handed out and not yet freed
  int64_t StackLeft = -1;        // bytes between the current stack depth and the stack limit
  bool StackUnlimited = false;   // the stack has no limit, so StackLeft is not known
};

// Reads the four figures; a figure that cannot be read stays -1. False when none could be read.
bool ReadMemoryFigures(MemoryFigures& figures);
