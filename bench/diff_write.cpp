// The write that stores only what the radio lacks, against bexsim with pacing on through the
// real serial port: a write B of model 11 as the programming menu runs it (probe,
// identification, check read, the stores it chose, read-back), timed end to end, for
//   1. today's checked write into a radio that differs everywhere (the full list, as
//      --full-write sends it), the figure the others are measured against;
//   2. the same radio written with only what it lacks (here: everything);
//   3. a radio that holds the image except one channel;
//   4. a radio that already holds the whole image (only the stamps change).
// Each write is also shown against its floor: the fixed pauses of the probe and the
// identification, the check read and the read-back at their protocol floor, and the stores it
// chose at theirs (pauses plus the wire time of every character at 1200 baud, 8N2).
//
//   bench_diff_write [TRACE]   (bexsim is taken from beside this program; TRACE: the protocol
//                               trace of the four writes)
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "bench/link_devices.h"
#include "bench/link_floors.h"
#include "model/channel_record.h"
#include "model/image.h"
#include "model/link_timing.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/store_plan.h"
#include "model/write_ranges.h"
#include "platform/clock_device.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/sound.h"
#include "platform/terminal_device.h"
#include "radio_link/program_radio.h"
#include "radio_link/read_radio.h"
#include "radio_link/serial.h"
#include "radio_link/trace.h"
#include "tests/support/steady_clock.h"
#include "tools/bexsim_launcher.h"
#include "ui/console.h"

namespace {

double Seconds(int64_t micros) {
  return static_cast<double>(micros) / 1e6;
}

struct Timed {
  double Seconds = 0;
  double Floor = 0;
  bool Ok = false;
  std::string Stored;
};

// One whole write B of the working image as the programming menu runs it.
Timed WriteB(bool full) {
  RadioLink.StoreOnlyDifferences = !full;
  const auto start = std::chrono::steady_clock::now();
  const LinkOutcome outcome = ProgramRadioWith("B");
  Timed t;
  t.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.Ok = outcome.Ok();
  t.Floor = Seconds(ProbeAndIdentifyFloorMicros(Program.PortableAdaptor) + 2 * DumpFloorMicros +
                    StoresFloorMicros(RadioLink.Plan));
  t.Stored = StoredBytesText(RadioLink.Plan);
  return t;
}

void Report(const char* what, const Timed& t, const Timed& today, const char* goal) {
  std::printf("%-34s %7.3f s  %-52s floor ratio %.3f (goal <= 1.02)", what, t.Seconds,
              t.Stored.c_str(), t.Seconds / t.Floor);
  if (*goal != '\0') std::printf("  vs today %.3f (goal %s)", t.Seconds / today.Seconds, goal);
  std::printf("%s\n", t.Ok ? "" : "  [the write failed]");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string bexsim = ExeDirectory() + "/bexsim";
  BexsimProcess sim;
  if (!sim.Start(bexsim, {"--model", "11", "--pace"})) {
    std::fprintf(stderr, "bench_diff_write: cannot start %s\n", bexsim.c_str());
    return 1;
  }
  SteadyClock clock;
  IdleTerminal terminal;
  TermiosSerial port;
  Platform.Clock = &clock;
  Platform.Terminal = &terminal;
  Platform.Serial = &port;
  Console.Answer = PressOn;
  SoundEnabled = false;
  ResetImageStore();
  Program.Site.ComDevice[1] = sim.Path;
  Program.VersionNumber = 29;
  SelectModel(11);
  Program.UserLevel = 0;
  if (!OpenRadioPort().Ok()) {
    std::fprintf(stderr, "bench_diff_write: cannot open %s\n", sim.Path.c_str());
    return 1;
  }
  // What the radio holds to begin with.
  BeginRadioOperation();
  ProbeAdaptor();
  if (IdentifyRadio() != LinkResult::Done && WakeRadio() != LinkResult::Done) {
    std::fprintf(stderr, "bench_diff_write: the simulated radio did not answer\n");
    return 1;
  }
  if (DumpRadioImage() != LinkResult::Done) {
    std::fprintf(stderr, "bench_diff_write: the simulated radio could not be read\n");
    return 1;
  }
  std::string held[256], other[256];
  for (int a = 0; a < 256; ++a) held[a] = other[a] = ImageStore[a][ReceivedImage];
  // Another image of the same model: every byte of the write's ranges changed but the four
  // that tell the model (the sub-type and the band marks).
  const char* digits = "0123456789ABCDEF";
  for (const WriteStep& s : WriteStepsFor(CurrentWriteCase('B')))
    for (int a = s.Address; a < s.Address + s.Count; ++a) {
      if (a == 4 || a == 57 || a == 58 || a == 60) continue;
      std::string pair = held[a];
      const int v = HexValue(pair) ^ 0x5A;
      other[a] = std::string{digits[v >> 4], digits[v & 15]};
    }
  auto work = [](const std::string(&image)[256]) {
    for (int a = 0; a < 256; ++a) ImageStore[a][WorkingImage] = image[a];
  };

  std::string error;
  if (argc > 1 && !StartLinkTrace(argv[1], error)) {
    std::fprintf(stderr, "bench_diff_write: cannot write the trace %s: %s\n", argv[1],
                 error.c_str());
    return 1;
  }
  std::printf("write B of model 11 against a paced bexsim, each whole as the menu runs it\n");
  work(other);
  const Timed today = WriteB(true);
  Report("today: differs everywhere, full", today, today, "");
  work(held);
  const Timed everywhere = WriteB(false);
  Report("differs everywhere", everywhere, today, "<= 1.01");
  // One channel's record changed.
  std::string oneChannel[256];
  for (int a = 0; a < 256; ++a) oneChannel[a] = held[a];
  for (int a = FirstRecordAddress + 5 * ChannelRecordLength;
       a < FirstRecordAddress + 6 * ChannelRecordLength; ++a)
    oneChannel[a] = other[a];
  work(oneChannel);
  const Timed channel = WriteB(false);
  Report("holds all but one channel", channel, today, "<= 0.55");
  const Timed same = WriteB(false);
  Report("holds the whole image", same, today, "<= 0.50");

  port.Close();
  sim.Stop();
  return 0;
}
