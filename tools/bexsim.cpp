// bexsim: one simulated radio with its programming adaptor on a pseudo-terminal. It prints the
// terminal's path, answers there as the radio would, pacing every character at the line's
// character time, and stops when killed or some time after the program closed the port.
//
//   bexsim --model N [--file IMAGE.EEP] [--portable|--mobile] [--pace|--no-pace]
//          [--fault SPEC]... [--save-on-exit FILE] [--cooked] [--stay] [--refuse-tune]
//          [--full-dump]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "platform/sim_radio.h"

namespace {

volatile sig_atomic_t StopRequested = 0;

void OnSignal(int) {
  StopRequested = 1;
}

int64_t MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The line speed the program set on its side of the pseudo-terminal.
int LineSpeed(int master) {
  termios t{};
  if (tcgetattr(master, &t) != 0) return 1200;
  switch (cfgetospeed(&t)) {
    case B600:
      return 600;
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B300:
      return 300;
    default:
      return 9600;
  }
}

void Usage() {
  std::fprintf(stderr,
               "usage: bexsim --model N [--file IMAGE.EEP] [--portable|--mobile] "
               "[--pace|--no-pace]\n"
               "              [--fault SPEC]... [--save-on-exit FILE] [--cooked] [--stay]\n"
               "              [--refuse-tune] [--full-dump]\n"
               "faults: drop-echo:N[:COUNT] corrupt-echo:N[:COUNT] stall:N[:COUNT] "
               "noise:N[:COUNT]\n"
               "        ff:N[:COUNT] (output bytes) disconnect:N keep-wrong:ADDRESS\n"
               "--refuse-tune: a second-family radio (models 17-21) neither echoes nor carries\n"
               "               out its tuning letters O L J U K I W\n"
               "--full-dump: the dump is always 255 pairs from address 1, whatever the model\n");
}

bool SaveImage(const SimRadio& radio, const std::string& path) {
  if (path.empty()) return true;
  std::string error;
  if (!WriteFileAtomically(path, SimRadioImageText(radio), error)) {
    std::fprintf(stderr, "bexsim: cannot save %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int model = 0;
  std::string imageFile, saveFile;
  int adaptor = -1;  // -1 the model's own, 0 mobile, 1 portable
  bool pace = true, cooked = false, stay = false, refuseTune = false, fullDump = false;
  std::vector<SimFault> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bexsim: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      out = argv[++i];
    };
    std::string text;
    if (arg == "--model") {
      value(text);
      model = std::atoi(text.c_str());
    } else if (arg == "--file") {
      value(imageFile);
    } else if (arg == "--save-on-exit") {
      value(saveFile);
    } else if (arg == "--portable") {
      adaptor = 1;
    } else if (arg == "--mobile") {
      adaptor = 0;
    } else if (arg == "--pace") {
      pace = true;
    } else if (arg == "--no-pace") {
      pace = false;
    } else if (arg == "--cooked") {
      cooked = true;
    } else if (arg == "--stay") {
      stay = true;
    } else if (arg == "--refuse-tune") {
      refuseTune = true;
    } else if (arg == "--full-dump") {
      fullDump = true;
    } else if (arg == "--fault") {
      value(text);
      SimFault fault;
      std::string error;
      if (!ParseSimFault(text, fault, error)) {
        std::fprintf(stderr, "bexsim: %s\n", error.c_str());
        return 2;
      }
      faults.push_back(fault);
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "bexsim: unknown option %s\n", arg.c_str());
      Usage();
      return 2;
    }
  }
  if (model < 1 || model > 29) {
    std::fprintf(stderr, "bexsim: --model must be 1 to 29\n");
    return 2;
  }

  SimRadio radio;
  ConfigureSimRadio(radio, model);
  if (adaptor >= 0) radio.Portable = adaptor == 1;
  radio.Pace = pace;
  radio.Faults = faults;
  radio.RefuseTuning = refuseTune;
  if (fullDump) radio.ShortImage = 0;
  std::string text;
  if (!imageFile.empty()) {
    if (!ReadWholeFile(imageFile, text) || !LoadSimRadioImage(radio, text)) {
      std::fprintf(stderr, "bexsim: %s is not a radio data file\n", imageFile.c_str());
      return 2;
    }
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", model);
    if (!ReadWholeFile(SuppliedFilePath(name), text) || !LoadSimRadioImage(radio, text)) {
      FillPlausibleImage(radio, model);
    }
  }

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "bexsim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // Settings made on the master side apply to the terminal the program opens.
  termios t{};
  tcgetattr(master, &t);
  if (!cooked) cfmakeraw(&t);
  cfsetispeed(&t, B1200);
  cfsetospeed(&t, B1200);
  tcsetattr(master, TCSANOW, &t);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::printf("%s\n", ptsname(master));
  std::fflush(stdout);

  bool everOpened = false;
  int64_t hangupSince = -1;
  int64_t rxFree = 0;  // when the line from the program is free again
  while (!StopRequested) {
    const int64_t now = MonotonicMicros();
    if (radio.Disconnected && now >= radio.DisconnectTime) break;
    // Hand over every byte whose time has come.
    std::string out;
    while (!radio.Output.empty() && radio.Output.front().Time <= now) {
      out += static_cast<char>(radio.Output.front().Byte);
      radio.Output.pop_front();
    }
    if (!out.empty()) {
      if (write(master, out.data(), out.size()) < 0 && errno != EAGAIN) {
        // Nobody on the other side: the bytes fall off the line, as they would.
      }
    }
    int64_t wake = now + 200000;
    if (!radio.Output.empty()) wake = std::min(wake, radio.Output.front().Time);
    if (radio.Disconnected) wake = std::min(wake, radio.DisconnectTime);
    pollfd pfd{master, POLLIN, 0};
    const int64_t wait = std::max<int64_t>(0, wake - now);
    timespec ts{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
    const int ready = ppoll(&pfd, 1, &ts, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    if (pfd.revents & POLLHUP) {
      // No program has the terminal open. Wait for one; after one closed it, end unless told
      // to stay. Polling again at once would spin, so pause between looks.
      const int64_t at = MonotonicMicros();
      if (everOpened && !stay) {
        if (hangupSince < 0) hangupSince = at;
        if (at - hangupSince > 1000000) break;
      }
      radio.Output.clear();
      timespec pause{0, 20000000};
      nanosleep(&pause, nullptr);
      continue;
    }
    hangupSince = -1;
    everOpened = true;
    if (pfd.revents & POLLIN) {
      char buffer[512];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) continue;
      const int64_t at = MonotonicMicros();
      const int baud = LineSpeed(master);
      for (ssize_t i = 0; i < n; ++i) {
        const int64_t arrival = std::max(at, rxFree) + (radio.Pace ? SimCharMicros(baud) : 0);
        rxFree = arrival;
        radio.Receive(static_cast<uint8_t>(buffer[i]), arrival, baud);
      }
    }
  }
  const bool saved = SaveImage(radio, saveFile);
  close(master);
  return saved ? 0 : 1;
}
