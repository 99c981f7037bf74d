// bexprog.exe under Wine against the Linux programs: the radio link and the idle screens.
//  1. Wine's start: `wine bexprog.exe --version`, the least of three.
//  2. A batch read and a checked write B (--full-write: the full store list, read back) of model
//     11 against a paced bexsim, once with the Linux bexprog and once with bexprog.exe under
//     Wine, each timed from start to end and shown against the protocol floor of what it sends
//     (probe and identification pauses, the dumps, the stores of the write-range table at 1200
//     baud 8N2); the Windows figure also without Wine's start. What Wine adds is the difference.
//  3. Wake-ups per second at the main menu and in the channel editor: bexprog.exe runs in an
//     80 x 25 tmux window (Wine's console on a terminal) with the simulated radio, and the
//     voluntary context switches of every thread of bexprog.exe and of the console process Wine
//     gives it (conhost.exe) are counted from /proc over a few seconds; beside them the same
//     for the Linux program.
//
//   bench_windows_link WINDOWS_BUILD [seconds per idle screen, default 10]
// WINEPREFIX is the prefix to run in (default WINDOWS_BUILD/wine-prefix, as make test-windows
// leaves it); bexsim and the Linux bexprog are taken from beside this program.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/link_devices.h"
#include "bench/link_floors.h"
#include "model/models.h"
#include "model/program_state.h"
#include "model/store_plan.h"
#include "model/write_ranges.h"
#include "radio_link/program_radio.h"
#include "tools/bexsim_launcher.h"

namespace {

double Seconds(int64_t micros) {
  return static_cast<double>(micros) / 1e6;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs args in `dir` with its outputs thrown away; the seconds it took, negative when it failed.
double TimedRun(const std::vector<std::string>& args, const std::string& dir) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = Since(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -seconds;
}

struct LinkFigures {
  double Read = 0, Write = 0;
};

// A read and a checked write B through `port`, with `program` (its first words: the program,
// or wine and the program) in `dir`.
LinkFigures RunLink(const std::vector<std::string>& program, const std::string& port,
                    const std::string& dir) {
  LinkFigures f;
  std::vector<std::string> read = program;
  for (const char* a : {"read", "-o", "BENCH.EEP", "--port"}) read.push_back(a);
  read.push_back(port);
  std::filesystem::remove(dir + "/BENCH.EEP");
  f.Read = TimedRun(read, dir);
  std::vector<std::string> write = program;
  for (const char* a : {"program", "BENCH.EEP", "--what", "B", "--full-write", "--port"})
    write.push_back(a);
  write.push_back(port);
  f.Write = TimedRun(write, dir);
  return f;
}

void Line(const char* what, double seconds, double floor) {
  if (seconds < 0) {
    std::printf("%-40s failed after %.3f s\n", what, -seconds);
    return;
  }
  std::printf("%-40s %7.3f s, floor %7.3f s, ratio %.3f\n", what, seconds, floor, seconds / floor);
}

// The voluntary context switches of every thread of a process; -1 when it is gone.
long Wakeups(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  long total = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        total += std::atol(line.c_str() + 24);
        any = true;
      }
  }
  return any ? total : -1;
}

std::string Comm(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The processes of a session, by name.
std::vector<pid_t> SessionProcesses(pid_t session, const std::string& name) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string n = entry.path().filename().string();
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(n.c_str());
    if (getsid(pid) == session && Comm(pid) == name) found.push_back(pid);
  }
  return found;
}

class Tmux {
 public:
  explicit Tmux(const std::string& command) : Socket("bexbench" + std::to_string(getpid())) {
    Run("-f /dev/null new-session -d -s t -x 80 -y 25 \"" + command + "\"");
    Run("set-option -t t status off >/dev/null");
  }
  ~Tmux() { Run("kill-server 2>/dev/null"); }
  int Run(const std::string& args) const {
    return std::system(("tmux -L " + Socket + " " + args).c_str());
  }
  void Keys(const std::string& keys) const { Run("send-keys -t t " + keys); }
  // Waits up to a minute for `text` on the screen.
  bool WaitFor(const std::string& text) const {
    for (int i = 0; i < 300; ++i) {
      if (Run("capture-pane -p -t t | grep -qF -- '" + text + "'") == 0) return true;
      usleep(200000);
    }
    return false;
  }
  pid_t PanePid() const {
    const std::string command = "tmux -L " + Socket + " display -p -t t '#{pane_pid}'";
    FILE* in = popen(command.c_str(), "r");
    if (in == nullptr) return -1;
    int pid = -1;
    if (std::fscanf(in, "%d", &pid) != 1) pid = -1;
    pclose(in);
    return pid;
  }
  std::string Socket;
};

// Wake-ups per second of the named processes in the session of the tmux window, over `seconds`.
double WakeupsPerSecond(pid_t session, const std::vector<std::string>& names, int seconds) {
  std::vector<pid_t> pids;
  for (const std::string& n : names)
    for (pid_t p : SessionProcesses(session, n)) pids.push_back(p);
  if (pids.empty()) return -1;
  long before = 0, after = 0;
  for (pid_t p : pids) before += Wakeups(p);
  sleep(static_cast<unsigned>(seconds));
  for (pid_t p : pids) after += Wakeups(p);
  return static_cast<double>(after - before) / seconds;
}

// The main menu and the channel editor of one program in tmux: wake-ups per second at each.
void IdleScreens(const char* label, const std::string& command,
                 const std::vector<std::string>& names, int seconds) {
  Tmux tmux(command);
  if (!tmux.WaitFor("Press spacebar to continue")) {
    std::printf("%s: the help screen did not come\n", label);
    return;
  }
  tmux.Keys("q");
  tmux.WaitFor("Settings correct");
  tmux.Keys("Y");
  if (!tmux.WaitFor("Current Model:")) {
    std::printf("%s: the main menu did not come\n", label);
    return;
  }
  const pid_t session = getsid(tmux.PanePid());
  sleep(1);
  const double menu = WakeupsPerSecond(session, names, seconds);
  tmux.Keys("3");
  if (!tmux.WaitFor("Channel Editor")) {
    std::printf("%s: the channel editor did not come\n", label);
    return;
  }
  sleep(1);
  const double editor = WakeupsPerSecond(session, names, seconds);
  std::printf("%-28s main menu %6.2f wake-ups/s, channel editor %6.2f wake-ups/s (goal <= 1)\n",
              label, menu, editor);
  tmux.Keys("F10");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_windows_link WINDOWS_BUILD [seconds per idle screen]\n");
    return 2;
  }
  const std::string windows = std::filesystem::absolute(argv[1]).string();
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const std::string exe = windows + "/bexprog.exe";
  const std::string here = ExeDirectory();
  if (std::getenv("WINEPREFIX") == nullptr)
    setenv("WINEPREFIX", (windows + "/wine-prefix").c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "winemenubuilder.exe=d", 1);
  const std::string prefix = std::getenv("WINEPREFIX");
  if (!std::filesystem::exists(prefix + "/system.reg")) {
    std::fprintf(stderr, "bench_windows_link: no Wine prefix at %s (make test-windows makes one)\n",
                 prefix.c_str());
    return 1;
  }
  char folder[] = "/tmp/bexbench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string dir = folder;

  // 1. Wine's start.
  double start = 1e9;
  for (int i = 0; i < 3; ++i) {
    const double s = TimedRun({"wine", exe, "--version"}, dir);
    if (s > 0 && s < start) start = s;
  }
  std::printf("Wine's start (wine bexprog.exe --version)   %7.3f s\n", start);

  // 2. The link: floors from the tables for model 11.
  SelectModel(11);
  const double readFloor =
      Seconds(ProbeAndIdentifyFloorMicros(Program.PortableAdaptor) + DumpFloorMicros);
  const StorePlan full = FullStorePlan(WriteStepsFor(CurrentWriteCase('B')));
  const double writeFloor = Seconds(ProbeAndIdentifyFloorMicros(Program.PortableAdaptor) +
                                    2 * DumpFloorMicros + StoresFloorMicros(full));
  LinkFigures linux, wine;
  {
    BexsimProcess sim;
    if (!sim.Start(here + "/bexsim", {"--model", "11", "--stay"})) return 1;
    linux = RunLink({here + "/bexprog"}, sim.Path, dir);
    sim.Stop();
  }
  {
    BexsimProcess sim;
    if (!sim.Start(here + "/bexsim", {"--model", "11", "--stay"})) return 1;
    const std::string link = prefix + "/dosdevices/com41";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(sim.Path, link);
    wine = RunLink({"wine", exe}, "COM41", dir);
    std::filesystem::remove(link);
    sim.Stop();
  }
  Line("read, Linux", linux.Read, readFloor);
  Line("read, Windows under Wine", wine.Read, readFloor);
  Line("read, Windows without Wine's start", wine.Read > 0 ? wine.Read - start : wine.Read,
       readFloor);
  Line("checked write B, Linux", linux.Write, writeFloor);
  Line("checked write B, Windows under Wine", wine.Write, writeFloor);
  Line("checked write B, without Wine's start", wine.Write > 0 ? wine.Write - start : wine.Write,
       writeFloor);
  if (linux.Read > 0 && wine.Read > 0 && linux.Write > 0 && wine.Write > 0)
    std::printf("Wine adds %.3f s to the read and %.3f s to the write (%.3f s of each its start)\n",
                wine.Read - linux.Read, wine.Write - linux.Write, start);

  // 3. Idle screens.
  const std::string share = " --simulate --no-bell";
  IdleScreens("Linux bexprog",
              "cd " + dir + " && TERM=xterm-256color " + here + "/bexprog" + share + "; sleep 600",
              {"bexprog"}, seconds);
  std::filesystem::remove(dir + "/VXPCONFG.DAT");
  IdleScreens("bexprog.exe (with conhost)",
              "cd " + dir + " && TERM=xterm-256color wine " + exe + share + "; sleep 600",
              {"bexprog.exe", "conhost.exe"}, seconds);
  std::filesystem::remove_all(dir);
  return 0;
}
