/*
 * Runs another program in its own process group and reads it through three pipes: output, errors
 * and progress. The caller waits on the read ends, reads each to its end, closes them itself and
 * collects the exit status last.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

bool StartChildProcess(const std::vector<std::string>& argv, ChildProcess& child) {
  child = ChildProcess{};
  if (argv.empty()) return false;
  int out[2], err[2], progress[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  if (::pipe2(progress, O_CLOEXEC) != 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    return false;
  }
  // Built before the fork so the child need not allocate memory. The pointers borrow from argv,
  // which outlives the call.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    // Ignored signals stay ignored across exec, so a caller that ignores these would otherwise
    // pass that on.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    // A child outlives its caller's pipes: should the caller end first, a write to them fails
    // instead of ending the child in the middle of a store, before it has put its port back.
    ::signal(SIGPIPE, SIG_IGN);
    // The signal mask is inherited through exec too; a blocked SIGTERM would never reach the new
    // program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::dup2(progress[1], ChildProgressFd);
    ::execv(args[0], args.data());
    // Skips the exit handlers and buffered output copied from the parent. A failed exec therefore
    // shows only later, as exit status 127, after the caller has already been told true.
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::close(progress[1]);
  // The write ends are closed by now; if the parent kept them, its reads would never see end of
  // file.
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    ::close(progress[0]);
    return false;
  }
  ::setpgid(pid, pid);  // also here, so a signal sent at once finds the group
  child.Pid = pid;
  child.Out = out[0];
  child.Err = err[0];
  child.Progress = progress[0];
  return true;
}

void WaitForDescriptors(const std::vector<int>& fds, int timeoutMs, std::vector<bool>& readable) {
  std::vector<pollfd> polled;
  // Maps polled entries back to their places in fds: 5, -1, 7 polls two entries with places 0 and
  // 2.
  std::vector<size_t> index;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i] < 0) continue;
    polled.push_back({fds[i], POLLIN, 0});
    index.push_back(i);
  }
  readable.assign(fds.size(), false);
  if (::poll(polled.data(), polled.size(), timeoutMs) <= 0) return;
  // A hang-up counts as readable too, so that the next read reports the end.
  for (size_t k = 0; k < polled.size(); ++k)
    if (polled[k].revents != 0) readable[index[k]] = true;
}

std::string ReadDescriptor(int fd, bool& eof) {
  eof = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    if (n < 0 && errno == EINTR) continue;
    // Empty text with eof false means nothing is there yet, so callers must test eof and not the
    // text.
    if (n < 0 && errno == EAGAIN) return "";
    eof = true;
    return "";
  }
}

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

bool WriteDescriptor(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

bool DescriptorIsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool DescriptorTerminalSize(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

void WriteTerminalText(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void SignalChildProcess(const ChildProcess& child, int sig) {
  // The minus sign addresses the whole group. Without the guard, 0 would signal the caller's own
  // group.
  if (child.Pid > 0) ::kill(-child.Pid, sig);
}

int WaitChildProcess(ChildProcess& child) {
  if (child.Pid <= 0) return 127;
  int status = 0;
  while (::waitpid(child.Pid, &status, 0) < 0) {
    if (errno != EINTR) {
      child.Pid = -1;
      return 127;
    }
  }
  // Once reaped, the number may be given to another process, so it is dropped to keep later
  // signals away from it.
  child.Pid = -1;
  // Death by a signal gives 128 plus its number: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status)
                           : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::string OwnProgramPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  // readlink adds no terminating zero, so the length must come from n.
  return std::string(buffer, static_cast<size_t>(n));
}

// Children count only once they have been waited for.
long long ProcessorMicros(bool children) {
  rusage use{};
  ::getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &use);
  return (static_cast<long long>(use.ru_utime.tv_sec) + use.ru_stime.tv_sec) * 1000000LL +
         use.ru_utime.tv_usec + use.ru_stime.tv_usec;
}
