// Radio link speed: a full memory dump, a full write (WriteAll) and the write with its read-back
// against bexsim with pacing on,
// through the real serial port. Each figure is the measured time divided by the protocol floor:
// the fixed pauses the exchange prescribes plus the wire time of every character sent and
// echoed at 1200 baud, 8N2. Also the CPU the program uses during the write.
//
//   bench_radio_link    (bexsim is taken from beside this program)
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "model/image.h"
#include "model/program_state.h"
#include "platform/clock_device.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sim_radio.h"
#include "platform/sound.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_back.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "tools/bexsim_launcher.h"

namespace {

class SteadyClock : public ClockDevice {
 public:
  int64_t NowMicros() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(int64_t micros) override {
    const int64_t now = NowMicros();
    if (micros > now) std::this_thread::sleep_for(std::chrono::microseconds(micros - now));
  }
  void Today(int& year, int& month, int& day, int& hour, int& minute, int& second) override {
    year = 2024, month = 3, day = 15, hour = 12, minute = 0, second = 0;
  }
};

class IdleTerminal : public TerminalDevice {
 public:
  void Present(const TextScreen&) override {}
  void Poll(std::deque<InputEvent>&, int timeoutMs) override {
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
  }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// The floor of one echo-checked command of n characters: the flush pause, each character sent
// and echoed plus the pause after it, the pause before the CR, the CR sent and echoed.
double CommandFloor(int n, double c) {
  return 0.100 + n * (2 * c + 0.004) + 0.012 + 2 * c;
}

std::string ExeDirectory() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

int main() {
  const std::string bexsim = ExeDirectory() + "/bexsim";
  BexsimProcess sim;
  if (!sim.Start(bexsim, {"--model", "11", "--pace"})) {
    std::fprintf(stderr, "bench_radio_link: cannot start %s\n", bexsim.c_str());
    return 1;
  }
  const std::string path = sim.Path;

  SteadyClock clock;
  IdleTerminal terminal;
  TermiosSerial port;
  Platform.Clock = &clock;
  Platform.Terminal = &terminal;
  Platform.Serial = &port;
  SoundEnabled = false;
  ResetImageStore();
  const char* digits = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    const int v = (a * 7 + 3) & 0xFF;
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }
  Program.Site.ComDevice[1] = path;
  Program.ModelNumber = 11;
  Program.SystemType = 2;
  OpenRadioPort();
  if (!Program.RadioStatus) {
    std::fprintf(stderr, "bench_radio_link: cannot open %s\n", path.c_str());
    return 1;
  }
  bool status = WakeRadio();
  if (!status) {
    std::fprintf(stderr, "bench_radio_link: the simulated radio did not answer\n");
    return 1;
  }
  const double c = 11.0 / 1200.0;  // one character on the line

  // A full read: "G", its echo and 255 pairs of hex digits.
  auto start = std::chrono::steady_clock::now();
  status = DumpImage();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double readFloor = 0.100 + 2 * c + 2 * 255 * c;
  std::printf("full read: %.3f s, floor %.3f s, ratio %.3f (goal <= 1.05)%s\n", seconds, readFloor,
              seconds / readFloor, status ? "" : " [dump failed]");

  // A full write of model 11 (mobile adaptor, system type 2, user level 0).
  Program.RadioStatus = true;
  const std::vector<int> lengths{15, 3 + 2 * 39, 3 + 2 * 188, 3 + 2 * 10, 3 + 2 * 1, 3 + 2 * 4};
  double writeFloor = 0;
  for (int n : lengths) writeFloor += CommandFloor(n, c);
  const double cpuStart = CpuSeconds();
  start = std::chrono::steady_clock::now();
  WriteAll();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("WriteAll: %.3f s, floor %.3f s, ratio %.3f (goal <= 1.05)%s\n", seconds, writeFloor,
              seconds / writeFloor, Program.RadioStatus ? "" : " [write failed]");
  std::printf("CPU during WriteAll: %.2f%% of one core (goal < 5%%)\n", 100.0 * cpu / seconds);

  // The same write followed by its read-back and comparison, as the full-screen program runs
  // it: the floor is the write's floor plus the full read's.
  BeginRadioOperation();
  Program.RadioStatus = true;
  start = std::chrono::steady_clock::now();
  WriteAll();
  const bool written = Program.RadioStatus;
  const bool held = written && CheckWhatRadioHolds();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("WriteAll + read-back: %.3f s, floor %.3f s, ratio %.3f (goal <= 1.03)%s\n", seconds,
              writeFloor + readFloor, seconds / (writeFloor + readFloor),
              held ? "" : " [write or read-back failed]");

  port.Close();
  sim.Stop();
  return 0;
}
