// Limits of this process that make a file write fail the way a full disk or a folder that takes
// no new file does, for root as for anyone else.
//
// FileSizeLimit stands in for a full disk: while an object lives, no file of this process may grow
// past a few bytes (writes fail with EFBIG; SIGXFSZ is ignored), which root cannot bypass the way
// it bypasses a read-only directory.
#pragma once

#ifdef _WIN32
// Windows has no process limits of this kind: the objects apply nothing (Applied stays false),
// and the tests that need them are left out of the Windows run (tests/windows/CMakeLists.txt).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long) {}
  bool Applied = false;
};
class NoNewFiles {
 public:
  bool Applied = false;
};
#else
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    Applied = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Applied = false;

 private:
  rlimit Saved{};
  void (*OldHandler)(int) = nullptr;
};

// Stands in for a folder that takes no new file: while an object lives, this process can open
// no further file (open and mkstemp fail with EMFILE); files already open stay usable.
class NoNewFiles {
 public:
  NoNewFiles() {
    getrlimit(RLIMIT_NOFILE, &Saved);
    // The lowest free descriptor: below it every one is taken, so a limit there leaves none.
    const int lowest = ::dup(0);
    if (lowest < 0) return;
    ::close(lowest);
    rlimit limit = Saved;
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    Applied = setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~NoNewFiles() { setrlimit(RLIMIT_NOFILE, &Saved); }
  NoNewFiles(const NoNewFiles&) = delete;
  NoNewFiles& operator=(const NoNewFiles&) = delete;
  bool Applied = false;

 private:
  rlimit Saved{};
};
#endif
