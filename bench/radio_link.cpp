// Radio link speed as a user waits for it: a write of the programming menu run as the program
// runs it (the adaptor probe, the identification, the check read, the stores, the read-back)
// against bexsim with pacing on, through the real serial port, each phase timed, then the
// whole command end to end. The stores and the reads are shown as the measured time divided by
// the protocol floor: the fixed pauses the exchange prescribes plus the wire time of every
// character sent and echoed at 1200 baud, 8N2. The store list and its floor come from the
// write-range table. Also the CPU the program uses during the stores.
//
//   bench_radio_link [C|P|B|A]    (B by default; bexsim is taken from beside this program)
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

#include "bench/link_devices.h"
#include "model/image.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/write_ranges.h"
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
#include "tests/support/steady_clock.h"
#include "tools/bexsim_launcher.h"
#include "ui/console.h"

namespace {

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

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor of the stores of a write, from the table: each store sends "S", the address, the
// data in hex and the CR, each character echoed.
double StoresFloor(const std::vector<WriteStep>& steps, double c) {
  double floor = 0;
  for (const WriteStep& s : steps) {
    if (s.Kind == WriteStepKind::AskedStore) continue;  // the question is answered no
    const int n =
        s.Kind == WriteStepKind::FixedCommand ? static_cast<int>(s.Text.size()) : 3 + 2 * s.Count;
    floor += CommandFloor(n, c);
  }
  return floor;
}

void Report(const char* what, double seconds, double floor, const char* goal, bool ok) {
  if (floor > 0)
    std::printf("%-22s %7.3f s, floor %7.3f s, ratio %.3f (goal %s)%s\n", what, seconds, floor,
                seconds / floor, goal, ok ? "" : " [failed]");
  else
    std::printf("%-22s %7.3f s%s\n", what, seconds, ok ? "" : " [failed]");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string letter = argc > 1 ? argv[1] : "B";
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
  Console.Answer = PressOn;
  SoundEnabled = false;
  ResetImageStore();
  const char* digits = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    const int v = (a * 7 + 3) & 0xFF;
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }
  Program.Site.ComDevice[1] = path;
  // The version bounds the models the check read recognises.
  Program.VersionNumber = 29;
  SelectModel(11);
  Program.UserLevel = letter == "A" ? 1 : 0;
  if (!OpenRadioPort().Ok()) {
    std::fprintf(stderr, "bench_radio_link: cannot open %s\n", path.c_str());
    return 1;
  }
  const double c = 11.0 / 1200.0;  // one character on the line
  const double readFloor = 0.100 + 2 * c + 2 * 255 * c;
  const std::vector<WriteStep> steps = WriteStepsFor(CurrentWriteCase(letter[0]));
  const double storesFloor = StoresFloor(steps, c);
  std::printf("write %s of model 11: %zu stores from the write-range table\n", letter.c_str(),
              steps.size());

  // The phases one by one, as the write runs them.
  BeginRadioOperation();
  auto start = std::chrono::steady_clock::now();
  ProbeAdaptor();
  const double probeSeconds = Since(start);
  Report("adaptor probe", probeSeconds, 0, "", true);
  start = std::chrono::steady_clock::now();
  const bool identified = IdentifyRadio() == LinkResult::Done;
  const double identifySeconds = Since(start);
  Report(identified ? "identification" : "identification (none)", identifySeconds, 0, "", true);
  if (!identified) {
    // A radio in operating mode is woken, as the check read does.
    start = std::chrono::steady_clock::now();
    const bool woke = WakeRadio() == LinkResult::Done;
    Report("wake-up", Since(start), 0, "", woke);
    if (!woke) {
      std::fprintf(stderr, "bench_radio_link: the simulated radio did not answer\n");
      return 1;
    }
  }
  start = std::chrono::steady_clock::now();
  const bool checkRead = DumpRadioImage() == LinkResult::Done;
  const double checkReadSeconds = Since(start);
  Report("check read", checkReadSeconds, readFloor, "<= 1.05", checkRead);
  // What is written is the radio's own image with its channels changed, so that the whole
  // write's check read still finds a radio of the current model.
  for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = ImageStore[a][ReceivedImage];
  for (int a = 64; a < 239; a += 11) {
    const int v = (a * 7 + 3) & 0xFF;
    ImageStore[a][WorkingImage] = std::string{digits[v >> 4], digits[v & 15]};
  }

  RadioLink.WriteUnderWay = true;
  const double cpuStart = CpuSeconds();
  start = std::chrono::steady_clock::now();
  const LinkOutcome stored = WriteSelection(letter);
  const double storeSeconds = Since(start);
  const double cpu = CpuSeconds() - cpuStart;
  RadioLink.WriteUnderWay = false;
  Report("stores", storeSeconds, storesFloor, "<= 1.05", stored.Ok());
  std::printf("CPU during the stores: %.2f%% of one core (goal < 5%%)\n",
              100.0 * cpu / storeSeconds);
  start = std::chrono::steady_clock::now();
  const LinkOutcome held = CheckWhatRadioHolds();
  Report("read-back", Since(start), readFloor, "<= 1.05", held.Ok());

  // The whole write as the programming menu runs it, from the probe to the closing message: the
  // stores and the read-back against their floor (the stores with their read-back at most 1.03),
  // and the time a user waits in all.
  // The radio holds the image by now: the write sends the full list its floor counts (the
  // write of only what the radio lacks is bench_diff_write's).
  RadioLink.StoreOnlyDifferences = false;
  start = std::chrono::steady_clock::now();
  const LinkOutcome whole = ProgramRadioWith(letter);
  Report("whole write", Since(start), 0, "", whole.Ok());
  if (!whole.Ok()) std::printf("  the write ended: %s\n", LinkResultName(whole.Kind));
  // In the whole write the probe, the identification and the check read take what they took
  // alone; what is left is the stores with their read-back.
  const double tail = Since(start) - probeSeconds - identifySeconds - checkReadSeconds;
  Report("  stores + read-back", tail, storesFloor + readFloor, "<= 1.03", whole.Ok());

  port.Close();
  sim.Stop();
  return 0;
}
