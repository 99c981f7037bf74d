// bexsim: a simulated radio with its programming adaptor on a pseudo-terminal (or several
// alike, one terminal each, with --count). It prints each terminal's path, answers there as
// the radio would, pacing every character at the line's character time, and stops when killed
// or some time after the program closed the port (each radio on its own).
//
//   bexsim --model N [--file IMAGE.EEP] [--portable|--mobile] [--pace|--no-pace]
//          [--fault SPEC]... [--save-on-exit FILE] [--cooked] [--stay] [--refuse-tune]
//          [--full-dump] [--count N]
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
#include <vector>

#include "model/model_table.h"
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

// The usage text: on standard output when asked for, on standard error after a wrong option.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: bexsim --model N [--file IMAGE.EEP] [--portable|--mobile]\n"
               "              [--pace|--no-pace] [--fault SPEC]... [--save-on-exit FILE]\n"
               "              [--cooked] [--stay] [--refuse-tune] [--full-dump] [--count N]\n"
               "faults: drop-echo:N[:COUNT] corrupt-echo:N[:COUNT] stall:N[:COUNT]\n"
               "        noise:N[:COUNT] ff:N[:COUNT] (output bytes) disconnect:N\n"
               "        hangup:N (output byte) keep-wrong:ADDRESS; COUNT may be all\n"
               "--refuse-tune: a second-family radio (models 17-21) neither echoes nor carries\n"
               "               out its tuning letters O L J U K I W\n"
               "--full-dump: the dump is always 255 pairs from address 1, whatever the model\n"
               "--count N: N radios alike (1-256), each on a terminal of its own, one path a\n"
               "           line; the k-th saves its memory under the save-on-exit name with\n"
               "           k added (RADIO.EEP: RADIO-1.EEP, RADIO-2.EEP, ...)\n"
               "--help, -h: show this text; --version, -V: show the version\n");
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

// "radio.EEP" -> "radio-3.EEP": the file of the k-th radio of several.
std::string NumberedName(const std::string& path, int k) {
  if (path.empty()) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + "-" + std::to_string(k);
  return path.substr(0, dot) + "-" + std::to_string(k) + path.substr(dot);
}

// One simulated radio on its pseudo-terminal.
struct SimLine {
  SimRadio Radio;
  int Master = -1;
  std::string SaveFile;
  bool EverOpened = false;
  bool Ended = false;
  int64_t HangupSince = -1;
  int64_t RxFree = 0;    // when the line from the program is free again
  int64_t NextLook = 0;  // a hung-up line is looked at again from then on
  // Saves the memory (once) and closes the terminal; false when the save failed.
  bool End() {
    if (Ended) return true;
    Ended = true;
    const bool saved = SaveImage(Radio, SaveFile);
    close(Master);
    return saved;
  }
};

// What the command line asks of the simulated radios.
struct SimOptions {
  int Model = 0;
  std::string ImageFile, SaveFile;
  int Adaptor = -1;  // -1 the model's own, 0 mobile, 1 portable
  bool Pace = true, Cooked = false, Stay = false, RefuseTune = false, FullDump = false;
  int Count = 1;
  std::vector<SimFault> Faults;
};

// Reads the command line into `o`; -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, SimOptions& o) {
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
      o.Model = std::atoi(text.c_str());
    } else if (arg == "--file") {
      value(o.ImageFile);
    } else if (arg == "--save-on-exit") {
      value(o.SaveFile);
    } else if (arg == "--portable") {
      o.Adaptor = 1;
    } else if (arg == "--mobile") {
      o.Adaptor = 0;
    } else if (arg == "--pace") {
      o.Pace = true;
    } else if (arg == "--no-pace") {
      o.Pace = false;
    } else if (arg == "--cooked") {
      o.Cooked = true;
    } else if (arg == "--stay") {
      o.Stay = true;
    } else if (arg == "--refuse-tune") {
      o.RefuseTune = true;
    } else if (arg == "--count") {
      value(text);
      o.Count = std::atoi(text.c_str());
      if (o.Count < 1 || o.Count > 256) {
        std::fprintf(stderr, "bexsim: --count must be 1 to 256\n");
        return 2;
      }
    } else if (arg == "--full-dump") {
      o.FullDump = true;
    } else if (arg == "--fault") {
      value(text);
      SimFault fault;
      std::string error;
      if (!ParseSimFault(text, fault, error)) {
        std::fprintf(stderr, "bexsim: %s\n", error.c_str());
        return 2;
      }
      o.Faults.push_back(fault);
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--version" || arg == "-V") {
      std::printf("bexsim %s\n", BEX_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "bexsim: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }
  if (!IsKnownModel(o.Model)) {
    std::fprintf(stderr, "bexsim: --model must be 1 to %d\n", LastModelNumber());
    return 2;
  }
  return -1;
}

// The radio as asked: the model, its adaptor, pace, faults and memory. False when the image
// file named is no radio data file.
bool MakeRadio(const SimOptions& o, SimRadio& radio) {
  ConfigureSimRadio(radio, o.Model);
  if (o.Adaptor >= 0) radio.Portable = o.Adaptor == 1;
  radio.Pace = o.Pace;
  radio.Faults = o.Faults;
  radio.RefuseTuning = o.RefuseTune;
  if (o.FullDump) radio.ShortImage = 0;
  std::string text;
  if (!o.ImageFile.empty()) {
    if (!ReadWholeFile(o.ImageFile, text) || !LoadSimRadioImage(radio, text)) {
      std::fprintf(stderr, "bexsim: %s is not a radio data file\n", o.ImageFile.c_str());
      return false;
    }
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "DEFLT%02d.EEP", o.Model);
    if (!ReadWholeFile(SuppliedFilePath(name), text) || !LoadSimRadioImage(radio, text)) {
      FillPlausibleImage(radio, o.Model);
    }
  }

  return true;
}

// One pseudo-terminal per radio, each a copy of `radio`; their paths are printed a line
// each. False when one cannot be made.
bool OpenLines(const SimOptions& o, const SimRadio& radio, std::vector<SimLine>& lines) {
  lines.resize(static_cast<size_t>(o.Count));
  for (int k = 0; k < o.Count; ++k) {
    SimLine& line = lines[static_cast<size_t>(k)];
    line.Radio = radio;
    line.SaveFile = o.Count > 1 ? NumberedName(o.SaveFile, k + 1) : o.SaveFile;
    line.Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.Master < 0 || grantpt(line.Master) != 0 || unlockpt(line.Master) != 0) {
      std::fprintf(stderr, "bexsim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
      return false;
    }
    fcntl(line.Master, F_SETFL, fcntl(line.Master, F_GETFL) | O_NONBLOCK);
    // Settings made on the master side apply to the terminal the program opens.
    termios t{};
    tcgetattr(line.Master, &t);
    if (!o.Cooked) cfmakeraw(&t);
    cfsetispeed(&t, B1200);
    cfsetospeed(&t, B1200);
    tcsetattr(line.Master, TCSANOW, &t);
  }
  for (const SimLine& line : lines) std::printf("%s\n", ptsname(line.Master));
  std::fflush(stdout);

  return true;
}

// Serves every line in one loop until a signal ends it or every line has ended: the radio's
// bytes handed over when their time comes, the program's bytes received as they arrive.
void ServeLines(std::vector<SimLine>& lines, bool stay) {
  while (!StopRequested) {
    const int64_t now = MonotonicMicros();
    int64_t wake = now + 200000;
    std::vector<pollfd> pfds;
    std::vector<SimLine*> polled;
    bool anyLeft = false;
    for (SimLine& line : lines) {
      if (line.Ended) continue;
      anyLeft = true;
      SimRadio& r = line.Radio;
      if (r.Disconnected && now >= r.DisconnectTime) {
        line.End();
        continue;
      }
      // Hand over every byte whose time has come.
      std::string out;
      while (!r.Output.empty() && r.Output.front().Time <= now) {
        out += static_cast<char>(r.Output.front().Byte);
        r.Output.pop_front();
      }
      if (!out.empty() && write(line.Master, out.data(), out.size()) < 0 && errno != EAGAIN) {
        // Nobody on the other side: the bytes fall off the line, as they would.
      }
      if (!r.Output.empty()) wake = std::min(wake, r.Output.front().Time);
      if (r.Disconnected) wake = std::min(wake, r.DisconnectTime);
      // A line no program holds open reports a hang-up at once, for ever: it is looked at
      // again after a pause instead of in every round.
      if (line.NextLook > now) {
        wake = std::min(wake, line.NextLook);
        continue;
      }
      pfds.push_back({line.Master, POLLIN, 0});
      polled.push_back(&line);
    }
    if (!anyLeft) break;
    const int64_t wait = std::max<int64_t>(0, wake - now);
    timespec ts{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
    const int ready = ppoll(pfds.data(), pfds.size(), &ts, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    for (size_t i = 0; i < pfds.size(); ++i) {
      SimLine& line = *polled[i];
      const short revents = pfds[i].revents;
      if (revents == 0) continue;
      SimRadio& r = line.Radio;
      if (revents & POLLHUP) {
        // No program has the terminal open. Wait for one; after one closed it, end unless told
        // to stay.
        const int64_t at = MonotonicMicros();
        if (line.EverOpened && !stay) {
          if (line.HangupSince < 0) line.HangupSince = at;
          if (at - line.HangupSince > 1000000) {
            line.End();
            continue;
          }
        }
        r.Output.clear();
        line.NextLook = at + 20000;
        continue;
      }
      line.HangupSince = -1;
      line.EverOpened = true;
      if (revents & POLLIN) {
        char buffer[512];
        const ssize_t n = read(line.Master, buffer, sizeof buffer);
        if (n <= 0) continue;
        const int64_t at = MonotonicMicros();
        const int baud = LineSpeed(line.Master);
        for (ssize_t k = 0; k < n; ++k) {
          const int64_t arrival = std::max(at, line.RxFree) + (r.Pace ? SimCharMicros(baud) : 0);
          line.RxFree = arrival;
          r.Receive(static_cast<uint8_t>(buffer[k]), arrival, baud);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions o;
  const int status = ParseArguments(argc, argv, o);
  if (status >= 0) return status;
  SimRadio radio;
  if (!MakeRadio(o, radio)) return 2;

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::vector<SimLine> lines;
  if (!OpenLines(o, radio, lines)) return 1;
  ServeLines(lines, o.Stay);
  bool saved = true;
  for (SimLine& line : lines) saved = line.End() && saved;
  return saved ? 0 : 1;
}
