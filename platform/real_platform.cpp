/*
 * Implements the program's clock, bell, printer and shell on POSIX calls and hooks them into the
 * shared Platform table. InstallRealPlatform starts the terminal first and fills the table only
 * when that worked; RemoveRealPlatform undoes this. Print jobs go either through RunProgram, which
 * runs lp or lpstat as a child on two pipes, or straight to a device or file by non-blocking
 * writes. The shell instead gets the terminal itself, between Suspend and Resume. Both kinds of
 * child reset their signals before exec, and time limits are counted on the monotonic clock.
 */
#include "platform/real_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/terminal.h"
#include "platform/terminal_device.h"

RealClock TheRealClock;
BellSpeaker TheBellSpeaker;
LpPrinter TheLpPrinter;
ExecShell TheExecShell;

int64_t RealClock::NowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened to 64 bits before the multiplication, so a narrower time_t cannot overflow; 12 s and
  // 345678900 ns give 12345678.
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

void RealClock::SleepUntil(int64_t micros) {
  timespec ts{};
  ts.tv_sec = micros / 1000000;
  ts.tv_nsec = (micros % 1000000) * 1000;
  // An absolute deadline: a signal in between never makes the sleep end early.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR)
    HandleTerminalSignals();
}

void RealClock::Today(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  const time_t now = ::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

void BellSpeaker::Tone(int) {
  if (Platform.Terminal != nullptr) Platform.Terminal->Bell();
}

namespace {

// Ignored signals and the blocked mask survive exec, so the SIG_IGN set here for SIGPIPE, SIGINT
// and SIGQUIT would otherwise pass to the program started.
void ResetChildSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE, SIGQUIT})
    ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

int64_t MonotonicMs() {
  return TheRealClock.NowMicros() / 1000;
}

}  // namespace

// Pumps both pipes from one poll loop until both are closed or the deadline passes, then reaps the
// child. argv must hold at least the program's name, which execvp looks up in PATH.
int RunProgram(const std::vector<std::string>& argv, const std::string& input, std::string* output,
               int timeoutMs) {
  int in[2], out[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the started program: a copy of in[1] left there
  // would keep it from ever seeing the end of its input. dup2 clears the flag on the standard
  // descriptors.
  if (::pipe2(in, O_CLOEXEC) != 0) return 127;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return 127;
  }
  // Built before the fork, so the child allocates nothing for it; the pointers refer to argv's own
  // strings.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    return 127;
  }
  if (pid == 0) {
    ResetChildSignals();
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::execvp(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Feed the input and collect the output together, so neither side can block the other.
  size_t written = 0;
  if (input.empty()) {
    ::close(in[1]);
    in[1] = -1;
  } else {
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  }
  const int64_t deadline = MonotonicMs() + timeoutMs;
  bool timedOut = false;
  int outFd = out[0];
  while (in[1] >= 0 || outFd >= 0) {
    // poll skips negative descriptors, so -1 marks a finished side both here and in the loop
    // condition.
    pollfd fds[2] = {{in[1], POLLOUT, 0}, {outFd, POLLIN, 0}};
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left));
    // The time left is worked out anew on each turn, so interruptions do not stretch the limit.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // The child stopped reading (EPIPE, as SIGPIPE is ignored): counting the input as written
      // closes this side, while the output is still collected and the exit status decides.
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written >= input.size()) {
        ::close(in[1]);
        in[1] = -1;
      }
    }
    // POLLHUP can come with data still in the pipe, so the side ends only when read itself gives 0
    // or an error.
    if (outFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = ::read(outFd, buffer, sizeof buffer);
      if (n > 0) {
        if (output != nullptr) output->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(outFd);
        outFd = -1;
      }
    }
  }
  if (in[1] >= 0) ::close(in[1]);
  if (outFd >= 0) ::close(outFd);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return -1;
  // Death by a signal becomes 128 plus its number, as shells report it: SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status)
                           : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

namespace {

// The limit for one lpstat query; a job sent through lp gets six times as long, 30000 ms.
constexpr int kQueueTimeoutMs = 5000;

// CUPS refuses names with blanks, '/' or '#'; a leading '-' would be read as an option.
bool ValidQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127 || name[0] == '-') return false;
  for (unsigned char c : name)
    if (c <= ' ' || c >= 0x7F || c == '/' || c == '#') return false;
  return true;
}

// Tells a queue from a path: "queue:office" gives "office", while "" and a bare "queue:" both give
// an empty name, which the callers take as the default queue.
bool IsQueue(const std::string& dest, std::string& name) {
  if (dest.empty()) {
    name.clear();
    return true;
  }
  if (dest.rfind("queue:", 0) == 0) {
    name = dest.substr(6);
    return true;
  }
  return false;
}

// O_APPEND and O_CREAT let a plain file gather one job after another, O_NOCTTY keeps a tty from
// becoming the controlling terminal, and O_NONBLOCK lets Print give up on a printer that takes
// nothing.
int OpenDevice(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                0644);
}

}  // namespace

// Asks lpstat about a queue; a path only has to open for writing, which creates a file that does
// not exist yet.
bool LpPrinter::Ready(int port) {
  if (port < 1 || port > 2) return false;
  std::string queue;
  if (IsQueue(Destination[port], queue)) {
    std::string out;
    if (!queue.empty() && !ValidQueueName(queue)) return false;
    if (queue.empty()) {
      if (RunProgram({"lpstat", "-d"}, "", &out, kQueueTimeoutMs) != 0) return false;
      // The wording decides, not the exit status alone: "system default destination: office"
      // passes, "no system default destination" does not.
      return out.find("destination:") != std::string::npos &&
             out.find("no system default") == std::string::npos;
    }
    if (RunProgram({"lpstat", "-a", queue}, "", &out, kQueueTimeoutMs) != 0) return false;
    // "not accepting" contains "accepting", so it has to be ruled out separately.
    return out.find("not accepting") == std::string::npos &&
           out.find("accepting") != std::string::npos;
  }
  const int fd = OpenDevice(Destination[port]);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Sets error wherever it returns false. When a device fails midway, the first part of the job has
// already been sent.
bool LpPrinter::Print(int port, const std::string& job, std::string& error) {
  if (port < 1 || port > 2) {
    error = "no such printer port";
    return false;
  }
  std::string queue;
  if (IsQueue(Destination[port], queue)) {
    if (!queue.empty() && !ValidQueueName(queue)) {
      error = "the print queue name is not valid";
      return false;
    }
    std::vector<std::string> argv = {"lp", "-s"};
    if (!queue.empty()) {
      argv.push_back("-d");
      argv.push_back(queue);
    }
    argv.push_back("--");  // nothing after this is read as an option
    const int status = RunProgram(argv, job, nullptr, kQueueTimeoutMs * 6);
    if (status == 0) return true;
    error = status == 127 ? "lp is not installed"
            : status < 0  ? "the print queue did not answer"
                          : "the print queue refused the job";
    return false;
  }
  const int fd = OpenDevice(Destination[port]);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The writes stay non-blocking: a printer that is off or out of paper takes nothing, and the
  // job fails once no byte has gone for StallTimeoutMs.
  size_t done = 0;
  // Counted from the last byte taken, not from the start, so a slow printer that keeps taking data
  // may need longer than this in all.
  int64_t stallEnd = MonotonicMs() + StallTimeoutMs;
  while (done < job.size()) {
    const ssize_t n = ::write(fd, job.data() + done, job.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      stallEnd = MonotonicMs() + StallTimeoutMs;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      const int64_t left = stallEnd - MonotonicMs();
      pollfd out{fd, POLLOUT, 0};
      // A poll that runs out returns 0 and also goes round again; the next EAGAIN then finds no
      // time left, and the job fails there.
      if (left > 0 && (::poll(&out, 1, static_cast<int>(left)) >= 0 || errno == EINTR)) continue;
      error = "the printer takes no more data";
      ::close(fd);
      return false;
    }
    error = n == 0 ? "the printer takes no data" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

int ExecShell::RunShell() {
  return RunShellWithNotice("");
}

// Waits for the shell without a time limit. Returns its exit status, 128 plus the signal number
// when a signal ended it, 127 when exec failed and -1 when fork failed.
int ExecShell::RunShellWithNotice(const std::string& notice) {
  const char* env = std::getenv("SHELL");
  // $SHELL counts only as an absolute path to something executable; a bare "bash" gives /bin/sh.
  const std::string shell =
      env != nullptr && env[0] == '/' && ::access(env, X_OK) == 0 ? env : "/bin/sh";
  if (Platform.Terminal != nullptr) Platform.Terminal->Suspend();
  // The shell starts on a clear terminal, not under the program's last screen.
  if (Platform.Terminal == &RealTerminal) RealTerminal.ClearForOtherProgram();
  if (!notice.empty()) {
    std::fputs(notice.c_str(), stdout);
    std::fputs("\r\n", stdout);
    // Flushed now so that the notice shows ahead of the shell's own output.
    std::fflush(stdout);
  }
  // While the shell runs, keyboard signals are for it alone.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  // Only the parent goes on ignoring these: ResetChildSignals gives the child the defaults back.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  // The shell's standard input, output and error are all the terminal the program draws on,
  // so it is interactive (prompt, errors on the screen) wherever the program's own standard
  // error goes.
  const char* tty = ::isatty(STDOUT_FILENO) ? ::ttyname(STDOUT_FILENO) : nullptr;
  const std::string ttyPath = tty != nullptr ? tty : "";
  int status = -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ResetChildSignals();
    const int terminal = ttyPath.empty() ? -1 : ::open(ttyPath.c_str(), O_RDWR);
    if (terminal >= 0) {
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, fd);
      // When open itself returned 0, 1 or 2, closing it would take that standard descriptor from
      // the shell.
      if (terminal > STDERR_FILENO) ::close(terminal);
    } else if (::isatty(STDOUT_FILENO)) {
      ::dup2(STDOUT_FILENO, STDERR_FILENO);
    }
    const char* argv[] = {shell.c_str(), nullptr};
    ::execv(shell.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  if (pid > 0) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (Platform.Terminal != nullptr) Platform.Terminal->Resume();
  return status;
}

bool InstallRealPlatform(bool monochrome, std::string& error) {
  ::signal(SIGPIPE, SIG_IGN);  // a print queue that goes away is a failed job, not our end
  if (!StartTerminal(monochrome, error)) return false;
  // Reset first, so a service not set below does not stay from an earlier install.
  Platform = PlatformServices{};
  Platform.Terminal = &RealTerminal;
  Platform.Clock = &TheRealClock;
  Platform.Speaker = &TheBellSpeaker;
  Platform.Printer = &TheLpPrinter;
  Platform.Shell = &TheExecShell;
  Platform.Serial = &TheSerialPort;
  return true;
}

void SetPrinterDestinations(const std::string& port1, const std::string& port2) {
  TheLpPrinter.Destination[1] = port1;
  TheLpPrinter.Destination[2] = port2;
}

// Closing the port first gives the line its saved settings back; the table is reset last, after
// the terminal has stopped.
void RemoveRealPlatform(bool printFinalScreen) {
  if (TheSerialPort.IsOpen()) TheSerialPort.Close();
  StopTerminal(printFinalScreen);
  Platform = PlatformServices{};
}
