// Memory figures from /proc, the allocator and the stack limit.
#include "platform/memory_use.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The value in kB of a "Name:   1234 kB" line of a /proc status file, in bytes; -1 when absent.
int64_t KilobyteLine(const char* path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() ||
        line[name.size()] != ':')
      continue;
    std::istringstream fields(line.substr(name.size() + 1));
    int64_t kilobytes = -1;
    if (fields >> kilobytes && kilobytes >= 0) return kilobytes * 1024;
    return -1;
  }
  return -1;
}

// The address where the main thread's stack starts (field 28 of /proc/self/stat), or 0.
uintptr_t StackStart() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in field 2 is in parentheses and may hold blanks: count after its end.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // Field 3 is the first after the name; field 28 is the 26th after it.
  for (int k = 3; k < 28; ++k)
    if (!(fields >> field)) return 0;
  unsigned long long start = 0;
  if (!(fields >> start)) return 0;
  return static_cast<uintptr_t>(start);
}

}  // namespace

bool ReadMemoryFigures(MemoryFigures& figures) {
  figures = MemoryFigures{};
  figures.SystemAvailable = KilobyteLine("/proc/meminfo", "MemAvailable");
  figures.ResidentBytes = KilobyteLine("/proc/self/status", "VmRSS");

  const struct mallinfo2 heap = mallinfo2();
  // Small blocks from the arenas plus large blocks the allocator maps on their own.
  // A program that has run at all holds heap; a total of 0 means another allocator (a memory
  // checker's) stands in for the system's and its figure is not known.
  const int64_t inUse = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
  figures.HeapInUse = inUse > 0 ? inUse : -1;

  struct rlimit limit {};
  const uintptr_t start = StackStart();
  volatile char here = 0;
  const uintptr_t current = reinterpret_cast<uintptr_t>(&here);
  if (getrlimit(RLIMIT_STACK, &limit) == 0) {
    if (limit.rlim_cur == RLIM_INFINITY) {
      figures.StackUnlimited = true;
    } else if (start != 0 && start >= current) {
      // The stack grows down from its start; what it has used is the distance to here.
      const uint64_t used = start - current;
      const uint64_t total = limit.rlim_cur;
      figures.StackLeft = used < total ? static_cast<int64_t>(total - used) : 0;
    }
  }
  return figures.SystemAvailable >= 0 || figures.ResidentBytes >= 0 || figures.HeapInUse >= 0 ||
         figures.StackLeft >= 0;
}
