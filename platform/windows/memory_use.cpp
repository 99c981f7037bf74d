// Free memory figures on Windows: the C runtime heap's free blocks, what the process may still
// commit (under its job's memory limit when it runs in one with a limit, else under the
// system's commit limit and its own address space), the system's available memory, and the
// main thread's stack left.
#include "platform/memory_use.h"

#include <windows.h>

#include <malloc.h>
#include <psapi.h>

namespace {

// The process's memory limit of the job it runs in; 0 when it has none.
uint64_t JobMemoryLimit() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job,
                                 nullptr))
    return 0;
  const DWORD flags = job.BasicLimitInformation.LimitFlags;
  if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) return job.ProcessMemoryLimit;
  if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) return job.JobMemoryLimit;
  return 0;
}

}  // namespace

bool ReadMemoryFigures(MemoryFigures& figures) {
  figures = MemoryFigures{};
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    figures.SystemAvailable = static_cast<int64_t>(status.ullAvailPhys);
    // What the process may still commit: no more than the system's commit limit has left, nor
    // than its own address space holds.
    const uint64_t virtualLeft = status.ullAvailVirtual;
    const uint64_t commitLeft = status.ullAvailPageFile;
    figures.DataLeft = static_cast<int64_t>(virtualLeft < commitLeft ? virtualLeft : commitLeft);
  }
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  const uint64_t limit = JobMemoryLimit();
  if (limit > 0 && GetProcessMemoryInfo(GetCurrentProcess(),
                                        reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                        sizeof counters)) {
    const uint64_t used = counters.PrivateUsage;
    const int64_t left = used < limit ? static_cast<int64_t>(limit - used) : 0;
    if (figures.DataLeft < 0 || left < figures.DataLeft) figures.DataLeft = left;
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
