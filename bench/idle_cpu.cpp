// Idle CPU: starts the built bexprog on a pseudo-terminal (80 x 25), lets it reach a screen that
// waits for input, then measures its CPU time over a few seconds from /proc/<pid>/stat and
// prints the share of one core. Usage: bench_idle_cpu [path/to/bexprog] [seconds]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/proc_figures.h"

namespace {

// Reads and drops what the program draws, for `ms` milliseconds.
void Drain(int master, int ms) {
  char buffer[4096];
  pollfd fd{master, POLLIN, 0};
  while (::poll(&fd, 1, ms) > 0) {
    if (::read(master, buffer, sizeof buffer) <= 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // By default the bexprog beside this program (both land in the build tree's top folder).
  const std::string program =
      argc > 1
          ? argv[1]
          : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bexprog").string();
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const std::string dir = "/tmp/bex-idle-" + std::to_string(::getpid());
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::mkdir(dir.c_str(), 0755);
    if (::chdir(dir.c_str()) != 0) _exit(126);
    ::execl(program.c_str(), program.c_str(), "--simulate", static_cast<char*>(nullptr));
    _exit(127);
  }
  Drain(master, 2000);  // start-up, first screen
  const long before = CpuTicks(pid);
  char buffer[4096];
  const int64_t endMs = static_cast<int64_t>(seconds) * 1000;
  for (int64_t waited = 0; waited < endMs; waited += 100) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 100) > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;
  }
  const long after = CpuTicks(pid);
  ::kill(pid, SIGTERM);
  Drain(master, 500);
  ::waitpid(pid, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (before < 0 || after < 0) {
    std::fprintf(stderr, "bexprog ended before it was measured\n");
    return 1;
  }
  const double percent = 100.0 * static_cast<double>(after - before) /
                         static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
  std::printf("%.2f %% of one core while idle (%d s at a waiting screen)\n", percent, seconds);
  return 0;
}
