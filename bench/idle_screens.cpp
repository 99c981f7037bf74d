// Waiting costs nothing: runs the built bexprog on an 80 x 25 pseudo-terminal with the simulated
// radio (and the level-1 access code, so terminal mode opens), walks it through the screens
// that wait for a key, and at each one measures over a few seconds its wake-ups per second
// (voluntary context switches from /proc/<pid>/status) and its share of one core (utime +
// stime from /proc/<pid>/stat). Then the latency from a key's arrival to the first byte of its
// screen change, over a run of cursor keys in the channel editor. (Terminal mode is not timed:
// what it shows comes from the radio, after the line's own time.)
// Usage: bench_idle_screens [seconds per screen, default 10] [path/to/bexprog]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/proc_figures.h"

namespace {

int Master = -1;
pid_t Child = -1;

long VoluntarySwitches() {
  std::ifstream status("/proc/" + std::to_string(Child) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  return -1;
}

// What the program wrote since the last call, collected until it was quiet for quietMs.
std::string Drain(int quietMs) {
  std::string out;
  char buffer[4096];
  pollfd fd{Master, POLLIN, 0};
  while (::poll(&fd, 1, quietMs) > 0) {
    const ssize_t n = ::read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

void Send(const std::string& bytes) {
  if (::write(Master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

// Measures the program at the screen it waits on now, reading (and dropping) its output.
void Measure(const char* screen, int seconds) {
  Drain(300);
  const long cpu0 = CpuTicks(Child), switches0 = VoluntarySwitches();
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd fd{Master, POLLIN, 0};
    if (::poll(&fd, 1, 100) > 0 && ::read(Master, buffer, sizeof buffer) <= 0) break;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long cpu1 = CpuTicks(Child), switches1 = VoluntarySwitches();
  if (cpu0 < 0 || cpu1 < 0) {
    std::printf("%-34s bexprog ended before it was measured\n", screen);
    return;
  }
  const double percent = 100.0 * static_cast<double>(cpu1 - cpu0) /
                         static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsed;
  std::printf("%-34s %6.2f wake-ups/s  %6.3f %% of one core\n", screen,
              static_cast<double>(switches1 - switches0) / elapsed, percent);
  std::fflush(stdout);
}

// Sends `key` and times the first byte the program writes back; the key must change the screen.
double LatencyMs(const std::string& key) {
  Drain(150);
  const auto sent = std::chrono::steady_clock::now();
  Send(key);
  pollfd fd{Master, POLLIN, 0};
  if (::poll(&fd, 1, 2000) <= 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const fs::path program =
      argc > 2 ? fs::path(argv[2]) : fs::canonical("/proc/self/exe").parent_path() / "bexprog";
  char pattern[] = "/tmp/bexidleXXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Child = ::forkpty(&Master, nullptr, nullptr, &size);
  if (Child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (Child == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    if (::chdir(work.c_str()) != 0) _exit(126);
    ::execl(program.c_str(), program.c_str(), "--simulate", "--no-bell", "QZX",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  Drain(1500);
  Measure("first-run help page", seconds);
  Send("q");  // the opening form
  Measure("opening form", seconds);
  Send("Y");  // the main menu
  Drain(800);
  Measure("main menu", seconds);
  Send("3");  // the channel editor
  Drain(800);
  Measure("channel editor", seconds);
  // Key to screen: Right and Left in the editor's field move the cursor, a few bytes each.
  std::vector<double> samples;
  int unseen = 0;
  for (int i = 0; i < 40; ++i) {
    const double ms = LatencyMs(i % 2 == 0 ? "\x1b[C" : "\x1b[D");
    if (ms >= 0)
      samples.push_back(ms);
    else
      ++unseen;
  }
  Send("\x1b");  // back to the menu
  Drain(800);
  Send("4");  // the parameters editor
  Drain(800);
  Measure("parameters editor", seconds);
  Send("\x1b");
  Drain(800);
  Send("T");  // terminal mode (user level 1), a silent radio
  Drain(800);
  Measure("terminal mode, silent radio", seconds);
  Send("\x1bq");  // Alt+Q leaves terminal mode
  Drain(500);

  std::sort(samples.begin(), samples.end());
  if (samples.empty()) {
    std::printf("key to screen: no screen change seen\n");
  } else {
    std::printf(
        "key to screen: median %.2f ms, 9 in 10 within %.2f ms, worst %.2f ms over %zu keys",
        samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.back(),
        samples.size());
    if (unseen > 0) std::printf(", %d keys without a screen change", unseen);
    std::printf("\n");
  }
  ::kill(Child, SIGTERM);
  Drain(300);
  ::waitpid(Child, nullptr, 0);
  ::close(Master);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return 0;
}
