// Free memory figures from /proc, the allocator and the data and stack limits.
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

  const struct mallinfo2 heap = mallinfo2();
  // The free blocks of the arenas, the top of the heap among them. An arena of 0 bytes means
  // another allocator (a memory checker's) stands in for the system's and its figure is not
  // known.
  figures.HeapFree = heap.arena > 0 ? static_cast<int64_t>(heap.fordblks) : -1;

  struct rlimit limit {};
  if (getrlimit(RLIMIT_DATA, &limit) == 0) {
    if (limit.rlim_cur == RLIM_INFINITY) {
      figures.DataUnlimited = true;
    } else {
      // The kernel counts the program's private writable memory against the limit.
      const int64_t data = KilobyteLine("/proc/self/status", "VmData");
      const auto total = static_cast<int64_t>(limit.rlim_cur);
      if (data >= 0) figures.DataLeft = data < total ? total - data : 0;
    }
  }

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
  return figures.HeapFree >= 0 || figures.DataLeft >= 0 || figures.DataUnlimited ||
         figures.SystemAvailable >= 0 || figures.StackLeft >= 0 || figures.StackUnlimited;
}
