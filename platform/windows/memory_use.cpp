// Free memory figures on Windows: the system's available memory, the process's address space
// left, and the main thread's stack left. Windows keeps no data limit on a process.
#include "platform/memory_use.h"

#include <windows.h>

#include <malloc.h>

bool ReadMemoryFigures(MemoryFigures& figures) {
  figures = MemoryFigures{};
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    figures.SystemAvailable = static_cast<int64_t>(status.ullAvailPhys);
    // What the process may still take: its commit limit's share left, within its address space.
    const uint64_t virtualLeft = status.ullAvailVirtual;
    const uint64_t commitLeft = status.ullAvailPageFile;
    figures.DataLeft = static_cast<int64_t>(virtualLeft < commitLeft ? virtualLeft : commitLeft);
  }
  // The heap's free blocks: the C runtime's heap walked.
  _HEAPINFO entry{};
  entry._pentry = nullptr;
  int64_t freeBytes = 0;
  int walked = 0;
  while (_heapwalk(&entry) == _HEAPOK && walked < 1000000) {
    if (entry._useflag == _FREEENTRY) freeBytes += static_cast<int64_t>(entry._size);
    ++walked;
  }
  figures.HeapFree = walked > 0 ? freeBytes : -1;
  // The stack: from here down to the start of the region reserved for the thread's stack.
  volatile char here = 0;
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(const_cast<char*>(&here), &region, sizeof region) == sizeof region) {
    const auto current = reinterpret_cast<uintptr_t>(&here);
    const auto base = reinterpret_cast<uintptr_t>(region.AllocationBase);
    if (base != 0 && current > base) figures.StackLeft = static_cast<int64_t>(current - base);
  }
  return figures.HeapFree >= 0 || figures.DataLeft >= 0 || figures.SystemAvailable >= 0 ||
         figures.StackLeft >= 0;
}
