// Free memory figures of the running program and of the system it runs on, for the memory
// display: the four kinds of memory the program may still take.
#pragma once

#include <cstdint>

struct MemoryFigures {
  int64_t HeapFree = -1;         // bytes the program's heap holds free for its next blocks
  int64_t DataLeft = -1;         // bytes the program's data may still grow by under its limit
  bool DataUnlimited = false;    // the data has no limit, so DataLeft is not known
  int64_t SystemAvailable = -1;  // bytes the system can still give out (MemAvailable)
  int64_t StackLeft = -1;        // bytes between the current stack depth and the stack limit
  bool StackUnlimited = false;   // the stack has no limit, so StackLeft is not known
};

// Reads the four figures; a figure that cannot be read stays -1. False when none could be read.
bool ReadMemoryFigures(MemoryFigures& figures);
