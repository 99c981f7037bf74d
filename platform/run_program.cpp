// Programs started without a shell, their input fed and their output kept.
#include "platform/real_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/real_platform_internal.h"

using RealPlatformInternal::MonotonicMs;
using RealPlatformInternal::ResetChildSignals;

void RealPlatformInternal::ResetChildSignals() {
  // An ignored signal stays ignored across exec, so SIGPIPE would otherwise stay off in the
  // started program.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE, SIGQUIT})
    ::signal(sig, SIG_DFL);
  // The blocked set is inherited across exec as well, so it is emptied explicitly.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

int RunProgram(const std::vector<std::string>& argv, const std::string& input, std::string* output,
               int timeoutMs) {
  int in[2], out[2];
  // Close-on-exec leaves the child only its dup2 copies; a leftover write end of its own input
  // would keep it from seeing end of file.
  if (::pipe2(in, O_CLOEXEC) != 0) return 127;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return 127;
  }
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
    // _exit skips the exit handlers and stdio buffers copied from the parent, which must not run
    // or be flushed twice.
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Feed the input and collect the output together, so neither side can block the other.
  size_t written = 0;
  // With nothing to feed, closing at once gives the child end of file; -1 then marks this side as
  // finished.
  if (input.empty()) {
    ::close(in[1]);
    in[1] = -1;
  } else {
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  }
  // One deadline covers the whole exchange; each poll gets only the time left.
  const int64_t deadline = MonotonicMs() + timeoutMs;
  bool timedOut = false;
  int outFd = out[0];
  while (in[1] >= 0 || outFd >= 0) {
    // poll skips a negative descriptor, so a finished side simply reports no events.
    pollfd fds[2] = {{in[1], POLLOUT, 0}, {outFd, POLLIN, 0}};
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // A child that stopped reading (EPIPE) is no failure: the rest of the input is dropped and
      // the exit status decides. This relies on SIGPIPE being ignored.
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written >= input.size()) {
        ::close(in[1]);
        in[1] = -1;
      }
    }
    if (outFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = ::read(outFd, buffer, sizeof buffer);
      if (n > 0) {
        // Output nobody wants is still read, or the child would block on a full pipe.
        if (output != nullptr) output->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(outFd);
        outFd = -1;
      }
    }
  }
  if (in[1] >= 0) ::close(in[1]);
  if (outFd >= 0) ::close(outFd);
  // The kill comes before waitpid, which would otherwise wait for a child that may never end.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return -1;
  // A child ended by a signal gives 128 plus its number: SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status)
                           : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
